#!/usr/bin/env bash
# The uninstaller never deletes through a host link laid in the device: an
# entry naming a link to \My Documents or to a card's folder is refused and
# named with the folder behind it; a link inside an application's folder is
# not walked but kept, named with where it leads, with the folders holding
# it, while the application's own files go. \My Documents and the card keep
# every file.
. "$(dirname "$0")/../../../device/tests/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
fresh_device >/dev/null
R=$D/root
mkdir -p "$R/My Documents/Pictures"
echo letter >"$R/My Documents/letter.txt"
echo kids >"$R/My Documents/Pictures/kids.jpg"
img=$D/sd.img
mkfs.fat -C -F 16 -s 1 "$img" 16384 >/dev/null
echo photo >"$D/photo.jpg"
mmd -i "$img" ::/Photos
mcopy -i "$img" "$D/photo.jpg" ::/Photos/photo.jpg
cedev add-card "$D" "$img" >/dev/null || fail "add-card failed"
docs_before=$(cd "$R/My Documents" && find . -type f | sort | xargs sha256sum)

ln -s "../My Documents" "$R/Program Files/Seed Docs"
ln -s "../Storage Card2" "$R/Program Files/Seed Card"
mkdir -p "$R/Program Files/Seed Holder/data"
echo own >"$R/Program Files/Seed Holder/holder.exe"
echo own >"$R/Program Files/Seed Holder/data/own.dat"
ln -s "../../../My Documents" "$R/Program Files/Seed Holder/data/Docs"
ln -s "../../Storage Card2" "$R/Program Files/Seed Holder/Card"

# application | its folder | lines the removal must print (tab-separated)
cases=(
  'Seed Docs|\Program Files\Seed Docs|refused	\Program Files\Seed Docs	\My Documents'
  'Seed Card|\Program Files\Seed Card|refused	\Program Files\Seed Card	\Storage Card2'
  'Seed Holder|\Program Files\Seed Holder|kept	\Program Files\Seed Holder\Card	5	\Storage Card2;kept	\Program Files\Seed Holder\data\Docs	5	\My Documents;result	1'
)
for c in "${cases[@]}"; do
  IFS='|' read -r app folder want <<<"$c"
  rm -f "$R/Temp/removal.txt"
  said=$(timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" appinstl_probe.exe "$app" "$folder" \
    '\Temp\removal.txt' 2>&1) || fail "$app: the removal failed: $said"
  out=$(tr -d '\r' <"$R/Temp/removal.txt")
  IFS=';' read -ra lines <<<"$want"
  for l in "${lines[@]}"; do
    grep -qxF "$l" <<<"$out" || fail "$app: no line '$l' in: $out"
  done
  ! grep -q '^folder	' <<<"$out" || fail "$app: folders were listed for deletion: $out"
done
[ ! -e "$R/Program Files/Seed Holder/holder.exe" ] && [ ! -e "$R/Program Files/Seed Holder/data/own.dat" ] ||
  fail "the application's own files stayed"
for l in "Seed Docs" "Seed Card" "Seed Holder/Card" "Seed Holder/data/Docs"; do
  [ -L "$R/Program Files/$l" ] || fail "the link $l went"
done
[ "$(cd "$R/My Documents" && find . -type f | sort | xargs sha256sum)" = "$docs_before" ] ||
  fail "\\My Documents lost or changed files"
cedev stop "$D" >/dev/null
[ "$(mtype -i "$img" ::/Photos/photo.jpg)" = photo ] || fail "the card lost its file"
echo "uninstaller links test passed"
