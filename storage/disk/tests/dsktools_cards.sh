#!/usr/bin/env bash
# Cards for the bad-sector recovery test: a FAT12 card with failing sectors
# (read and write), a card whose bad sector recovers after two reads,
# and clean cards for the write test, each with a copy of its bytes
# (*.orig) to compare with afterwards, plus the device profile naming them.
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

# Where the data area starts, from the boot sector.
python3 - bad12.img >"$fix/layout.txt" <<'PY'
import struct, sys
b = open(sys.argv[1], "rb").read(512)
bps, spc, res, nfats, rootents = struct.unpack_from("<HBHBH", b, 11)
tot = struct.unpack_from("<H", b, 19)[0] or struct.unpack_from("<I", b, 32)[0]
spf = struct.unpack_from("<H", b, 22)[0]
first = res + nfats * spf + (rootents * 32 + bps - 1) // bps
print("first=%d\ntotal=%d\nspc=%d" % (first, tot, spc))
PY

win() { local p="$fix/cards/$1"; echo "Z:${p//\//\\}"; }
cat >"$fix/profile.ini" <<INI
[streams]
DSK1:=$(win bad12.img)
DSK2:=$(win flaky12.img)
DSK3:=$(win good12.img)
SDM1:=$(win busy12.img)

[mounts]
DSK1:=\\Bad Card
DSK2:=\\Flaky Card
DSK3:=\\Good Card
SDM1:=\\Busy Card

[store]
ViewReleaseTimeoutMs=300

[faults]
DSK1.BadRead=1000,1500-1502,2047
DSK1.BadWrite=1800
DSK2.BadRead=1200
DSK2.BadFailTimes=2
INI
