#!/usr/bin/env bash
# The desktop installer as a person uses it: builds it with every package it
# can hand over, makes the default device once, and runs setup.exe under plain
# Wine from its installation set, with the application manager the device
# tooling offers (device/cedev appmgr), which installs the chosen packages into
# the device. With a display, walk the wizard to Finish; the device then holds
# the programs. Headless, it shows the wizard's first page, takes its picture
# (devices/default/deskinstall.png) and ends it.
#   CEDEV_DIR   device folder (default devices/default)
set -eu
. "$(dirname "$0")/common.sh"
TARGETS="deskinstall ceappmgr cestart ceinstall cetoday cerecorder imgdecmp ossvcs password phone runfold
tarnwell_app corvanta_app homeset QLCmn Linkstrip datebelt ampdeck_app gridwatt backglow horalume horalume_cities
pinchoose setup qlcmn_art"
if [ -z "${RUN_NO_BUILD:-}" ]; then
  install_packages
  BUILD_TARGETS=${BUILD_TARGETS:-$TARGETS} build_all
fi
export BUILD_DIR=$BUILD
unset CEDEV_TEST_PROGRAMS
DEV=${CEDEV_DIR:-$ROOT/devices/default}
SHOT=${SHOT:-$DEV/deskinstall.png}
mkdir -p "$DEV/state"
: > "$DEV/state/run.log"
timeout 900 python3 "$ROOT/device/cedev" create "$DEV" >> "$DEV/state/run.log" 2>&1 ||
  { cat "$DEV/state/run.log" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ]; then
  # The person walks the wizard; the manager installs into the device meanwhile.
  python3 "$ROOT/device/cedev" appmgr "$DEV" "$BUILD/desktop/setup.exe" 2>&1 | tee -a "$DEV/state/run.log"
  echo "deskinstall: ended; the device $DEV holds what it installed (device/cedev status $DEV)"
  exit 0
fi

python3 "$ROOT/device/cedev" appmgr "$DEV" "$BUILD/desktop/setup.exe" >> "$DEV/state/run.log" 2>&1 &
job=$!
running() { kill -0 $job 2>/dev/null; }
# Every look at the X screen is bounded, and none waits on a window that may
# be gone: xwd fails at once where import waited for a window to be clicked.
x() { DISPLAY=$disp timeout 60 "$@"; }
wizard=
end=$((SECONDS + 300))
while [ $SECONDS -lt $end ] && running; do
  disp=$(cat "$DEV/state/display" 2>/dev/null || true)
  if [ -n "$disp" ] && wizard=$(x xdotool search --onlyvisible --name '^Nexalor Corvanta Setup$' 2>/dev/null |
                                head -n 1) && [ -n "$wizard" ]; then
    break
  fi
  sleep 0.25
done
[ -n "$wizard" ] || { echo "deskinstall: the wizard did not appear (see $DEV/state/desktop.log)" >&2; exit 1; }
# Painted: more than a blank window's colours.
end=$((SECONDS + 120))
until x xwd -silent -id "$wizard" 2>/dev/null | timeout 60 convert xwd:- "$SHOT" 2>/dev/null &&
      [ "$(identify -format %k "$SHOT")" -gt 4 ]; do
  [ $SECONDS -lt $end ] && running || break
  sleep 0.25
done
# Nobody can walk it headless: the desktop's programs end, then the device.
WINEPREFIX=${CEDEV_DESKTOP_PREFIX:-$BUILD/desktopprefix} timeout 120 wineserver -k 2>/dev/null || true
end=$((SECONDS + 120))
while running && [ $SECONDS -lt $end ]; do sleep 0.25; done
if running; then kill $job 2>/dev/null || true; fi
wait $job || true
timeout 900 python3 "$ROOT/device/cedev" stop "$DEV" >> "$DEV/state/run.log" 2>&1 || true
echo "deskinstall: started setup.exe under plain Wine with the device's application manager; its first page: $SHOT" \
     "(with a display, walk it to Finish to install into $DEV)"
