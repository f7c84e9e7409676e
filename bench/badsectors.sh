#!/usr/bin/env bash
# The bad-sector scan (reads only, under Wine in an emulated device) over the
# data area of a 256 MiB FAT32 card against dd bs=512 reading the same range
# of the image, from the page cache and with iflag=direct: prints the sectors
# per second of each and their ratios, and checks that the scan passed every
# sector and left the image byte for byte.
#   bench/badsectors.sh [build folder]   (default: build; builds dsktools_bench)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=$BUILD/bench_badsectors
D=$WORK/dev
IMG=$WORK/card.img
MOUNT='Storage Card2'
export BUILD_DIR=$BUILD CEDEV_TEST_PROGRAMS=1 MTOOLS_SKIP_CHECK=1
unset DISPLAY
. "$ROOT/bench/lib.sh"

build_targets "$BUILD" dsktools_bench cestart
cleanup() {
  stop_device
  grep -qF " $D/" /proc/mounts || rm -rf "$WORK"
}
trap cleanup EXIT
cleanup
mkdir -p "$WORK"
cedev create "$D" >/dev/null
mkfs.fat -C -F 32 -s 4 "$IMG" 262144 >/dev/null
head -c 32M /dev/urandom > "$WORK/data.bin"
mcopy -i "$IMG" "$WORK/data.bin" ::/DATA.BIN
rm "$WORK/data.bin"
sum=$(sha256sum < "$IMG")
cedev add-card "$D" "$IMG" | grep -qF "\\$MOUNT" || fail "the card is not at \\$MOUNT"

cedev run "$D" dsktools_bench.exe "$MOUNT" '\Temp\bad.txt' >/dev/null ||
  fail "the scan did not run: $(grep -iE 'error|fail|abort' "$D/root/Temp/bad.txt.log" 2>/dev/null | head -5)"
val() { awk -v k="$1" '$1 == k {print $2}' "$D/root/Temp/bad.txt"; }
first=$(val first) checked=$(val checked) passed=$(val passed) scan_s=$(val seconds)
cedev stop "$D" >/dev/null
[ "$passed" = "$checked" ] || fail "$passed of $checked sectors passed on a sound card"
[ "$(sha256sum < "$IMG")" = "$sum" ] || fail "the scan changed the card"

dd_seconds() {  # <extra dd flag>: seconds for dd to read the scanned range
  local t0 t1
  t0=$(date +%s.%N)
  dd if="$IMG" of=/dev/null bs=512 skip="$first" count="$checked" $1 status=none
  t1=$(date +%s.%N)
  python3 -c "print('%.3f' % ($t1 - $t0))"
}
cat "$IMG" >/dev/null
cached_s=$(dd_seconds "")
direct_s=$(dd_seconds iflag=direct)
rate() { python3 -c "print('%.0f' % ($checked / max($1, 0.001)))"; }
echo "card: 256 MiB FAT32, 2 KiB clusters; data area from sector $first, $checked sectors checked, all passed"
echo "scan (under Wine, emulated card): ${scan_s}s, $(rate "$scan_s") sectors/s"
echo "dd bs=512 (page cache):          ${cached_s}s, $(rate "$cached_s") sectors/s"
echo "dd bs=512 iflag=direct:          ${direct_s}s, $(rate "$direct_s") sectors/s"
python3 -c "print('ratio scan/dd in sectors per second: %.3f (page cache), %.3f (direct)' % ($cached_s / max($scan_s, 0.001), $direct_s / max($scan_s, 0.001)))"
