#!/usr/bin/env bash
# Puts small deliberate faults into a scratch copy of the tree, one at a
# time, builds, runs the tests and shows which tests catch each fault. A fault
# that no test catches is a gap in the tests. Run on demand, not by the test
# command: it builds the tree once and then once more per fault.
#
#   bash scripts/faults.sh [-j N] [NAME...]   (default: every fault below)
# Exit status 1 when a fault is not caught or its pattern no longer applies.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=4
case "${1:-}" in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
esac

# name | file | perl substitution (applied with -0pe, so it may span lines)
faults=(
    'stop-handler-emptied|console/signals.cpp|s/(void on_stop\(int \/\*signal\*\/\) \{)/$1\n    return;/'
    'no-bell-byte|console/renderer.cpp|s/out_ \+= \x27\\a\x27;/(void)0;/'
    'memory-threshold-x100|support/startup_checks.h|s/kMemoryNeeded = 38000;/kMemoryNeeded = 3800000;/'
    'no-foreground-recovery|command/command_runner.cpp|s/\n(\s*)take_back_foreground\(console_\.tty_fd\(\)\);/\n$1(void)\&take_back_foreground;/'
    'killed-interpreter-succeeds|command/command_runner.cpp|s/WEXITSTATUS\(status\) : -1/WEXITSTATUS(status) : 0/'
    'scroll-region-kept-at-end|console/console.cpp|s/(s\.ended = true;)\n\s*s\.renderer\.reset_scroll_region\(\);/$1/'
    'sigint-ignored-in-command|command/command_runner.cpp|s/for \(int s : \{SIGINT, SIGQUIT/for (int s : {SIGQUIT/'
    'lone-esc-wait-1ms|console/console.cpp|s/kEscapeWaitMs = \d+;/kEscapeWaitMs = 1;/'
    'comspec-searched-on-path|command/command_runner.cpp|s/posix_spawn\(&child/posix_spawnp(&child/'
    'hand-over-keeps-colours|console/console.cpp|s/s\.renderer\.set_colours\(here\.attribute\);/(void)here;/'
    'take-back-shows-cursor|console/console.cpp|s/(s\.renderer\.reset_modes\(\);)\n\s*s\.renderer\.hide_cursor\(\);/$1/'
    'cursor-shown-after-answer|console/console.cpp|s/if \(was_hidden\) s\.renderer\.hide_cursor\(\);\n(\s*editor\.finish)/$1/'
    'dots-listed-at-root|interpreter/builtin_dir.cpp|s/if \(!root\) names\.insert/if (true || !root) names.insert/'
)

# The names ctest lists as failed, one a line.
failed_tests() {
    awk '/The following tests FAILED:/ { listed = 1; next }
         listed && /^[ \t]+[0-9]+ - / { sub(/^[ \t]+[0-9]+ - /, ""); sub(/ \([^)]*\)$/, ""); print }' "$1"
}

wanted=("$@")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/karvelon-faults.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/tree
mkdir -p "$tree"
# The working tree as it is, uncommitted changes included, without builds.
(cd "$here" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$tree")
build=$tree/build/faults
echo "== building the unchanged tree in $tree"
cmake -S "$tree" -B "$build" -DKARVELON_TESTS=ON >"$scratch/configure.log"
cmake --build "$build" -j"$jobs" >"$scratch/build.log" 2>&1 || {
    tail -20 "$scratch/build.log"
    exit 1
}
if ! ctest --test-dir "$build" -j"$jobs" >"$scratch/clean.log" 2>&1; then
    echo "the unchanged tree fails its tests:"
    failed_tests "$scratch/clean.log"
    exit 1
fi

printf '\n%-30s %s\n' "fault" "caught by"
missed=0
for entry in "${faults[@]}"; do
    IFS='|' read -r name file substitution <<<"$entry"
    if ((${#wanted[@]})) && [[ ! " ${wanted[*]} " == *" $name "* ]]; then continue; fi
    cp "$tree/$file" "$scratch/pristine"
    perl -0pe "$substitution" "$scratch/pristine" >"$tree/$file"
    if cmp -s "$scratch/pristine" "$tree/$file"; then
        printf '%-30s %s\n' "$name" "NOT APPLIED (the code has changed; mend the pattern)"
        missed=1
        continue
    fi
    if ! cmake --build "$build" -j"$jobs" >"$scratch/$name.build.log" 2>&1; then
        printf '%-30s %s\n' "$name" "DOES NOT BUILD (see the pattern)"
        missed=1
    else
        ctest --test-dir "$build" -j"$jobs" --timeout 120 >"$scratch/$name.log" 2>&1 || true
        caught=$(failed_tests "$scratch/$name.log")
        if [ -z "$caught" ]; then
            printf '%-30s %s\n' "$name" "NOT CAUGHT"
            missed=1
        else
            count=$(wc -l <<<"$caught")
            printf '%-30s %s\n' "$name" "$(head -3 <<<"$caught" | paste -sd' ' -) ($count)"
        fi
    fi
    cp "$scratch/pristine" "$tree/$file"
done
# The last fault's objects go: the tree is built back as it was.
cmake --build "$build" -j"$jobs" >/dev/null 2>&1 || true
exit "$missed"
