#!/usr/bin/env bash
# tarnwell's Defragment, Fragmentation status, Scan Disk, finder, file cleanup,
# storage cache and Free RAM modules
# driven as a user would, inside the emulated device (tarnwell_drive runs the
# real main dialog and answers its pages), with the card checked afterwards by
# fsck.fat, mtools and our own short decoder. Screenshots at 240x320 and
# 320x240 are kept in <build>/artifacts/tarnwell.
#
#   tarnwell_modules_test.sh <group>
#
# Each group runs in a device of its own (CEDEV_TEST_DIR), so that the groups
# are separate tests that can run side by side: screen-<shape> (the card
# modules at that screen, 240x320 or 320x240), pages-<shape> (the storage
# cache, Free RAM and uninstaller pages there), restart (the safe-mode restart
# declined and accepted), cards (full, unreadable and busy cards, bad sectors,
# format), scandisk, finders, benchmark and fresh (every module on a fresh
# installation, whose logging is off) and dense (the lettering at 480x640).
. "$(dirname "$0")/../../../device/tests/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
[ -f "$BUILD_DIR/bin/tarnwell_drive.exe" ] || fail "the build has no tarnwell_drive.exe"
IMG=$D.images
SHOTS=$BUILD_DIR/artifacts/tarnwell
mkdir -p "$SHOTS"
python3 "$ROOT/maintenance/app/tests/tarnwell_images.py" "$IMG" >/dev/null || fail "could not make the card images"
export ROOT

fragmented() {
  python3 - "$1" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.environ["ROOT"], "testing"))
from fatimage import Volume
v = Volume(sys.argv[1])
print(sum(1 for item in v.walk() if item.first and v.fragments(item.first)))
PY
}

# fsck.fat -n must call the card clean.
check_clean() {
  local out
  out=$(fsck.fat -n "$1" 2>&1) && return 0
  fail "$2: fsck.fat -n does not call the card clean: $out"
}

# drive <scenario> <card image>: the card goes in, the scenario runs, the
# device stops so that the card can be read.
drive() {
  # Never a card copied over one still in use.
  step "cedev stop" cedev stop "$D"
  cp "$IMG/$2" "$D/cards/card1.img"
  rm -f "$D/drive.xml"
  local rc=0
  timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" tarnwell_drive.exe "--gtest_filter=Drive.$1" \
    '--gtest_output=xml:T:\drive.xml' >"$D.run.log" 2>&1 </dev/null || rc=$?
  if [ $rc != 0 ]; then
    cat "$D/drive.xml" 2>/dev/null
    fail "scenario $1 failed (cedev run: exit $rc):
$(tail -n 60 "$D.run.log")"
  fi
  cedev stop "$D" >/dev/null
  [ -z "$(mounted_under "$D")" ] || fail "card left mounted after $1"
}

sums_unchanged() {
  while read -r path sum; do
    got=$(mtype -i "$D/cards/card1.img" "::$path" | sha256sum | cut -d' ' -f1)
    [ "$got" = "$sum" ] || fail "$path changed ($1)"
  done < "$IMG/frag.sums"
}

group=${1:?usage: tarnwell_modules_test.sh <group>}

# screen_device <shape>: a fresh device at that screen, its screenshots apart.
screen_device() {
  fresh_device --screen $1 >/dev/null
  export DRIVE_SHOT_SUFFIX=_$1
  rm -rf "$D/shots"
}

