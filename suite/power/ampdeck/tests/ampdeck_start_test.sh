#!/usr/bin/env bash
# Ampdeck.exe started in the emulated device as a user would, with recording
# tool libraries in \Windows: a second start with a page switch hands the page
# to the running panel and ends without loading a library of its own; Ctrl+Q
# ends the panel with every library torn down; a start after that makes the
# panel again.
. "$(dirname "$0")/../../../../device/tests/lib.sh"
[ -f "$BUILD_DIR/bin/Ampdeck.exe" ] || fail "the build has no Ampdeck.exe"
[ -d "${AMPDECK_PLUGINS:-}" ] || fail "AMPDECK_PLUGINS names no folder of recording libraries"
fresh_device >/dev/null
cp "$AMPDECK_PLUGINS"/*.dll "$D/root/Windows/"
events=$D/events.log
plugin_lines() { grep -a "^plugin	" "$events" 2>/dev/null | tr -d '\r' || true; }
has_frame() { has_window 'Quillon Pro'; }
# The panel's frames, shown or not.
frames() { cedev windows "$D" | awk -F'\t' '$5 == "Quillon Pro"'; }
has_line() { plugin_lines | grep -qF "$1"; }

# Starts the panel in the background and waits for its frame and its time page.
start_panel() {
  cedev run "$D" Ampdeck.exe >"$D/run$1.txt" 2>&1 &
  echo $! >"$D/run$1.pid"
  wait_for 600 "the panel's frame (start $1)" has_frame
}
# Ctrl+Q on the panel, brought to the front for the keys.
close_panel() {
  cedev key "$D" 'Quillon Pro' ctrl+q >/dev/null || fail "Ctrl+Q did not reach the panel (start $1)"
  local pid
  pid=$(cat "$D/run$1.pid")
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  wait_for 600 "the panel's end after Ctrl+Q (start $1)" ended
  wait "$pid" || fail "the panel's run $1 failed: $(cat "$D/run$1.txt")"
}

start_panel 1
wait_for 600 "the time library made by the first start" has_line "Horalume.dll	PwrCreate"
first=$(plugin_lines | head -n 1 | cut -f 2)
[ -n "$first" ] || fail "no process id in the libraries' records"

# The second start: the clean page by its switch.
device_run "the second start did not end by itself" Ampdeck.exe -sy
wait_for 600 "the clean page shown by the running panel" has_line "$first	Gridwatt.dll	PwrCreate"
others=$(plugin_lines | cut -f 2 | sort -u | grep -vx "$first" || true)
[ -z "$others" ] || fail "the second start loaded libraries itself (process $others)"
[ "$(frames | wc -l)" = 1 ] || fail "not one frame after the second start: $(frames)"

close_panel 1
for lib in Gridwatt Horalume; do
  has_line "$first	$lib.dll	PwrDestroy" || fail "$lib was not torn down at the end"
done
has_line "$first	Horalume.dll	HLUninitialize" || fail "the time library was not uninitialised"

# A start after the end makes the panel again, and it ends again.
: >"$events"
start_panel 2
wait_for 600 "the time library made again" has_line "Horalume.dll	PwrCreate"
close_panel 2
echo "ampdeck start test passed"
