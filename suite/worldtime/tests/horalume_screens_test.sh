#!/usr/bin/env bash
# The world clock inside Ampdeck.exe in the emulated device, as a user sees
# it at 240x320 and 480x640: the time page in each map mode, and the globe
# turned by a tap on the map. The screenshots stay in <build>/artifacts/horalume.
. "$(dirname "$0")/../../../device/tests/lib.sh"
[ -f "$BUILD_DIR/bin/Horalume.dll" ] || fail "the build has no Horalume.dll"
command -v xdotool >/dev/null || fail "xdotool is missing"
SHOTS=$BUILD_DIR/artifacts/horalume
mkdir -p "$SHOTS"

frame() { DISPLAY=$(cat "$D/state/display") xdotool search --name '^Quillon Pro$' 2>/dev/null | head -n 1; }
has_frame() { [ -n "$(frame)" ]; }
# A tap at logical (x, y) of the time page, which lies at the frame's top-left corner.
tap() {
  local k=$1 x=$2 y=$3
  DISPLAY=$(cat "$D/state/display") xdotool mousemove --window "$(frame)" $((x * k)) $((y * k)) click 1
}
# Waits until the screen differs from a given shot, then keeps the new one.
changed_shot() { painted_shot "$2" && ! cmp -s "$1" "$2"; }

for screen in 240x320 480x640; do
  k=1
  [ $screen = 480x640 ] && k=2
  fresh_device --screen $screen >/dev/null
  cedev run "$D" Ampdeck.exe >"$D/run.txt" 2>&1 &
  wait_for 600 "the panel's frame ($screen)" has_frame
  wait_for 300 "the time page ($screen)" painted_shot "$D/day.png"
  # The map shows day and night at first; the option buttons sit right of the
  # globe, under the map's right half (day and night, waking, working hours).
  previous=$D/day.png
  for option in 1:awake 2:work 0:night; do
    tap $k $((141 + 21 * ${option%%:*})) 116
    wait_for 300 "the ${option#*:} map ($screen)" changed_shot "$previous" "$D/${option#*:}.png"
    previous=$D/${option#*:}.png
  done
  # A tap near the map's left edge turns the globe from Greenwich to frame 12.
  tap $k 30 20
  wait_for 300 "the turned globe ($screen)" changed_shot "$previous" "$D/globe.png"
  for s in day awake work globe; do
    [ "$(identify -format '%wx%h' "$D/$s.png")" = $screen ] || fail "$s: no $screen screenshot"
    cp "$D/$s.png" "$SHOTS/${s}_$screen.png"
  done
  cedev stop "$D" >/dev/null
done
echo "horalume screens test passed"
