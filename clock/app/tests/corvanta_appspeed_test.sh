#!/usr/bin/env bash
# corvanta in the emulated device on a PXA25x or a PXA27x:
#
#   corvanta_appspeed_test.sh PXA25x|PXA27x
#
# An application speed set in its dialogs (the program, foreground only, at
# the fastest favourite; the table's default at the slowest) moves the chip's
# clock when that program comes to the front and back when corvanta does; the
# monitor pane shows the running clock, the load and the source. Then, with a
# processor whose clock switch is refused, the first switch leaves the sticky
# check off: over the 50 ticks that mark a setting stable nothing is written to
# the chip or the log.
. "$(dirname "$0")/../../../device/tests/lib.sh"
chip=${1:-}
case $chip in PXA25x | PXA27x) ;; *) fail "no chip '$chip' (PXA25x or PXA27x)" ;; esac
for p in Corvanta.exe socstate_probe.exe cewindowhelper.exe; do
  [ -f "$BUILD_DIR/bin/$p" ] || fail "the build has no $p"
done
command -v xdotool >/dev/null || fail "xdotool is missing"
SHOTS=$BUILD_DIR/artifacts/corvanta
mkdir -p "$SHOTS"
root='HKLM\Software\CeDevice\HKEY_LOCAL_MACHINE\Software\Quorvantile'
profile="$root\\Corvanta\\Profiles\\Default"
reg() { device_wine reg "$@" | tr -d '\r'; }
# A value that is not there is an answer, not a failure.
value() { reg query "$profile" /v "$1" 2>/dev/null | awk -v v="$1" '$1 == v { print $3 }'; }
agent() { { tr -d '\r' < "$D/agent.log"; } 2>/dev/null || true; }
logged() { agent | grep -q "$1"; }
xdo() { DISPLAY=$(cat "$D/state/display") xdotool "$@"; }
log_lines() { { tr -d '\r' < "$D/root/Windows/Corvanta.log"; } 2>/dev/null || true; }

# What the probe reads: the core clock, the registers written, the monitor pane.
IDC_STATUS_LOAD=1045 IDC_STATUS_SPEED=1046 IDC_STATUS_DRIVE=1047 ID_FAVORITE_FIRST=3336
MSGID_CONFLICTS=16  # the last start-up notice every start looks up
probe() {
  rm -f "$D/root/Temp/soc.txt"
  cedev run "$D" socstate_probe.exe 'D:\Temp\soc.txt' Corvanta $IDC_STATUS_LOAD Corvanta $IDC_STATUS_SPEED \
    Corvanta $IDC_STATUS_DRIVE >"$D.probe.log" 2>&1 && tr -d '\r' < "$D/root/Temp/soc.txt" > "$D/soc.txt"
}
core() { awk '$1 == "core" { print $2 }' "$D/soc.txt"; }
core_at() { probe && awk -v want="$1" '$1 == "core" { d = $2 - want; exit !(d > -1 && d < 1) }' "$D/soc.txt"; }
pane() { awk -v id="$1" '$1 == "text" && $2 == id { $1 = ""; $2 = ""; sub(/^  /, ""); print }' "$D/soc.txt"; }
writes() { awk '$1 == "writes" { print $2 }' "$D/soc.txt"; }
# wait_probe <seconds> <what> <command...>: wait_for, failing with what the
# probe saw last.
wait_probe() {
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $end ] ||
      fail "$what: not within $seconds s; the probe saw: $(tr '\n' ';' < "$D/soc.txt"); its last run: $(cat "$D.probe.log")"
    sleep 0.2
  done
}

