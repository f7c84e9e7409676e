#!/usr/bin/env bash
# Stopping or restarting a device ends its Wine server by asking it, and waits
# while it ends its programs and saves the registry, even past Wine's own
# kill deadline (about 10 s); only a server that has not ended long after that
# is killed, and that is told. A server killed during its save lost what the
# programs had just written (a launch request before a restart).
#
# The stand-in for a server slow to end holds the prefix's server lock, which
# is what Wine's own server commands go by.
. "$(dirname "$0")/lib.sh"
rm -rf "$D" && mkdir -p "$D/prefix"
export WINEPREFIX=$D/prefix WINEDEBUG=-all
holder=
trap 'rc=$?; [ -z "$holder" ] || kill -9 "$holder" 2>/dev/null || true; (exit $rc); cleanup' EXIT

# The lock of a real server of the prefix, which is then killed.
wineserver -p60 >"$D/server.log" 2>&1 </dev/null || fail "no server for the prefix: $(cat "$D/server.log")"
lock_dir=""
for p in $(pgrep -x wineserver64 || pgrep -x wineserver); do
  [ "$(tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -xF "WINEPREFIX=$WINEPREFIX")" ] || continue
  lock_dir=$(readlink "/proc/$p/cwd")
  kill -9 "$p"
done
[ -n "$lock_dir" ] && [ -e "$lock_dir/lock" ] || fail "no server lock found for $WINEPREFIX"

# <seconds the stand-in takes to end once asked; never: it does not>|<cedev's deadline>|<its exit: saved or killed>
while IFS='|' read -r takes deadline want; do
  rm -f "$D/held" "$D/saved" "$D/wine.log"
  python3 - "$lock_dir/lock" "$D" "$takes" <<'PY' &
import fcntl, os, signal, sys, time
lock, folder, takes = sys.argv[1], sys.argv[2], sys.argv[3]
f = open(lock, "r+")
fcntl.lockf(f, fcntl.LOCK_EX)
asked = []
signal.signal(signal.SIGINT, lambda s, fr: asked.append(time.monotonic()))
open(os.path.join(folder, "held"), "w").close()
while not asked or takes == "never" or time.monotonic() - asked[0] < float(takes):
    time.sleep(0.1)
open(os.path.join(folder, "saved"), "w").close()
PY
  holder=$!
  wait_for 60 "the stand-in to hold the lock" test -e "$D/held"
  out=$(python3 - "$ROOT/device/cedev" "$deadline" "$D/wine.log" <<'PY' 2>&1
import importlib.machinery, importlib.util, os, sys
loader = importlib.machinery.SourceFileLoader("cedev", sys.argv[1])
cedev = importlib.util.module_from_spec(importlib.util.spec_from_loader("cedev", loader))
loader.exec_module(cedev)
from cedevlib import wine  # beside cedev, on the path that loading it set
wine.SERVER_END_SECONDS = int(sys.argv[2])
wine.end_server(dict(os.environ), sys.argv[3])
PY
  ) || fail "end_server failed: $out"
  rc=0
  { wait "$holder"; } 2>/dev/null || rc=$?
  holder=
  case $want in
  saved)
    [ $rc = 0 ] && [ -e "$D/saved" ] ||
      fail "a server that takes $takes s to end was killed (exit $rc): $out $(cat "$D/wine.log")"
    [ -z "$out" ] || fail "an ended server was told of: $out"
    ;;
  killed)
    [ $rc = 137 ] || fail "a server that never ends was not killed (exit $rc)"
    echo "$out" | grep -qF "did not end within $deadline s of being asked; killed" ||
      fail "the kill was not told: $out"
    grep -qF "did not end within $deadline s" "$D/wine.log" || fail "the Wine log does not tell the kill"
    ;;
  esac
done <<'CASES'
13|300|saved
never|3|killed
CASES
echo "server end: ok"
