#!/usr/bin/env bash
# tarnwell's storage modules over two cards, driven from the main window as a
# user would (tarnwell_drive): Next and Back between the volumes, a second
# card that is read-only, has bad sectors, or is formatted alone, and a third
# that holds no FAT volume. Every card a module must not write to is compared
# byte for byte; a formatted one is read back by fsck.fat and our own decoder.
#
#   volumes_test.sh read|format
#
# Each group runs in a device of its own (CEDEV_TEST_DIR), so that the two are
# separate tests that can run side by side: read (the modules that only read,
# and the bad sectors' recovery) and format (the second card and the raw one).
. "$(dirname "$0")/lib.sh"
group=${1:-}
case $group in read | format) ;; *) fail "no test group '$group' (read or format)" ;; esac
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
[ -f "$BUILD_DIR/bin/tarnwell_drive.exe" ] || fail "the build has no tarnwell_drive.exe"
IMG=$D.images
SHOTS=$BUILD_DIR/artifacts/tarnwell
mkdir -p "$SHOTS"
python3 "$ROOT/maintenance/app/tests/tarnwell_images.py" "$IMG" >/dev/null || fail "could not make the card images"
export ROOT
CARD1=$D/cards/card1.img
CARD2=$D/card2.img

# A small second card without a label (the file view would show it as a
# file): make_card <image> <FAT type> <KiB> <sectors per cluster>.
make_card() {
  rm -f "$1"
  mkfs.fat -C -F "$2" -s "$4" "$1" "$3" >/dev/null || fail "could not make $1"
}
# The read-only card: five files, two of them in one folder.
make_card "$IMG/ro.img" 12 4096 4
mmd -i "$IMG/ro.img" ::/SUB
for f in A.TXT:100 B.BIN:2048 C.BIN:5000 SUB/D.DAT:1 SUB/E.DAT:9000; do
  head -c "${f#*:}" /dev/urandom >"$IMG/put.tmp"
  mcopy -i "$IMG/ro.img" "$IMG/put.tmp" "::/${f%:*}"
done
# The card with bad sectors, and the one the format module erases.
make_card "$IMG/bad2.img" 16 8192 1
head -c 70000 /dev/urandom >"$IMG/put.tmp"
mcopy -i "$IMG/bad2.img" "$IMG/put.tmp" ::/PHOTO.BIN
cp "$IMG/bad2.img" "$IMG/fmt.img"
rm -f "$IMG/put.tmp"
first=$(python3 -c "import sys; sys.path.insert(0, '$ROOT/testing'); from fatimage import Volume
print(Volume('$IMG/bad2.img').first_data_sector)")
export DRIVE_BAD_SECTORS=$((first + 10)),$((first + 300))

fresh_device --screen 240x320 >/dev/null
cp "$IMG/fmt.img" "$CARD2"
out=$(cedev add-card "$D" "$CARD2" 2>&1) || fail "add-card: $out"
printf '%s\n' "$out" | grep -q 'Storage Card2' || fail "the second card is not \\Storage Card2: $out"

# drive <scenario> <card 1> <card 2> [ro]: both cards go in (the second
# read-only when asked), the scenario runs, the device stops so that the
# cards can be read.
drive() {
  step "cedev stop" cedev stop "$D"
  [ -z "$(mounted_under "$D")" ] || fail "cards still mounted before $1"
  cp "$IMG/$2" "$CARD1"
  chmod 644 "$CARD2"
  cp "$IMG/$3" "$CARD2"
  [ "${4:-}" != ro ] || chmod 444 "$CARD2"
  rm -f "$D/drive.xml"
  timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" tarnwell_drive.exe "--gtest_filter=Drive.$1" \
    '--gtest_output=xml:T:\drive.xml' >"$D/drive.out" 2>&1 || {
    cat "$D/drive.xml" 2>/dev/null || cat "$D/drive.out"
    fail "scenario $1 failed"
  }
  cedev stop "$D" >/dev/null
  [ -z "$(mounted_under "$D")" ] || fail "card left mounted after $1"
}

unchanged() { cmp -s "$IMG/$1" "$2" || fail "$3 changed $(basename "$2")"; }

# The third card: its boot sector is damaged (no FAT volume, attached raw only).
CARD3=$D/card3.img
third_card() {
  cp "$IMG/bad.img" "$CARD3"
  out=$(cedev add-card "$D" "$CARD3" 2>&1) || fail "add-card: $out"
  grep -qi 'Storage Card3' "$D/profile.ini" || fail "the third card is not \\Storage Card3: $out"
}

