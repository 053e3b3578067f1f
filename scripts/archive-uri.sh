#!/usr/bin/env bash
# Debian's archive as this machine's own apt configuration names it, read when asked and never
# written down: the first address of a suite that is not a security one, from the deb822 sources
# first, then from the one-line sources.list. Sourced by the scripts that reach the archive.
#   source scripts/archive-uri.sh; uri=$(archive_uri)
archive_uri()
{
    local uri=""
    if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
        uri=$(awk '
            /^[[:space:]]*$/ { if (types && keep && uris != "") { print uris; exit } types=0; keep=0; uris=""; next }
            /^Types:/ { types=1 }
            /^URIs:/ { uris=$2 }
            /^Suites:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) keep=1 }
            /^Components:/ { }
            END { if (types && keep && uris != "") print uris }
        ' /etc/apt/sources.list.d/*.sources | grep -v security | head -n 1)
    fi
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 ~ /^deb(-src)?$/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
            /etc/apt/sources.list | grep -v security | head -n 1)
    fi
    echo "$uri"
}

# A private apt configuration in the folder given, for Debian's source packages of the suites
# given: its own sources, lists and cache, nothing of the system's touched. Sets apt_opts, the
# options apt-get and apt-cache take to use it; returns 1 when this machine's apt configuration
# names no archive.
#   source_packages_apt "$folder" sid || exit 1; apt-get "${apt_opts[@]}" -qq update
source_packages_apt()
{
    local folder=$1
    shift
    local uri
    uri=$(archive_uri)
    [ -n "$uri" ] || return 1
    mkdir -p "$folder/sources.list.d" "$folder/lists/partial" "$folder/cache/archives/partial" "$folder/src"
    rm -f "$folder"/sources.list.d/*.sources
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uri" "$*" >"$folder/sources.list.d/source-packages.sources"
    apt_opts=(
        -o "Dir::Etc::SourceList=/dev/null"
        -o "Dir::Etc::SourceParts=$folder/sources.list.d"
        -o "Dir::State::Lists=$folder/lists"
        -o "Dir::Cache=$folder/cache"
        -o "Dir::State::status=/var/lib/dpkg/status"
        -o "APT::Sandbox::User=root"
    )
}
