#!/usr/bin/env bash
# up <prefix> <device prefix>...: make the test Wine prefixes once and keep one
# wineserver running for each.
# down <prefix> <device prefix>...: stop those wineservers (they save the
# registry on the way out).
# The device prefixes serve the tests that run inside a throw-away device: they
# have no drive of the host (Wine's Z: is "/"), only C: and the D: and T: that
# each such test maps to its own device folder. Each has an X server of its own
# (its number in <device prefix>/display), so that tests in two devices never
# cover each other's windows nor take each other's foreground.
set -eu
action=$1
shift
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# quiet <what> <command...>: a set-up step that says nothing while it works;
# when it fails, its exit code and all it printed.
quiet() {
  local what=$1 out rc=0
  shift
  out=$("$@" 2>&1 </dev/null) || rc=$?
  [ $rc = 0 ] || { echo "test-prefix: $what failed (exit $rc):" >&2; printf '%s\n' "$out" >&2; }
  return $rc
}

# A server an earlier set-up left running (a repeated set-up, a run cut off
# before its clean-up) ends first: waiting for a persistent one would never end.
# No server to end is the usual case, not a failure.
end_old_server() {
  [ -d "$1" ] || return 0
  WINEPREFIX=$1 wineserver -k 2>&1 | sed "s|^|test-prefix: ending the old server of $1: |" >&2 || true
  WINEPREFIX=$1 wineserver -w
}

make_prefix() {
  # A set-up cut off part way leaves the registry without Wine's own libraries:
  # such a prefix is made again.
  [ -f "$1/system.reg" ] && [ -e "$1/drive_c/windows/system32/kernel32.dll" ] && return 0
  rm -rf "$1"
  mkdir -p "$1"
  quiet "wineboot in $1" env WINEPREFIX="$1" wineboot -i
  # Wine's set-up leaves its server running a moment: the next command waits
  # for it to end rather than join it on its way out.
  WINEPREFIX=$1 wineserver -w
  # Unmanaged windows: dialogs appear without a window manager round trip.
  quiet "the window setting of $1" env WINEPREFIX="$1" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
  WINEPREFIX=$1 wineserver -w
}

# The symbol font Wine draws caption and message-box glyphs with (close,
# minimize, check marks): Wine finds it only in the prefix's own fonts folder,
# and without it the glyphs come out as plain letters.
add_symbol_font() {
  local font=/usr/share/wine/fonts/marlett.ttf fonts=$1/drive_c/windows/Fonts
  [ -f "$font" ] && [ ! -f "$fonts/marlett.ttf" ] || return 0
  mkdir -p "$fonts" && cp "$font" "$fonts/marlett.ttf.new" && mv "$fonts/marlett.ttf.new" "$fonts/marlett.ttf"
}

# A test program that crashes ends there and then, its backtrace on stderr:
# Wine's crash dialog would outlive it and cover the next tests' windows.
quiet_crashes() {
  grep -q '"ShowCrashDialog"=dword:00000000' "$1/user.reg" 2>/dev/null && return 0
  WINEPREFIX=$1 wineserver -w
  quiet "the crash dialog setting of $1" env WINEPREFIX="$1" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
  WINEPREFIX=$1 wineserver -w
}

# Every drive but C: goes, and the user folders Wine links to the host's home
# become the prefix's own.
seal_prefix() {
  find "$1/dosdevices" -maxdepth 1 -name '?:*' ! -name 'c:' -exec rm -f {} +
  find "$1/drive_c/users" -type l -exec sh -c 'rm -f "$1" && mkdir "$1"' _ {} \;
}

# A further device prefix is a copy of the first: a copy takes a second where
# Wine's own set-up takes many.
copy_prefix() {
  [ -f "$2/system.reg" ] && [ -e "$2/drive_c/windows/system32/kernel32.dll" ] && return 0
  rm -rf "$2" "$2.new"
  cp -a "$1" "$2.new" && share_libraries "$1" "$2.new" && mv "$2.new" "$2"
}

share_libraries() { python3 "$(dirname "$0")/share-wine-libraries.py" "$@"; }

# An X server for a device prefix, on a number it picks itself; it outlives
# this script, so none of its output goes to ctest's pipes.
start_display() {
  stop_display "$1"
  local fifo=$1/display.fifo
  rm -f "$fifo" && mkfifo "$fifo"
  setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >"$1/display.log" 2>&1 </dev/null &
  echo $! >"$1/display.pid"
  number=
  read -r number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "test-prefix: Xvfb for $1 gave no display number:" >&2
    cat "$1/display.log" >&2
    return 1
  fi
  echo "$number" >"$1/display"
}

stop_display() {
  if [ -f "$1/display.pid" ]; then kill "$(cat "$1/display.pid")" 2>/dev/null || true; fi
  rm -f "$1/display" "$1/display.pid"
}

case $action in
up)
  shared=$1
  shift
  for p in "$shared" "$@"; do end_old_server "$p"; done
  make_prefix "$shared" & made=$!
  make_prefix "$1"
  wait $made
  seal_prefix "$1"
  for p in "$shared" "$1"; do add_symbol_font "$p"; quiet_crashes "$p"; done
  share_libraries "$1" "$shared"
  for p in "${@:2}"; do copy_prefix "$1" "$p"; done
  for p in "$@"; do start_display "$p"; done
  # A persistent server for each prefix, up before any test starts (the call
  # returns once it listens): a server a test's Wine started instead would end
  # in each pause between tests, and a Wine starting then could join it on its
  # way out. It outlives this script, so its output goes to a log beside the prefix.
  for p in "$shared" "$@"; do
    WINEPREFIX=$p wineserver -w
    quiet "the persistent server of $p" env WINEPREFIX="$p" sh -c 'wineserver -p >"$WINEPREFIX/wineserver.log" 2>&1'
  done
  ;;
down)
  # No server to end is no failure; the output of one that ends badly is shown.
  for p in "$@"; do WINEPREFIX=$p wineserver -k 2>&1 | sed "s|^|test-prefix: $p: |" >&2 || true; done
  for p in "${@:2}"; do stop_display "$p"; done
  # The desktop's prefix, made during the run when a test needed it (cedev appmgr).
  share_libraries "$2" "$(dirname "$1")/desktopprefix"
  ;;
esac
