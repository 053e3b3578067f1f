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
