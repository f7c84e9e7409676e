#!/usr/bin/env bash
# The duplicate finder (under Wine) against jdupes -r, and the large-folder
# finder against du -ab, on one generated tree of about 30,000 files in 300
# folders, about 40% of them copies: prints the times, their ratios and
# whether the results agree; and how soon a duplicate search ends after a stop.
#   bench/finders.sh [build folder]   (default: build; builds finders_bench)
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$ROOT/scripts/steps.sh"
BUILD=${1:-$ROOT/build}
WORK=$BUILD/bench_finders
FILES=${FILES:-30000}
mkdir -p "$WORK"
export WINEPREFIX=${WINEPREFIX:-$BUILD/wineprefix} WINEDEBUG=-all

build_targets "$BUILD" finders_bench
TREE=$WORK/tree
if [ ! -f "$WORK/tree.done" ]; then
  rm -rf "$TREE"
  python3 - "$TREE" "$FILES" <<'PY'
import os, random, sys
root, n = sys.argv[1], int(sys.argv[2])
rnd = random.Random(30000)
folders = [os.path.join(root, "f%02d" % (i // 10), "s%d" % (i % 10)) for i in range(300)]
originals = []
for i in range(n):
    d = folders[i % len(folders)]
    os.makedirs(d, exist_ok=True)
    if originals and rnd.random() < 0.4:
        data = rnd.choice(originals)
    else:
        data = rnd.randbytes(rnd.randint(1, 6000))
        originals.append(data)
    with open(os.path.join(d, "file %05d.dat" % i), "wb") as f:
        f.write(data)
PY
  touch "$WORK/tree.done"
fi

measure() {  # prints the seconds the command took
  /usr/bin/time -f "%e" -o "$WORK/time.txt" "$@" >"$WORK/out.txt" 2>&1 || true
  cat "$WORK/time.txt"
}
WINTREE="Z:$(echo "$TREE" | tr / '\\')"
WINOUT="Z:$(echo "$WORK" | tr / '\\')"
# Warm the page cache and Wine before timing; one server for the whole
# bench, so no timed run pays for starting it.
find "$TREE" -type f -exec cat {} + >/dev/null
wineserver -p 60 2>/dev/null || true
try "the warm-up run" wine "$BUILD/bin/finders_bench.exe" folders "$WINTREE" "$WINOUT\\warm.txt"

server_cpu() {  # processor seconds this prefix's Wine server has used so far
  local id pid
  id=$(stat -c '%d %i' "$WINEPREFIX" | awk '{ printf "server-%x-%x", $1, $2 }')
  for pid in $(pgrep wineserver); do
    if [ "$(basename "$(readlink "/proc/$pid/cwd")")" = "$id" ]; then
      awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / hz }' "/proc/$pid/stat"
      return
    fi
  done
  echo 0
}
jd_s=$(measure jdupes -r -q "$TREE")
cp "$WORK/out.txt" "$WORK/jdupes.txt"
srv0=$(server_cpu)
dup_s=$(measure wine "$BUILD/bin/finders_bench.exe" dup "$WINTREE" "$WINOUT\\dup.txt")
srv_dup=$(echo "$(server_cpu) $srv0" | awk '{ printf "%.2f", $1 - $2 }')
dup_inner=$(grep -o 'seconds=[0-9.]*' "$WORK/out.txt" | cut -d= -f2 || true)
du_s=$(measure du -ab "$TREE")
cp "$WORK/out.txt" "$WORK/du.txt"
lf_s=$(measure wine "$BUILD/bin/finders_bench.exe" folders "$WINTREE" "$WINOUT\\folders.txt")
lf_inner=$(grep -o 'seconds=[0-9.]*' "$WORK/out.txt" | cut -d= -f2 || true)
# Stop from another thread once the comparison of contents is under way.
wine "$BUILD/bin/finders_bench.exe" stop "$WINTREE" "$WINOUT\\stop.txt" >/dev/null 2>&1 || true

python3 - "$TREE" "$WORK" "$jd_s" "$dup_s" "${dup_inner:-0}" "$du_s" "$lf_s" "${lf_inner:-0}" "$srv_dup" <<'PY'
import os, sys
tree, work = sys.argv[1], sys.argv[2]
jd, dup, dup_in, du, lf, lf_in, srv = map(float, sys.argv[3:])
groups = []
for block in open(os.path.join(work, "jdupes.txt")).read().split("\n\n"):
    members = sorted(os.path.relpath(l.strip(), tree).replace("/", "\\") for l in block.splitlines() if l.strip())
    if len(members) > 1:
        groups.append("|".join(members))
mine = [l for l in open(os.path.join(work, "dup.txt"), encoding="utf-8").read().splitlines() if l]
same = sorted(groups) == mine
copies = sum(g.count("|") for g in mine)
# Folder sums from du's file lines (directories' own sizes left out).
sums = {}
for line in open(os.path.join(work, "du.txt")).read().splitlines():
    size, path = line.split("\t", 1)
    if os.path.isfile(path):
        rel = os.path.relpath(path, tree).split(os.sep)[:-1]
        for n in range(1, len(rel) + 1):
            key = "\\".join(rel[:n])
            sums[key] = sums.get(key, 0) + int(size)
top = ["%d\t%s" % (s, k) for k, s in sorted(sums.items(), key=lambda e: (-e[1], e[0]))[:10]]
folders = [l for l in open(os.path.join(work, "folders.txt"), encoding="utf-8").read().splitlines() if l]
print("tree: %s files in 300 folders, %d duplicate groups, %d copies" % (os.environ.get("FILES", "30000"), len(mine), copies))
print("duplicates: finder %.2fs (inside the process %.2fs), jdupes -r %.2fs, ratio %.1f (%.1f); groups %s" %
      (dup, dup_in, jd, dup / max(jd, 0.001), dup_in / max(jd, 0.001), "identical" if same else "DIFFER"))
# Each open, read and close of a file is a call into Wine's one server thread:
# its own processor time is a floor under the search that no reading order lowers.
print("  Wine's server used %.2fs of processor time during the search (%.1f of jdupes -r's whole run)" %
      (srv, srv / max(jd, 0.001)))
print("large folders: finder %.2fs (inside the process %.2fs), du -ab %.2fs, ratio %.1f (%.1f); top 10 %s" %
      (lf, lf_in, du, lf / max(du, 0.001), lf_in / max(du, 0.001), "identical" if top == folders else "DIFFER"))
stop = open(os.path.join(work, "stop.txt")).read().split() if os.path.exists(os.path.join(work, "stop.txt")) else []
fields = dict(f.split("=") for f in stop)
print("stop during the comparison: the run ended %s ms after the stop, with %s groups found by then" %
      (fields.get("stop_latency_ms", "?"), fields.get("groups", "?")))
PY
