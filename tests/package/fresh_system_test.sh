#!/usr/bin/env bash
# The package on a player's fresh system. For each Debian suite (bookworm and trixie, or those
# named), a minimal root is made with debootstrap (minbase), the package built by make package is
# installed there with apt as a player installs it, with whatever it depends on, and a new user
# starts /usr/games/zorvants on a private X display: the title screen must come up, and SIGTERM
# must end the game with status 0 and leave a save in the user's ~/.local/share/zorvants. Then,
# with Mesa's libgl1 taken away, the game must end at once with status 1 and one line naming the
# package, the save untouched, while the map check, which needs no display, still checks the
# installed circuit. Each suite prints what the game opened at run time and its time. When the
# build has the board of times, its package is installed too on the suite the build was made on
# (it links libraries named for their suite's versions): its postinst must make its
# system user, the board must run as that user in its state folder and answer, and purging the
# package must remove the folder and keep the user.
#   tests/package/fresh_system_test.sh [SUITE...]
# Runs as root (debootstrap, chroot and mounts need it) on a machine that reaches Debian's
# archive, whose address is read from the machine's own apt configuration. What a root needs
# mounted (/proc, /dev, the X socket) is mounted in a private mount namespace, so nothing stays
# mounted however the test ends; the root is removed when its suite ends.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
self="$repo/tests/package/fresh_system_test.sh"

stop()
{
    echo "FAIL: $*" >&2
    exit 1
}

