#!/usr/bin/env bash
# One deliverable started as the README says (bash scripts/run.sh <program>,
# into a device made by it, as the default device is): its window or item is
# shown, one real action of it is carried out, and the screen after it is kept
# for a person (build/screens/<program>*.png).
#     programs_test.sh <program>
. "$(dirname "$0")/lib.sh"
PROGRAM=${1:?which program}
if [ -f "$D/profile.ini" ]; then try "stopping the last test's device" cedev stop "$D"; fi
[ -z "$(mounted_under "$D")" ] || fail "$D still has mounts"
rm -rf "$D" "$D.display"
shots=$BUILD_DIR/screens
mkdir -p "$shots"
unset CEDEV_TEST_PROGRAMS

# A display of the test's own, so that run.sh leaves the device up for the action.
mkdir -p "$D"
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$D.display" >"$D.xvfb.log" 2>&1 &
xvfb=$!
shown() { WHY=$(cat "$D.xvfb.log"); [ -s "$D.display" ]; }
wait_for 60 "the test's X server" shown
export DISPLAY=:$(head -n 1 "$D.display")
rm -f "$D.display"
stop_all() {
  local rc=$?
  if [ $rc != 0 ] && [ $rc != 77 ] && [ -f "$D/profile.ini" ]; then report_device; fi
  if [ -f "$D/profile.ini" ]; then try "cedev stop" cedev stop "$D"; fi
  kill "$xvfb" 2>/dev/null || true
  if [ $rc = 0 ] && [ -z "$(mounted_under "$D")" ]; then rm -rf "$D" "$D".*.log; fi
}
trap stop_all EXIT

out=$(RUN_NO_BUILD=1 CEDEV_DIR="$D" SHOT="$shots/$PROGRAM.png" timeout "$RUN_DEADLINE" \
      bash "$ROOT/scripts/run.sh" "$PROGRAM" 2>&1) || fail "run.sh $PROGRAM failed: $out"
echo "$out"
echo "$out" | grep -q "^run: started $PROGRAM" || fail "run.sh did not start $PROGRAM"

events() { tr -d '\r' < "$D/events.log" 2>/dev/null || true; }
has_event() { events | grep -qF "$1"; }
reg_query() {
  WINEPREFIX="$D/prefix" WINEDEBUG=-all wine reg query "HKLM\\Software\\CeDevice\\$1" /v "$2" 2>/dev/null </dev/null |
    tr -d '\r'
}
# The screen after the action, with more than a blank screen's colours.
shot_after() {
  wait_for 120 "a painted screen after the action" painted_shot "$shots/${PROGRAM}_after.png"
}

# A program that ends with its action leaves no screen: run.sh's screenshot,
# taken with its window up, is the one kept.
shown_before() {
  [ "$(identify -format '%k' "$shots/$PROGRAM.png")" -gt 4 ] || fail "run.sh's screenshot shows nothing"
}

case $PROGRAM in
  today)
    # The suite's installation put both items on the Today screen; a restart
    # brings the Today screen back by itself, with them.
    has_window Today || fail "no Today screen"
    grep -qF "install	Quillon Pro	installed" "$D/events.log" || fail "the suite was not installed: $(events)"
    reg_query 'HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Datebelt' DLL | grep -qF 'Quillon\datebelt.dll' ||
      fail "no Today item of datebelt"
    [ "$(identify -format '%k' "$shots/today.png")" -gt 16 ] || fail "the Today screen shows no items"
    cedev restart "$D" >/dev/null || fail "the restart failed"
    wait_for 300 "the Today screen after the restart" has_window Today
    shot_after
    ;;
  ampdeck)
    # The clean page of the real gridwatt, asked for by a second start.
    has_window 'Quillon Pro' || fail "no power panel"
    device_run "the second start did not end" '\Windows\Ampdeck.exe' -sy
    shot_after
    look
    ! windows_of . | cut -f 4 | grep -q uninstalled || fail "the panel says a tool is uninstalled"
    [ "$(windows_of 'Quillon Pro' | wc -l)" = 1 ] || fail "not one panel"
    # horalume's settings (Power Time, then the map's fourth button), a
    # captioned dialog: the screenshot shows it as the screen does, not as a
    # black area, and its caption's OK, where the close box would be, ends it.
    cedev tap "$D" 40 298 >/dev/null || fail "the tap on Power Time was refused"
    cedev tap "$D" 207 143 >/dev/null || fail "the tap on the map's settings button was refused"
    wait_for 120 "horalume's settings" has_window 'Horalume Settings'
    place=$(windows_of 'Horalume Settings' | cut -f 2)
    settings_shown() {
      local colours
      WHY=$(cedev screenshot "$D" "$shots/ampdeck_settings.png" 2>&1 </dev/null) || return 1
      colours=$(convert "$shots/ampdeck_settings.png" -crop "$place" +repage -format %k info: 2>&1) ||
        { WHY=$colours; return 1; }
      WHY="$colours colours in $place"
      [ "$colours" -gt 16 ]
    }
    wait_for 120 "the settings dialog in the screenshot, not a black area" settings_shown
    x=${place#*+}; y=${x#*+}; x=${x%+*}; w=${place%%x*}
    cedev tap "$D" $((x + w - 12)) $((y + 9)) >/dev/null || fail "the tap on the caption's OK was refused"
    settings_gone() { look && [ -z "$(windows_of 'Horalume Settings')" ]; }
    wait_for 120 "the settings' end after a tap on the caption's OK" settings_gone
    ;;
  pinchoose)
    # Its window is up; Escape closes it without filing anything.
    look
    w=$(windows_of -p pinchoose.exe | head -n 1)
    [ -n "$w" ] || fail "no window of pinchoose: $WINDOWS"
    cedev key "$D" "$(printf '%s' "$w" | cut -f 4)" Escape >/dev/null || fail "Escape did not reach pinchoose"
    gone() { look && ! printf '%s\n' "$WINDOWS" | cut -f 1 | grep -qxF "$(printf '%s' "$w" | cut -f 1)"; }
    wait_for 120 "pinchoose closing on Escape" gone
    # Its close button and the message boxes draw their glyphs from the symbol font.
    [ -f "$D/prefix/drive_c/windows/Fonts/marlett.ttf" ] || fail "the device's prefix has no symbol font"
    shown_before
    ;;
  homeset)
    # Its first start offers the portal as the browser's home page: answered
    # yes, the home page is set and the browser opens the portal.
    wait_for 120 "the home page offer" has_window Wayvo
    cedev key "$D" Wayvo Return >/dev/null || fail "Return did not reach the home page offer"
    wait_for 120 "the browser started with the portal" has_event "program started	iexplore.exe"
    shown_before
    ;;
  corvanta)
    has_window '.' || fail "no window"
    shot_after
    ;;
  *) fail "no action for $PROGRAM" ;;
esac
echo "$PROGRAM test passed"
