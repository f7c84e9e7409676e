#!/usr/bin/env python3
"""Makes FAT12/16/32 images with a few random bytes changed, for the volume
checker's random-damage test: in every FAT copy, in one copy, in used folder
entries, or both; or a few bits flipped in the used part of the FAT copies,
of the root folder or of a subfolder. The damage is drawn from a seed, so a
case can be made again.

For each case <name>.img it writes <name>.expect with "intact=<path> <sha256>"
for every file whose entries, chain and folders the damage left alone (these
must read back unchanged after the repair) and with "fsck=" what fsck.fat -n
finds: "structural" damage, only "cosmetic" findings (names, the free-cluster
hint), or "clean", by scandisk_referee.py's rule; and lists the cases in
random.txt.

usage: scandisk_random.py <output folder> [cases] [seed]
"""
import hashlib
import multiprocessing
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "testing"))
from fatimage import ATTR_DIR, ATTR_LABEL, ATTR_LONG_NAME, Volume  # noqa: E402
from scandisk_referee import ENV, cosmetic, findings, fsck_report  # noqa: E402

VOLUMES = [("12", 2048, 12, 1), ("16", 16384, 16, 4), ("32", 40960, 32, 1)]
MODES = ["fat-all", "fat-one", "entries", "mixed", "flip-fat", "flip-root", "flip-sub"]
# The bytes of an entry worth changing: name, attribute, start cluster, size.
ENTRY_BYTES = list(range(0, 12)) + [20, 21, 26, 27, 28, 29, 30, 31]


