#!/usr/bin/env bash
# First-run set-up: installs the Debian packages the build and the tests need, then provides
# raylib (an installed one when it is recent enough, otherwise built once from Debian's
# source package into a local prefix under .deps).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/.deps"
mkdir -p "$deps"

packages=(
    build-essential cmake pkg-config clang-format clang libclang-rt-14-dev
    libgtest-dev libbenchmark-dev
    libsdl2-dev libgl-dev libegl-dev
    libnoise-dev libpugixml-dev zlib1g-dev libdeflate-dev libzstd-dev libvorbis-dev
    dpkg-dev debian-archive-keyring
    desktop-file-utils appstream man-db groff-base
    xvfb xauth openbox xdotool x11-apps imagemagick pulseaudio pulseaudio-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: these Debian packages are missing: ${missing[*]}" >&2
        echo "setup: install them as root, then run make again:" >&2
        echo "    sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "setup: installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

"$root/scripts/provide-raylib.sh"
