# Shared by the bench scripts that run an emulated device ($D): the device
# tooling, and how an outside step says why it failed.
cedev() { python3 "$ROOT/device/cedev" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# step <what> <command...>: an outside step the bench needs: quiet while it
# works; when it fails, the bench fails with its exit code and all it printed.
step() {
  local what=$1 out rc=0
  shift
  out=$("$@" 2>&1 </dev/null) || rc=$?
  [ $rc = 0 ] || fail "$what: exit $rc
$out"
}

# try <what> <command...>: a step the bench outlives (stopping a device that
# may be down): quiet while it works, otherwise its exit code and output go
# to stderr.
try() {
  local what=$1 out rc=0
  shift
  out=$("$@" 2>&1 </dev/null) || rc=$?
  [ $rc = 0 ] || echo "$what: exit $rc: $out" >&2
  return 0
}

# Stops the bench's device when there is one; on the way out a failed stop is
# told, not fatal.
stop_device() {
  [ ! -f "$D/profile.ini" ] || try "cedev stop $D" cedev stop "$D"
}
