#!/usr/bin/env bash
# tarnwell defragments the card by itself from its command line, as a user
# would start it: the image is clean afterwards (fsck.fat), every file reads
# back unchanged (mtools), no file is fragmented (our own short decoder) and
# the log tells the run. A card with a cross-link is left byte for byte alone.
. "$(dirname "$0")/../../../device/tests/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
[ -f "$BUILD_DIR/bin/Tarnwell.exe" ] || fail "the build has no Tarnwell.exe"
IMG=$D.images
python3 "$ROOT/maintenance/app/tests/tarnwell_images.py" "$IMG" >/dev/null || fail "could not make the card images"
fresh_device >/dev/null
cedev stop "$D" >/dev/null
card=$D/cards/card1.img
settings='HKLM\Software\CeDevice\HKEY_LOCAL_MACHINE\Software\Quorvantile\Tarnwell Professional\Profiles\Default'
for v in AppLog_LogNotice AppLog_LogInfo AppLog_LogErr AppLog_LogWarn; do
  device_wine reg add "$settings" /v $v /t REG_DWORD /d 1 /f >/dev/null || fail "could not switch the log on ($v)"
done
log=$D/root/Windows/Tarnwell.log

fragmented() {
  python3 - "$1" <<'PY'
import os, sys
sys.path.insert(0, os.path.join(os.environ["ROOT"], "testing"))
from fatimage import Volume
v = Volume(sys.argv[1])
print(sum(1 for item in v.walk() if item.first and v.fragments(item.first)))
PY
}
export ROOT

# A name with a blank in single quotes: the device's shell hands the line over
# as it is; here the two halves are separate arguments so Wine adds no quotes.
defrag_run() {
  rm -f "$log"
  timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" Tarnwell.exe "-defrag='Storage" "Card'" -noreset ||
    fail "tarnwell did not end by itself ($1)"
  cedev stop "$D" >/dev/null
  [ -z "$(mounted_under "$D")" ] || fail "card left mounted ($1)"
}

# 1. A fragmented card.
cp "$IMG/frag.img" "$card"
[ "$(fragmented "$card")" -ge 20 ] || fail "the fixture has too few fragmented files"
defrag_run fragmented
fsck_out=$(fsck.fat -n "$card" 2>&1) && fsck_ok=1 || fsck_ok=0
while read -r path sum; do
  got=$(mtype -i "$card" "::$path" | sha256sum | cut -d' ' -f1)
  [ "$got" = "$sum" ] || fail "$path changed"
done < "$IMG/frag.sums"
[ "$(fragmented "$card")" = 0 ] || fail "$(fragmented "$card") files still fragmented"
for line in "CCmdLine::ParseCommandLine()..." \
            "  Command 'defrag', parameter 'Storage Card'..." \
            "  Command 'noreset'..." \
            "CTarnwellProDlg::ProcessCommandLine()..." \
            "  Starting defragment on storage device 'Storage Card'..." \
            "  Finished defragmentation, soft reset needed..." \
            "CTarnwellProDlg::ProcessCommandLine()"; do
  grep -qF "]: $line" "$log" || fail "the log lacks '$line'"
done
! grep -q 'restart' "$D/events.log" 2>/dev/null || fail "the device was reset despite noreset"

# 2. A cross-linked card: the check before the job finds it and nothing moves.
cp "$IMG/cross.img" "$card"
defrag_run cross-linked
cmp -s "$IMG/cross.img" "$card" || fail "the cross-linked card was changed"
grep -qF "]:   Starting defragment on storage device 'Storage Card'..." "$log" || fail "no run logged"
grep -qF "Unattended run ends without defragmentation" "$log" || fail "the page did not end the run by itself"
! grep -qF "soft reset needed" "$log" || fail "a reset was asked for an unchanged card"
rm -rf "$IMG"
[ $fsck_ok = 1 ] || fail "fsck.fat -n does not call the card clean: $fsck_out"
echo "tarnwell defragment test passed"
