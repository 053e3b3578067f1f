#!/bin/sh
# Starts the installed game. The game reads ./assets and keeps its best score in ./sav of the
# folder it runs in, so each player gets a folder of their own under the XDG data home, with
# assets there a link to the installed ones and a folder circuits for the player's own circuits,
# and the game runs from it.
# The program and the assets are found beside this script's own place (PREFIX/games/zorvants
# gives PREFIX/lib/games/zorvants and PREFIX/share/games/zorvants), so an unpacked copy of the
# package runs its own game wherever it lies.
set -u

fail()
{
    printf 'zorvants: %s\n' "$1" >&2
    exit 1
}

self=$(readlink -f -- "$0") || fail "cannot tell where this launcher is installed"
prefix=$(dirname -- "$(dirname -- "$self")")
program="$prefix/lib/games/zorvants/zorvants"
assets="$prefix/share/games/zorvants/assets"

# The XDG base directory rules: an unset, empty or relative XDG_DATA_HOME means the default.
data_home=${XDG_DATA_HOME:-}
case $data_home in
    /*) ;;
    *)
        [ -n "${HOME:-}" ] || fail "neither XDG_DATA_HOME nor HOME is set, so there is no folder for the save"
        data_home="$HOME/.local/share"
        ;;
esac
data="$data_home/zorvants"
mkdir -p -- "$data" 2>/dev/null || fail "cannot make the folder $data for the save"

# Without its assets the game ends at once with nothing on the screen, so their absence is told
# here instead.
[ -d "$assets" ] || fail "the game's assets are missing from $assets; reinstall the game"

# A link made by this launcher leads to the installed assets; anything else there belongs to the
# player, who may have put it there on purpose, so it is named and left as it is. A link that leads
# nowhere (left by an install that has gone or moved) is replaced: it can hold nothing of theirs.
if [ -L "$data/assets" ] && [ ! -e "$data/assets" ]; then
    gone=$(readlink -- "$data/assets")
    # The new link is made under a name of this launcher's own and renamed over the old one in
    # one step, so another launcher started at the same moment always finds one or the other.
    fresh="$data/.assets.$$"
    if ln -s -- "$assets" "$fresh" 2>/dev/null; then
        if mv -f -T -- "$fresh" "$data/assets" 2>/dev/null; then
            printf 'zorvants: %s led to %s, which is gone; it leads to %s now\n' "$data/assets" "$gone" "$assets" >&2
        else
            rm -f -- "$fresh"
        fi
    fi
    if [ ! -e "$data/assets" ]; then
        fail "$data/assets leads to $gone, which is gone, and cannot be replaced by a link to $assets"
    fi
fi
if [ ! -e "$data/assets" ] && [ ! -L "$data/assets" ]; then
    # Another launcher started at the same moment may make the same link first.
    ln -s -- "$assets" "$data/assets" 2>/dev/null
fi
if [ ! -e "$data/assets" ] && [ ! -L "$data/assets" ]; then
    fail "cannot make the link $data/assets to $assets"
fi
if [ ! -L "$data/assets" ] || [ "$(readlink -- "$data/assets")" != "$assets" ]; then
    printf 'zorvants: %s is not a link to %s; the game starts with it as it is (remove it to play with the installed assets)\n' \
        "$data/assets" "$assets" >&2
fi

# The player's own circuits go into a folder beside the save, whose maps the title screen lists;
# it is made at the first start. Without it the game still starts, with the circuits it brings.
if [ ! -d "$data/circuits" ] && ! mkdir -- "$data/circuits" 2>/dev/null && [ ! -d "$data/circuits" ]; then
    printf 'zorvants: cannot make the folder %s for your own circuits; the game starts without it\n' \
        "$data/circuits" >&2
fi

# The game runs in the data folder, so a circuit's map named relative to where the player
# started it is handed on as a full path. The game reads a value after "--circuit" unless it is
# another option, and "--circuit=PATH" alike.
caller=$(pwd)
count=$#
circuit_next=
for argument in "$@"; do
    if [ -n "$circuit_next" ]; then
        circuit_next=
        case $argument in
            /* | --* | '') ;;
            *) argument="$caller/$argument" ;;
        esac
    else
        case $argument in
            --circuit) circuit_next=1 ;;
            --circuit= | --circuit=/*) ;;
            --circuit=*) argument="--circuit=$caller/${argument#--circuit=}" ;;
        esac
    fi
    set -- "$@" "$argument"
done
shift "$count"

cd -- "$data" || fail "cannot enter the folder $data"
exec "$program" "$@"
