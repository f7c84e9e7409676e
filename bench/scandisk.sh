#!/usr/bin/env bash
# Verify-only volume check of a FAT32 image holding 100,000 files by our
# checker (under Wine) against fsck.fat -n on the same image: prints both
# times, the ratio and the peak memory of each.
#   bench/scandisk.sh [build folder]   (default: build, as the test command makes it; builds scandisk_bench)
# The image is the one bench/fat_walk.sh makes; it is made with that script
# when the build folder has none yet.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/steps.sh"
BUILD=${1:-$ROOT/build}
WORK=$BUILD/bench_fat
IMG=$WORK/walk100k.img
export MTOOLS_SKIP_CHECK=1 WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix} WINEDEBUG=-all

build_targets "$BUILD" scandisk_bench
if [ ! -f "$IMG.done" ]; then
  echo "making the image with bench/fat_walk.sh..."
  bash "$ROOT/bench/fat_walk.sh" "$BUILD" >/dev/null
fi
mkdir -p "$WORK/scandisk"
OUT=$WORK/scandisk

measure() {  # prints "seconds peak_kib" of the command
  /usr/bin/time -f "%e %M" -o "$OUT/time.txt" "$@" >"$OUT/out.txt" 2>&1 || true
  tail -n 1 "$OUT/time.txt"
}
# Warm both the page cache and Wine before timing.
cat "$IMG" >/dev/null
WINIMG="Z:$(echo "$IMG" | tr / '\\')"
try "the warm-up run" wine "$BUILD/bin/scandisk_bench.exe" "$WINIMG"
read -r fsck_s fsck_kib < <(measure fsck.fat -n "$IMG")
fsck_out=$(tail -n 1 "$OUT/out.txt")
read -r scan_s scan_kib < <(measure wine "$BUILD/bin/scandisk_bench.exe" "$WINIMG")
inner=$(grep -o 'scan=.*' "$OUT/out.txt" || echo "check failed: $(cat "$OUT/out.txt")")
echo "image: $(basename "$IMG"), FAT32, 4 KiB clusters"
echo "checker, verify only (under Wine): ${scan_s}s, peak ${scan_kib} KiB of the wine process; $inner"
echo "fsck.fat -n:                       ${fsck_s}s, peak ${fsck_kib} KiB; $fsck_out"
inner_s=$(grep -o 'seconds=[0-9.]*' "$OUT/out.txt" | cut -d= -f2)
# The same program on an image that is not there: Wine and the program's
# libraries, no check. The difference is what the check itself holds.
read -r _ idle_kib < <(measure wine "$BUILD/bin/scandisk_bench.exe" 'Z:\nonexistent.img')
python3 -c "print('ratio checker/fsck, whole wine process: %.2f' % ($scan_s / max($fsck_s, 0.001)))"
[ -n "$inner_s" ] && python3 -c "print('ratio checker/fsck, open + check + close inside the process: %.3f' % ($inner_s / max($fsck_s, 0.001)))"
python3 -c "print('peak memory ratio checker/fsck, whole wine process: %.2f' % ($scan_kib / max($fsck_kib, 1)))"
echo "the same program with no image: peak ${idle_kib} KiB; the check itself: $((scan_kib - idle_kib)) KiB"
python3 -c "print('peak memory ratio checker/fsck, the check itself: %.2f' % (($scan_kib - $idle_kib) / max($fsck_kib, 1)))"
