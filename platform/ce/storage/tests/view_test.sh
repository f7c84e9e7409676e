#!/usr/bin/env bash
# The card's FUSE view is never writable while a raw writer holds the card:
# a device program's raw write waits until the tooling has taken the view
# away, and the view comes back by itself once the writer has closed the
# card, again after every writer, and at the restart.
. "$(dirname "$0")/../../../../device/tests/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
fresh_device >/dev/null
img=$D/cards/card1.img
# A first program run mounts the card's view.
cedev run "$D" ceprobe write '\Temp\t.txt' t >/dev/null || fail "the first program failed"
mountpoint -q "$D/root/Storage Card" || fail "the card's view is not mounted at the start"
[ -e "$D/state/DSK1.mounted" ] || fail "no marker of a writable view"
last=$(( $(stat -c %s "$img") / 512 - 1 ))

# A writer that holds a file of the view itself: the view cannot go away, the
# tooling refuses at once (not after the writer's own minutes-long deadline),
# a second write of the same program fails at once, and the card is unchanged.
cedev stop "$D" >/dev/null
sum=$(sha256sum < "$img")
start=$SECONDS
cedev run "$D" storage_rawwrite.exe 'DSK1:' "$last" 0xA5 '\Storage Card\Photos' '\Storage Card\small.dat' &&
  fail "the raw write went through a busy view"
[ $((SECONDS - start)) -lt 200 ] || fail "the refusal took $((SECONDS - start)) s"
out=$(cat "$D/root/Temp/rawwrite.txt")
echo "$out"
echo "$out" | grep -q '^write: failed 32' || fail "the write under a busy view did not fail with 32"
echo "$out" | grep -q '^again: failed 32' || fail "the second write did not fail with 32"
echo "$out" | grep -q '^view after: yes' || fail "the busy view went away"
[ ! -e "$D/state/DSK1.viewbusy" ] && [ ! -e "$D/state/DSK1.rawwriter" ] || fail "the refused request is left"
cedev stop "$D" >/dev/null
[ "$(sha256sum < "$img")" = "$sum" ] || fail "the refused writer changed the card"

# Two writers one after the other: each finds the view, writes without it,
# and leaves the view back when it closes the card.
for value in 0xA5 0x5A; do
  cedev run "$D" storage_rawwrite.exe 'DSK1:' "$last" $value '\Storage Card\Photos' || fail "the raw writer $value failed"
  out=$(cat "$D/root/Temp/rawwrite.txt")
  echo "$out"
  echo "$out" | grep -q '^view before: yes' || fail "the view was not there before the write $value"
  echo "$out" | grep -q '^write: ok' || fail "the write $value failed"
  echo "$out" | grep -q '^view after: no' || fail "the view was still there when the write $value went through"
  echo "$out" | grep -q '^view back: yes' || fail "the view did not come back after the writer $value"
  mountpoint -q "$D/root/Storage Card" || fail "the view is not mounted after the writer $value"
  [ -e "$D/state/DSK1.mounted" ] || fail "no marker of the view back after the writer $value"
  for f in rawwriter viewaway mounting; do
    [ ! -e "$D/state/DSK1.$f" ] || fail "DSK1.$f left after the writer $value"
  done
  python3 - "$img" "$last" "$value" <<'PY' || fail "the sector on the card is not the written one ($value)"
import sys
img, last, value = sys.argv[1], int(sys.argv[2]), int(sys.argv[3], 0)
with open(img, "rb") as f:
    f.seek(last * 512)
    assert f.read(512) == bytes([value]) * 512
PY
done

cedev restart "$D" >/dev/null
mountpoint -q "$D/root/Storage Card" || fail "the view is not back after the restart"
[ ! -e "$D/state/DSK1.rawwriter" ] || fail "the raw writer's request survived the restart"
cedev stop "$D" >/dev/null
fsck.fat -n "$img" >/dev/null || fail "the card is not clean"
echo "ok"
