#!/usr/bin/env python3
"""Trees for the finders and what other tools find in them.

loop/: a folder link back to its parent, a file and a copy of it, and a
second name (hard link) of the copy.

loop_in_link/: a folder link into a folder whose own link leads back to that
folder's parent, so that a plain folder comes round again below the first
link; one file.

dup/: groups of 2, 3 and 5 copies in different folders, same-size files
with other bytes, a pair with equal CRC-32 but other bytes, empty files,
files below 16 bytes, and read-only, hidden and system copies (named ro_,
hid_, sys_; the test sets the hidden and system bits). dup_jdupes.txt and
dup_fdupes.txt hold the groups jdupes -r and fdupes -r report, with the
files the finder's options leave out removed.

large/: one file per folder, each of its own power-of-two size, so that no two files and
no two folder trees weigh the same. large_files.txt and large_folders.txt:
"size<TAB>relative path", largest first, from find's sizes.
"""
import os
import random
import shutil
import stat
import subprocess
import sys
import zlib

out = sys.argv[1]
shutil.rmtree(out, ignore_errors=True)
os.makedirs(out)
rnd = random.Random(15)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def forge_crc(prefix, target):
    """prefix + 4 bytes whose CRC-32 is target (CRC-32 is affine in the bytes)."""
    start = zlib.crc32(prefix)
    h = lambda x: zlib.crc32(x.to_bytes(4, "little"), start)
    base = h(0)
    # Columns of the linear part, then Gaussian elimination over GF(2).
    rows = []
    for bit in range(32):
        rows.append((h(1 << bit) ^ base, 1 << bit))
    want = target ^ base
    solution = 0
    pivots = []
    for b in range(32):
        m = 1 << b
        k = next((i for i, r in enumerate(rows) if r[0] & m), None)
        if k is None:
            continue
        pv = rows.pop(k)
        rows = [(r[0] ^ pv[0], r[1] ^ pv[1]) if r[0] & m else r for r in rows]
        pivots = [(p[0] ^ pv[0], p[1] ^ pv[1]) if p[0] & m else p for p in pivots]
        pivots.append(pv)
    for value, x in pivots:
        if want & (value & -value):
            want ^= value
            solution ^= x
    assert want == 0
    data = prefix + solution.to_bytes(4, "little")
    assert zlib.crc32(data) == target
    return data


# Duplicates.
dup = os.path.join(out, "dup")
blob = lambda n: bytes(rnd.getrandbits(8) for _ in range(n))
g2, g3, g5 = blob(100), blob(200), blob(300)
for i, folder in enumerate(["a", "b"]):
    write(os.path.join(dup, folder, "two%d.bin" % i), g2)
for i, folder in enumerate(["a", "c/d", "e"]):
    write(os.path.join(dup, folder, "three%d.bin" % i), g3)
for i, folder in enumerate(["a", "b", "c", "c/d", "e/f"]):
    write(os.path.join(dup, folder, "five%d.dat" % i), g5)
write(os.path.join(dup, "a", "samesize1.bin"), blob(400))
write(os.path.join(dup, "b", "samesize2.bin"), blob(400))
crc_a = blob(500)
write(os.path.join(dup, "c", "crc_a.bin"), crc_a)
write(os.path.join(dup, "e", "crc_b.bin"), forge_crc(blob(496), zlib.crc32(crc_a)))
write(os.path.join(dup, "a", "empty1.bin"), b"")
write(os.path.join(dup, "b", "empty2.bin"), b"")
small = blob(8)
write(os.path.join(dup, "a", "small1.bin"), small)
write(os.path.join(dup, "e", "small2.bin"), small)
write(os.path.join(dup, "b", "ro_two.bin"), g2)
write(os.path.join(dup, "e", "hid_three.bin"), g3)
write(os.path.join(dup, "e/f", "sys_five.dat"), g5)
os.chmod(os.path.join(dup, "b", "ro_two.bin"), stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)


def groups_of(tool):
    text = subprocess.run([tool, "-r", "-q", dup], check=True, capture_output=True, text=True).stdout
    groups = []
    for block in text.split("\n\n"):
        members = []
        for line in block.splitlines():
            rel = os.path.relpath(line.strip(), dup).replace("/", "\\")
            name = os.path.basename(line.strip())
            if name.startswith(("ro_", "hid_", "sys_")) or os.path.getsize(line.strip()) < 16:
                continue
            members.append(rel)
        if len(members) >= 2:
            groups.append("|".join(sorted(members)))
    return sorted(groups)


for tool in ("jdupes", "fdupes"):
    with open(os.path.join(out, "dup_%s.txt" % tool), "w") as f:
        f.write("".join(g + "\n" for g in groups_of(tool)))

# A link back to an ancestor, and two names of one file.
loop = os.path.join(out, "loop")
write(os.path.join(loop, "a", "f.bin"), g2)
os.symlink("..", os.path.join(loop, "a", "back"))
write(os.path.join(loop, "c", "g.bin"), g2)
os.link(os.path.join(loop, "c", "g.bin"), os.path.join(loop, "c", "hard.bin"))

# loop_in_link/l -> p/z and p/z/m -> p: through l and m, p's plain folder z
# comes round again.
loop_in_link = os.path.join(out, "loop_in_link")
write(os.path.join(loop_in_link, "p", "z", "f.bin"), g2)
os.symlink(os.path.join("p", "z"), os.path.join(loop_in_link, "l"))
os.symlink("..", os.path.join(loop_in_link, "p", "z", "m"))

# Large files and folders.
large = os.path.join(out, "large")
folders = ["", "a", "a/b", "a/b/c", "d", "d/e", "f", "f/g", "f/g/h", "i", "j", "k", "k/l", "m"]
powers = list(range(4, 4 + len(folders)))
rnd.shuffle(powers)
for i, folder in enumerate(folders):
    write(os.path.join(large, folder, "f%d.bin" % i), b"\x5a" * (1 << powers[i]))
listing = subprocess.run(["find", large, "-type", "f", "-printf", "%s %P\n"], check=True, capture_output=True,
                         text=True).stdout
files = []
for line in listing.splitlines():
    size, rel = line.split(" ", 1)
    files.append((int(size), rel.replace("/", "\\")))
sums = {}
for size, rel in files:
    parts = rel.split("\\")[:-1]
    for n in range(1, len(parts) + 1):
        key = "\\".join(parts[:n])
        sums[key] = sums.get(key, 0) + size
with open(os.path.join(out, "large_files.txt"), "w") as f:
    f.write("".join("%d\t%s\n" % e for e in sorted(files, reverse=True)))
with open(os.path.join(out, "large_folders.txt"), "w") as f:
    f.write("".join("%d\t%s\n" % (s, k) for k, s in sorted(sums.items(), key=lambda e: -e[1])))
