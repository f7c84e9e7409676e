#!/usr/bin/env python3
"""Cards for the statistics and slack test, and what the statistics of each
walked folder must be, computed here by decoding the image's directories
independently of the engine.

Writes cards/stats16.img (FAT16, 2 KiB clusters, with a volume label) and
cards/stats32.img (FAT32, 512-byte clusters), profile.ini naming them, and
cases.txt: one line per case "<mount>\t<folder>\t<expect file>"; each expect
file holds "key value" lines.

usage: fsstats_images.py <output folder>
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from fatimage import Volume  # noqa: E402

OUT = sys.argv[1]
ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")
SIZES = [512, 1024, 2048, 4096, 8192, 16384, 32768, 65536]


def run(*args):
    subprocess.run(args, check=True, env=ENV, stdout=subprocess.DEVNULL)


def pattern(n, seed):
    return bytes((i * 31 + seed) & 0xFF for i in range(n))


# path -> size; folders end in "/". Attributes set with mattrib afterwards.
TREE = [
    ("one/", None), ("one/ONE.TXT", 1),
    ("docs/", None), ("docs/empty.txt", 0), ("docs/Report of the year.doc", 2048),
    ("docs/notes.txt", 2049), ("docs/deep/", None), ("docs/deep/deeper/", None),
    ("docs/deep/deeper/big.bin", 200001), ("docs/deep/small.bin", 513),
    ("media/", None), ("media/song.mp3", 70000), ("media/clip.avi", 65536),
    ("media/Empty Folder/", None),
    ("readme.txt", 1000), ("sys.bin", 4097), ("hidden.dat", 12345),
]
ATTRS = [("+r", "readme.txt"), ("+s", "sys.bin"), ("+h", "hidden.dat"), ("+h", "media/Empty Folder"),
         ("+s", "docs/deep"), ("+r", "docs/deep/deeper"), ("-a", "media/song.mp3"), ("+a", "docs")]


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def round_up(s, c):
    return c * (s // c) + (c if s % c else 0) if c else s


def share(d, r):
    # Single precision throughout, as the engine computes it.
    if d == 0:
        return 0.0
    return f32(f32(f32(f32(d) - f32(r)) * f32(100.0)) / f32(d))


def stats(vol, path):
    st = dict(files=0, folders=0, size=0, ondisk=0, afiles=0, afolders=0, rfiles=0, rfolders=0, sfiles=0,
              sfolders=0, hfiles=0, hfolders=0)
    theo = [0] * len(SIZES)

    for item in vol.walk(vol.find("/" + path).first if path else 0):
        kind = "folders" if item.attr & 0x10 else "files"
        st[kind] += 1
        for bit, key in ((0x20, "a"), (0x01, "r"), (0x04, "s"), (0x02, "h")):
            if item.attr & bit:
                st[key + kind] += 1
        if not item.attr & 0x10:
            st["size"] += item.size
            st["ondisk"] += round_up(item.size, vol.csize)
            for i, n in enumerate(SIZES):
                theo[i] += round_up(item.size, n)
    lines = ["%s %d" % kv for kv in st.items()]
    lines.append("cluster %d" % vol.csize)
    lines.append("wasted %d" % (st["ondisk"] - st["size"]))
    lines.append("share %.9g" % share(st["ondisk"], st["size"]))
    for n, d in zip(SIZES, theo):
        lines.append("ondisk%d %d" % (n, d))
        lines.append("wasted%d %d" % (n, d - st["size"]))
        lines.append("share%d %.9g" % (n, share(d, st["size"])))
    return "\n".join(lines) + "\n"


def make(path, mkfs_args, kib):
    if os.path.exists(path):
        os.remove(path)
    run("mkfs.fat", "-C", *mkfs_args, path, str(kib))
    tmp = os.path.join(OUT, "tmp.bin")
    for seed, (name, size) in enumerate(TREE):
        if size is None:
            run("mmd", "-i", path, "::/" + name.rstrip("/"))
        else:
            open(tmp, "wb").write(pattern(size, seed))
            run("mcopy", "-i", path, tmp, "::/" + name)
    for flag, name in ATTRS:
        run("mattrib", "-i", path, flag, "::/" + name)
    os.remove(tmp)


os.makedirs(os.path.join(OUT, "cards"), exist_ok=True)
cards = [("stats16.img", "Stats16", "HSD1:", ["-F", "16", "-s", "4", "-n", "STATSLABEL", "-i", "57A70016"], 16384),
         ("stats32.img", "Stats32", "HSD2:", ["-F", "32", "-s", "1", "-i", "57A70032"], 34816)]
cases = []
for img, mount, dev, args, kib in cards:
    path = os.path.join(OUT, "cards", img)
    make(path, args, kib)
    vol = Volume(path)
    for folder in ("", "one", "docs", "media/Empty Folder"):
        name = "%s_%s.expect" % (mount, folder.replace("/", "_").replace(" ", "_") or "root")
        open(os.path.join(OUT, name), "w").write(stats(vol, folder))
        cases.append("%s\t%s\t%s" % (mount, "\\" + folder.replace("/", "\\") if folder else "", name))
open(os.path.join(OUT, "cases.txt"), "w").write("\n".join(cases) + "\n")


with open(os.path.join(OUT, "profile.ini"), "w") as f:
    f.write("[streams]\n")
    for img, mount, dev, _, _ in cards:
        f.write("%s=%s\n" % (dev, os.path.abspath(os.path.join(OUT, "cards", img))))
    f.write("\n[mounts]\n")
    for img, mount, dev, _, _ in cards:
        f.write("%s=\\%s\n" % (dev, mount))
