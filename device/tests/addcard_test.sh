#!/usr/bin/env bash
# Cards attached without harm: an image that is no readable FAT volume (or
# holds it in a partition) is attached raw only with one message; a read-only
# image, one on a read-only mount or a card with its write-protect switch on
# gets a read-only view and refuses raw writes with the write-protect error;
# and after the device stops no image has changed in size or content, the
# device's own card included (the file view's shutdown flags are put back).
. "$(dirname "$0")/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
fresh_device >/dev/null
# Mounted at once, without a program: the card must still come back unchanged.
card_sum=$(sha256sum < "$D/cards/card1.img")

fat_image() { mkfs.fat -C -F 16 -s 1 "$1" 8192 >/dev/null; }
poke() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
# A disk with a partition table whose one partition holds the FAT volume.
partitioned() {
  fat_image "$1.part"
  head -c 1M /dev/zero >"$1"
  cat "$1.part" >>"$1"
  rm "$1.part"
  python3 - "$1" <<'PY'
import struct, sys
with open(sys.argv[1], "r+b") as f:
    f.seek(446)
    f.write(bytes([0, 0, 0, 0, 0x06, 0, 0, 0]) + struct.pack("<II", 2048, 16384))
    f.seek(510)
    f.write(b"\x55\xaa")
PY
}
# The image on a read-only mount (the file bound read-only onto itself); a
# host that refuses the mount leaves the case out.
ro_mount() { mount --bind "$1" "$1" 2>/dev/null && mount -o remount,ro,bind "$1" 2>/dev/null; }
ROCARD=
ro_cleanup() {
  local rc=$?
  [ -z "$ROCARD" ] || umount "$ROCARD" 2>/dev/null || true
  set +e
  (exit $rc)
  cleanup
}
trap ro_cleanup EXIT

# name | how the image is made | what the one message says | file view
cases=(
  "random|head -c 8M /dev/urandom > IMG|holds no FAT volume|none"
  "no signature|fat_image IMG; poke IMG 510 '\\x00\\x00'|holds no FAT volume|none"
  "no FAT sectors|fat_image IMG; poke IMG 22 '\\x00\\x00'|fsck.fat cannot read|none"
  "read-only|fat_image IMG; chmod 444 IMG|is write-protected: its file view is read-only|ro"
  "switch|fat_image IMG; printf '[faults]\\r\\nDSK6.ReadOnly=1\\r\\n' >> \"$D/profile.ini\"|is write-protected: its file view is read-only|ro"
  "sound|fat_image IMG|= .* at \\\\Storage Card|rw"
  "partitioned|partitioned IMG|holds its FAT volume in a partition|none"
  "read-only mount|fat_image IMG; ro_mount IMG && ROCARD=IMG|is write-protected: its file view is read-only|ro"
)
declare -A sums sizes
n=1
for c in "${cases[@]}"; do
  IFS='|' read -r name make said view <<< "$c"
  n=$((n + 1))
  img=$D/card$n.img
  eval "${make//IMG/\"\$img\"}" || true
  if [ "$name" = "read-only mount" ] && [ -z "$ROCARD" ]; then
    echo "read-only mounts refused here: that case is left out"
    rm -f "$img"
    break
  fi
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
[ "$(printf '%s\n' "$out" | grep -c 'attached raw only')" = 4 ] || fail "not one message per raw card: $out"
# Root could write the read-only image: the device must not.
for card in DSK5 DSK6 ${ROCARD:+DSK9}; do
  out=$(cedev run "$D" storage_rawwrite.exe "$card:" 0 0xA5 "\\Storage Card${card#DSK}" 2>&1) &&
    fail "$card: a raw write to a write-protected card passed: $out"
  grep -q '^write: failed 19$' "$D/root/Temp/rawwrite.txt" || fail "$card: not refused as write-protected: $(cat "$D/root/Temp/rawwrite.txt")"
  grep -q '^view after: yes$' "$D/root/Temp/rawwrite.txt" || fail "$card: the refused writer took the view away"
done

# The benchmark reaches the random card too: its raw tests measure it and give
# every sector back, and no file-system test times the empty folder.
out=$(cedev run "$D" flshbench_bench.exe 'Storage Card2' '\Temp\rawbench.txt' 2>&1) &&
  fail "the benchmark of a card without a file system reported success: $out"
raw_only_bench "$D/root/Temp/rawbench.txt" || fail "the benchmark of the random card: $(cat "$D/root/Temp/rawbench.txt")"
grep -q 'the file-system tests do not run' "$D/root/Temp/rawbench.txt.log" ||
  fail "the benchmark's log does not say why the file-system tests did not run"

cedev stop "$D" >/dev/null
if [ -n "$ROCARD" ]; then
  umount "$ROCARD" || fail "the read-only mount of $ROCARD does not go"
  ROCARD=
fi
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
