#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each, side by side, for a
# bounded time from its checked-in seeds. Any crash, leak, sanitizer report or
# broken invariant fails the step; the inputs that caused it are kept under
# build/fuzz/artifacts. Prints executions and executions per second per target.
#   FUZZ_SECONDS  time per target (default 25)
#   FUZZ_TARGETS  space-separated subset of targets (default: all that are built)
#   FUZZ_BUILD    build folder (default build/fuzz)
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
seconds=${FUZZ_SECONDS:-25}
build=${FUZZ_BUILD:-$root/build/fuzz}

cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(nproc)"

if [ -n "${FUZZ_TARGETS:-}" ]; then
    read -r -a targets <<<"$FUZZ_TARGETS"
else
    targets=()
    for program in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$program")"); done
fi

mkdir -p "$build/work" "$build/artifacts" "$build/logs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for target in "${targets[@]}"; do
    # New inputs go to the first folder, never into the checked-in seeds.
    mkdir -p "$build/work/$target"
    seeds=()
    [ -d "$root/fuzz/corpus/$target" ] && seeds=("$root/fuzz/corpus/$target")
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
        "$build/work/$target" "${seeds[@]}" >"$build/logs/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
printf '%-22s %12s %12s %8s  %s\n' target executions "exec/s" corpus result
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log=$build/logs/$target.log
    status=0
    wait "${pids[$i]}" || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    corpus=$(find "$build/work/$target" -type f | wc -l)
    result=ok
    if [ "$status" -ne 0 ] || grep -qE 'ERROR: |runtime error:|invariant broken' "$log"; then
        result="FAILED (exit $status, see $log)"
        failed=1
    fi
    printf '%-22s %12s %12s %8s  %s\n' "$target" "${runs:-?}" "${speed:-?}" "$corpus" "$result"
done
if [ "$failed" -ne 0 ]; then
    for target in "${targets[@]}"; do
        log=$build/logs/$target.log
        if grep -qE 'ERROR: |runtime error:|invariant broken' "$log"; then
            echo "== $target"
            grep -E -A25 'ERROR: |runtime error:|invariant broken' "$log" | head -60
        fi
    done
    exit 1
fi
