#!/usr/bin/env bash
# The main job: install what is missing, build what the program needs (no
# tests), make the default device once, install the program's package the way
# the device installs it (its files where the device keeps programs, its
# registry values, its Start Menu entry, the suite's set-up steps), start it,
# and write a screenshot of the device screen.
#   bash scripts/run.sh [program]
# program: tarnwell (the default), corvanta, runfold, today (the Today screen
# with linkstrip and datebelt), ampdeck, pinchoose, homeset; deskinstall runs
# on the desktop side (scripts/deskinstall.sh).
# Headless (no DISPLAY): the device runs on an X server of its own, and after
# the screenshot it is stopped cleanly. With a display it stays up
# (device/cedev stop ends it).
#   CEDEV_DIR   device folder (default devices/default)
#   SHOT        screenshot file (default <device folder>/screen.png)
set -eu
. "$(dirname "$0")/common.sh"
PROGRAM=${1:-tarnwell}
# What every device runs: its boot starter, package installer and Today
# screen, the stand-ins and libraries of the device's own programs.
BASE_TARGETS="cestart ceinstall cetoday cerecorder imgdecmp ossvcs password phone"
# The suite's package: the runtime, its Today items, the power panel with its
# real tool libraries, the tab chooser and the set-up library.
SUITE_TARGETS="QLCmn Linkstrip datebelt ampdeck_app gridwatt backglow horalume horalume_cities pinchoose setup qlcmn_art"
case $PROGRAM in
  tarnwell) targets="runfold tarnwell_app cedemo"; packages=tarnwell; prog='\Program Files\Tarnwell\Tarnwell.exe' ;;
  corvanta) targets="corvanta_app"; packages=corvanta; prog='\Program Files\Corvanta\Corvanta.exe' ;;
  runfold) targets="runfold"; packages=; prog='\Windows\runfold.exe' ;;
  today | linkstrip | datebelt) targets=$SUITE_TARGETS; packages=quillon; prog='\Windows\cetoday.exe' ;;
  ampdeck | gridwatt | backglow | horalume) targets=$SUITE_TARGETS; packages=quillon; prog='\Windows\Ampdeck.exe' ;;
  pinchoose) targets=$SUITE_TARGETS; packages=quillon; prog='\Program Files\Nexalor\Quillon\pinchoose.exe' ;;
  homeset) targets="homeset"; packages=homeset; prog='\Program Files\Homeset\homeset.exe' ;;
  deskinstall) exec bash "$(dirname "$0")/deskinstall.sh" ;;
  *) echo "run: no program $PROGRAM (tarnwell, corvanta, runfold, today, ampdeck, pinchoose, homeset, deskinstall)" >&2
     exit 2 ;;
esac
if [ -z "${RUN_NO_BUILD:-}" ]; then
  install_packages
  BUILD_TARGETS=${BUILD_TARGETS:-$BASE_TARGETS $targets} build_all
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
# A device left up by an earlier run starts afresh: its programs would hold
# the files the installation replaces.
[ ! -f "$DEV/prefix/system.reg" ] || cedev stop "$DEV"
cedev create "$DEV"

# Installed as the device installs the suite: the set-up's licence agreement
# is accepted here, for the unattended run.
what="$PROGRAM ($prog)"
if [ "$PROGRAM" = tarnwell ] && [ ! -f "$BUILD/bin/Tarnwell.exe" ]; then
  packages=
  prog='\Windows\cedemo.exe'
  what="the demo program ($prog, lists \\Storage Card; tarnwell is not built yet)"
fi
[ -z "$packages" ] || cedev install "$DEV" --accept $packages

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
if [ $shown = 0 ] && [ "$PROGRAM" = runfold ] && ! kill -0 $job 2>/dev/null; then
  # Started by hand it has no launch request to carry out: it ends at once.
  what="runfold ($prog), which ended at once: it starts a program only when a restart left a launch request"
elif [ $shown = 0 ]; then
  echo "run: no program window appeared (see $DEV/state/run.log)" >&2
fi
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
