#!/usr/bin/env bash
# Cards attached without harm: an image that is no readable FAT volume is
# attached raw only with one message, a read-only image or a card with its
# write-protect switch on gets a read-only view and refuses raw writes with
# the write-protect error, and after the device stops no image has changed in
# size or content, the device's own card included (the file view's shutdown
# flags are put back).
. "$(dirname "$0")/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
fresh_device >/dev/null
# Mounted at once, without a program: the card must still come back unchanged.
card_sum=$(sha256sum < "$D/cards/card1.img")

fat_image() { mkfs.fat -C -F 16 -s 1 "$1" 8192 >/dev/null; }
poke() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

# name | how the image is made | what the one message says | file view
cases=(
  "random|head -c 8M /dev/urandom > IMG|holds no FAT volume|none"
  "no signature|fat_image IMG; poke IMG 510 '\\x00\\x00'|holds no FAT volume|none"
  "no FAT sectors|fat_image IMG; poke IMG 22 '\\x00\\x00'|fsck.fat cannot read|none"
  "read-only|fat_image IMG; chmod 444 IMG|is write-protected: its file view is read-only|ro"
  "switch|fat_image IMG; printf '[faults]\\r\\nDSK6.ReadOnly=1\\r\\n' >> \"$D/profile.ini\"|is write-protected: its file view is read-only|ro"
  "sound|fat_image IMG|= .* at \\\\Storage Card|rw"
)
declare -A sums sizes
n=1
for c in "${cases[@]}"; do
  IFS='|' read -r name make said view <<< "$c"
  n=$((n + 1))
  img=$D/card$n.img
  eval "${make//IMG/\"\$img\"}"
  [ $n = 2 ] && cp "$img" "$D/random.img"
  sums[$n]=$(sha256sum < "$img")
  sizes[$n]=$(stat -c %s "$img")
  out=$(cedev add-card "$D" "$img" 2>&1) || fail "$name: add-card failed: $out"
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "$name: not one message: $out"
  printf '%s\n' "$out" | grep -q "$said" || fail "$name: the message does not say '$said': $out"
  printf '%s\n' "$out" | grep -q 'DSK[0-9]::' && fail "$name: a doubled colon: $out"
  mp=$D/root/Storage\ Card$n
  case $view in
    none) ! mountpoint -q "$mp" || fail "$name: given a file view" ;;
    ro) grep -F " $(printf '%s' "$mp" | sed 's/ /\\040/g') " /proc/mounts | grep -q '[ ,]ro[ ,]' ||
          fail "$name: no read-only view" ;;
    rw) mountpoint -q "$mp" || fail "$name: no file view" ;;
  esac
done

# A run starts every card again: the failures are told once each, and the
# random card is reached raw as Format would reach it (one sector written).
out=$(cedev run "$D" storage_rawwrite.exe 'DSK2:' 0 0xA5 '\Storage Card2' 2>&1) || fail "no raw write: $out"
[ "$(printf '%s\n' "$out" | grep -c 'attached raw only')" = 3 ] || fail "not one message per raw card: $out"
# Root could write the read-only image: the device must not.
for card in DSK5 DSK6; do
  out=$(cedev run "$D" storage_rawwrite.exe "$card:" 0 0xA5 "\\Storage Card${card#DSK}" 2>&1) &&
    fail "$card: a raw write to a write-protected card passed: $out"
  grep -q '^write: failed 19$' "$D/root/Temp/rawwrite.txt" || fail "$card: not refused as write-protected: $(cat "$D/root/Temp/rawwrite.txt")"
  grep -q '^view after: yes$' "$D/root/Temp/rawwrite.txt" || fail "$card: the refused writer took the view away"
done

cedev stop "$D" >/dev/null
[ -z "$(mounted_under "$D")" ] || fail "a card is still mounted"
[ "$(head -c 512 "$D/card2.img" | tr -d '\245' | wc -c)" = 0 ] || fail "the raw write did not reach the random card"
head -c 512 /dev/zero | tr '\0' '\245' | dd of="$D/random.img" conv=notrunc status=none
cmp "$D/random.img" "$D/card2.img" || fail "the random card changed beyond the sector written"
unset 'sums[2]'
for i in "${!sums[@]}"; do
  [ "$(stat -c %s "$D/card$i.img")" = "${sizes[$i]}" ] || fail "card$i.img changed its size"
  [ "$(sha256sum < "$D/card$i.img")" = "${sums[$i]}" ] || fail "card$i.img changed"
done
[ "$(sha256sum < "$D/cards/card1.img")" = "$card_sum" ] || fail "the device's card changed without a write"
echo "add-card test passed"
