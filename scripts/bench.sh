#!/usr/bin/env bash
# The benchmarks of `make bench`: prints one verdict line per figure that has a goal (see
# bench/verdict.h) and ends with all of them together. Runs on a display of its own, which
# `make bench` provides with scripts/with-display.sh at 1280 x 720:
#   ZORVANTS_SCREEN=1280x720x24 scripts/with-display.sh scripts/bench.sh [BUILD_FOLDER]
# It runs, one after the other:
#   - zorvants_bench: the Google Benchmarks with their verdicts (race frame time against the
#     floor frame, a race frame over a 1000 x 1000-tile map against one over the shipped map,
#     draw calls per race frame);
#   - the game against zorvants_floor, a bare raylib program with the game's window, audio and
#     stretch: time from start to the first frame on screen, CPU at 24 frames per second on
#     the title screen and on the race screen (at the start and at the circuit's far corners),
#     and resident memory on the race screen;
#   - every other verdict program of the benchmarks that was built (zorvants_bench_load).
# Every program runs in a scratch folder (the game writes its save file there) and is stopped
# by its pid; the folder is removed however the script ends.
# ZORVANTS_BENCH_SETTLE, ZORVANTS_BENCH_WINDOW (seconds) and ZORVANTS_BENCH_STARTS (starts of
# each program) change how long the figures are measured.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
settle=${ZORVANTS_BENCH_SETTLE:-5}
window=${ZORVANTS_BENCH_WINDOW:-10}
starts=${ZORVANTS_BENCH_STARTS:-7}

for program in zorvants zorvants_bench_game zorvants_floor zorvants_verdict; do
    if [ ! -x "$build/$program" ]; then
        echo "bench: $build/$program is missing; build the project first (make)" >&2
        exit 1
    fi
done
if [ -z "${DISPLAY:-}" ]; then
    echo "bench: no display; run it as scripts/with-display.sh scripts/bench.sh" >&2
    exit 1
fi

work=$(mktemp -d /tmp/zorvants-bench.XXXXXX)
running=""

# Stops the program under measure, politely first, then for good.
stop_program()
{
    [ -n "$running" ] || return 0
    kill -TERM "$running" 2>/dev/null || true
    for _ in $(seq 1 50); do
        kill -0 "$running" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
    running=""
}

