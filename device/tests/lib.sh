# Shared by the device tooling's end-to-end tests.
set -eu
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$ROOT/build}
D=${CEDEV_TEST_DIR:?CEDEV_TEST_DIR names the test device folder}
cedev() { python3 "$ROOT/device/cedev" "$@"; }
export MTOOLS_SKIP_CHECK=1
# The programs the tests drive (ceprobe, tarnwell_drive, ...) go into the device.
export CEDEV_TEST_PROGRAMS=1
# The tests make their own X server when they need one.
unset DISPLAY

. "$ROOT/scripts/steps.sh"

# Whether a program of the device's prefix runs (a process with its
# WINEPREFIX). The server and Wine's own helpers of a session (services,
# devices, RPC, the desktop) do not count: they stay a moment after the last
# program has ended, and the server ends a few seconds after them, so a
# command that joined them could meet the server on its way out.
WINE_HELPERS=" services.exe winedevice.exe plugplay.exe svchost.exe rpcss.exe explorer.exe conhost.exe "
prefix_busy() {
  local f pid comm
  for f in $(grep -lszx "WINEPREFIX=$D/prefix/\?" /proc/[0-9]*/environ); do
    pid=${f#/proc/}
    pid=${pid%/environ}
    comm=$(cat "/proc/$pid/comm" 2>/dev/null) || continue
    case $comm in wineserver* | "") continue ;; esac
    case $WINE_HELPERS in *" $comm "*) continue ;; esac
    return 0
  done
  return 1
}

# device_wine <args...>: a Wine command on the device's prefix, in the device's
# root. While a program of the device runs, it shares the prefix's server;
# otherwise a server still there is in its last seconds (a stopped device's, the
# last command's, which lingers a moment and then saves the registry), and the
# command waits until it has ended: one that joins a server on its way out is
# dropped. Its output goes to stdout; when it fails, its exit code, its output
# and Wine's messages go to stderr. It runs as the tests' programs do (a start
# Wine failed is made again).
device_wine() {
  local out err rc=0
  out=$(mktemp) err=$(mktemp)
  prefix_busy || WINEPREFIX=$D/prefix wineserver -w
  (cd "$D/root" && WINEPREFIX=$D/prefix bash "$ROOT/cmake/wine-run.sh" "$@" >"$out" 2>"$err" </dev/null) || rc=$?
  if [ $rc = 0 ]; then
    cat "$out"
  else
    echo "wine $*: exit $rc:" >&2
    cat "$out" "$err" >&2
  fi
  rm -f "$out" "$err"
  return $rc
}

# The longest a program run in the device may take before it counts as hung:
# its own waits follow events, and a machine that other builds keep busy can
# make a run of two minutes take twenty. It stays under the test runner's own
# limit (1500 s): a run cut off here fails with its output and the device's
# logs, where one the runner kills shows nothing.
RUN_DEADLINE=1200

mounted_under() { grep -F " $(printf '%s' "$1" | sed 's/ /\\040/g')/" /proc/mounts || true; }

# A fresh device folder; never removed while something is mounted in it.
fresh_device() {
  local out
  if [ -f "$D/profile.ini" ]; then
    out=$(cedev stop "$D" 2>&1 </dev/null) || echo "fresh_device: the last device did not stop: $out" >&2
  fi
  [ -z "$(mounted_under "$D")" ] || fail "$D still has mounts"
  rm -rf "$D" "$D.failed.png" "$D".*.log
  step "cedev create" cedev create "$D" "$@"
  # No Today screen at a restart: the tests look for their own program's
  # windows; the ones about the Today screen set [shell] Home again.
  printf '[shell]\r\nHome=\r\n' >> "$D/profile.ini"
}

