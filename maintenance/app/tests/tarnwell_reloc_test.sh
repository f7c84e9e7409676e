#!/usr/bin/env bash
# tarnwell's Relocate module moves the browser cache while one of its files
# is held open, and the restart it asks for is accepted: the device restarts,
# runfold starts the program again, and its start-up clean-up deletes the old
# folder (the restarted scenario checks that inside the device; the boot log
# has its result).
. "$(dirname "$0")/../../../device/tests/lib.sh"
[ -f "$BUILD_DIR/bin/tarnwell_drive.exe" ] || fail "the build has no tarnwell_drive.exe"

fresh_device --screen 240x320 >/dev/null
out=$(timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" tarnwell_drive.exe \
        --gtest_filter=Drive.RelocateCacheRestartAccepted 2>&1) || fail "accepted restart: $out"
grep -q '^restart' "$D/events.log" || fail "the device did not restart: $out"
[ "$(grep -c '^restart' "$D/events.log")" = 1 ] || fail "the device restarted more than once: $out"
echo "$out" | grep -qF 'boot: [       OK ] Drive.RelocatedCacheCleanedUpAfterRestart' ||
  fail "clean-up after the restart: $out"
! echo "$out" | grep -qF 'FAILED' || fail "clean-up after the restart: $out"
cedev stop "$D" >/dev/null
# Seen from the host too: the old folder is gone and the moved one is whole.
[ ! -e "$D/root/Windows/Temporary Internet Files" ] || fail "the old cache folder is left"
[ -f "$D/root/Relocated/Temporary Internet Files/index.dat" ] || fail "the held file was not moved"
[ ! -e "$D/root/Windows/StartUp/Runfold.lnk" ] || fail "the start-up shortcut is left"
echo "$out" | grep -E "box:|boot: \[|restart" >&2
echo "relocation restart: ok"
