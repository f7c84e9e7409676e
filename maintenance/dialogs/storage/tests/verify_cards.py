#!/usr/bin/env python3
"""Checks the cards the storage dialog tests worked on, with tools we did not
write: fsck.fat -n must call repaired and defragmented cards clean, mtools
must read every file back unchanged, and the tests' own FAT reader counts the
fragmented files. Cards that must not change are compared with
their pristine copies byte for byte."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..', 'testing'))
from fatimage import ATTR_LABEL, Volume  # noqa: E402

cards = sys.argv[1]
env = dict(os.environ, MTOOLS_SKIP_CHECK='1')
failures = []


def check(ok, what):
    print(('ok   ' if ok else 'FAIL ') + what)
    if not ok:
        failures.append(what)


def img(name):
    return os.path.join(cards, name)


def same(name):
    with open(img(name), 'rb') as a, open(os.path.join(cards, 'pristine', name), 'rb') as b:
        return a.read() == b.read()


def fsck_clean(name):
    r = subprocess.run(['fsck.fat', '-n', img(name)], capture_output=True, text=True)
    return r.returncode == 0, r.stdout


def read_file(name, member):
    r = subprocess.run(['mtype', '-i', img(name), '::/' + member], capture_output=True, env=env)
    return r.stdout if r.returncode == 0 else None


def fragmented_files(name):
    v = Volume(img(name))
    return sum(1 for e in v.listdir() if not e.attr & ATTR_LABEL and v.fragments(e.first))


check(same('lost_verify.img'), 'verify-only check left lost_verify.img byte-identical')
check(same('lost_stop.img'), 'stopped check left lost_stop.img byte-identical')
check(same('cross.img'), 'defragmentation refused cross.img and left it byte-identical')
check(same('clean.img'), 'the chooser and layout runs left clean.img alone')
check(same('dots_verify.img'), 'verify-only check left dots_verify.img byte-identical')

for name in ('lost_repair.img', 'lost_keep.img'):
    ok, out = fsck_clean(name)
    check(ok, 'fsck.fat -n calls the repaired %s clean %s' % (name, '' if ok else out))
    with open(os.path.join(cards, 'files', 'keep.txt'), 'rb') as f:
        check(read_file(name, 'keep.txt') == f.read(), 'keep.txt reads back unchanged from ' + name)

for name in ('dots_ask.img', 'dots_auto.img'):
    ok, out = fsck_clean(name)
    check(ok, 'fsck.fat -n calls the repaired %s clean %s' % (name, '' if ok else out))
    for member, src in (('keep.txt', 'keep.txt'), ('sub/deep/inner.bin', 'inner.bin')):
        with open(os.path.join(cards, 'files', src), 'rb') as f:
            check(read_file(name, member) == f.read(), '%s reads back unchanged from %s' % (member, name))

r = subprocess.run(['mdir', '-b', '-i', img('lost_keep.img'), '::/'], capture_output=True, text=True, env=env)
check(any(re.fullmatch(r'::/FILE\d{4}\.CHK', n) for n in r.stdout.split()),
      'the kept lost chain is a FILEnnnn.CHK file in the root: ' + r.stdout.strip())
r = subprocess.run(['mdir', '-b', '-i', img('lost_repair.img'), '::/'], capture_output=True, text=True, env=env)
check('CHK' not in r.stdout, 'discarded lost clusters leave no recovery file')

for name in ('frag.img', 'frag_turn.img', 'frag_ui.img'):
    ok, out = fsck_clean(name)
    check(ok, 'fsck.fat -n calls the defragmented %s clean %s' % (name, '' if ok else out))
    # frag_ui.img was stopped after its first file.
    if name != 'frag_ui.img':
        check(fragmented_files(name) == 0, 'no fragmented file left on ' + name)
    else:
        check(fragmented_files(name) < 4, 'the stopped run defragmented the file it was on')
    for member in ['big%d.bin' % i for i in range(4)] + ['s%02d.bin' % i for i in range(1, 24, 2)]:
        with open(os.path.join(cards, 'files', member), 'rb') as f:
            check(read_file(name, member) == f.read(), '%s reads back unchanged from %s' % (member, name))

# Fragmentation status: the analyses and the refused item wrote nothing; the
# one defragmented item is whole and no longer fragmented, every other file
# reads back as before and keeps its chain.
for name in ('fs12.img', 'fs16.img', 'fs32.img', 'fs_cross.img'):
    check(same(name), 'the fragmentation status runs left %s byte-identical' % name)
ok, out = fsck_clean('fs_item.img')
check(ok, 'fsck.fat -n calls fs_item.img clean after one item was defragmented %s' % ('' if ok else out))
after, before = Volume(img('fs_item.img')), Volume(os.path.join(cards, 'pristine', 'fs_item.img'))
for item in before.walk():
    if item.attr & 0x10:
        continue
    moved = after.find(item.path)
    check(after.read_item(moved) == before.read_item(item), '%s reads back unchanged from fs_item.img' % item.path)
    if item.name.upper() == 'BIG1.BIN':
        check(after.fragments(moved.first) == 0, 'BIG1.BIN is no longer fragmented')
        r = subprocess.run(['mtype', '-i', os.path.join(cards, 'pristine', 'fs_item.img'), '::/BIG1.BIN'],
                           capture_output=True, env=env)
        check(read_file('fs_item.img', 'BIG1.BIN') == r.stdout, 'mtools reads the moved BIG1.BIN as before')
    else:
        check(after.chain(moved.first) == before.chain(item.first), '%s was not moved' % item.path)


# Format: each card the page formatted is clean, and minfo and a reading of
# the boot sector here show what was chosen; the usable size the page read
# back is the data clusters' bytes. The refused cards are as they were.
for name in ('fmt_nolow.img', 'fmt_refuse.img'):
    check(same(name), 'the refused format left %s byte-identical' % name)


def boot_sector(name):
    with open(img(name), 'rb') as f:
        b = f.read(512)
    u16 = lambda o: int.from_bytes(b[o:o + 2], 'little')
    u32 = lambda o: int.from_bytes(b[o:o + 4], 'little')
    spc, reserved, fats, root = b[13], u16(14), b[16], u16(17)
    total = u16(19) or u32(32)
    fat_sectors = u16(22) or u32(36)
    data = total - reserved - fats * fat_sectors - (root * 32 + 511) // 512
    clusters = data // spc
    fat = 12 if clusters < 4085 else 16 if clusters < 65525 else 32
    return dict(fat=fat, spc=spc, fats=fats, root=root, total=total, usable=clusters * spc * 512)


def minfo(name):
    r = subprocess.run(['minfo', '-i', img(name), '::'], capture_output=True, text=True, env=env)
    fields = {}
    for key, pattern in (('spc', r'cluster size: (\d+) sectors'), ('fats', r'\nfats: (\d+)'),
                         ('root', r'max available root directory slots: (\d+)'),
                         ('small', r'small size: (\d+) sectors'), ('big', r'big size: (\d+) sectors')):
        m = re.search(pattern, r.stdout)
        fields[key] = int(m.group(1)) if m else None
    fields['total'] = fields['small'] or fields['big']
    return fields


expect_path = img('format.expect')
check(os.path.exists(expect_path), 'the format test left its expectations')
for line in open(expect_path).read().split() if os.path.exists(expect_path) else []:
    name, fat, spc, fats, root, total, usable = line.split('|')
    fat, spc, fats, root, total, usable = map(int, (fat, spc, fats, root, total, usable))
    ok, out = fsck_clean(name)
    check(ok, 'fsck.fat -n calls the formatted %s clean %s' % (name, '' if ok else out))
    bs = boot_sector(name)
    want = dict(fat=fat, spc=spc, fats=fats, root=root, total=total, usable=usable)
    check(bs == want, '%s: the boot sector reads %s, chosen %s' % (name, bs, want))
    mi = minfo(name)
    got = dict(spc=mi['spc'], fats=mi['fats'], root=mi['root'], total=mi['total'])
    check(got == dict(spc=spc, fats=fats, root=root, total=total), '%s: minfo reads %s' % (name, got))
    r = subprocess.run(['mdir', '-b', '-i', img(name), '::/'], capture_output=True, text=True, env=env)
    check('OLD' not in r.stdout.upper(), '%s holds none of its old files' % name)

sys.exit(1 if failures else 0)
