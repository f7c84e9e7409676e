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
cedev stop "$D"
[ -z "$(mounted_under "$D")" ] || fail "card still mounted after stop"
fsck.fat -n "$img" || fail "fsck.fat -n does not call the image clean"
mtype -i "$img" ::/Documents/e2e.txt > "$D/back.txt"
printf '%s' "$payload" | cmp - "$D/back.txt" || fail "the file read back differs"
[ "$(mtype -i "$img" ::/top.txt)" = x ] || fail "second file differs"
# The sample tree is intact, fragmented file included.
[ "$(mtype -i "$img" ::/Photos/picture.bmp | wc -c)" = 40960 ] || fail "sample file damaged"
echo "card test passed"
