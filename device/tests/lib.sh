# Shared by the device tooling's end-to-end tests.
set -eu
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$ROOT/build}
D=${CEDEV_TEST_DIR:?CEDEV_TEST_DIR names the test device folder}
cedev() { python3 "$ROOT/device/cedev" "$@"; }
export MTOOLS_SKIP_CHECK=1
# The tests make their own X server when they need one.
unset DISPLAY

fail() { echo "FAIL: $*" >&2; exit 1; }

mounted_under() { grep -F " $(printf '%s' "$1" | sed 's/ /\\040/g')/" /proc/mounts || true; }

# A fresh device folder; never removed while something is mounted in it.
fresh_device() {
  if [ -f "$D/profile.ini" ]; then cedev stop "$D" >/dev/null 2>&1 || true; fi
  [ -z "$(mounted_under "$D")" ] || fail "$D still has mounts"
  rm -rf "$D"
  cedev create "$D" "$@"
}

# Stops the device; after a pass its folder goes too (a prefix is about 700 MB),
# after a failure it stays for a look.
cleanup() {
  local rc=$?
  if [ -f "$D/profile.ini" ]; then cedev stop "$D" >/dev/null 2>&1 || true; fi
  if [ $rc = 0 ] && [ -z "$(mounted_under "$D")" ]; then rm -rf "$D" "$D.png"; fi
}
trap cleanup EXIT

has_fuse() { [ -e /dev/fuse ] && command -v fusefat >/dev/null; }

# Writes a CE text shortcut: "<count>#<target>".
make_link() { printf '%s#%s' "${#2}" "$2" > "$1"; }

# Starts a program in the background, waits (bounded) for a window of it on the
# device screen, and saves a screenshot.
shoot_program() {
  local prog=$1 png=$2 disp
  cedev run "$D" "$prog" >/dev/null 2>&1 &
  for _ in $(seq 1 120); do
    disp=$(cat "$D/state/display" 2>/dev/null || true)
    if [ -n "$disp" ] && DISPLAY=$disp xdotool search --name '.' getwindowname %@ 2>/dev/null |
         grep -v -E '^(Default IME|.* - Wine desktop|)$' | grep -q .; then
      break
    fi
    sleep 0.25
  done
  sleep 1
  cedev screenshot "$D" "$png"
}
