#!/usr/bin/env bash
# The engine work of corvanta's 200 ms timer tick (load sample with the
# scaling step every fifth tick, the sticky check and the stable count on
# every tick) on the emulated PXA255, with scaling on and a sticky setting:
# microseconds per tick, its share of one core at 5 ticks a second, and the
# kernel-mode switches of the sticky check (an entry and an exit around its
# register reads) per second.
#   bench/corvanta_tick.sh [build folder] [ticks]   (default: build, 20000)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/steps.sh"
BUILD=${1:-$ROOT/build}
export WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix} WINEDEBUG=-all
build_targets "$BUILD" corvanta_tick_bench
wine "$BUILD/bin/corvanta_tick_bench.exe" "${2:-20000}" | tr -d '\r'
