#!/usr/bin/env bash
# Provides raylib for the build. An installed raylib >= 5.5 is used as it is. Otherwise raylib is
# built once from Debian's source package of the unstable suite into .deps/raylib and reused
# while that prefix holds the version the archive offers.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/.deps"
prefix="$deps/raylib"
aptdir="$deps/apt"

if [ -f "$prefix/VERSION" ] && [ -f "$prefix/lib/libraylib.a" ]; then
    exit 0
fi

if pkg-config --atleast-version=5.5 raylib 2>/dev/null; then
    echo "setup: using the installed raylib $(pkg-config --modversion raylib)"
    exit 0
fi

# The archive's address comes from this machine's own apt configuration, read now.
source "$root/scripts/archive-uri.sh"
if ! source_packages_apt "$aptdir" sid; then
    echo "setup: no Debian archive found in this machine's apt sources; install raylib >= 5.5 yourself" >&2
    exit 1
fi

echo "setup: fetching the list of Debian's unstable source packages"
apt-get "${apt_opts[@]}" -qq update

versions=$(apt-cache "${apt_opts[@]}" showsrc raylib 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V -r)
if [ -z "$versions" ]; then
    echo "setup: Debian's unstable suite offers no raylib source package" >&2
    exit 1
fi
version=$(echo "$versions" | grep -E '^(1:)?6\.0' | head -n 1 || true)
if [ -z "$version" ]; then
    version=$(echo "$versions" | head -n 1)
    echo "setup: NOTE: the archive has no raylib 6.0; building raylib $version instead."
    echo "setup: NOTE: the game is written for the 6.0 series; another series may not build or behave the same."
fi

if [ -f "$prefix/VERSION" ] && [ "$(cat "$prefix/VERSION")" = "$version" ]; then
    exit 0
fi

echo "setup: building raylib $version from Debian's source package (once)"
rm -rf "$aptdir/src" && mkdir -p "$aptdir/src"
(cd "$aptdir/src" && apt-get "${apt_opts[@]}" -qq source --download-only "raylib=$version" >/dev/null)
dsc=$(ls "$aptdir"/src/*.dsc | head -n 1)
(cd "$aptdir/src" && dpkg-source --no-check -x "$dsc" tree >/dev/null)

rm -rf "$deps/raylib-build" "$prefix"
cmake -S "$aptdir/src/tree" -B "$deps/raylib-build" -DCMAKE_BUILD_TYPE=Release \
    -DPLATFORM=SDL -DBUILD_EXAMPLES=OFF -DBUILD_SHARED_LIBS=OFF -DCUSTOMIZE_BUILD=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
cmake --build "$deps/raylib-build" -j"$(nproc)" >/dev/null
cmake --install "$deps/raylib-build" >/dev/null
echo "$version" >"$prefix/VERSION"
echo "setup: raylib $version installed in .deps/raylib"
