#!/usr/bin/env bash
# Cards for the raw device list and the volume list: the storage platform's
# images, plus a second card of the same size as the first, and a device
# profile that names the images by their Unix path (the tests run in a
# throw-away device folder of their own, which reaches no other host file).
set -eu
fix=${1:?fixture folder}
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../../../platform/ce/storage/tests/make_images.sh" "$fix" >/dev/null
cd "$fix/dev/cards"
# Same size and layout as fat16.img, another volume serial.
mkfs.fat -C -F 16 -s 8 twin.img 32768 >/dev/null
head -c 9000 /dev/urandom >"$fix/twin.bin"
MTOOLS_SKIP_CHECK=1 mcopy -i twin.img "$fix/twin.bin" ::/twin.bin
card() { echo "$(cd "$fix" && pwd)/dev/cards/$1"; }
cat >"$fix/profile.ini" <<INI
[streams]
DSK0:=$(card bad.img)
DSK1:=$(card twin.img)
DSK2:=$(card fat32.img)
DSK3:=$(card part.img)
SDM0:=$(card fat12.img)
SDM1:=$(card raw.img)
SDM2:=$(card view.img)
HSD1:=$(card fat16.img)
HSD2:=$(card fmt16.img)
SMC0:=$(card retry.img)
SMC2:=$(card running.img)
SDC0:=$(card fmt12.img)
SDC1:=$(card fmt32.img)

[mounts]
DSK1:=\\Twin Card
DSK2:=\\CF Card
DSK3:=\\Part Card
SDM0:=\\SD Card
HSD1:=\\Storage Card
HSD2:=\\Fmt16
SMC0:=\\Retry
SMC2:=\\tests\\bin
SDC0:=\\Fmt12
SDC1:=\\Fmt32
FS1:=\\FileStore
NET1:=\\Net Share

[store]
Size=16777216
DSK1.ManufacturerID=SanDisk SDCF
DSK1.SerialNumber=AB1234567
DSK1.Profile=CFCard
DSK1.DeviceType=0x40000042
DSK2.ManufacturerID=TOSHIBA THNCF064MBA
DSK2.SerialNumber=X

[faults]
DSK0.BadWrite=200
DSK0.BadError=23
SDM0.Geometry=24
DSK3.StorageId=absent
SMC0.FormatVolumeErrors=87,31

[memory]
TotalPhys=67108864
AvailPhys=16777216
INI
# What minfo and fsck.fat read on each FAT card, for the volume list's fields.
python3 "$here/volume_facts.py" "$fix" >"$fix/volumes.txt"
