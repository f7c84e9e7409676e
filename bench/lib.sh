# Shared by the bench scripts that run an emulated device ($D): the device
# tooling, and how an outside step says why it failed.
cedev() { python3 "$ROOT/device/cedev" "$@"; }
. "$ROOT/scripts/steps.sh"

# Stops the bench's device when there is one; on the way out a failed stop is
# told, not fatal.
stop_device() {
  [ ! -f "$D/profile.ini" ] || try "cedev stop $D" cedev stop "$D"
}
