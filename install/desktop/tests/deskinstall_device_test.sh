#!/usr/bin/env bash
# The desktop installer under plain Wine, walked to its end with every extra
# package chosen, with the application manager the device tooling offers:
# afterwards the device holds the programs where the device's installation
# puts them (files, Start Menu entries, the suite's Today items), and each
# package was installed once; the X server it started for itself ended with
# it. The finish page's picture stays for a person.
. "$(dirname "$0")/../../../device/tests/lib.sh"
[ -f "${DESKINSTALL_DIR:-}/setup.exe" ] || fail "DESKINSTALL_DIR holds no setup.exe"
[ -f "${WIZARD_WALKER:-}" ] || fail "WIZARD_WALKER names no program"
[ -f "$BUILD_DIR/appmgr/ceappmgr.exe" ] || fail "the build has no ceappmgr.exe"
fresh_device >/dev/null
# A desktop prefix of the test's own, gone with the device folder.
export CEDEV_DESKTOP_PREFIX=$D/desktop
shots=$BUILD_DIR/screens
mkdir -p "$shots"
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

out=$(timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" appmgr "$D" --accept "$WIZARD_WALKER" \
      "$(win "$DESKINSTALL_DIR")" "$(win "$D")" 2>&1) || fail "the wizard was not walked to its end: $out
$(cat "$D/state/desktop.log" 2>/dev/null)"
echo "$out"
own_display_ends "application manager" "$out"
convert "$D/deskinstall_finish.bmp" "$shots/deskinstall_finish.png" || fail "no picture of the finish page"
[ "$(identify -format '%k' "$shots/deskinstall_finish.png")" -gt 4 ] || fail "the finish page shows nothing"

root=$D/root
for f in "Program Files/Corvanta/Corvanta.exe" "Program Files/Tarnwell/Tarnwell.exe" \
         "Program Files/Homeset/homeset.exe" "Program Files/Nexalor/Quillon/Linkstrip.dll" \
         "Program Files/Nexalor/Quillon/datebelt.dll" "Program Files/Nexalor/Quillon/Gridwatt.dll" \
         "Program Files/Nexalor/Quillon/Backglow.dll" "Windows/Ampdeck.exe" \
         "Windows/Start Menu/Programs/Corvanta.lnk" "Windows/Start Menu/Programs/Tarnwell.lnk" \
         "Windows/Start Menu/Programs/Ampdeck.lnk" "Windows/Start Menu/Programs/Homeset.lnk"; do
  [ -s "$root/$f" ] || fail "the device lacks \\$f"
done
grep -qF '"\Program Files\Corvanta\Corvanta.exe"' "$root/Windows/Start Menu/Programs/Corvanta.lnk" ||
  fail "the Start Menu entry of Corvanta names $(cat "$root/Windows/Start Menu/Programs/Corvanta.lnk")"
for p in Corvanta Tarnwell "Quillon Pro" Homeset; do
  [ "$(grep -c "^install	$p	installed" "$D/events.log")" = 1 ] || fail "$p was not installed once: $(cat "$D/events.log")"
done
# The Today items the package registers, as the device's registry holds them.
WINEPREFIX="$D/prefix" WINEDEBUG=-all wine reg query \
  'HKLM\Software\CeDevice\HKEY_LOCAL_MACHINE\Software\Microsoft\Today\Items\Linkstrip' /v DLL \
  > "$D/reg.txt" 2>/dev/null </dev/null || true
WINEPREFIX="$D/prefix" wineserver -k
grep -qF '\Program Files\Nexalor\Quillon\Linkstrip.dll' "$D/reg.txt" || fail "no Today item of linkstrip: $(cat "$D/reg.txt")"
echo "deskinstall device test passed"
