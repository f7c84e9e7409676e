#!/usr/bin/env bash
# trim-device.sh <device folder> <build's bin folder>: what a finished test's
# device keeps to be read by (its logs, registry, cards and files), without
# the copies of what every device gets: the build's programs in \Windows and
# T:\tests\bin, and Wine's own libraries in its prefix (about 700 MB).
set -u
dev=$1 bin=$2
# Nothing is removed under a card that is still mounted.
if grep -qF " $dev/" /proc/mounts; then
  echo "trim-device: $dev has mounts; left whole" >&2
  exit 0
fi
for f in "$bin"/*.exe "$bin"/*.dll "$bin"/*.cpl; do
  [ -e "$f" ] && rm -f "$dev/root/Windows/$(basename "$f")"
done
# The recorder's copies under the names of the device's outside programs.
stubs="$(dirname "$0")/../platform/ce/recorder/stubs.txt"
grep -v -e '^#' -e '^$' "$stubs" 2>/dev/null | while read -r n; do rm -f "$dev/root/Windows/$n"; done
rm -rf "$dev/tests/bin" "$dev/prefix/drive_c/windows"
exit 0
