#!/usr/bin/env python3
"""Builds the FAT test images with mkfs.fat and mtools, and writes what the
engine must find in them, decoded here independently and checked against
minfo, mdir and fatcat.

usage: fat_images.py <output folder>
"""
import hashlib
import lzma
import os
import re
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from fatimage import Volume  # noqa: E402

OUT = sys.argv[1]
ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")
FORENSICS = "/usr/share/forensics-samples/fs.vfat.xz"


def run(*args, check=True, **kw):
    return subprocess.run(args, check=check, env=ENV, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, **kw).stdout.decode("utf-8", "replace")


def mkfs(name, kib, fat, spc, nfats=2, extra=()):
    path = os.path.join(OUT, name + ".img")
    if os.path.exists(path):
        os.remove(path)
    run("mkfs.fat", "-C", path, str(kib), "-F", str(fat), "-s", str(spc), "-f", str(nfats),
        "-i", "1234ABCD", *extra)
    return path


def bpb_lines(v):
    """What the engine's boot-sector reading must give; sectors count from the
    image's start, and what the volume does not have reads 0xFFFFFFFF."""
    start = v.base // 512
    none = 0xFFFFFFFF
    return [
        "BytesPerSector=%d" % v.bps, "SectorsPerCluster=%d" % v.spc, "ReservedSectors=%d" % v.reserved,
        "NumFATs=%d" % v.nfats, "RootEntries=%d" % v.rootents, "TotalSectors=%d" % v.totsec,
        "Media=%d" % v.media, "SectorsPerFAT=%d" % v.spf, "HiddenSectors=%d" % v.hidden,
        "FATType=%d" % {12: 1, 16: 2, 32: 3}[v.type], "ClusterCount=%d" % v.clusters,
        "DataSectors=%d" % v.datasecs, "BootSector=%d" % start, "FirstFATSector=%d" % (start + v.first_fat_sector),
        "FirstDataSector=%d" % (start + v.first_data_sector), "RootCluster=%d" % (v.rootclus or none),
        "FSInfoSector=%d" % (none if v.fsinfo is None else v.fsinfo),
        "Serial=%d" % (none if v.serial is None else v.serial), "Label=%s" % (v.label or "N/A"),
    ]


def check_minfo(v, img):
    """The decoding above must agree with mtools' own reading."""
    text = run("minfo", "-i", img, "::")
    want = {
        r"sector size: (\d+)": v.bps,
        r"cluster size: (\d+)": v.spc,
        r"reserved \(boot\) sectors: (\d+)": v.reserved,
        r"fats: (\d+)": v.nfats,
        r"max available root directory slots: (\d+)": v.rootents,
        r"hidden sectors: (\d+)": v.hidden,
    }
    for rx, val in want.items():
        m = re.search(rx, text)
        assert m and int(m.group(1)) == val, (img, rx, m and m.group(1), val)
    m = re.search(r"media descriptor byte: 0x([0-9a-f]+)", text)
    assert int(m.group(1), 16) == v.media
    m = re.search(r"sectors per fat: (\d+)", text)
    fatlen = int(m.group(1))
    if fatlen == 0:
        fatlen = int(re.search(r"Big fatlen=(\d+)", text).group(1))
    assert fatlen == v.spf, (img, fatlen, v.spf)
    small = int(re.search(r"small size: (\d+)", text).group(1))
    m = re.search(r"big size: (\d+)", text)
    big = int(m.group(1)) if m else 0
    assert (small or big) == v.totsec
    m = re.search(r"disk type=\"(FAT\d*)", text)
    if m and v.type == 32:
        assert m.group(1) == "FAT32"


def mdir_listing(img):
    """(path, size or None for folders) of every entry, read by mdir."""
    # An empty volume makes mdir exit with 1 after its header.
    text = run("mdir", "-/", "-a", "-i", img, "::", check=False)
    out = []
    folder = None
    for line in text.splitlines():
        m = re.match(r"^Directory for ::(.*)$", line)
        if m:
            folder = m.group(1).replace("/", "\\") or "\\"
            continue
        if folder is None or not line or line.startswith(" ") or line.startswith("\t"):
            continue
        short = line[0:8].rstrip()
        ext = line[9:12].rstrip()
        rest = line[12:].split(None, 3)
        if len(rest) < 3:
            continue
        name = rest[3].strip() if len(rest) == 4 and rest[3].strip() else short + ("." + ext if ext else "")
        size = None if rest[0] == "<DIR>" else int(rest[0])
        out.append((folder, name, size))
    return out


def fatcat_listing(img, folder):
    """(short name, first cluster, size or None for folders) of one folder, read by fatcat -l."""
    path, _, off = img.partition("@@")
    args = ["fatcat", path, "-l", folder.replace("\\", "/")]
    if off:
        args[2:2] = ["-O", off]
    # Names are printed as raw bytes; short names then read as ours do.
    out = subprocess.run(args, check=True, env=ENV, stdout=subprocess.PIPE).stdout.decode("latin-1")
    got = set()
    for line in out.splitlines():
        m = re.match(r"^([df]) \S+ \S+  (.*?)\s+c=(\d+)(?: s=(\d+))?", line)
        if not m:
            continue
        kind, label = m.group(1), m.group(2)
        # "long/ (SHORT)" when the entry has a long name, else the short name alone.
        short = label[label.rfind(" (") + 2:-1] if label.endswith(")") and " (" in label else label.rstrip("/")
        if short in (".", ".."):
            continue
        got.add((short.upper(), int(m.group(3)), None if kind == "d" else int(m.group(4))))
    return got


