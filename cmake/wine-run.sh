#!/usr/bin/env bash
# Runs one Windows program under the build's test Wine prefix.
# Wine's helper processes inherit stderr and outlive the program; keeping them
# off the caller's pipes lets ctest return as soon as the program ends.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEPREFIX WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# A test inside a throw-away device (add_wine_test DEVICE): a fresh device
# folder whose root is drive D: and the current drive.
if [ -n "${CE_TEST_DEVICE:-}" ]; then
  dev=$CE_TEST_DEVICE
  # Never remove a folder that has something mounted in it.
  if grep -q " $dev/" /proc/mounts; then
    echo "wine-run: $dev has mounts; not resetting it" >&2
    exit 1
  fi
  rm -rf "$dev/root" "$dev/state" "$dev/events.log" "$dev/profile.ini"
  mkdir -p "$dev/root/Windows/StartUp" "$dev/root/Windows/Start Menu/Programs" "$dev/root/My Documents" \
           "$dev/root/Program Files" "$dev/root/Temp" "$dev/root/Application Data" "$dev/state"
  # Copies, not links: a test that writes or deletes a file in \Windows must
  # never reach the build's own programs. Test programs run from the build.
  for f in "${CE_TEST_BIN:-/nonexistent}"/*.exe "${CE_TEST_BIN:-/nonexistent}"/*.dll; do
    case $f in *_test.exe) continue ;; esac
    [ -e "$f" ] && cp --reflink=auto "$f" "$dev/root/Windows/"
  done
  [ -n "${CE_TEST_PROFILE:-}" ] && cp "$CE_TEST_PROFILE" "$dev/profile.ini"
  mkdir -p "$WINEPREFIX/dosdevices"
  ln -sfn "$dev/root" "$WINEPREFIX/dosdevices/d:"
  export CE_DEVICE_DIR="Z:${dev//\//\\}\\"
  cd "$dev/root"
fi
err=$(mktemp)
out=$(mktemp)
wine "$@" >"$out" 2>"$err" </dev/null
rc=$?
# Wine's loader itself can fail while other tests start theirs: the program
# never ran, printed nothing, and Wine says why. Say it, and run it once more.
if [ $rc -ne 0 ] && [ ! -s "$out" ] && grep -q '^wine: ' "$err"; then
  echo "wine-run: Wine did not start the program ($(grep '^wine: ' "$err" | head -1)); once more" >&2
  wine "$@" >"$out" 2>"$err" </dev/null
  rc=$?
fi
cat "$out"
if [ $rc -ne 0 ] && [ ! -s "$out" ]; then
  # Nothing of the program's own: all Wine said is the only clue.
  tail -n 40 "$err" >&2
else
  grep -v -E '^(wine: |[0-9a-f]{4}:(fixme|err):)' "$err" >&2 || true
fi
rm -f "$err" "$out"
exit $rc
