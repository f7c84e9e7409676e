"""Writes the hard defragmentation case straight into an empty FAT32 image
(made by mkfs.fat): 100,000 small files in 8,000 folders laid out one after
the other, a third of them deleted at random, then files of 16-256 KiB
written first-fit into the holes until about 200 MB lie in short runs. The
new files go to random folders and are also written to a host folder, for
cp to copy the same bytes.
    defrag_hard_image.py <image> <host folder for the new files>
Writing the volume's structures directly takes seconds where mtools takes
many minutes for this many files.
"""
import array
import os
import random
import struct
import sys

img_path, new_dir = sys.argv[1], sys.argv[2]
r = random.Random(53)
TOPS, SUBS, FILES = 80, 100, 100000
NEW_BYTES = 200 * 1000 * 1000
EOC = 0x0FFFFFFF
# 2026-01-02 12:00:00
WTIME, WDATE = (12 << 11), ((2026 - 1980) << 9) | (1 << 5) | 2

f = open(img_path, "r+b")
boot = f.read(512)
bps, spc, reserved, nfats = struct.unpack_from("<H", boot, 11)[0], boot[13], struct.unpack_from("<H", boot, 14)[0], boot[16]
totsec, spf, rootclus = struct.unpack_from("<I", boot, 32)[0], struct.unpack_from("<I", boot, 36)[0], struct.unpack_from("<I", boot, 44)[0]
fsinfo, backup_boot = struct.unpack_from("<H", boot, 48)[0], struct.unpack_from("<H", boot, 50)[0]
csize = bps * spc
first_data = reserved + nfats * spf
nclusters = (totsec - first_data) // spc
f.seek(reserved * bps)
fat = array.array("I")
fat.frombytes(f.read((nclusters + 2) * 4))
assert fat[rootclus] != 0


def coff(c):
    return (first_data + (c - 2) * spc) * bps


def entry(name, attr, first, size):
    return struct.pack("<11sBBBHHHHHHHI", name, attr, 0, 0, WTIME, WDATE, WDATE, first >> 16, WTIME, WDATE,
                       first & 0xFFFF, size)


def short(stem, ext):
    return (stem.ljust(8) + ext.ljust(3)).encode("ascii")


# Small files and folders, allocated in order from the start of the data area.
next_free = rootclus + 1
dirs = {}  # first cluster -> list of 32-byte entries
dirs[rootclus] = []
files = []  # (folder cluster, index of the entry, first cluster, clusters)


def alloc_run(n):
    global next_free
    c = next_free
    for i in range(n - 1):
        fat[c + i] = c + i + 1
    fat[c + n - 1] = EOC
    next_free += n
    return c


per_sub = [FILES // (TOPS * SUBS)] * (TOPS * SUBS)
for i in range(FILES - sum(per_sub)):
    per_sub[i] += 1
leaves = []
k = 0
for t in range(TOPS):
    top = alloc_run(1)
    dirs[rootclus].append(entry(short("T%03d" % t, ""), 0x10, top, 0))
    dirs[top] = [entry(short(".", ""), 0x10, top, 0), entry(short("..", ""), 0x10, 0, 0)]
    for s in range(SUBS):
        sub = alloc_run(1)
        dirs[top].append(entry(short("S%03d" % s, ""), 0x10, sub, 0))
        dirs[sub] = [entry(short(".", ""), 0x10, sub, 0), entry(short("..", ""), 0x10, top, 0)]
        leaves.append(sub)
        for i in range(per_sub[k]):
            size = r.randint(1, 16 * 1024)
            n = (size + csize - 1) // csize
            first = alloc_run(n)
            dirs[sub].append(entry(short("F%05d" % len(files), "DAT"), 0x20, first, size))
            files.append((sub, len(dirs[sub]) - 1, first, n, size))
        k += 1

# A third deleted at random: free chains and 0xE5 entries.
for idx in r.sample(range(len(files)), len(files) // 3):
    sub, ei, first, n, size = files[idx]
    for c in range(first, first + n):
        fat[c] = 0
    e = bytearray(dirs[sub][ei])
    e[0] = 0xE5
    dirs[sub][ei] = bytes(e)
    files[idx] = None
kept = [x for x in files if x is not None]

# The new files, first-fit into the holes, each in a random folder.
os.makedirs(new_dir, exist_ok=True)
cursor = rootclus
written = 0
new_chains = []
while written < NEW_BYTES:
    size = r.randint(16, 256) * 1024
    n = (size + csize - 1) // csize
    chain = []
    while len(chain) < n:
        while fat[cursor] != 0:
            cursor += 1
        chain.append(cursor)
        cursor += 1
    for a, b in zip(chain, chain[1:]):
        fat[a] = b
    fat[chain[-1]] = EOC
    sub = r.choice(leaves)
    name = "N%04d" % len(new_chains)
    dirs[sub].append(entry(short(name, "DAT"), 0x20, chain[0], size))
    data = r.randbytes(size)
    with open(os.path.join(new_dir, name + ".DAT"), "wb") as out:
        out.write(data)
    new_chains.append((chain, data))
    written += size
assert cursor < next_free, "the new files must fit in the holes"

# Contents: the kept small files get a cheap pattern of their own, the new
# files their random bytes, run by run.
for sub, ei, first, n, size in kept:
    f.seek(coff(first))
    pat = b"%08x" % first
    f.write((pat * (size // len(pat) + 1))[:size])
for chain, data in new_chains:
    i = 0
    while i < len(chain):
        j = i
        while j + 1 < len(chain) and chain[j + 1] == chain[j] + 1:
            j += 1
        f.seek(coff(chain[i]))
        f.write(data[i * csize:(j + 1) * csize])
        i = j + 1
for c, ents in dirs.items():
    body = b"".join(ents)
    assert len(body) <= csize
    f.seek(coff(c))
    f.write(body.ljust(csize, b"\0"))

fat_bytes = fat.tobytes()
for k in range(nfats):
    f.seek((reserved + k * spf) * bps)
    f.write(fat_bytes)
free = sum(1 for c in range(2, nclusters + 2) if fat[c] == 0)
# The FSInfo hint says nothing, as after the writes into the holes.
for sector in (fsinfo, backup_boot + fsinfo):
    f.seek(sector * bps + 488)
    f.write(struct.pack("<II", free, 0xFFFFFFFF))
f.close()
print("small files kept %d, new files %d (%d bytes), clusters used up to %d, free %d" %
      (len(kept), len(new_chains), written, next_free, free))