read_group() {
  # The second card is read-only: its view is read-only, and slack only reads.
  drive SlackAnalysisTwoVolumes frag.img ro.img ro
  unchanged frag.img "$CARD1" "slack analysis"
  unchanged ro.img "$CARD2" "slack analysis"

  third_card
  # The third card holds no FAT volume: neither Fragmentation status nor Defragment offers it, and the read-only
  # second card is only read.
  drive FragmentationStatusTwoVolumes frag.img ro.img ro
  unchanged frag.img "$CARD1" "fragmentation status"
  unchanged ro.img "$CARD2" "fragmentation status"
  unchanged bad.img "$CARD3" "fragmentation status"
  drive DefragmentOffersNoCardWithoutAFileSystem frag.img ro.img ro
  unchanged frag.img "$CARD1" "the defragment chooser"
  unchanged ro.img "$CARD2" "the defragment chooser"
  unchanged bad.img "$CARD3" "the defragment chooser"
  # Two sectors of the second card's data area fail every read.
  printf '\n[faults]\nDSK2.BadRead=%s\n' "$DRIVE_BAD_SECTORS" >>"$D/profile.ini"
  drive RecoverBadSectorsSeveralCards frag.img bad2.img
  unchanged frag.img "$CARD1" "bad sector recovery"
  unchanged bad2.img "$CARD2" "bad sector recovery"
  unchanged bad.img "$CARD3" "bad sector recovery"
  python3 - "$D/profile.ini" <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")
open(sys.argv[1], "w").write("\n".join(l for l in lines if not l.startswith("DSK2.BadRead=")))
PY
}

format_group() {
  third_card

  # Format of the second card alone, twice: the first card stays byte for byte,
  # the second is the clean, empty FAT16 volume of the second choice.
  drive FormatSecondCard frag.img fmt.img
  unchanged frag.img "$CARD1" "format of the second card"
  unchanged bad.img "$CARD3" "format of the second card"
  out=$(fsck.fat -n "$CARD2" 2>&1) || fail "format: fsck.fat -n does not call the second card clean: $out"
  python3 - "$CARD2" <<'PY' || fail "format: the second card is not the FAT16 volume chosen"
import os, sys
sys.path.insert(0, os.path.join(os.environ["ROOT"], "testing"))
from fatimage import Volume
v = Volume(sys.argv[1])
assert v.type == 16 and v.spc == 1, (v.type, v.spc)
assert not list(v.walk()), "files left"
PY

  # The third card holds no FAT volume (attached raw only): Card information
  # describes it and changes nothing; Format offers it and formats it as its page offers; the other cards stay byte for byte, and the
  # third is a clean, empty FAT volume that the next start shows as a folder.
  unchanged bad.img "$CARD3" "the runs before the raw card's format"
  drive CardInformationRawCard frag.img fmt.img
  unchanged frag.img "$CARD1" "card information on the raw card"
  unchanged fmt.img "$CARD2" "card information on the raw card"
  unchanged bad.img "$CARD3" "card information on the raw card"
  drive FormatRawCard frag.img fmt.img
  unchanged frag.img "$CARD1" "format of the raw card"
  unchanged fmt.img "$CARD2" "format of the raw card"
  out=$(fsck.fat -n "$CARD3" 2>&1) || fail "format of the raw card: fsck.fat -n does not call it clean: $out"
  python3 - "$CARD3" <<'PY' || fail "format of the raw card: not an empty FAT volume"
import os, sys
sys.path.insert(0, os.path.join(os.environ["ROOT"], "testing"))
from fatimage import Volume
v = Volume(sys.argv[1])
assert v.type in (12, 16, 32), v.type
assert not list(v.walk()), "files left"
PY
  out=$(timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" ceprobe write '\Storage Card3\after.txt' after 2>&1) ||
    fail "no file written to the formatted card's folder: $out"
  ! printf '%s\n' "$out" | grep -q 'DSK3.*raw only' || fail "the formatted card is still raw only: $out"
  cedev stop "$D" >/dev/null
  [ "$(MTOOLS_SKIP_CHECK=1 mtype -i "$CARD3" ::/after.txt)" = after ] || fail "the formatted card's folder is not the card"
  out=$(fsck.fat -n "$CARD3" 2>&1) || fail "the formatted card is not clean after a file was written to it: $out"
}

"${group}_group"

cp "$D/shots"/*_two_*.png "$SHOTS/" 2>/dev/null || true
rm -rf "$IMG"
echo "two-volume modules test ($group) passed"
