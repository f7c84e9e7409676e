#!/usr/bin/env bash
# The defragmenter's speed on two 4 GiB FAT32 card images (4 KiB clusters):
#  easy: 20,000 small files in 200 folders, every other one deleted, then 50
#        files of 4 MiB written into the 10,000 holes;
#  hard: 100,000 small files in 8,000 folders, a third deleted at random, then
#        files of 16-256 KiB written into the holes until about 200 MB lie in
#        short runs (bench/defrag_hard_image.py writes it).
# For each it prints the engine's throughput (under Wine) beside cp of the
# same files followed by sync on the same disk, the clusters that had to move
# against the clusters moved, what fsck.fat -n says afterwards, and whether
# every file's md5 is unchanged.
#   bench/defrag_speed.sh [build folder]   (default: build, as the test command makes it; builds defrag_bench)
# CASES="easy hard" (the default) picks the cases. The easy image is sparse and
# lives in a fresh folder under ${TMPDIR:-/tmp}, removed at the end; WORK=<folder>
# keeps it there for the next run instead. The hard image takes a while to
# make and is always kept, in HARD_WORK (default <build folder>/bench_defrag_hard).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/steps.sh"
BUILD=${1:-$ROOT/build}
if [ -n "${WORK:-}" ]; then
  mkdir -p "$WORK"
else
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/defrag_speed.XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
fi
export MTOOLS_SKIP_CHECK=1 WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix} WINEDEBUG=-all

build_targets "$BUILD" defrag_bench
CASES=${CASES:-easy hard}
HARD_WORK=${HARD_WORK:-$BUILD/bench_defrag_hard}

