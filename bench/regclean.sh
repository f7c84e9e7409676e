#!/usr/bin/env bash
# The registry cleanup's full scan (under Wine) against Wine's own
# `reg export` of the same hive: a device registry of about 50,000 keys
# (CLSIDs, file types, installed applications, settings and empty keys) is
# loaded with regedit into a prefix of the bench's own; prints both times,
# keys per second and their ratio (both sides whole Wine processes, start
# included; the scan's inner time beside), and checks what the scan found
# against the seeded list: every broken CLSID, file type and empty key found,
# none of the sound ones.
#   bench/regclean.sh [build folder]   (default: build; builds regclean_bench)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/steps.sh"
BUILD=${1:-$ROOT/build}
WORK=$BUILD/bench_regclean
KEYS=${KEYS:-50000}
mkdir -p "$WORK"
# A prefix of its own: the tests' device registry stays as it is.
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all

build_targets "$BUILD" regclean_bench
if [ ! -f "$WORK/seed.done" ] || [ ! -f "$WORK/expected.json" ]; then
  rm -rf "$WINEPREFIX"
  try "wineboot" wineboot -i
  python3 - "$WORK/seed.reg" "$KEYS" "$WORK/expected.json" > "$WORK/keys.txt" <<'PY'
import json, sys
path, target = sys.argv[1], int(sys.argv[2])
broken = {"clsid": [], "sound_clsid": [], "type": [], "sound_type": [], "empty": [], "sound_empty": []}
dev = r"HKEY_LOCAL_MACHINE\Software\CeDevice"
keys = {}  # key -> list of value lines, in order
def key(k, *values):
    parts = k.split("\\")
    for n in range(1, len(parts)):
        keys.setdefault("\\".join(parts[:n]), [])
    keys.setdefault(k, []).extend(values)
def s(name, text):
    text = text.replace("\\", "\\\\").replace('"', '\\"')
    return ('@' if name == "" else '"%s"' % name) + '="%s"' % text
i = 0
while len(keys) < target * 0.32:  # CLSIDs, every fourth one's server gone
    clsid = "{BE0C%04X-0000-0000-0000-%012X}" % (i % 0x10000, i)
    server = r"\Windows\gone%05d.dll" % i if i % 4 == 0 else r"\Windows\ce.dll"
    broken["clsid" if i % 4 == 0 else "sound_clsid"].append(clsid)
    key(dev + r"\HKEY_CLASSES_ROOT\CLSID\%s\InprocServer32" % clsid, s("", server))
    i += 1
i = 0
while len(keys) < target * 0.72:  # file types, every tenth one's verbs broken
    ext, kind = ".b%04d" % i, "benchfile%04d" % i
    prog = r"\Windows\gone.exe" if i % 10 == 0 else r"\Windows\ce.dll"
    broken["type" if i % 10 == 0 else "sound_type"].append(kind)
    key(dev + r"\HKEY_CLASSES_ROOT\%s" % ext, s("", kind))
    key(dev + r"\HKEY_CLASSES_ROOT\%s\Shell\Open\Command" % kind, s("", '"%s" %%1' % prog))
    key(dev + r"\HKEY_CLASSES_ROOT\%s\Shell\OpenDoc\Command" % kind, s("", '"%s" -doc %%1' % prog))
    i += 1
for a in range(500):  # installed applications
    app = dev + r"\HKEY_LOCAL_MACHINE\Software\Apps\Bench App %03d" % a
    key(app, s("InstallDir", r"\Program Files\Bench App %03d" % a), "\"Instl\"=dword:00000001")
