#!/usr/bin/env bash
# End to end in the emulated device: a launch request and the StartUp shortcut
# to runfold; at the restart runfold starts the named program once with its
# parameters, deletes the request and logs what it ran; the next restart
# starts nothing.
. "$(dirname "$0")/../../../device/tests/lib.sh"
fresh_device >/dev/null
key='HKLM\Software\CeDevice\HKEY_LOCAL_MACHINE\Software\Halcyra\Startwick'
reg() { device_wine reg "$@"; }

# The started program appends its command line to this device file.
export FND_ECHO_OUT='\Temp\started.txt'
started="$D/root/Temp/started.txt"
rm -f "$started"

reg add "$key" /v AppFile /t REG_SZ /d '"\Windows\foundation_echo_args.exe"' /f >/dev/null || fail "reg add AppFile"
reg add "$key" /v Params /t REG_SZ /d '-job 3 "\Storage Card"' /f >/dev/null || fail "reg add Params"
make_link "$D/root/Windows/StartUp/Runfold.lnk" '"\Windows\runfold.exe"'

cedev restart "$D" >/dev/null || fail "first restart failed"
[ -f "$started" ] || fail "the requested program was not started: $(cat "$D/state/boot.log" 2>/dev/null)"
[ "$(wc -l < "$started")" = 1 ] || fail "started more than once: $(cat "$started")"
grep -qF 'foundation_echo_args.exe" -job 3 "\Storage Card"' "$started" || fail "parameters: $(cat "$started")"
out=$(reg query "$key")
echo "$out" | grep -q AppFile && fail "AppFile left behind: $out"
echo "$out" | grep -q Params && fail "Params left behind: $out"

log="$D/root/Windows/Runfold.log"
stamp='\[(note|err!) @ [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\]: '
tr -d '\r' < "$log" > "$D/log.txt"
[ "$(wc -l < "$D/log.txt")" = 4 ] || fail "Runfold.log: $(cat "$log")"
grep -qE "^${stamp}  Launch request: AppFile=\"\\\\Windows\\\\foundation_echo_args.exe\", Params=-job 3" "$D/log.txt" ||
  fail "request line: $(cat "$log")"
grep -qE "^${stamp}  Starting '\\\\Windows\\\\foundation_echo_args.exe' with parameters '-job 3 \"\\\\Storage Card\"'$" \
  "$D/log.txt" || fail "start line: $(cat "$log")"
tail -n 1 "$D/log.txt" | grep -qE "^${stamp}Finished\.$" || fail "last line: $(cat "$log")"
[ "$(grep -c $'\r$' "$log")" = 4 ] || fail "lines without CR LF"

# The shortcut stays (its owner removes it); with the request gone, nothing starts.
cedev restart "$D" >/dev/null || fail "second restart failed"
[ "$(wc -l < "$started")" = 1 ] || fail "started again: $(cat "$started")"
tr -d '\r' < "$log" | grep -qxE "${stamp}Finished\." || fail "second log: $(cat "$log")"
[ "$(wc -l < "$log")" = 1 ] || fail "second log: $(cat "$log")"
echo "runfold device test passed"
