#!/usr/bin/env python3
"""Makes damaged FAT12/16/32 images for the volume checker tests.

For each image <name>.img it writes <name>.expect: the result flags the
checker must report ("flags=0x..."), whether fsck.fat -n finds damage
("fsck=damaged" or "fsck=clean"), and "intact=<name> <sha256>" for every file
the damage does not touch (these must read back unchanged after repairs).

usage: scandisk_images.py <output folder>
"""
import hashlib
import os
import random
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from fatimage import Volume, long_name_slot  # noqa: E402

OUT = sys.argv[1]
ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")


def run(*args, check=True):
    return subprocess.run(args, check=check, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def first(v, name83):
    """First cluster of the root entry with that 11-byte name."""
    return v.entry_first(v.find_slot(name83))


def blob(n, seed):
    r = random.Random(seed)
    return bytes(r.getrandbits(8) for _ in range(n))


FILES = [("A.BIN", b"A       BIN", 3), ("B.BIN", b"B       BIN", 3), ("C.BIN", b"C       BIN", 4),
         ("KEEP.TXT", b"KEEP    TXT", 2)]


def base(name, kib, fat, spc):
    path = os.path.join(OUT, name + ".img")
    if os.path.exists(path):
        os.remove(path)
    run("mkfs.fat", "-C", path, str(kib), "-F", str(fat), "-s", str(spc), "-f", "2", "-i", "5CA4D15C")
    csize = 512 * spc
    contents = {}
    for i, (fname, _, nclus) in enumerate(FILES):
        data = blob(nclus * csize - 100, 10 + i)
        src = os.path.join(OUT, name + "." + fname)
        open(src, "wb").write(data)
        run("mcopy", "-o", "-i", path, src, "::/" + fname)
        os.remove(src)
        contents[fname] = data
    return path, contents


# Each damage: (name, edit(img), result flags the checker reports, files it leaves intact)
def lost(v):
    cl = v.free(3)
    for a, b in zip(cl, cl[1:]):
        v.set(a, b)
    v.set(cl[-1], v.eoc)
    for i, c in enumerate(cl):
        v.write_cluster(c, blob(v.csize, 99 + i))
    return cl


def crossmid(v):
    a, b = v.chain(first(v, b"A       BIN")), v.chain(first(v, b"B       BIN"))
    v.set(b[0], a[1])


def crosslast(v):
    a, b = v.chain(first(v, b"A       BIN")), v.chain(first(v, b"B       BIN"))
    v.set(b[1], a[2])


def intofree(v):
    a = v.chain(first(v, b"A       BIN"))
    v.set(a[1], v.free(1)[0])


def beyond(v):
    a = v.chain(first(v, b"A       BIN"))
    v.set(a[1], v.clusters + 10)


def loop(v):
    c = v.chain(first(v, b"C       BIN"))
    v.set(c[3], c[1])


def sizelong(v):
    v.set_entry_size(v.find_slot(b"A       BIN"), 6 * v.csize)


def sizeshort(v):
    v.set_entry_size(v.find_slot(b"A       BIN"), v.csize + 1)


def crossbad(v):
    # A's chain runs into a free cluster; B's first cluster links to that
    # same cluster. Both end before it.
    a, b = v.chain(first(v, b"A       BIN")), v.chain(first(v, b"B       BIN"))
    f = v.free(1)[0]
    v.set(a[1], f)
    v.set(b[0], f)


def fatdiff(v):
    c = v.free(1)[0]
    v.set(c, v.eoc, copies=[1])


def strayinvalid(v):
    # A lost chain whose last cluster links beyond the volume.
    cl = v.free(2)
    v.set(cl[0], cl[1])
    v.set(cl[1], v.clusters + 10)
    for i, c in enumerate(cl):
        v.write_cluster(c, blob(v.csize, 99 + i))


def crossdir(v):
    # B's second cluster link goes to the folder's only cluster.
    b = v.chain(first(v, b"B       BIN"))
    v.set(b[0], first(v, b"SUB        "))
    v.set_entry_size(v.find_slot(b"B       BIN"), 2 * v.csize - 5)


def lostdir(v):
    # The folder's entry is deleted: its own cluster and its file's chain
    # are left allocated with nothing pointing at them.
    v.data[v.find_slot(b"SUB        ")] = 0xE5


def badstart(v):
    e = v.find_slot(b"B       BIN")
    v.set_entry_first(e, 1)


def dots(v):
    # SUB's "." points at A.BIN's first cluster, SUB\DEEP's ".." at the root
    # instead of SUB; on FAT32 DEEP's "." also gets a stray high word.
    sub = first(v, b"SUB        ")
    deep = v.entry_first(v.find_slot(b"DEEP       ", sub))
    v.set_entry_first(v.find_slot(b".          ", sub), first(v, b"A       BIN"))
    v.set_entry_first(v.find_slot(b"..         ", deep), 0)
    if v.type == 32:
        v.set_entry_first(v.find_slot(b".          ", deep), deep | 0x10000)


def orphanlfn(v):
    # A two-part long name in the root's first free entries with no short
    # entry after it, and in SUB a long-named file whose short name no
    # longer matches the checksum its long name carries.
    free = [e for e in v.slots() if v.data[e] == 0]
    name = "Stray long name entry"
    for i, e in enumerate(free[:2]):
        v.data[e:e + 32] = long_name_slot(2 - i, i == 0, name[13 * (1 - i):], 0x5A)
    e = v.find_slot(LONG_SHORT, first(v, b"SUB        "))
    v.data[e + 5] = ord("X")


def intoroot(v):
    # A's last cluster links to the root folder's first; C's first links
    # into B's chain.
    a, b, c = (v.chain(first(v, n)) for n in (b"A       BIN", b"B       BIN", b"C       BIN"))
    v.set(a[-1], v.rootclus)
    v.set(c[0], b[1])


def shortfree(v):
    # The 5-byte file's only cluster links to a free cluster.
    v.set(first(v, b"TINY    TXT"), v.free(1)[0])


def dotslots(v):
    # Two files in the folder's first slots, its "." and ".." after them.
    s = v.slots(first(v, b"SUB        "))
    head = bytes(v.data[s[0]:s[2]])
    v.data[s[0]:s[2]] = v.data[s[2]:s[4]]
    v.data[s[2]:s[4]] = head


def media(v):
    v.set(0, 0)


def dirty(v):
    v.set(1, v.get(1) & ~(0x8000 if v.type == 16 else 0x08000000))


def emptycross(v):
    # A zero-size file whose start cluster is A's second one.
    v.set_entry_first(v.find_slot(b"EMPTY   TXT"), v.chain(first(v, b"A       BIN"))[1])


def labelsub(v):
    # A file in a subfolder whose attribute has the label bit (0x28): an
    # ordinary entry owning its chain (mtools lists it as a label, so it is
    # not read back; the test checks that nothing is written).
    v.data[v.find_slot(b"LBL     BIN", first(v, b"SUB        ")) + 11] = 0x28


def reserved(v):
    # Two clusters no chain reaches hold 1 and a reserved value.
    cl = v.free(2)
    v.set(cl[0], 1)
    v.set(cl[1], v.reserved_values + 3)


def freedir(v):
    # The folder's first cluster is free in every copy, its entries still in
    # it: they are old bytes, not to be walked.
    v.set(first(v, b"SUB        "), 0)


def zerodir(v):
    v.set_entry_first(v.find_slot(b"SUB        "), 0)


def beyonddir(v):
    v.set_entry_first(v.find_slot(b"SUB        "), v.clusters + 10)


def dotname(v):
    # SUB's "." and ".." and SUB\DEEP's ".." lost their dot ("." a size as
    # well); they still point where they belong.
    sub = first(v, b"SUB        ")
    deep = v.entry_first(v.find_slot(b"DEEP       ", sub))
    dot = v.find_slot(b".          ", sub)
    v.data[dot] = ord("n")
    v.set_entry_size(dot, 64)
    v.data[v.find_slot(b"..         ", sub)] = ord("&")
    v.data[v.find_slot(b"..         ", deep)] = ord("&")


def lfnattr(v):
    # The long name's part next to its short entry has a reserved attribute
    # bit (fsck.fat reads a label there).
    v.data[v.find_slot(LONG_SHORT) - 32 + 11] |= 0x40


def labelsize(v):
    # The volume label entry holds a size and a start cluster in A's chain.
    e = v.find_slot(b"CARD       ")
    v.set_entry_size(e, 12345)
    v.set_entry_first(e, v.chain(first(v, b"A       BIN"))[1])


def labeldir(v):
    # SUB in the root has the label bit beside the folder and other bits:
    # fsck.fat walks it as a folder (and reads a label there).
    v.data[v.find_slot(b"SUB        ") + 11] = 0x1F


def labeldirsub(v):
    # SUB\DEEP has every attribute bit but the archive's: a folder to
    # fsck.fat, no long-name part.
    sub = first(v, b"SUB        ")
    v.data[v.find_slot(b"DEEP       ", sub) + 11] = 0x1F


def labelown(v):
    # The volume label starts a chain of its own that nothing else reaches,
    # with a size that fits it: fsck.fat counts the clusters as the label's.
    cl = lost(v)
    e = v.find_slot(b"CARD       ")
    v.set_entry_first(e, cl[0])
    v.set_entry_size(e, 3 * v.csize - 10)
    if v.type == 32:
        # The free-cluster hint counts them as taken.
        at = v.base + v.fsinfo * v.bps + 488
        struct.pack_into("<I", v.data, at, struct.unpack_from("<I", v.data, at)[0] - len(cl))


DAMAGES = [
    ("clean", None, 0x0, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("lost", lost, 0x41, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("crossmid", crossmid, 0x61, ["A.BIN", "C.BIN", "KEEP.TXT"]),
    ("crosslast", crosslast, 0x61, ["A.BIN", "C.BIN", "KEEP.TXT"]),
    ("intofree", intofree, 0x241, ["B.BIN", "C.BIN", "KEEP.TXT"]),
    ("beyond", beyond, 0xC1, ["B.BIN", "C.BIN", "KEEP.TXT"]),
    ("loop", loop, 0x21, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("sizelong", sizelong, 0x201, ["B.BIN", "C.BIN", "KEEP.TXT"]),
    ("sizeshort", sizeshort, 0x201, ["B.BIN", "C.BIN", "KEEP.TXT"]),
    ("strayinvalid", strayinvalid, 0xC1, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("crossdir", crossdir, 0x61, ["A.BIN", "C.BIN", "KEEP.TXT", "SUB/INNER.BIN"]),
    ("lostdir", lostdir, 0x41, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("badstart", badstart, 0x241, ["A.BIN", "C.BIN", "KEEP.TXT"]),
    ("fatdiff", fatdiff, 0x11, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("crossbad", crossbad, 0x241, ["C.BIN", "KEEP.TXT"]),
    ("dots", dots, 0x401, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT", "SUB/DEEP/INNER.BIN"]),
    ("orphanlfn", orphanlfn, 0x801, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT", "SUB/LONGFX~1.BIN"]),
    ("intoroot", intoroot, 0x61, ["A.BIN", "B.BIN", "KEEP.TXT"]),
    ("shortfree", shortfree, 0x201, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT", "TINY.TXT"]),
    ("dotslots", dotslots, 0x401, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT", "SUB/X1.BIN", "SUB/X2.BIN"]),
    ("media", media, 0x1001, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("dirty", dirty, 0x2001, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("emptycross", emptycross, 0x21, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("labelsub", labelsub, 0x0, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("reserved", reserved, 0xC1, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    # Found by the random-damage test: a folder with no cluster of its own
    # stays as an empty file, what it held comes back as recovery files; dot
    # entries that lost their dot are named again; a long name with a
    # reserved attribute bit goes; a label owns no clusters.
    ("freedir", freedir, 0x241, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("zerodir", zerodir, 0x241, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("beyonddir", beyonddir, 0x241, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("dotname", dotname, 0x401, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT", "SUB/DEEP/INNER.BIN"]),
    ("lfnattr", lfnattr, 0x801, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT", "LONGFI~1.BIN"]),
    ("labelsize", labelsize, 0x201, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    # Found by the random-damage test: an entry with the label bit and other
    # bits starts a chain it owns, never a lost one; in the root a folder
    # loses the label bit.
    ("labeldir", labeldir, 0x201, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT", "SUB/INNER.BIN"]),
    ("labeldirsub", labeldirsub, 0x0, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
    ("labelown", labelown, 0x0, ["A.BIN", "B.BIN", "C.BIN", "KEEP.TXT"]),
]

# Damages a FAT type cannot have: FAT12 keeps no root chain and no dirty bit.
NOT_ON = {"12": {"intoroot", "dirty"}, "16": {"intoroot"}}
# Edits that leave a volume fsck.fat calls clean.
CLEAN_EDITS = {"labelsub", "labeldirsub", "labelown"}
# Files some images get besides the common ones: (folders, [(path, contents)]).
EXTRA = {
    "shortfree": ([], [("TINY.TXT", b"tiny\n")]),
    "dotslots": (["SUB"], [("SUB/X1.BIN", blob(300, 31)), ("SUB/X2.BIN", blob(700, 32))]),
    "emptycross": ([], [("EMPTY.TXT", b"")]),
    "labelsub": (["SUB"], [("SUB/LBL.BIN", blob(1500, 33))]),
    "lfnattr": ([], [("Long file name.bin", blob(900, 34))]),
}

# The short name mtools gives the long-named file in SUB.
LONG_NAME, LONG_SHORT = "Long file name.bin", b"LONGFI~1BIN"

VOLUMES = [("12", 2048, 12, 1), ("16", 16384, 16, 4), ("32", 40960, 32, 1)]


def main():
    os.makedirs(OUT, exist_ok=True)
    names = []
    for suffix, kib, fat, spc in VOLUMES:
        for dname, edit, flags, intact in DAMAGES:
            if dname in NOT_ON.get(suffix, ()):
                continue
            intact = list(intact)
            name = "sd%s_%s" % (suffix, dname)
            path, contents = base(name, kib, fat, spc)
            folders, files = EXTRA.get(dname, ([], []))
            for folder in folders:
                run("mmd", "-i", path, "::/" + folder)
            for fname, data in files:
                src = os.path.join(OUT, name + ".extra")
                open(src, "wb").write(data)
                run("mcopy", "-o", "-i", path, src, "::/" + fname)
                os.remove(src)
                contents[fname] = data
            inner = blob(2 * 512 * spc + 7, 77)
            contents["SUB/INNER.BIN"] = inner
            if dname == "lfnattr":
                # Once its long name is gone, the file answers to its short name.
                contents["LONGFI~1.BIN"] = contents["Long file name.bin"]
            if dname in ("labelsize", "labelown"):
                run("mlabel", "-i", path, "::CARD")
            if dname in ("lostdir", "crossdir", "freedir", "zerodir", "beyonddir", "labeldir"):
                run("mmd", "-i", path, "::/SUB")
                src = os.path.join(OUT, name + ".inner")
                open(src, "wb").write(inner)
                run("mcopy", "-o", "-i", path, src, "::/SUB/INNER.BIN")
                os.remove(src)
            if dname in ("dots", "dotname", "labeldirsub"):
                run("mmd", "-i", path, "::/SUB", "::/SUB/DEEP")
                src = os.path.join(OUT, name + ".inner")
                open(src, "wb").write(inner)
                run("mcopy", "-o", "-i", path, src, "::/SUB/DEEP/INNER.BIN")
                os.remove(src)
                contents["SUB/DEEP/INNER.BIN"] = inner
            if dname == "orphanlfn":
                run("mmd", "-i", path, "::/SUB")
                src = os.path.join(OUT, name + ".inner")
                open(src, "wb").write(inner)
                run("mcopy", "-o", "-i", path, src, "::/SUB/" + LONG_NAME)
                # Intact long names after it; with one-sector clusters one
                # of them runs across a cluster boundary.
                for i in range(8):
                    valid = "Valid long name %02d.bin" % i
                    open(src, "wb").write(blob(100 + i, 200 + i))
                    run("mcopy", "-o", "-i", path, src, "::/SUB/" + valid)
                    contents["SUB/" + valid] = blob(100 + i, 200 + i)
                    intact.append("SUB/" + valid)
                os.remove(src)
                # Once its long name is gone, the file answers to its short name.
                contents["SUB/LONGFX~1.BIN"] = inner
            v = Volume(path)
            assert v.type == fat, (name, v.type)
            if edit:
                edit(v)
                v.save()
            r = run("fsck.fat", "-n", path, check=False)
            report = r.stdout.decode("utf-8", "replace")
            open(os.path.join(OUT, name + ".fsck"), "w").write(report)
            damaged = r.returncode != 0
            if damaged != (edit is not None and dname not in CLEAN_EDITS):
                sys.exit("%s: fsck.fat -n does not see the image as %s:\n%s"
                         % (name, "clean" if damaged else "damaged", report))
            with open(os.path.join(OUT, name + ".expect"), "w") as f:
                f.write("flags=0x%x\n" % flags)
                f.write("fsck=%s\n" % ("damaged" if damaged else "clean"))
                if dname in ("lost", "strayinvalid"):
                    lostdata = b"".join(blob(v.csize, 99 + i) for i in range(3 if dname == "lost" else 2))
                    f.write("chk=FILE0001.CHK %s\n" % hashlib.sha256(lostdata).hexdigest())
                if dname == "sizeshort":
                    # The file keeps the bytes its size covers; the clusters
                    # past them come back as a recovery file.
                    a, cs = contents["A.BIN"], v.csize
                    f.write("expect=A.BIN %s\n" % hashlib.sha256(a[:cs + 1]).hexdigest())
                    f.write("chkprefix=FILE0001.CHK %d %s\n" % (len(a) - 2 * cs, hashlib.sha256(a[2 * cs:]).hexdigest()))
                if dname == "crossbad":
                    # Each file keeps the clusters it reached before the bad link.
                    a, b, cs = contents["A.BIN"], contents["B.BIN"], v.csize
                    f.write("chkprefix=A.BIN %d %s\n" % (2 * cs, hashlib.sha256(a[:2 * cs]).hexdigest()))
                    f.write("chkprefix=B.BIN %d %s\n" % (cs, hashlib.sha256(b[:cs]).hexdigest()))
                if dname in ("lostdir", "freedir", "zerodir", "beyonddir"):
                    # The folder is freed; the file it held comes back as a
                    # recovery file whose first bytes are the file's bytes.
                    f.write("chkprefix=FILE0001.CHK %d %s\n" % (len(inner), hashlib.sha256(inner).hexdigest()))
                for fname in intact:
                    f.write("intact=%s %s\n" % (fname, hashlib.sha256(contents[fname]).hexdigest()))
            names.append(name)
    open(os.path.join(OUT, "images.txt"), "w").write("\n".join(names) + "\n")


main()
