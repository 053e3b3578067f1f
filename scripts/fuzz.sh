#!/usr/bin/env bash
# Runs every fuzzer of a ZORVANTS_FUZZ build for a bounded time each, on a scratch copy of its
# seed corpus (fuzz/corpus/<target>), and fails when any of them finds something. Inputs that
# crashed, leaked, hung or ran out of memory are kept in BUILD/fuzz-findings/<target>; once the
# fault is fixed, one goes into fuzz/regressions/<target>, whose inputs every test run replays.
#   scripts/fuzz.sh BUILD [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}

# A smaller quarantine of freed memory than AddressSanitizer's default keeps a long run well
# inside the memory limit, so only a real blow-up reaches it. Options already set win.
export ASAN_OPTIONS="quarantine_size_mb=64${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# However the script ends, the fuzzer running at that moment is stopped and the scratch copy
# removed.
scratch=$(mktemp -d /tmp/zorvants-fuzz.XXXXXX)
fuzzer_pid=""
cleanup()
{
    if [ -n "$fuzzer_pid" ]; then
        kill "$fuzzer_pid" 2>/dev/null || true
        wait "$fuzzer_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

failed=()
for fuzzer in "$build"/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    target=${fuzzer##*/fuzz_}
    findings="$build/fuzz-findings/$target"
    rm -rf "$findings"
    mkdir -p "$findings" "$scratch/$target"
    cp -R "$root/fuzz/corpus/$target/." "$scratch/$target/"
    options=(-max_total_time="$seconds" -rss_limit_mb=512 -timeout=10 -print_final_stats=1
        -artifact_prefix="$findings/")
    if [ -f "$root/fuzz/$target.dict" ]; then
        options+=(-dict="$root/fuzz/$target.dict")
    fi
    start=$SECONDS
    status=0
    "$fuzzer" "${options[@]}" "$scratch/$target" >"$scratch/$target.log" 2>&1 &
    fuzzer_pid=$!
    wait "$fuzzer_pid" || status=$?
    fuzzer_pid=""
    awk -v target="$target" -v seconds=$((SECONDS - start)) -v status="$status" '
        /^stat::number_of_executed_units:/ { runs = $2 }
        /^stat::peak_rss_mb:/ { rss = $2 }
        END { printf "fuzz: %s: %s inputs in %d s, peak %s MB, exit status %d\n", target, runs, seconds, rss, status }
    ' "$scratch/$target.log"
    if [ "$status" -ne 0 ] || [ -n "$(ls -A "$findings")" ]; then
        tail -n 60 "$scratch/$target.log"
        failed+=("$target")
    else
        rmdir "$findings"
    fi
done
rmdir "$build/fuzz-findings" 2>/dev/null || true

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in ${failed[*]}; the inputs are in $build/fuzz-findings" >&2
    exit 1
fi
echo "fuzz: nothing found"
