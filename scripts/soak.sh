#!/usr/bin/env bash
# Soak run: the real game for SOAK_SECONDS (default 600) on a private display with the paced
# sound server, played by random keys (W, A, S, D, G, Shift, Escape, F3, each held 300 ms or
# more) and random clicks (Play among them, never Quit), with its resident memory (VmRSS) sampled
# every few seconds. It fails when the game crashes, ends early or stops drawing, when it does
# not close cleanly at the end, or when its resident memory has grown by more than 1 MiB since
# the end of the first minute (of the first third, for runs shorter than two minutes); the one
# 1 MiB stream buffer that Mesa's software renderer adds at the game's 8192nd frame is shown
# and not counted (see renderer_buffer_kib).
#   scripts/soak.sh                      (make soak)
#   SOAK_SECONDS=60 SOAK_SEED=7 scripts/soak.sh
# The build folder is ./build unless ZORVANTS_BUILD names another; SOAK_SEED repeats a run's
# random input.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Always a display of its own, even when started from inside another one: random clicks must
# not land on anybody else's window.
if [ -z "${ZORVANTS_SOAK_INSIDE:-}" ]; then
    ZORVANTS_SOAK_INSIDE=1 exec "$root/scripts/with-display.sh" "$0" "$@"
fi

build=${ZORVANTS_BUILD:-$root/build}
seconds=${SOAK_SECONDS:-600}
seed=${SOAK_SEED:-$(($(date +%s) % 32768))}
allowed_growth_kib=1024
sample_every=5
RANDOM=$seed

game="$build/zorvants"
counter="$build/libzorvants_frame_counter.so"
if [ ! -x "$game" ]; then
    echo "soak: $game is missing; build first (make)" >&2
    exit 1
fi

