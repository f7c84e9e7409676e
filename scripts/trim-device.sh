#!/usr/bin/env bash
# trim-device.sh <device folder> <build's bin folder>: what a finished test's
# device keeps to be read by (its logs, registry, cards and files), without
# the copies of what every device gets: the build's programs in \Windows and
# T:\tests\bin, and Wine's own libraries in its prefixes (about 700 MB each).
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
rm -rf "$dev/tests/bin"
# The device's prefix and any other of its own (a desktop's), found without
# following the links to the host's folders a test device has.
find "$dev" -mindepth 2 -maxdepth 2 -type d -name drive_c -exec rm -rf {}/windows \;
exit 0
