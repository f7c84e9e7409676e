#!/usr/bin/env bash
# Which processes of a device's prefix keep a Wine command from waiting for
# the prefix's last server to end: only a program of the device. The server
# and Wine's own helpers stay a moment after a session's last program; a
# command that took them for a running program joined a server about to end,
# and failed with it on a loaded machine.
. "$(dirname "$0")/lib.sh"
rm -rf "$D" && mkdir -p "$D/bin"
pids=()
stop_all() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}
trap 'rc=$?; stop_all; (exit $rc); cleanup' EXIT

named() { [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "$2" ]; }
# Stand-ins that carry a prefix and a process name, as Wine's processes do.
stand_in() {
  cp "$(command -v sleep)" "$D/bin/$2"
  WINEPREFIX=$1 "$D/bin/$2" 600 &
  pids+=($!)
  wait_for 30 "$2 to start" named $! "$2"
}

# <process names, comma-separated>|<busy: yes or no>
while IFS='|' read -r names want; do
  IFS=, read -r -a list <<<"$names"
  for n in "${list[@]}"; do [ -z "$n" ] || stand_in "$D/prefix" "$n"; done
  got=no
  prefix_busy && got=yes
  stop_all
  [ "$got" = "$want" ] || fail "prefix_busy with [$names]: $got, not $want"
done <<'CASES'
|no
wineserver64|no
services.exe,winedevice.exe,plugplay.exe,svchost.exe,rpcss.exe|no
explorer.exe,conhost.exe|no
Tarnwell.exe|yes
services.exe,explorer.exe,cetoday.exe|yes
CASES

# Another prefix's program is none of this device's.
stand_in "$D/other" Tarnwell.exe
! prefix_busy || fail "a program of another prefix counts as the device's"
stop_all
echo "wine session test passed"
