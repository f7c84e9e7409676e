#!/usr/bin/env bash
# The main job: install what is missing, build, make the default device once,
# start tarnwell in it from its storage card (until tarnwell exists, the demo
# program) and write a screenshot of the device screen.
# Headless (no DISPLAY): the device runs on an X server of its own, and after
# the screenshot it is stopped cleanly. With a display it stays up
# (device/cedev stop ends it).
#   CEDEV_DIR   device folder (default devices/default)
#   SHOT        screenshot file (default <device folder>/screen.png)
set -eu
. "$(dirname "$0")/common.sh"
if [ -z "${RUN_NO_BUILD:-}" ]; then
  install_packages
  build_all
fi
export BUILD_DIR=$BUILD
DEV=${CEDEV_DIR:-$ROOT/devices/default}
SHOT=${SHOT:-$DEV/screen.png}
cedev() { python3 "$ROOT/device/cedev" "$@"; }
headless=1
[ -n "${DISPLAY:-}" ] && headless=0

cedev create "$DEV"

if [ -f "$BUILD/bin/Tarnwell.exe" ]; then
  # tarnwell lives on the storage card when the card has a file view: copied
  # through the view when it is mounted, else into the image with mtools
  # (nothing else has the image open then).
  card="$DEV/root/Storage Card"
  image="$DEV/cards/card1.img"
  if mountpoint -q "$card"; then
    mkdir -p "$card/Tarnwell" && cp "$BUILD/bin/Tarnwell.exe" "$card/Tarnwell/"
    prog='\Storage Card\Tarnwell\Tarnwell.exe'
  elif [ -e /dev/fuse ] && command -v fusefat >/dev/null && [ -f "$image" ]; then
    MTOOLS_SKIP_CHECK=1 mmd -D s -i "$image" ::/Tarnwell 2>/dev/null || true
    MTOOLS_SKIP_CHECK=1 mcopy -o -i "$image" "$BUILD/bin/Tarnwell.exe" ::/Tarnwell/Tarnwell.exe
    prog='\Storage Card\Tarnwell\Tarnwell.exe'
  else
    mkdir -p "$DEV/root/Program Files/Tarnwell" && cp "$BUILD/bin/Tarnwell.exe" "$DEV/root/Program Files/Tarnwell/"
    prog='\Program Files\Tarnwell\Tarnwell.exe'
  fi
  echo "run: starting tarnwell ($prog)"
else
  prog='\Windows\cedemo.exe'
  echo "run: tarnwell is not built yet; starting the demo program instead ($prog, lists \\Storage Card)"
fi

cedev run "$DEV" "$prog" &
job=$!

# Wait for the program's window on the device screen, then for the screen to
# show it painted (a blank screen has one or two colours). The deadlines are
# for a machine that other work keeps busy.
shown=0
end=$((SECONDS + 300))
while [ $SECONDS -lt $end ] && kill -0 $job 2>/dev/null; do
  disp=$(cat "$DEV/state/display" 2>/dev/null || echo "${DISPLAY:-}")
  if [ -n "$disp" ] && DISPLAY=$disp xdotool search --name '.' getwindowname %@ 2>/dev/null |
       grep -v -E '^(Default IME|.* - Wine desktop|)$' | grep -q .; then
    shown=1
    break
  fi
  sleep 0.25
done
[ $shown = 1 ] || echo "run: no program window appeared" >&2
end=$((SECONDS + 120))
while cedev screenshot "$DEV" "$SHOT" >/dev/null 2>&1 && [ $shown = 1 ] && [ $SECONDS -lt $end ] &&
      [ "$(identify -format '%k' "$SHOT")" -le 4 ]; do
  sleep 0.25
done
cedev screenshot "$DEV" "$SHOT" || true

if [ $headless = 1 ]; then
  cedev stop "$DEV"
  wait $job || true
  [ -s "$SHOT" ] || { echo "run: no screenshot" >&2; exit 1; }
  echo "run: done (headless); screenshot $SHOT"
else
  echo "run: the device is running; screenshot $SHOT; stop it with: device/cedev stop $DEV"
fi
