#!/usr/bin/env bash
# The clock drivers per family on the emulated processors: DumpTestedSettings
# (once at start) in ms against a reference run of the same number of bare
# profile reads, with the ratio of the two, and the register accesses and
# microseconds of one sticky check (every 200 ms tick) while the hardware runs
# the sticky setting.
#   bench/corvanta_drivers.sh [build folder] [runs]   (default: build, 5)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/steps.sh"
BUILD=${1:-$ROOT/build}
export WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix} WINEDEBUG=-all
build_targets "$BUILD" corvanta_driver_bench
wine "$BUILD/bin/corvanta_driver_bench.exe" "${2:-5}" | tr -d '\r'
