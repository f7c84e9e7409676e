#!/usr/bin/env bash
# A restart asked for by a program inside the device leads through the device's
# restart to the StartUp folder's items being started; a program that keeps
# asking is stopped by the bound on restarts.
. "$(dirname "$0")/lib.sh"
# A landscape device, to check the screen mode on request as well.
fresh_device --screen 320x240
# The registry seed sits under the device's own key, apart from Wine's.
# (Through a file: Wine's helpers would hold a pipe open.)
WINEPREFIX="$D/prefix" WINEDEBUG=-all wine reg query \
  'HKLM\Software\CeDevice\HKEY_LOCAL_MACHINE\System\StorageManager\Profiles\SDMemory' /v Folder \
  > "$D/reg.txt" 2>/dev/null </dev/null || true
grep -q 'Storage Card' "$D/reg.txt" || fail "registry seed not imported: $(cat "$D/reg.txt")"
WINEPREFIX="$D/prefix" wineserver -k || true  # the server may have ended already
startup="$D/root/Windows/StartUp"
make_link "$startup/a.lnk" '"\Windows\ceprobe.exe" write \Temp\booted-a.txt a'
make_link "$startup/b.lnk" '\Windows\ceprobe.exe write "\Temp\booted b.txt" b'

out=$(cedev run "$D" ceprobe reboot ioctl) || fail "run failed"
echo "$out"
[ "$(cat "$D/events.log")" = "$(printf 'restart\tKernelIoControl')" ] || fail "events.log: $(cat "$D/events.log")"
[ "$(cat "$D/root/Temp/booted-a.txt")" = a ] || fail "StartUp item a not started"
[ "$(cat "$D/root/Temp/booted b.txt")" = b ] || fail "StartUp item b not started"
[ ! -e "$D/state/restart.request" ] || fail "request left behind"
[ ! -e "$D/root/Temp/after.txt" ] || fail "the program ran on after its restart call"
if has_fuse; then mountpoint -q "$D/root/Storage Card" || fail "card not mounted again after the restart"; fi

# An item that asks for a restart at every boot: the loop is bounded.
rm -f "$D/events.log" "$D/root/Temp/"*
make_link "$startup/c.lnk" '\Windows\ceprobe.exe reboot exitwindows'
out=$(CEDEV_MAX_RESTARTS=2 cedev run "$D" ceprobe reboot power) || fail "run failed"
echo "$out"
echo "$out" | grep -q 'leaving the last request pending' || fail "no word about the bound"
[ "$(grep -c '^restart' "$D/events.log")" = 3 ] || fail "expected 3 restarts: $(cat "$D/events.log")"
grep -q "^restart	SetSystemPowerState$" "$D/events.log" || fail "first restart not recorded"
[ -e "$D/state/restart.request" ] || fail "the last request should stay pending"

# The restart command itself boots the StartUp items too.
rm -f "$startup/c.lnk" "$D/root/Temp/"* "$D/state/restart.request"
cedev restart "$D" >/dev/null
[ "$(cat "$D/root/Temp/booted-a.txt")" = a ] || fail "restart command did not start the StartUp items"

# The screen is the landscape desktop the profile asks for.
grep -q '^Width=320' "$D/profile.ini" || fail "profile screen: $(cat "$D/profile.ini")"
shoot_program cedemo "$D/shot.png"
[ "$(identify -format '%wx%h' "$D/shot.png")" = 320x240 ] || fail "screen is not 320x240"
[ "$(identify -format '%k' "$D/shot.png")" -gt 4 ] || fail "the screen shows nothing"
echo "restart test passed"
