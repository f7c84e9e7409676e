#!/usr/bin/env bash
# The main job, twice in a row: the device is made once, a program starts in
# it, a PNG of the 240x320 screen is written, and the device stops cleanly.
. "$(dirname "$0")/lib.sh"
if [ -f "$D/profile.ini" ]; then cedev stop "$D" >/dev/null 2>&1 || true; fi
[ -z "$(mounted_under "$D")" ] || fail "$D still has mounts"
rm -rf "$D"
for n in 1 2; do
  rm -f "$D.png"
  out=$(RUN_NO_BUILD=1 CEDEV_DIR="$D" SHOT="$D.png" bash "$ROOT/scripts/run.sh" 2>&1) || { echo "$out"; fail "run $n failed"; }
  echo "$out"
  [ "$(identify -format '%wx%h' "$D.png")" = 240x320 ] || fail "run $n: screenshot is not 240x320"
  # A blank screen has one or two colours; a window with text has many.
  [ "$(identify -format '%k' "$D.png")" -gt 4 ] || fail "run $n: the screen shows nothing"
  [ -z "$(mounted_under "$D")" ] || fail "run $n: card left mounted"
done
echo "$out" | grep -q 'exists' || fail "second run made the device again"
[ "$(ls "$D/cards")" = card1.img ] || fail "cards: $(ls "$D/cards")"
echo "main job test passed"
