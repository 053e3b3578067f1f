#!/usr/bin/env bash
# Debian's source packages built for the game, sourced by the set-up scripts after
# source_packages_apt (archive-uri.sh) has set apt_opts:
#   source scripts/source-package.sh
#   version=$(source_version raylib "$raylib_version_pattern")
#   build_source_package raylib "$version" "$stamp" "$scratch" build_it
# raylib of this series is what the game is written for, on the desktop and in the page.
raylib_version_pattern='^(1:)?6\.0'
# Source packages are built with every core the machine has.
source_package_jobs=$(nproc 2>/dev/null || echo 2)

# The version of a source package the archive offers: the one of the installed binary package
# when one is named and the archive has it, else the newest matching the pattern; nothing when
# the archive has none.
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
        grep -E "$pattern" | head -n 1 || true
}

# Whether the stamp file says the package was built at the version.
source_package_built()
{
    [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]
}

# Downloads the package's source at the version into the scratch folder, unpacks it, runs the
# build command with the unpacked tree's folder as its last argument, and writes the version into
# the stamp file once the command succeeded; the scratch folder is removed either way.
build_source_package()
{
    local package=$1 version=$2 stamp=$3 scratch=$4
    shift 4
    rm -rf "$scratch" && mkdir -p "$scratch"
    (cd "$scratch" && apt-get "${apt_opts[@]}" -qq source --download-only "$package=$version" >/dev/null)
    (cd "$scratch" && dpkg-source --no-check -x "$(ls ./*.dsc | head -n 1)" tree >/dev/null)
    local status=0
    "$@" "$scratch/tree" || status=$?
    rm -rf "$scratch"
    [ "$status" = 0 ] || return "$status"
    mkdir -p "$(dirname "$stamp")"
    echo "$version" >"$stamp"
}
