# How the repository's scripts run an outside step: quiet while it works,
# and when it fails, its exit code and all it printed.

fail() { echo "FAIL: $*" >&2; exit 1; }

# step <what> <command...>: an outside step (a device verb, a tool), quiet while
# it works; when it fails, the script fails with its exit code and all it printed.
step() {
  local what=$1 out rc=0
  shift
  out=$("$@" 2>&1 </dev/null) || rc=$?
  [ $rc = 0 ] || fail "$what: exit $rc
$out"
}

# try <what> <command...>: a step whose failure the script outlives (a picture
# for a person, stopping a device that may be down): quiet while it works,
# otherwise its exit code and output go to stderr.
try() {
  local what=$1 out rc=0
  shift
  out=$("$@" 2>&1 </dev/null) || rc=$?
  [ $rc = 0 ] || echo "$what: exit $rc: $out" >&2
  return 0
}

# build_targets <build dir> <target>...: the targets built, quiet while it
# works; a failed build fails the script with the compiler's messages.
build_targets() {
  local dir=$1
  shift
  step "building $* in $dir" cmake --build "$dir" --target "$@"
}
