#!/usr/bin/env bash
# Runs a command on a private X display (Xvfb with the openbox window manager, as on a
# desktop) and with sound sent to a file instead of a sound card, so tests that open windows
# and play sounds behave the same on a desktop, on a server and in CI.
#   scripts/with-display.sh COMMAND [ARGS...]
# The command sees DISPLAY, ZORVANTS_SOUND_FILE (the raw samples played through ALSA's default
# device) and a HOME of its own holding the .asoundrc that makes that happen.
set -euo pipefail

work=$(mktemp -d /tmp/zorvants-display.XXXXXX)
cleanup()
{
    [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the given descriptor.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 "${ZORVANTS_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=""
for _ in $(seq 1 100); do
    if read -r -t 0.1 number <&"$displayfd" && [ -n "$number" ]; then
        break
    fi
done
if [ -z "$number" ]; then
    echo "with-display: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$number"

if [ "${ZORVANTS_NO_WM:-0}" != "1" ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 0.3
fi

mkdir -p "$work/home"
export ZORVANTS_SOUND_FILE="$work/sound.raw"
cat >"$work/home/.asoundrc" <<ASOUND
pcm.!default {
    type file
    slave.pcm "null"
    file "$ZORVANTS_SOUND_FILE"
    format "raw"
}
ASOUND
export HOME="$work/home"
unset XDG_RUNTIME_DIR PULSE_SERVER WAYLAND_DISPLAY

"$@"
