#!/usr/bin/env bash
# clang-tidy over every .cpp of the tree, with the checks of .clang-tidy, from
# compile databases of build folders configured here (the fuzz targets have a
# project of their own). Fails on any warning, and on a .cpp that no build
# compiles, since nothing would check it.
#   TIDY_BUILD  build folder (default build/tidy)
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
build=${TIDY_BUILD:-$root/build/tidy}
cd "$root"

cmake -S . -B "$build/main" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKARVELON_TESTS=ON -DKARVELON_BENCH=ON >/dev/null
cmake -S fuzz -B "$build/fuzz" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null

sources_of() {  # the tree's .cpp files in one compile database
    sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$1/compile_commands.json" |
        xargs -r realpath | grep "^$root/" | grep -v "^$root/build" | grep '\.cpp$' | sort -u
}

raw=$build/clang-tidy.out
: >"$raw"
checked=$build/checked.txt
: >"$checked"
for db in "$build/main" "$build/fuzz"; do
    sources_of "$db" | grep -vxFf "$checked" >"$build/batch.txt" || true
    cat "$build/batch.txt" >>"$checked"
    xargs -r -P "$(nproc)" -n 1 clang-tidy --quiet -p "$db" <"$build/batch.txt" >>"$raw" 2>/dev/null || true
done

status=0
unbuilt=$(find "$root" -name '*.cpp' -not -path "$root/build*" -not -path "$root/.git/*" | sort |
          grep -vxFf "$checked" || true)
if [ -n "$unbuilt" ]; then
    echo "== not compiled by any build, so not checked:"
    echo "${unbuilt//$root\//}"
    status=1
fi

# A header's warning comes once for every file that includes it.
warnings=$(grep -E '^/.*:[0-9]+:[0-9]+: (warning|error):' "$raw" | sed "s|^$root/||" | sort -u || true)
if [ -n "$warnings" ]; then
    count=$(printf '%s\n' "$warnings" | wc -l)
    echo "== $count clang-tidy warnings, by folder:"
    printf '%s\n' "$warnings" | cut -d/ -f1 | sort | uniq -c
    echo
    printf '%s\n' "$warnings"
    echo
    echo "(full output with notes: $raw)"
    status=1
else
    echo "clang-tidy: $(wc -l <"$checked") files, no warnings"
fi
exit "$status"
