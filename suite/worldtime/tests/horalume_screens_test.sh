#!/usr/bin/env bash
# The world clock inside Ampdeck.exe in the emulated device, installed as
# the device installs the suite (its city file in the installation folder),
# as a user sees it at 240x320 and 480x640: the time page in each map mode, the globe
# turned by a tap on the map, the city tip while the stylus is held on a city
# near the map's left edge and on one in its right half, and a city's detail
# page with its clock and a delivered forecast. The screenshots stay in
# <build>/artifacts/horalume.
. "$(dirname "$0")/../../../device/tests/lib.sh"
[ -f "$BUILD_DIR/bin/Horalume.dll" ] || fail "the build has no Horalume.dll"
command -v xdotool >/dev/null || fail "xdotool is missing"
SHOTS=$BUILD_DIR/artifacts/horalume
mkdir -p "$SHOTS"

# The panel's frame on the device screen; its top-left corner, where the
# time page lies, into FRAME_X and FRAME_Y.
has_frame() { has_window 'Quillon Pro'; }
frame_origin() {
  look
  read -r FRAME_X FRAME_Y <<<"$(windows_of 'Quillon Pro' | head -n 1 | cut -f 2 |
    sed -E 's/^[0-9]+x[0-9]+([+-][0-9]+)([+-][0-9]+)$/\1 \2/; s/\+//g')"
  [ -n "$FRAME_Y" ] || fail "the panel's frame has gone"
}
# The stylus on the device's X screen, at logical (x, y) of the time page:
# tapped, held down, or lifted where it is.
stylus() { DISPLAY=$(cat "$D/state/display") xdotool "$@"; }
tap() { stylus mousemove $((FRAME_X + $2 * $1)) $((FRAME_Y + $3 * $1)) click 1; }
press() { stylus mousemove $((FRAME_X + $2 * $1)) $((FRAME_Y + $3 * $1)) mousedown 1; }
lift() { stylus mouseup 1; }
# A city's map point (logical pixels) from the device's city file, by name.
city_point() {
  python3 - "$D/root/Windows/Horalume.DAT" "$1" <<'PY'
import sys
for line in open(sys.argv[1], encoding="latin-1").read().splitlines():
    f = line.split("|")
    if len(f) > 7 and f[7] == sys.argv[2]:
        print(f[2], f[3])
PY
}
# A delivered forecast for the second city and the forecast program's key, as
# the program that delivers forecasts leaves them; the weather service on a
# closed loopback port, so that the first download fails at once and applies it.
# The default cities are written as chosen already: a first choice of cities
# drops every forecast.
seed_forecast() {
  local reg=$D/state/horalume.reg block
  block=$(python3 - "$(dirname "$0")" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import city_blob
print(",".join("%02x" % b for b in city_blob.forecast()))
PY
)
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\CeDevice\\HKEY_LOCAL_MACHINE\\Software\\Apps\\Nexalor Almanook]\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\CeDevice\\HKEY_CURRENT_USER\\Software\\Nexalor\\Linkstrip\\Horalume]\r\n'
    printf '"Forecast1"=hex:%s\r\n"StartDay1"=dword:00000003\r\n' "$block"
    printf '"WeatherHost"="127.0.0.1:9"\r\n'
    printf '"dwCity0"=dword:000000c2\r\n"City0"="0194"\r\n"dwCity1"=dword:00002711\r\n"City1"="10001"\r\n'
    printf '"dwCity2"=dword:000000b7\r\n"City2"="0183"\r\n"dwCity3"=dword:00015f91\r\n"City3"="90001"\r\n\r\n'
  } > "$reg"
  device_wine regedit /S 'T:\state\horalume.reg' >/dev/null || fail "the forecast cannot be seeded"
  # Its server saves the registry as it ends (no program of the device runs yet).
  WINEPREFIX=$D/prefix wineserver -w
}
# Waits until the screen differs from a given shot, then keeps the new one.
changed_shot() { painted_shot "$2" && ! cmp -s "$1" "$2"; }
# A screenshot whose time page (240 x 214 at (0, 26), scaled) shows every
# colour given: the tip's fill, the clock's face, the Sun of a forecast icon.
has_colour() {
  [ "$(convert "$1" -crop "$((240 * k))x$((214 * k))+0+$((26 * k))" -fill black +opaque "$2" \
    -format '%[fx:mean>0]' info:)" = 1 ]
}
shot_with() {
  local png=$1 colour
  shift
  painted_shot "$png" || return 1
  for colour in "$@"; do has_colour "$png" "$colour" || return 1; done
}
TIP_FILL='rgb(255,255,180)'
CLOCK_FACE='rgb(250,250,245)'
FORECAST_SUN='rgb(250,200,40)'


for screen in 240x320 480x640; do
  k=1
  [ $screen = 480x640 ] && k=2
  fresh_device --screen $screen >/dev/null
  cedev install "$D" --accept quillon >/dev/null || fail "the suite's package did not install ($screen)"
  seed_forecast
  cedev run "$D" Ampdeck.exe >"$D/run.txt" 2>&1 &
  wait_for 600 "the panel's frame ($screen)" has_frame
  frame_origin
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
  # The city tip: Los Angeles, near the map's left edge, opens it to the right; Tokyo to the left.
  for city in "Los Angeles:tip_left" "Tokyo:tip_right"; do
    read -r cx cy <<<"$(city_point "${city%%:*}")"
    [ -n "$cx" ] || fail "no ${city%%:*} in the city file"
    press $k "$cx" "$cy"
    wait_for 300 "the tip of ${city%%:*} ($screen)" shot_with "$D/${city#*:}.png" "$TIP_FILL"
    lift
    wait_for 300 "the tip of ${city%%:*} gone ($screen)" eval 'painted_shot "$D/lifted.png" && ! has_colour "$D/lifted.png" "$TIP_FILL"'
  done
  # The second panel's world button opens its city's detail page.
  tap $k 180 146
  # The forecast arrives with the first download attempt, which fails without a network.
  wait_for 300 "the detail page with its forecast ($screen)" shot_with "$D/detail.png" "$CLOCK_FACE" "$FORECAST_SUN"
  for s in day awake work globe tip_left tip_right detail; do
    [ "$(identify -format '%wx%h' "$D/$s.png")" = $screen ] || fail "$s: no $screen screenshot"
    cp "$D/$s.png" "$SHOTS/${s}_$screen.png"
  done
  cedev stop "$D" >/dev/null
done
echo "horalume screens test passed"
