#!/usr/bin/env bash
# Puts small deliberate faults into a scratch copy of the tree, one at a
# time, builds, runs the tests and shows which tests catch each fault. A fault
# that no test catches is a gap in the tests. Run on demand, not by the test
# command: it builds the tree once and then once more per fault.
#
#   bash scripts/faults.sh [-j N] [NAME...]   (default: every fault below)
#   bash scripts/faults.sh --check            only that every fault still applies
#
# A fault whose change no longer applies to the code (the line it was written
# for has moved or changed) would be counted as caught while nothing was
# changed: it is refused, by name, before anything is built. --check does
# that alone, in well under a second; the test command runs it.
# Exit status 1 when a fault is not caught, does not build or no longer applies.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=4
check_only=0
case "${1:-}" in
    --check) check_only=1; shift ;;
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
esac

# name | file | perl substitution (applied with -0pe, so it may span lines).
# Each must change its file in exactly one place; --check sees that it does.
faults=(
    'stop-handler-emptied|console/signals.cpp|s/(void on_stop\(int \/\*signal\*\/\) \{)/$1\n    return;/'
    'no-bell-byte|console/renderer.cpp|s/out_ \+= \x27\\a\x27;/(void)0;/'
    'memory-threshold-x100|support/startup_checks.h|s/kMemoryNeeded = 38000;/kMemoryNeeded = 3800000;/'
    'no-foreground-recovery|command/command_runner.cpp|s/\n(\s*)take_back_foreground\(console_\.tty_fd\(\)\);/\n$1(void)\&take_back_foreground;/'
    'killed-interpreter-succeeds|command/command_runner.cpp|s/WEXITSTATUS\(status\) : -1/WEXITSTATUS(status) : 0/'
    'scroll-region-kept-at-end|console/console.cpp|s/(s\.take_late_cursor_report\(\);)\n\s*s\.renderer\.reset_scroll_region\(\);/$1/'
    'sigint-ignored-in-command|command/interpreter_start.cpp|s/\{SIGINT, SIGQUIT, SIGTERM/{SIGQUIT, SIGTERM/'
    'lone-esc-wait-1ms|console/key_decoder.cpp|s/kLinkDelayMs = \d+;/kLinkDelayMs = 1;/'
    'comspec-searched-on-path|os/spawn.cpp|s/::posix_spawn\(&pid/::posix_spawnp(&pid/'
    'hand-over-keeps-colours|console/console.cpp|s/s\.renderer\.set_colours\(here\.attribute\);/(void)here;/'
    # Leaving the alternate screen restores a hidden cursor in libvterm, so
    # the fault shows the cursor outright rather than only not hiding it.
    'take-back-shows-cursor|console/renderer.cpp|s/\\x1b\[\?1049;6;25l/\\x1b[?1049;6l\\x1b[?25h/'
    'cursor-shown-after-answer|console/console.cpp|s/if \(was_hidden\) s\.renderer\.hide_cursor\(\);\n(\s*editor\.finish)/$1/'
    'dots-listed-at-root|interpreter/builtin_dir.cpp|s/pattern\.empty\(\) && shown != "\/" && /pattern.empty() && /'
    # Data and results: auto7 and the sending side.
    'cor-line-not-missing-fills-gap|sevenplus/correction_apply.cpp|s/it == index\.missing\.end\(\) \|\| \*it != global/it == index.missing.end()/'
    'repeated-line-leaves-a-gap|sevenplus/set_decoder.cpp|s/\n\s*if \(decoded->number < next_\) return;[^\n]*//'
    'junk-lines-unbounded|sevenplus/set_decoder.cpp|s/if \(bad_\.size\(\) <= kMaxLinesPerPart\) (bad_\.push_back)/$1/'
    'summer-time-an-hour-off|companions/auto7/output_file.cpp|s/\n\s*tm\.tm_isdst = -1;//'
    'ambiguous-part-1-said-missing|companions/auto7/decode_command.cpp|s/if \(ambiguous\) \{/if (false) {/'
    'part-of-512-lines-refused|companions/encoder/split_plan.cpp|s/(divide_up\(lines, request\.count\)) > kMaxLinesPerPart/$1 >= kMaxLinesPerPart/'
    'part-mark-before-every-line|companions/encoder/correction_writer.cpp|s/if \(missing\.part != current_part\) \{/if (true) {/'
    'later-copy-without-footer-wins|companions/encoder/capture_splitter.cpp|s/candidate\.has_footer && !kept\.has_footer/!candidate.has_footer/'
    # The dialogue and the interpreter.
    'capital-j-means-no|dialogue/dialogue.cpp|s/return answer == "j" \|\| answer == "J";/return answer == "j";/'
    'failed-unlink-succeeds|interpreter/builtin_del.cpp|s/(session\.report\(texts::error_message\(errno\), match\.shown\);)\n\s*ok = false;/$1/'
    'ren-moves-into-a-directory|interpreter/builtin_ren.cpp|s/if \(new_name\.find\(\x27\\\\\x27\) != std::string::npos\)/if (false)/'
    'questions-read-a-pipe|common/line_question.cpp|s/\n\s*if \(::isatty\(STDIN_FILENO\) == 0\) return std::nullopt;//'
    # The unpackers.
    'unpack-follows-folder-links|companions/unpackers/member_mover.cpp|s/O_RDONLY \| O_DIRECTORY \| O_NOFOLLOW \| O_CLOEXEC/O_RDONLY | O_DIRECTORY | O_CLOEXEC/'
    'unpack-replaces-unasked|companions/unpackers/member_mover.cpp|s/if \(replace_all_\) return true;/return true;/'
    'unpack-without-space-check|companions/unpackers/safe_unpack.cpp|s/if \(needed > free\) \{/if (false) {/'
    'arj-gets-stored-names|companions/unpackers/safe_unpack.cpp|s/if \(request\.format == ArchiveFormat::arj\) \{\n(\s*)\/\/ arj follows/if (false) {\n$1\/\/ arj follows/'
    'unpack-total-unwatched|companions/unpackers/safe_unpack.cpp|s/<= sizes\.declared_total;/<= sizes.declared_total || true;/'
    'interpreter-stderr-not-the-terminal|command/interpreter_start.cpp|s/target <= 2;/target < 2;/'
    # The terminal, processes and descriptors.
    'autowrap-left-off|console/renderer.cpp|s/\\x1b\[\?7h//'
    'terminal-fd-inherited|console/terminal.cpp|s/O_RDWR \| O_NOCTTY \| O_CLOEXEC/O_RDWR | O_NOCTTY/'
    'wake-pipe-inherited|console/signals.cpp|s/pipe2\(g_pipe, O_CLOEXEC \| O_NONBLOCK\)/pipe2(g_pipe, O_NONBLOCK)/'
    'report-read-end-inherited|command/report_pipe.cpp|s/pipe2\(fds, O_CLOEXEC\)/pipe2(fds, 0)/'
    'hangup-passed-on-as-term|command/interpreter_wait.cpp|s/\*signal == SIGHUP \? SIGHUP : SIGTERM/SIGTERM/'
    'cwd-file-not-truncated|support/ending.cpp|s/O_WRONLY \| O_CREAT \| O_TRUNC \| O_CLOEXEC/O_WRONLY | O_CREAT | O_CLOEXEC/'
    # Only a change between a lookup and the action reaches these.
    'copy-opens-another-file|interpreter/copy_file.cpp|s/!same_file\(opened, info\)/!same_file(opened, opened)/'
    'ren-replaces-a-name-taken-meanwhile|interpreter/builtin_ren.cpp|s/same_entry \? 0 : RENAME_NOREPLACE/0/'
)

