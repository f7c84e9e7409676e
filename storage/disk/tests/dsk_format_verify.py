#!/usr/bin/env python3
"""After storage_dsk_test: the volumes the engine formatted are clean for
fsck.fat -n and have the FAT type, cluster size and root size that were asked."""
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


def main():
    cards = os.path.join(sys.argv[1], "dev", "cards")
    failures = []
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