# One suite in its root, inside the private mount namespace made for it:
#   fresh_system_test.sh --in-root SUITE ROOT PACKAGE LOGS [BOARD_PACKAGE]
in_root()
{
    local suite=$1 root=$2 deb=$3 logs=$4 board_deb=${5:-}
    local failures=0
    game_pid=""
    fail()
    {
        echo "FAIL: $suite: $*" >&2
        failures=$((failures + 1))
    }
    stop_game()
    {
        if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
            kill -KILL "$game_pid" 2>/dev/null || true
            wait "$game_pid" 2>/dev/null || true
        fi
        game_pid=""
    }
    trap stop_game EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT
    trap 'exit 129' HUP

    # Commands in the root see nothing of this machine's environment.
    local chrooted=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive)

    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mkdir -p "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

    # The player's way: apt installs the package file and what it depends on.
    cp "$deb" "$root/tmp/"
    local package="/tmp/$(basename "$deb")"
    # timeout stays in this process group, so whatever stops the test stops apt too.
    if ! timeout --foreground 600 "${chrooted[@]}" apt-get -q update >"$logs/apt.log" 2>&1 ||
        ! timeout --foreground 1200 "${chrooted[@]}" apt-get -q -y install "$package" >>"$logs/apt.log" 2>&1; then
        tail -n 30 "$logs/apt.log" >&2
        stop "$suite: apt could not install $(basename "$deb")"
    fi
    local added
    added=$(grep -c '^Setting up ' "$logs/apt.log" || true)
    echo "fresh system: $suite: apt installed $(basename "$deb") with $((added - 1)) packages it depends on"

    "${chrooted[@]}" useradd --create-home --shell /bin/bash player
    local uid gid status owner
    uid=$("${chrooted[@]}" id -u player)
    gid=$("${chrooted[@]}" id -g player)
    local data="$root/home/player/.local/share/zorvants"

    # The new user starts the game as from a desktop session's menu: a fresh environment that
    # names the display, and no sound server (none runs in the root).
    #   start_game RUN_NAME (its standard output and error go to RUN_NAME.stdout and .stderr)
    start_game()
    {
        chroot --userspec="$uid:$gid" --groups="$gid" "$root" env -i HOME=/home/player USER=player \
            LOGNAME=player SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin:/usr/games DISPLAY="$DISPLAY" \
            /usr/games/zorvants </dev/null >"$logs/$1.stdout" 2>"$logs/$1.stderr" &
        game_pid=$!
    }

    # Waits up to 30 seconds for the game to end and leaves its exit status in status; a game
    # still running then is a failure, given in words, and is killed, leaving status empty.
    #   wait_for_game WORDS
    wait_for_game()
    {
        status=""
        for _ in $(seq 1 300); do
            kill -0 "$game_pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$game_pid" 2>/dev/null; then
            fail "$1"
            stop_game
            return 0
        fi
        status=0
        wait "$game_pid" || status=$?
        game_pid=""
    }

    start_game play
    source "$repo/tests/package/title_screen.sh"
    local title=no
    for _ in $(seq 1 600); do
        kill -0 "$game_pid" 2>/dev/null || break
        if window_fills_display "$game_pid" && title_on_screen "$logs/screen.png"; then
            title=yes
            break
        fi
        sleep 0.1
    done
    if [ "$title" != yes ]; then
        echo "the game's standard output and error:" >&2
        tail -n 20 "$logs/play.stdout" "$logs/play.stderr" >&2
        stop "$suite: no title screen within 60 seconds" \
            "(game still running: $(kill -0 "$game_pid" 2>/dev/null && echo yes || echo no))"
    fi

    # What the game has opened beyond the libraries it names itself, each with its package.
    local program=/usr/lib/games/zorvants/zorvants
    "${chrooted[@]}" ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' |
        xargs -r "${chrooted[@]}" readlink -f | sort -u >"$logs/linked"
    awk '$6 ~ /\.so/ { print $6 }' "/proc/$game_pid/maps" | sed "s|^$root||" | sort -u >"$logs/mapped"
    echo "fresh system: $suite: libraries the game opened at run time:"
    comm -13 "$logs/linked" "$logs/mapped" | while read -r library; do
        # Packages not yet moved below /usr name their files in /lib.
        owner=$("${chrooted[@]}" dpkg -S "$library" 2>/dev/null ||
            "${chrooted[@]}" dpkg -S "${library#/usr}" 2>/dev/null || true)
        echo "    $library (${owner%%:*})"
    done
    # No sound server runs in the root and the machine may have no sound card: the game goes on
    # without sound, as raylib says.
    grep -E '^(WARNING|ERROR): AUDIO|^INFO: AUDIO: Device initialized' "$logs/play.stdout" | awk '!seen[$0]++' |
        sed "s/^/fresh system: $suite: raylib says: /" || true

    kill -TERM "$game_pid"
    wait_for_game "the game did not end within 30 seconds of SIGTERM"
    [ -z "$status" ] || [ "$status" = 0 ] ||
        fail "the game ended with status $status after SIGTERM: $(tail -n 5 "$logs/play.stderr")"
    grep -qE '^score\|\|[0-9]+,[0-9]+,[0-9]+,[0-9]+$' "$data/sav" 2>/dev/null ||
        fail "no score line in the player's ~/.local/share/zorvants/sav: $(cat "$data/sav" 2>&1)"
    [ "$(stat -c %u:%g "$data/sav" 2>/dev/null)" = "$uid:$gid" ] || fail "the save does not belong to the player"
    [ "$(readlink "$data/assets")" = /usr/share/games/zorvants/assets ] ||
        fail "the player's assets are not the link to the installed ones: $(ls -l "$data" 2>&1)"

    # Without Mesa's libgl1 no OpenGL driver can be opened on the display: one line that says
    # so and names the package, status 1, the save neither read nor written.
    "${chrooted[@]}" dpkg --remove --force-depends libgl1 >"$logs/remove.log" 2>&1 || {
        cat "$logs/remove.log" >&2
        stop "$suite: libgl1 could not be removed"
    }
    cp -p "$data/sav" "$logs/sav.before"
    start_game without-libgl1
    wait_for_game "without libgl1 the game still ran after 30 seconds"
    [ -z "$status" ] || [ "$status" = 1 ] || fail "without libgl1 the game ended with status $status, not 1"
    local said="$logs/without-libgl1.stderr" printed="$logs/without-libgl1.stdout"
    local expected="zorvants: no OpenGL driver could be opened on this display \(.+\); install Mesa's libgl1"
    expected+=" \(sudo apt install libgl1\)"
    if [ "$(wc -l <"$said")" = 1 ] && grep -qxE "$expected" "$said"; then
        echo "fresh system: $suite: without libgl1: $(cat "$said")"
    else
        fail "without libgl1 the game did not say so in one line: $(cat "$said" "$printed")"
    fi
    ! grep -q FATAL "$printed" || fail "without libgl1 raylib still ended the game: $(grep FATAL "$printed")"
    cmp -s "$logs/sav.before" "$data/sav" && [ "$(stat -c %Y "$logs/sav.before")" = "$(stat -c %Y "$data/sav")" ] ||
        fail "without libgl1 the game touched the save"

    # The map check as the player runs it from a terminal, with no display and no OpenGL driver.
    local circuit=/usr/share/games/zorvants/assets/map1.tmx
    if chroot --userspec="$uid:$gid" --groups="$gid" "$root" env -i HOME=/home/player USER=player \
        PATH=/usr/local/bin:/usr/bin:/bin:/usr/games zorvants-mapcheck --circuit --strict "$circuit" \
        </dev/null >"$logs/mapcheck.stdout" 2>"$logs/mapcheck.stderr"; then
        grep -q '"circuit": {"id": "' "$logs/mapcheck.stdout" ||
            fail "the map check did not report the installed circuit: $(cat "$logs/mapcheck.stdout")"
        echo "fresh system: $suite: zorvants-mapcheck checks the installed circuit without a display"
    else
        fail "the map check refused the installed circuit: $(cat "$logs/mapcheck.stderr" "$logs/mapcheck.stdout")"
    fi

    [ -z "$board_deb" ] || board_in_root
    [ "$failures" = 0 ] || stop "$suite: $failures failures"
}