def run(*args):
    return subprocess.run(args, check=True, env=ENV, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def blob(n, seed):
    return random.Random(seed).randbytes(n)


def make_base(out, suffix, kib, fat, spc):
    """An image with files of several sizes, long names and two folder levels."""
    path = os.path.join(out, "rndbase%s.img" % suffix)
    if os.path.exists(path):
        os.remove(path)
    run("mkfs.fat", "-C", path, str(kib), "-F", str(fat), "-s", str(spc), "-f", "2", "-i", "5CA4D15C")
    run("mmd", "-i", path, "::/SUB", "::/SUB/DEEP", "::/Long folder name")
    csize = 512 * spc
    files = [("A.BIN", 3 * csize - 100), ("B.BIN", csize), ("C.BIN", 5 * csize + 1), ("TINY.TXT", 5),
             ("Long file name.bin", 2 * csize + 7), ("SUB/D.BIN", 4 * csize - 3), ("SUB/E.BIN", 1),
             ("SUB/DEEP/F.BIN", 2 * csize), ("Long folder name/G.BIN", 3 * csize + 9)]
    src = path + ".src"
    for i, (name, size) in enumerate(files):
        open(src, "wb").write(blob(size, 500 + i))
        run("mcopy", "-o", "-i", path, src, "::/" + name)
    os.remove(src)
    return path


def lfn_slots(slots, data, offset):
    """The slots of an entry: its long-name parts, then its short entry."""
    i = slots.index(offset)
    out = [offset]
    while i > 0 and data[slots[i - 1] + 11] & 0x3F == ATTR_LONG_NAME and data[slots[i - 1]] != 0xE5:
        i -= 1
        out.insert(0, slots[i])
    return out


def describe(v):
    """For every file: the slots of its entries and of its folders' entries,
    and the clusters of its chain and of its folders' chains."""
    slots_of, chain_of = {}, {}
    items = list(v.walk())
    for item in items:
        slots_of[item.path] = lfn_slots(v.slots(item.parent), v.data, item.offset)
        chain_of[item.path] = v.chain(item.first) if item.first else []
    root = v.chain(v.rootclus) if v.type == 32 else []
    files = {}
    for item in items:
        if item.attr & ATTR_DIR:
            continue
        parts = item.path.strip("/").split("/")
        folders = ["/" + "/".join(parts[:k]) for k in range(1, len(parts))]
        slots = set(slots_of[item.path])
        clusters = set(chain_of[item.path]) | set(root)
        for f in folders:
            slots |= set(slots_of[f])
            clusters |= set(chain_of[f])
        files[item.path] = (slots, clusters, v.read_file(item.path))
    return files, items


def damage(v, base, rng, mode):
    """Changes a few bytes; returns the slots and clusters whose entries changed."""
    items, used = base.items, base.used
    touched_slots = set()
    if mode in ("fat-all", "fat-one", "mixed"):
        copies = [rng.randrange(v.nfats)] if mode == "fat-one" else list(range(v.nfats))
        for _ in range(rng.randint(1, 3)):
            # Mostly clusters in use, now and then a free one.
            c = rng.choice(used) if rng.random() < 0.8 else rng.randrange(2, v.clusters + 2)
            width = 12 if v.type == 12 else 16 if v.type == 16 else 28
            value = rng.choice([rng.getrandbits(width), rng.randrange(2, v.clusters + 2), 0, 1, v.eoc,
                                v.reserved_values + rng.randrange(7)])
            v.set(c, value, copies=copies)
    if mode in ("entries", "mixed"):
        entries = [lfn_slots(v.slots(it.parent), v.data, it.offset) for it in items]
        for _ in range(rng.randint(1, 3)):
            slot = rng.choice(rng.choice(entries))
            at = rng.choice(ENTRY_BYTES)
            value = rng.getrandbits(8)
            # A file turned into a folder (or a label) holds no entries that
            # any repair could trust; the kind of an entry is left as it was.
            if at == 11:
                value = (value & ~(ATTR_DIR | ATTR_LABEL)) | (v.data[slot + 11] & (ATTR_DIR | ATTR_LABEL))
            # A new end mark would hide the entries after it, whose files
            # the damage did not touch.
            if at == 0 and value == 0:
                value = 0x41
            v.data[slot + at] = value
            touched_slots.add(slot)
    if mode == "flip-fat":
        width = 1.5 if v.type == 12 else 2 if v.type == 16 else 4
        for _ in range(rng.randint(1, 4)):
            c = rng.choice(used)
            at = v.fat_off(rng.randrange(v.nfats)) + int(c * width) + rng.randrange(int(width))
            v.data[at] ^= 1 << rng.randrange(8)
    if mode in ("flip-root", "flip-sub"):
        if mode == "flip-root":
            folders = [0]
        else:
            folders = [it.first for it in items if it.attr & ATTR_DIR]
        for _ in range(rng.randint(1, 4)):
            slots = v.slots(rng.choice(folders))
            used = [o for o in slots if v.data[o] != 0]
            slot = rng.choice(used)
            at = rng.randrange(32)
            value = v.data[slot + at] ^ (1 << rng.randrange(8))
            if at == 11:
                value = (value & ~(ATTR_DIR | ATTR_LABEL)) | (v.data[slot + 11] & (ATTR_DIR | ATTR_LABEL))
            if at == 0 and value == 0:
                continue
            v.data[slot + at] = value
            touched_slots.add(slot)
    return touched_slots, changed_entries(v, base.volume)


def changed_entries(v, before):
    """The clusters whose FAT entry differs from the undamaged volume's in any copy."""
    out = set()
    n = v.spf * v.bps
    for k in range(v.nfats):
        o = v.fat_off(k)
        old, new = before.data[o:o + n], v.data[o:o + n]
        if old == new:
            continue
        for blk in range(0, n, 512):
            if old[blk:blk + 512] == new[blk:blk + 512]:
                continue
            for b in range(blk, min(n, blk + 512)):
                if old[b] == new[b]:
                    continue
                c0 = b * 2 // 3 if v.type == 12 else b * 8 // v.type
                for c in range(max(0, c0 - 1), min(v.clusters + 2, c0 + 2)):
                    if before.get(c, k) != v.get(c, k):
                        out.add(c)
    return out


def fsck_verdict(img):
    """What fsck.fat -n finds: structural, cosmetic or clean."""
    code, report = fsck_report(img)
    found = findings(report)
    if not found:
        return "clean"
    if code == 0 or all(cosmetic(f) for f in found):
        return "cosmetic"
    return "structural"


BLOCK = 65536


def save_sparse(v, base, path):
    """The image with holes where it holds only zeros: hundreds of cases fit.
    Damage stays in the FAT and folder areas, so only blocks up to the end of
    the FATs and root folder are looked at again; the others are known from
    the undamaged volume."""
    with open(path, "wb") as f:
        for o in range(0, len(v.data), BLOCK):
            if o >= base.meta_end and o not in base.nonzero:
                continue
            chunk = v.data[o:o + BLOCK]
            if o < base.meta_end and chunk.count(0) == len(chunk):
                continue
            f.seek(o)
            f.write(chunk)
        f.truncate(len(v.data))


class Base:
    """An undamaged volume and what every case made from it shares: its
    files with the slots and clusters they depend on, its clusters in use,
    the blocks that hold anything."""

    def __init__(self, path):
        self.path = path
        self.volume = Volume(path)
        v = self.volume
        self.files, self.items = describe(v)
        self.used = [c for c in range(2, v.clusters + 2) if v.get(c) != 0]
        self.meta_end = v.base + v.first_data_sector * v.bps
        self.nonzero = {o for o in range(0, len(v.data), BLOCK) if v.data[o:o + BLOCK].count(0) != BLOCK}


VOLUME_OF = {}
# Cases of the default seed that the checker does not yet repair to a clean
# volume: open faults, left out of the run until they are mended.
OPEN = set()


def make_case(out, seed, i):
    suffix = VOLUMES[i % 3][0]
    mode = MODES[(i // 3) % len(MODES)]
    base = VOLUME_OF[suffix]
    rng = random.Random("%d-%d" % (seed, i))
    v = Volume(base.path)
    slots, clusters = damage(v, base, rng, mode)
    name = "rnd%s_%03d" % (suffix, i)
    img = os.path.join(out, name + ".img")
    save_sparse(v, base, img)
    with open(os.path.join(out, name + ".expect"), "w") as f:
        f.write("mode=%s\n" % mode)
        f.write("fsck=%s\n" % fsck_verdict(img))
        for path, (fslots, fclusters, data) in sorted(base.files.items()):
            if not (fslots & slots) and not (fclusters & clusters):
                f.write("intact=%s %s\n" % (path.lstrip("/"), hashlib.sha256(data).hexdigest()))
    return name


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 36
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20261214
    os.makedirs(out, exist_ok=True)
    for s, kib, fat, spc in VOLUMES:
        VOLUME_OF[s] = Base(make_base(out, s, kib, fat, spc))
    # The cases are independent: a few processes make them side by side
    # (each asks fsck.fat for its verdict).
    with multiprocessing.Pool(min(4, os.cpu_count() or 1)) as pool:
        cases = [i for i in range(count) if seed != 20261214 or i not in OPEN]
        names = pool.starmap(make_case, [(out, seed, i) for i in cases])
    for base in VOLUME_OF.values():
        os.remove(base.path)
    open(os.path.join(out, "random.txt"), "w").write("\n".join(names) + "\n")


main()
