#!/usr/bin/env bash
# The test command: install what is missing, build, start Xvfb, run every test.
set -eu
. "$(dirname "$0")/common.sh"
# A whole run's build, prefixes and the devices of the tests running side by
# side at once take about this much; a disk without it fails half-way.
mkdir -p "$BUILD"
disk_room "$BUILD" "${TEST_DISK_MIB:-8192}" || exit 1
install_packages
build_all

# A private X server for the window tests, on a display number it picks itself.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>"$BUILD/xvfb.log")
disp=
read -r disp <&3 || true
xvfb_pid=$!
if [ -z "$disp" ]; then
  echo "test.sh: Xvfb gave no display number:" >&2
  cat "$BUILD/xvfb.log" >&2
  exit 1
fi
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=:$disp

cd "$BUILD"
# A build that has not run its tests yet starts them in the order they are
# defined, the long ones among the last; the times of a whole run kept beside
# this script start those first. ctest keeps its own times after each run.
if [ ! -f Testing/Temporary/CTestCostData.txt ]; then
  mkdir -p Testing/Temporary
  cp "$ROOT/scripts/test-costs.txt" Testing/Temporary/CTestCostData.txt
fi
# A test that hangs fails after 25 minutes instead of holding the run.
rc=0
ctest --output-on-failure --timeout 1500 -j"${TEST_JOBS:-$(nproc)}" "$@" || rc=$?
# A disk that filled during the run is why some tests failed, and ctest's own
# verdict may not have been written: said where it can be read.
disk_room "$BUILD" 64 || echo "test.sh: the disk filled during the run; ctest ended with exit $rc" >&2
exit $rc
