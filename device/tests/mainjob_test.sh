#!/usr/bin/env bash
# The main job, twice in a row: the device is made once, a program starts in
# it, a PNG of the 240x320 screen is written, and the device stops cleanly.
# The screenshot shows tarnwell's module list: its main window with rows in
# it, and no window of its own (a first-start question) in front.
# tarnwell runs stripped from \Program Files, never from the card it
# maintains, and no test program reaches the device.
. "$(dirname "$0")/lib.sh"
if [ -f "$D/profile.ini" ]; then try "stopping the last test's device" cedev stop "$D"; fi
[ -z "$(mounted_under "$D")" ] || fail "$D still has mounts"
rm -rf "$D"
# The first run sees a build without tarnwell and falls back to the demo; the
# second finds the real tarnwell and installs it.
fake="$D.build"
rm -rf "$fake" && mkdir -p "$fake/bin"
cp "$BUILD_DIR/bin/cestart.exe" "$BUILD_DIR/bin/ceinput.exe" "$BUILD_DIR/bin/cedemo.exe" "$BUILD_DIR/bin/ce.dll" "$fake/bin/"
[ -f "$BUILD_DIR/bin/Tarnwell.exe" ] || fail "the build has no Tarnwell.exe"
for n in 1 2; do
  rm -f "$D.png"
  build=$fake
  [ $n = 2 ] && build=$BUILD_DIR
  out=$(RUN_NO_BUILD=1 BUILD_DIR="$build" CEDEV_DIR="$D" SHOT="$D.png" bash "$ROOT/scripts/run.sh" 2>&1) ||
    { echo "$out"; fail "run $n failed"; }
  echo "$out"
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "run $n says more than one line"
  if [ $n = 1 ]; then
    echo "$out" | grep -q 'started the demo program' || fail "run 1 did not say it started the demo"
  else
    echo "$out" | grep -qF 'started tarnwell (\Program Files\Tarnwell\Tarnwell.exe)' || fail "run 2 did not start tarnwell"
  fi
  echo "$out" | grep -qF "screenshot $D.png" || fail "run $n does not say where the screenshot is"
  [ "$(identify -format '%wx%h' "$D.png")" = 240x320 ] || fail "run $n: screenshot is not 240x320"
  # A blank screen has one or two colours; a window with text has many.
  [ "$(identify -format '%k' "$D.png")" -gt 4 ] || fail "run $n: the screen shows nothing"
  [ -z "$(mounted_under "$D")" ] || fail "run $n: card left mounted"
  # The windows the screenshot shows, as the run logged them at the time.
  windows=$(sed -n 's/^screen window: //p' "$D/state/run.log" | sort)
  [ -n "$windows" ] || fail "run $n logged no window on the screen"
  if [ $n = 1 ]; then
    before=$(printf '%s\n' "$windows" | sed 's/ (content colours [0-9]*)$//')
  else
    main=$(printf '%s\n' "$windows" | grep '^Tarnwell (' || true)
    [ "$(printf '%s' "$main" | grep -c .)" = 1 ] || fail "run 2: not one main window of tarnwell: $windows"
    colours=$(printf '%s\n' "$main" | sed 's/.*content colours \([0-9]*\))$/\1/')
    [ "${colours:-0}" -gt 4 ] || fail "run 2: the module list shows no rows ($main)"
    # Any other window was there under the demo too: the device's own.
    others=$(printf '%s\n' "$windows" | grep -v '^Tarnwell (' | sed 's/ (content colours [0-9]*)$//' || true)
    while IFS= read -r w; do
      [ -z "$w" ] || printf '%s\n' "$before" | grep -qxF "$w" || fail "run 2: a window over the module list: $w"
    done <<< "$others"
  fi
done
grep -q 'exists' "$D/state/run.log" || fail "second run made the device again"
[ "$(ls "$D/cards")" = card1.img ] || fail "cards: $(ls "$D/cards")"
! mdir -i "$D/cards/card1.img" ::/Tarnwell >/dev/null 2>&1 || fail "tarnwell is on the card"
installed=$D/root/Program\ Files/Tarnwell/Tarnwell.exe
[ -f "$installed" ] || fail "tarnwell is not in \Program Files"
[ "$(stat -c %s "$installed")" -lt "$(stat -c %s "$BUILD_DIR/bin/Tarnwell.exe")" ] || fail "tarnwell is not stripped"
for t in ceprobe.exe tarnwell_drive.exe agent_plugin.dll; do
  [ ! -e "$D/root/Windows/$t" ] || fail "the test program $t is in \Windows"
done
fsck.fat -n "$D/cards/card1.img" >/dev/null || fail "card not clean after the runs"
rm -rf "$fake"
echo "main job test passed"
