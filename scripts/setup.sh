#!/usr/bin/env bash
# First-run set-up: installs the Debian packages the build and the tests need (the board of
# times' libraries among them, with the PostgreSQL server its tests start and wrk, with which its
# benchmark loads it, and libcurl, through which the game reaches a board), then provides raylib
# (an installed one when it is recent enough, otherwise built once from Debian's source package
# into a local prefix under .deps).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/.deps"
mkdir -p "$deps"

packages=(
    build-essential cmake pkg-config clang-format clang libclang-rt-14-dev
    libgtest-dev libbenchmark-dev libx11-dev libxtst-dev
    libsdl2-dev libgl-dev libegl-dev
    libnoise-dev libpugixml-dev zlib1g-dev libdeflate-dev libzstd-dev libvorbis-dev
    libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev libcurl4-openssl-dev
    postgresql wrk
    dpkg-dev debian-archive-keyring
    desktop-file-utils appstream man-db groff-base systemd
    xvfb xauth openbox xdotool x11-utils imagemagick pulseaudio pulseaudio-utils
)

source "$root/scripts/debian-packages.sh"
install_missing_packages setup make "${packages[@]}"

"$root/scripts/provide-raylib.sh"