i = 0
while len(keys) < target:  # settings, one key in eight empty
    k = dev + r"\HKEY_CURRENT_USER\Software\Bench Vendor %03d\Module %05d" % (i // 100, i)
    key(k) if i % 8 == 0 else key(k, s("Setting", "value %d" % i), '"Count"=dword:%08x' % i)
    broken["empty" if i % 8 == 0 else "sound_empty"].append("Module %05d" % i)
    i += 1
# The device's own keys only: regedit makes the parents.
device = [(k, vals) for k, vals in keys.items() if k.startswith(dev + "\\")]
text = "Windows Registry Editor Version 5.00\r\n\r\n" + "".join(
    "[%s]\r\n%s\r\n" % (k, "".join(v + "\r\n" for v in vals)) for k, vals in device)
open(path, "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
print(len(device))
json.dump(broken, open(sys.argv[3], "w"))
PY
  wine regedit /S "Z:$(echo "$WORK/seed.reg" | tr / '\\')"
  wineserver -w
  touch "$WORK/seed.done"
fi
KEYCOUNT=$(cat "$WORK/keys.txt")
# The device's root as drive D:, so that "\Windows\ce.dll", the server of the
# sound CLSIDs and the program of the sound file types, is there to be found.
mkdir -p "$WORK/root/Windows" "$WINEPREFIX/dosdevices"
cp "$BUILD/bin/ce.dll" "$WORK/root/Windows/"
ln -sfn "$WORK/root" "$WINEPREFIX/dosdevices/d:"
export CE_DEVICE_ROOT='D:\'

measure() {  # prints the seconds the command took
  /usr/bin/time -f "%e" -o "$WORK/time.txt" "$@" >"$WORK/out.txt" 2>&1 || true
  cat "$WORK/time.txt"
}
# Warm Wine and the registry before timing.
try "the warm-up export" wine reg export 'HKLM\Software\CeDevice' "Z:$(echo "$WORK/warm.reg" | tr / '\\')" /y

exp_s=$(measure wine reg export 'HKLM\Software\CeDevice' "Z:$(echo "$WORK/export.reg" | tr / '\\')" /y)
scan_s=$(measure wine "$BUILD/bin/regclean_bench.exe" "Z:$(echo "$WORK/findings.txt" | tr / '\\')")
scan_line=$(grep 'seconds=' "$WORK/out.txt" || echo "seconds=0")
scan_inner=$(echo "$scan_line" | grep -o 'seconds=[0-9.]*' | cut -d= -f2)

python3 - "$KEYCOUNT" "$exp_s" "$scan_s" "$scan_inner" "$scan_line" "$WORK/expected.json" "$WORK/findings.txt" <<'PY'
import json, re, sys
keys = int(sys.argv[1])
exp, scan, inner = map(float, sys.argv[2:5])
print("registry: %d keys" % keys)
print("reg export (whole Wine process): %.2f s (%.0f keys/s)" % (exp, keys / exp if exp else 0))
print("scan (whole Wine process): %.2f s (%.0f keys/s); inside the process %.2f s" %
      (scan, keys / scan if scan else 0, inner))
print("ratio scan/export in keys per second, Wine's start on both sides: %.2f" % (exp / scan if scan else 0))
print("findings: " + sys.argv[5].split(" ", 1)[1] if " " in sys.argv[5] else "findings: none")
seeded = json.load(open(sys.argv[6]))
try:
    lines = open(sys.argv[7], encoding="utf-8").read().splitlines()
except OSError:
    lines = []
found = "\n".join(lines)
def names(pattern):
    return set(re.findall(pattern, found))
got = {"clsid": names(r"\{BE0C[0-9A-F-]+\}"), "type": names(r"benchfile\d{4}"), "empty": names(r"Module \d{5}")}
ok = True
for kind, label in (("clsid", "CLSIDs with their server gone"), ("type", "file types with broken verbs"),
                    ("empty", "empty keys")):
    want, sound = set(seeded[kind]), set(seeded["sound_" + kind])
    missed, wrong = want - got[kind], got[kind] & sound
    ok = ok and not missed and not wrong
    print("  %s: %d of %d seeded found, %d sound ones reported%s" %
          (label, len(want & got[kind]), len(want), len(wrong),
           "" if not missed else " (missed e.g. %s)" % sorted(missed)[0]))
apps = names(r"Bench App \d{3}")
print("  applications reported (their folders are not on the device): %d of 500" % len(apps))
print("findings against the seeded list: %s" % ("as seeded" if ok else "DIFFER"))
sys.exit(0 if ok else 1)
PY
