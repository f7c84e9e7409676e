#!/usr/bin/env bash
# The finders on a card whose folder B holds an entry pointing back at its
# parent A (fsck.fat -n reads such a card to its end, the file view shows an
# endless tree): each file is met once, so the only group of copies is the
# real one and no file is offered as a copy of itself; two entries of one
# chain (cross-linked, as FAT damage leaves them) with different write times
# are no copies either; the large-folder finder weighs each folder once.
. "$(dirname "$0")/../../../device/tests/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
fresh_device >/dev/null
img=$D/loop.img
mkfs.fat -C -F 16 -s 1 "$img" 16384 >/dev/null
head -c 20000 /dev/urandom >"$D/f.bin"
mmd -i "$img" ::/A ::/A/B
mcopy -i "$img" "$D/f.bin" ::/A/B/f.bin
mcopy -i "$img" "$D/f.bin" ::/A/copy.bin
head -c 3000 /dev/urandom >"$D/x.bin"
mcopy -i "$img" "$D/x.bin" ::/x.bin
python3 - "$ROOT/testing" "$img" <<'PY'
import struct, sys
sys.path.insert(0, sys.argv[1])
from fatimage import ATTR_ARCHIVE, ATTR_DIR, Volume
v = Volume(sys.argv[2])
a, b, x = v.find("/A"), v.find("/A/B"), v.find("/x.bin")
# Y.BIN: x.bin's chain under another name, written on 2019-03-04 at 10:00.
y = v.add_entry(0, b"Y       BIN", ATTR_ARCHIVE, x.first, x.size)
struct.pack_into("<HH", v.data, y + 22, 10 << 11, (2019 - 1980) << 9 | 3 << 5 | 4)
v.add_entry(b.first, b"BACK       ", ATTR_DIR, a.first)
v.save()
PY
cedev add-card "$D" "$img" >/dev/null || fail "add-card failed"
mountpoint -q "$D/root/Storage Card2" || fail "the card has no file view"
[ -d "$D/root/Storage Card2/A/B/BACK/B/BACK/B" ] || fail "the view shows no loop"
cmp -s "$D/root/Storage Card2/x.bin" "$D/root/Storage Card2/Y.BIN" || fail "the view shows Y.BIN otherwise than x.bin"
[ "$(stat -c %Y "$D/root/Storage Card2/x.bin")" != "$(stat -c %Y "$D/root/Storage Card2/Y.BIN")" ] ||
  fail "the cross-linked pair shows one write time"

# finder | what it must write (its output file, sorted)
cases=(
  'dup|A/B/f.bin|A/copy.bin'
  'folders|40000	A;20000	A/B'
)
for c in "${cases[@]}"; do
  IFS='|' read -r finder want <<<"${c%%|*}|${c#*|}"
  out=$(timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" finders_bench.exe "$finder" '\Storage Card2' \
    "\\Temp\\$finder.txt" 2>&1) || fail "$finder: the finder failed: $out"
  # Names as the view spells them; the loop's own entry weighs nothing.
  got=$(tr -d '\r' <"$D/root/Temp/$finder.txt" | tr '\\A-Z' '/a-z' | grep -v '	a/b/back$' | sort)
  [ "$got" = "$(tr ';A-Z' '\na-z' <<<"$want" | sort)" ] ||
    fail "$finder: wrote $(tr '\n' ';' <<<"$got") instead of $want ($out)"
done
cedev stop "$D" >/dev/null
echo "looped card test passed"