# seed <chip> <slowest setting> <its key> <fastest setting> <its key>: a
# fresh device of that chip, with two favourites and their SIs, the default
# application speed at the slowest, the monitor pane on, the help pane off,
# and the start-up questions answered before.
seed() {
  fresh_device >/dev/null
  cedev stop "$D" >/dev/null
  printf '[soc]\r\nChip=%s\r\n' "$1" >> "$D/profile.ini"
  for v in DS34 DS23 DS20 DS16 DS21; do
    reg add "$profile" /v $v /t REG_DWORD /d 7 /f >/dev/null || fail "could not seed $v"
  done
  for v in AppLog_LogNotice AppLog_LogInfo AppLog_LogErr AppLog_LogWarn ShowMonitorPane; do
    reg add "$profile" /v $v /t REG_DWORD /d 1 /f >/dev/null || fail "could not seed $v"
  done
  # The help pane off: beside the monitor pane the list then shows both its
  # rows whole, without scrolling, and the row is where the tap lands.
  reg add "$profile" /v ShowInfoPane /t REG_DWORD /d 0 /f >/dev/null || fail "could not seed ShowInfoPane"
  reg add "$profile" /v Favorites /t REG_DWORD /d 2 /f >/dev/null &&
    reg add "$profile" /v Favorite1 /t REG_DWORD /d "$2" /f >/dev/null &&
    reg add "$profile" /v "$3" /t REG_DWORD /d 500 /f >/dev/null &&
    reg add "$profile" /v Favorite2 /t REG_DWORD /d "$4" /f >/dev/null &&
    reg add "$profile" /v "$5" /t REG_DWORD /d 900 /f >/dev/null || fail "could not seed the favourites"
  # The default: the slowest favourite (2) whenever no listed program runs.
  reg add "$profile" /v AppSpds /t REG_DWORD /d 1 /f >/dev/null &&
    reg add "$profile" /v AppSpd000 /t REG_DWORD /d 2 /f >/dev/null &&
    reg add "$profile" /v AppName000 /t REG_SZ /d '<Default>' /f >/dev/null || fail "could not seed the default"
}

start() {
  rm -f "$D/agent.log"
  CE_AGENT='T:\agent.txt' cedev run "$D" Corvanta.exe >"$D.run.log" 2>&1 &
  run=$!
  wait_for 600 "corvanta's main dialog" logged $'^dialog\t102\t'
}

stop() {
  try "cedev stop" cedev stop "$D"
  wait "$run" 2>/dev/null || true
}

# check_app_speed <chip> <slowest MHz> <fastest MHz>
check_app_speed() {
  local chip=$1 slow=$2 fast=$3
  # The program's entry, set as a user would: the application speeds row, the
  # switch on, Add; the helper's path, foreground only, Change; Fastest, OK;
  # Apply; Close.
  cat > "$D/agent.txt" <<'EOF'
when dialog 152 appears: check 1074, click 1171, click 1170
when dialog 153 appears: text 1028 \Windows\cewindowhelper.exe, check 1168, click 1065, click 1179
when dialog 154 appears: check 1073 0, check 1074, click 1179
EOF
  start
  try "the screenshot of $chip" cedev screenshot "$D" "$SHOTS/appspeed_$chip.png"
  xdo mousemove "$APP_ROW_X" "$APP_ROW_Y" click 1
  wait_for 300 "the application speeds dialog after a tap on its row" logged $'^closed\t152'
  [ "$(value EnableAppSS)" = 0x1 ] || fail "$chip: the dialog's switch did not turn application speeds on"
  [ "$(value AppSpds)" = 0x2 ] || fail "$chip: the dialog did not store the program's entry"
  wait_probe 300 "$chip: the default speed ($slow MHz) before the program runs" core_at "$slow"

  cedev run "$D" cewindowhelper.exe Helper >"$D.helper.log" 2>&1 &
  helper=$!
  wait_probe 300 "$chip: the program's speed ($fast MHz) while it is in front" core_at "$fast"
  shown() {
    probe && pane $IDC_STATUS_SPEED | grep -q "^CPU:[^0-9]*$(printf '%.0f' "$fast")" &&
      pane $IDC_STATUS_DRIVE | grep -q '^Speed source: App\. ".*cewindowhelper\.exe"$' &&
      pane $IDC_STATUS_LOAD | grep -q '^CPU load: [0-9]*%'
  }
  wait_probe 300 "$chip: the monitor pane with the running clock, load and source" shown
  painted_shot "$SHOTS/appspeed_${chip}_front.png" || true

  # A tap on corvanta's window, clear of the helper's, brings it to the front
  # again: the default speed is back.
  xdo mousemove 220 88 click 1
  wait_probe 300 "$chip: the default speed ($slow MHz) once the program left the front" core_at "$slow"
  back() { probe && pane $IDC_STATUS_DRIVE | grep -q '^Speed source: App\. "<Default>"$'; }
  wait_probe 300 "$chip: the monitor pane naming the default" back
  kill "$helper" 2>/dev/null || true
  stop
}

