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
source "$root/scripts/source-package.sh"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if ! source_packages_apt "$aptdir" sid "$codename"; then
    echo "setup-web: no Debian archive found in this machine's apt sources" >&2
    exit 1
fi
echo "setup-web: fetching the list of Debian's unstable source packages"
apt-get "${apt_opts[@]}" -qq update

# Configures, builds and installs a CMake project with emcc into the page's prefix.
cmake_library()
{
    local name=$1 source_dir=$2
    shift 2
    local build="$web/build-$name"
    rm -rf "$build"
    emcmake cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
    cmake --build "$build" -j"$source_package_jobs" >/dev/null
    cmake --install "$build" >/dev/null
    rm -rf "$build"
}

# One builder for each library, given the unpacked source tree.
build_web_raylib()
{
    # emscripten's own GLFW is older than the one raylib's web platform calls; the header gives
    # it the two calls it lacks.
    cmake_library raylib "$1" -DPLATFORM=Web -DBUILD_EXAMPLES=OFF -DCUSTOMIZE_BUILD=OFF \
        -DCMAKE_C_FLAGS="-include $root/web/glfw_compat.h"
}

build_web_zlib()
{
    # Its CMake file wants a file Debian's source leaves out; its own configure does not.
    (cd "$1" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
        emmake make -j"$source_package_jobs" libz.a >/dev/null && emmake make install >/dev/null)
}

build_web_pugixml()
{
    cmake_library pugixml "$1" -DPUGIXML_BUILD_TESTS=OFF
}

build_web_libzstd()
{
    cmake_library libzstd "$1/build/cmake" -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF \
        -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON -DZSTD_MULTITHREAD_SUPPORT=OFF -DZSTD_LEGACY_SUPPORT=OFF
}

build_web_libdeflate()
{
    local tree=$1
    if [ -f "$tree/CMakeLists.txt" ]; then
        cmake_library libdeflate "$tree" -DLIBDEFLATE_BUILD_SHARED_LIB=OFF -DLIBDEFLATE_BUILD_STATIC_LIB=ON \
            -DLIBDEFLATE_BUILD_GZIP=OFF
    else
        # Releases before 1.15 build with a plain Makefile.
        (cd "$tree" && emmake make -j"$source_package_jobs" CC=emcc AR=emar libdeflate.a >/dev/null)
        mkdir -p "$prefix/include" "$prefix/lib"
        cp "$tree/libdeflate.h" "$prefix/include/"
        cp "$tree/libdeflate.a" "$prefix/lib/"
    fi
}

# Builds the library once at the version the archive offers, reused while its stamp holds it.
provide()
{
    local package=$1 pattern=$2 binary=${3:-}
    local version
    version=$(source_version "$package" "$pattern" "$binary")
    if [ -z "$version" ]; then
        echo "setup-web: Debian's archive offers no $package source package" >&2
        exit 1
    fi
    local stamp="$prefix/$package.version"
    if source_package_built "$stamp" "$version"; then
        return
    fi
    echo "setup-web: building $package $version with emcc (once)"
    build_source_package "$package" "$version" "$stamp" "$aptdir/src/$package" "build_web_$package"
    echo "setup-web: $package $version built for the web"
}

provide raylib "$raylib_version_pattern"
provide zlib . zlib1g-dev
provide pugixml . libpugixml-dev
provide libzstd . libzstd-dev
provide libdeflate . libdeflate-dev

# The browser test's driver, at the versions its lock file names.
if [ ! -d "$root/tests/web/node_modules/playwright-core" ]; then
    echo "setup-web: installing the browser test's driver"
    (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
