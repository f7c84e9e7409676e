#!/usr/bin/env bash
# The volume checker on many seeded random-damage cases (FAT12/16/32, a few
# bytes changed in the FATs and in used folder entries): each case is checked
# and repaired in a process of its own under Wine, then fsck.fat -n and the
# tests' own reader judge the repaired images. Prints the counts: crashes,
# hangs, runs that said damage was left, structural findings fsck.fat still
# makes, cross-links left, untouched files changed.
#   bench/scandisk_random.sh [build folder] [cases] [seed]   (default: build, 180 cases)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/steps.sh"
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
CASES=${2:-180}
SEED=${3:-20261214}
WORK=$BUILD/bench_random
export MTOOLS_SKIP_CHECK=1 WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix} WINEDEBUG=-all

build_targets "$BUILD" storage_disk_scandisk_test
rm -rf "$WORK"
mkdir -p "$WORK/images" "$WORK/runs"
python3 "$ROOT/storage/disk/tests/scandisk_random.py" "$WORK/images" "$CASES" "$SEED"

run_case() {  # one case, its exit status in runs/<name>.rc (124: hung)
  local rc=0
  SCANDISK_RANDOM_CASE=$1 FAT_IMAGES="$WORK/images" TEST_BINARY_DIR="$WORK" \
    timeout 300 wine "$BUILD/bin/storage_disk_scandisk_test.exe" --gtest_filter='ScanDiskRandom.*' \
    >"$WORK/runs/$1.log" 2>&1 || rc=$?
  echo "$rc" >"$WORK/runs/$1.rc"
}
export -f run_case
export WORK BUILD
xargs -P 4 -I{} bash -c 'run_case {}' <"$WORK/images/random.txt"

crashes=0 hangs=0 failed=0
for f in "$WORK"/runs/*.rc; do
  case $(cat "$f") in
  0) ;;
  1) failed=$((failed + 1)); echo "check or repair failed: $(basename "$f" .rc)" ;;
  124) hangs=$((hangs + 1)); echo "hung: $(basename "$f" .rc)" ;;
  *) crashes=$((crashes + 1)); echo "crashed: $(basename "$f" .rc)" ;;
  esac
done
verdict=0
python3 "$ROOT/storage/disk/tests/scandisk_random_verify.py" "$WORK/images" "$WORK/scandisk_out" >"$WORK/verify.txt" 2>&1 || verdict=1
grep -v '^random damage:' "$WORK/verify.txt" || true
echo "cases: $CASES (seed $SEED), crashes: $crashes, hangs: $hangs, runs that wrote while checking or left damage: $failed"
grep '^random damage:' "$WORK/verify.txt" || echo "fsck.fat/mtools verification did not run"
exit $((crashes + hangs + failed + verdict > 0))
