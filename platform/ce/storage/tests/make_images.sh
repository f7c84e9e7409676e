#!/usr/bin/env bash
# Builds a test device folder: card images made by mkfs.fat (one behind a
# partition table made by sfdisk), raw cards of random bytes, a file store
# folder, and the profile.ini that lists them.
set -eu
fix=${1:?fixture folder}
kit=$(cd "$(dirname "$0")/../../../../testing" && pwd)
rm -rf "$fix"
mkdir -p "$fix/dev/cards" "$fix/dev/state" "$fix/dev/root/FileStore" "$fix/results"
cd "$fix/dev/cards"
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=0

fill() {  # a few files so that free and used clusters differ
  local img=$1 off=${2:-}
  head -c 5000 /dev/urandom >"$fix/f1.bin"
  head -c 70000 /dev/urandom >"$fix/f2.bin"
  mmd -i "$img$off" ::/Photos
  mcopy -i "$img$off" "$fix/f1.bin" ::/a.bin
  mcopy -i "$img$off" "$fix/f2.bin" ::/Photos/b.bin
}

mkfs.fat -C -F 12 -s 2 -r 224 fat12.img 3072 >/dev/null          # 3 MiB, 1 KiB clusters
mkfs.fat -C -F 16 -s 8 fat16.img 32768 >/dev/null                # 32 MiB, 4 KiB clusters
mkfs.fat -C -F 32 -s 1 -f 1 fat32.img 40960 >/dev/null           # 40 MiB, 512 B clusters, one FAT
fill fat12.img; fill fat16.img; fill fat32.img

# A partitioned card: the volume starts at sector 2048.
truncate -s 48M part.img
printf 'label: dos\nstart=2048, type=6\n' | sfdisk -q part.img
mkfs.fat -F 16 -s 4 -h 2048 --offset 2048 part.img $(( (48*1024*1024/512 - 2048) / 2 )) >/dev/null
fill part.img @@1M

# Format targets: blank FAT images of the sizes each width needs, and a partitioned one.
mkfs.fat -C -F 16 -s 1 fmt12.img 8192 >/dev/null
mkfs.fat -C -F 16 fmt16.img 32768 >/dev/null
mkfs.fat -C -F 32 fmt32.img 81920 >/dev/null
mkfs.fat -C -F 16 -s 1 retry.img 8192 >/dev/null
mkfs.fat -C -F 16 -s 1 small.img 4096 >/dev/null
mkfs.fat -C -F 16 -s 1 running.img 4096 >/dev/null
truncate -s 40M fmtpart.img
printf 'label: dos\nstart=2048, type=1\n' | sfdisk -q fmtpart.img
mkfs.fat -F 12 --offset 2048 fmtpart.img 4096 >/dev/null

# Raw cards of random bytes for sector round trips and bad sectors.
head -c $((2*1024*1024)) /dev/urandom >raw.img
head -c $((1*1024*1024)) /dev/urandom >bad.img
cp bad.img "$fix/bad.orig"
head -c $((1*1024*1024)) /dev/urandom >flaky.img
head -c $((1*1024*1024)) /dev/urandom >view.img
cp view.img "$fix/view.orig"

# Write-protected cards: one by its file mode, one by its switch; and a card
# with no FAT volume behind a mount folder.
mkfs.fat -C -F 16 -s 1 locked.img 4096 >/dev/null
fill locked.img
chmod 444 locked.img
mkfs.fat -C -F 16 -s 1 switch.img 4096 >/dev/null
fill switch.img
head -c $((1*1024*1024)) /dev/urandom >noise.img
# Cards whose boot sectors the stream test writes: one volume over the whole
# card, one behind a partition table.
truncate -s 1M crafted.img craftpart.img

