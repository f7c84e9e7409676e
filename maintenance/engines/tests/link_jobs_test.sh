#!/usr/bin/env bash
# Every job that deletes, moves or writes the device's files, run on a
# folder holding each shape of host link and a card mounted inside it,
# leaves what lies behind the links and the card as it was, and every file
# outside the device too; the job says what it kept. The shapes: file links
# to \My Documents, to a card and to a scratch file outside the device;
# folder links to \My Documents, \Windows\Start Menu, a card and an
# ancestor; a card mounted inside the folder.
. "$(dirname "$0")/../../../device/tests/lib.sh"
has_fuse || { echo "no FUSE here: skipped"; exit 77; }
fresh_device >/dev/null
R=$D/root
# Outside the device: the test's own scratch folder, never a file of the machine.
S=$D.scratch
trap 'rc=$?; rm -rf "$S" "$D.job.log"; cleanup; exit $rc' EXIT
card_image() {
  mkfs.fat -C -F 16 -s 1 "$1" 16384 >/dev/null
  echo photo >"$D/photo.jpg"
  mcopy -i "$1" "$D/photo.jpg" ::/PHOTO.JPG
}
card_image "$D/sd.img"
card_image "$D/inner.img"
cedev add-card "$D" "$D/sd.img" >/dev/null || fail "add-card failed"
mkdir -p "$R/Temp/jobs"
cedev add-card "$D" "$D/inner.img" '\Temp\jobs\Mount' >/dev/null || fail "add-card inside the job folder failed"

# What lies behind the links and the cards, laid anew before each job so
# that each job is judged on its own.
restore() {
  mkdir -p "$R/My Documents" "$R/Windows/Start Menu/Programs" "$S/dir"
  echo thesis >"$R/My Documents/thesis.doc"
  echo draft >"$R/My Documents/draft.tmp"
  echo menu >"$R/Windows/Start Menu/Programs/Menu.lnk"
  for c in "$R/Storage Card2" "$R/Temp/jobs/Mount"; do
    echo photo >"$c/PHOTO.JPG" && echo card >"$c/CARD.TMP" || fail "the card view $c cannot be written"
  done
  echo outside >"$S/outside.txt"
  echo keep >"$S/dir/keep.txt"
}
targets() {
  (cd "$R" && find "My Documents" "Windows/Start Menu" "Storage Card2" "Temp/jobs/Mount" -type f | sort | xargs -d '\n' sha256sum)
  (cd "$S" && find . | sort && cat outside.txt dir/keep.txt)
}
restore
before=$(targets)

# lay <folder>: the folder's own files and every shape of link in it.
lay() {
  local f=$R/$1
  mkdir -p "$f/sub"
  find "$f" -mindepth 1 -maxdepth 1 ! -name Mount -exec rm -rf {} +
  mkdir -p "$f/sub"
  echo own >"$f/own.tmp"
  echo own >"$f/sub/own2.tmp"
  ln -s "$R/My Documents/thesis.doc" "$f/old.tmp"
  ln -s "$R/Storage Card2/CARD.TMP" "$f/photo.tmp"
  ln -s "$S/outside.txt" "$f/outside.tmp"
  ln -s "$R/My Documents" "$f/Docs"
  ln -s "$R/Windows/Start Menu" "$f/Menu"
  ln -s "$R/Storage Card2" "$f/Card"
  ln -s .. "$f/sub/Up"
}

