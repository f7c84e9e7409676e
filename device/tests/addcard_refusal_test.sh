#!/usr/bin/env bash
# What add-card refuses, and that a refusal leaves nothing behind: one image
# is one card (the device's own, the same file again, through a link, the
# same block device by another node, a loop device over a card's image),
# only a regular file or a block device is read, and the mount folder is a
# plain name inside the device, judged by where its links lead, that is no
# file, no folder the device itself has, no folder inside or around
# another card's, and one that can be made (no name or path past its limit).
# Each refusal leaves the profile,
# the mounts and the device's folders as they were; a card a failed mount
# would have left in the profile is taken out again; and a profile written
# before these checks, with a FIFO as image, a file as mount folder or one
# image twice, still lets every command end, and the image's second card
# gets no view, said once, the profile left as it is.
. "$(dirname "$0")/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
fresh_device >/dev/null
fat_image() { mkfs.fat -C -F 16 -s 1 "$1" 8192 >/dev/null; }

# The cards it keeps: one at a nested folder, one through a link into
# \My Documents (its folder is where the link leads), and a block device.
fat_image "$D/sd.img"
fat_image "$D/docs.img"
fat_image "$D/free.img"
ln -s "$D/sd.img" "$D/sd.link"
ln -s "My Documents" "$D/root/DocsLink"
out=$(cedev add-card "$D" "$D/sd.img" '\Cards\One' 2>&1) || fail "a card at a nested folder was refused: $out"
mountpoint -q "$D/root/Cards/One" || fail "the nested card has no file view"
out=$(cedev add-card "$D" "$D/docs.img" '\DocsLink\Card' 2>&1) || fail "a card through a link was refused: $out"
grep -q '^DSK3:=\\My Documents\\Card' "$D/profile.ini" || fail "the folder behind the link is not kept: $(cat "$D/profile.ini")"
mountpoint -q "$D/root/My Documents/Card" || fail "the card through a link has no file view"

# A loop device over an image, a second node of the same device, and a loop
# device over a card's image; a host that gives no loop device leaves those
# rows out.
LOOP= LOOP2=
loop_cleanup() {
  local rc=$?
  if [ -n "$LOOP" ]; then
    try "stopping the device before its loop devices go" cedev stop "$D"
    losetup -d "$LOOP" || true
  fi
  [ -z "$LOOP2" ] || losetup -d "$LOOP2" || true
  set +e
  (exit $rc)
  cleanup
}
trap loop_cleanup EXIT
fat_image "$D/block.img"
if LOOP=$(losetup -f --show "$D/block.img" 2>/dev/null); then
  out=$(cedev add-card "$D" "$LOOP" 2>&1) || fail "a block device was refused: $out"
  mknod "$D/block.alias" b "$((16#$(stat -c %t "$LOOP")))" "$((16#$(stat -c %T "$LOOP")))"
  LOOP2=$(losetup -f --show "$D/sd.img") || fail "no second loop device"
else
  LOOP=
  echo "no loop device here (losetup refused): the block device row is left out"
fi

# Fixtures of the refusals.
mkfifo "$D/fifo"
mkdir "$D/adir"
fat_image "$D/new"$'\n'"line.img"
fat_image "$D/blank.img "
touch "$D/root/afile"
long_name=$(printf 'n%.0s' {1..256})
deep_path=$(printf '\\%s' Deep "$(printf 'd%.0s' {1..60})"{1,2,3,4,5})
ln -s Windows "$D/root/WinLink"
ln -s "Program Files" "$D/root/ProgLink"
ln -s "Storage Card" "$D/root/CardLink"

