#!/usr/bin/env bash
# Runs every fuzzer of a ZORVANTS_FUZZ build for a bounded time each, on a scratch copy of its
# seed corpus (fuzz/corpus/<target>), and fails when any of them finds something. Inputs that
# crashed, leaked, hung or ran out of memory are kept in BUILD/fuzz-findings/<target>; once the
# fault is fixed, one goes into fuzz/regressions/<target>, whose inputs every test run replays.
# The fuzzers run side by side, as many at once as there are cores (FUZZ_JOBS sets another number).
#   scripts/fuzz.sh BUILD [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}

# A smaller quarantine of freed memory than AddressSanitizer's default keeps a long run well
# inside the memory limit, so only a real blow-up reaches it. Options already set win.
export ASAN_OPTIONS="quarantine_size_mb=64${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# However the script ends, the fuzzers running at that moment are stopped and the scratch copy
# removed.
scratch=$(mktemp -d /tmp/zorvants-fuzz.XXXXXX)
running=()
cleanup()
{
    # Each runner is a subshell with its fuzzer as its child: the fuzzer first, then the runner.
    for pid in "${running[@]}"; do
        pkill -TERM -P "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Runs one fuzzer on its scratch corpus and leaves its summary line in $scratch/<target>.result,
# and its name in $scratch/<target>.failed when it found something.
fuzz_one()
{
    local fuzzer=$1 target=$2
    local findings="$build/fuzz-findings/$target"
    local options=(-max_total_time="$seconds" -rss_limit_mb=512 -timeout=10 -print_final_stats=1
        -artifact_prefix="$findings/")
    if [ -f "$root/fuzz/$target.dict" ]; then
        options+=(-dict="$root/fuzz/$target.dict")
    fi
    local start=$SECONDS status=0
    "$fuzzer" "${options[@]}" "$scratch/$target" >"$scratch/$target.log" 2>&1 || status=$?
    awk -v target="$target" -v seconds=$((SECONDS - start)) -v status="$status" '
        /^stat::number_of_executed_units:/ { runs = $2 }
        /^stat::peak_rss_mb:/ { rss = $2 }
        END { printf "fuzz: %s: %s inputs in %d s, peak %s MB, exit status %d\n", target, runs, seconds, rss, status }
    ' "$scratch/$target.log" >"$scratch/$target.result"
    if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
        touch "$scratch/$target.failed"
    fi
}

# The map reader bounds what parsing a map's files may take, whatever they hold: a map and a
# tileset file of 16 MiB of empty elements each, made here, would take the parser 256 MiB of
# nodes unbounded, and the fuzzer past 320 MB with its copies of the input; bounded, it stays
# near 230 MB. The reader's fuzzer runs each once under that limit before it fuzzes.
check_floods()
{
    local fuzzer="$build/fuzz/fuzz_tmx_reader"
    [ -x "$fuzzer" ] || return 0
    local flood="$scratch/floods"
    mkdir -p "$flood"
    local map='<map orientation="orthogonal" width="2" height="2" tilewidth="16" tileheight="16">'
    local reference='<tileset firstgid="1" source="t.tsx"/>'
    elements() { yes '<a/>' | tr -d '\n' | head -c $((16 << 20)) || true; }
    { printf '%s%s' "$map" "$reference"; elements; printf '</map>'; } >"$flood/map"
    { printf '%s%s</map>\0<tileset>' "$map" "$reference"; elements; printf '</tileset>'; } >"$flood/tileset"
    if ! "$fuzzer" -rss_limit_mb=320 "$flood/map" "$flood/tileset" >"$flood/log" 2>&1; then
        tail -n 30 "$flood/log"
        echo "fuzz: tmx_reader: a file of empty elements passed 320 MB" >&2
        exit 1
    fi
    echo "fuzz: tmx_reader: files of 16 MiB of empty elements read within 320 MB"
    rm -rf "$flood"
}
check_floods

targets=()
for fuzzer in "$build"/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    target=${fuzzer##*/fuzz_}
    targets+=("$target")
    rm -rf "$build/fuzz-findings/$target"
    mkdir -p "$build/fuzz-findings/$target" "$scratch/$target"
    cp -R "$root/fuzz/corpus/$target/." "$scratch/$target/"
    # A free place first: wait for one of the running fuzzers to end.
    while [ ${#running[@]} -ge "$jobs" ]; do
        wait -n "${running[@]}" || true
        still=()
        for pid in "${running[@]}"; do
            kill -0 "$pid" 2>/dev/null && still+=("$pid")
        done
        running=("${still[@]}")
    done
    fuzz_one "$fuzzer" "$target" &
    running+=($!)
done
for pid in "${running[@]}"; do
    wait "$pid" || true
done
running=()

failed=()
for target in "${targets[@]}"; do
    cat "$scratch/$target.result"
    if [ -e "$scratch/$target.failed" ]; then
        tail -n 60 "$scratch/$target.log"
        failed+=("$target")
    else
        rmdir "$build/fuzz-findings/$target"
    fi
done
rmdir "$build/fuzz-findings" 2>/dev/null || true

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in ${failed[*]}; the inputs are in $build/fuzz-findings" >&2
    exit 1
fi
echo "fuzz: nothing found"