# keep_shots <shape> <name>...: each page's screenshot is there at the screen's
# size, and goes to the artifacts with the message boxes'.
keep_shots() {
  local screen=$1 s f
  shift
  for s in "$@"; do
    f=$D/shots/${s}_$screen.png
    [ "$(identify -format '%wx%h' "$f")" = $screen ] || fail "$s: no $screen screenshot"
    cp "$f" "$SHOTS/"
  done
  cp "$D/shots"/*_box*.png "$SHOTS/" || fail "no message box screenshots ($screen)"
}

# The card modules at one screen shape.
screen_group() {
  local screen=$1
  screen_device $screen
  drive Defragment frag.img
  check_clean "$D/cards/card1.img" "defragment $screen"
  sums_unchanged "defragment $screen"
  [ "$(fragmented "$D/cards/card1.img")" = 0 ] || fail "files still fragmented ($screen)"
  # A scan asking before its repair: the page stays in front after every answer.
  drive ScanDiskAsked lost.img
  check_clean "$D/cards/card1.img" "scan disk with questions $screen"
  # Fragmentation status measures and writes nothing.
  drive FragmentationStatus frag.img
  cmp -s "$IMG/frag.img" "$D/cards/card1.img" || fail "fragmentation status changed the card ($screen)"
  drive SlackAnalysis frag.img
  cmp -s "$IMG/frag.img" "$D/cards/card1.img" || fail "slack analysis changed the card ($screen)"
  # Card information reads the card and changes nothing.
  drive CardInformation frag.img
  cmp -s "$IMG/frag.img" "$D/cards/card1.img" || fail "card information changed the card ($screen)"
  [ "$(identify -format '%wx%h' "$D/shots/cardinfo_$screen.png")" = $screen ] || fail "cardinfo: no $screen screenshot"
  cp "$D/shots/cardinfo_$screen.png" "$SHOTS/"
  # File cleanup on the card: exactly the ticked files and the emptied folder
  # go; the ticked folder that still holds a file stays, nothing else changes.
  drive FileCleanupOnCard cleanup.img
  check_clean "$D/cards/card1.img" "file cleanup $screen"
  sums_unchanged "file cleanup $screen"
  while read -r p; do
    ! mdir -i "$D/cards/card1.img" "::$p" >/dev/null 2>&1 || fail "file cleanup: $p left ($screen)"
  done <"$IMG/cleanup.gone"
  while read -r p sum; do
    [ "$(mtype -i "$D/cards/card1.img" "::$p" 2>/dev/null | sha256sum | cut -d' ' -f1)" = "$sum" ] ||
      fail "file cleanup: $p changed or went ($screen)"
  done <"$IMG/cleanup.kept"
  mdir -i "$D/cards/card1.img" ::/CLEAN/SUB >/dev/null 2>&1 || fail "file cleanup: the folder SUB went ($screen)"
  # "ShredFilesOnDelete" is on: the deleted files' bytes were overwritten.
  python3 - "$IMG/cleanup.img" "$D/cards/card1.img" "$IMG/cleanup.shred" <<'PY' || fail "file cleanup: not shredded ($screen)"
import sys
before, after = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
for line in open(sys.argv[3]):
    path, head = line.split()
    assert before.count(bytes.fromhex(head)) == 1, path
    if bytes.fromhex(head) in after:
        sys.exit("the bytes of %s are still on the card" % path)
PY
  keep_shots $screen main chooser defragment_page report frag_status slack cleanup_step1 cleanup_step3 scandisk_page
}

# The pages that work on the device rather than the card, at one screen shape.
pages_group() {
  local screen=$1
  screen_device $screen
  # Storage cache: OK without a change asks nothing; the 4 MB preset writes
  # the settings and offers the restart, declined at its second question.
  drive StorageCacheUnchanged frag.img
  drive StorageCacheChanged frag.img
  ! grep -q '^restart' "$D/events.log" 2>/dev/null || fail "storage cache: the device restarted ($screen)"
  cmp -s "$IMG/frag.img" "$D/cards/card1.img" || fail "storage cache changed the card ($screen)"
  # Free RAM: the run, its statistics and its report.
  drive FreeRam frag.img
  # The uninstaller removes a seeded application through the device's
  # unloader, and the program still closes when asked a few seconds later.
  drive UninstallThenClose frag.img
  sums_unchanged "uninstall $screen"
  keep_shots $screen main uninstall storage_cache free_ram
}

# The dense screen: the soft keys and a report's caption at the size of the
# pages, in a device whose Wine runs at the screen's dpi.
dense_group() {
  screen_device 480x640
  drive FreeRam frag.img
  keep_shots 480x640 main report
}

# The groups below run on the landscape screen.
landscape_device() { screen_device 320x240; }

restart_group() {
landscape_device
# The safe-mode restart accepted, the restart itself declined: the run goes
# on without it and leaves no request, shortcut or saved folder behind.
drive DefragmentSafeModeRestartDeclined frag.img
! grep -q '^restart' "$D/events.log" 2>/dev/null || fail "the device restarted"
sums_unchanged "declined restart"

# Accepted: the device restarts, runfold starts the program again, and the
# pending defragmentation runs once at that start and its request is cleared
# (the restarted scenario checks that inside the device; the boot log has it).
step "cedev stop" cedev stop "$D"
cp "$IMG/frag.img" "$D/cards/card1.img"
out=$(timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" tarnwell_drive.exe \
        --gtest_filter=Drive.DefragmentSafeModeRestartAccepted 2>&1) || fail "accepted restart: $out"
grep -q '^restart' "$D/events.log" || fail "the device did not restart"
echo "$out" | grep -qF 'boot: [       OK ] Drive.PendingJobAfterRestart' || fail "pending job after the restart: $out"
! echo "$out" | grep -qF 'FAILED' || fail "pending job after the restart: $out"
cedev stop "$D" >/dev/null
check_clean "$D/cards/card1.img" "defragment after the restart"
sums_unchanged "defragment after the restart"
[ "$(fragmented "$D/cards/card1.img")" = 0 ] || fail "files still fragmented after the pending job"
[ ! -e "$D/root/Windows/StartUp/Runfold.lnk" ] || fail "the start-up shortcut is left"
}

cards_group() {
landscape_device
# A full card: nothing moves, the run says why, and the card is left byte for byte.
drive DefragmentFullCard full.img
cmp -s "$IMG/full.img" "$D/cards/card1.img" || fail "a defragmentation that moved nothing changed the card"

# A damaged boot sector: the card holds no FAT volume, Defragment does not
# offer it, and the card stays as it was.
drive DefragmentUnreadableCard bad.img
cmp -s "$IMG/bad.img" "$D/cards/card1.img" || fail "the unreadable card was changed"

# The card's only fragmented file held open: the run says so, the card stays.
drive DefragmentFileInUse inuse.img
cmp -s "$IMG/inuse.img" "$D/cards/card1.img" || fail "a defragmentation that moved nothing changed the card"

# Bad sectors on a sound card: every data sector read, nothing changed.
drive RecoverBadSectors frag.img
cmp -s "$IMG/frag.img" "$D/cards/card1.img" || fail "the bad-sector read check changed the card"

# Format to FAT12 with 32 KB clusters: a clean card of that kind, empty.
drive Format frag.img
check_clean "$D/cards/card1.img" "format"
python3 - "$D/cards/card1.img" <<'PY' || fail "format: the card is not the FAT12 volume chosen"
import os, sys
sys.path.insert(0, os.path.join(os.environ["ROOT"], "testing"))
from fatimage import Volume
v = Volume(sys.argv[1])
assert v.type == 12 and v.spc == 64, (v.type, v.spc)
assert not list(v.walk()), "files left"
PY
cp "$D/shots/format_format.png" "$SHOTS/" 2>/dev/null || fail "format: no screenshot"
}

scandisk_group() {
landscape_device
# Scan Disk on a card with a lost chain: verify only changes nothing...
drive ScanDiskVerifyOnly lost.img
cmp -s "$IMG/lost.img" "$D/cards/card1.img" || fail "verify-only changed the card"
# ...repairs leave it clean...
drive ScanDiskRepair lost.img
check_clean "$D/cards/card1.img" "scan disk repair"
sums_unchanged "scan disk repair"
# ...and kept lost chains come back as files in the root.
drive ScanDiskKeepLostChains lost.img
check_clean "$D/cards/card1.img" "scan disk keeping chains"
# "FILE%04d.CHK" holding the three lost clusters.
mdir -i "$D/cards/card1.img" ::/ | grep -q '^FILE[0-9]\{4\} *CHK  *6144 ' ||
  fail "no FILE%04d.CHK of 3 clusters: $(mdir -i "$D/cards/card1.img" ::/ | grep -v '^F0')"
sums_unchanged "scan disk keeping chains"
}

finders_group() {
landscape_device
# Duplicate files: the copies go, the first of the group and the card stay
# (the scenario checks the device's files; the card must not change).
drive DuplicateFiles frag.img
sums_unchanged "duplicate files"
[ "$(find "$D/root/My Documents/drive" -type f | wc -l)" = 1 ] || fail "duplicate files: not exactly one copy left"
cp "$D/shots"/finder_results*.png "$SHOTS/" 2>/dev/null || fail "duplicate files: no screenshot"
# The other finders, each on a fixture of its own in the device's files.
for scenario in LargeFiles LargeFolders BrokenShortcuts; do
  rm -rf "$D/root/My Documents/drive"
  drive $scenario frag.img
  sums_unchanged "$scenario"
done
rm -rf "$D/root/My Documents/drive"
cp "$D/shots"/finder_results*.png "$SHOTS/" 2>/dev/null || fail "finders: no screenshot"
# Duplicates on the card: the ticked copies are gone from the card itself, one
# member of each group is left with its bytes, and nothing else changed.
drive DuplicateFilesOnCard dupes.img
check_clean "$D/cards/card1.img" "duplicates on the card"
sums_unchanged "duplicates on the card"
card_sum() { mtype -i "$D/cards/card1.img" "::$1" 2>/dev/null | sha256sum | cut -d' ' -f1; }
on_card() { mtype -i "$D/cards/card1.img" "::$1" >/dev/null 2>&1; }
while IFS='|' read -r sum members; do
  IFS='|' read -ra paths <<<"$members"
  left=0
  for p in "${paths[@]}"; do
    on_card "$p" || continue
    left=$((left + 1))
    [ "$(card_sum "$p")" = "$sum" ] || fail "duplicates on the card: $p changed"
  done
  [ $left = 1 ] || fail "duplicates on the card: $left of ${paths[*]} left, not 1"
done <"$IMG/dupes.groups"
while read -r p sum; do
  on_card "$p" && [ "$(card_sum "$p")" = "$sum" ] || fail "duplicates on the card: $p (not a copy) changed or went"
done <"$IMG/dupes.kept"
cp "$D/shots"/*_box*.png "$SHOTS/" || fail "no message box screenshots"
}

benchmark_group() {
# The card benchmark with every test on a roomy card: the file tests leave no
# temporary tree and the card clean, the raw write tests give every sector
# back (the card's file is the same as before but for the file tests' freed
# clusters, so its live file is compared), and the results file lands as a
# plain file in the program's Local folder.
fresh_device --screen 240x320 >/dev/null
export DRIVE_SHOT_SUFFIX=_240x320
rm -rf "$D/shots"
rm -f "$IMG/bench.img"
mkfs.fat -C -F 16 "$IMG/bench.img" 65536 >/dev/null || fail "could not make the benchmark card"
head -c 3000000 /dev/urandom >"$IMG/live.bin"
mcopy -i "$IMG/bench.img" "$IMG/live.bin" ::/LIVE.BIN || fail "could not fill the benchmark card"
drive CardBenchmark bench.img
check_clean "$D/cards/card1.img" "card benchmark"
! mdir -/ -i "$D/cards/card1.img" ::/ | grep -qi 'TWPRO_TMP' || fail "card benchmark: temporary tree left"
[ "$(mtype -i "$D/cards/card1.img" ::/LIVE.BIN | sha256sum)" = "$(sha256sum <"$IMG/live.bin")" ] ||
  fail "card benchmark: the live file changed"
[ -f "$D/root/Windows/Local/.._My run.benchmark" ] || fail "card benchmark: no results file in Local"
# Stopped by the user once it runs: asked first, then no test files left on
# the card, which is clean and keeps its live file.
drive CardBenchmarkStopped bench.img
check_clean "$D/cards/card1.img" "stopped card benchmark"
! mdir -/ -i "$D/cards/card1.img" ::/ | grep -qi 'TWPRO_TMP' || fail "stopped card benchmark: temporary tree left"
[ "$(mtype -i "$D/cards/card1.img" ::/LIVE.BIN | sha256sum)" = "$(sha256sum <"$IMG/live.bin")" ] ||
  fail "stopped card benchmark: the live file changed"
for s in benchmark_run benchmark_chart report; do
  f=$D/shots/${s}_240x320.png
  [ "$(identify -format '%wx%h' "$f")" = 240x320 ] || fail "$s: no 240x320 screenshot"
  cp "$f" "$SHOTS/"
done
}

fresh_group() {
# A fresh installation ships with every logging switch off: every module is
# opened once from the main dialog and left on its own page, and no log file
# appears anywhere on the device, the card included.
fresh_device >/dev/null
logs() { find "$D" -iname tarnwell.log 2>/dev/null; }
[ -z "$(logs)" ] || fail "a fresh device already holds $(logs)"
drive EveryModuleOpenedWithLoggingOff frag.img
[ -z "$(logs)" ] || fail "the modules wrote a log with logging off: $(logs)"
! mdir -/ -i "$D/cards/card1.img" ::/ 2>/dev/null | grep -qi 'tarnwell *log' || fail "a log file on the card"
}

case $group in
  screen-240x320 | screen-320x240) screen_group "${group#screen-}" ;;
  pages-240x320 | pages-320x240) pages_group "${group#pages-}" ;;
  restart | cards | scandisk | finders | benchmark | fresh | dense) "${group}_group" ;;
  *) fail "no test group $group" ;;
esac

rm -rf "$IMG"
echo "tarnwell modules test ($group) passed"
