#!/usr/bin/env bash
# A device's programs see its root (D:), its folder (T:) and Wine's own C:,
# and nothing of the host: a host path fails, Wine's user folders are the
# prefix's own, and a card image outside the device folder is attached by its
# Unix path, not through a host drive. A device whose root holds a link
# leading outside it starts no program, naming the link; one leading inside
# is fine.
. "$(dirname "$0")/lib.sh"
fresh_device >/dev/null
drives=$(cd "$D/prefix/dosdevices" && ls -d ?: ?:: 2>/dev/null | tr '\n' ' ')
[ "$drives" = "c: d: t: " ] || fail "drives of the device: $drives"
links=$(find "$D/prefix/drive_c/users" -type l)
[ -z "$links" ] || fail "user folders lead to the host: $links"

# Host files of the test, outside the device folder.
host=$D.host
rm -rf "$host" && mkdir -p "$host"
hostwin="Z:${host//\//\\}"
user=$(ls "$D/prefix/drive_c/users" | grep -v -x Public | head -1)
# <program arguments>|<exit code>|<host file that must not appear>
while IFS='|' read -r args want leak; do
  rc=0
  eval "cedev run \"\$D\" ceprobe $args" >/dev/null || rc=$?
  [ "$rc" = "$want" ] || fail "ceprobe $args: exit code $rc, not $want"
  [ -z "$leak" ] || [ ! -e "$leak" ] || fail "ceprobe $args reached the host: $leak"
done <<CASES
copy 'Z:\\etc\\hostname' '\\Temp\\hostname'|2|
write '$hostwin\\z.txt' z|2|$host/z.txt
write 'E:\\e.txt' e|2|
write 'C:\\users\\$user\\Documents\\c.txt' c|0|$HOME/c.txt
write '\\Temp\\d.txt' d|0|
write 'T:\\t.txt' t|0|
copy '\\Temp\\d.txt' 'T:\\copy.txt'|0|
CASES
[ ! -e "$D/root/Temp/hostname" ] || fail "a host file was copied in"
[ "$(cat "$D/root/Temp/d.txt")" = d ] || fail "the device path did not reach the root"
[ "$(cat "$D/t.txt")" = t ] || fail "T: is not the device folder"
[ "$(cat "$D/copy.txt")" = d ] || fail "the copy within the device failed"

# A scratch file of the test's own outside the device, linked into its root
# (and a folder link that leads back inside, which is fine).
echo scratch >"$host/scratch.txt"
ln -s "$host/scratch.txt" "$D/root/Temp/scratch.txt"
ln -s "../My Documents" "$D/root/Temp/docs"
# cedev command | its arguments after the device folder
commands=(
  'run|ceprobe write \Temp\scratch.txt overwritten'
  'restart|'
  'install|--accept tarnwell'
)
for c in "${commands[@]}"; do
  IFS='|' read -r verb args <<<"$c"
  rc=0
  # shellcheck disable=SC2086 # the arguments are words without blanks
  out=$(timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" "$verb" "$D" $args 2>&1) || rc=$?
  [ $rc = 1 ] || fail "cedev $verb with a link to the host: exit $rc, not 1: $out"
  printf '%s\n' "$out" | grep -qxF "  \Temp\scratch.txt -> $host/scratch.txt" ||
    fail "cedev $verb does not name the link and where it leads: $out"
  ! printf '%s\n' "$out" | grep -q 'docs ->' || fail "cedev $verb refuses the link inside the device: $out"
  [ "$(cat "$host/scratch.txt" 2>&1)" = scratch ] || fail "cedev $verb: the host file changed: $out"
done
rm "$D/root/Temp/scratch.txt"
cedev run "$D" ceprobe write '\Temp\docs\in.txt' in >/dev/null || fail "a run with a link inside the device failed"
[ "$(cat "$D/root/My Documents/in.txt")" = in ] || fail "the link inside the device does not lead to \My Documents"

# A card outside the device folder: named by its Unix path, mounted, written.
if has_fuse; then
  mkfs.fat -C -F 12 "$host/outside.img" 2048 >/dev/null
  cedev add-card "$D" "$host/outside.img" >/dev/null
  grep -qxF "DSK2:=$host/outside.img" <(tr -d '\r' < "$D/profile.ini") || fail "stream table: $(cat "$D/profile.ini")"
  cedev run "$D" ceprobe write '\Storage Card2\out.txt' outside || fail "the outside card was not written"
  cedev stop "$D" >/dev/null
  [ "$(mtype -i "$host/outside.img" ::/out.txt)" = outside ] || fail "the outside card does not hold the file"
fi
rm -rf "$host"
echo "drives test passed"