scratch=$(mktemp -d /tmp/zorvants-soak.XXXXXX)
pid=""
cleanup()
{
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail()
{
    echo "soak: FAIL: $*" >&2
    if [ -s "$scratch/stderr" ]; then
        echo "soak: the game's standard error:" >&2
        tail -n 20 "$scratch/stderr" >&2
    fi
    exit 1
}

ln -s "$root/assets" "$scratch/assets"
printf 'score||52,158,0,0\n' >"$scratch/sav"
frames_file="$scratch/frames"
: >"$frames_file"

preload=""
[ -f "$counter" ] && preload=$counter
(
    cd "$scratch"
    LD_PRELOAD=$preload ZORVANTS_FRAME_COUNT_FILE=$frames_file exec "$game" >"$scratch/stdout" 2>"$scratch/stderr"
) &
pid=$!

frames()
{
    stat -c %s "$frames_file"
}

rss_kib()
{
    awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true
}

# Each mapping of the game: "start-address name size-KiB resident-KiB" lines.
mapping_rss()
{
    awk '/^[0-9a-f]+-[0-9a-f]+ / { split($1, range, "-"); key = range[1] " " ($6 == "" ? "[anonymous]" : $6) }
        /^Size:/ { size = $2 }
        /^Rss:/ { print key, size, $2 }' "/proc/$pid/smaps" 2>/dev/null || true
}

# The mappings that grew most between the baseline and the end, to tell where growth came from.
grown_mappings()
{
    awk 'NR == FNR { before[$1 " " $2] = $4; next }
        { grown = $4 - before[$1 " " $2]; if (grown > 0) print grown " KiB " $2 " at " $1 " (" $3 " KiB mapped)" }' \
        "$scratch/maps.baseline" "$scratch/maps.end" | sort -rn | head -n 5
}

# Mesa's software renderer streams data through a 1 MiB buffer of its own, page-aligned with 48
# bytes of slack, so in an anonymous mapping of 1032 KiB. When the first one is full (after
# 8192 frames of this game) it takes another and from then on keeps both: memory of the
# renderer, bounded, not the game's. One new mapping of exactly that size is shown, not counted.
renderer_buffer_kib()
{
    awk 'NR == FNR { seen[$1 " " $2] = 1; next }
        !(($1 " " $2) in seen) && $2 == "[anonymous]" && $3 == 1032 { print $4; exit }' \
        "$scratch/maps.baseline" "$scratch/maps.end"
}

# Ends the run when the game has gone: a crash or an early exit is a failure whatever its status.
check_alive()
{
    if ! kill -0 "$pid" 2>/dev/null; then
        local status=0
        wait "$pid" || status=$?
        pid=""
        fail "the game ended after $((SECONDS - started)) s with status $status"
    fi
}

read -r width height < <(xdotool getdisplaygeometry)
# A point of the 256 x 240 virtual screen on the real screen.
screen_x()
{
    echo $(($1 * width / 256))
}
screen_y()
{
    echo $(($1 * height / 240))
}

click_virtual()
{
    # The pointer comes first, so the game's frame before the press already sees it.
    xdotool mousemove "$(screen_x "$1")" "$(screen_y "$2")" sleep 0.2 mousedown 1 sleep 0.35 mouseup 1
}

hold_keys()
{
    local hold=$1
    shift
    local down=() up=()
    for key in "$@"; do
        down+=(keydown "$key")
        up+=(keyup "$key")
    done
    xdotool "${down[@]}" sleep "$hold" "${up[@]}"
}

# One random action: mostly driving and the other keys, sometimes a click.
random_action()
{
    local keys=(w a s d g Shift_L Escape F3)
    local hold
    hold=$(printf '0.%03d' $((300 + RANDOM % 700)))
    local roll=$((RANDOM % 10))
    if [ $roll -lt 4 ]; then
        hold_keys "$hold" "${keys[RANDOM % ${#keys[@]}]}"
    elif [ $roll -lt 7 ]; then
        local turn=(a d)
        hold_keys "$hold" w "${turn[RANDOM % 2]}"
    elif [ $roll -lt 8 ]; then
        click_virtual 65 53 # Play
    else
        # Anywhere but on Quit (55, 75, 30 x 10, hit by a 4 x 4 pointer).
        local x y
        while :; do
            x=$((RANDOM % 256))
            y=$((RANDOM % 240))
            if [ $x -lt 48 ] || [ $x -gt 88 ] || [ $y -lt 68 ] || [ $y -gt 88 ]; then
                break
            fi
        done
        click_virtual "$x" "$y"
    fi
}

# Without the frame counter (not built) the game gets a few seconds to come up instead.
started=$SECONDS
if [ -n "$preload" ]; then
    while [ "$(frames)" -eq 0 ]; do
        check_alive
        [ $((SECONDS - started)) -lt 60 ] || fail "the game drew no frame within 60 s"
        sleep 0.1
    done
else
    sleep 3
    check_alive
fi
started=$SECONDS

# The first minute (or third) is warm-up: the race is entered at once, so that every screen has
# been drawn before the baseline is taken.
click_virtual 65 53
if [ "$seconds" -lt 120 ]; then
    baseline_at=$((seconds / 3))
else
    baseline_at=60
fi

echo "soak: ${seconds} s, seed $seed, screen ${width}x${height}, memory sampled every ${sample_every} s"
samples="$scratch/samples"
: >"$samples"
start_kib=""
baseline_kib=""
max_kib=0
next_sample=0
next_progress=60
last_frames=-1
last_progress=$SECONDS
while :; do
    check_alive
    elapsed=$((SECONDS - started))
    if [ $elapsed -ge $next_sample ] || [ $elapsed -ge "$seconds" ]; then
        rss=$(rss_kib)
        [ -n "$rss" ] || check_alive
        echo "$elapsed $rss" >>"$samples"
        [ -n "$start_kib" ] || start_kib=$rss
        if [ -z "$baseline_kib" ] && [ $elapsed -ge $baseline_at ]; then
            baseline_kib=$rss
            mapping_rss >"$scratch/maps.baseline"
        fi
        [ "$rss" -le "$max_kib" ] || max_kib=$rss
        if [ -n "$preload" ]; then
            now_frames=$(frames)
            if [ "$now_frames" -ne "$last_frames" ]; then
                last_frames=$now_frames
                last_progress=$SECONDS
            elif [ $((SECONDS - last_progress)) -ge 20 ]; then
                fail "the game drew no frame for 20 s (at $elapsed s, $now_frames frames)"
            fi
        fi
        if [ $elapsed -ge $next_progress ]; then
            echo "soak: $elapsed s, resident $rss KiB"
            next_progress=$((next_progress + 60))
        fi
        next_sample=$((next_sample + sample_every))
    fi
    [ $elapsed -lt "$seconds" ] || break
    random_action
done
end_kib=$(tail -n 1 "$samples" | cut -d' ' -f2)
mapping_rss >"$scratch/maps.end"
total_frames=$( [ -n "$preload" ] && frames || echo "not counted")

# The end: a close request, after which the game saves and exits with status 0.
kill -TERM "$pid"
status=0
for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    fail "the game did not close within 20 s of SIGTERM"
fi
wait "$pid" || status=$?
pid=""

renderer_kib=$(renderer_buffer_kib)
renderer_kib=${renderer_kib:-0}
growth=$((end_kib - baseline_kib - renderer_kib))
echo "soak: resident memory (KiB): start $start_kib, after $baseline_at s $baseline_kib, end $end_kib," \
    "max $max_kib; growth after $baseline_at s: $growth KiB (allowed $allowed_growth_kib)"
if [ "$renderer_kib" -gt 0 ]; then
    echo "soak: not counted: $renderer_kib KiB in the renderer's second 1 MiB stream buffer"
fi
echo "soak: frames: $total_frames in $seconds s; exit status $status"
[ "$status" -eq 0 ] || fail "the game exited with status $status"
awk -F'[|,]' '/^score\|\|[0-9]+,[0-9]+,[0-9]+,[0-9]+$/ && $3 < 256 && $4 < 256 && $5 < 256 && $6 < 256 { ok = 1 }
    END { exit !ok }' "$scratch/sav" || fail "the save is not well-formed: $(head -c 200 "$scratch/sav")"
if [ "$growth" -gt "$allowed_growth_kib" ]; then
    echo "soak: the mappings that grew most since the baseline:"
    grown_mappings | sed 's/^/soak:   /'
    fail "resident memory grew by $growth KiB after $baseline_at s"
fi
echo "soak: passed"
