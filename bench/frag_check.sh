#!/usr/bin/env bash
# The fragmentation analysis (under Wine, read-only) against fsck.fat -n -v on
# the same fragmented FAT32 image, the one bench/defrag.sh makes (thousands of
# small files, every other one deleted, larger files in the holes, a split
# folder): prints both times and their ratio, and the engine's counts beside
# an independent count of the fragmented chains.
#   bench/frag_check.sh [build folder]   (default: build; builds defrag_bench)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/steps.sh"
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=$BUILD/bench_defrag
IMG=$WORK/fragmented.img
export MTOOLS_SKIP_CHECK=1 WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix} WINEDEBUG=-all

build_targets "$BUILD" defrag_bench
if [ ! -f "$IMG.done" ]; then
  echo "making the image with bench/defrag.sh..."
  bash "$ROOT/bench/defrag.sh" "$BUILD" >/dev/null
fi
OUT=$WORK/frag_check
mkdir -p "$OUT"
sum=$(sha256sum < "$IMG")

seconds() {  # prints the wall time of the command; its output goes to $OUT/out.txt
  /usr/bin/time -f "%e" -o "$OUT/time.txt" "$@" >"$OUT/out.txt" 2>&1 || true
  tail -n 1 "$OUT/time.txt"
}
# Warm both the page cache and Wine before timing.
cat "$IMG" >/dev/null
WINIMG="Z:$(echo "$IMG" | tr / '\\')"
try "the warm-up run" wine "$BUILD/bin/defrag_bench.exe" "$WINIMG" --check
fsck_s=$(seconds fsck.fat -n -v "$IMG")
fsck_out=$(tail -n 1 "$OUT/out.txt")
check_s=$(seconds wine "$BUILD/bin/defrag_bench.exe" "$WINIMG" --check)
out=$(tr -d '\r' < "$OUT/out.txt" | grep -o 'fragmented_items=.*' || true)
[ -n "$out" ] || { echo "defrag_bench --check failed: $(cat "$OUT/out.txt")"; exit 1; }
[ "$(sha256sum < "$IMG")" = "$sum" ] || { echo "the analysis changed the image"; exit 1; }
independent=$(python3 - "$IMG" "$ROOT/testing" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from fatimage import Volume
v = Volume(sys.argv[1])
items = [item.first for item in v.walk() if item.first and v.fragments(item.first)]
print(len(items), sum(len(v.chain(f)) for f in items))
PY
)
val() { echo "$out" | grep -o "$1=[0-9.]*" | cut -d= -f2; }
echo "image: $(basename "$IMG"), FAT32, 512-byte clusters"
echo "analysis (under Wine): ${check_s}s for the whole process, $(val seconds)s inside it;" \
     "(volume open, FAT load, analysis and close);" \
     "$(val fragmented_items) fragmented items holding $(val fragmented_clusters) clusters, $(val files) files, $(val folders) folders"
echo "independent count:     ${independent% *} fragmented chains holding ${independent#* } clusters"
echo "fsck.fat -n -v:        ${fsck_s}s; $fsck_out"
# fsck.fat starts natively: the first ratio counts Wine's start on our side
# only, the second counts no start on either side.
python3 -c "print('ratio analysis/fsck, whole wine process (Wine start on our side only): %.2f' % ($check_s / max($fsck_s, 0.001)))"
python3 -c "print('ratio analysis/fsck, volume open + FAT load + analysis + close inside the process (no start on either side): %.3f' % ($(val seconds) / max($fsck_s, 0.001)))"
