#!/usr/bin/env python3
"""Checks what the Wine storage test left behind against the images, read
by the tests' own FAT reader, and against dosfstools and mtools."""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "testing"))
from fatimage import Volume, u16, u32  # noqa: E402

fix = sys.argv[1]
cards = os.path.join(fix, "dev", "cards")
results = os.path.join(fix, "results")
failures = []
env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
S = 512


def check(cond, msg):
    if not cond:
        failures.append(msg)


def data(name, folder=cards):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def volume_start(img):
    """Sector where the FAT volume starts: 0, or the first partition's start."""
    s0 = img[:S]
    bps, spc = u16(s0, 11), s0[13]
    if bps == 512 and spc and spc & (spc - 1) == 0:
        return 0
    return u32(s0, 446 + 8)


def bpb(name, start):
    """The boot sector's fields, under the names the storage test writes them."""
    v = Volume(os.path.join(cards, name), start * S)
    b = v.boot
    return dict(bps=v.bps, spc=v.spc, reserved=v.reserved, fats=v.nfats, root=v.rootents, total16=u16(b, 19),
                media=v.media, fat16=u16(b, 22), spt=v.spt, heads=v.heads, hidden=v.hidden, total32=u32(b, 32),
                fat32=u32(b, 36) if v.type == 32 else 0, rootclus=v.rootclus, fsinfo=v.fsinfo or 0,
                backup=v.backup_boot or 0, serial=v.serial or 0)


def volume_file(name):
    """The volume alone, for tools without a partition offset."""
    img = data(name)
    start = volume_start(img)
    if start == 0:
        return os.path.join(cards, name), None
    tmp = tempfile.NamedTemporaryFile(delete=False, suffix=".img")
    tmp.write(img[start * S:])
    tmp.close()
    return tmp.name, tmp.name


def minfo(name):
    img = data(name)
    start = volume_start(img)
    target = os.path.join(cards, name) + ("@@%d" % (start * S) if start else "")
    out = subprocess.run(["minfo", "-i", target, "::"], capture_output=True, text=True, env=env).stdout
    def num(label, base=10):
        m = re.search(r"^%s:\s*(0x)?([0-9a-fA-F]+)" % re.escape(label), out, re.M)
        return int(m.group(2), 16 if m.group(1) else base) if m else None
    return {
        "spt": num("sectors per track"), "heads": num("heads"), "cylinders": num("cylinders"),
        "spc": num("cluster size"), "reserved": num("reserved (boot) sectors"), "fats": num("fats"),
        "root": num("max available root directory slots"), "total16": num("small size") or 0,
        # minfo leaves out the size field that is not in use
        "total32": num("big size") or 0, "media": num("media descriptor byte"), "fat16": num("sectors per fat"),
        "hidden": num("hidden sectors"), "type": (re.findall(r'disk type="(\w+)', out) or [None])[-1],
    }


def fsck(name):
    path, tmp = volume_file(name)
    try:
        p = subprocess.run(["fsck.fat", "-n", "-v", path], capture_output=True, text=True)
    finally:
        if tmp:
            os.unlink(tmp)
    out = p.stdout + p.stderr
    m = re.search(r"(\d+) FATs?, (\d+) bit entries", out)
    c = re.search(r"(\d+) data clusters", out)
    u = re.search(r"(\d+)/(\d+) clusters", out)
    return {
        "rc": p.returncode, "out": out,
        "fats": int(m.group(1)) if m else None, "bits": int(m.group(2)) if m else None,
        "clusters": int(c.group(1)) if c else None,
        "used": int(u.group(1)) if u else None,
    }


def fields(line):
    parts = line.split()
    return parts[0], {k: int(v) for k, v in (p.split("=") for p in parts[1:])}


# Sector round trips against the image bytes.
raw = data("raw.img")
check(raw[10 * S:14 * S] == data("raw_read_10_4.bin", results), "raw read of sectors 10-13 differs from the image")
check(raw[20 * S:23 * S] == data("raw_write_20_3.bin", results), "raw write of sectors 20-22 is not in the image")

