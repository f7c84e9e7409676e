#!/usr/bin/env python3
"""After storage_disk_dsk_test, reading the card images directly: the sectors the
engine wrote hold its bytes, a failed write to a bad sector changed nothing on
its card, and the volumes the engine formatted are clean for fsck.fat -n with
the FAT type, cluster size and root size that were asked."""
import os
import re
import subprocess
import sys

# Image, FAT width, bytes per cluster (None: the formatter's choice), root entries (None: any).
WANTED = [
    ("fmt12.img", 12, 8 * 512, 256),
    ("fmt16.img", 16, None, None),
    ("fmt32.img", 32, 512, None),
]


def sectors_written(cards, failures):
    # dsk_test wrote bytes (i * 13 + 1) to sectors 40-42 of SDM2, then zeros to 41.
    pattern = bytes((i * 13 + 1) & 0xFF for i in range(3 * 512))
    want = pattern[:512] + bytes(512) + pattern[1024:]
    with open(os.path.join(cards, "view.img"), "rb") as f:
        f.seek(40 * 512)
        got = f.read(3 * 512)
    if got != want:
        failures.append("view.img: sectors 40-42 do not hold what was written")


def bad_card_unchanged(fix, cards, failures):
    with open(os.path.join(cards, "bad.img"), "rb") as a, open(os.path.join(fix, "bad.orig"), "rb") as b:
        if a.read() != b.read():
            failures.append("bad.img: a failed write to a bad sector changed the card")


def main():
    fix = sys.argv[1]
    cards = os.path.join(fix, "dev", "cards")
    failures = []
    sectors_written(cards, failures)
    bad_card_unchanged(fix, cards, failures)
    for image, bits, cluster, root in WANTED:
        path = os.path.join(cards, image)
        p = subprocess.run(["fsck.fat", "-n", "-v", path], capture_output=True, text=True)
        out = p.stdout + p.stderr
        if p.returncode != 0:
            failures.append("%s: fsck.fat -n failed\n%s" % (image, out))
            continue
        got_bits = int(re.search(r"FATs, (\d+) bit entries", out).group(1))
        got_cluster = int(re.search(r"(\d+) bytes per cluster", out).group(1))
        m = re.search(r"(\d+) root directory entries", out)
        got_root = int(m.group(1)) if m else 0
        used = int(re.search(r"(\d+)/\d+ clusters", out).group(1))
        if got_bits != bits:
            failures.append("%s: FAT%d, wanted FAT%d" % (image, got_bits, bits))
        if cluster and got_cluster != cluster:
            failures.append("%s: %d bytes per cluster, wanted %d" % (image, got_cluster, cluster))
        if root and got_root != root:
            failures.append("%s: %d root entries, wanted %d" % (image, got_root, root))
        # A fresh volume: nothing but the FAT32 root folder's cluster in use.
        if used != (1 if bits == 32 else 0):
            failures.append("%s: %d clusters in use on a fresh volume" % (image, used))
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
