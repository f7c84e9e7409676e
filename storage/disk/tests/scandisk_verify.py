#!/usr/bin/env python3
"""Checks the images the volume checker repaired: fsck.fat -n must call each
one clean, every file the damage left intact must read back unchanged, and
recovered chains must hold the lost bytes. The random-damage cases
(random.txt) are scandisk_random_verify.py's.

usage: scandisk_verify.py <image folder> <repaired folder>
"""
import hashlib
import os
import subprocess
import sys

SRC, OUT = sys.argv[1], sys.argv[2]
ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")
failures = []


def verify_files(name, img):
    """Files the damage left intact read back unchanged; recovered chains hold the lost bytes."""
    for line in open(os.path.join(SRC, name + ".expect")):
        key, _, value = line.strip().partition("=")
        if key not in ("intact", "expect", "chk", "chkprefix"):
            continue
        # Names may hold blanks: the length and the digest are the last fields.
        if key == "chkprefix":
            fname, length, digest = value.rsplit(" ", 2)
            length = int(length)
        else:
            (fname, digest), length = value.rsplit(" ", 1), None
        r = subprocess.run(["mtype", "-i", img, "::/" + fname], env=ENV, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
        data = r.stdout[:length] if length is not None else r.stdout
        if r.returncode != 0 or hashlib.sha256(data).hexdigest() != digest:
            failures.append("%s: %s does not read back unchanged" % (name, fname))


listing = os.path.join(SRC, "images.txt")
for name in open(listing).read().split() if os.path.exists(listing) else []:
    img = os.path.join(OUT, name + ".img")
    if not os.path.exists(img):
        failures.append("%s: no repaired image" % name)
        continue
    before = len(failures)
    r = subprocess.run(["fsck.fat", "-n", img], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        failures.append("%s: fsck.fat -n reports:\n%s" % (name, r.stdout.decode("utf-8", "replace")))
    verify_files(name, img)
    # Only a repair that failed is kept to be looked at: the others would fill the disk.
    if len(failures) == before:
        os.remove(img)
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