# Why the fault's change does not apply to the file as it stands, or nothing.
# It must change the file, and in one place only: a pattern that also matches
# elsewhere would put the fault where nobody meant it.
not_applying() {
    local file=$1 substitution=$2 once everywhere
    [ -f "$here/$file" ] || { echo "$file is not there"; return; }
    once=$(perl -0pe "$substitution" "$here/$file" | cksum) || { echo "perl refuses the pattern"; return; }
    if [ "$once" = "$(cksum <"$here/$file")" ]; then
        echo "the pattern changes nothing in $file"
        return
    fi
    everywhere=$(perl -0pe "${substitution}g" "$here/$file" | cksum)
    [ "$once" = "$everywhere" ] || echo "the pattern matches $file in more than one place"
}

# The names ctest lists as failed, one a line.
failed_tests() {
    awk '/The following tests FAILED:/ { listed = 1; next }
         listed && /^[ \t]+[0-9]+ - / { sub(/^[ \t]+[0-9]+ - /, ""); sub(/ \([^)]*\)$/, ""); print }' "$1"
}

wanted=("$@")
selected=()
refused=0
declare -A known=()
for entry in "${faults[@]}"; do
    IFS='|' read -r name file substitution <<<"$entry"
    if [ -n "${known[$name]:-}" ]; then
        printf '%-36s %s\n' "$name" "REFUSED: the name is given twice"
        refused=1
    fi
    known[$name]=1
    if ((${#wanted[@]})) && [[ ! " ${wanted[*]} " == *" $name "* ]]; then continue; fi
    why=$(not_applying "$file" "$substitution")
    if [ -n "$why" ]; then
        printf '%-36s %s\n' "$name" "REFUSED: $why; mend the pattern"
        refused=1
    fi
    selected+=("$entry")
done
for name in "${wanted[@]}"; do
    if [ -z "${known[$name]:-}" ]; then
        printf '%-36s %s\n' "$name" "REFUSED: no fault of that name"
        refused=1
    fi
done
if ((refused)); then exit 1; fi
if ((check_only)); then
    echo "faults: all ${#selected[@]} still apply, each in one place"
    exit 0
fi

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

printf '\n%-36s %s\n' "fault" "caught by"
missed=0
for entry in "${selected[@]}"; do
    IFS='|' read -r name file substitution <<<"$entry"
    cp "$tree/$file" "$scratch/pristine"
    perl -0pe "$substitution" "$scratch/pristine" >"$tree/$file"
    if ! cmake --build "$build" -j"$jobs" >"$scratch/$name.build.log" 2>&1; then
        printf '%-36s %s\n' "$name" "DOES NOT BUILD (see the pattern)"
        missed=1
    else
        ctest --test-dir "$build" -j"$jobs" --timeout 120 --output-on-failure >"$scratch/$name.log" 2>&1 || true
        caught=$(failed_tests "$scratch/$name.log")
        if [ -z "$caught" ]; then
            printf '%-36s %s\n' "$name" "NOT CAUGHT"
            missed=1
        else
            count=$(wc -l <<<"$caught")
            printf '%-36s %s\n' "$name" "$(head -3 <<<"$caught" | paste -sd' ' -) ($count)"
        fi
    fi
    cp "$scratch/pristine" "$tree/$file"
done
# The last fault's objects go: the tree is built back as it was.
cmake --build "$build" -j"$jobs" >/dev/null 2>&1 || true
exit "$missed"
