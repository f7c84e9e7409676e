#!/usr/bin/env python3
"""Cards for the card information test, and what each category must show for
them, decoded here independently of the engine: the boot sector with struct
(checked against minfo), the statistics by a walk of the directories and the
fragmented chains by following the FAT (testing/fatimage.py).

Writes cards/ci12.img, ci16.img, ci32.img, profile.ini naming them (and a file
store), and <mount>.expect for each card: "key value" lines.

usage: cardinfo_images.py <output folder>
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from fatimage import Volume  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "disk", "tests"))
from volume_facts import minfo, number  # noqa: E402

OUT = sys.argv[1]
ENV = dict(os.environ, MTOOLS_SKIP_CHECK="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")

CARDS = [  # image, mount, device, mkfs arguments, KiB
    ("ci12.img", "CI12", "HSD1:", ["-F", "12", "-s", "2", "-n", "CARD12", "-i", "C1000012"], 4096),
    ("ci16.img", "CI16", "HSD2:", ["-F", "16", "-s", "4", "-n", "CARD16", "-i", "C1000016"], 16384),
    ("ci32.img", "CI32", "HSD3:", ["-F", "32", "-s", "1", "-i", "C1000032"], 34816),
]


def run(*args):
    subprocess.run(args, check=True, env=ENV, stdout=subprocess.DEVNULL)


def put(img, name, size, seed):
    tmp = os.path.join(OUT, "tmp.bin")
    with open(tmp, "wb") as f:
        f.write(bytes((i * 7 + seed) & 0xFF for i in range(size)))
    run("mcopy", "-i", img, tmp, "::/" + name)
    os.remove(tmp)


def make(path, args, kib):
    if os.path.exists(path):
        os.remove(path)
    run("mkfs.fat", "-C", *args, path, str(kib))
    run("mmd", "-i", path, "::/Docs", "::/Docs/Old", "::/Hidden")
    put(path, "a.bin", 3000, 1)
    put(path, "hole.bin", 9000, 2)
    put(path, "c.bin", 5000, 3)
    put(path, "Docs/note.txt", 100, 4)
    put(path, "Docs/Old/empty.txt", 0, 5)
    # The big file fills the hole that hole.bin leaves and goes on behind c.bin.
    run("mdel", "-i", path, "::/hole.bin")
    put(path, "big.bin", 40000, 6)
    put(path, "sys.dat", 700, 7)
    # Its tail moves to the end of the volume as well, where mtools would not put it.
    v = Volume(path)
    ch = v.chain(v.find("/big.bin").first)
    tail = ch[2:]
    dest = v.free(len(tail))
    for src, dst in zip(tail, dest):
        v.write_cluster(dst, v.cluster(src))
        v.set(src, 0)
    v.set(ch[1], dest[0])
    for a, b in zip(dest, dest[1:] + [v.eoc]):
        v.set(a, b)
    v.save()
    for flag, name in (("+r", "a.bin"), ("+s", "sys.dat"), ("+h", "Hidden"), ("-a", "c.bin"), ("+r", "Docs/Old")):
        run("mattrib", "-i", path, flag, "::/" + name)


def boot(path):
    """The boot sector's fields by struct, and what follows from them."""
    b = open(path, "rb").read(512)
    (bps, spc, res, nfats, rootents, tot16, media, spf16, spt, heads, hidden, tot32) = struct.unpack_from(
        "<HBHBHHBHHHII", b, 11)
    spf32, ext, ver, rootclus, fsinfo, backup = struct.unpack_from("<IHHIHH", b, 36)
    fat32 = spf16 == 0
    spf = spf32 if fat32 else spf16
    tot = tot16 or tot32
    rootsecs = (rootents * 32 + bps - 1) // bps
    first_data = res + nfats * spf + rootsecs
    e = dict(bps=bps, spc=spc, reserved=res, fats=nfats, media=media, spf=spf, spt=spt, heads=heads,
             hidden=hidden, total=tot, firstfat=res, datasecs=tot - first_data, firstdata=first_data,
             clusters=(tot - first_data) // spc, csize=bps * spc)
    x = 64 if fat32 else 36
    e["serial"] = struct.unpack_from("<I", b, x + 3)[0]
    # As the boot sector holds them, padding included.
    e["label"] = b[x + 7:x + 18].decode("latin-1")
    e["fstype"] = b[x + 18:x + 26].decode("latin-1")
    e["oem"] = b[3:11].decode("latin-1")
    if fat32:
        e.update(rootcluster=rootclus, fsinfo=fsinfo, backup=backup, extflags=ext, version=ver)
    else:
        e.update(rootentries=rootents, rootsecs=rootsecs, firstroot=res + nfats * spf)
    # The same fields as minfo reads them.
    mi = minfo(path, 0)
    seen = dict(bps=number(mi["sector size"]), spc=number(mi["cluster size"]),
                reserved=number(mi["reserved (boot) sectors"]), fats=number(mi["fats"]),
                media=number(mi["media descriptor byte"]), spt=number(mi["sectors per track"]),
                heads=number(mi["heads"]), hidden=number(mi["hidden sectors"]),
                spf=number(mi["sectors per fat"]) or number(mi["Big fatlen"]),
                total=number(mi.get("small size", "0")) or number(mi.get("big size", "0")))
    if fat32:
        seen.update(rootcluster=number(mi["rootCluster"]), fsinfo=number(mi["infoSector location"]),
                    backup=number(mi["backup boot sector"]))
    else:
        seen["rootentries"] = number(mi["max available root directory slots"])
    for k, v in seen.items():
        if e[k] != v:
            sys.exit("%s: %s is %d by struct, %d by minfo" % (path, k, e[k], v))
    return e


def walk(path, csize):
    """Counts, sizes and fragmented chains of the whole volume."""
    vol = Volume(path)
    st = dict(files=0, folders=0, afiles=0, afolders=0, rfiles=0, rfolders=0, sfiles=0, sfolders=0, hfiles=0,
              hfolders=0, size=0, ondisk=0, fragfiles=0, fragfolders=0, fileclusters=0, folderclusters=0,
              fragfileclusters=0, fragfolderclusters=0)
    for item in vol.walk():
        kind = "folders" if item.attr & 0x10 else "files"
        st[kind] += 1
        for bit, key in ((0x20, "a"), (0x01, "r"), (0x04, "s"), (0x02, "h")):
            if item.attr & bit:
                st[key + kind] += 1
        jumps = vol.fragments(item.first) if item.first else 0
        st[kind[:-1] + "clusters"] += len(vol.chain(item.first)) if item.first else 0
        st["frag" + kind[:-1] + "clusters"] += jumps
        st["frag" + kind] += 1 if jumps else 0
        if kind == "files":
            st["size"] += item.size
            st["ondisk"] += -(-item.size // csize) * csize
    assert st["fragfiles"] >= 1, "no fragmented file on " + path
    st["wasted"] = st["ondisk"] - st["size"]
    return st


os.makedirs(os.path.join(OUT, "cards"), exist_ok=True)
for img, mount, dev, args, kib in CARDS:
    path = os.path.join(OUT, "cards", img)
    make(path, args, kib)
    e = boot(path)
    e.update(walk(path, e["csize"]))
    with open(os.path.join(OUT, mount + ".expect"), "w") as f:
        for k, v in e.items():
            f.write("%s %s\n" % (k, v))

with open(os.path.join(OUT, "profile.ini"), "w") as f:
    f.write("[streams]\n")
    for img, mount, dev, _, _ in CARDS:
        f.write("%s=%s\n" % (dev, os.path.abspath(os.path.join(OUT, "cards", img))))
    f.write("\n[mounts]\n")
    for img, mount, dev, _, _ in CARDS:
        f.write("%s=\\%s\n" % (dev, mount))
    f.write("FS1:=\\CIStore\n")
    f.write("\n[store]\nHSD2.ManufacturerID=SanDisk SDCF\nHSD2.SerialNumber=CI16SERIAL\nHSD2.Profile=SDMemory\n"
            "HSD2.DeviceClass=1\nHSD2.DeviceType=0x40000042\nHSD2.DeviceFlags=1\n")