# What a failed test leaves to read it by: a picture of the device's screen
# while it is still up, and the last lines of the device's and its programs' logs.
report_device() {
  local shot=$D.failed.png out log
  if out=$(cedev screenshot "$D" "$shot" 2>&1 </dev/null); then
    echo "---- the device's screen at the failure: $shot" >&2
  else
    echo "---- no picture of the device's screen: $out" >&2
  fi
  for log in "$D".*.log "$D/events.log" "$D"/state/*.log "$D"/root/Windows/*.log; do
    [ -s "$log" ] || continue
    echo "---- $log (last lines):" >&2
    tail -n 40 "$log" >&2
  done
  echo "---- the device stays in $D, without Wine's libraries and the build's programs (it cannot be started again)" >&2
}

# Stops the device; after a pass its folder goes too (a prefix is about 700 MB),
# after a failure it stays for a look, without the copies every device has.
cleanup() {
  local rc=$? out
  # 77 is a skip.
  if [ $rc != 0 ] && [ $rc != 77 ] && [ -f "$D/profile.ini" ]; then report_device; fi
  if [ -f "$D/profile.ini" ]; then
    out=$(cedev stop "$D" 2>&1 </dev/null) || echo "cleanup: cedev stop failed: $out" >&2
  fi
  [ -z "$(mounted_under "$D")" ] || return 0
  if [ $rc = 0 ]; then
    rm -rf "$D" "$D.png" "$D".*.log
  elif [ -d "$D" ]; then
    bash "$ROOT/scripts/trim-device.sh" "$D" "$BUILD_DIR/bin"
  fi
}
trap cleanup EXIT

has_fuse() { [ -e /dev/fuse ] && command -v fusefat >/dev/null; }

# Writes a CE text shortcut: "<count>#<target>".
make_link() { printf '%s#%s' "${#2}" "$2" > "$1"; }

# wait_for <seconds> <what> <command...>: runs the command until it succeeds;
# fails the test, naming what did not happen, when the deadline passes. The
# deadlines are for a machine that other builds keep busy, not for a quiet one.
# A command may leave in WHY what it last saw, for the failure to show.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local end=$((SECONDS + seconds))
  WHY=
  until "$@"; do
    [ $SECONDS -lt $end ] || fail "$what: not within $seconds s${WHY:+ (last: $WHY)}"
    sleep 0.2
  done
}

# device_run <what> <program> [args...]: cedev run under the hang deadline,
# its output kept in $D.run.log; when the run fails, the test fails naming
# what did not end well, with the exit code (124: the deadline passed) and the
# run's last lines.
device_run() {
  local what=$1 rc=0
  shift
  timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" "$@" >"$D.run.log" 2>&1 </dev/null || rc=$?
  [ $rc = 0 ] && return 0
  [ $rc != 124 ] || what="$what (not within $RUN_DEADLINE s)"
  fail "$what: cedev run $*: exit $rc:
$(tail -n 40 "$D.run.log")"
}

# own_display_ends <what> <its output>: the X server a cedev command started for
# itself (no device up) ended with it.
own_display_ends() {
  local num
  num=$(printf '%s\n' "$2" | sed -n 's/^cedev: headless: started Xvfb on :\([0-9]*\)$/\1/p')
  [ -n "$num" ] || fail "the $1 started no X server of its own: $2"
  [ ! -e "$D/state/xvfb.pid" ] || fail "the device still records the $1's X server: $2"
  wait_for 60 "the $1's X server :$num to end" test ! -e "/tmp/.X$num-lock"
}

# The visible windows of the device screen as its programs see them (cedev
# windows), the front one first, into WINDOWS: "<handle>\t<WxH+X+Y>\t<program>\t<title>"
# a line. A device whose windows cannot be listed fails the test.
look() {
  local out
  out=$(cedev windows "$D" 2>&1) || fail "the device's windows cannot be listed: $out"
  WINDOWS=$(printf '%s\n' "$out" | awk -F'\t' 'NF >= 5 && $2 == "visible" { print $1 "\t" $3 "\t" $4 "\t" $5 }')
}
# Of the windows last looked at, those of that title ("." for any), or of that
# program with "-p <program>", besides the desktop's own and untitled ones.
windows_of() {
  if [ "$1" = -p ]; then
    printf '%s\n' "$WINDOWS" | awk -F'\t' -v p="$2" '$3 != "explorer.exe" && $4 != "" && tolower($3) == tolower(p)'
  else
    printf '%s\n' "$WINDOWS" | awk -F'\t' -v t="$1" '$3 != "explorer.exe" && $4 != "" && (t == "." || $4 == t)'
  fi
}
# has_window <title>|-p <program>: the device screen shows such a window now.
has_window() { look && [ -n "$(windows_of "$@")" ]; }
# A window of a program on the device screen, besides the desktop's own.
program_window() { has_window .; }

# A screenshot that shows more than a blank screen (one or two colours).
painted_shot() {
  local colours
  WHY=$(cedev screenshot "$D" "$1" 2>&1 </dev/null) || return 1
  colours=$(identify -format '%k' "$1" 2>&1) || { WHY="identify: $colours"; return 1; }
  WHY="$colours colours"
  [ "$colours" -gt 4 ]
}

# Starts a program in the background, waits for a window of it on the device
# screen, and saves a screenshot once the window is painted.
shoot_program() {
  local prog=$1 png=$2
  cedev run "$D" "$prog" >"$D.run.log" 2>&1 &
  wait_for 300 "a window of $prog" program_window
  wait_for 300 "a painted screen of $prog" painted_shot "$png"
}

# profile_set <section> <key> <value>: one key of the device profile, as the
# tooling writes it (an empty value takes the key out).
profile_set() {
  python3 - "$D/profile.ini" "$@" <<'PY'
import configparser, sys
path, section, key, value = sys.argv[1:]
p = configparser.ConfigParser(delimiters=("=",), interpolation=None, strict=False)
p.optionxform = str
p.read(path, encoding="utf-8")
if not p.has_section(section):
    p.add_section(section)
if value:
    p[section][key] = value
else:
    p.remove_option(section, key)
with open(path, "w", encoding="utf-8", newline="\r\n") as f:
    p.write(f, space_around_delimiters=False)
PY
}

# The options of the mount at a folder ("rw,nosuid,..."), empty when none.
mount_opts() {
  MP=$(printf '%s' "$1" | sed 's/ /\\040/g') awk '$2 == ENVIRON["MP"] { o = $4 } END { print o }' /proc/mounts
}

# A benchmark record (flshbench_bench's file) of a card whose folder shows no
# file system: the run failed, no file-system figure, every raw test measured.
raw_only_bench() {
  python3 - "$1" <<'PY'
import sys
rows = dict(line.split(" ", 1) for line in open(sys.argv[1]).read().splitlines())
totals = [int(t) for t in rows["totals"].split(",")]
assert rows["result"] == "0", rows["result"]
assert totals[:4] == [0, 0, 0, 0], "file-system figures: %s" % totals
assert all(totals[4:]), "raw tests not measured: %s" % totals
PY
}
