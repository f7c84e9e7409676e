#!/usr/bin/env bash
# Defragments a fragmented FAT32 image (thousands of small files, every other
# one deleted, larger files written into the holes, a split folder) with the
# engine under Wine, and prints the clusters that had to move (the clusters of
# fragmented chains) against the clusters moved, and the time. No other FAT
# defragmenter runs here to compare with, so the figure is the ratio of moved
# to needed clusters (1.00 is the least any defragmenter must move).
#   bench/defrag.sh [build folder]   (default: build, as the test command makes it; builds defrag_bench)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/steps.sh"
BUILD=${1:-$ROOT/build}
WORK=$BUILD/bench_defrag
SMALL=${SMALL:-4000}
mkdir -p "$WORK"
export MTOOLS_SKIP_CHECK=1 WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix} WINEDEBUG=-all

build_targets "$BUILD" defrag_bench
SRC=$WORK/fragmented.img
if [ ! -f "$SRC.done" ]; then
  rm -rf "$WORK/files" "$SRC"
  mkfs.fat -C "$SRC" 65536 -F 32 -s 1 -i DEF7BE4C >/dev/null
  python3 - "$WORK/files" "$SMALL" <<'PY'
import os, random, sys
root, n = sys.argv[1], int(sys.argv[2])
r = random.Random(7)
for sub in ("small", "large", "folder"):
    os.makedirs(os.path.join(root, sub), exist_ok=True)
for i in range(n):
    open(os.path.join(root, "small", "S%05d.DAT" % i), "wb").write(bytes(r.getrandbits(8) for _ in range(r.randint(1, 4096))))
for i in range(n // 8):
    open(os.path.join(root, "large", "L%05d.DAT" % i), "wb").write(os.urandom(r.randint(8192, 65536)))
for i in range(n // 10):
    open(os.path.join(root, "folder", "entry with a long name %05d.txt" % i), "wb").write(b"x" * 100)
PY
  # Small files, then every other one deleted; the FSInfo hint is dropped so
  # the large files and the folder's entries fill the holes.
  mmd -i "$SRC" ::/SMALL ::/LARGE ::/FOLDER
  mcopy -i "$SRC" "$WORK/files/small"/* ::/SMALL/
  mdel -i "$SRC" $(cd "$WORK/files/small" && ls | awk 'NR % 2 == 1 {print "::/SMALL/" $0}')
  python3 - "$SRC" <<'PY'
import struct, sys
with open(sys.argv[1], "r+b") as f:
    b = f.read(512)
    fsinfo = struct.unpack_from("<H", b, 48)[0] * 512
    f.seek(fsinfo + 492)
    f.write(struct.pack("<I", 0xFFFFFFFF))
PY
  mcopy -i "$SRC" "$WORK/files/large"/* ::/LARGE/
  mcopy -i "$SRC" "$WORK/files/folder"/* ::/FOLDER/
  rm -rf "$WORK/files"
  touch "$SRC.done"
fi

IMG=$WORK/run.img
cp "$SRC" "$IMG"
before=$(python3 - "$IMG" "$ROOT/testing" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from fatimage import Volume
v = Volume(sys.argv[1])
items = [item.first for item in v.walk() if item.first and v.fragments(item.first)]
print(len(items), sum(len(v.chain(f)) for f in items))
PY
)
WINIMG="Z:$(echo "$IMG" | tr / '\\')"
out=$(wine "$BUILD/bin/defrag_bench.exe" "$WINIMG" 2>&1 | tr -d '\r' | grep -o 'fragmented_items=.*' || true)
[ -n "$out" ] || { echo "defrag_bench failed"; exit 1; }
after=$(python3 - "$IMG" "$ROOT/testing" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from fatimage import Volume
v = Volume(sys.argv[1])
print(sum(1 for item in v.walk() if item.first and v.fragments(item.first)))
PY
)
fsck=$(fsck.fat -n "$IMG" >/dev/null 2>&1 && echo clean || echo "NOT clean")
val() { echo "$out" | grep -o "$1=[0-9.]*" | cut -d= -f2; }
echo "image: FAT32, 512-byte clusters, $SMALL small files (every other deleted), larger files in the holes, a split folder"
echo "independent count before: ${before% *} fragmented chains holding ${before#* } clusters"
echo "engine: $(val fragmented_items) fragmented items, $(val needed_clusters) clusters had to move, $(val moved_clusters) moved, $(val seconds)s (under Wine)"
echo "after: $after fragmented chains (independent count), fsck.fat -n: $fsck"
python3 -c "print('ratio moved/needed: %.2f' % ($(val moved_clusters) / max($(val needed_clusters), 1)))"