cleanup()
{
    trap - EXIT INT TERM HUP
    stop_program
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

ln -s "$root/assets" "$work/assets"
verdicts="$work/verdicts"
: >"$verdicts"

# Runs a verdict program, showing its output and keeping its verdict lines for the summary.
run_verdicts()
{
    local status=0
    "$@" | tee -a "$work/output" || status=$?
    grep -o "VERDICT.*" "$work/output" >>"$verdicts" || true
    : >"$work/output"
    return "$status"
}

verdict()
{
    "$build/zorvants_verdict" "$@" | tee -a "$verdicts"
}

# Starts a program in the scratch folder with its standard output in $work/out; the words
# before the program are VAR=VALUE settings for its environment.
start_program()
{
    : >"$work/out"
    (cd "$work" && exec env "$@" >"$work/out" 2>/dev/null) &
    running=$!
}

now_ns()
{
    date +%s%N
}

# Waits until the program under measure has printed a line starting with the word; prints
# the rest of that line. Fails after the given seconds (30 by default) or when the program has
# ended.
wait_for_line()
{
    local word=$1 line
    for _ in $(seq 1 $((${2:-30} * 20))); do
        line=$(grep -m 1 "^$word " "$work/out" || true)
        if [ -n "$line" ]; then
            echo "${line#"$word "}"
            return 0
        fi
        kill -0 "$running" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# CPU time (user and system, all threads) of a process in clock ticks.
cpu_ticks()
{
    local stat
    stat=$(cat "/proc/$1/stat")
    # The fields after the command name, which is in parentheses and may hold spaces.
    stat=${stat##*) }
    awk '{ print $12 + $13 }' <<<"$stat"
}

# Percent of one core that the program under measure uses over the measuring window.
cpu_percent()
{
    local ticks0 ticks1 t0 t1
    ticks0=$(cpu_ticks "$running")
    t0=$(now_ns)
    sleep "$window"
    ticks1=$(cpu_ticks "$running")
    t1=$(now_ns)
    awk -v d="$((ticks1 - ticks0))" -v hz="$(getconf CLK_TCK)" -v ns="$((t1 - t0))" \
        'BEGIN { printf "%.2f", 100 * d / hz / (ns / 1e9) }'
}

rss_mib()
{
    awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"
}

median()
{
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Clicks the left button on a point of the virtual screen, stretched over the display; the
# pointer comes first, as the game sees where it is a frame later than the button.
click_virtual()
{
    local width height
    read -r width height < <(xdotool getdisplaygeometry)
    xdotool mousemove "$((${1} * width / 256))" "$((${2} * height / 240))" sleep 0.3 mousedown 1 sleep 0.35 mouseup 1
}

# --- Google Benchmarks -----------------------------------------------------------------------

if [ -x "$build/zorvants_bench" ]; then
    echo "== zorvants_bench"
    run_verdicts "$build/zorvants_bench" --benchmark_enable_random_interleaving=true
else
    echo "bench: zorvants_bench was not built (Google Benchmark missing); its verdicts are skipped" >&2
fi

# --- Start-up: from the start of the process to its first frame on screen --------------------

echo "== start-up, $starts starts of each program taken in turns"
: >"$work/floor-starts"
: >"$work/game-starts"
: >"$work/steps"
for _ in $(seq 1 "$starts"); do
    for program in zorvants_floor zorvants_bench_game; do
        t0=$(now_ns)
        start_program "$build/$program"
        if frame=$(wait_for_line first-frame); then
            sleep 0.5
            echo "$(((frame - t0) / 1000))" >>"$work/$([ "$program" = zorvants_floor ] && echo floor || echo game)-starts"
            if [ "$program" = zorvants_bench_game ]; then
                # This start's steps and first frame in the order they happened.
                awk -v t0="$t0" -v frame="$frame" '
                    $1 == "step" { printf "%s %d\n", $2, ($3 - t0) / 1000 }
                    END { printf "first-frame %d\n", (frame - t0) / 1000 }' "$work/out" | sort -k 2 -n >>"$work/steps"
            fi
        fi
        stop_program
    done
done
floor_start=$(awk '{ print $1 / 1000 }' "$work/floor-starts" | median)
game_start=$(awk '{ print $1 / 1000 }' "$work/game-starts" | median)
echo "floor: $(tr '\n' ' ' <"$work/floor-starts")us; game: $(tr '\n' ' ' <"$work/game-starts")us"
# Each step's time from the step before it (loading begins once the window and the audio device
# are open), as medians over the starts, with its share of the time to the first frame; the
# steps after the first frame have no share in it.
awk -v total="$game_start" '
    $1 == "loading" { previous = $2; after = 0; next }
    {
        name = ($1 == "first-frame") ? "first frame, drawn and shown" : $1
        if (!(name in seen)) { order[++count] = name; seen[name] = 1 }
        values[name] = values[name] " " ($2 - previous) / 1000
        late[name] = after
        if ($1 == "first-frame") { after = 1 }
        previous = $2
    }
    END {
        for (i = 1; i <= count; i++) {
            name = order[i]
            n = split(substr(values[name], 2), v, " ")
            for (a = 1; a <= n; a++) for (b = a + 1; b <= n; b++) if (v[b] < v[a]) { t = v[a]; v[a] = v[b]; v[b] = t }
            m = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            if (late[name]) {
                printf "INFO start-up step %-24s %7.1f ms, after the first frame: 0%% of the time to it\n", name, m
            } else {
                printf "INFO start-up step %-24s %7.1f ms, %4.1f%% of the %.1f ms to the first frame\n", name, m, 100 * m / total, total
            }
        }
    }' "$work/steps"
verdict "start-up to the first frame (median)" ms "$game_start" "$floor_start" times 1.2

# --- CPU at 24 frames per second and memory --------------------------------------------------

# The floor is measured between the game's figures, and each figure is held against the mean
# of the floor just before and just after it, so that a change in the machine's load while the
# script runs falls on both sides alike.
echo "== CPU at 24 frames per second: $settle s to settle, then $window s measured"

# Sets floor_cpu and floor_rss.
measure_floor()
{
    floor_cpu=nan
    floor_rss=nan
    start_program "$build/zorvants_floor"
    if wait_for_line first-frame >/dev/null; then
        sleep "$settle"
        floor_cpu=$(cpu_percent)
        floor_rss=$(rss_mib "$running")
    fi
    stop_program
    echo "floor: $floor_cpu% of a core, $floor_rss MiB resident"
}

# The title screen as the game starts; sets figure_cpu.
measure_title()
{
    figure_cpu=nan
    start_program "$build/zorvants"
    sleep "$settle"
    figure_cpu=$(cpu_percent)
    stop_program
}

# Enters the race with a click on Play, as a player does, with the truck put at the given place
# (none: the start); sets figure_cpu and race_rss, "nan" when the race could not be reached.
measure_race()
{
    figure_cpu=nan
    race_rss=nan
    if [ -n "$1" ]; then
        start_program ZORVANTS_BENCH_TRUCK="$1" "$build/zorvants_bench_game"
    else
        start_program "$build/zorvants_bench_game"
    fi
    if wait_for_line first-frame >/dev/null; then
        sleep 2
        # A click that a busy machine kept the game from seeing is given again.
        for _ in 1 2 3; do
            click_virtual 60 53
            if wait_for_line race 5 >/dev/null; then
                sleep "$settle"
                figure_cpu=$(cpu_percent)
                race_rss=$(rss_mib "$running")
                break
            fi
        done
    fi
    stop_program
}

figure_names=("title CPU at 24 fps" "race CPU at 24 fps, start" "race CPU at 24 fps, up-left corner"
    "race CPU at 24 fps, up-right corner" "race CPU at 24 fps, down-right corner"
    "race CPU at 24 fps, down-left corner")
figure_places=("" "" "216,216" "-1448,-56" "-1448,-328" "232,-328")
measure_floor
floors=("$floor_cpu")
first_floor_rss=$floor_rss
figures=()
for i in "${!figure_names[@]}"; do
    if [ "$i" = 0 ]; then
        measure_title
    else
        measure_race "${figure_places[$i]}"
        if [ "$i" = 1 ]; then
            start_rss=$race_rss
        fi
    fi
    figures+=("$figure_cpu")
    echo "${figure_names[$i]}${figure_places[$i]:+ (truck at ${figure_places[$i]})}: $figure_cpu% of a core"
    measure_floor
    floors+=("$floor_cpu")
done
for i in "${!figure_names[@]}"; do
    floor=$(awk -v a="${floors[$i]}" -v b="${floors[$((i + 1))]}" 'BEGIN { printf "%.2f", (a + b) / 2 }')
    verdict "${figure_names[$i]}" "%core" "${figures[$i]}" "$floor" times 1.2
done
verdict "resident memory on the race screen" MiB "$start_rss" "$first_floor_rss" plus 20

# --- Other verdict programs ------------------------------------------------------------------

for program in zorvants_bench_load; do
    if [ -x "$build/$program" ]; then
        echo "== $program"
        run_verdicts "$build/$program"
    fi
done

echo
echo "== verdicts"
cat "$verdicts"
