#!/usr/bin/env bash
# Runs one Windows program under the build's test Wine prefix.
# Wine's helper processes inherit stderr and outlive the program; keeping them
# off the caller's pipes lets ctest return as soon as the program ends.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
# Wine's "virtual" errors stay on: a start Wine fails is told only there.
export WINEPREFIX WINEDEBUG="${WINEDEBUG:--all,err+virtual}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# A test inside a throw-away device (add_wine_test DEVICE): a fresh device
# folder whose root is drive D: and the current drive and which is itself T:,
# in a prefix with no drive of the host.
if [ -n "${CE_TEST_DEVICE:-}" ]; then
  dev=$CE_TEST_DEVICE
  # Never remove a folder that has something mounted in it.
  if grep -q " $dev/" /proc/mounts; then
    echo "wine-run: $dev has mounts; not resetting it" >&2
    exit 1
  fi
  rm -rf "$dev/root" "$dev/state" "$dev/tests" "$dev/events.log" "$dev/profile.ini"
  mkdir -p "$dev/root/Windows/StartUp" "$dev/root/Windows/Start Menu/Programs" "$dev/root/My Documents" \
           "$dev/root/Program Files" "$dev/root/Temp" "$dev/root/Application Data" "$dev/state" "$dev/tests/bin"
  # Copies, not links: a test that writes or deletes a file in \Windows must
  # never reach the build's own programs.
  bin="${CE_TEST_BIN:-/nonexistent}"
  for f in "$bin"/*.exe "$bin"/*.dll "$bin"/*.cpl; do
    case $f in *_test.exe | *_shapes.exe) continue ;; esac
    [ -e "$f" ] && cp --reflink=auto "$f" "$dev/root/Windows/"
  done
  # The suite's pictures (\Windows\QLX\...), drawn by the build.
  art="${CE_TEST_BIN:-/nonexistent}/../art/Windows"
  [ -d "$art" ] && cp -r --reflink=auto "$art/." "$dev/root/Windows/"
  # The recorder stands in for the device's outside programs the build lacks.
  stubs="$(dirname "$0")/../platform/ce/recorder/stubs.txt"
  if [ -e "$dev/root/Windows/cerecorder.exe" ] && [ -f "$stubs" ]; then
    grep -v -e '^#' -e '^$' "$stubs" | while read -r n; do
      ls "$dev/root/Windows" | grep -qixF "$n" || cp "$dev/root/Windows/cerecorder.exe" "$dev/root/Windows/$n"
    done
  fi
  # The test program runs from T:, with the folders the build keeps beside its
  # programs (Sounds, ...).
  cp --reflink=auto "$1" "$dev/tests/bin/"
  for d in "${CE_TEST_BIN:-/nonexistent}"/*/; do
    [ -d "$d" ] && cp -r --reflink=auto "$d" "$dev/tests/bin/"
  done
  prog="T:\\tests\\bin\\$(basename "$1")"
  shift
  set -- "$prog" "$@"
  [ -n "${CE_TEST_PROFILE:-}" ] && cp "$CE_TEST_PROFILE" "$dev/profile.ini"
  # The device's zone ([clock] Zone): Wine takes each process's local time from TZ.
  if [ -f "$dev/profile.ini" ]; then
    zone=$(sed -n '/^\[clock\]/,/^\[/ s/^Zone *= *\([^[:space:]]*\).*/\1/p' "$dev/profile.ini" | head -n 1)
    [ -n "$zone" ] && export TZ="$zone"
  fi
  # The host folders the test reads or writes, and only those, are in the device folder.
  for var in ${CE_TEST_DATA:-}; do
    host=${!var}
    mkdir -p "$host"
    ln -sfn "$host" "$dev/$(basename "$host")"
    export "$var=T:\\$(basename "$host")"
  done
  # The device prefix's own display (scripts/test-prefix.sh up).
  if [ ! -s "$WINEPREFIX/display" ]; then
    echo "wine-run: $WINEPREFIX has no display of its own (the wine_prefix_up fixture makes it)" >&2
    exit 1
  fi
  export DISPLAY=":$(cat "$WINEPREFIX/display")"
  mkdir -p "$WINEPREFIX/dosdevices"
  ln -sfn "$dev/root" "$WINEPREFIX/dosdevices/d:"
  ln -sfn "$dev" "$WINEPREFIX/dosdevices/t:"
  export CE_DEVICE_DIR='T:\' WINEPATH='D:\Windows'
  cd "$dev/root"
