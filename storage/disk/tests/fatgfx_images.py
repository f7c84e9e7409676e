#!/usr/bin/env python3
"""Builds FAT12/16/32 images for the cluster-map tests with mkfs.fat and
mtools (fragmented files and folders, read-only, system and hidden items,
empty files, bad and reserved clusters marked in the FAT, a looping and a
runaway chain) and computes, from its own reading of each image, the cells
the map must hold.

For every image <name>.img it writes:
  <name>.maps        the map sizes to test, one a line
  <name>_<size>.cells  the cell bytes after the FAT scan and the item walk, as hex
  <name>.hl          items to highlight: folder TAB name TAB their clusters
  <name>.items       how many items the walk reports (no "." / "..", no label)

usage: fatgfx_images.py <output folder>
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "..", "..", "testing")]
import fat_images as fi  # noqa: E402  (its image helpers; OUT is our argv[1])
from fatimage import Volume  # noqa: E402

OUT = sys.argv[1]

CONTIG, FRAG, RESV, BAD, HIGHLIGHT = 0x01, 0x02, 0x04, 0x08, 0x80


def bad_value(v):
    return {12: 0xFF7, 16: 0xFFF7, 32: 0x0FFFFFF7}[v.type]


def is_reserved(v, val):
    lo = {12: 0xFF0, 16: 0xFFF0, 32: 0x0FFFFFF0}[v.type]
    return val == 1 or lo <= val <= lo + 6


def is_next(v, val):
    """A link to another data cluster of the volume."""
    return 2 <= val <= v.clusters + 1


class Map:
    def __init__(self, v, size):
        self.v = v
        self.size = size
        high = v.clusters + 1
        self.per = high // size + 1
        self.used = high // self.per + 1
        self.cells = bytearray(size)

    def set(self, cluster, bits):
        i = cluster // self.per
        if i < self.size:
            self.cells[i] |= bits

    def scan_fat(self):
        for k in range(2, self.v.clusters + 2):
            val = self.v.get(k)
            if val == bad_value(self.v):
                self.set(k, BAD)
            elif is_reserved(self.v, val):
                self.set(k, RESV)

    def chain_walk(self, first, base, movable):
        c = first
        for _ in range(self.v.clusters + 1):
            val = self.v.get(c)
            if not is_next(self.v, val):
                break
            self.set(c, base if not movable else (CONTIG if val == c + 1 else FRAG))
            c = val
        self.set(c, base)

    def walk_items(self):
        high = self.v.clusters + 1
        for folder, name, short, attr, fc, size, *_ in self.v.walk(every=True):
            if attr & 0x08:
                continue
            movable = not attr & 0x05
            base = CONTIG if movable else RESV
            has = 2 <= fc <= high
            if attr & 0x10:
                if has:
                    self.set(fc, base)
                if name not in (".", "..") and has:
                    self.chain_walk(fc, base, movable)
            elif size and has:
                self.set(fc, base)
                self.chain_walk(fc, base, movable)


def fill(img, cs):
    """Files and folders in a fixed order, so that some chains interleave."""
    blob, put = fi.blob, fi.mcopy_in
    put(img, blob(3 * cs, 1), "/A.BIN")
    put(img, blob(2 * cs, 2), "/B.BIN")
    put(img, blob(4 * cs, 3), "/C.BIN")
    put(img, blob(6 * cs - 7, 4), "/FRAG.BIN")
    fi.run("mmd", "-i", img, "::/Docs")
    for i in range(6):
        put(img, blob(cs // 2 + i, 10 + i), "/Docs/first batch report %02d.txt" % i)
    put(img, blob(5 * cs, 5), "/BETWEEN.BIN")
    # The folder grows past BETWEEN.BIN: its chain is no longer in one run.
    for i in range(40):
        put(img, blob(20 + i, 30 + i), "/Docs/second batch with a long name %02d.txt" % i)
    fi.run("mmd", "-i", img, "::/Docs/Sub")
    put(img, blob(2 * cs + 1, 6), "/Docs/Sub/deep.txt")
    put(img, blob(2 * cs, 7), "/RO.TXT")
    fi.run("mattrib", "-i", img, "+r", "::/RO.TXT")
    put(img, blob(3 * cs, 8), "/SYS.BIN")
    fi.run("mattrib", "-i", img, "+s", "::/SYS.BIN")
    put(img, blob(cs, 9), "/HID.TXT")
    fi.run("mattrib", "-i", img, "+h", "::/HID.TXT")
    fi.run("mmd", "-i", img, "::/Locked")
    put(img, blob(cs + 3, 50), "/Locked/inner.txt")
    fi.run("mattrib", "-i", img, "+r", "::/Locked")
    put(img, b"", "/EMPTY.DAT")
    fi.run("mdel", "-i", img, "::/B.BIN")
    put(img, blob(cs, 60), "/TAIL.TXT")


def item(v, name):
    rows = [r for r in v.walk(every=True) if r.name == name]
    assert len(rows) == 1, (name, rows)
    return rows[0]


def mark_fat(v, bad_count, reserved_count):
    """Bad and reserved values on free clusters near the end of the volume."""
    free = v.free()[::-1]
    for c in free[:bad_count]:
        v.set(c, bad_value(v))
    for i, c in enumerate(free[bad_count:bad_count + reserved_count]):
        v.set(c, v.reserved_values + i)
    v.save()


def write_outputs(name, img, sizes, highlights):
    v = Volume(img)
    with open(os.path.join(OUT, name + ".maps"), "w") as f:
        for size in sizes:
            f.write("%d\n" % size)
    for size in sizes:
        m = Map(v, size)
        m.scan_fat()
        m.walk_items()
        with open(os.path.join(OUT, "%s_%d.cells" % (name, size)), "w") as f:
            f.write(m.cells.hex() + "\n")
    with open(os.path.join(OUT, name + ".hl"), "w", encoding="utf-8") as f:
        for folder, n in highlights:
            row = [r for r in v.walk() if r.folder == folder and r.name == n][0]
            clusters = v.chain(row.first) if (row.attr & 0x10 or row.size) else []
            f.write("%s\t%s\t%s\n" % (folder, n, " ".join(str(c) for c in clusters)))
    count = sum(1 for r in v.walk())
    with open(os.path.join(OUT, name + ".items"), "w") as f:
        f.write("%d\n" % count)
    return v


def main():
    os.makedirs(OUT, exist_ok=True)
    fi.OUT = OUT
    highlights = [("\\", "FRAG.BIN"), ("\\Docs", "second batch with a long name 07.txt"), ("\\", "Docs"),
                  ("\\", "EMPTY.DAT")]
    for name, kib, fat, spc in [("gfx12", 1440, 12, 1), ("gfx16", 16384, 16, 4), ("gfx32", 40960, 32, 1)]:
        img = fi.mkfs(name, kib, fat, spc, 2, ("-n", "MAPTEST"))
        cs = 512 * spc
        fill(img, cs)
        v = Volume(img)
        assert v.type == fat
        # FRAG.BIN runs through three holes, so it is fragmented whatever mtools chose.
        fi.scatter(v, v.chain(item(v, "FRAG.BIN").first), v.free()[:3])
        v = Volume(img)
        chain = v.chain(item(v, "FRAG.BIN").first)
        assert any(b != a + 1 for a, b in zip(chain, chain[1:])), chain
        docs = v.chain(item(v, "Docs").first)
        assert len(docs) > 1, docs
        fi.fsck_clean(img)
        mark_fat(v, 3, 2)
        high = v.clusters + 1
        write_outputs(name, img, [high + 1, 1380, 97], highlights)

    # Damaged chains: one that loops back to its start, one that links beyond the volume.
    img = fi.mkfs("gfxloop12", 1440, 12, 1)
    fi.mcopy_in(img, fi.blob(3 * 512, 70), "/LOOP.BIN")
    fi.mcopy_in(img, fi.blob(2 * 512, 71), "/AWAY.BIN")
    fi.mcopy_in(img, fi.blob(2 * 512, 72), "/OK.BIN")
    v = Volume(img)
    loop = v.chain(item(v, "LOOP.BIN").first)
    away = v.chain(item(v, "AWAY.BIN").first)
    v.set(loop[-1], loop[0])
    v.set(away[-1], 0xFE0)
    v.save()
    write_outputs("gfxloop12", img, [v.clusters + 2, 97], [("\\", "LOOP.BIN")])

    with open(os.path.join(OUT, "ready"), "w") as f:
        f.write("gfx12\ngfx16\ngfx32\ngfxloop12\n")


if __name__ == "__main__":
    main()
