#!/usr/bin/env python3
"""Checks the volumes the defragmenter tests left: fsck.fat -n must call each
one clean, every file must read back (through mtools) as it was written, every
"." and ".." entry must point where it belongs, and after a whole run ("full")
no file or folder may be fragmented any more. A volume kept as the sectors it
changed (<name>.diff) is first applied to a copy of its source image.

usage: defrag_verify.py <image folder> <results folder>
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from fatimage import Volume  # noqa: E402

SRC, OUT = sys.argv[1], sys.argv[2]
ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")


def expected_files(source):
    files = {}
    for line in open(os.path.join(SRC, source + ".expect")):
        key, _, value = line.strip().partition("=")
        if key == "file":
            path, digest = value.rsplit(" ", 1)
            files[path] = digest
    return files


def check(img, source, kind):
    problems = []
    r = subprocess.run(["fsck.fat", "-n", img], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    report = r.stdout.decode("utf-8", "replace")
    if r.returncode != 0:
        problems.append("fsck.fat -n reports:\n" + report)
    tmp = tempfile.mkdtemp()
    try:
        r = subprocess.run(["mcopy", "-s", "-n", "-i", img, "::/", tmp], env=ENV, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT)
        if r.returncode != 0:
            problems.append("mcopy failed: " + r.stdout.decode("utf-8", "replace"))
        for path, digest in expected_files(source).items():
            local = os.path.join(tmp, path.lstrip("/"))
            if not os.path.exists(local):
                problems.append("%s is missing" % path)
            elif hashlib.sha256(open(local, "rb").read()).hexdigest() != digest:
                problems.append("%s does not read back unchanged" % path)
    finally:
        shutil.rmtree(tmp)
    v = Volume(img)
    problems += ["dot entries: " + d for d in v.dot_errors()]
    if kind == "full":
        frag = [item.path for item in v.walk() if item.first and v.fragments(item.first)]
        if frag:
            problems.append("still fragmented: " + ", ".join(frag))
    return problems


failures = []
names = sorted(f[:-4] for f in os.listdir(OUT) if f.endswith(".src"))
if not names:
    failures.append("no volumes in " + OUT)

def rebuilt(name, source):
    """A volume the test kept as the sectors it changed, applied to its source."""
    img = os.path.join(tempfile.gettempdir(), "defrag_verify_%d.img" % os.getpid())
    shutil.copyfile(os.path.join(SRC, source + ".img"), img)
    data = open(os.path.join(OUT, name + ".diff"), "rb").read()
    with open(img, "r+b") as f:
        for o in range(0, len(data), 516):
            (sector,) = struct.unpack_from("<I", data, o)
            f.seek(sector * 512)
            f.write(data[o + 4:o + 516])
    return img


for name in names:
    source, kind = open(os.path.join(OUT, name + ".src")).read().split()
    img = os.path.join(OUT, name + ".img")
    if not os.path.exists(img) and os.path.exists(os.path.join(OUT, name + ".diff")):
        img = rebuilt(name, source)
    problems = check(img, source, kind)
    failures += ["%s: %s" % (name, p) for p in problems]
    if not img.startswith(OUT):
        os.remove(img)
    # Only a volume that failed is kept to be looked at: the others would fill the disk.
    for f in [] if problems else [os.path.join(OUT, name + ext) for ext in (".img", ".diff", ".src")]:
        if os.path.exists(f):
            os.remove(f)
print("%d volumes checked" % len(names))
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
