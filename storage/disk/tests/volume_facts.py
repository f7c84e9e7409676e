#!/usr/bin/env python3
"""Writes what minfo and fsck.fat -v read on each FAT card of the storage
fixture, one "mount<TAB>field<TAB>value" line each, so that the volume list's
fields can be compared with tools we did not write."""
import os
import re
import subprocess
import sys
import tempfile

# Mount name, image, byte offset of the volume on the card.
CARDS = [
    ("Storage Card", "fat16.img", 0),
    ("Twin Card", "twin.img", 0),
    ("CF Card", "fat32.img", 0),
    ("Part Card", "part.img", 2048 * 512),
    ("SD Card", "fat12.img", 0),
]


def minfo(path, offset):
    target = path + ("@@%d" % offset if offset else "")
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    out = subprocess.run(["minfo", "-i", target, "::"], capture_output=True, text=True, env=env, check=True).stdout
    facts = {}
    for line in out.splitlines():
        m = re.match(r"\s*([^:=]+?)\s*[:=]\s*\"?([^\"]*)\"?\s*$", line)
        if m:
            facts.setdefault(m.group(1), m.group(2))
    return facts


def number(text):
    return int(text.split()[0], 0)


def fsck_clusters(path, offset):
    if offset:
        with open(path, "rb") as f:
            f.seek(offset)
            data = f.read()
        tmp = tempfile.NamedTemporaryFile(delete=False)
        tmp.write(data)
        tmp.close()
        path = tmp.name
    out = subprocess.run(["fsck.fat", "-n", "-v", path], capture_output=True, text=True).stdout
    if offset:
        os.remove(path)
    m = re.search(r"(\d+) files, (\d+)/(\d+) clusters", out)
    return int(m.group(2)), int(m.group(3))


def main():
    fix = sys.argv[1]
    cards = os.path.join(fix, "dev", "cards")
    for mount, image, offset in CARDS:
        path = os.path.join(cards, image)
        mi = minfo(path, offset)
        # minfo leaves out the size field that is not in use.
        small, big = number(mi.get("small size", "0")), number(mi.get("big size", "0"))
        spf = number(mi["sectors per fat"]) or number(mi["Big fatlen"])
        used, total = fsck_clusters(path, offset)
        rows = {
            "SectorSize": number(mi["sector size"]),
            "SectorsPerCluster": number(mi["cluster size"]),
            "ReservedSectors": number(mi["reserved (boot) sectors"]),
            "FATCopies": number(mi["fats"]),
            "RootEntries": number(mi["max available root directory slots"]),
            "PartitionSectors": small or big,
            "MediaDescriptor": number(mi["media descriptor byte"]),
            "SectorsPerFAT": spf,
            "SectorsPerTrack": number(mi["sectors per track"]),
            "Heads": number(mi["heads"]),
            "HiddenSectors": number(mi["hidden sectors"]),
            "UsedClusters": used,
            "UsableClusters": total,
        }
        if "rootCluster" in mi:
            rows.update({
                "RootStartCluster": number(mi["rootCluster"]),
                "FSInfoSector": number(mi["infoSector location"]),
                "BackupBootSector": number(mi["backup boot sector"]),
                "ExtFlags": number(mi["Extended flags"]),
                "Version": number(mi["FS version"]),
            })
        for key, value in rows.items():
            print("%s\t%s\t%d" % (mount, key, value))


if __name__ == "__main__":
    main()
