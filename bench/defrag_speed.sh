#!/usr/bin/env bash
# The defragmenter's speed on a 4 GiB FAT32 card image (4 KiB clusters):
# 20,000 small files in 200 folders, every other one deleted, then 50 files of
# 4 MiB written into the 10,000 holes. Prints the engine's throughput (under
# Wine) beside cp of the same 50 files followed by sync on the same disk, the
# clusters that had to move against the clusters moved, what fsck.fat -n says
# afterwards, and whether every file's md5 is unchanged.
#   bench/defrag_speed.sh [build folder]   (default: build, as the test command makes it; builds defrag_bench)
# The image is sparse and lives in a fresh folder under ${TMPDIR:-/tmp}, removed at
# the end; WORK=<folder> keeps it there for the next run instead.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
if [ -n "${WORK:-}" ]; then
  mkdir -p "$WORK"
else
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/defrag_speed.XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
fi
export MTOOLS_SKIP_CHECK=1 WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix} WINEDEBUG=-all

cmake --build "$BUILD" --target defrag_bench >/dev/null
SRC=$WORK/fragmented.img
LARGE=$WORK/large
if [ ! -f "$SRC.done" ]; then
  rm -rf "$WORK/small" "$LARGE" "$SRC"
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
fi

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

IMG=$WORK/run.img
WINIMG="Z:$(echo "$IMG" | tr / '\\')"
RUNS=${RUNS:-3}
# Other work on the machine makes single figures noisy: each side runs RUNS
# times on a fresh copy and the best run counts.
best_engine="" best_cp="" out=""
for run in $(seq "$RUNS"); do
  cp --sparse=always "$SRC" "$IMG"
  [ "$run" = 1 ] && sums "$IMG" >"$WORK/before.md5"
  # Warm the page cache and Wine, and start with nothing dirty.
  cat "$IMG" "$LARGE"/* >/dev/null
  wine cmd /c exit >/dev/null 2>&1 || true
  sync
  out=$(wine "$BUILD/bin/defrag_bench.exe" "$WINIMG" 2>&1 | tr -d '\r' | grep -o 'fragmented_items=.*' || true)
  [ -n "$out" ] || { echo "defrag_bench failed"; exit 1; }
  s=$(echo "$out" | grep -o 'seconds=[0-9.]*' | cut -d= -f2)
  best_engine=$(python3 -c "print(min(x for x in ($s, ${best_engine:-$s})))")

  rm -rf "$WORK/copy"
  sync
  start=$(date +%s.%N)
  cp -r "$LARGE" "$WORK/copy"
  sync
  end=$(date +%s.%N)
  rm -rf "$WORK/copy"
  s=$(python3 -c "print($end - $start)")
  best_cp=$(python3 -c "print(min(x for x in ($s, ${best_cp:-$s})))")
  echo "run $run: defragmenter $(echo "$out" | grep -o 'seconds=[0-9.]*')s, cp + sync ${s}s"
done
val() { echo "$out" | grep -o "$1=[0-9.]*" | cut -d= -f2; }

sums "$IMG" >"$WORK/after.md5"
same=$(cmp -s "$WORK/before.md5" "$WORK/after.md5" && echo "unchanged" || echo "CHANGED")
fsck=$(fsck.fat -n "$IMG" >"$WORK/fsck.txt" 2>&1 && echo clean || echo "NOT clean")
rm -f "$IMG"
python3 - "$(val needed_clusters)" "$(val moved_clusters)" "$best_engine" "$best_cp" \
  "$(du -cb "$LARGE"/* | tail -n 1 | cut -f1)" "$(val fragmented_items)" "$(val left_fragmented)" <<PY
import sys
needed, moved, secs, cp_s, cp_bytes, items, left = (float(a) for a in sys.argv[1:])
mb = moved * 4096 / 1e6
cp_mb = cp_bytes / 1e6
print("image: 4 GiB FAT32, 4 KiB clusters, 10,000 of 20,000 small files deleted, 50 files of 4 MiB in the holes")
print("engine: %d fragmented items, %d clusters had to move, %d moved, %d items left fragmented" % (items, needed, moved, left))
print("best of the runs:")
print("defragmenter (under Wine, run + close): %.1f MB in %.3fs = %.1f MB/s" % (mb, secs, mb / secs))
print("cp + sync of the same files:           %.1f MB in %.3fs = %.1f MB/s" % (cp_mb, cp_s, cp_mb / cp_s))
print("ratio defragmenter/cp: %.2f" % ((mb / secs) / (cp_mb / cp_s)))
PY
echo "fsck.fat -n after: $fsck; every file's md5: $same"
