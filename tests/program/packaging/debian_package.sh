#!/usr/bin/env bash
# Builds the Debian package from the build's install rules and checks its
# files, its declared dependencies and lintian's verdict.
# Usage: debian_package.sh <build-dir> <application-id>
set -euo pipefail
build=$1
id=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single package in ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/talverin ./usr/bin/talverin-check ./usr/share/man/man1/talverin-check.1.gz \
    ./usr/share/applications/$id.desktop \
    ./usr/share/metainfo/$id.metainfo.xml ./usr/share/man/man1/talverin.1.gz \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/icons/hicolor/48x48/apps/$id.png \
    ./usr/share/talverin/htm/anot.htm ./usr/share/talverin/htm/style.css \
    ./usr/share/doc/talverin/copyright ./usr/share/doc/talverin/changelog.gz; do
    grep -qxF "$file" <<<"$files" || fail "the package lacks $file"
done
grep -qE '^\./usr/lib/([^/]+/)?talverin/libtalverin_viewer\.so$' <<<"$files" \
    || fail "the package lacks the page room's library"
grep -v '^\./usr/' <<<"$files" | grep -v '^\./$' && fail "the package installs outside /usr"

# Shared libraries found by dpkg-shlibdeps, and what no library names.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6core6 libqt6widgets6 libqt6webenginewidgets6 libjpeg62-turbo libsqlite3-0 libstemmer0d \
    libqt6webenginecore6-bin libqt6webengine6-data qt6-qpa-plugins qt6-wayland \
    fonts-liberation2 fonts-symbola qt6-translations-l10n; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "section is not education"

# The entry inside the package names the final folders, not the staging ones.
entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/applications/$id.desktop")
grep -qx 'Path=/usr/share/talverin' <<<"$entry" || fail "the packaged entry's Path is wrong"
grep -qx 'Exec=/usr/bin/talverin' <<<"$entry" || fail "the packaged entry's Exec is wrong"

# The course check runs from the package on the course it installs.
check_dir=$(mktemp -d)
trap 'rm -rf "$out" "$check_dir"' EXIT
dpkg-deb -x "$deb" "$check_dir"
"$check_dir/usr/bin/talverin-check" "$check_dir/usr/share/talverin" >/dev/null \
    || fail "talverin-check from the package does not find the packaged course clean"

# Warnings and notes are printed for the log; errors fail the test.
report=$(lintian --fail-on error "$deb" 2>&1) || fail "lintian reports errors"
grep -v 'running with root privileges' <<<"$report" || true

exit $failed
