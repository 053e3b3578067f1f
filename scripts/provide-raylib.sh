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
source "$root/scripts/source-package.sh"
if ! source_packages_apt "$aptdir" sid; then
    echo "setup: no Debian archive found in this machine's apt sources; install raylib >= 5.5 yourself" >&2
    exit 1
fi

echo "setup: fetching the list of Debian's unstable source packages"
apt-get "${apt_opts[@]}" -qq update

version=$(source_version raylib "$raylib_version_pattern")
if [ -z "$version" ]; then
    version=$(source_version raylib .)
    if [ -z "$version" ]; then
        echo "setup: Debian's unstable suite offers no raylib source package" >&2
        exit 1
    fi
    echo "setup: NOTE: the archive has no raylib 6.0; building raylib $version instead."
    echo "setup: NOTE: the game is written for the 6.0 series; another series may not build or behave the same."
fi

if source_package_built "$prefix/VERSION" "$version"; then
    exit 0
fi

build_desktop_raylib()
{
    local tree=$1
    rm -rf "$deps/raylib-build" "$prefix"
    cmake -S "$tree" -B "$deps/raylib-build" -DCMAKE_BUILD_TYPE=Release \
        -DPLATFORM=SDL -DBUILD_EXAMPLES=OFF -DBUILD_SHARED_LIBS=OFF -DCUSTOMIZE_BUILD=OFF \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
    cmake --build "$deps/raylib-build" -j"$source_package_jobs" >/dev/null
    cmake --install "$deps/raylib-build" >/dev/null
}

echo "setup: building raylib $version from Debian's source package (once)"
build_source_package raylib "$version" "$prefix/VERSION" "$aptdir/src" build_desktop_raylib
echo "setup: raylib $version installed in .deps/raylib"
