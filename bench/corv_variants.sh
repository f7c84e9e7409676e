#!/usr/bin/env bash
# The filter dialogs' candidate rebuilds: the PXA27x filtered build (2,520
# variants, the 2N codes the chip runs) and the S3C2440 build (about two
# million variants) run by corvanta's engine under Wine, with the dialogs'
# bounded message pump, against
# bench/corv_variants.py, which enumerates the same bounds from the chips'
# clock arithmetic alone. The first 256 candidates of each must agree; then
# the best time of each side and their ratio.
#   bench/corv_variants.sh [build folder] [runs]   (default: build, 3)
set -eu -o pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/steps.sh"
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
RUNS=${2:-3}
export WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix} WINEDEBUG=-all
build_targets "$BUILD" corvanta_rebuild_bench
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
wine "$BUILD/bin/corvanta_rebuild_bench.exe" "$RUNS" | tr -d '\r' > "$OUT/ours.txt"
python3 "$ROOT/bench/corv_variants.py" "$RUNS" > "$OUT/peer.txt"

# One chip's head line field and its first 256 candidates.
field() { awk -v chip="$1" -v key="$2" '$1 == chip { for (i = 2; i < NF; i += 2) if ($i == key) print $(i + 1) }' "$3"; }
listed() { awk -v chip="$1" '/^[a-z]/ { on = ($1 == chip); next } on' "$2" | head -256; }

status=0
printf '%-8s %9s %10s %10s %11s %11s %8s\n' chip variants candidates pumps "ours s" "python s" ratio
for chip in pxa27x s3c2440; do
  listed "$chip" "$OUT/ours.txt" > "$OUT/ours.$chip"
  listed "$chip" "$OUT/peer.txt" > "$OUT/peer.$chip"
  ours=$(field "$chip" seconds "$OUT/ours.txt")
  peer=$(field "$chip" seconds "$OUT/peer.txt")
  if [ "$(field "$chip" variants "$OUT/ours.txt")" != "$(field "$chip" variants "$OUT/peer.txt")" ]; then
    echo "$chip: the variant counts differ" >&2
    status=1
  fi
  if ! cmp -s "$OUT/ours.$chip" "$OUT/peer.$chip" || [ ! -s "$OUT/ours.$chip" ]; then
    echo "$chip: the candidate lists differ (ours < > python):" >&2
    diff "$OUT/ours.$chip" "$OUT/peer.$chip" | head -10 >&2 || true
    status=1
  fi
  awk -v c="$chip" -v v="$(field "$chip" variants "$OUT/ours.txt")" -v n="$(wc -l < "$OUT/ours.$chip")" \
      -v p="$(field "$chip" pumps "$OUT/ours.txt")" -v a="$ours" -v b="$peer" \
    'BEGIN { printf "%-8s %9d %10d %10d %11.4f %11.4f %8.2f\n", c, v, n, p, a, b, (b > 0 ? a / b : 0) }'
done
[ "$status" = 0 ] && echo "first 256 candidates agree on both chips (ratio: ours / python)"
exit "$status"
