#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them, each beside its
# baseline in the same run:
#   opening_screen_bench  the tool's opening screen vs a minimal static writer
#   interpreter_bench     karvelon-cmd /C cd .. vs dash -c 'cd ..'
#   auto7_bench           decoding vs the bare line checks
# usage: bash bench/run.sh [runs for the opening screen, default 50]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKARVELON_TESTS=ON \
    -DKARVELON_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
"$build/bench/opening_screen_bench" "${1:-50}"
"$build/bench/interpreter_bench"
"$build/bench/auto7_bench"
