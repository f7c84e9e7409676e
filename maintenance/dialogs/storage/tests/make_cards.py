#!/usr/bin/env python3
"""Cards for the storage dialog tests, made with mkfs.fat and mtools, and a
device profile naming them by absolute path:

  clean.img   "Storage Card"  a few files
  lost_*.img  "Lost ..."      three lost clusters (one lost chain), one per test
  frag*.img   "Frag ..."      four files spread over the holes of deleted ones
  cross.img   "Cross Card"    two files sharing their first cluster
  dots_*.img  "Dots ..."      wrong "." and ".." entries and an orphaned long
                              name; the two repaired ones also FAT copies
                              that differ

pristine/ keeps a copy of every image as made; verify_cards.py compares.
"""
import os
import shutil
import struct
import subprocess
import sys

out = sys.argv[1]
env = dict(os.environ, MTOOLS_SKIP_CHECK='1')
os.makedirs(os.path.join(out, 'pristine'), exist_ok=True)
os.makedirs(os.path.join(out, 'files'), exist_ok=True)


def run(*args):
    subprocess.run(args, check=True, env=env, stdout=subprocess.DEVNULL)


serials = iter(range(0x1A2B0001, 0x1A2B0100))


def new_image(name):
    path = os.path.join(out, name)
    if os.path.exists(path):
        os.remove(path)
    # 16 MiB FAT16 with 2 KiB clusters; cards of one size are told apart by
    # their volume serial, so each gets its own.
    run('mkfs.fat', '-C', '-F', '16', '-s', '4', '-i', '%08X' % next(serials), '-n', name[:-4].upper()[:11],
        path, '16384')
    return path


def put(img, name, data):
    src = os.path.join(out, 'files', name)
    with open(src, 'wb') as f:
        f.write(data)
    run('mcopy', '-i', img, src, '::/' + name)


def pattern(seed, size):
    return bytes((seed * 131 + i * 7 + (i >> 8)) & 0xFF for i in range(size))


def geometry(img):
    with open(img, 'rb') as f:
        d = f.read(64)
    bps, spc, rsv, nfats, root, _, _, spf = struct.unpack_from('<HBHBHHBH', d, 11)
    return bps, spc, rsv, nfats, root, spf


def set_fat(img, entries):
    bps, spc, rsv, nfats, root, spf = geometry(img)
    with open(img, 'r+b') as f:
        for n in range(nfats):
            base = (rsv + n * spf) * bps
            for cluster, value in entries.items():
                f.seek(base + cluster * 2)
                f.write(struct.pack('<H', value))


def root_entry_offset(img, short_name):
    bps, spc, rsv, nfats, root, spf = geometry(img)
    start = (rsv + nfats * spf) * bps
    with open(img, 'rb') as f:
        f.seek(start)
        d = f.read(root * 32)
    for i in range(root):
        if d[i * 32:i * 32 + 11] == short_name:
            return start + i * 32
    raise SystemExit('no entry ' + short_name.decode())


def clean():
    img = new_image('clean.img')
    for i in range(3):
        put(img, 'doc%d.txt' % i, pattern(i, 3000 + i * 1000))


def lost(name):
    img = new_image(name)
    put(img, 'keep.txt', pattern(7, 5000))
    # A chain of three clusters that no directory entry owns.
    set_fat(img, {3000: 3001, 3001: 3002, 3002: 0xFFFF})


def frag(name):
    img = new_image(name)
    for i in range(24):
        put(img, 's%02d.bin' % i, pattern(i, 4096))
    for i in range(0, 24, 2):
        run('mdel', '-i', img, '::/s%02d.bin' % i)
    for i in range(4):
        put(img, 'big%d.bin' % i, pattern(50 + i, 12000))


def cross():
    img = new_image('cross.img')
    put(img, 'first.txt', pattern(1, 4000))
    put(img, 'second.txt', pattern(2, 4000))
    a = root_entry_offset(img, b'FIRST   TXT')
    b = root_entry_offset(img, b'SECOND  TXT')
    with open(img, 'r+b') as f:
        f.seek(a + 26)
        first = f.read(2)
        f.seek(b + 26)
        f.write(first)


