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
# What fsck.fat reports about names and long names, and the free-cluster
# hint, which the checker does not check: on the random-damage cases these may
# remain and are listed. (A name holding a line break splits its report.)
COSMETIC = ("Bad short file name", "Bad long file name", "Long filename", "long file name", "Duplicate directory entry",
            "VFAT long filename", "Auto-renaming", "Free cluster summary")
counts = {"cases": 0, "structural": 0, "cross-links": 0, "changed": 0, "cosmetic": 0}


def findings(report):
    """fsck.fat's findings: one per reported item, its path line with the lines after it."""
    out, cur = [], []
    for line in report.splitlines():
        if not line.strip() or line.startswith(("fsck.fat ", "Checking we can", "Leaving filesystem", "Perform changes")):
            continue
        if ": " in line and " files, " in line:
            continue
        # A path broken by a line break in a name, or fsck.fat's "Auto-..."
        # answer, goes on the finding before.
        goes_on = line.startswith("Auto-") or (len(cur) == 1 and cur[0].startswith("/") and not line.startswith("/"))
        if not line.startswith(" ") and cur and not goes_on:
            out.append("\n".join(cur))
            cur = []
        cur.append(line)
    if cur:
        out.append("\n".join(cur))
    return out


def verify_files(name, img, random_case):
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
            counts["changed"] += random_case


lists = [("images.txt", False)]
for listname, random_case in lists:
    if not os.path.exists(os.path.join(SRC, listname)):
        continue
    for name in open(os.path.join(SRC, listname)).read().split():
        img = os.path.join(OUT, name + ".img")
        if not os.path.exists(img):
            failures.append("%s: no repaired image" % name)
            continue
        counts["cases"] += random_case
        r = subprocess.run(["fsck.fat", "-n", img], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        report = r.stdout.decode("utf-8", "replace")
        if r.returncode != 0 and not random_case:
            failures.append("%s: fsck.fat -n reports:\n%s" % (name, report))
        elif r.returncode != 0:
            for f in findings(report):
                if "share clusters" in f:
                    counts["cross-links"] += 1
                if any(c in f for c in COSMETIC) and "cluster chain" not in f and "share clusters" not in f:
                    counts["cosmetic"] += 1
                    print("%s: left as it is (names, free-cluster hint): %s" % (name, f.replace("\n", " /")))
                else:
                    counts["structural"] += 1
                    failures.append("%s: fsck.fat -n reports:\n%s" % (name, f))
        verify_files(name, img, random_case)
if counts["cases"]:
    print("random damage: %(cases)d cases, %(structural)d structural findings left, %(cross-links)d cross-links "
          "left, %(changed)d untouched files changed, %(cosmetic)d name and free-cluster hint findings left" % counts)
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
