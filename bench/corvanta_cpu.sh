#!/usr/bin/env bash
# corvanta's own CPU time over a minute with its main window open in a fresh
# emulated device (default PXA25x, 240x320): the process's user and system
# time from /proc as a share of one core. Only the device's own corvanta is
# measured (found by the device's Wine prefix), and what the script started
# is stopped on every way out.
#   bench/corvanta_cpu.sh [build folder] [seconds]   (default: build, 60)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
SECONDS_TO_RUN=${2:-60}
D=$BUILD/bench_corvanta.dev
export BUILD_DIR=$BUILD
. "$ROOT/bench/lib.sh"
unset DISPLAY
build_targets "$BUILD" corvanta_app cestart
runner=
cleanup() {
  stop_device
  if [ -n "$runner" ] && kill -0 "$runner" 2>/dev/null; then
    kill "$runner" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
  fi
  rm -rf "$D" "$D.reg.log"
}
trap cleanup EXIT
cleanup
cedev create "$D" >/dev/null
# The start-up questions and notices answered before, as a user who ran it once.
key='HKLM\Software\CeDevice\HKEY_LOCAL_MACHINE\Software\Quorvantile\Corvanta\Profiles\Default'
# Each command waits for the last one's server to end: one that joins a
# server on its way out is dropped.
for v in DS23 DS16 DS20 DS34; do
  step "wineserver -w" env WINEPREFIX="$D/prefix" wineserver -w
  # Into a file: Wine's helpers outlive the command and would hold a pipe.
  WINEPREFIX=$D/prefix WINEDEBUG=-all wine reg add "$key" /v $v /t REG_DWORD /d 1 /f >"$D.reg.log" 2>&1 </dev/null ||
    fail "wine reg add $v: exit $?: $(cat "$D.reg.log")"
done
step "wineserver -w" env WINEPREFIX="$D/prefix" wineserver -w
cedev run "$D" Corvanta.exe >"$BUILD/bench_corvanta.log" 2>&1 &
runner=$!

# The Windows process of this device's corvanta: its environment names the
# device's prefix, its command line the program (any case); not the tooling.
find_corvanta() {
  local p
  for p in /proc/[0-9]*; do
    { tr '\0' '\n' < "$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$D/prefix" || continue
    { tr '\0' ' ' < "$p/cmdline"; } 2>/dev/null | grep -qi 'corvanta\.exe' || continue
    { tr '\0' ' ' < "$p/cmdline"; } 2>/dev/null | grep -q 'cedev' && continue
    echo "${p#/proc/}"
    return 0
  done
  return 1
}
pid=
deadline=$((SECONDS + 300))
while [ $SECONDS -lt $deadline ] && kill -0 "$runner" 2>/dev/null; do
  pid=$(find_corvanta) && break
  sleep 0.5
done
[ -n "$pid" ] || { echo "corvanta did not start: $(tail -n 5 "$BUILD/bench_corvanta.log")" >&2; exit 1; }
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
sleep 5  # start-up work is not what is measured
a=$(ticks)
sleep "$SECONDS_TO_RUN"
kill -0 "$pid" 2>/dev/null || { echo "corvanta ended during the measurement" >&2; exit 1; }
b=$(ticks)
awk -v a="$a" -v b="$b" -v hz="$hz" -v s="$SECONDS_TO_RUN" \
  'BEGIN { printf "corvanta CPU time over %d s: %.2f s, %.3f%% of one core\n", s, (b - a) / hz, 100 * (b - a) / hz / s }'
