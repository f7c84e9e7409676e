#!/usr/bin/env bash
# The relocation engine's folder move between two FAT32 card images attached
# to an emulated device (FUSE file views), against `cp -r` between the same
# two images mounted with fusefat on the host: one generated tree of about
# 1,500 files (0 bytes to 1 MiB, nested) each time on fresh copies of the
# images. Prints both throughputs and their ratio, and checks that the moved
# tree has every file with the source's sha256 and both cards pass fsck.fat -n.
#   bench/reloc.sh [build folder]   (default: build; builds reloc_bench)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
WORK=$BUILD/bench_reloc
D=$WORK/dev
FILES=${FILES:-1500}
export BUILD_DIR=$BUILD CEDEV_TEST_PROGRAMS=1 MTOOLS_SKIP_CHECK=1
unset DISPLAY
. "$ROOT/bench/lib.sh"

[ -e /dev/fuse ] && command -v fusefat >/dev/null || fail "no FUSE here: the file views are needed"
build_targets "$BUILD" reloc_bench

cleanup() {
  stop_device
  for m in "$WORK/ma" "$WORK/mb"; do grep -qF " $m " /proc/mounts && fusermount -u "$m" || true; done
  grep -qF " $WORK/" /proc/mounts || rm -rf "$WORK"
}
trap cleanup EXIT
cleanup
mkdir -p "$WORK/tree/Tree" "$WORK/ma" "$WORK/mb"

python3 - "$WORK/tree/Tree" "$FILES" <<'PY'
import os, random, sys
root, n = sys.argv[1], int(sys.argv[2])
rnd = random.Random(1500)
sizes = [0, 1, 131071, 131072, 131073, 1 << 20]
for i in range(n):
    d = os.path.join(root, "d%02d" % (i % 12), "s%d" % (i % 5))
    os.makedirs(d, exist_ok=True)
    size = sizes[i % len(sizes)] if i < 60 else rnd.randint(1, 120000)
    with open(os.path.join(d, "f%05d.dat" % i), "wb") as f:
        f.write(rnd.randbytes(size))
PY
# Short names come back in capitals from the card: compared without case.
(cd "$WORK/tree" && find Tree -type f -exec sha256sum {} + | tr a-z A-Z | sort -k2) > "$WORK/sums.txt"
BYTES=$(du -sb --apparent-size "$WORK/tree/Tree" | cut -f1)

mkfs.fat -C -F 32 -s 8 "$WORK/a.img" 524288 >/dev/null
mkfs.fat -C -F 32 -s 8 "$WORK/b.img" 524288 >/dev/null
mcopy -s -i "$WORK/a.img" "$WORK/tree/Tree" ::/
cp "$WORK/a.img" "$WORK/a_host.img"
cp "$WORK/b.img" "$WORK/b_host.img"

# cp -r between the two FUSE mounts, the writes flushed by the unmount.
fusefat -o rw+ "$WORK/a_host.img" "$WORK/ma"
fusefat -o rw+ "$WORK/b_host.img" "$WORK/mb"
cat "$WORK/ma/Tree"/*/*/* >/dev/null
start=$(date +%s.%N)
cp -r "$WORK/ma/Tree" "$WORK/mb/Tree"
sync
fusermount -u "$WORK/mb"
cp_s=$(echo "$(date +%s.%N) - $start" | bc)
fusermount -u "$WORK/ma"

# The move inside the device between the same two cards.
cedev create "$D" >/dev/null
cedev add-card "$D" "$WORK/a.img" | grep -qF '\Storage Card2' || fail "card a is not at \\Storage Card2"
cedev add-card "$D" "$WORK/b.img" | grep -qF '\Storage Card3' || fail "card b is not at \\Storage Card3"
cedev run "$D" reloc_bench.exe '\Storage Card2\Tree' '\Storage Card3' '\Temp\reloc.txt' ||
  fail "the move failed: $(cat "$D/root/Temp/reloc.txt" 2>/dev/null)"
line=$(cat "$D/root/Temp/reloc.txt")
cedev stop "$D" >/dev/null
move_s=$(echo "$line" | grep -o 'seconds=[0-9.]*' | cut -d= -f2)

# Every file arrived whole, the source went, and both volumes are sound.
rm -rf "$WORK/check" && mkdir -p "$WORK/check"
mcopy -s -i "$WORK/b.img" ::/Tree "$WORK/check/" >/dev/null
(cd "$WORK/check" && find Tree -type f -exec sha256sum {} + | tr a-z A-Z | sort -k2) | cmp -s - "$WORK/sums.txt" ||
  fail "the moved tree differs from the source"
mdir -i "$WORK/a.img" ::/Tree >/dev/null 2>&1 && fail "the source tree is still on card a"
fsck.fat -n "$WORK/a.img" >/dev/null || fail "card a does not pass fsck.fat -n"
fsck.fat -n "$WORK/b.img" >/dev/null || fail "card b does not pass fsck.fat -n"

python3 - "$BYTES" "$FILES" "$cp_s" "$move_s" "$line" <<'PY'
import sys
size, files = int(sys.argv[1]), int(sys.argv[2])
cp, move = float(sys.argv[3]), float(sys.argv[4])
mib = size / 1048576
print("tree: %d files, %.1f MiB" % (files, mib))
print("cp -r (FUSE to FUSE): %.2f s, %.2f MiB/s" % (cp, mib / cp if cp else 0))
print("relocation move (copy and source deletion): %.2f s, %.2f MiB/s  [%s]" % (move, mib / move if move else 0, sys.argv[5]))
print("ratio move/cp (throughput): %.2f" % ((mib / move) / (mib / cp) if move and cp else 0))
PY
