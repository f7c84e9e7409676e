#!/usr/bin/env bash
# Cards for the bad-sector recovery test: a FAT12 card with failing sectors
# (read and write), a card whose bad sector recovers after two reads, clean
# cards for the write test and a partitioned card, each with a copy of its
# bytes (*.orig) to compare with afterwards, plus the device profile naming
# them and where the data areas lie (layout.txt).
set -eu
fix=${1:?fixture folder}
rm -rf "$fix"
mkdir -p "$fix/cards"
cd "$fix/cards"
export MTOOLS_SKIP_CHECK=1

fill() {
  head -c 5000 /dev/urandom >"$fix/f1.bin"
  head -c 70000 /dev/urandom >"$fix/f2.bin"
  mmd -i "$1" ::/Photos
  mcopy -i "$1" "$fix/f1.bin" ::/a.bin
  mcopy -i "$1" "$fix/f2.bin" ::/Photos/b.bin
}

# 2048 sectors each, 2 KiB clusters; the volume serials tell the cards apart.
mkfs.fat -C -F 12 -s 4 -i 0B0D0001 bad12.img 1024 >/dev/null
mkfs.fat -C -F 12 -s 4 -i 0B0D0002 flaky12.img 1024 >/dev/null
mkfs.fat -C -F 12 -s 4 -i 0B0D0003 good12.img 1024 >/dev/null
mkfs.fat -C -F 12 -s 4 -i 0B0D0004 busy12.img 1024 >/dev/null
for i in bad12 flaky12 good12 busy12; do fill $i.img; cp $i.img $i.orig; done
# A partitioned card: the volume (2048 sectors) starts at sector 128.
truncate -s 1088K part12.img
printf 'label: dos\nstart=128, type=1\n' | sfdisk -q part12.img
mkfs.fat -F 12 -s 4 -h 128 -i 0B0D0005 --offset 128 part12.img 1024 >/dev/null

# Where the data area starts, from the boot sector.
python3 - bad12.img part12.img >"$fix/layout.txt" <<'PY'
import struct, sys
for key, path, boot in (("", sys.argv[1], 0), ("part", sys.argv[2], 128)):
    b = open(path, "rb").read()[boot * 512:boot * 512 + 512]
    bps, spc, res, nfats, rootents = struct.unpack_from("<HBHBH", b, 11)
    tot = struct.unpack_from("<H", b, 19)[0] or struct.unpack_from("<I", b, 32)[0]
    spf = struct.unpack_from("<H", b, 22)[0]
    first = boot + res + nfats * spf + (rootents * 32 + bps - 1) // bps
    print("%sfirst=%d\n%send=%d\n%sspc=%d" % (key, first, key, boot + tot, key, spc))
PY
cp part12.img part12.orig

card() { echo "$(cd "$fix" && pwd)/cards/$1"; }
cat >"$fix/profile.ini" <<INI
[streams]
DSK1:=$(card bad12.img)
DSK2:=$(card flaky12.img)
DSK3:=$(card good12.img)
SDM1:=$(card busy12.img)
SDM2:=$(card part12.img)

[mounts]
DSK1:=\\Bad Card
DSK2:=\\Flaky Card
DSK3:=\\Good Card
SDM1:=\\Busy Card
SDM2:=\\Part Card

[store]
ViewReleaseTimeoutMs=300

[faults]
DSK1.BadRead=1000,1500-1502,2047
DSK1.BadWrite=1800
DSK2.BadRead=1200
DSK2.BadFailTimes=2
SDM2.BadRead=2175
INI
