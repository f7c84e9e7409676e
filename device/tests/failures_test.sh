#!/usr/bin/env bash
# A failure of the device or of the machine under it is told as what it is:
#   nospace    a full disk (a small file system made here): "no space left"
#              with the path, from cedev and from the test command's check
#   desktop    the device's desktop killed while a program runs: the run
#              fails saying so, and the program does not run on with no screen
#   installer  an installer that fails: its exit code and step, and its logs
#   display    a DISPLAY whose X server has died: said before anything starts
#   winestart  a start that Wine fails before the program runs (it now and
#              then cannot map its shared user data): made again
. "$(dirname "$0")/lib.sh"
kind=${1:?which failure: nospace, desktop, installer, display or winestart}

# expect_failure <what> <text> <command...>: the command fails and says the text.
expect_failure() {
  local what=$1 text=$2 out
  shift 2
  out=$("$@" 2>&1 </dev/null) && fail "$what succeeded: $out"
  printf '%s\n' "$out" | grep -qF -- "$text" || fail "$what does not say \"$text\": $out"
  OUT=$out
}

case $kind in
nospace)
  small=$D.small
  mkdir -p "$small"
  mount -t tmpfs -o size=4m ce-test-nospace "$small" || fail "no small file system could be made at $small"
  # Unmounted at the end, whatever happened; the device cleanup follows.
  trap 'rc=$?; umount "$small" && rmdir "$small" || echo "the small file system at $small stays mounted" >&2
        (exit $rc); cleanup' EXIT
  expect_failure "cedev create on a full disk" "no space left" cedev create "$small/dev"
  printf '%s\n' "$OUT" | grep -qF "$small" || fail "the full disk's path is not named: $OUT"
  # The test command's own check, before it starts.
  expect_failure "the test command's disk check" "needs" bash -c '. "$1/scripts/common.sh"; disk_room "$2" 64' _ \
    "$ROOT" "$small"
  printf '%s\n' "$OUT" | grep -qF "$small" || fail "the disk check does not name the folder: $OUT"
  ;;
desktop)
  fresh_device >/dev/null
  cedev run "$D" cedemo >"$D.run.log" 2>&1 &
  run=$!
  wait_for 300 "the demo's window" has_window -p cedemo.exe
  wait_for 300 "the run's record of the device's desktop" test -s "$D/state/desktop.pid"
  desktop=$(cut -d' ' -f1 "$D/state/desktop.pid")
  grep -qz 'explorer' "/proc/$desktop/cmdline" || fail "process $desktop is no desktop: $(tr '\0' ' ' <"/proc/$desktop/cmdline")"
  kill -KILL "$desktop"
  run_ended() { ! kill -0 $run 2>/dev/null; }
  wait_for 300 "the run's end with its screen gone" run_ended
  rc=0
  wait $run || rc=$?
  [ $rc != 0 ] || fail "the run ended well with its screen gone: $(cat "$D.run.log")"
  grep -qF "the device screen went away" "$D.run.log" || fail "the run does not say the screen went: $(cat "$D.run.log")"
  ! prefix_busy || fail "a program of the device still runs with no screen: $(cat "$D.run.log")"
  ;;
installer)
  fresh_device >/dev/null
  [ -f "$BUILD_DIR/bin/Corvanta.exe" ] || fail "the build has no Corvanta.exe"
  # A file where the package's folder goes: the folder and its files cannot be made.
  : >"$D/root/Program Files/Corvanta"
  expect_failure "an installation into a file" "exit code 3 (a step failed)" cedev install "$D" corvanta
  for text in "could not copy" 'its last step begun "' "Wine's log meanwhile"; do
    printf '%s\n' "$OUT" | grep -qF "$text" || fail "the failed installation does not say \"$text\": $OUT"
  done
  ;;
display)
  fresh_device >/dev/null
  # An X server that has died. Its number is a high one: X servers that pick
  # their own take the lowest free number, and one of them at this number
  # would be alive.
  num=600
  while [ -e "/tmp/.X$num-lock" ] || [ -e "/tmp/.X11-unix/X$num" ]; do num=$((num + 1)); done
  Xvfb ":$num" -screen 0 320x240x24 -nolisten tcp >"$D.xvfb.log" 2>&1 &
  xvfb=$!
  wait_for 60 "the X server :$num" test -e "/tmp/.X11-unix/X$num"
  kill $xvfb && wait_for 60 "the X server :$num to end" test ! -e "/tmp/.X11-unix/X$num"
  for cmd in "install --accept quillon" "run cedemo"; do
    # shellcheck disable=SC2086
    expect_failure "cedev $cmd on a dead display" "the display :$num (DISPLAY) cannot be opened" \
      env DISPLAY=:$num python3 "$ROOT/device/cedev" ${cmd%% *} "$D" ${cmd#* }
    ! printf '%s\n' "$OUT" | grep -q cancelled || fail "cedev $cmd took the dead display for a cancel: $OUT"
  done
  [ ! -e "$D/root/Program Files/Nexalor" ] || fail "the installation started on a dead display"
  ! prefix_busy || fail "a program started on a dead display"
  ;;
winestart)
  fresh_device >/dev/null
  # A stand-in for Wine whose next start fails as Wine's does, with exit
  # code 1 and only its error line; every other start is Wine's own.
  mkdir -p "$D.wine"
  printf '#!/bin/sh\nif rm "%s" 2>/dev/null; then\n  echo "%s" >&2\n  exit 1\nfi\nexec %s "$@"\n' \
    "$D.wine/fail-next" "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018" \
    "$(command -v wine)" >"$D.wine/wine"
  chmod +x "$D.wine/wine"
  for cmd in 'run ceprobe write \Temp\t.txt t' "install corvanta"; do
    : >"$D.wine/fail-next"
    # shellcheck disable=SC2086
    out=$(PATH="$D.wine:$PATH" python3 "$ROOT/device/cedev" ${cmd%% *} "$D" ${cmd#* } 2>&1 </dev/null) ||
      fail "cedev $cmd failed after a start Wine failed: $out"
    [ ! -e "$D.wine/fail-next" ] || fail "cedev $cmd started no Wine: $out"
  done
  rm -rf "$D.wine"
  [ "$(cat "$D/root/Temp/t.txt")" = t ] || fail "the program started again did not run: $(ls "$D/root/Temp")"
  [ -f "$D/root/Program Files/Corvanta/Corvanta.exe" ] || fail "the installer started again did not install"
  ;;
*) fail "no failure kind $kind" ;;
esac
echo "device failure test ($kind) passed"
