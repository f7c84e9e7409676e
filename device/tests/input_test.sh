#!/usr/bin/env bash
# The device screen as its programs see it and the input it takes from the
# tooling (cedev windows, key, tap): the windows front to back with their
# place and program, a tap that lands where it is given, keys pressed in the
# window named even when another is in front, and clear refusals.
. "$(dirname "$0")/lib.sh"
for p in ceinput.exe cedemo.exe cewindowhelper.exe; do
  [ -f "$BUILD_DIR/bin/$p" ] || fail "the build has no $p"
done
fresh_device >/dev/null

# A device that is not up shows no window and takes no input.
[ -z "$(cedev windows "$D")" ] || fail "a stopped device lists windows"
! cedev key "$D" Helper Return 2>/dev/null || fail "a stopped device took keys"

cedev run "$D" cedemo >"$D.run.log" 2>&1 &
demo=$!
wait_for 300 "the demo's window" has_window -p cedemo.exe
cedev run "$D" cewindowhelper.exe Helper >"$D.helper.log" 2>&1 &
helper=$!
wait_for 300 "the helper's window" has_window Helper

front() { look && [ "$(printf '%s\n' "$WINDOWS" | head -n 1 | cut -f 3)" = "$1" ]; }
front cewindowhelper.exe || fail "the helper, started last, is not in front: $WINDOWS"
demo_window=$(windows_of -p cedemo.exe)
[ "$(printf '%s' "$demo_window" | cut -f 2)" = 240x320+0+0 ] || fail "the demo does not fill the screen: $demo_window"
helper_window=$(windows_of Helper)
case $(printf '%s' "$helper_window" | cut -f 2) in
  *x80+0+0) ;;
  *) fail "the helper is not 80 pixels high at the top left corner: $helper_window" ;;
esac

# A tap on the demo, below the helper, brings the demo to the front.
cedev tap "$D" 120 200 || fail "the tap was refused"
wait_for 300 "the demo in front after a tap on it" front cedemo.exe

# Alt+F4 in the helper, behind the demo now, closes the helper alone.
cedev key "$D" Helper alt+F4 || fail "the keys were refused"
ended() { ! kill -0 $helper 2>/dev/null; }
wait_for 300 "the helper's end after Alt+F4" ended
has_window -p cedemo.exe || fail "the keys closed the demo too"

# Nothing is pressed for a window that is not there or a key that does not exist.
for case in "Helper|Return|no visible window titled \"Helper\"" \
            "\\Storage Card|Down|nokey|no key nokey"; do
  IFS='|' read -r -a words <<<"$case"
  out=$(cedev key "$D" "${words[@]:0:${#words[@]}-1}" 2>&1) && fail "cedev key ${words[*]} was taken"
  printf '%s' "$out" | grep -qF "${words[-1]}" || fail "cedev key ${words[*]} said: $out"
done
has_window -p cedemo.exe || fail "the demo went with a refused key"

# A tap goes where it is given even when a box has just come up under the
# resting stylus (the desktop may still report the pointer at the last tap):
# a tap on the box helper's page opens a box over that point, and a tap on
# the box's Close, away from it, closes the box, round after round.
cedev run "$D" cewindowhelper.exe -box Pen >"$D.pen.log" 2>&1 &
pen=$!
wait_for 300 "the box helper's window" has_window Pen
# The box opens 60,100 up and left of the tap, 240x320: over the whole
# screen, so that a tap missing Close lands on it. Close lies 150,260 into
# it, 80x28, past its one-pixel border.
open_at="60 100" box_place=240x320+0+0 close_at="191 275"
box_shown() {
  look
  BOX=$(windows_of . | awk -F'\t' '$4 ~ /^Box/')
  [ -n "$BOX" ] || return 1
  [ "$(printf '%s' "$BOX" | cut -f 2,4)" = "$box_place	Box" ] ||
    fail "round $round: the tap at $open_at opened the box at the wrong point: $BOX"
}
box_closed() {
  look
  local tapped
  tapped=$(windows_of . | awk -F'\t' '$4 ~ /^Box tapped at /')
  [ -z "$tapped" ] || fail "round $round: the tap on the box's Close at $close_at landed on the box: $tapped"
  [ -z "$(windows_of Box)" ]
}
for round in 1 2 3 4 5 6 7 8; do
  front cewindowhelper.exe || fail "round $round: the box helper is not in front: $WINDOWS"
  cedev tap "$D" $open_at || fail "the tap was refused"
  wait_for 300 "round $round: the box under the stylus" box_shown
  cedev tap "$D" $close_at || fail "the tap was refused"
  wait_for 300 "round $round: the box's end after a tap on its Close" box_closed
done
cedev key "$D" Pen alt+F4 || fail "the keys were refused"
wait $pen || fail "the box helper ended with $?"

cedev stop "$D" >/dev/null
wait $demo 2>/dev/null || true
echo "device input test passed"
