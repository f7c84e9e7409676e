#!/usr/bin/env bash
# The storage benchmark (every test, raw writes included) on a 256 MiB FAT32
# card image attached to an emulated device with a FUSE file view, against
# fio at the same block sizes and buffering: the file-test series against fio
# on the same mount, the raw burst series against fio on the image file
# (writes on a copy of it), and the file series on a plain file too, without
# the view, so the view's share shows. Prints the speeds and their ratio per block size,
# then checks that the raw tests left every byte of the card as it was
# (sha256), that the full run left a sound file system (fsck.fat -n, no
# temporary tree, the live file intact), and that no speed of a test that ran
# is 0 or the failure mark.
#   bench/flshbench.sh [build folder]   (default: build; builds flshbench_bench)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
WORK=$BUILD/bench_flshbench
D=$WORK/dev
IMG=$WORK/card.img
MOUNT='Storage Card2'
export BUILD_DIR=$BUILD CEDEV_TEST_PROGRAMS=1 MTOOLS_SKIP_CHECK=1
unset DISPLAY
. "$ROOT/bench/lib.sh"

[ -e /dev/fuse ] && command -v fusefat >/dev/null || fail "no FUSE here: the file view is needed"
command -v fio >/dev/null || apt-get install -y -q fio >/dev/null
build_targets "$BUILD" flshbench_bench ceprobe storage_rawwrite

cleanup() {
  stop_device
  grep -qF " $D/" /proc/mounts || rm -rf "$WORK"
}
trap cleanup EXIT
cleanup
mkdir -p "$WORK"
cedev create "$D" >/dev/null

# A card with live data that the raw write tests read and write back.
mkfs.fat -C -F 32 -s 4 "$IMG" 262144 >/dev/null
head -c 8M /dev/urandom > "$WORK/data.bin"
mcopy -i "$IMG" "$WORK/data.bin" ::/DATA.BIN
data_sum=$(sha256sum < "$WORK/data.bin")
rm "$WORK/data.bin"
cp "$IMG" "$WORK/pristine.img"
cedev add-card "$D" "$IMG" | grep -qF "\\$MOUNT" || fail "the card is not at \\$MOUNT"
# fusefat sets the FAT's shutdown flags when it opens the image; the tooling
# puts the earlier ones back while the view is up and when it goes, so the
# card as it was before the mount is the reference.
before=$(sha256sum < "$WORK/pristine.img")

run_bench() {  # <output name> [raw]
  cedev run "$D" flshbench_bench.exe "$MOUNT" "\\Temp\\$1" ${2:-} ||
    fail "the benchmark failed: $(grep -iE 'error|fail' "$D/root/Temp/$1.log" 2>/dev/null | head -5)"
  cp "$D/root/Temp/$1" "$WORK/$1"
}
# The raw tests alone must leave every byte as it was. The card is read once
# its view has gone: while a view is up, fusefat marks the volume in use
# (FAT entry 1), which the tooling puts back when the view goes.
run_bench raw.txt raw
cedev stop "$D" >/dev/null
raw_after=$(sha256sum < "$IMG")
changed=$(python3 - "$WORK/pristine.img" "$IMG" <<'PY'
import sys
a, b = open(sys.argv[1], "rb"), open(sys.argv[2], "rb")
diff, n = [], 0
while True:
    x, y = a.read(512), b.read(512)
    if not x and not y:
        break
    if x != y:
        diff.append(n)
    n += 1
print(",".join(map(str, diff[:20])) + (" and %d more" % (len(diff) - 20) if len(diff) > 20 else ""))
PY
)
# The full run; its file tests leave deleted entries and the freed clusters'
# old contents, so the card is checked as a file system.
cedev restart "$D" >/dev/null
run_bench ours.txt
cedev stop "$D" >/dev/null
cp "$IMG" "$WORK/check.img"
python3 - "$WORK/pristine.img" "$WORK/check.img" <<'PY'
import struct, sys
# The shutdown flags (FAT entry 1 of each copy) as before the device mounted the card.
a, b = open(sys.argv[1], "rb").read(4096), open(sys.argv[2], "r+b")
res, nfats, fatsz = struct.unpack_from("<H", a, 14)[0], a[16], struct.unpack_from("<I", a, 36)[0]
for i in range(nfats):
    at = (res + i * fatsz) * 512 + 4
    b.seek(at)
    b.write(open(sys.argv[1], "rb").read()[at:at + 4])
PY
fsck=$(fsck.fat -n "$WORK/check.img" 2>&1 | tail -1)
fsck_before=$(fsck.fat -n "$WORK/pristine.img" 2>&1 | tail -1)
fsck.fat -n "$WORK/check.img" >/dev/null 2>&1 && [ "${fsck#*: }" = "${fsck_before#*: }" ] && fsck=clean || fsck="NOT clean: $fsck"
left=$(mdir -/ -b -i "$IMG" :: 2>/dev/null | grep -ciE 'TWPRO_TMP|\.tmp$' || true)
[ "$(mtype -i "$IMG" ::/DATA.BIN | sha256sum)" = "$data_sum" ] && data=unchanged || data=CHANGED
after=$raw_after
rm -f "$WORK/check.img" "$WORK/pristine.img"