# image | mount folder ("-": the next free one; <NL> a line break, <TAB> a tab) | what the refusal says
refusals=(
  "$D/fifo|-|is a FIFO, not a card image"
  "$D/adir|-|is a folder, not a card image"
  "$D/cards/card1.img|-|is already card DSK1:"
  "$D/sd.img|-|is already card DSK2:"
  "$D/sd.link|-|is already card DSK2:"
  "${LOOP:+$D/block.alias|-|is already card DSK4:}"
  "${LOOP2:+$LOOP2|-|is already card DSK2:}"
  "$D/new<NL>line.img|-|holds a control character"
  "$D/blank.img |-|begins or ends with a blank"
  "$D/free.img|\\afile|is an existing file"
  "$D/free.img|\\New<NL>Line|holds a control character"
  "$D/free.img|\\Tab<TAB>Card|holds a control character"
  "$D/free.img|\\Card*|holds a wildcard"
  "$D/free.img|\\Card?|holds a wildcard"
  "$D/free.img|\\Application Data|is a folder the device itself has"
  "$D/free.img|\\my documents|is a folder the device itself has"
  "$D/free.img|\\Storage Card\\Inner|lies inside DSK1:'s folder"
  "$D/free.img|\\Cards\\One\\Two|lies inside DSK2:'s folder"
  "$D/free.img|\\Cards|holds DSK2:'s folder"
  "$D/free.img|\\storage card|is taken by DSK1:"
  "$D/free.img|\\CardLink|is taken by DSK1:"
  "$D/free.img|\\WinLink\\Card|is in \\Windows, which holds the device's own files (it leads to"
  "$D/free.img|\\ProgLink|is in \\Program Files"
  "$D/free.img|\\Long\\$long_name|holds a name of 256 bytes, longer than a folder name may be here"
  "$D/free.img|$deep_path|is 315 characters long, past the path limit"
)
tree() { find "$D/root" -path "$D/root/Windows" -prune -o -print | sort; }
cp "$D/profile.ini" "$D/profile.before"
tree_before=$(tree)
mounts_before=$(mounted_under "$D")
state_before=$(ls "$D/state")
for c in "${refusals[@]}"; do
  [ -n "$c" ] || continue
  IFS='|' read -r image folder said <<< "$c"
  image=${image//<NL>/$'\n'}
  folder=${folder//<NL>/$'\n'}
  folder=${folder//<TAB>/$'\t'}
  # A FIFO taken as a card kept add-card waiting: that is a failure too.
  if [ "$folder" = - ]; then
    out=$(timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" add-card "$D" "$image" 2>&1) &&
      fail "$image: taken as a card: $out"
  else
    out=$(timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" add-card "$D" "$image" "$folder" 2>&1) &&
      fail "$image at $folder: taken as a card: $out"
  fi
  printf '%s\n' "$out" | grep -qF "$said" || fail "$image at $folder: the refusal does not say '$said': $out"
  cmp -s "$D/profile.ini" "$D/profile.before" || fail "$image at $folder: the profile changed: $(cat "$D/profile.ini")"
  [ "$(mounted_under "$D")" = "$mounts_before" ] || fail "$image at $folder: the mounts changed: $(mounted_under "$D")"
  [ "$(tree)" = "$tree_before" ] || fail "$image at $folder: the device's folders changed: $(diff <(echo "$tree_before") <(tree))"
  [ "$(ls "$D/state")" = "$state_before" ] || fail "$image at $folder: state left: $(ls "$D/state")"
done

# The device goes on after the refusals: a program writes to its own card.
out=$(cedev run "$D" ceprobe write '\Storage Card\after.txt' after 2>&1) || fail "a run after the refusals failed: $out"
[ "$(cat "$D/root/Storage Card/after.txt")" = after ] || fail "the file written after the refusals is not on the card"

# A mount that fails on the way (here: add-card ended while fusefat runs)
# leaves no card in the profile, no view and no folder.
tree_before=$(tree)
mounts_before=$(mounted_under "$D")
state_before=$(ls "$D/state")
mkdir -p "$D/endingfusefat"
printf '#!/bin/sh\nkill -TERM $PPID\nexit 1\n' > "$D/endingfusefat/fusefat"
chmod +x "$D/endingfusefat/fusefat"
out=$(PATH="$D/endingfusefat:$PATH" cedev add-card "$D" "$D/free.img" 2>&1) && fail "an ended add-card succeeded: $out"
printf '%s\n' "$out" | grep -q 'could not be put in .*the profile is as it was' || fail "the ended add-card does not say so: $out"
cmp -s "$D/profile.ini" "$D/profile.before" || fail "the ended add-card left the profile changed: $(cat "$D/profile.ini")"
[ "$(tree)" = "$tree_before" ] || fail "the ended add-card left folders: $(diff <(echo "$tree_before") <(tree))"
[ "$(ls "$D/state")" = "$state_before" ] || fail "the ended add-card left state: $(ls "$D/state")"
[ "$(mounted_under "$D")" = "$mounts_before" ] || fail "the ended add-card left a view: $(mounted_under "$D")"

# A profile written before these checks (by hand or by an older tooling)
# with a FIFO as image and a file as mount folder: a run ends and says why
# those cards have no view, instead of waiting forever or failing.
profile_set streams DSK6: "$D/fifo"
profile_set mounts DSK6: '\Storage Card6'
profile_set streams DSK7: free.img
profile_set mounts DSK7: '\afile'
# DSK2:'s image again, through a link.
profile_set streams DSK8: "$D/sd.link"
profile_set mounts DSK8: '\Storage Card8'
cp "$D/profile.ini" "$D/profile.before"
out=$(timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" ceprobe write '\Temp\t.txt' t 2>&1) ||
  fail "a run with those cards in the profile failed: $out"
printf '%s\n' "$out" | grep -q 'DSK6: .*fifo is no regular file or block device' || fail "the FIFO card is not told: $out"
printf '%s\n' "$out" | grep -q 'DSK7: its folder \\afile cannot be made' || fail "the card at a file is not told: $out"
[ -f "$D/root/afile" ] || fail "the file at the card's folder went"
told=$(printf '%s\n' "$out" | grep -c 'DSK8: .*sd.link is the image of card DSK2: too') || true
[ "$told" = 1 ] || fail "the second card of DSK2:'s image is told $told times: $out"
! mountpoint -q "$D/root/Storage Card8" || fail "the second card of DSK2:'s image has a view: $(mounted_under "$D")"
mountpoint -q "$D/root/Cards/One" || fail "DSK2: lost its view to its second card"
cmp -s "$D/profile.ini" "$D/profile.before" || fail "the run changed the profile: $(cat "$D/profile.ini")"
echo "add-card refusal test passed"
