#!/usr/bin/env python3
"""Cards for the card pages test, and two device profiles naming them by Unix
path:

  wp_mode.img    "WP Mode"    FAT, its file mode read-only (root could write it)
  wp_switch.img  "WP Switch"  FAT, its write-protect switch on (locked.ini)
  raw.img        "Raw Card"   no FAT volume at all (leftout.ini)
  away.img       "Away Card"  FAT; the test says its view is away (leftout.ini)

pristine/ keeps a copy of every image as made.
"""
import os
import shutil
import subprocess
import sys

out = sys.argv[1]
os.makedirs(os.path.join(out, 'pristine'), exist_ok=True)


def fresh(name):
    path = os.path.join(out, name)
    if os.path.exists(path):
        os.chmod(path, 0o644)
        os.remove(path)
    return path


for name in ('wp_mode.img', 'wp_switch.img', 'away.img'):
    subprocess.run(['mkfs.fat', '-C', '-F', '12', '-i', '1a2b3c4d', fresh(name), '1024'], check=True,
                   stdout=subprocess.DEVNULL)
with open(fresh('raw.img'), 'wb') as f:
    f.write(bytes((i * 7 + 3) & 0xFF for i in range(1 << 20)))
for name in ('wp_mode.img', 'wp_switch.img', 'raw.img', 'away.img'):
    shutil.copyfile(os.path.join(out, name), fresh(os.path.join('pristine', name)))
os.chmod(os.path.join(out, 'wp_mode.img'), 0o444)


def profile(name, cards, extra=''):
    with open(os.path.join(out, name), 'w') as f:
        f.write('[streams]\n')
        for dev, img, _ in cards:
            f.write('%s=%s\n' % (dev, os.path.abspath(os.path.join(out, img))))
        f.write('\n[mounts]\n')
        for dev, _, mount in cards:
            f.write('%s=\\%s\n' % (dev, mount))
        f.write(extra)


profile('locked.ini', [('DSK1:', 'wp_mode.img', 'WP Mode'), ('DSK2:', 'wp_switch.img', 'WP Switch')],
        '\n[faults]\nDSK2.ReadOnly=1\n')
profile('leftout.ini', [('DSK3:', 'raw.img', 'Raw Card'), ('DSK4:', 'away.img', 'Away Card')])
