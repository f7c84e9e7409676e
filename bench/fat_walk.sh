#!/usr/bin/env bash
# Full raw walk of a FAT32 image holding 100,000 files by the engine (under
# Wine) against fsck.fat -n on the same image: prints both times, the ratio
# and the peak memory of each.
#   bench/fat_walk.sh [build folder]   (default: build, as the test command makes it; builds fat_walk_bench)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/steps.sh"
BUILD=${1:-$ROOT/build}
WORK=$BUILD/bench_fat
FILES=${FILES:-100000}
mkdir -p "$WORK"
export MTOOLS_SKIP_CHECK=1 WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix} WINEDEBUG=-all

build_targets "$BUILD" fat_walk_bench
IMG=$WORK/walk100k.img
if [ ! -f "$IMG.done" ]; then
  rm -rf "$WORK/tree" "$IMG"
  python3 - "$WORK/tree" "$FILES" <<'PY'
import os, sys
root, n = sys.argv[1], int(sys.argv[2])
for i in range(n):
    d = os.path.join(root, "folder %03d" % (i // 1000), "sub %02d" % (i // 100 % 10))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "file number %06d.dat" % i), "wb") as f:
        f.write(b"x" * (i % 700))
PY
  mkfs.fat -C "$IMG" 1048576 -F 32 -s 8 >/dev/null
  mcopy -s -i "$IMG" "$WORK/tree"/* ::/
  rm -rf "$WORK/tree"
  touch "$IMG.done"
fi

measure() {  # prints "seconds peak_kib" of the command
  /usr/bin/time -f "%e %M" -o "$WORK/time.txt" "$@" >"$WORK/out.txt" 2>&1 || true
  cat "$WORK/time.txt"
}
# Warm both the page cache and Wine before timing.
cat "$IMG" >/dev/null
WINIMG="Z:$(echo "$IMG" | tr / '\\')"
try "the warm-up run" wine "$BUILD/bin/fat_walk_bench.exe" "$WINIMG"
read -r fsck_s fsck_kib < <(measure fsck.fat -n "$IMG")
read -r walk_s walk_kib < <(measure wine "$BUILD/bin/fat_walk_bench.exe" "$WINIMG")
inner=$(grep -o 'files=.*' "$WORK/out.txt" || echo "walk failed: $(cat "$WORK/out.txt")")
echo "image: $FILES files, FAT32, 4 KiB clusters"
echo "engine walk (under Wine): ${walk_s}s, peak ${walk_kib} KiB of the wine process; $inner"
echo "fsck.fat -n:              ${fsck_s}s, peak ${fsck_kib} KiB"
inner_s=$(grep -o 'seconds=[0-9.]*' "$WORK/out.txt" | cut -d= -f2)
python3 -c "print('ratio walk/fsck, whole wine process (Wine start on our side only): %.2f' % ($walk_s / max($fsck_s, 0.001)))"
[ -n "$inner_s" ] && python3 -c "print('ratio walk/fsck, volume open + FAT load + walk + close inside the process (no start on either side): %.3f' % ($inner_s / max($fsck_s, 0.001)))"
