#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb with the openbox window manager, as on a
# desktop) and with a private sound server whose only output is a null sink that plays in real
# time, the way a sound card does. Tests that open windows and play sounds then behave the same
# on a desktop, on a server and in CI, and nothing is written unless a test records.
#   scripts/with-display.sh COMMAND [ARGS...]
# The command sees DISPLAY, PULSE_SERVER, a HOME of its own, and ZORVANTS_SOUND_MONITOR: the
# name of the source that carries everything played, for `parec -d "$ZORVANTS_SOUND_MONITOR"`.
# The command runs in a process group of its own. However this script ends (the command ends,
# SIGTERM, SIGINT, even SIGKILL), that group, the X server, the window manager and the sound
# server are stopped and the private folder is removed.
set -euo pipefail

work=$(mktemp -d /tmp/zorvants-display.XXXXXX)
pids="$work/pids"
: >"$pids"

# Stops everything listed in the pids file ("group N" for a process group, otherwise a pid),
# politely first, then for good, and removes the folder. Used by this script and its watchdog.
stop_all()
{
    local kind id
    while read -r kind id; do
        if [ "$kind" = group ]; then
            kill -TERM -- "-$id" 2>/dev/null || true
        else
            kill -TERM "$id" 2>/dev/null || true
        fi
    done <"$pids"
    for _ in {1..20}; do
        local alive=0
        while read -r kind id; do
            if [ "$kind" = group ]; then
                kill -0 -- "-$id" 2>/dev/null && alive=1
            else
                kill -0 "$id" 2>/dev/null && alive=1
            fi
        done <"$pids"
        [ "$alive" = 0 ] && break
        sleep 0.1
    done
    while read -r kind id; do
        if [ "$kind" = group ]; then
            kill -KILL -- "-$id" 2>/dev/null || true
        else
            kill -KILL "$id" 2>/dev/null || true
        fi
    done <"$pids"
    rm -rf "$work"
}

# The watchdog lives in a session of its own, so it outlives this script even when the script
# and its whole process group are killed with SIGKILL; then it does the cleaning up. tail looks
# for the script in-process twice a second: a loop of sleeps would start a process each time,
# and with many displays up at once those starts cost more than the tests they serve.
script_pid=$$
setsid bash -c '
    tail --pid="$1" -s 0.5 -f /dev/null
    [ -d "$2" ] || exit 0
    '"$(declare -f stop_all)"'
    work=$2 pids=$2/pids
    stop_all
' with-display-watchdog "$script_pid" "$work" </dev/null >/dev/null 2>&1 &
watchdog_pid=$!

cleanup()
{
    trap - EXIT INT TERM HUP
    stop_all
    kill "$watchdog_pid" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# Xvfb picks a free display number itself and writes it to the given descriptor.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 "${ZORVANTS_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
    >"$work/xvfb.log" 2>&1 &
echo "pid $!" >>"$pids"
# One read with one deadline: a read that times out keeps what it got so far, so short timeouts
# in a loop can split the number from its newline and lose it when the machine is busy.
number=""
read -r -t 30 number <&"$displayfd" || true
if [ -z "$number" ]; then
    echo "with-display: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"

mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/run"
unset WAYLAND_DISPLAY PULSE_SERVER

# Waits without starting a process: a read that nothing ever answers, with a timeout. Starting
# a process for each wait costs more than the display's own servers when many displays start.
exec {never}<> <(:)
pause()
{
    read -r -t "$1" -u "$never" _ || true
}

# Without a session bus, the sound server's and the game's D-Bus library would try to start one
# for the X display with dbus-launch each time they look for it; they are told there is none.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"

if [ "${ZORVANTS_NO_WM:-0}" != "1" ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    echo "pid $!" >>"$pids"
fi

# A sound server with one null sink at CD rate; without module-suspend-on-idle the sink keeps
# its real-time clock running, so a game's audio thread is paced exactly as by a sound card.
# LD_BIND_NOW spares it the second start it otherwise makes to set that for itself.
socket="$work/run/pulse-native"
cat >"$work/pulse.pa" <<PULSE
load-module module-native-protocol-unix socket=$socket auth-anonymous=1
load-module module-null-sink sink_name=zorvants_null rate=44100 channels=2 format=s16le
set-default-sink zorvants_null
PULSE
PULSE_RUNTIME_PATH="$work/run/pulse" PULSE_STATE_PATH="$work/run/pulse-state" LD_BIND_NOW=1 \
    pulseaudio -n -F "$work/pulse.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes --log-target=file:"$work/pulse.log" >/dev/null 2>&1 &
echo "pid $!" >>"$pids"
export PULSE_SERVER="unix:$socket"
export ZORVANTS_SOUND_MONITOR="zorvants_null.monitor"
# The window manager gets a moment to take over the display before any window opens, while the
# sound server starts; the server answers once its socket is there and its script has run.
started=$SECONDS
pause 0.3
sound=""
for _ in {1..400}; do
    [ -S "$socket" ] && pactl info >/dev/null 2>&1 && sound=ready && break
    [ $((SECONDS - started)) -gt 30 ] && break
    pause 0.05
done
if [ -z "$sound" ]; then
    echo "with-display: the sound server did not start" >&2
    cat "$work/pulse.log" >&2 || true
    exit 1
fi
# The command gets neither of the script's own pipes.
exec {never}>&- {displayfd}>&-

# Job control gives the command a process group of its own, which the cleanup stops whole.
set -m
"$@" &
command_pid=$!
set +m
echo "group $command_pid" >>"$pids"
status=0
wait "$command_pid" || status=$?
exit "$status"