# The board's package in the same root, installed with apt as one who runs a board installs it.
# No systemd runs in the root, so the board is started as its unit starts it: as its user, in
# the state folder systemd would make for it.
board_in_root()
{
    board_pid=""
    stop_board()
    {
        if [ -n "$board_pid" ] && kill -0 "$board_pid" 2>/dev/null; then
            kill -KILL "$board_pid" 2>/dev/null || true
            wait "$board_pid" 2>/dev/null || true
        fi
        board_pid=""
    }
    trap 'stop_game; stop_board' EXIT
    cp "$board_deb" "$root/tmp/"
    local package="/tmp/$(basename "$board_deb")"
    # First libgl1 comes back, which the game's test took away, so that apt sees a whole system.
    if ! timeout --foreground 600 "${chrooted[@]}" apt-get -q -y --fix-broken install >"$logs/board-apt.log" 2>&1 ||
        ! timeout --foreground 1200 "${chrooted[@]}" apt-get -q -y install "$package" >>"$logs/board-apt.log" 2>&1; then
        tail -n 30 "$logs/board-apt.log" >&2
        fail "apt could not install $(basename "$board_deb")"
        return 0
    fi
    local entry
    entry=$("${chrooted[@]}" getent passwd zorvants-board) || {
        fail "the board's postinst made no user zorvants-board"
        return 0
    }
    local uid home shell
    IFS=: read -r _ _ uid _ _ home shell <<<"$entry"
    [ "$uid" -lt 1000 ] || fail "the board's user is not a system user: $entry"
    [ "$home" = /var/lib/zorvants-board ] || fail "the board's user's home is $home"
    case "$shell" in */nologin | */false) ;; *) fail "the board's user may log in: $entry" ;; esac
    [ -f "$root/usr/lib/systemd/system/zorvants-board.service" ] || fail "no zorvants-board.service installed"

    local state="$root/var/lib/zorvants-board" gid
    gid=$("${chrooted[@]}" id -g zorvants-board)
    mkdir -p "$state"
    chown "$uid:$gid" "$state"
    chmod 750 "$state"
    chroot --userspec="$uid:$gid" "$root" env -i PATH=/usr/bin:/bin sh -c \
        'cd /var/lib/zorvants-board && exec zorvants-board --listen 127.0.0.1:0 --database /var/lib/zorvants-board/board.sqlite' \
        </dev/null >"$logs/board.stdout" 2>"$logs/board.stderr" &
    board_pid=$!
    local port=""
    for _ in $(seq 1 100); do
        port=$(sed -n 's/^zorvants-board: listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$logs/board.stderr")
        [ -z "$port" ] && kill -0 "$board_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$port" ]; then
        fail "the installed board did not listen as its user: $(cat "$logs/board.stderr")"
        stop_board
        return 0
    fi
    # Answered over HTTP from outside the root: the board of a circuit it does not hold.
    local answer
    answer=$(exec 3<>"/dev/tcp/127.0.0.1/$port" &&
        printf 'GET /api/circuits HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3 && timeout 10 cat <&3) || true
    grep -q '^HTTP/1.1 200' <<<"$answer" || fail "the installed board did not answer GET /api/circuits: $answer"
    kill -TERM "$board_pid"
    local status=0
    wait "$board_pid" || status=$?
    board_pid=""
    [ "$status" = 0 ] || fail "the installed board ended with status $status after SIGTERM: $(cat "$logs/board.stderr")"
    [ "$(stat -c %u "$state/board.sqlite" 2>/dev/null)" = "$uid" ] ||
        fail "the board's database is not its user's: $(ls -ln "$state" 2>&1)"
    echo "fresh system: $suite: zorvants-board runs as its system user (uid $uid) and answers"

    if ! timeout --foreground 600 "${chrooted[@]}" apt-get -q -y purge zorvants-board >"$logs/board-purge.log" 2>&1; then
        tail -n 20 "$logs/board-purge.log" >&2
        fail "apt could not purge zorvants-board"
    fi
    [ ! -e "$state" ] || fail "purging zorvants-board left /var/lib/zorvants-board"
    "${chrooted[@]}" getent passwd zorvants-board >/dev/null || fail "purging zorvants-board removed its user"
}

