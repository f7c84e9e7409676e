#!/usr/bin/env bash
# cedev install as the device installs: every package leaves its uninstall
# records (its key under "Software\Apps", its unload file in \Windows\AppMgr,
# its Start Menu shortcut), so that tarnwell's uninstaller lists the four
# packages and removes one of them (tarnwell_drive picks it in the list) with
# its files and key, and nothing else. On a running device whose Today screen
# holds Quillon's libraries, installing Quillon again changes nothing and says
# what to do; with the device stopped it installs. A package the build lacks
# stops the installation before any package is installed, naming the command
# that builds it; an X server started for an installation goes with it.
. "$(dirname "$0")/lib.sh"
[ -f "$BUILD_DIR/bin/tarnwell_drive.exe" ] || fail "the build has no tarnwell_drive.exe"

fresh_device --screen 240x320 >/dev/null
REG=$D/prefix/system.reg

# The device's files (path, size and time) and its registry's keys and
# values (one line each), once the device has stopped and Wine saved them.
snapshot() {
  cedev stop "$D" >/dev/null
  (cd "$D/root" && find . -printf '%p\t%s\t%T@\n' | sort) >"$D/$1.files"
  python3 - "$REG" >"$D/$1.reg" <<'PY'
import re, sys
key = None
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    line = line.rstrip("\n")
    m = re.match(r"^\[(Software\\\\CeDevice\\\\HKEY_LOCAL_MACHINE\\\\[^\]]*)\]", line)
    if m:
        key = m.group(1).replace("\\\\", "\\")
        print(key)
    elif line.startswith("["):
        key = None
    elif key and line and not line.startswith("#"):
        print(key + "\t" + line)
PY
}

# Lines of <before> missing from <after>, paths only.
gone() { comm -23 <(cut -f1 "$D/$1" | sort -u) <(cut -f1 "$D/$2" | sort -u); }

# A build without Corvanta.exe: nothing installed, the command that builds it named.
partial=$D/partial-build
mkdir -p "$partial/bin"
for f in "$BUILD_DIR"/bin/*; do [ "${f##*/}" = Corvanta.exe ] || ln -s "$f" "$partial/bin/"; done
if out=$(BUILD_DIR=$partial cedev install "$D" --accept quillon corvanta homeset 2>&1); then
  fail "installed without Corvanta.exe: $out"
fi
echo "$out" | grep -qF 'corvanta needs Corvanta.exe, which the build lacks (bash scripts/run.sh corvanta builds it)' ||
  fail "no word of what builds the missing file: $out"
echo "$out" | grep -qF 'nothing was installed' || fail "no word that nothing was installed: $out"
for f in "Program Files/Nexalor" "Program Files/Homeset" "Windows/AppMgr/Homeset.unload"; do
  [ ! -e "$D/root/$f" ] || fail "\\$f is there after the refused installation: $out"
done
rm -rf "$partial"

snapshot before
out=$(cedev install "$D" --accept quillon corvanta tarnwell homeset 2>&1) || fail "install: $out"
own_display_ends installation "$out"
snapshot installed

# Each package's key with what the uninstallers read, and the unload file it names.
for app in Corvanta Tarnwell Homeset "Nexalor Quillon Pro"; do
  grep -qF "Software\\Apps\\$app	\"Instl\"=dword:00000001" "$D/installed.reg" || fail "$app: no Instl=1 in its key"
  grep -qF "Software\\Apps\\$app	\"InstlDir\"=\"" "$D/installed.reg" || fail "$app: no InstlDir"
  grep -qF "Software\\Apps\\$app	\"CmdFile\"=\"\\\\Windows\\\\AppMgr\\\\$app.unload\"" "$D/installed.reg" ||
    fail "$app: no CmdFile naming its unload file: $(grep -F "Apps\\$app" "$D/installed.reg")"
  [ -s "$D/root/Windows/AppMgr/$app.unload" ] || fail "$app: no unload file"
done
grep -qxF 'file \Program Files\Corvanta\Corvanta.exe' <(tr -d '\r' <"$D/root/Windows/AppMgr/Corvanta.unload") ||
  fail "the unload file of Corvanta lacks its program: $(cat "$D/root/Windows/AppMgr/Corvanta.unload")"
