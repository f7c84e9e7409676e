#!/usr/bin/env bash
# Nothing on a card is lost that the user did not choose: the benchmark's raw
# write tests take the card from its file view before they read what they
# write back, so a file written through the view just before is kept; a card
# whose view could not start is raw-only, and the benchmark times no file
# test in its empty folder; write protection switched on while a card is in
# reaches its view; add-card refuses a mount folder outside the device or in
# its system folders.
. "$(dirname "$0")/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
fresh_device >/dev/null
fat_image() { mkfs.fat -C -F 16 -s 1 "$1" 16384 >/dev/null; }

# Mount folders add-card refuses; nothing of them is made or left behind.
img=$D/sd.img
fat_image "$img"
mkdir -p "$D/outside"
ln -s "$D/outside" "$D/root/Elsewhere"
# folder | what the refusal says
refusals=(
  '..\outside|lies outside the device'
  '\Storage Card2\..\..\outside|lies outside the device'
  '\Elsewhere\Card|lies outside the device'
  '\Windows|is in \\Windows'
  '\Windows\Card|is in \\Windows'
  '\Program Files\Card|is in \\Program Files'
  '\|is the device.s root'
)
for c in "${refusals[@]}"; do
  IFS='|' read -r folder said <<< "$c"
  out=$(cedev add-card "$D" "$img" "$folder" 2>&1) && fail "$folder: taken as a mount folder: $out"
  printf '%s\n' "$out" | grep -q "$said" || fail "$folder: the refusal does not say '$said': $out"
  ! grep -q '^DSK2' "$D/profile.ini" || fail "$folder: the card went into the profile"
  [ -z "$(mounted_under "$D/outside")" ] && [ -z "$(ls -A "$D/outside")" ] || fail "$folder: mounted outside the device"
  [ ! -e "$D/root/Windows/Card" ] && [ ! -e "$D/root/Program Files/Card" ] || fail "$folder: a folder was made"
done
rm "$D/root/Elsewhere"

# A file written through the view just before the raw tests is on the card
# after them: every block the raw writes put back was read with the view gone.
cedev add-card "$D" "$img" >/dev/null || fail "add-card failed"
mp=$D/root/Storage\ Card2
mountpoint -q "$mp" || fail "the card has no file view"
profile_set faults DSK2.AccessLog 1
head -c 6M /dev/urandom > "$D/payload.bin"
cp "$D/payload.bin" "$mp/payload.bin"
sync
out=$(cedev run "$D" flshbench_bench.exe 'Storage Card2' '\Temp\bench.txt' raw 2>&1) ||
  fail "the raw tests failed: $out $(cat "$D/root/Temp/bench.txt.log" 2>/dev/null | grep -i 'error\|unable' | head)"
python3 - "$D/state/DSK2.access" <<'PY' || fail "a block was written back that had been read under the view"
import sys
last = {}
writes = 0
for line in open(sys.argv[1]).read().splitlines():
    pid, op, first, count, view = line.split()
    if op == "read":
        last[pid] = (first, count, view)
        continue
    writes += 1
    assert last.get(pid) == (first, count, "noview"), "write %s %s after the read %s" % (first, count, last.get(pid))
assert writes >= 9 * 5, "only %d writes" % writes
PY
mountpoint -q "$mp" || fail "the view did not come back after the raw tests"
cmp "$mp/payload.bin" "$D/payload.bin" || fail "the file written through the view changed"

# Write protection switched on while the card is in: its view is read-only at
# the next start of a program, by its switch or by its image's mode.
img3=$D/sd3.img
fat_image "$img3"
cedev add-card "$D" "$img3" >/dev/null || fail "add-card of the third card failed"
mp3=$D/root/Storage\ Card3
for c in "DSK2|$mp|profile_set faults DSK2.ReadOnly 1" "DSK3|$mp3|chmod 444 $img3"; do
  IFS='|' read -r card view protect <<< "$c"
  case ",$(mount_opts "$view")," in *,rw,*) ;; *) fail "$card: no writable view to start with" ;; esac
  $protect
  cedev run "$D" ceprobe write '\Temp\t.txt' t >/dev/null || fail "$card: the program failed"
  case ",$(mount_opts "$view")," in *,ro,*) ;; *) fail "$card: its view stayed writable: $(mount_opts "$view")" ;; esac
  [ -e "$D/state/$card.writeprotected" ] || fail "$card: not marked write-protected"
done
cedev stop "$D" >/dev/null
cmp <(MTOOLS_SKIP_CHECK=1 mtype -i "$img" ::/payload.bin) "$D/payload.bin" || fail "the file is not on the image"
fsck.fat -n "$img" >/dev/null || fail "the card is not clean"

# A FAT card whose view fusefat refuses is raw-only: the benchmark measures it
# raw and runs no file test in the empty folder, and says why. (It takes the
# third card's place: programs look for raw devices DSK0: to DSK3:.)
cedev remove-card "$D" DSK3 >/dev/null || fail "the third card did not come out"
mkdir -p "$D/nofusefat"
printf '#!/bin/sh\necho "refused for the test" >&2\nexit 1\n' > "$D/nofusefat/fusefat"
chmod +x "$D/nofusefat/fusefat"
img4=$D/sd4.img
fat_image "$img4"
out=$(PATH="$D/nofusefat:$PATH" cedev add-card "$D" "$img4" 2>&1) || fail "add-card of the fourth card failed: $out"
printf '%s\n' "$out" | grep -q 'fusefat could not mount' || fail "add-card does not say the view failed: $out"
grep -q 'fusefat could not mount it' "$D/state/DSK3.rawonly" || fail "the card without a view is not raw-only"
out=$(PATH="$D/nofusefat:$PATH" cedev run "$D" flshbench_bench.exe 'Storage Card3' '\Temp\bench4.txt' 2>&1) &&
  fail "the benchmark of a card without its view reported success: $out"
raw_only_bench "$D/root/Temp/bench4.txt" || fail "the benchmark of the card without a view: $(cat "$D/root/Temp/bench4.txt")"
grep -q 'the file-system tests do not run' "$D/root/Temp/bench4.txt.log" ||
  fail "the benchmark's log does not say why the file-system tests did not run"
[ -z "$(ls -A "$D/root/Storage Card3")" ] || fail "the benchmark left files in the empty folder"
echo "card safety test passed"
