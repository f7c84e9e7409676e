#!/usr/bin/env bash
# A program inside the device writes a file under "\Storage Card"; after the
# card is unmounted, fsck.fat calls the image clean and mtools reads the file
# back byte-identical.
. "$(dirname "$0")/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
fresh_device
img=$D/cards/card1.img
payload=$(python3 -c 'print(";".join("line %04d of the card test" % i for i in range(150)), end="")')
cedev run "$D" ceprobe write '\Storage Card\Documents\e2e.txt' "$payload" || fail "the program failed"
cedev run "$D" ceprobe write '\Storage Card\top.txt' 'x' || fail "the program failed"

# A raw writer's request takes the card's file view away while it stands.
touch "$D/state/DSK1.rawwriter"
cedev run "$D" ceprobe write '\Temp\t.txt' t || fail "the program failed"
! mountpoint -q "$D/root/Storage Card" || fail "file view still there for the raw writer"
[ ! -e "$D/state/DSK1.mounted" ] || fail "the view's marker is left"
cedev status "$D" | grep -q 'view away for a raw writer' || fail "status does not tell"
cedev restart "$D" >/dev/null
mountpoint -q "$D/root/Storage Card" || fail "file view not back after the restart"
[ ! -e "$D/state/DSK1.rawwriter" ] || fail "raw writer request survived the restart"
# A stop ends a raw writer's request too: the next start has the view again.
touch "$D/state/DSK1.rawwriter"
cedev stop "$D" >/dev/null
cedev run "$D" ceprobe write '\Temp\t.txt' t || fail "the program failed"
mountpoint -q "$D/root/Storage Card" || fail "file view not back after a stop and a new start"

# Another FAT image attached as a card gets the next device name and folder.
mkfs.fat -C -F 12 "$D/extra.img" 2048 >/dev/null
cedev add-card "$D" "$D/extra.img"
grep -q '^DSK2:=extra.img' "$D/profile.ini" || fail "stream table: $(cat "$D/profile.ini")"
grep -q '^DSK2:=\\Storage Card2' "$D/profile.ini" || fail "mounts: $(cat "$D/profile.ini")"
mountpoint -q "$D/root/Storage Card2" || fail "second card not mounted"
cedev run "$D" ceprobe write '\Storage Card2\two.txt' second || fail "the program failed"

cedev stop "$D"
[ -z "$(mounted_under "$D")" ] || fail "card still mounted after stop"
fsck.fat -n "$D/extra.img" || fail "second card not clean"
[ "$(mtype -i "$D/extra.img" ::/two.txt)" = second ] || fail "second card file differs"
fsck.fat -n "$img" || fail "fsck.fat -n does not call the image clean"
mtype -i "$img" ::/Documents/e2e.txt > "$D/back.txt"
printf '%s' "$payload" | cmp - "$D/back.txt" || fail "the file read back differs"
[ "$(mtype -i "$img" ::/top.txt)" = x ] || fail "second file differs"
# The sample tree is intact, fragmented file included.
[ "$(mtype -i "$img" ::/Photos/picture.bmp | wc -c)" = 40960 ] || fail "sample file damaged"
echo "card test passed"