# job <name> <expected report lines, ';' between> <probe> <args...>: every
# job runs, and the test fails at the end naming each one that went wrong.
# cedev starts no program while the root holds a link leading outside the
# device, so the links into the scratch folder are laid again only once the
# job's program runs, held at its start: what is judged here is the jobs and
# the platform under them, with such a link already there.
held_or_ended() { [ -e "$R/Temp/held" ] || ! kill -0 "$1" 2>/dev/null; }
failed=
job() {
  local name=$1 want=$2 out l already=$failed outside=() pid rc=0
  shift 2
  rm -f "$R/Temp/report.txt" "$R/Temp/held"
  while IFS= read -r -d '' l; do
    outside+=("$l" "$(readlink "$l")")
    rm "$l"
  done < <(find "$R" -xdev -type l -lname "$S*" -print0)
  : >"$R/Temp/hold"
  timeout "$RUN_DEADLINE" python3 "$ROOT/device/cedev" run "$D" "$@" >"$D.job.log" 2>&1 </dev/null &
  pid=$!
  wait_for "$RUN_DEADLINE" "$name: the job's program to start" held_or_ended $pid
  [ -e "$R/Temp/held" ] || fail "$name: the job's program never started: $(cat "$D.job.log")"
  for ((l = 0; l < ${#outside[@]}; l += 2)); do ln -s "${outside[l + 1]}" "${outside[l]}"; done
  rm "$R/Temp/hold"
  wait $pid || rc=$?
  [ $rc = 0 ] || fail "$name: the job failed: exit $rc: $(cat "$D.job.log")"
  out=$(tr -d '\r' <"$R/Temp/report.txt")
  IFS=';' read -ra lines <<<"$want"
  for l in "${lines[@]}"; do
    grep -qxF "$l" <<<"$out" || failed+="
$name: no line '$l' in its report"
  done
  [ "$(targets)" = "$before" ] || failed+="
$name: what lies behind the links, the cards or outside the device changed:
$(diff <(echo "$before") <(targets) || true)"
  [ "$failed" = "$already" ] || failed+="
its report: $out"
  restore
}

J='\Temp\jobs'
lay Temp/jobs
job "cleanup" "deleted	$J\\own.tmp	0;deleted	$J\\sub\\own2.tmp	0;deleted	$J\\old.tmp	0;deleted	$J\\outside.tmp	0" \
  linkjobs_probe.exe cleanup "$J" '\Temp\report.txt'
for l in Docs Menu Card sub/Up; do [ -L "$R/Temp/jobs/$l" ] || failed+="
cleanup: the link $l went"; done

lay Temp/jobs
job "finders' delete" "deleted	$J\\own.tmp	0;deleted	$J\\photo.tmp	0" \
  linkjobs_probe.exe finders "$J" '\Temp\report.txt'

lay Temp/jobs
mkdir -p "$R/Temp/moved"
job "relocation" "refused	$J	0" linkjobs_probe.exe relocate "$J" '\Temp\moved' '\Temp\report.txt'
grep -q "^error	.* is a link or a card's folder" "$R/Temp/report.txt" || failed+="
relocation: it did not say why"
[ -e "$R/Temp/jobs/own.tmp" ] && [ -z "$(ls -A "$R/Temp/moved")" ] || failed+="
relocation: it moved something"

# The uninstaller: the folder holding a card is refused whole; one without
# keeps its links, named with where they lead, and deletes its own files.
lay Temp/jobs
job "uninstall (card inside)" "refused	$J	$J\\Mount" appinstl_probe.exe "Link Jobs" "$J" '\Temp\report.txt'
A='\Program Files\Link Jobs'
lay "Program Files/Link Jobs"
job "uninstall" "kept	$A\\Docs	5	\\My Documents;kept	$A\\Card	5	\\Storage Card2;kept	$A\\sub\\Up	5	$A" \
  appinstl_probe.exe "Link Jobs 2" "$A" '\Temp\report.txt'
[ ! -e "$R/Program Files/Link Jobs/own.tmp" ] && [ ! -L "$R/Program Files/Link Jobs/old.tmp" ] || failed+="
uninstall: the application's own files or its file links stayed"

# The platform itself: nothing outside the device is written, made, moved
# or deleted through a link, whatever call a program makes.
mkdir -p "$R/Temp/calls"
ln -s "$S/outside.txt" "$R/Temp/calls/outside.txt"
ln -s "$S/dir" "$R/Temp/calls/out"
ln -s "$S/nowhere.txt" "$R/Temp/calls/nowhere.txt"
C='\Temp\calls'
job "the platform's calls" "not opened for writing	$C\\outside.txt	5;not copied onto	$C\\outside.txt	5;not moved	$C\\outside.txt	1920;deleted	$C\\outside.txt	0;not opened for writing	$C\\out\\new.txt	5;not copied onto	$C\\out\\new.txt	5;not deleted	$C\\out\\keep.txt	5;not opened for writing	$C\\nowhere.txt	5" \
  linkjobs_probe.exe calls '\Temp\report.txt' "$C\\outside.txt" "$C\\out\\new.txt" "$C\\out\\keep.txt" "$C\\nowhere.txt"
grep -q "^refused	open for writing	.*outside.txt	leads outside the device" "$D/events.log" || failed+="
the platform's calls: the refusals are not in the device's events.log"

[ -z "$failed" ] || fail "$failed"
cedev stop "$D" >/dev/null
echo "link jobs test passed"