grep -qF 'Software\Apps\Nexalor Quillon Pro	"ISVFile"="\\Windows\\AppMgr\\Nexalor Quillon Pro.dll"' \
  "$D/installed.reg" || fail "Quillon: no ISVFile"
[ -s "$D/root/Windows/AppMgr/Nexalor Quillon Pro.dll" ] || fail "Quillon: no copy of its set-up library"

# Uninstalled through tarnwell's list.
out=$(timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" tarnwell_drive.exe \
        --gtest_filter=Drive.UninstallInstalledPackage '--gtest_output=xml:T:\drive.xml' 2>&1) || {
  cat "$D/drive.xml" 2>/dev/null
  fail "uninstall through tarnwell: $out"
}
mkdir -p "$BUILD_DIR/artifacts/device_install"
cp "$D/shots/uninstall.png" "$BUILD_DIR/artifacts/device_install/" || fail "no screenshot of the uninstaller"
snapshot uninstalled

# Corvanta's files and key are gone, and nothing else that was there.
diff <(printf '%s\n' ./Program\ Files/Corvanta ./Program\ Files/Corvanta/Corvanta.exe \
         "./Windows/Start Menu/Programs/Corvanta.lnk" ./Windows/AppMgr/Corvanta.unload | sort) \
     <(gone installed.files uninstalled.files) >&2 || fail "the files gone are not Corvanta's alone"
diff <(grep -F 'Software\Apps\Corvanta' "$D/installed.reg" | cut -f1 | sort -u) \
     <(gone installed.reg uninstalled.reg) >&2 || fail "the registry lines gone are not Corvanta's key alone"
# Every other package's files are as installed.
for f in "./Program Files/Tarnwell/Tarnwell.exe" "./Program Files/Homeset/homeset.exe" \
         "./Program Files/Nexalor/Quillon/Linkstrip.dll" "./Windows/AppMgr/Nexalor Quillon Pro.dll"; do
  grep -qF "$f	" "$D/uninstalled.files" || fail "$f went"
  [ "$(grep -F "$f	" "$D/installed.files")" = "$(grep -F "$f	" "$D/uninstalled.files")" ] || fail "$f changed"
done

# The Today screen holds Quillon's libraries: installing Quillon again
# changes nothing, names the files and says what to do.
printf '[shell]\r\nHome=\\Windows\\cetoday.exe\r\n' >>"$D/profile.ini"
step "the device did not start" cedev restart "$D"
# The Today window shows before it loads its items: wait until a program of
# the device holds the library open, the state the refusal is about.
held() {
  local dll="$D/root/Program Files/Nexalor/Quillon/Linkstrip.dll" f
  for f in /proc/[0-9]*/fd/*; do [ "$(readlink "$f" 2>/dev/null)" != "$dll" ] || return 0; done
  grep -qsF "$dll" /proc/[0-9]*/maps
}
wait_for 300 "the Today screen holding Linkstrip.dll" held
(cd "$D/root" && find . -printf '%p\t%s\t%T@\n' | sort) >"$D/running.files"
events=$(grep -c '^install' "$D/events.log")
if out=$(cedev install "$D" --accept quillon 2>&1); then fail "installed over held files: $out"; fi
echo "$out" | grep -qF '\Program Files\Nexalor\Quillon\Linkstrip.dll is in use' || fail "no word of the held file: $out"
echo "$out" | grep -qF 'nothing was installed' || fail "no word that nothing was installed: $out"
echo "$out" | grep -qF "device/cedev stop $D" || fail "no word of what to do: $out"
[ "$(grep -c '^install' "$D/events.log")" = "$events" ] || fail "an installation was recorded: $out"
# The running device keeps its screen.
pid=$(cat "$D/state/xvfb.pid" 2>/dev/null) && kill -0 "$pid" 2>/dev/null ||
  fail "the refused installation ended the running device's X server: $out"
# Nothing in the device changed but the installer's staging in \Temp.
diff <(grep -v '^\./Temp' "$D/running.files") \
     <(cd "$D/root" && find . -printf '%p\t%s\t%T@\n' | sort | grep -v '^\./Temp') >&2 ||
  fail "the refused installation changed the device"
cedev stop "$D" >/dev/null
out=$(cedev install "$D" --accept quillon 2>&1) || fail "install with the device stopped: $out"
own_display_ends installation "$out"
echo "device install test passed"