fi
err=$(mktemp)
out=$(mktemp)
# What the program prints reaches the caller as it comes, not at its end: a
# program the runner kills at its deadline has shown which case it was in.
# tail ends once it has shown all of it after the program ended.
# Now and then Wine cannot map its shared user data at the address it needs
# (taken already: address space randomisation) and ends with exit code 1
# before the program ran: such a start is made again, three in all.
for start in 1 2 3; do
  wine "$@" >"$out" 2>"$err" </dev/null &
  prog=$!
  tail -c +1 -s 0.1 --pid=$prog -f "$out" &
  shown=$!
  wait $prog
  rc=$?
  wait $shown
  [ $rc = 1 ] && [ ! -s "$out" ] && grep -q 'failed to map the shared user data' "$err" || break
  echo "wine-run: Wine could not start the program (start $start): $(cat "$err")" >&2
done
# A test program that ends in the middle of a test (a crash Wine turns into
# exit code 0, an exit from the code under test) has not passed.
cut_short=0
if grep -q '^\[==========\] Running' "$out" && ! grep -q '^\[==========\] .* ran\.' "$out"; then
  echo "wine-run: the test program ended before its tests finished (exit code $rc)" >&2
  cut_short=1
  rc=1
fi
[ $rc -eq 0 ] || [ -s "$out" ] || echo "wine-run: the program printed nothing (exit code $rc); Wine's own words follow" >&2
# A device test cut short could not show its logs itself (the kit does so at
# the end of a failed case): the device's are shown here.
if [ $cut_short = 1 ] && [ -n "${CE_TEST_DEVICE:-}" ]; then
  for log in "$CE_TEST_DEVICE/events.log" "$CE_TEST_DEVICE"/*.log "$CE_TEST_DEVICE"/state/*.log "$CE_TEST_DEVICE"/root/Windows/*.log; do
    [ -s "$log" ] || continue
    echo "---- $log (last lines):" >&2
    tail -n 40 "$log" >&2
  done
fi
if [ $rc -ne 0 ] && [ ! -s "$out" ]; then
  # Nothing of the program's own: all Wine said is the only clue.
  tail -n 40 "$err" >&2
else
  grep -v -E '^(wine: |[0-9a-f]{4}:(fixme|err):)' "$err" >&2 || true
  # A child the test could not start (its loader's "wine: ..." on the shared
  # stderr) or a Wine error is part of why the test failed.
  if [ $rc -ne 0 ] && grep -q -E '^(wine: |[0-9a-f]{4}:err:)' "$err"; then
    echo "wine-run: what Wine said during the run:" >&2
    grep -E '^(wine: |[0-9a-f]{4}:err:)' "$err" | tail -n 40 >&2
  fi
fi
rm -f "$err" "$out"
# A device that failed keeps its logs and files but not its copies of the
# build's programs: eighty devices of them would take tens of gigabytes. One
# that passed keeps nothing (its folder, ctest's working folder, stays empty;
# the links to the host's folders go, never what they lead to).
if [ -n "${CE_TEST_DEVICE:-}" ] && ! grep -q " $CE_TEST_DEVICE/" /proc/mounts; then
  if [ $rc -eq 0 ]; then
    cd / && find "$CE_TEST_DEVICE" -mindepth 1 -maxdepth 1 -exec rm -rf -- {} +
  else
    bash "$(dirname "$0")/../scripts/trim-device.sh" "$CE_TEST_DEVICE" "${CE_TEST_BIN:-/nonexistent}"
  fi
fi
exit $rc