# check_refused <chip> <fault line> <sticky value name>: a favourite chosen
# from the menu is refused by the chip; the sticky check stays off, and from
# the switch's end to the stable mark 50 ticks later nothing is written to the
# chip or the log, and no sticky setting is stored.
check_refused() {
  local chip=$1 fault=$2 sticky=$3
  sed -i "s/^Chip=[^\r]*/&\r\n$fault/" "$D/profile.ini"
  reg add "$profile" /v EnableAppSS /t REG_DWORD /d 0 /f >/dev/null &&
    reg add "$profile" /v CleanShutdown /t REG_DWORD /d 0 /f >/dev/null &&
    reg add "$profile" /v LastSettingIsStable /t REG_DWORD /d 1 /f >/dev/null || fail "could not seed the markers"
  [ -z "$(value "$sticky")" ] || reg delete "$profile" /v "$sticky" /f >/dev/null || fail "could not clear $sticky"
  printf 'when dialog 102 appears: answer %s\n' $((ID_FAVORITE_FIRST + 1)) > "$D/agent.txt"
  start
  # The switch clears the stable mark before it touches the chip.
  began() { [ "$(value LastSettingIsStable)" = 0x0 ]; }
  wait_for 300 "$chip: the switch to the fastest favourite" began
  # The start-up notices, answered before, are still looked up once the dialog
  # shows, and that may come after the switch: their lines are no tick's.
  noticed() { log_lines | grep -q "Setting 'DS$MSGID_CONFLICTS'"; }
  wait_for 300 "$chip: the start-up notices looked up" noticed
  probe
  local before_writes before_lines
  before_writes=$(writes)
  before_lines=$(log_lines | wc -l)
  # A sticky check that retried the refused setting would clear the mark on every tick.
  stable() { [ "$(value LastSettingIsStable)" = 0x1 ]; }
  wait_for 300 "$chip: the stable mark 50 ticks after the refused switch" stable
  probe
  [ "$(writes)" = "$before_writes" ] || fail "$chip: the ticks wrote to the chip ($before_writes, then $(writes) writes)"
  local new
  new=$(log_lines | tail -n +$((before_lines + 1)))
  [ -z "$new" ] || fail "$chip: the ticks after the refused switch logged: $(printf '%s' "$new" | head -n 5)"
  [ -z "$(value "$sticky")" ] || fail "$chip: the refused setting was stored as sticky: $(value "$sticky")"
  stop
}

# The application speeds row of the main dialog's list.
APP_ROW_X=120 APP_ROW_Y=195

case $chip in
  PXA25x)
    seed PXA25x 0x3241 'QVRSPD[L27.0:M2.0:N2.0][T][MEM1.0x]' 0x31C5 'QVRSPD[L45.0:M2.0:N1.5][T][MEM1.0x]'
    check_app_speed PXA25x 398.13 497.66
    check_refused PXA25x FailMap=1 XScaleSticky
    ;;
  PXA27x)
    seed PXA27x 0x2E90 'QVRSPD[L16:N4:A1:LCD261:T=Y:HT=N:FB=Y]' 0x2ED0 'QVRSPD[L16:N6:A1:LCD261:T=Y:HT=N:FB=Y]'
    check_app_speed PXA27x 416 624
    check_refused PXA27x ReadbackNeverMatches=1 PXA270Sticky
    ;;
esac
echo "corvanta application speed test ($chip) passed"
