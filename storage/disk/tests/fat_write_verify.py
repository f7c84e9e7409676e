#!/usr/bin/env python3
"""Checks the images the write tests changed, with tools we did not write:
fsck.fat -n must call each one clean, every file must read back through
mtools byte for byte as before, and created entries must be listed by mdir.

usage: fat_write_verify.py <image folder> <written folder>
"""
import glob
import hashlib
import os
import subprocess
import sys

IMAGES, OUT = sys.argv[1], sys.argv[2]
ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")
failures = []


def check(cond, msg):
    if not cond:
        failures.append(msg)
        print("FAIL:", msg)


def fsck(img):
    r = subprocess.run(["fsck.fat", "-n", img], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    check(r.returncode == 0, "%s: fsck.fat -n reports:\n%s" % (img, r.stdout.decode("utf-8", "replace")))


def mtype(img, path):
    r = subprocess.run(["mtype", "-i", img, "::" + path], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return r.stdout if r.returncode == 0 else None


def hashes_equal(img, base):
    for line in open(os.path.join(IMAGES, base + ".sha")):
        path, want = line.rstrip("\n").split("\t")
        data = mtype(img, path)
        check(data is not None and hashlib.sha256(data).hexdigest() == want, "%s: %s differs" % (img, path))


def mdir(img):
    r = subprocess.run(["mdir", "-a", "-i", img, "::/"], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return r.stdout.decode("utf-8", "replace")


written = sorted(glob.glob(os.path.join(OUT, "*__*__*.img")))
kinds = {os.path.basename(p).split("__")[0] for p in written}
check({"moved", "movefail", "created"} <= kinds, "missing written images, found kinds %s" % sorted(kinds))
for img in written:
    kind, base, variant = os.path.basename(img)[:-4].split("__")
    before = len(failures)
    fsck(img)
    if kind in ("moved", "movefail"):
        hashes_equal(img, base)
    if kind == "created" and base == "lost16":
        first, size, sha = open(os.path.join(IMAGES, "lost16.lost")).read().split()
        check("FILE0001 CHK" in mdir(img), "%s: FILE0001.CHK not listed" % img)
        data = mtype(img, "/FILE0001.CHK")
        check(data is not None and hashlib.sha256(data).hexdigest() == sha, "%s: recovered data differs" % img)
    if kind == "created" and base == "root32":
        listing = mdir(img)
        check("FILE0001 CHK" in listing, "%s: FILE0001.CHK not listed" % img)
        for i in range(15):
            check("R%02d      TXT" % i in listing, "%s: R%02d.TXT lost" % (img, i))
    # Only an image that failed is kept to be looked at: the others would fill the disk.
    if len(failures) == before:
        os.remove(img)

print("%d images checked, %d failures" % (len(written), len(failures)))
sys.exit(1 if failures else 0)
