#!/usr/bin/env bash
# The display script must leave nothing behind however it ends: its command's process group,
# the X server, the window manager, the sound server and its private folder all go, whether the
# command ends by itself or the script is terminated or killed mid-run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d /tmp/zorvants-wdtest.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail()
{
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Every descendant of a process, by walking the parent links.
descendants()
{
    local children
    children=$(pgrep -P "$1" || true)
    for child in $children; do
        echo "$child"
        descendants "$child"
    done
}

wait_gone()
{
    local pid=$1
    for _ in $(seq 1 60); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

run_case()
{
    local name=$1 how=$2
    local ready="$scratch/$name.ready"
    # The command also starts a child of its own, which must go with its group.
    "$root/scripts/with-display.sh" bash -c \
        'sleep 120 & echo "$HOME $!" >"$0"; pactl info >/dev/null && echo sound >>"$0"; wait' "$ready" \
        >/dev/null 2>&1 &
    local script=$!
    for _ in $(seq 1 300); do
        [ -s "$ready" ] && grep -q sound "$ready" && break
        sleep 0.1
    done
    if ! grep -q sound "$ready" 2>/dev/null; then
        fail "$name: the command did not start with a display and a sound server"
        kill -KILL "$script" 2>/dev/null || true
        return
    fi
    local home child folder
    read -r home child <"$ready"
    folder=$(dirname "$home")
    local started
    started=$(descendants "$script")
    for tool in Xvfb openbox pulseaudio; do
        local found=0
        for pid in $started; do
            [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$tool" ] && found=1
        done
        [ "$found" = 1 ] || fail "$name: no $tool started"
    done

    case "$how" in
        TERM | KILL) kill "-$how" "$script" ;;
        finish) kill -TERM "$child" ;;
    esac
    wait "$script" 2>/dev/null || true

    for pid in $started; do
        if ! wait_gone "$pid"; then
            fail "$name: $(cat "/proc/$pid/comm" 2>/dev/null) ($pid) still running"
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    for _ in $(seq 1 60); do
        [ -d "$folder" ] || break
        sleep 0.1
    done
    [ ! -d "$folder" ] || fail "$name: $folder was left behind"
}

run_case command-ends finish
run_case terminated TERM
run_case killed KILL

# The command's exit status is the script's.
status=0
"$root/scripts/with-display.sh" bash -c 'exit 7' >/dev/null 2>&1 || status=$?
[ "$status" = 7 ] || fail "exit status $status instead of 7"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "with-display leaves nothing behind"
