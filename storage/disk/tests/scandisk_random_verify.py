#!/usr/bin/env python3
"""Checks the random-damage cases the volume checker repaired, with fsck.fat
and with the tests' own reader (testing/fatimage.py): fsck.fat -n may find
nothing structural (names and the free-cluster hint, which the checker does
not check, are listed), no cluster may lie in two chains, and every file the
damage left intact must read back unchanged. Prints the counts.

usage: scandisk_random_verify.py <image folder> <repaired folder> [FAT width]
"""
import hashlib
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from fatimage import ATTR_DIR, ATTR_LABEL, Volume  # noqa: E402
from scandisk_referee import cosmetic, findings, fsck_report  # noqa: E402


def shared_clusters(v):
    """Clusters that two chains (files, folders, the FAT32 root) hold, with
    the paths holding them."""
    owner, shared = {}, []
    chains = [("/", v.chain(v.rootclus))] if v.type == 32 else []
    for item in v.walk():
        if item.first and not item.attr & ATTR_LABEL:
            chains.append((item.path, v.chain(item.first)))
    for path, chain in chains:
        for c in chain:
            if c in owner and owner[c] != path:
                shared.append("cluster %d in %s and %s" % (c, owner[c], path))
            owner.setdefault(c, path)
    return shared


def main():
    src, out = sys.argv[1], sys.argv[2]
    width = sys.argv[3] if len(sys.argv) > 3 else ""
    failures, listed = [], []
    counts = {"cases": 0, "structural": 0, "cross-links": 0, "changed": 0, "cosmetic": 0}
    for name in open(os.path.join(src, "random.txt")).read().split():
        if not name.startswith("rnd" + width):
            continue
        counts["cases"] += 1
        img = os.path.join(out, name + ".img")
        if not os.path.exists(img):
            failures.append("%s: no repaired image" % name)
            continue
        before = len(failures)
        code, report = fsck_report(img)
        if code != 0:
            for f in findings(report):
                if cosmetic(f):
                    counts["cosmetic"] += 1
                    listed.append("%s: left as it is (names, free-cluster hint): %s" % (name, f.replace("\n", " /")))
                else:
                    counts["structural"] += 1
                    failures.append("%s: fsck.fat -n reports:\n%s" % (name, f))
        v = Volume(img)
        try:
            shared = shared_clusters(v)
        except (IndexError, ValueError, KeyError, RecursionError) as e:
            shared = ["the reader cannot walk the volume: %r" % e]
        counts["cross-links"] += len(shared)
        failures += ["%s: %s" % (name, s) for s in shared]
        # Damage to a name may give another file the same one: a file is
        # intact when an item of its path reads back as it was.
        digests = {}
        try:
            for item in v.walk():
                if not item.attr & (ATTR_DIR | ATTR_LABEL):
                    digests.setdefault(item.path.lower(), set()).add(hashlib.sha256(v.read_item(item)).hexdigest())
        except (IndexError, ValueError, KeyError, RecursionError):
            pass
        for line in open(os.path.join(src, name + ".expect")):
            key, _, value = line.strip().partition("=")
            if key != "intact":
                continue
            # Names may hold blanks: the digest is the last field.
            path, digest = value.rsplit(" ", 1)
            if digest not in digests.get("/" + path.lower(), ()):
                failures.append("%s: %s does not read back unchanged" % (name, path))
                counts["changed"] += 1
        # Only a repair that failed is kept to be looked at: the others would fill the disk.
        if len(failures) == before:
            os.remove(img)
    for line in listed:
        print(line)
    print("random damage: %(cases)d cases, %(structural)d structural findings left, %(cross-links)d cross-links "
          "left, %(changed)d untouched files changed, %(cosmetic)d name and free-cluster hint findings left" % counts)
    for f in failures:
        print(f)
    if not counts["cases"]:
        print("no random-damage cases")
    return 1 if failures or not counts["cases"] else 0


sys.exit(main())
