#!/usr/bin/env bash
# First-run set-up of the page: installs Debian's emscripten and chromium (the browser test's
# browser), builds raylib for the web and the map reading's libraries with emcc from Debian's
# source packages into .deps/web, and installs the browser test's driver with npm. Each library
# is built once and reused while its prefix holds the version the archive offered.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
web="$root/.deps/web"
prefix="$web/prefix"
aptdir="$web/apt"
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
mkdir -p "$prefix"

packages=(emscripten chromium nodejs npm cmake dpkg-dev debian-archive-keyring python3 gzip)
# A node that did not come from Debian brings its own npm.
if command -v node >/dev/null 2>&1; then
    packages=("${packages[@]/nodejs/}")
fi
if command -v npm >/dev/null 2>&1; then
    packages=("${packages[@]/npm/}")
fi
read -r -a packages <<<"${packages[*]}"
source "$root/scripts/debian-packages.sh"
install_missing_packages setup-web "make web" "${packages[@]}"

# emcc's optimised links run its JavaScript tools on Debian's node modules.
export NODE_PATH=/usr/share/nodejs

# The archive's address comes from this machine's own apt configuration, read now. raylib 6.0
# comes from the unstable suite, as the desktop's does; the other libraries from this system's
# own release, at the versions the desktop build links.
source "$root/scripts/archive-uri.sh"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if ! source_packages_apt "$aptdir" sid "$codename"; then
    echo "setup-web: no Debian archive found in this machine's apt sources" >&2
    exit 1
fi
echo "setup-web: fetching the list of Debian's unstable source packages"
apt-get "${apt_opts[@]}" -qq update

# The version of a source package the archive offers: the one of the installed binary package
# when one is named and the archive has it, else the newest matching the pattern.
source_version()
{
    local package=$1 pattern=$2 binary=${3:-}
    local installed=""
    if [ -n "$binary" ]; then
        installed=$(dpkg-query -W -f='${Version}' "$binary" 2>/dev/null || true)
    fi
    if [ -n "$installed" ] &&
        apt-cache "${apt_opts[@]}" showsrc "$package" 2>/dev/null | grep -qx "Version: $installed"; then
        echo "$installed"
        return
    fi
    apt-cache "${apt_opts[@]}" showsrc "$package" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V -r |
        grep -E "$pattern" | head -n 1
}

# Unpacks a source package into $aptdir/src/<package> and prints that folder.
unpack_source()
{
    local package=$1 version=$2
    local dir="$aptdir/src/$package"
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get "${apt_opts[@]}" -qq source --download-only "$package=$version" >/dev/null)
    (cd "$dir" && dpkg-source --no-check -x "$(ls ./*.dsc | head -n 1)" tree >/dev/null)
    echo "$dir/tree"
}

# Whether a library is built at the version offered; its stamp holds the version.
built()
{
    [ -f "$prefix/$1.version" ] && [ "$(cat "$prefix/$1.version")" = "$2" ]
}

cmake_library()
{
    local package=$1 version=$2 source_dir=$3
    shift 3
    local build="$web/build-$package"
    rm -rf "$build"
    emcmake cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
    cmake --build "$build" -j"$jobs" >/dev/null
    cmake --install "$build" >/dev/null
    rm -rf "$build"
    echo "$version" >"$prefix/$package.version"
    echo "setup-web: $package $version built for the web"
}

provide()
{
    local package=$1 pattern=$2 binary=${3:-}
    local version
    version=$(source_version "$package" "$pattern" "$binary")
    if [ -z "$version" ]; then
        echo "setup-web: Debian's unstable suite offers no $package source package" >&2
        exit 1
    fi
    if built "$package" "$version"; then
        return
    fi
    echo "setup-web: building $package $version with emcc (once)"
    local tree
    tree=$(unpack_source "$package" "$version")
    case "$package" in
        raylib)
            # emscripten's own GLFW is older than the one raylib's web platform calls; the
            # header gives it the two calls it lacks.
            cmake_library raylib "$version" "$tree" -DPLATFORM=Web -DBUILD_EXAMPLES=OFF -DCUSTOMIZE_BUILD=OFF \
                -DCMAKE_C_FLAGS="-include $root/web/glfw_compat.h"
            ;;
        zlib)
            # Its CMake file wants a file Debian's source leaves out; its own configure does not.
            (cd "$tree" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
                emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null)
            echo "$version" >"$prefix/zlib.version"
            echo "setup-web: zlib $version built for the web"
            ;;
        pugixml)
            cmake_library pugixml "$version" "$tree" -DPUGIXML_BUILD_TESTS=OFF
            ;;
        libzstd)
            cmake_library libzstd "$version" "$tree/build/cmake" -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF \
                -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON -DZSTD_MULTITHREAD_SUPPORT=OFF -DZSTD_LEGACY_SUPPORT=OFF
            ;;
        libdeflate)
            if [ -f "$tree/CMakeLists.txt" ]; then
                cmake_library libdeflate "$version" "$tree" -DLIBDEFLATE_BUILD_SHARED_LIB=OFF \
                    -DLIBDEFLATE_BUILD_STATIC_LIB=ON -DLIBDEFLATE_BUILD_GZIP=OFF
            else
                # Releases before 1.15 build with a plain Makefile.
                (cd "$tree" && emmake make -j"$jobs" CC=emcc AR=emar libdeflate.a >/dev/null)
                mkdir -p "$prefix/include" "$prefix/lib"
                cp "$tree/libdeflate.h" "$prefix/include/"
                cp "$tree/libdeflate.a" "$prefix/lib/"
                echo "$version" >"$prefix/libdeflate.version"
                echo "setup-web: libdeflate $version built for the web"
            fi
            ;;
    esac
    rm -rf "$aptdir/src/$package"
}

provide raylib '^(1:)?6\.0'
provide zlib . zlib1g-dev
provide pugixml . libpugixml-dev
provide libzstd . libzstd-dev
provide libdeflate . libdeflate-dev

# The browser test's driver, at the versions its lock file names.
if [ ! -d "$root/tests/web/node_modules/playwright-core" ]; then
    echo "setup-web: installing the browser test's driver"
    (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