make_easy() {  # $1: image, $2: folder of the large files
  local SRC=$1 LARGE=$2
  [ -f "$SRC.done" ] && return 0
  rm -rf "$WORK/small" "$LARGE" "$SRC" "$SRC.md5"
  python3 - "$WORK" <<'PY'
import os, random, sys
root = sys.argv[1]
r = random.Random(34)
# 100 short names to a folder: each folder stays one cluster, so only the
# large files end up fragmented.
for d in range(200):
    folder = os.path.join(root, "small", "D%03d" % d)
    os.makedirs(folder)
    for i in range(100):
        with open(os.path.join(folder, "F%03d.DAT" % i), "wb") as f:
            f.write(r.randbytes(r.randint(8, 40) * 1024))
os.makedirs(os.path.join(root, "large"))
for i in range(50):
    with open(os.path.join(root, "large", "L%02d.DAT" % i), "wb") as f:
        f.write(r.randbytes(4 << 20))
PY
  mkfs.fat -C "$SRC" 4194304 -F 32 -s 8 -i DEF7BE4C >/dev/null
  mcopy -s -i "$SRC" "$WORK/small"/* ::/
  mdel -i "$SRC" $(cd "$WORK/small" && find . -name '*.DAT' | sort | awk 'NR % 2 == 1 {print "::" substr($0, 2)}')
  rm -rf "$WORK/small"
  # Without the FSInfo hint the large files are written into the holes.
  python3 - "$SRC" <<'PY'
import struct, sys
with open(sys.argv[1], "r+b") as f:
    b = f.read(512)
    f.seek(struct.unpack_from("<H", b, 48)[0] * 512 + 492)
    f.write(struct.pack("<I", 0xFFFFFFFF))
PY
  mmd -i "$SRC" ::/LARGE
  mcopy -i "$SRC" "$LARGE"/* ::/LARGE/
  touch "$SRC.done"
}

make_hard() {  # $1: image, $2: folder of the new files
  [ -f "$1.done" ] && return 0
  rm -rf "$2" "$1" "$1.md5"
  mkfs.fat -C "$1" 4194304 -F 32 -s 8 -i DEF7BE4D >/dev/null
  python3 "$ROOT/bench/defrag_hard_image.py" "$1" "$2" >/dev/null
  touch "$1.done"
}

# md5 of every file of the image, one line each, in path order.
sums() {
  python3 - "$1" "$ROOT/testing" <<'PY'
import hashlib, sys
sys.path.insert(0, sys.argv[2])
from fatimage import Volume, ATTR_DIR
v = Volume(sys.argv[1])
for item in sorted(v.walk(), key=lambda i: i.path):
    if not item.attr & ATTR_DIR:
        print(item.path, hashlib.md5(v.read_item(item)).hexdigest())
PY
}

RUNS=${RUNS:-3}
# $1: source image, $2: folder of the files cp copies (the ones that must
# move), $3: folder for the run, $4: what the image holds.
run_case() {
  local SRC=$1 FILES=$2 DIR=$3 what=$4
  local IMG=$DIR/run.img
  local WINIMG
  WINIMG="Z:$(echo "$IMG" | tr / '\\')"
  [ -f "$SRC.md5" ] || sums "$SRC" >"$SRC.md5"
  # Other work on the machine makes single figures noisy: each side runs RUNS
  # times on a fresh copy and the best run counts.
  local best_engine="" best_cp="" out="" s start end run
  for run in $(seq "$RUNS"); do
    cp --sparse=always "$SRC" "$IMG"
    # Warm the page cache and Wine, and start with nothing dirty.
    cat "$IMG" "$FILES"/* >/dev/null
    try "warming Wine" wine cmd /c exit
    sync
    out=$(wine "$BUILD/bin/defrag_bench.exe" "$WINIMG" 2>&1 | tr -d '\r' | grep -o 'fragmented_items=.*' || true)
    [ -n "$out" ] || { echo "defrag_bench failed"; exit 1; }
    s=$(echo "$out" | grep -o 'seconds=[0-9.]*' | cut -d= -f2)
    best_engine=$(python3 -c "print(min(x for x in ($s, ${best_engine:-$s})))")

    rm -rf "$DIR/copy"
    sync
    start=$(date +%s.%N)
    cp -r "$FILES" "$DIR/copy"
    sync
    end=$(date +%s.%N)
    rm -rf "$DIR/copy"
    s=$(python3 -c "print($end - $start)")
    best_cp=$(python3 -c "print(min(x for x in ($s, ${best_cp:-$s})))")
    echo "run $run: defragmenter $(echo "$out" | grep -o 'seconds=[0-9.]*')s, cp + sync ${s}s"
  done
  val() { echo "$out" | grep -o "$1=[0-9.]*" | cut -d= -f2; }

  sums "$IMG" >"$DIR/after.md5"
  local same fsck
  same=$(cmp -s "$SRC.md5" "$DIR/after.md5" && echo "unchanged" || echo "CHANGED")
  fsck=$(fsck.fat -n "$IMG" >"$DIR/fsck.txt" 2>&1 && echo clean || echo "NOT clean")
  rm -f "$IMG" "$DIR/after.md5"
  python3 - "$(val needed_clusters)" "$(val moved_clusters)" "$best_engine" "$best_cp" \
    "$(du -cb "$FILES"/* | tail -n 1 | cut -f1)" "$(val fragmented_items)" "$(val left_fragmented)" "$what" <<'PY'
import sys
needed, moved, secs, cp_s, cp_bytes, items, left = (float(a) for a in sys.argv[1:8])
mb = moved * 4096 / 1e6
cp_mb = cp_bytes / 1e6
print("image: " + sys.argv[8])
print("engine: %d fragmented items, %d clusters had to move, %d moved, %d items left fragmented" % (items, needed, moved, left))
print("best of the runs:")
print("defragmenter (under Wine, run + close): %.1f MB in %.3fs = %.1f MB/s" % (mb, secs, mb / secs))
print("cp + sync of the same files:           %.1f MB in %.3fs = %.1f MB/s" % (cp_mb, cp_s, cp_mb / cp_s))
print("ratio defragmenter/cp: %.2f" % ((mb / secs) / (cp_mb / cp_s)))
PY
  echo "fsck.fat -n after: $fsck; every file's md5: $same"
}

for c in $CASES; do
  case $c in
  easy)
    make_easy "$WORK/fragmented.img" "$WORK/large"
    echo "== easy case"
    run_case "$WORK/fragmented.img" "$WORK/large" "$WORK" \
      "4 GiB FAT32, 4 KiB clusters, 10,000 of 20,000 small files deleted, 50 files of 4 MiB in the holes" ;;
  hard)
    mkdir -p "$HARD_WORK"
    make_hard "$HARD_WORK/fragmented.img" "$HARD_WORK/new"
    echo "== hard case"
    run_case "$HARD_WORK/fragmented.img" "$HARD_WORK/new" "$HARD_WORK" \
      "4 GiB FAT32, 4 KiB clusters, a third of 100,000 small files in 8,000 folders deleted, 200 MB of 16-256 KiB files in the holes" ;;
  *) echo "unknown case $c"; exit 2 ;;
  esac
done
