#!/usr/bin/env python3
"""Cards for tarnwell's end-to-end runs: a 32 MiB FAT16 image with many
fragmented files (frag.img), the same with a cross-link (cross.img), and one
with lost clusters and a lost chain (lost.img), and frag.img filled up to its
last cluster (full.img: nothing can move), and one whose boot sector names no
sector size (bad.img: no file system can be read), and a card whose only
fragmented file is one a program holds open (inuse.img), and frag.img with groups
of duplicate files (dupes.img, dupes.groups, dupes.kept), and frag.img with a
tree for the file cleanup (cleanup.img, cleanup.kept, cleanup.gone,
cleanup.shred). <name>.sums holds
"<path> <sha256>" per file; the fragmented-file count comes from the
defragmenter tests' own short decoder.

usage: tarnwell_images.py <output folder>
"""
import hashlib
import os
import random
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "testing"))
from fatimage import Volume  # noqa: E402

OUT = sys.argv[1]
ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")


def run(*args):
    subprocess.run(args, check=True, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def blob(n, seed):
    r = random.Random(seed)
    return bytes(r.getrandbits(8) for _ in range(n))


def put(img, path, data):
    src = os.path.join(OUT, "put.tmp")
    open(src, "wb").write(data)
    run("mcopy", "-o", "-i", img, src, "::" + path)
    os.remove(src)


def fragmented_count(path):
    v = Volume(path)
    return sum(1 for item in v.walk() if item.first and v.fragments(item.first))


def main():
    os.makedirs(OUT, exist_ok=True)
    img = os.path.join(OUT, "frag.img")
    if os.path.exists(img):
        os.remove(img)
    # No volume label: the file view would show it as a file.
    run("mkfs.fat", "-C", img, "32768", "-F", "16", "-s", "4", "-i", "7A2E1C00")
    cs = 2048
    files = {}
    for i in range(100):
        files["/F%03d.BIN" % i] = blob(cs - 17, i)
        put(img, "/F%03d.BIN" % i, files["/F%03d.BIN" % i])
    run("mmd", "-i", img, "::/DOCS")
    for i in range(0, 100, 2):
        run("mdel", "-i", img, "::/F%03d.BIN" % i)
        del files["/F%03d.BIN" % i]
    # Two-cluster files land in two holes each: every one is fragmented.
    for i in range(24):
        p = ("/DOCS/D%02d.DAT" if i % 3 == 0 else "/G%02d.DAT") % i
        files[p] = blob(2 * cs - 5, 1000 + i)
        put(img, p, files[p])
    n = fragmented_count(img)
    assert n >= 20, n
    with open(os.path.join(OUT, "frag.sums"), "w") as f:
        for p, data in sorted(files.items()):
            f.write("%s %s\n" % (p, hashlib.sha256(data).hexdigest()))
    # A cross-link: the first cluster of one file points into another file's chain.
    cross = os.path.join(OUT, "cross.img")
    shutil.copy(img, cross)
    v = Volume(cross)
    a, b = v.chain(v.find("/G01.DAT").first), v.chain(v.find("/G02.DAT").first)
    v.set(b[0], a[1])
    v.save()
    # Lost clusters: a chain of three clusters that no entry owns.
    lost = os.path.join(OUT, "lost.img")
    shutil.copy(img, lost)
    v = Volume(lost)
    free = v.free(3)
    for x, y in zip(free, free[1:]):
        v.set(x, y)
    v.set(free[-1], 0xFFFF)
    v.save()
    # Full: one more file takes every free cluster (the holes between the others).
    full = os.path.join(OUT, "full.img")
    shutil.copy(img, full)
    put(full, "/FILLER.BIN", blob(len(Volume(full).free()) * cs, 7))
    assert not Volume(full).free()
    # One fragmented file between one-cluster files, nothing else to move.
    inuse = os.path.join(OUT, "inuse.img")
    if os.path.exists(inuse):
        os.remove(inuse)
    run("mkfs.fat", "-C", inuse, "32768", "-F", "16", "-s", "4", "-i", "7A2E1C01")
    for i in range(4):
        put(inuse, "/S%d.BIN" % i, blob(cs - 17, 2000 + i))
    for i in (0, 2):
        run("mdel", "-i", inuse, "::/S%d.BIN" % i)
    put(inuse, "/INUSE.DAT", blob(2 * cs - 5, 3000))
    assert fragmented_count(inuse) == 1
    # Duplicates on the card: a group of three and a pair in folders of their
    # own, beside a file of the same size with other bytes. dupes.groups holds
    # "<sha256>|<member>|<member>..." per group.
    dupes = os.path.join(OUT, "dupes.img")
    shutil.copy(img, dupes)
    report, other, notes = blob(3000, 11), blob(3000, 12), blob(700, 13)
    groups = [(report, ["/DUPES/Alpha/report.bin", "/DUPES/Beta/report.bin", "/DUPES/Gamma/report copy.bin"]),
              (notes, ["/DUPES/Eps/notes.txt", "/DUPES/Zeta/notes.txt"])]
    run("mmd", "-i", dupes, "::/DUPES")
    for d in ("Alpha", "Beta", "Gamma", "Delta", "Eps", "Zeta"):
        run("mmd", "-i", dupes, "::/DUPES/" + d)
    for data, members in groups:
        for p in members:
            put(dupes, p, data)
    put(dupes, "/DUPES/Delta/report.bin", other)
    with open(os.path.join(OUT, "dupes.groups"), "w") as f:
        for data, members in groups:
            f.write("|".join([hashlib.sha256(data).hexdigest()] + members) + "\n")
    with open(os.path.join(OUT, "dupes.kept"), "w") as f:
        f.write("/DUPES/Delta/report.bin %s\n" % hashlib.sha256(other).hexdigest())
    # File cleanup: files of each kind in nested folders, an empty folder, a
    # read-only file; cleanup.gone lists what the scenario's ticks delete,
    # cleanup.kept "<path> <sha256>" what must stay as it was.
    clean = os.path.join(OUT, "cleanup.img")
    shutil.copy(img, clean)
    for d in ("/CLEAN", "/CLEAN/SUB", "/CLEAN/SUB/DEEP", "/CLEAN/EMPTY"):
        run("mmd", "-i", clean, "::" + d)
    # Seeds of their own: no bytes the other files left in free clusters.
    kept = {"/CLEAN/KEEP.TXT": blob(900, 2021), "/CLEAN/SUB/C.LOG": blob(500, 2022),
            "/CLEAN/SUB/DEEP/D.TMP": blob(4100, 2023)}
    gone = {"/CLEAN/A.TMP": blob(3000, 2024), "/CLEAN/SUB/B.TMP": blob(2100, 2025),
            "/CLEAN/RO.TMP": blob(700, 2026)}
    for path, data in list(kept.items()) + list(gone.items()):
        put(clean, path, data)
    run("mattrib", "-i", clean, "+r", "::/CLEAN/RO.TMP")
    with open(os.path.join(OUT, "cleanup.kept"), "w") as f:
        for path, data in kept.items():
            f.write("%s %s\n" % (path, hashlib.sha256(data).hexdigest()))
    with open(os.path.join(OUT, "cleanup.gone"), "w") as f:
        f.write("\n".join(list(gone) + ["/CLEAN/EMPTY"]) + "\n")
    # The first bytes of each deleted file: shredded, they are nowhere on the card.
    with open(os.path.join(OUT, "cleanup.shred"), "w") as f:
        for path, data in gone.items():
            f.write("%s %s\n" % (path, data[:64].hex()))
    bad = os.path.join(OUT, "bad.img")
    shutil.copy(img, bad)
    with open(bad, "r+b") as f:
        f.seek(11)
        f.write(b"\0\0")
    print("fragmented=%d" % n)


main()
