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
# What every device runs: its boot starter, input tool, package installer and
# Today screen, the stand-ins and libraries of the device's own programs.
BASE_TARGETS="cestart ceinput ceinstall cetoday cerecorder imgdecmp ossvcs password phone"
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
# How long one step of the device tooling may take (making the device's Wine
# prefix, installing a package, stopping it) on a machine that other work
# keeps busy; no step waits longer, and nothing here waits without a deadline.
STEP_SECONDS=900
# cedev's own lines are shown only when a step fails.
cedev() {
  local out
  out=$(timeout "$STEP_SECONDS" python3 "$ROOT/device/cedev" "$@" 2>&1) || { printf '%s\n' "$out" >&2; return 1; }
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
running() { kill -0 $job 2>/dev/null; }

# The program's windows as the device's programs see them (cedev windows):
# "<handle>\t<WxH+X+Y>\t<title>" a line, the front one first; hidden and
# untitled ones and the desktop's own left out.
program_windows() {
  timeout "$STEP_SECONDS" python3 "$ROOT/device/cedev" windows "$DEV" 2>> "$DEV/state/run.log" |
    awk -F'\t' '$2 == "visible" && $4 != "explorer.exe" && $5 != "" { print $1 "\t" $3 "\t" $5 }'
}
# Colours in the middle half of a window's part of the screenshot: its title
# band and button row left out, what remains is its own content (a list with
# rows has many, an empty or unpainted one a single one).
content_colours() {
  timeout 60 convert "$1" -crop "$2" +repage -gravity center -crop 100%x50%+0+0 +repage -format %k info: \
    2>/dev/null || echo 0
}
# The device screen into $SHOT, kept only when taken whole.
shoot() { cedev screenshot "$DEV" "$DEV/state/screen.new.png" && mv -f "$DEV/state/screen.new.png" "$SHOT"; }

# Wait for the program's window on the device screen with its content painted
# in the screenshot, and for it to be there still once the screenshot is
# taken: a window that shows for a moment is not the program's. The deadline
# is for a machine that other work keeps busy.
rm -f "$SHOT"
shown=0
windows=
end=$((SECONDS + 420))
if [ "$PROGRAM" = runfold ]; then
  # Started by hand it has no launch request to carry out: it ends at once,
  # and what it shows meanwhile goes with it. The run ends when it does, with
  # the last screen taken while it ran.
  while running && [ $SECONDS -lt $end ]; do
    shoot 2>/dev/null || true
    sleep 0.25
  done
  shoot 2>/dev/null || true
  if running; then
    echo "run: runfold did not end within 420 s (see $DEV/state/run.log)" >&2
  else
    what="runfold ($prog), which ended at once: it starts a program only when a restart left a launch request"
  fi
else
  while [ $SECONDS -lt $end ] && running; do
    front=$(program_windows | head -n 1)
    if [ -n "$front" ] && shoot 2>/dev/null &&
       [ "$(content_colours "$SHOT" "$(printf '%s' "$front" | cut -f 2)")" -gt 4 ]; then
      windows=$(program_windows)
      if printf '%s\n' "$windows" | cut -f 1 | grep -qxF "$(printf '%s' "$front" | cut -f 1)"; then
        shown=1
        break
      fi
    fi
    sleep 0.25
  done
  if [ $shown = 0 ]; then
    echo "run: no program window appeared (see $DEV/state/run.log)" >&2
    shoot || true
  fi
fi
# What the screenshot shows, for whoever checks it: the program's windows then.
printf '%s\n' "$windows" | while IFS=$'\t' read -r handle geometry title; do
  [ -z "$handle" ] || printf 'screen window: %s (content colours %s)\n' "$title" "$(content_colours "$SHOT" "$geometry")"
done >> "$DEV/state/run.log"

if [ $headless = 1 ]; then
  cedev stop "$DEV"
  # Its programs are ended, so the run that waits for them ends too.
  end=$((SECONDS + 120))
  while running && [ $SECONDS -lt $end ]; do sleep 0.25; done
  if running; then
    echo "run: the device's run did not end after the stop (see $DEV/state/run.log)" >&2
    kill $job 2>/dev/null || true
  fi
  wait $job 2>/dev/null || true
  [ -s "$SHOT" ] || { echo "run: no screenshot (see $DEV/state/run.log)" >&2; exit 1; }
  echo "run: started $what in the device $DEV and stopped it; screenshot $SHOT"
else
  echo "run: started $what in the device $DEV, still running (device/cedev stop $DEV ends it); screenshot $SHOT"
fi
