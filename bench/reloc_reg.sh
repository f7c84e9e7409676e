#!/usr/bin/env bash
# The relocation's registry rewrite (its walk of every hive, under Wine)
# against Wine's own `reg export` of the same keys: a device registry of
# about 50,000 keys is loaded with regedit into a prefix of the bench's own.
# One value in ten lies below the old base and is rewritten (the folder
# moves into "\Storage Card", as the wizard moves it); siblings that
# only share its first letters ("...\GameData"), REG_EXPAND_SZ values and
# other paths are left. Prints both times, keys per second and their ratio,
# and checks the count and a value of each kind afterwards.
#   bench/reloc_reg.sh [build folder]   (default: build; builds reloc_bench)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
WORK=$BUILD/bench_reloc_reg
KEYS=${KEYS:-50000}
mkdir -p "$WORK"
# A prefix of its own: the tests' device registry stays as it is.
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all
unset DISPLAY
. "$ROOT/scripts/steps.sh"
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }

build_targets "$BUILD" reloc_bench
python3 - "$WORK/seed.reg" "$KEYS" > "$WORK/counts.txt" <<'PY'
import sys
path, target = sys.argv[1], int(sys.argv[2])
dev = r"HKEY_LOCAL_MACHINE\Software\CeDevice"
def sz(name, text):
    return '"%s"="%s"' % (name, text.replace("\\", "\\\\").replace('"', '\\"'))
def expand(name, text):
    data = (text + "\0").encode("utf-16-le")
    return '"%s"=hex(2):%s' % (name, ",".join("%02x" % b for b in data))
keys, below = [], 0
for i in range(target):
    hive = "HKEY_LOCAL_MACHINE" if i % 2 == 0 else "HKEY_CURRENT_USER"
    k = dev + "\\%s\\Software\\Bench Reloc\\Group %03d\\Key %05d" % (hive, i // 500, i)
    kind = i % 10
    if kind == 0:
        values = [sz("Path", r"\Program Files\Game\file%05d.dat" % i)]
        below += 1
    elif kind == 1:
        values = [sz("Path", r"\Program Files\GameData\file%05d.dat" % i)]
    elif kind == 2:
        values = [expand("Path", r"\Program Files\Game\expand%05d.dat" % i)]
    else:
        values = [sz("Path", r"\My Documents\doc%05d.txt" % i), '"Count"=dword:%08x' % i]
    keys.append("[%s]\r\n%s\r\n" % (k, "".join(v + "\r\n" for v in values)))
text = "Windows Registry Editor Version 5.00\r\n\r\n" + "".join(keys)
open(path, "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
print(target, below)
PY
read -r KEYCOUNT BELOW < "$WORK/counts.txt"
# A fresh copy of the seeded keys on every run: the rewrite changes them.
[ -d "$WINEPREFIX" ] || try "wineboot" wineboot -i
wine reg delete 'HKLM\Software\CeDevice' /f >/dev/null 2>&1 || true
wine regedit /S "$(winpath "$WORK/seed.reg")"
wineserver -w

measure() {  # prints the seconds the command took
  /usr/bin/time -f "%e" -o "$WORK/time.txt" "$@" >"$WORK/out.txt" 2>&1 || true
  cat "$WORK/time.txt"
}
# Warm Wine and the registry before timing.
try "the warm-up export" wine reg export 'HKLM\Software\CeDevice' "$(winpath "$WORK/warm.reg")" /y

exp_s=$(measure wine reg export 'HKLM\Software\CeDevice' "$(winpath "$WORK/export.reg")" /y)
walk_s=$(measure wine "$BUILD/bin/reloc_bench.exe" --registry '\Program Files\Game' '\Storage Card' \
           "$(winpath "$WORK/walk.txt")")
line=$(cat "$WORK/walk.txt" 2>/dev/null) || fail "the rewrite wrote no result: $(cat "$WORK/out.txt")"
walk_in=$(echo "$line" | grep -o 'seconds=[0-9.]*' | cut -d= -f2)
updated=$(echo "$line" | grep -o 'updated=[0-9]*' | cut -d= -f2)

# Exactly the values below the old base were rewritten.
query() { wine reg query "HKLM\\Software\\CeDevice\\HKEY_LOCAL_MACHINE\\Software\\Bench Reloc\\Group 000\\Key $1" \
            /v Path 2>/dev/null | tr -d '\r' | grep -F 'Path' | sed 's/.*REG_[A-Z_]*[[:space:]]*//'; }
[ "$updated" = "$BELOW" ] || fail "rewrote $updated values, $BELOW lie below the old base"
[ "$(query 00000)" = '\Storage Card\Game\file00000.dat' ] || fail "a value below the base: $(query 00000)"
[ "$(query 00010)" = '\Storage Card\Game\file00010.dat' ] || fail "a value below the base: $(query 00010)"
[ "$(query 00012)" = '\Program Files\Game\expand00012.dat' ] || fail "a REG_EXPAND_SZ value: $(query 00012)"
[ "$(query 00004)" = '\My Documents\doc00004.txt' ] || fail "an unrelated value: $(query 00004)"
q=$(wine reg query 'HKLM\Software\CeDevice\HKEY_CURRENT_USER\Software\Bench Reloc\Group 000\Key 00001' /v Path |
    tr -d '\r' | grep -F 'Path' | sed 's/.*REG_SZ[[:space:]]*//')
[ "$q" = '\Program Files\GameData\file00001.dat' ] || fail "a sibling of the base: $q"

python3 - "$KEYCOUNT" "$exp_s" "$walk_s" "$walk_in" "$line" <<'PY'
import sys
keys = int(sys.argv[1])
exp, walk, inner = map(float, sys.argv[2:5])
print("registry: %d keys" % keys)
print("reg export: %.2f s (%.0f keys/s)" % (exp, keys / exp if exp else 0))
print("rewrite walk: %.2f s with Wine's start, %.2f s inside (%.0f keys/s)  [%s]"
      % (walk, inner, keys / inner if inner else 0, sys.argv[5]))
print("ratio walk/export (keys per second): %.2f" % ((keys / inner) / (keys / exp) if inner and exp else 0))
PY
