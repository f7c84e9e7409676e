#!/usr/bin/env bash
# Runs one Windows program under the build's test Wine prefix.
# Wine's helper processes inherit stderr and outlive the program; keeping them
# off the caller's pipes lets ctest return as soon as the program ends.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEPREFIX WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
err=$(mktemp)
out=$(mktemp)
wine "$@" >"$out" 2>"$err" </dev/null
rc=$?
cat "$out"
grep -v -E '^(wine: |[0-9a-f]{4}:(fixme|err):)' "$err" >&2 || true
rm -f "$err" "$out"
exit $rc
