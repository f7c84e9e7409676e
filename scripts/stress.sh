#!/usr/bin/env bash
# Runs the test command (scripts/test.sh) N times in a row, each time in a
# fresh clone of the current commit with a build of its own, and beside it a
# second whole run in another clone (or the load command given), then prints
# per test in how many runs it failed. A test that fails one run in ten is a
# failing test: this is how one is found before a busy CI machine finds it.
#
#   scripts/stress.sh [-n N] [--pin CPUS] [--load 'COMMAND'] [--dir DIR] [-- ctest arguments]
#
#   -n N          runs in a row (default 10)
#   --pin CPUS    both runs pinned to these processors (taskset -c, e.g. 0,1)
#   --load CMD    instead of the second whole run, this command beside each run
#                 (ended by its process group once the run is over)
#   --dir DIR     where the clones and logs go (default /tmp/stress-<commit>)
#
# Each clone's build goes once its run is over; the output of a run with a
# failure stays in DIR/logs (the test command's output, ctest's LastTest.log),
# as do the devices of its failed tests. Exit code 0 when every run was green.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
runs=10 pin="" load="" dir=""
while [ $# -gt 0 ]; do
  case $1 in
  -n) runs=$2; shift 2 ;;
  --pin) pin=$2; shift 2 ;;
  --load) load=$2; shift 2 ;;
  --dir) dir=$2; shift 2 ;;
  --) shift; break ;;
  *) echo "stress: unknown argument $1" >&2; exit 2 ;;
  esac
done
commit=$(git -C "$ROOT" rev-parse HEAD) || exit 2
[ -z "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ] ||
  echo "stress: the work tree has changes that are not committed; the runs test $commit without them" >&2
dir=${dir:-/tmp/stress-${commit:0:7}}
shared=$(cd "$ROOT/../shared" 2>/dev/null && pwd) || { echo "stress: no ../shared beside $ROOT" >&2; exit 2; }
mkdir -p "$dir/logs"
: >"$dir/failures"
pinned=()
[ -z "$pin" ] || pinned=(taskset -c "$pin")

# clone <folder>: a fresh clone of the commit with ../shared beside it.
clone() {
  rm -rf "$1" && mkdir -p "$1" && ln -s "$shared" "$1/shared" &&
    git clone -q "$ROOT" "$1/main" && git -C "$1/main" checkout -q "$commit"
}

# run_tests <clone folder> <log name> [ctest arguments]: one whole run; its
# failed tests go to the failures list, its output to the logs when it failed.
run_tests() {
  local at=$1 name=$2 rc=0
  shift 2
  (cd "$at/main" && CI=true "${pinned[@]}" bash scripts/test.sh "$@") >"$dir/logs/$name.log" 2>&1 </dev/null || rc=$?
  local failed=$at/main/build/Testing/Temporary/LastTestsFailed.log
  # What the run left on the disk, to be watched: the clone, build included.
  echo "stress: $name footprint $(du -sh "$at/main" 2>/dev/null | cut -f 1) (build $(du -sh "$at/main/build" 2>/dev/null | cut -f 1))"
  if [ $rc != 0 ]; then
    if [ -s "$failed" ]; then
      cut -d: -f2- "$failed" | sed "s/\$/\t$name/" >>"$dir/failures"
      cp "$at/main/build/Testing/Temporary/LastTest.log" "$dir/logs/$name.LastTest.log" 2>/dev/null
      # The device folders of the failed tests, for a look.
      cut -d: -f2- "$failed" | while read -r t; do
        for d in "$at"/main/build/*/"$t"*.device "$at"/main/build/*/*/"$t"*.device "$at"/main/build/*/*/*/"$t"*.device; do
          [ -d "$d" ] && ! grep -q " $d/" /proc/mounts && cp -a "$d" "$dir/logs/$name.$(basename "$d")"
        done
      done
    else
      # No test ran: the set-up or the build failed.
      printf '(the test command itself, exit %s)\t%s\n' "$rc" "$name" >>"$dir/failures"
    fi
    echo "stress: $name failed (exit $rc): $dir/logs/$name.log"
  else
    rm -f "$dir/logs/$name.log"
    echo "stress: $name green"
  fi
}

# A clone's build goes, unless something is still mounted in it.
drop() {
  if grep -q " $1/" /proc/mounts; then
    echo "stress: $1 still has mounts; left in place" >&2
  else
    rm -rf "$1"
  fi
}

for i in $(seq 1 "$runs"); do
  start=$SECONDS
  clone "$dir/run" || { echo "stress: could not clone $commit" >&2; exit 2; }
  if [ -n "$load" ]; then
    setsid bash -c "$load" >"$dir/logs/load.$i.log" 2>&1 </dev/null &
    beside=$!
  else
    clone "$dir/beside" || { echo "stress: could not clone $commit" >&2; exit 2; }
    run_tests "$dir/beside" "run$i-beside" "$@" &
    beside=$!
  fi
  run_tests "$dir/run" "run$i" "$@"
  if [ -n "$load" ]; then
    kill -- -"$beside" 2>/dev/null
    wait "$beside" 2>/dev/null
  else
    wait "$beside"
    drop "$dir/beside"
  fi
  drop "$dir/run"
  echo "stress: round $i of $runs took $(((SECONDS - start) / 60)) min"
done

rounds=$runs
[ -n "$load" ] || rounds=$((runs * 2))
echo
echo "Failed runs per test, of $rounds whole runs (logs in $dir/logs):"
if [ -s "$dir/failures" ]; then
  cut -f1 "$dir/failures" | sort | uniq -c | sort -rn | while read -r n t; do
    printf '%4d  %s  (%s)\n' "$n" "$t" "$(awk -F'\t' -v t="$t" '$1 == t { print $2 }' "$dir/failures" | paste -sd' ')"
  done
  exit 1
fi
echo "   none: every run green"
