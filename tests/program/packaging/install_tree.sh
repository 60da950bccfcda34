#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree a desktop
# expects: the program, the course, the menu entry, icons, AppStream data and
# the manual page, each valid by the desktop's own validators.
# Usage: install_tree.sh <build-dir> <application-id>
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
    bin/talverin
    bin/talverin-check
    share/man/man1/talverin-check.1.gz
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/man/man1/talverin.1.gz
    share/icons/hicolor/scalable/apps/$id.svg
    share/doc/talverin/copyright
)
for page in anot metoduk 1 2 3 4 gloss oprog; do
    expected+=("share/talverin/htm/$page.htm")
done
expected+=(share/talverin/htm/style.css)
for picture in "$(dirname "$0")"/../../../htm/img/*; do
    expected+=("share/talverin/htm/img/$(basename "$picture")")
done
for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ -x "$prefix/bin/talverin" ] || fail "the program is not executable"

# A theme folder promises its size; a picture of another size is scaled.
for size in 16 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x$size/apps/$id.png"
    file -b "$icon" | grep -q "PNG image data, $size x $size," || fail "$icon is $(file -b "$icon")"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

entry="$prefix/share/applications/$id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
# The program reads its pages from htm/ under its current directory: the entry
# starts it in the installed course's folder.
for line in "Path=$prefix/share/talverin" "Exec=$prefix/bin/talverin" "Icon=$id" \
    "StartupWMClass=talverin" "Name[ru]=Тальверин" "Terminal=false"; do
    grep -qxF "$line" "$entry" || fail "the entry lacks $line"
done
grep -q '^Categories=Education;' "$entry" || fail "the entry is not in the Education menu"
grep -q '^Comment\[ru\]=' "$entry" || fail "the entry has no Russian comment"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
for text in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    '<summary xml:lang="ru">' '<p xml:lang="ru">' '<content_rating type="oars-1.1"' \
    '<project_license>' '<screenshot type="default">'; do
    grep -qF "$text" "$metainfo" || fail "the metainfo lacks $text"
done

# The manual page renders without groff's complaints and names the folder.
page=$(zcat "$prefix/share/man/man1/talverin.1.gz")
warnings=$(groff -k -man -Tutf8 -ww -z <<<"$page" 2>&1)
[ -z "$warnings" ] || fail "groff: $warnings"
grep -q 'текущем каталоге' <<<"$page" || fail "the manual page does not say where the pages are read from"
page=$(zcat "$prefix/share/man/man1/talverin-check.1.gz")
warnings=$(groff -k -man -Tutf8 -ww -z <<<"$page" 2>&1)
[ -z "$warnings" ] || fail "groff on talverin-check.1: $warnings"
# The installed program finds the library it loads after the title picture,
# and the libraries both need, in its private folder.
viewer=$(find "$prefix" -path '*/talverin/libtalverin_viewer.so' | head -n 1)
[ -n "$viewer" ] || fail "the page room's library is not installed"
log=$(mktemp)
# shellcheck source=../../support/startup_trace.sh
. "$(dirname "$0")/../../support/startup_trace.sh"
(cd "$prefix/share/talverin" && trace_start_until "$log" "engine ready" 30 "$prefix/bin/talverin") \
    || fail "the installed program did not get past its title picture: $(cat "$log")"
rm -f "$log"
# The installed check finds the installed course clean.
"$prefix/bin/talverin-check" "$prefix/share/talverin" >/dev/null \
    || fail "talverin-check does not find the installed course clean"

exit $failed