# Failed writes to bad sectors left the whole card as it was.
check(data("bad.img") == data("bad.orig", fix), "a failed bad-sector write changed the card")

# The raw writer on SDC0 wrote only once the view was away, and only sector 3.
view, orig = data("view.img"), data("view.orig", fix)
check(view[:3 * S] == orig[:3 * S] and view[4 * S:] == orig[4 * S:], "view card changed outside sector 3")
check(view[3 * S:4 * S] == data("view_write_3.bin", results), "view card sector 3 is not the written pattern")

# Geometry against the image size and minfo.
for line in open(os.path.join(results, "geometry.txt")):
    name, total, bps, cyl, heads, spt, flags = line.split()
    total, cyl, heads, spt = int(total), int(cyl), int(heads), int(spt)
    size = len(data(name))
    check(total == size // S, "%s: %d sectors, image has %d" % (name, total, size // S))
    check(cyl == total // (heads * spt), "%s: cylinders %d" % (name, cyl))
    if name != "raw.img":
        mi = minfo(name)
        check((heads, spt) == (mi["heads"], mi["spt"]), "%s: heads/spt %d/%d, minfo %s/%s" % (name, heads, spt, mi["heads"], mi["spt"]))

# Volume parameters against our reading of the boot sector, minfo and fsck.fat.
for line in open(os.path.join(results, "volumes.txt")):
    name, got = fields(line)
    img = data(name)
    start = volume_start(img)
    mine = bpb(name, start)
    for k, v in mine.items():
        check(got[k] == v, "%s: %s=%d, boot sector says %d" % (name, k, got[k], v))
    mi = minfo(name)
    for k in ("spc", "reserved", "fats", "root", "total16", "total32", "media", "fat16", "spt", "heads", "hidden", "cylinders"):
        check(got[k] == mi[k], "%s: %s=%d, minfo says %s" % (name, k, got[k], mi[k]))
    fk = fsck(name)
    check(fk["rc"] == 0, "%s: fsck.fat -n failed\n%s" % (name, fk["out"]))
    check(got["clusters"] == fk["clusters"], "%s: %d clusters, fsck.fat says %s" % (name, got["clusters"], fk["clusters"]))
    check(got["clusters"] - got["free"] == fk["used"], "%s: %d used clusters, fsck.fat says %s" % (name, got["clusters"] - got["free"], fk["used"]))

# Formatted volumes: clean for fsck.fat, and the type, cluster size, root
# entries and FAT count that were asked for.
for line in open(os.path.join(results, "formats.txt")):
    name, want = fields(line)
    fk = fsck(name)
    check(fk["rc"] == 0, "%s: fsck.fat -n failed on the formatted volume\n%s" % (name, fk["out"]))
    check(fk["bits"] == want["bits"], "%s: fsck.fat sees FAT%s, wanted FAT%d" % (name, fk["bits"], want["bits"]))
    check(fk["fats"] == want["fats"], "%s: fsck.fat sees %s FATs" % (name, fk["fats"]))
    check(fk["used"] == (1 if want["bits"] == 32 else 0), "%s: fresh volume has used clusters" % name)
    mi = minfo(name)
    check(mi["spc"] == want["spc"], "%s: minfo cluster size %s, wanted %d" % (name, mi["spc"], want["spc"]))
    check(mi["root"] == want["root"], "%s: minfo root slots %s, wanted %d" % (name, mi["root"], want["root"]))
    check(mi["type"] == "FAT%d" % want["bits"], "%s: minfo type %s" % (name, mi["type"]))
    img = data(name)
    if volume_start(img):
        ptype = img[446 + 4]
        check(ptype in {12: (1,), 16: (4, 6), 32: (0x0B, 0x0C)}[want["bits"]], "%s: partition type 0x%x" % (name, ptype))

# Formatting was refused for the card of the running program.
check(data("running.img")[3:11] == b"mkfs.fat", "the running program's card was formatted")

for f in failures:
    print("FAIL:", f)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
