#!/bin/sh
# A device root for the runtime's tests: the generated pictures and the shell's
# sound library under \Windows, mapped as drive Q: of the test prefix so that
# device paths such as "\Windows\QLX\..." resolve once Q: is the current drive.
set -eu
prefix=$1 root=$2 art=$3 bin=$4
rm -rf "$root"
mkdir -p "$root/Windows"
cp -r "$art/Windows/." "$root/Windows/"
cp "$bin/ossvcs.dll" "$root/Windows/"
# Any loadable library named ril.dll marks a phone edition.
cp "$bin/ossvcs.dll" "$root/Windows/ril.dll"
mkdir -p "$prefix/dosdevices"
ln -sfn "$root" "$prefix/dosdevices/q:"

# Folder trees for the clean-up test: a plain one, and one with a link that
# leads outside it.
mkdir -p "$root/Clean/a/b" "$root/Clean/c" "$root/Linked/sub" "$root/Outside"
for f in Clean/1.txt Clean/a/2.txt Clean/a/b/3.txt Linked/sub/4.txt Outside/keep.txt; do echo x > "$root/$f"; done
ln -s "$root/Outside" "$root/Linked/link"
# A link to a file and one to an empty folder: removing either as a plain
# entry would remove what it leads to.
mkdir -p "$root/Empty"
ln -s "$root/Outside/keep.txt" "$root/Linked/file link.txt"
ln -s "$root/Empty" "$root/Linked/empty"