def check_fatcat(rows, img, name):
    """fatcat sees, folder by folder, the short names, first clusters and sizes we decoded."""
    folders = {"\\": set()}
    for folder, n, short, attr, fc, size in rows:
        if attr & 0x08 or n in (".", ".."):
            continue
        folders.setdefault(folder, set()).add((short.upper(), fc, None if attr & 0x10 else size))
        if attr & 0x10:
            folders.setdefault(folder + ("" if folder.endswith("\\") else "\\") + n, set())
    for folder, want in folders.items():
        if any(ord(c) > 127 for c in folder):
            continue  # fatcat takes a path in its own encoding
        got = fatcat_listing(img, folder)
        assert got == want, (name, folder, got ^ want)


def write_expect(v, img, name):
    with open(os.path.join(OUT, name + ".bpb"), "w") as f:
        f.write("\n".join(bpb_lines(v)) + "\n")
    rows = [item[:6] for item in v.walk(every=True)]
    with open(os.path.join(OUT, name + ".walk"), "w", encoding="utf-8") as f:
        for folder, n, short, attr, fc, size in rows:
            f.write("%s\t%s\t%s\t%d\t%d\t%d\n" % (folder, n, short, attr, fc, size))
    # mdir must see the same entries (it hides the volume label, and shows
    # short names in the case their lower-case flags ask for).
    ours = sorted((fo.lower(), n.lower(), None if a & 0x10 else s) for fo, n, sh, a, fc, s in rows if not a & 0x08)
    theirs = sorted((fo.lower(), n.lower(), s) for fo, n, s in mdir_listing(img))
    assert ours == theirs, (name, set(ours) ^ set(theirs))
    check_fatcat(rows, img, name)


def mcopy_in(img, data, dest):
    src = os.path.join(OUT, "_src")
    with open(src, "wb") as f:
        f.write(data)
    run("mcopy", "-o", "-i", img, src, "::" + dest)
    os.remove(src)


