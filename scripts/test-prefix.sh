#!/usr/bin/env bash
# up <prefix>: make the test Wine prefix once and keep one wineserver running.
# down <prefix>: stop that wineserver (it saves the registry on the way out).
set -eu
action=$1
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case $action in
up)
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    # Unmanaged windows: dialogs appear without a window manager round trip.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
  fi
  wineserver -p >/dev/null 2>&1 </dev/null &
  ;;
down)
  wineserver -k >/dev/null 2>&1 || true
  ;;
esac
