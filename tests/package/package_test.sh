#!/usr/bin/env bash
# The Debian package as a player gets it. cpack builds it from the build folder into a scratch
# folder; its control fields and file list are checked; it is unpacked into a scratch root
# (nothing is installed on the system) where its desktop entry, AppStream metadata, manual pages
# and programs are checked, the map check run on the unpacked circuit; then zorvants_play_installed (tests/package/play_installed.cpp) has
# the unpacked launcher start the game with a scratch home on a display of its own: the title
# screen must come up, and after SIGTERM the score must be in the player's data folder beside
# the link to the unpacked assets and the empty folder for the player's own circuits.
#   tests/package/package_test.sh BUILD_FOLDER VERSION
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_FOLDER VERSION" >&2
    exit 2
fi
. "$root/tests/package/package_checks.sh" "$1" "$2" zorvants-package
deb="$scratch/out/zorvants_${version}_amd64.deb"
[ -f "$deb" ] || stop "no $(basename "$deb") among: $(ls "$scratch/out")"

# Control fields. The dependencies come from dpkg-shlibdeps: the C library and SDL, which the
# program needs, and never raylib, which is linked in; and the OpenGL drivers SDL opens at run
# time, which dpkg-shlibdeps cannot see.
field()
{
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = zorvants ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
# One name a line: alternatives split like the list, versions and architectures dropped.
dependency_names=$(echo "$depends" | sed 's/[,|]/\n/g' | sed 's/^ *//; s/[ :].*//')
for library in libc6 libsdl2-2.0-0 libstdc++6 libgl1 libegl1 libcurl4; do
    grep -qx "$library" <<<"$dependency_names" || fail "Depends lacks $library: $depends"
done
! grep -q raylib <<<"$dependency_names" || fail "Depends names raylib: $depends"

# The file list: exactly these files, with these modes, every entry owned by root.
expected="$scratch/expected"
{
    echo "-rwxr-xr-x ./usr/games/zorvants"
    echo "-rwxr-xr-x ./usr/games/zorvants-mapcheck"
    echo "-rwxr-xr-x ./usr/lib/games/zorvants/zorvants"
    echo "-rw-r--r-- ./usr/share/applications/zorvants.desktop"
    echo "-rw-r--r-- ./usr/share/metainfo/org.zorvants.zorvants.metainfo.xml"
    echo "-rw-r--r-- ./usr/share/man/man6/zorvants.6.gz"
    echo "-rw-r--r-- ./usr/share/man/man6/zorvants-mapcheck.6.gz"
    echo "-rw-r--r-- ./usr/share/doc/zorvants/copyright"
    echo "-rw-r--r-- ./usr/share/doc/zorvants/changelog.gz"
    for size in 16 32 48 64 128 256; do
        echo "-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/zorvants.png"
    done
    # Every file below assets/, the circuits' folder included.
    (cd "$root/assets" && find . -type f) | while read -r file; do
        echo "-rw-r--r-- ./usr/share/games/zorvants/assets/${file#./}"
    done
} | sort >"$expected"
dpkg-deb -c "$deb" >"$scratch/contents"
awk '$1 !~ /^d/ { print $1, $6 }' "$scratch/contents" | sort >"$scratch/files"
if ! diff -u "$expected" "$scratch/files" >"$scratch/files.diff"; then
    fail "the package's files differ from the expected ones (- expected, + packaged):"
    grep '^[-+][-d.]' "$scratch/files.diff" | grep -v '^[-+][-+][-+] ' >&2 || true
fi
awk '$2 != "root/root" { print }' "$scratch/contents" >"$scratch/not-root"
[ ! -s "$scratch/not-root" ] || fail "entries not owned by root: $(cat "$scratch/not-root")"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' "$scratch/contents" >"$scratch/odd-folders"
[ ! -s "$scratch/odd-folders" ] || fail "folders with other modes: $(cat "$scratch/odd-folders")"
# The checks below read these files.
[ "$failures" = 0 ] || stop "the package's file list is wrong"

# Unpacked, the files are the project's own: the assets, icons and launcher byte for byte, the
# pages compressed without a name or time stamp, the program stripped and without raylib as a
# shared library.
tree="$scratch/root"
dpkg-deb -x "$deb" "$tree"
diff -r "$root/assets" "$tree/usr/share/games/zorvants/assets" >&2 || fail "the packaged assets differ"
cmp "$root/packaging/zorvants.sh" "$tree/usr/games/zorvants" || fail "the packaged launcher differs"
for size in 16 32 48 64 128 256; do
    cmp "$root/packaging/icons/zorvants-$size.png" "$tree/usr/share/icons/hicolor/${size}x${size}/apps/zorvants.png" ||
        fail "the packaged icon of $size differs"
done
for page in man/man6/zorvants.6 man/man6/zorvants-mapcheck.6 doc/zorvants/changelog; do
    source="$root/packaging/$(basename "$page")"
    gzip -9nc "$source" | cmp - "$tree/usr/share/$page.gz" || fail "$page.gz is not $source as gzip -9n makes it"
done
program="$tree/usr/lib/games/zorvants/zorvants"
readelf -d "$program" >"$scratch/dynamic" || fail "readelf cannot read the program"
grep -q 'NEEDED.*libSDL2' "$scratch/dynamic" || fail "the program does not name its shared libraries"
! grep -qi 'NEEDED.*raylib' "$scratch/dynamic" || fail "the program needs a shared raylib"
! readelf -S "$program" | grep -qE '\.symtab|\.debug_' || fail "the program is not stripped"
# The map check reads maps and nothing else: none of the game's display, sound or input libraries.
mapcheck="$tree/usr/games/zorvants-mapcheck"
readelf -d "$mapcheck" >"$scratch/mapcheck-dynamic" || fail "readelf cannot read the map check"
grep -q 'NEEDED.*libpugixml' "$scratch/mapcheck-dynamic" || fail "the map check does not name its shared libraries"
! grep -qiE 'NEEDED.*(raylib|SDL2|libGL|libEGL|libX11|libasound|libpulse)' "$scratch/mapcheck-dynamic" ||
    fail "the map check needs a display, sound or input library: $(grep NEEDED "$scratch/mapcheck-dynamic")"
! readelf -S "$mapcheck" | grep -qE '\.symtab|\.debug_|\.comment' || fail "the map check is not stripped"

# The version is the same everywhere a player or a tool reads it.
changelog_version=$(dpkg-parsechangelog -l "$root/packaging/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's last version is $changelog_version"
grep -q "<release version=\"$version\"" "$tree/usr/share/metainfo/org.zorvants.zorvants.metainfo.xml" ||
    fail "the metadata has no release $version"
for page in zorvants zorvants-mapcheck; do
    zcat "$tree/usr/share/man/man6/$page.6.gz" | head -n 1 | grep -q "\"zorvants $version\"" ||
        fail "the manual page of $page is not of version $version"
done
[ "$("$mapcheck" --version)" = "zorvants-mapcheck $version" ] ||
    fail "zorvants-mapcheck --version says '$("$mapcheck" --version 2>&1)', not zorvants-mapcheck $version"

# The desktop entry, the metadata and the manual page as the tools of a desktop read them.
desktop="$tree/usr/share/applications/zorvants.desktop"
desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate refuses the desktop entry"
appstreamcli validate --no-net "$tree/usr/share/metainfo/org.zorvants.zorvants.metainfo.xml" >"$scratch/as.log" 2>&1 ||
    fail "appstreamcli refuses the metadata: $(cat "$scratch/as.log")"
appstreamcli validate-tree --no-net "$tree" >"$scratch/as-tree.log" 2>&1 ||
    fail "appstreamcli refuses the installed tree: $(cat "$scratch/as-tree.log")"
exec_path=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$tree$exec_path" ] || fail "the desktop entry starts $exec_path, which the package does not hold"
grep -qx 'Icon=zorvants' "$desktop" || fail "the desktop entry does not use the zorvants icon"
for page in zorvants zorvants-mapcheck; do
    warnings=$(zcat "$tree/usr/share/man/man6/$page.6.gz" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "groff warns about the manual page of $page: $warnings"
    lexgrog "$tree/usr/share/man/man6/$page.6.gz" | grep -q ": \"$page - " ||
        fail "the manual page has no NAME line for $page"
done

# The unpacked map check finds no fault in the unpacked circuit and reads its circuit.
if "$mapcheck" --circuit --strict "$tree/usr/share/games/zorvants/assets/map1.tmx" >"$scratch/map1.json" \
    2>"$scratch/map1.errors"; then
    grep -q '"loaded": true' "$scratch/map1.json" && grep -q '"circuit": {"id": "' "$scratch/map1.json" ||
        fail "the map check's report of the unpacked circuit lacks the map or its circuit: $(cat "$scratch/map1.json")"
else
    fail "the map check refuses the unpacked circuit: $(cat "$scratch/map1.errors" "$scratch/map1.json")"
fi

# The game, started by the unpacked launcher as a player starts it, from a fresh home.
mkdir -p "$scratch/home"
"$build/zorvants_play_installed" "$tree/usr/games/zorvants" "$scratch/home" "$tree/usr/share/games/zorvants/assets" ||
    fail "the unpacked game did not play as a player's would"

if [ "$failures" -gt 0 ]; then
    echo "package: $failures failures" >&2
    exit 1
fi
echo "package: $(basename "$deb") builds, holds what it should, checks its circuit and plays from a scratch home"
