#!/usr/bin/env bash
# corvanta started in the emulated device as a user would (default PXA25x):
# the log with the four level switches on shows the banner and the
# identification, the program path is registered, and Exit (from the test
# agent, as the menu sends it) leaves the clean-exit markers.
. "$(dirname "$0")/../../../device/tests/lib.sh"
[ -f "$BUILD_DIR/bin/Corvanta.exe" ] || fail "the build has no Corvanta.exe"
fresh_device >/dev/null
cedev stop "$D" >/dev/null
root='HKLM\Software\CeDevice\HKEY_LOCAL_MACHINE\Software\Quorvantile'
profile="$root\\Corvanta\\Profiles\\Default"
reg() { device_wine reg "$@" | tr -d '\r'; }
for v in AppLog_LogNotice AppLog_LogInfo AppLog_LogErr AppLog_LogWarn; do
  reg add "$profile" /v $v /t REG_DWORD /d 1 /f >/dev/null || fail "could not switch the log on"
done
# The start-up question and notices answered before (Don't show again).
for v in DS34 DS23 DS20 DS16; do reg add "$profile" /v $v /t REG_DWORD /d 7 /f >/dev/null; done
printf 'when dialog 102 appears: answer 32807\n' > "$D/agent.txt"
CE_AGENT='T:\agent.txt' device_run "corvanta did not end by itself" Corvanta.exe
cedev stop "$D" >/dev/null
log=$D/root/Windows/Corvanta.log
[ -f "$log" ] || fail "no log in \\Windows"
for line in "Corvanta v4.33.051 (WM6, ARM) startup..." \
            "  Application path: \"\\Windows\"" \
            "  CPU ARM ID: 0x" \
            "Last shutdown was clean, proceeding..." \
            "Starting timers..."; do
  grep -qF "]: $line" "$log" || fail "the log lacks '$line'"
done
tail -n 1 "$log" | tr -d '\r' | grep -q ']: Finished\.$' || fail "the log does not end with Finished."
reg query "$root" /v CV_APP | grep -qi 'CV_APP.*REG_SZ.*\\Windows\\Corvanta.exe' || fail "CV_APP does not name the program"
# A value that is not there is an answer, not a failure.
value() { reg query "$profile" /v "$1" 2>/dev/null | awk -v v="$1" '$1 == v { print $3 }'; }
[ "$(value CleanShutdown)" = 0x0 ] || fail "CleanShutdown is $(value CleanShutdown) after Exit"
[ "$(value LastSettingIsStable)" = 0x1 ] || fail "LastSettingIsStable is $(value LastSettingIsStable) after Exit"
grep -q '^tray	add	344' "$D/events.log" || fail "no tray icon was added"
grep -q '^tray	delete	344' "$D/events.log" || fail "the tray icon was not removed"
echo "corvanta start test passed"
