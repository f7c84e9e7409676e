#!/usr/bin/env bash
# corvanta in the emulated device (default PXA25x, 240 x 320) under a real
# stylus (X input): minimized, it leaves its icon in the top bar; a tap on the
# icon opens the tray menu, whose Restore (the agent's answer) brings the main
# dialog back, where a tap on the speeds row opens the speed list; a stylus
# held on a row of the list opens the row's menu.
. "$(dirname "$0")/../../../device/tests/lib.sh"
[ -f "$BUILD_DIR/bin/Corvanta.exe" ] || fail "the build has no Corvanta.exe"
command -v xdotool >/dev/null || fail "xdotool is missing"
SHOTS=$BUILD_DIR/artifacts/corvanta
mkdir -p "$SHOTS"
fresh_device >/dev/null
cedev stop "$D" >/dev/null
root='HKLM\Software\CeDevice\HKEY_LOCAL_MACHINE\Software\Quorvantile'
profile="$root\\Corvanta\\Profiles\\Default"
reg() { device_wine reg "$@" | tr -d '\r'; }
# The start-up question and notices, and the speed list's first notice,
# answered before (Don't show again).
for v in DS34 DS23 DS20 DS16 DS21; do
  reg add "$profile" /v $v /t REG_DWORD /d 7 /f >/dev/null || fail "could not seed $v"
done
# The log tells when the speed list has its rows.
reg add "$profile" /v AppLog_LogInfo /t REG_DWORD /d 1 /f >/dev/null || fail "could not switch the log on"
# Minimize once the main dialog is up; the tray menu's Restore; the row's menu dismissed.
printf 'when dialog 102 appears: answer 32854\nwhen menu: choose 32853\nwhen menu: dismiss\n' > "$D/agent.txt"
CE_AGENT='T:\agent.txt' python3 "$ROOT/device/cedev" run "$D" Corvanta.exe >"$D.run.log" 2>&1 &
run=$!

agent() { { tr -d '\r' < "$D/agent.log"; } 2>/dev/null || true; }
logged() { agent | grep -q "$1"; }
menus() { agent | grep -c '^menu' || true; }
xdo() { DISPLAY=$(cat "$D/state/display") xdotool "$@"; }
shot() { painted_shot "$SHOTS/tray_$1.png" || true; }
# The top bar's close button is the right 26 pixels; the first icon slot is left of it.
ICON_X=$((240 - 26 - 11)) ICON_Y=13

wait_for 600 "corvanta's main dialog" logged $'^dialog\t102\t'
# The icon shows in the top bar once the program runs: the slot is no longer the bar's blue.
bar_icon() {
  painted_shot "$SHOTS/tray_minimized.png" &&
    [ "$(convert "$SHOTS/tray_minimized.png" -crop "22x26+$((ICON_X - 11))+0" -fill black +opaque 'rgb(16,52,140)' \
      -format '%[fx:mean>0]' info:)" = 1 ]
}
wait_for 300 "corvanta's icon in the top bar" bar_icon

# A real tap on the icon: the tray menu opens and its Restore is chosen.
xdo mousemove "$ICON_X" "$ICON_Y" click 1
wait_for 300 "the tray menu after a tap on the icon" logged $'^menu\t.*32853 Restore'
# The menu is logged before Restore is chosen: the dialog is back once the
# speeds row's icon is on screen where the desktop was one flat colour.
speeds_shown() {
  painted_shot "$SHOTS/tray_restored.png" &&
    [ "$(convert "$SHOTS/tray_restored.png" -crop 30x30+23+83 -format '%k' info:)" -gt 2 ]
}
wait_for 300 "the main dialog after Restore" speeds_shown

# A tap on the first icon of the info list (the speeds) opens the speed list.
tap_speeds() { xdo mousemove 38 98 click 1; }
opened() { logged $'^dialog\t139\t'; }
tap_speeds
wait_for 300 "the speed list after a tap on its row" opened
filled() { grep -aq 'FillSpeedList() [0-9]* candidate settings' "$D/root/Windows/Corvanta.log" 2>/dev/null; }
wait_for 300 "the speed list's rows" filled

# The stylus held on a row in the middle of the list: its menu opens (the
# agent logs and dismisses it).
before=$(menus)
xdo mousemove 60 160 mousedown 1
row_menu() { [ "$(menus)" -gt "$before" ]; }
wait_for 300 "the row's menu under a held stylus" row_menu
xdo mouseup 1
agent | grep '^menu' | tail -n 1 | grep -q $'^menu\t32774 Test setting' ||
  fail "the held stylus opened another menu: $(agent | grep '^menu' | tail -n 1)"
shot held

# Exit through the program's own command: the agent is done, the device stops it.
try "cedev stop" cedev stop "$D"
wait "$run" 2>/dev/null || true
grep -q '^tray	add	344' "$D/events.log" || fail "no tray icon was added"
echo "corvanta tray test passed"
