#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs every one of them, each
# beside its floor in the same run, then prints one table of the figures.
#
# The programs run are those named in bench/programs.txt of the build tree,
# which bench/CMakeLists.txt writes: one per bench/*.cpp. A program gives a
# row of the table by printing a line of five tab-separated fields:
#   row <TAB> figure <TAB> project <TAB> floor <TAB> ratio <TAB> target
# Everything else it prints is shown as it is, under the program's name.
# The load of the machine is printed before and after: figures taken on a
# busy machine are slower on both sides, and their ratios spread wider.
# usage: bash bench/run.sh     (JOBS=n sets the build's parallel jobs, 4 by default)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKARVELON_TESTS=ON \
    -DKARVELON_BENCH=ON >/dev/null
cmake --build "$build" -j"${JOBS:-4}" >/dev/null
[ -s "$build/bench/programs.txt" ] || { echo "no benchmarks in $build/bench/programs.txt" >&2; exit 1; }
load() { cut -d' ' -f1-3 /proc/loadavg; }
start_load=$(load)
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
while read -r program; do
    [ -n "$program" ] || continue
    echo "== $program"
    # A program that fails is a row of its own; the others still run.
    if ! "$build/bench/$program" </dev/null | while IFS= read -r line; do
        case $line in
            row$'\t'*) printf '%s\n' "${line#row$'\t'}" >>"$rows" ;;
            *) printf '%s\n' "$line" ;;
        esac
    done; then
        printf '%s\tFAILED\t\t\t\n' "$program" >>"$rows"
    fi
done <"$build/bench/programs.txt"
echo
echo "== figures (machine: $(nproc) cores, load $start_load at the start, $(load) at the end)"
{
    printf 'figure\tproject\tfloor\tratio\ttarget\n'
    cat "$rows"
} | awk -F'\t' '{ printf "%-52s %14s %14s %7s %7s\n", $1, $2, $3, $4, ($5 == "" ? "" : "<= " $5) }' |
    sed '1s/<= target/target/'
