#!/usr/bin/env bash
# A card taken out with remove-card: its file view is stopped with the FAT's
# flags put back (the image as it was), its lines leave the profile, its
# folder goes; the device's other card stays; a card in use or written raw
# stays in, and a card it does not have is refused.
. "$(dirname "$0")/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
fresh_device >/dev/null
img=$D/sd.img
mkfs.fat -C -F 16 -s 1 "$img" 8192 >/dev/null
sum=$(sha256sum < "$img")
cedev add-card "$D" "$img" >/dev/null || fail "add-card failed"
mp=$D/root/Storage\ Card2
mountpoint -q "$mp" || fail "the new card has no file view"
# Something written through the view, as a program would.
echo note > "$mp/note.txt"
sync
# A card still in use stays in: remove-card refuses and says why, and the
# card keeps its view and its line.
exec 3<"$mp/note.txt"
out=$(cedev remove-card "$D" DSK2 2>&1) && fail "a card in use was taken out: $out"
echo "$out" | grep -q 'DSK2: is in use' || fail "the refusal does not say the card is in use: $out"
mountpoint -q "$mp" || fail "the card in use lost its file view"
grep -q '^DSK2:' "$D/profile.ini" || fail "the card in use left the profile"
[ -e "$D/state/DSK2.mounted" ] || fail "the card in use lost its view's marker"
exec 3<&-
# A card a program writes raw stays in too (its request, as such a program
# leaves it): remove-card names the writer, the card keeps its view and its
# line, and the refusal leaves nothing behind.
echo 4242 > "$D/state/DSK2.rawwriter"
out=$(cedev remove-card "$D" DSK2 2>&1) && fail "a card being written raw was taken out: $out"
echo "$out" | grep -q 'DSK2: is being written raw by a program (process 4242' ||
  fail "the refusal does not say the card is written raw: $out"
mountpoint -q "$mp" || fail "the card being written raw lost its file view"
grep -q '^DSK2:' "$D/profile.ini" || fail "the card being written raw left the profile"
[ "$(cat "$D/state/DSK2.rawwriter")" = 4242 ] || fail "the writer's request was touched"
[ ! -e "$D/state/DSK2.removing" ] || fail "the refused removal left its marker"
rm "$D/state/DSK2.rawwriter"
out=$(cedev remove-card "$D" DSK2) || fail "remove-card failed: $out"
echo "$out"
echo "$out" | grep -qF 'card DSK2: (' || fail "remove-card does not say what it took out: $out"
! grep -qF " $(printf '%s' "$mp" | sed 's/ /\\040/g') " /proc/mounts || fail "the card is still mounted"
[ ! -e "$mp" ] || fail "the empty card folder stayed"
! grep -q 'DSK2' "$D/profile.ini" || fail "the profile still names DSK2: $(cat "$D/profile.ini")"
ls "$D/state" | grep -q '^DSK2\.' && fail "state of DSK2 left: $(ls "$D/state")"
[ "$(sha256sum < "$img")" != "$sum" ] || fail "the write through the view did not reach the image"
fsck.fat -n "$img" >/dev/null || fail "the image is not clean after its removal"
MTOOLS_SKIP_CHECK=1 mtype -i "$img" ::/note.txt | grep -q note || fail "the written file is not on the image"
grep -q '^DSK1:' "$D/profile.ini" || fail "the device's own card went too"
out=$(cedev remove-card "$D" DSK7 2>&1) && fail "a card the device lacks was taken out: $out"
echo "$out" | grep -q 'no card DSK7:' || fail "the refusal does not name the card: $out"
echo "remove-card test passed"