def blob(n, seed):
    return hashlib.sha256(str(seed).encode()).digest() * (n // 32) + b"x" * (n % 32)


def fill_tree(img, cluster):
    run("mmd", "-i", img, "::/Documents")
    run("mmd", "-i", img, "::/Documents/Reports 2026")
    mcopy_in(img, blob(3 * cluster + 17, 1), "/Documents/Reports 2026/Quarterly summary.txt")
    mcopy_in(img, b"", "/Documents/empty.dat")
    mcopy_in(img, blob(100, 2), "/README.TXT")
    mcopy_in(img, blob(10, 3), "/MAKEFILE")
    mcopy_in(img, blob(777, 4), "/Ünïcödé naïve café.txt")
    mcopy_in(img, blob(50, 5), "/日本語のファイル.txt")
    mcopy_in(img, blob(1, 6), "/a.b")
    mcopy_in(img, blob(5000, 7), "/A very long file name that spans several long entries.bin")
    run("mmd", "-i", img, "::/Empty folder")
    path = ""
    for depth in range(12):
        path += "/d%02d" % depth
        run("mmd", "-i", img, "::" + path)
    mcopy_in(img, blob(33, 8), path + "/deep.txt")
    run("mmd", "-i", img, "::/Many")
    for i in range(40):
        mcopy_in(img, blob(i, 100 + i), "/Many/long name number %03d.txt" % i)


def bpb_matrix():
    images = []
    # name, KiB, FAT width, sectors per cluster, FAT copies
    for name, kib, fat, spc, nf in [
        ("fat12_512", 1440, 12, 1, 2), ("fat12_2k", 4096, 12, 4, 1), ("fat12_32k", 65536, 12, 64, 2),
        ("fat16_1k", 8192, 16, 2, 2), ("fat16_4k", 65536, 16, 8, 1), ("fat16_32k", 262144, 16, 64, 2),
        ("fat32_512", 40960, 32, 1, 2), ("fat32_4k", 307200, 32, 8, 1), ("fat32_32k", 2200000, 32, 64, 2),
    ]:
        img = mkfs(name, kib, fat, spc, nf)
        v = Volume(img)
        assert v.type == fat, (name, v.type)
        check_minfo(v, img)
        write_expect(v, img, name)
        images.append(name)
    return images


def partitioned():
    """A card with a partition table: the volume starts at sector 63."""
    vol = os.path.join(OUT, "_part.img")
    if os.path.exists(vol):
        os.remove(vol)
    run("mkfs.fat", "-C", vol, "16384", "-F", "16", "-s", "4", "-i", "1234ABCD", "-h", "63")
    img = os.path.join(OUT, "partitioned.img")
    with open(img, "wb") as f:
        mbr = bytearray(512)
        size = os.path.getsize(vol) // 512
        struct.pack_into("<BBBBBBBBII", mbr, 446, 0, 1, 1, 0, 6, 254, 63, 0, 63, size)
        mbr[510:512] = b"\x55\xAA"
        f.write(mbr + bytes(62 * 512))
        with open(vol, "rb") as g:
            shutil.copyfileobj(g, f)
    os.remove(vol)
    at_offset = img + "@@%d" % (63 * 512)
    mcopy_in(at_offset, blob(1234, 9), "/INSIDE.TXT")
    v = Volume(img, 63 * 512)
    check_minfo(v, at_offset)
    write_expect(v, at_offset, "partitioned")


def forensics():
    if not os.path.exists(FORENSICS):
        return
    img = os.path.join(OUT, "forensics.img")
    with lzma.open(FORENSICS) as src, open(img, "wb") as dst:
        shutil.copyfileobj(src, dst)
    off = struct.unpack_from("<I", open(img, "rb").read(512), 454)[0] * 512
    at_offset = img + "@@%d" % off
    v = Volume(img, off)
    check_minfo(v, at_offset)
    write_expect(v, at_offset, "forensics")


def trees():
    for name, kib, fat, spc in [("tree12", 4096, 12, 2), ("tree16", 32768, 16, 4), ("tree32", 40960, 32, 1)]:
        img = mkfs(name, kib, fat, spc)
        fill_tree(img, 512 * spc)
        write_expect(Volume(img), img, name)


def file_hashes(img, v):
    out = {}
    for item in v.walk():
        if item.attr & 0x18:
            continue
        p = item.path
        data = subprocess.run(["mtype", "-i", img, "::" + p], check=True, env=ENV,
                              stdout=subprocess.PIPE).stdout
        out[p] = hashlib.sha256(data).hexdigest()
    return out


def scatter(v, chain, holes):
    """Moves every other cluster of a chain into the given free clusters and
    saves the image."""
    new = list(chain)
    for k, hole in zip(range(1, len(chain), 2), holes):
        new[k] = hole
    for old, c in zip(chain, new):
        if old != c:
            v.write_cluster(c, v.cluster(old))
            v.set(old, 0)
    for i, c in enumerate(new):
        v.set(c, new[i + 1] if i + 1 < len(new) else v.eoc)
    v.save()


def fsck_clean(img):
    r = subprocess.run(["fsck.fat", "-n", img], env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    assert r.returncode == 0, (img, r.stdout.decode())


def fragmented():
    """A volume whose file BIG.BIN runs through five holes, plus a lost chain
    and a FAT32 root with one free slot left; the write tests use them."""
    for name, kib, fat, spc in [("frag16", 16384, 16, 4), ("frag32", 40960, 32, 1), ("frag12", 1440, 12, 1)]:
        img = mkfs(name, kib, fat, spc)
        cs = 512 * spc
        for i in range(10):
            mcopy_in(img, blob(cs, 200 + i), "/F%d.BIN" % i)
        for i in range(1, 10, 2):
            run("mdel", "-i", img, "::/F%d.BIN" % i)
        mcopy_in(img, blob(12 * cs - 100, 300), "/BIG.BIN")
        mcopy_in(img, blob(3 * cs + 5, 301), "/AFTER.TXT")
        v = Volume(img)
        big = v.find("/BIG.BIN")
        scatter(v, v.chain(big.first), v.free()[:5])
        v = Volume(img)
        chain = v.chain(big.first)
        assert len(chain) == 12 and chain != list(range(chain[0], chain[0] + 12)), chain
        fsck_clean(img)
        write_expect(v, img, name)
        with open(os.path.join(OUT, name + ".sha"), "w") as f:
            for p, h in sorted(file_hashes(img, v).items()):
                f.write("%s\t%s\n" % (p, h))

    # A lost chain: LOST.DAT's entry is marked deleted while its clusters stay.
    img = mkfs("lost16", 16384, 16, 4)
    mcopy_in(img, blob(5000, 400), "/KEEP.TXT")
    mcopy_in(img, blob(9000, 401), "/LOST.DAT")
    v = Volume(img)
    lost = v.find("/LOST.DAT")
    with open(os.path.join(OUT, "lost16.lost"), "w") as f:
        f.write("%d\t%d\t%s\n" % (lost.first, lost.size, hashlib.sha256(blob(9000, 401)).hexdigest()))
    v.data[lost.offset] = 0xE5
    v.save()
    write_expect(Volume(img), img, "lost16")

    # FAT32, 512-byte clusters: 15 files leave exactly the last root slot.
    img = mkfs("root32", 40960, 32, 1)
    for i in range(15):
        mcopy_in(img, blob(10 + i, 500 + i), "/R%02d.TXT" % i)
    v = Volume(img)
    assert len(v.chain(v.rootclus)) == 1 and len(list(v.listdir(v.rootclus))) == 15
    write_expect(v, img, "root32")


def main():
    os.makedirs(OUT, exist_ok=True)
    names = bpb_matrix()
    partitioned()
    forensics()
    trees()
    fragmented()
    with open(os.path.join(OUT, "ready"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
