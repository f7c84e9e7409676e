#!/usr/bin/env bash
# A test program the runner kills at its deadline has already shown, in the
# runner's output, the case it was in and what that case printed: the runner
# kills the script that runs the program under Wine and all it started, at
# once, so what the script still holds then is lost.
#   killed_output_test.sh <wine-run.sh> <the kit's killed_output test program>
set -u
run=$1
prog=$2
work=$(mktemp -d)
out=$work/out
printed="a line the case printed before it hung"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The script and everything below it, as the runner finds them.
tree() {
  local p
  echo "$1"
  for p in $(ps -o pid= --ppid "$1"); do tree "$p"; done
}
script=
kill_script() {
  [ -n "$script" ] || return 0
  local pids
  pids=$(tree "$script")
  # shellcheck disable=SC2086
  kill -KILL $pids 2>/dev/null
  wait "$script" 2>/dev/null
  script=
}
trap 'kill_script; rm -rf "$work"' EXIT

bash "$run" "$prog" --gtest_also_run_disabled_tests --gtest_filter=KilledProgramChild.DISABLED_PrintsAndHangs \
  >"$out" 2>&1 </dev/null &
script=$!
# The line shows while the program still runs (it hangs until it is killed).
timeout 300 grep -m 1 -qF "$printed" < <(tail -c +1 --pid=$script -f "$out") ||
  fail "the script showed nothing of the running program's output in 300 s; it showed:
$(cat "$out")"
kill -0 "$script" 2>/dev/null || fail "the script ended before it was killed:
$(cat "$out")"
kill_script
grep -qF "[ RUN      ] KilledProgramChild.DISABLED_PrintsAndHangs" "$out" ||
  fail "the case's start is not in the killed script's output:
$(cat "$out")"
echo "the killed script showed the case it was in and what it printed"