# Cards whose folder B holds an entry pointing back at its parent A, and A one
# pointing at the root as ".." does, at two FAT widths; loop<bits>.expect
# holds each name's first cluster as the tests' own reader finds it before the
# loop is made.
for bits in 16 32; do
  mkfs.fat -C -F $bits -s 1 -i ${bits}00C0DE loop$bits.img $((bits == 16 ? 8192 : 40960)) >/dev/null
  mmd -i loop$bits.img ::/A ::/A/B "::/A/Long Folder Name"
  mcopy -i loop$bits.img "$fix/f1.bin" ::/A/B/f.bin
  : >"$fix/empty.txt"
  mcopy -i loop$bits.img "$fix/empty.txt" ::/A/empty.txt
  python3 - "$kit" loop$bits.img "$fix/loop$bits.expect" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from fatimage import ATTR_DIR, Volume
v = Volume(sys.argv[2])
with open(sys.argv[3], "w") as f:
    for item in v.walk():
        f.write("%s\t%d\n" % (item.path.replace("/", "\\"), item.first))
a, b = v.find("/A"), v.find("/A/B")
v.add_entry(b.first, b"BACK       ", ATTR_DIR, a.first)
v.add_entry(a.first, b"TOROOT     ", ATTR_DIR, 0)
v.save()
PY
done

bin=$(cd "$fix/../bin" 2>/dev/null && pwd || echo /nonexistent)
cat >"$fix/dev/profile.ini" <<INI
[streams]
DSK0:=cards\\bad.img
DSK1:=cards\\fat16.img
DSK2:=cards\\fat32.img
DSK3:=cards\\part.img
SDM0:=cards\\fat12.img
SDM1:=cards\\raw.img
SDM2:=cards\\flaky.img
HSD0:=cards\\fmtpart.img
HSD1:=cards\\fmt12.img
HSD2:=cards\\fmt16.img
HSD3:=cards\\fmt32.img
SMC0:=cards\\retry.img
SMC1:=cards\\small.img
SMC2:=cards\\running.img
SDC0:=cards\\view.img
SDM4:=cards\\locked.img
SDM5:=cards\\switch.img
SDM6:=cards\\noise.img
SDC4:=cards\\crafted.img
SDC5:=cards\\craftpart.img
DSK5:=cards\\loop16.img
DSK6:=cards\\loop32.img

[mounts]
DSK1:=\\Storage Card
DSK2:=\\CF Card
DSK3:=\\Part Card
SDM0:=\\SD Card
HSD0:=\\FmtPart
HSD1:=\\Fmt12
HSD2:=\\Fmt16
HSD3:=\\Fmt32
SMC0:=\\Retry
SMC1:=\\Small
SMC2:=${bin//\//\\}
SDM4:=\\Locked Card
SDM5:=\\Switch Card
SDM6:=\\Noise Card
SDC4:=\\Crafted Card
SDC5:=\\Crafted Part
DSK5:=\\Loop16
DSK6:=\\Loop32
FS1:=\\FileStore
NET1:=\\Net Share

[store]
Size=16777216
ViewReleaseTimeoutMs=100
DSK1.ManufacturerID=SanDisk SDCF
DSK1.SerialNumber=AB1234567
DSK1.Profile=CFCard
DSK1.DeviceClass=1
DSK1.DeviceType=0x40000042
DSK1.DeviceFlags=1
DSK2.ManufacturerID=TOSHIBA THNCF064MBA
DSK2.SerialNumber=X

[faults]
DSK0.BadRead=100-101
DSK0.BadWrite=200,300-302
DSK0.BadError=23
SDM2.BadRead=5
SDM2.BadFailTimes=2
DSK2.StorageIdSmallBuffer=fail
SDM0.Geometry=24
DSK3.StorageId=absent
SMC0.FormatVolumeErrors=87,31
SDC0.OpenError=0
SDM5.ReadOnly=1

[memory]
TotalPhys=67108864
AvailPhys=16777216
INI
# A writable file view of SDC0 that nobody takes away.
touch "$fix/dev/state/SDC0.mounted"
echo "fixture ready in $fix"
