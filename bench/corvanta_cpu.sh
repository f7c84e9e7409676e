#!/usr/bin/env bash
# corvanta's own CPU time over a minute with its main window open in a fresh
# emulated device (default PXA25x, 240x320): the process's user and system
# time from /proc as a share of one core.
#   bench/corvanta_cpu.sh [build folder] [seconds]   (default: build, 60)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
SECONDS_TO_RUN=${2:-60}
D=$BUILD/bench_corvanta.dev
cedev() { python3 "$ROOT/device/cedev" "$@"; }
unset DISPLAY
cmake --build "$BUILD" --target corvanta_app >/dev/null
cedev stop "$D" >/dev/null 2>&1 || true
rm -rf "$D"
cedev create "$D" >/dev/null
# The start-up questions and notices answered before, as a user who ran it once.
key='HKLM\Software\CeDevice\HKEY_LOCAL_MACHINE\Software\Quorvantile\Corvanta\Profiles\Default'
for v in DS23 DS16 DS20 DS34; do
  WINEPREFIX=$D/prefix WINEDEBUG=-all wine reg add "$key" /v $v /t REG_DWORD /d 1 /f >/dev/null 2>&1
done
cedev run "$D" Corvanta.exe >/dev/null 2>&1 &
pid=
for _ in $(seq 600); do
  pid=$(pgrep -f 'Corvanta.exe' | while read -r p; do
    [ "$(tr '\0' ' ' < /proc/$p/cmdline 2>/dev/null | grep -c 'cedev')" = 0 ] && echo "$p"; done | head -1) || true
  [ -n "$pid" ] && break
  sleep 0.5
done
[ -n "$pid" ] || { echo "corvanta did not start" >&2; exit 1; }
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
sleep 5  # start-up work is not what is measured
a=$(ticks)
sleep "$SECONDS_TO_RUN"
b=$(ticks)
cedev stop "$D" >/dev/null 2>&1 || true
awk -v a="$a" -v b="$b" -v hz="$hz" -v s="$SECONDS_TO_RUN" \
  'BEGIN { printf "corvanta CPU time over %d s: %.2f s, %.3f%% of one core\n", s, (b - a) / hz, 100 * (b - a) / hz / s }'
rm -rf "$D"