if [ "${1:-}" = --in-root ]; then
    shift
    in_root "$@"
    exit 0
fi

[ "$(id -u)" = 0 ] || stop "debootstrap, chroot and the mounts need root: run it as root (sudo make test-package)"
# debootstrap comes the way the set-up brings every package it needs.
source "$repo/scripts/debian-packages.sh"
install_missing_packages "fresh system" "make test-package" debootstrap
source "$repo/scripts/archive-uri.sh"
mirror=$(archive_uri)
[ -n "$mirror" ] || stop "no Debian archive in this machine's apt sources"

# The package as make package builds it; a board's package of an earlier build is no package
# of this one.
rm -f "$repo"/build/zorvants-board_*.deb
make -C "$repo" package >/dev/null || stop "make package failed"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$repo/build/CPackConfig.cmake")
deb="$repo/build/zorvants_${version}_amd64.deb"
[ -f "$deb" ] || stop "make package left no $deb"
# The board's, when the build has the board.
board_deb="$repo/build/zorvants-board_${version}_amd64.deb"
if [ ! -f "$board_deb" ]; then
    echo "fresh system: the build has no board, so only the game's package is installed"
    board_deb=""
fi
# The board links Debian's cpp-httplib, a shared library whose name changes with each of its
# versions (libcpp-httplib0.11 on bookworm), so its package installs on the suite it was built
# on alone.
build_suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(bookworm trixie)

# Each step of a suite runs as a child that a signal to this script stops first; then the root
# goes. It is removed only when nothing is mounted below it, which holds since its mounts live in
# namespaces that ended with their steps.
scratch=""
child=""
run_child()
{
    "$@" &
    child=$!
    local status=0
    wait "$child" || status=$?
    child=""
    return "$status"
}
clean_up()
{
    if [ -n "$child" ]; then
        kill -TERM "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    fi
    [ -n "$scratch" ] && [ -d "$scratch" ] || return 0
    if grep -qF " $scratch/" /proc/self/mounts; then
        echo "fresh system: $scratch still has mounts; left in place" >&2
        return 1
    fi
    rm -rf "$scratch"
    scratch=""
}
trap clean_up EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

failed=()
for suite in "${suites[@]}"; do
    start=$SECONDS
    scratch=$(mktemp -d /tmp/zorvants-fresh.XXXXXX)
    mkdir "$scratch/logs"
    suite_board_deb=""
    if [ -n "$board_deb" ] && [ "$suite" = "$build_suite" ]; then
        suite_board_deb=$board_deb
    elif [ -n "$board_deb" ]; then
        echo "fresh system: $suite: the board's package, built on $build_suite against its libraries, is not installed here"
    fi
    echo "fresh system: $suite: making a minimal root"
    # debootstrap mounts /proc and /sys in the root while it works: in a namespace of its own too.
    if ! run_child timeout --foreground 1800 unshare --mount --propagation private debootstrap --variant=minbase \
        "$suite" "$scratch/root" "$mirror" >"$scratch/logs/debootstrap.log" 2>&1; then
        tail -n 20 "$scratch/logs/debootstrap.log" >&2
        echo "FAIL: $suite: debootstrap failed" >&2
        failed+=("$suite")
    # A display of its own, since the test looks at the whole screen.
    elif ! run_child env ZORVANTS_SCREEN=512x480x24 "$repo/scripts/with-display.sh" \
        unshare --mount --propagation private "$self" --in-root "$suite" "$scratch/root" "$deb" "$scratch/logs" $suite_board_deb; then
        failed+=("$suite")
    fi
    clean_up
    echo "fresh system: $suite took $((SECONDS - start)) s"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fresh system: failed on ${failed[*]}" >&2
    exit 1
fi
echo "fresh system: $(basename "$deb") installs and plays on minimal ${suites[*]}"
