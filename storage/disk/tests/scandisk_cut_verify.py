#!/usr/bin/env python3
"""Checks the volumes left by repairs that the device cut off at every write
and a second, whole repair finished (storage_disk_scandisk_test keeps each as
the sectors it changed, <image>__<mode>_<n>.diff, beside the whole repair's
<image>__<mode>_whole.diff). fsck.fat -n must call each clean (FSInfo
included), no cluster may belong to two files, every file the whole repair
leaves unchanged must read back unchanged, and every file it changes must read
as it leaves it or as it was before.

usage: scandisk_cut_verify.py <image folder> <cut folder>
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from fatimage import ATTR_DIR, Volume  # noqa: E402

SRC, CUT = sys.argv[1], sys.argv[2]
ENV = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")


def apply(img, original, diff):
    shutil.copyfile(original, img)
    data = open(diff, "rb").read()
    with open(img, "r+b") as f:
        for o in range(0, len(data), 516):
            (sector,) = struct.unpack_from("<I", data, o)
            f.seek(sector * 512)
            f.write(data[o + 4:o + 516])


def files(img):
    """path -> bytes of every file; and the clusters two files share."""
    v = Volume(img)
    out, owner, shared = {}, {}, []
    for item in v.walk():
        chain = v.chain(item.first) if item.first else []
        for c in chain:
            if c in owner:
                shared.append("%s and %s share cluster %d" % (owner[c], item.path, c))
            owner[c] = item.path
        if not item.attr & ATTR_DIR:
            out[item.path] = b"".join(v.cluster(c) for c in chain)[:item.size]
    return out, shared


def main():
    failures, cases = [], 0
    diffs = sorted(f[:-5] for f in os.listdir(CUT) if f.endswith(".diff"))
    runs = sorted({d.rsplit("_", 1)[0] for d in diffs})
    tmp = tempfile.mkdtemp()
    try:
        for run in runs:
            image = run.split("__")[0]
            original = os.path.join(SRC, image + ".img")
            img = os.path.join(tmp, "v.img")
            before, _ = files(original)
            apply(img, original, os.path.join(CUT, run + "_whole.diff"))
            whole, _ = files(img)
            for d in diffs:
                if d.rsplit("_", 1)[0] != run or d.endswith("_whole"):
                    continue
                cases += 1
                apply(img, original, os.path.join(CUT, d + ".diff"))
                r = subprocess.run(["fsck.fat", "-n", img], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                if r.returncode != 0:
                    failures.append("%s: fsck.fat -n reports:\n%s" % (d, r.stdout.decode("utf-8", "replace")))
                got, shared = files(img)
                failures += ["%s: %s" % (d, s) for s in shared]
                for path, data in before.items():
                    if path not in got:
                        failures.append("%s: %s is gone" % (d, path))
                    elif whole.get(path) == data and got[path] != data:
                        failures.append("%s: %s changed" % (d, path))
                    elif got[path] not in (data, whole.get(path)):
                        failures.append("%s: %s is neither as it was nor as the whole repair leaves it" % (d, path))
    finally:
        shutil.rmtree(tmp)
    print("%d cut repairs checked in %d runs" % (cases, len(runs)))
    for f in failures:
        print(f)
    if not cases:
        print("no cut repairs in " + CUT)
    return 1 if failures or not cases else 0


sys.exit(main())