def cluster_offset(img, cluster):
    bps, spc, rsv, nfats, root, spf = geometry(img)
    return (rsv + nfats * spf + root * 32 // bps + (cluster - 2) * spc) * bps


def entry_in(img, offset, count, short_name):
    with open(img, 'rb') as f:
        f.seek(offset)
        d = f.read(count * 32)
    for i in range(count):
        if d[i * 32:i * 32 + 11] == short_name:
            return offset + i * 32
    raise SystemExit('no entry ' + short_name.decode())


def first_cluster(img, entry):
    with open(img, 'rb') as f:
        f.seek(entry + 26)
        return struct.unpack('<H', f.read(2))[0]


def poke(img, offset, data):
    with open(img, 'r+b') as f:
        f.seek(offset)
        f.write(data)


def dots(name, fats_differ):
    img = new_image(name)
    put(img, 'keep.txt', pattern(7, 5000))
    run('mmd', '-i', img, '::/sub')
    run('mmd', '-i', img, '::/sub/deep')
    src = os.path.join(out, 'files', 'inner.bin')
    with open(src, 'wb') as f:
        f.write(pattern(9, 7000))
    run('mcopy', '-i', img, src, '::/sub/deep/inner.bin')
    bps, spc, rsv, nfats, root, spf = geometry(img)
    per_cluster = bps * spc // 32
    sub = first_cluster(img, root_entry_offset(img, b'SUB        '))
    deep = first_cluster(img, entry_in(img, cluster_offset(img, sub), per_cluster, b'DEEP       '))
    # SUB's "." points at keep.txt, DEEP's ".." at the root instead of SUB.
    keep = first_cluster(img, root_entry_offset(img, b'KEEP    TXT'))
    poke(img, entry_in(img, cluster_offset(img, sub), per_cluster, b'.          ') + 26, struct.pack('<H', keep))
    poke(img, entry_in(img, cluster_offset(img, deep), per_cluster, b'..         ') + 26, struct.pack('<H', 0))
    # Two long-name parts in the root's first free entries, with no short
    # entry after them.
    start = (rsv + nfats * spf) * bps
    with open(img, 'rb') as f:
        f.seek(start)
        d = f.read(root * 32)
    free = [i for i in range(root) if d[i * 32] == 0][:2]
    text = 'Stray long name entry'
    for n, i in enumerate(free):
        part = text[13 * (1 - n):13 * (2 - n)]
        chars = [ord(c) for c in part] + ([0] if len(part) < 13 else [])
        chars += [0xFFFF] * (13 - len(chars))
        e = bytearray(32)
        e[0] = (2 - n) | (0x40 if n == 0 else 0)
        struct.pack_into('<5H', e, 1, *chars[:5])
        e[11], e[13] = 0x0F, 0x5A
        struct.pack_into('<6H', e, 14, *chars[5:11])
        struct.pack_into('<2H', e, 28, *chars[11:13])
        poke(img, start + i * 32, bytes(e))
    # The second FAT copy claims a cluster the first leaves free; a check
    # that may not repair stops at that, so the verify-only card has none.
    if fats_differ:
        poke(img, (rsv + spf) * bps + 5000 * 2, struct.pack('<H', 0xFFFF))


clean()
for n in ('lost_verify.img', 'lost_repair.img', 'lost_keep.img', 'lost_stop.img'):
    lost(n)
for n in ('frag.img', 'frag_ui.img', 'frag_turn.img'):
    frag(n)
cross()
dots('dots_verify.img', False)
dots('dots_ask.img', True)
dots('dots_auto.img', True)

# The raw device list knows numbers 0 to 3 of each prefix.
cards = [
    ('DSK0:', 'clean.img', 'Storage Card'),
    ('DSK1:', 'lost_verify.img', 'Lost Verify'),
    ('DSK2:', 'lost_repair.img', 'Lost Repair'),
    ('DSK3:', 'lost_keep.img', 'Lost Keep'),
    ('SDM0:', 'lost_stop.img', 'Lost Stop'),
    ('SDM1:', 'frag.img', 'Frag Card'),
    ('SDM2:', 'frag_ui.img', 'Frag UI'),
    ('SDM3:', 'frag_turn.img', 'Frag Turn'),
    ('SMC0:', 'cross.img', 'Cross Card'),
    ('SMC1:', 'dots_verify.img', 'Dots Verify'),
    ('SMC2:', 'dots_ask.img', 'Dots Ask'),
    ('SMC3:', 'dots_auto.img', 'Dots Auto'),
]
for _, img, _ in cards:
    shutil.copyfile(os.path.join(out, img), os.path.join(out, 'pristine', img))


def win(p):
    return 'Z:' + os.path.abspath(p).replace('/', '\\')


with open(os.path.join(out, 'profile.ini'), 'w') as f:
    f.write('[streams]\n')
    for dev, img, _ in cards:
        f.write('%s=%s\n' % (dev, win(os.path.join(out, img))))
    f.write('\n[mounts]\n')
    for dev, _, mount in cards:
        f.write('%s=\\%s\n' % (dev, mount))
    f.write('FS1:=\\FileStore\nNET1:=\\Net Share\n')
    f.write('\n[store]\nSize=16777216\n\n[memory]\nTotalPhys=67108864\nAvailPhys=16777216\n')
