#!/usr/bin/env python3
"""Cards for the storage dialog tests, made with mkfs.fat and mtools, and a
device profile naming them by Unix path:

  clean.img   "Storage Card"  a few files
  lost_*.img  "Lost ..."      three lost clusters (one lost chain), one per test
  frag*.img   "Frag ..."      four files spread over the holes of deleted ones
  cross.img   "Cross Card"    two files sharing their first cluster
  dots_*.img  "Dots ..."      wrong "." and ".." entries and an orphaned long
                              name; the two repaired ones also FAT copies
                              that differ
  fmt_*.img   "Format ..."    36 MiB FAT16 cards with a file, for the format
                              page; they have a profile of their own,
                              format_profile.ini

pristine/ keeps a copy of every image as made; verify_cards.py compares.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', '..', 'testing'))
from fatimage import Volume, long_name_slot  # noqa: E402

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


def clean():
    img = new_image('clean.img')
    for i in range(3):
        put(img, 'doc%d.txt' % i, pattern(i, 3000 + i * 1000))


def lost(name):
    img = new_image(name)
    put(img, 'keep.txt', pattern(7, 5000))
    # A chain of three clusters that no directory entry owns.
    v = Volume(img)
    for cluster, value in {3000: 3001, 3001: 3002, 3002: 0xFFFF}.items():
        v.set(cluster, value)
    v.save()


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
    v = Volume(img)
    v.set_entry_first(v.find_slot(b'SECOND  TXT'), v.entry_first(v.find_slot(b'FIRST   TXT')))
    v.save()


def dots(name, fats_differ):
    img = new_image(name)
    put(img, 'keep.txt', pattern(7, 5000))
    run('mmd', '-i', img, '::/sub')
    run('mmd', '-i', img, '::/sub/deep')
    src = os.path.join(out, 'files', 'inner.bin')
    with open(src, 'wb') as f:
        f.write(pattern(9, 7000))
    run('mcopy', '-i', img, src, '::/sub/deep/inner.bin')
    v = Volume(img)
    sub = v.entry_first(v.find_slot(b'SUB        '))
    deep = v.entry_first(v.find_slot(b'DEEP       ', sub))
    # SUB's "." points at keep.txt, DEEP's ".." at the root instead of SUB.
    keep = v.entry_first(v.find_slot(b'KEEP    TXT'))
    v.set_entry_first(v.find_slot(b'.          ', sub), keep)
    v.set_entry_first(v.find_slot(b'..         ', deep), 0)
    # Two long-name parts in the root's first free entries, with no short
    # entry after them.
    free = [o for o in v.slots() if v.data[o] == 0][:2]
    text = 'Stray long name entry'
    for n, o in enumerate(free):
        v.data[o:o + 32] = long_name_slot(2 - n, n == 0, text[13 * (1 - n):], 0x5A)
    # The second FAT copy claims a cluster the first leaves free; a check
    # that may not repair stops at that, so the verify-only card has none.
    if fats_differ:
        v.set(5000, 0xFFFF, copies=[1])
    v.save()


def frag_status(name, fat, kib, spc, cross_link=False):
    """Small files of two clusters, every other one deleted, then larger
    files (one in a folder) written into the holes. <name>.expect lists every
    fragmented item as "name|fragmented links|clusters", and the totals as
    "files=", "fragmented_files=", "file_clusters=", "fragmented_file_clusters="."""
    path = os.path.join(out, name)
    if os.path.exists(path):
        os.remove(path)
    run('mkfs.fat', '-C', '-F', str(fat), '-s', str(spc), '-i', '%08X' % next(serials), '-n', 'FRAGSTAT', path,
        str(kib))
    unit = 512 * spc
    # Its sources in a folder of their own: other cards use the same names.
    files = os.path.join(out, 'files', name[:-4])
    os.makedirs(files, exist_ok=True)

    def put(img, member, data):
        src = os.path.join(files, os.path.basename(member))
        with open(src, 'wb') as f:
            f.write(data)
        run('mcopy', '-i', img, src, '::/' + member)

    for i in range(20):
        put(path, 'p%02d.bin' % i, pattern(i, 2 * unit))
    for i in range(0, 20, 2):
        run('mdel', '-i', path, '::/p%02d.bin' % i)
    if fat == 32:
        # mtools goes on from the FSInfo hint; from cluster 2 it fills the holes.
        with open(path, 'r+b') as f:
            f.seek(512 + 492)
            f.write((2).to_bytes(4, 'little'))
    run('mmd', '-i', path, '::/dir')
    put(path, 'dir/inner.bin', pattern(70, 5 * unit))
    for i in range(3):
        put(path, 'big%d.bin' % i, pattern(60 + i, 5 * unit + 100))
    v = Volume(path)
    if cross_link:
        v.set_entry_first(v.find_slot(b'P01     BIN'), v.entry_first(v.find_slot(b'P03     BIN')))
        v.save()
        v = Volume(path)
    lines, totals = [], dict(files=0, fragmented_files=0, file_clusters=0, fragmented_file_clusters=0)
    for item in v.walk():
        is_dir = item.attr & 0x10
        chain = v.chain(item.first) if (is_dir or item.size) else []
        links = v.fragments(item.first) if chain else 0
        if links:
            lines.append('%s|%d|%d' % (item.name, links, len(chain)))
        if not is_dir:
            totals['files'] += 1
            totals['file_clusters'] += len(chain)
            totals['fragmented_file_clusters'] += links
            totals['fragmented_files'] += 1 if links else 0
    with open(path[:-4] + '.expect', 'w') as f:
        f.write('\n'.join(lines + ['%s=%d' % kv for kv in totals.items()]) + '\n')


def bad_sectors(name):
    """A small FAT12 card with two files for the bad-sector runs; returns the
    first sector of its data area."""
    path = os.path.join(out, name)
    if os.path.exists(path):
        os.remove(path)
    run('mkfs.fat', '-C', '-F', '12', '-s', '4', '-i', '%08X' % next(serials), '-n', 'BADSECT', path, '1024')
    put(path, 'keep.txt', pattern(7, 5000))
    put(path, 'photo.bin', pattern(8, 70000))
    return Volume(path).first_data_sector


SLACK_SIZES = (0, 1, 511, 512, 513, 1500, 4095, 4096, 4097, 10000, 33000, 70000)


def slack_card(name):
    """A FAT12 card with 4 KB clusters and files of known sizes (read only for
    the slack page, restored by the write test); slack.expect holds, per
    cluster size from 512 bytes to 64 KB, "size=share|wasted" as computed here."""
    path = os.path.join(out, name)
    if os.path.exists(path):
        os.remove(path)
    run('mkfs.fat', '-C', '-F', '12', '-s', '8', '-i', '%08X' % next(serials), '-n', 'SLACK', path, '2048')
    run('mmd', '-i', path, '::/sub')
    for i, size in enumerate(SLACK_SIZES):
        src = os.path.join(out, 'files', 'sl%02d.bin' % i)
        with open(src, 'wb') as f:
            f.write(pattern(i, size))
        run('mcopy', '-i', path, src, '::/' + ('sub/' if i % 2 else '') + 'sl%02d.bin' % i)
    reported = sum(SLACK_SIZES)
    with open(os.path.join(out, 'slack.expect'), 'w') as f:
        for k in range(8):
            c = 512 << k
            disk = sum((size + c - 1) // c * c for size in SLACK_SIZES)
            f.write('%d=%.2f|%d\n' % (c, (disk - reported) * 100.0 / disk, disk - reported))


clean()
for n in ('lost_verify.img', 'lost_repair.img', 'lost_keep.img', 'lost_stop.img'):
    lost(n)
for n in ('frag.img', 'frag_ui.img', 'frag_turn.img'):
    frag(n)
cross()
dots('dots_verify.img', False)
dots('dots_ask.img', True)
dots('dots_auto.img', True)
frag_status('fs12.img', 12, 2048, 1)
frag_status('fs16.img', 16, 16384, 4)
frag_status('fs32.img', 32, 40960, 1)
frag_status('fs_item.img', 16, 16384, 4)
frag_status('fs_cross.img', 16, 16384, 4, cross_link=True)
# Bad sectors injected by the device: two in the data area of one card, one
# in another's; a third card has none (the write test runs on it).
first = bad_sectors('bs_two.img')
bad_two = [first + 100, first + 901]
first = bad_sectors('bs_one.img')
bad_one = [first + 40]
slack_card('bs_write.img')
with open(os.path.join(out, 'bad_sectors.txt'), 'w') as f:
    f.write('two=%s\none=%s\n' % (','.join(map(str, bad_two)), ','.join(map(str, bad_one))))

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
    ('HSD0:', 'fs12.img', 'FS Twelve'),
    ('HSD1:', 'fs16.img', 'FS Sixteen'),
    ('HSD2:', 'fs32.img', 'FS ThirtyTwo'),
    ('HSD3:', 'fs_item.img', 'FS Item'),
    ('SDC0:', 'fs_cross.img', 'FS Cross'),
    ('SDC1:', 'bs_two.img', 'Bad Two'),
    ('SDC2:', 'bs_one.img', 'Bad One'),
    ('SDC3:', 'bs_write.img', 'Bad Write'),
]
for _, img, _ in cards:
    shutil.copyfile(os.path.join(out, img), os.path.join(out, 'pristine', img))


def write_profile(name, cards, extra):
    """A device profile naming the cards by Unix path and their mount folders;
    extra goes on from the [mounts] section."""
    with open(os.path.join(out, name), 'w') as f:
        f.write('[streams]\n')
        for dev, img, _ in cards:
            f.write('%s=%s\n' % (dev, os.path.abspath(os.path.join(out, img))))
        f.write('\n[mounts]\n')
        for dev, _, mount in cards:
            f.write('%s=\\%s\n' % (dev, mount))
        f.write(extra)


write_profile('profile.ini', cards,
              'FS1:=\\FileStore\nNET1:=\\Net Share\n'
              '\n[store]\nSize=16777216\n\n[memory]\nTotalPhys=67108864\nAvailPhys=16777216\n'
              '\n[faults]\nSDC1.BadRead=%s\nSDC2.BadRead=%s\n' % (','.join(map(str, bad_two)), ','.join(map(str, bad_one))))

# The format page's cards: a FAT16 card with a file each, large enough for
# FAT32 with 512-byte clusters. Only the cards that must not change get a
# pristine copy: the others are erased on purpose.
format_cards = [
    ('DSK0:', 'fmt_fat12.img', 'Format Twelve'),
    ('DSK1:', 'fmt_fat16.img', 'Format Sixteen'),
    ('DSK2:', 'fmt_fat32.img', 'Format ThirtyTwo'),
    ('DSK3:', 'fmt_small.img', 'Format Small'),
    ('SDM0:', 'fmt_entries.img', 'Format Entries'),
    ('SDM1:', 'fmt_nolow.img', 'Format NoLow'),
    ('SDM2:', 'fmt_low.img', 'Format LowLevel'),
    ('SDM3:', 'fmt_refuse.img', 'Format Refuse'),
]
for _, img, _ in format_cards:
    path = os.path.join(out, img)
    if os.path.exists(path):
        os.remove(path)
    run('mkfs.fat', '-C', '-F', '16', '-s', '4', '-i', '%08X' % next(serials), '-n', 'BEFORE', path, str(36 * 1024))
    put(path, 'old.txt', pattern(3, 9000))
for img in ('fmt_nolow.img', 'fmt_refuse.img'):
    shutil.copyfile(os.path.join(out, img), os.path.join(out, 'pristine', img))
write_profile('format_profile.ini', format_cards, '\n[faults]\nSDM1.FormatMedia=none\n')

# Write-protected cards, one by its file mode (which root could write anyway),
# one by its switch: fragmented, so that Defragment would have work.
locked_cards = [
    ('DSK0:', 'wp_mode.img', 'WP Mode'),
    ('DSK1:', 'wp_switch.img', 'WP Switch'),
]
for _, img, _ in locked_cards:
    path = os.path.join(out, img)
    if os.path.exists(path):
        os.chmod(path, 0o644)
    frag(img)
    shutil.copyfile(path, os.path.join(out, 'pristine', img))
os.chmod(os.path.join(out, 'wp_mode.img'), 0o444)
write_profile('locked_profile.ini', locked_cards, '\n[faults]\nDSK1.ReadOnly=1\n')