# fio on the same card's file view, then on the image itself.
cedev restart "$D" >/dev/null
MP="$D/root/$MOUNT"
mountpoint -q "$MP" || fail "the card's view is not back after the restart"
fio_bw() {  # <rw> <direct> <bs> <size> <file> [more fio options]: bytes per second
  local rw=$1 direct=$2 bs=$3 size=$4 file=$5
  shift 5
  fio --name=b --filename="$file" --rw="$rw" --direct="$direct" --bs="$bs" --size="$size" --ioengine=psync \
    --output-format=json "$@" 2>/dev/null |
    python3 -c 'import json,sys; j=json.load(sys.stdin)["jobs"][0]; print(max(j["read"]["bw_bytes"], j["write"]["bw_bytes"]))' ||
    echo 0
}
FIOFILE="$MP/fio.tmp"
HOSTFILE="$WORK/fio-plain.tmp"
declare -A FIO
for k in $(seq 3 12); do
  bs=$((512 << k))
  # File series: ten files' worth unbuffered; one file five times buffered.
  # The unbuffered write lays the file out for the reads, as the tests do.
  FIO[2,$k]=$(fio_bw write 1 $bs $((bs * 10)) "$FIOFILE" --end_fsync=1)
  FIO[0,$k]=$(fio_bw read 1 $bs $((bs * 10)) "$FIOFILE")
  FIO[1,$k]=$(fio_bw read 0 $bs $bs "$FIOFILE" --loops=5)
  FIO[3,$k]=$(fio_bw write 0 $bs $((bs * 5)) "$FIOFILE")
  rm -f "$FIOFILE"
done
cedev stop "$D" >/dev/null
# The same file series on a plain file beside the image, no FUSE: what the
# file view itself costs, apart from Wine and the program.
for k in $(seq 3 12); do
  bs=$((512 << k))
  FIO[12,$k]=$(fio_bw write 1 $bs $((bs * 10)) "$HOSTFILE" --end_fsync=1)
  FIO[10,$k]=$(fio_bw read 1 $bs $((bs * 10)) "$HOSTFILE")
  FIO[11,$k]=$(fio_bw read 0 $bs $bs "$HOSTFILE" --loops=5)
  FIO[13,$k]=$(fio_bw write 0 $bs $((bs * 5)) "$HOSTFILE")
  rm -f "$HOSTFILE"
done
cp "$IMG" "$WORK/fio.img"
for k in $(seq 3 12); do
  bs=$((512 << k))
  # Raw bursts: blocks at random places unbuffered, one block over and over
  # buffered; like the bursts, at least five transfers and 20 ms.
  FIO[4,$k]=$(fio_bw randread 1 $bs 256M "$IMG" --io_size=$((bs * 5)) --time_based --runtime=20ms --readonly)
  FIO[5,$k]=$(fio_bw read 0 $bs $bs "$IMG" --loops=5 --time_based --runtime=20ms --readonly)
  FIO[6,$k]=$(fio_bw randwrite 1 $bs 256M "$WORK/fio.img" --io_size=$((bs * 5)) --time_based --runtime=20ms)
  FIO[7,$k]=$(fio_bw write 0 $bs $bs "$WORK/fio.img" --loops=5 --time_based --runtime=20ms)
done
rm -f "$WORK/fio.img"

FIOLINES=$(for key in "${!FIO[@]}"; do echo "$key ${FIO[$key]}"; done)
python3 - "$WORK/ours.txt" "$before" "$after" "$fsck" "$left" "$data" <<PY
import sys
ours = dict(l.split(" ", 1) for l in open(sys.argv[1]).read().splitlines())
before, after, fsck, left, data = sys.argv[2:7]
fio = {}
for line in """$FIOLINES""".splitlines():
    key, v = line.split()
    s, k = map(int, key.split(","))
    fio[(s, k)] = int(v)
names = ["file read, unbuffered", "file read, buffered", "file write, unbuffered", "file write, buffered",
         "raw burst read, unbuffered", "raw burst read, buffered", "raw burst write, unbuffered",
         "raw burst write, buffered"]
bad = []
ratios = []
views = []
for s, name in enumerate(names):
    series = [int(v) for v in ours["series%d" % s].split(",")]
    first = 4 if s in (6, 7) else 3
    # File series: fio also on a plain file, and the view's share (fio on
    # the view / fio on the plain file); the rest of "ratio" is Wine and ours.
    plain = s < 4
    print("%s (bytes/s)" % name)
    print("  %8s %14s %14s %7s" % ("block", "ours", "fio", "ratio") +
          (" %14s %7s" % ("fio, plain", "view") if plain else ""))
    for k in range(first, 13):
        mine, theirs = series[k], fio.get((s, k), 0)
        if mine in (0, 0xFFFFFFFF):
            bad.append("%s at %d bytes: %d" % (name, 512 << k, mine))
        ratio = mine / theirs if theirs else 0
        if theirs:
            ratios.append((name, ratio))
        line = "  %8d %14d %14d %7.2f" % (512 << k, mine, theirs, ratio)
        if plain:
            host = fio.get((s + 10, k), 0)
            line += " %14d %7.2f" % (host, theirs / host if host else 0)
            if host:
                views.append((name, theirs / host))
        print(line)
print("result %s, general index %s" % (ours["result"], ours["general"]))
for name in names:
    r = [x for n, x in ratios if n == name]
    if r:
        print("ratio ours/fio, %s: median %.2f (%.2f to %.2f)" % (name, sorted(r)[len(r) // 2], min(r), max(r)))
    v = [x for n, x in views if n == name]
    if v:
        print("  the file view's share, fio on the view / on a plain file: median %.2f (%.2f to %.2f)" %
              (sorted(v)[len(v) // 2], min(v), max(v)))
print("card after the raw tests: sha256 %s" % ("unchanged" if before == after else "CHANGED (sectors $changed)"))
print("card after the full run: fsck.fat -n %s, temporary entries left %s, DATA.BIN %s" % (fsck, left, data))
print("speeds of 0 or the failure mark: %s" % ("none" if not bad else "; ".join(bad)))
ok = before == after and fsck == "clean" and left == "0" and data == "unchanged" and not bad and ours["result"] == "1"
sys.exit(0 if ok else 1)
PY
