#!/usr/bin/env bash
# Debian packages for the set-up scripts, sourced by them:
#   source scripts/debian-packages.sh; install_missing_packages "setup" "make" PACKAGE...
# Installs those of the packages that are missing, with apt-get as root; anyone else is told the
# line to run as root and the script stops.
install_missing_packages()
{
    local who=$1 again=$2
    shift 2
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "$who: these Debian packages are missing: ${missing[*]}" >&2
        echo "$who: install them as root, then run $again again:" >&2
        echo "    sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "$who: installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}
