#!/usr/bin/env bash
# The main job: install what is missing, build the device's programs (no
# tests), make the default device once, install tarnwell where the device
# keeps programs (stripped, with its Start Menu entry, so that it starts on
# its module list), start it, and write a screenshot of the device screen.
# Until tarnwell is built, the demo program runs instead.
# Headless (no DISPLAY): the device runs on an X server of its own, and after
# the screenshot it is stopped cleanly. With a display it stays up
# (device/cedev stop ends it).
#   CEDEV_DIR   device folder (default devices/default)
#   SHOT        screenshot file (default <device folder>/screen.png)
set -eu
. "$(dirname "$0")/common.sh"
# What the device runs: its boot starter, the stand-ins and libraries of the
# device's own programs, tarnwell with the launcher of its restarts, the demo.
DEVICE_TARGETS="cestart cerecorder imgdecmp ossvcs runfold tarnwell_app cedemo"
if [ -z "${RUN_NO_BUILD:-}" ]; then
  install_packages
  BUILD_TARGETS=${BUILD_TARGETS:-$DEVICE_TARGETS} build_all
fi
export BUILD_DIR=$BUILD
# Test programs are for the test devices only.
unset CEDEV_TEST_PROGRAMS
DEV=${CEDEV_DIR:-$ROOT/devices/default}
SHOT=${SHOT:-$DEV/screen.png}
# cedev's own lines are shown only when a step fails.
cedev() {
  local out
  out=$(python3 "$ROOT/device/cedev" "$@" 2>&1) || { printf '%s\n' "$out" >&2; return 1; }
  [ -z "$out" ] || printf '%s\n' "$out" >> "$DEV/state/run.log"
}
headless=1
[ -n "${DISPLAY:-}" ] && headless=0

mkdir -p "$DEV/state"
: > "$DEV/state/run.log"
cedev create "$DEV"

if [ -f "$BUILD/bin/Tarnwell.exe" ]; then
  # Where the device keeps programs, not on the card it maintains; its Start
  # Menu entry is what an installation leaves, so the first start asks nothing.
  prog='\Program Files\Tarnwell\Tarnwell.exe'
  mkdir -p "$DEV/root/Program Files/Tarnwell"
  x86_64-w64-mingw32-strip -o "$DEV/root/Program Files/Tarnwell/Tarnwell.exe" "$BUILD/bin/Tarnwell.exe"
  link="\"$prog\""
  printf '%s#%s' "${#link}" "$link" > "$DEV/root/Windows/Start Menu/Programs/Tarnwell.lnk"
  what="tarnwell ($prog)"
else
  prog='\Windows\cedemo.exe'
  what="the demo program ($prog, lists \\Storage Card; tarnwell is not built yet)"
fi

python3 "$ROOT/device/cedev" run "$DEV" "$prog" >> "$DEV/state/run.log" 2>&1 &
job=$!

# The program's windows on the device screen, "<X id> <name>" a line.
program_windows() {
  local w n
  for w in $(DISPLAY=$disp xdotool search --onlyvisible --name '.' 2>/dev/null); do
    n=$(DISPLAY=$disp xdotool getwindowname "$w" 2>/dev/null) || continue
    case $n in '' | 'Default IME' | *' - Wine desktop') ;; *) printf '%s %s\n' "$w" "$n" ;; esac
  done
}
# Colours in the middle half of a window: its title band and button row left
# out, what remains is its own content (a list with rows has many, an empty
# or unpainted one a single one).
middle_colours() {
  local pic="$DEV/state/window.png" n=0
  if DISPLAY=$disp import -window "$1" "$pic" 2>/dev/null; then
    n=$(convert "$pic" -gravity center -crop 100%x50%+0+0 +repage -format %k info: 2>/dev/null || echo 0)
  fi
  rm -f "$pic"
  echo "${n:-0}"
}

# Wait for the program's window on the device screen, then for its content
# painted, and take the screenshot. The deadlines are for a machine that
# other work keeps busy.
shown=0
win=
end=$((SECONDS + 300))
while [ $SECONDS -lt $end ] && kill -0 $job 2>/dev/null; do
  disp=$(cat "$DEV/state/display" 2>/dev/null || echo "${DISPLAY:-}")
  if [ -n "$disp" ] && win=$(program_windows | head -n 1 | cut -d' ' -f1) && [ -n "$win" ]; then
    shown=1
    break
  fi
  sleep 0.25
done
[ $shown = 1 ] || echo "run: no program window appeared (see $DEV/state/run.log)" >&2
end=$((SECONDS + 120))
while [ $shown = 1 ] && [ $SECONDS -lt $end ] && [ "$(middle_colours "$win")" -le 4 ]; do
  sleep 0.25
done
cedev screenshot "$DEV" "$SHOT" || true
# What the screenshot shows, for whoever checks it: the program's windows then.
if [ $shown = 1 ]; then
  program_windows | while read -r w n; do
    printf 'screen window: %s (content colours %s)\n' "$n" "$(middle_colours "$w")"
  done >> "$DEV/state/run.log"
fi

if [ $headless = 1 ]; then
  cedev stop "$DEV"
  wait $job || true
  [ -s "$SHOT" ] || { echo "run: no screenshot (see $DEV/state/run.log)" >&2; exit 1; }
  echo "run: started $what in the device $DEV and stopped it; screenshot $SHOT"
else
  echo "run: started $what in the device $DEV, still running (device/cedev stop $DEV ends it); screenshot $SHOT"
fi
