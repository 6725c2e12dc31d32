#!/usr/bin/env bash
# Draws the tree's imports by folder, from the include lines: an arrow from
# a folder to each folder whose headers it includes, with the number of
# include lines. Checks each arrow against the floors of
# docs/architecture.md: every row of a table there that starts with a floor
# number, for each folder in backticks in its second column; the rows of a
# table whose second column is headed "program folder" are the programs
# that stand beside the tool's floors. An arrow must run to a lower floor
# of its own table; from a program's folder to the tool's floors only to
# one below the programs' lowest floor; from the tool's floors to a
# program's folder never. A folder that no row names is refused too. tests/, bench/ and fuzz/ stand
# above every floor, link what they measure and are not drawn (--all draws
# them too).
#
#   bash scripts/imports.sh [--mermaid] [--all] [ROOT]
#
# Prints the arrows as text, or as a mermaid flowchart to paste into
# docs/architecture.md; the wrong ways go to standard error. Exit status 1
# when an arrow runs the wrong way.
set -euo pipefail
format=text
all=0
root=
for arg; do
    case $arg in
        --mermaid) format=mermaid ;;
        --all) all=1 ;;
        -*) echo "usage: bash scripts/imports.sh [--mermaid] [--all] [ROOT]" >&2; exit 2 ;;
        *) root=$arg ;;
    esac
done
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"

# find, not git ls-files: the package is built from a tree without .git.
sources() {
    find . \( -path ./.git -o -path './build*' -o -path ./debian \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0
}

# "FILE:LINE:#include "FOLDER/NAME.h"" for every include of the tree's own files.
includes=$(sources | xargs -0 -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' || true)

printf '%s\n' "$includes" | awk -v format="$format" -v all="$all" '
    BEGIN {
        lowest_program = 1000
        while ((getline line < "docs/architecture.md") > 0) {
            if (line ~ /^\| *floor *\|/) programs = (line ~ /\| *program folder *\|/)
            if (line !~ /^\| *[0-9]+ *\|/) continue
            split(line, cell, "|")
            floor_of = cell[2] + 0
            if (programs && floor_of < lowest_program) lowest_program = floor_of
            rest = cell[3]
            while (match(rest, /`[^`]*\/`/)) {
                folder = substr(rest, RSTART + 1, RLENGTH - 3)
                floor[folder] = floor_of
                program[folder] = programs
                rest = substr(rest, RSTART + RLENGTH)
            }
        }
    }
    # Folders above every floor: the tests, the benchmarks, the fuzz targets.
    function above(folder) { return folder ~ /^(tests|bench|fuzz)(\/|$)/ }
    function floor_name(folder) {
        if (above(folder)) return "top"
        return (folder in floor) ? floor[folder] : "?"
    }
    $0 != "" {
        file = $0
        sub(/^\.\//, "", file)
        split(file, part, ":")
        path = part[1]; number = part[2]
        from = path; sub(/\/[^\/]*$/, "", from)
        included = $0; sub(/^[^"]*"/, "", included); sub(/".*$/, "", included)
        to = included; sub(/\/[^\/]*$/, "", to)
        if (from == to) next
        if (above(from) && !all) next
        key = from SUBSEP to
        if (!(key in count)) { order[++arrows] = key; first[key] = path ":" number }
        count[key]++
        folders[from] = 1; folders[to] = 1
    }
    END {
        wrong = 0
        for (i = 1; i <= arrows; i++) {
            split(order[i], end, SUBSEP)
            from = end[1]; to = end[2]
            # Above the floors, only tests/harness is for the others to use.
            if (above(from)) bad[i] = above(to) && to != "tests/harness"
            else if (!(from in floor) || !(to in floor)) bad[i] = 0
            else if (program[from] == program[to]) bad[i] = floor[to] >= floor[from]
            # The programs stand on the tool'"'"'s floors below their own lowest;
            # the tool never uses a program'"'"'s folder.
            else bad[i] = program[to] || floor[to] >= lowest_program
            if (bad[i]) {
                wrong++
                printf "wrong way: %s/ (floor %s) -> %s/ (floor %s), %d include lines, first %s\n", \
                       from, floor_name(from), to, floor_name(to), count[order[i]], first[order[i]] \
                       > "/dev/stderr"
            }
        }
        for (f in folders)
            if (!above(f) && !(f in floor)) {
                wrong++
                printf "no floor: %s/ is named by no floor row of docs/architecture.md\n", f \
                       > "/dev/stderr"
            }
        # The folders from the highest floor down, by name within a floor.
        n = 0
        for (f in folders) names[++n] = f
        for (i = 2; i <= n; i++)
            for (j = i; j > 1 && before(names[j], names[j - 1]); j--) {
                t = names[j]; names[j] = names[j - 1]; names[j - 1] = t
            }
        if (format == "mermaid") mermaid(n)
        else text(n)
        if (wrong) {
            printf "%d wrong: each arrow must run to a lower floor (docs/architecture.md)\n", \
                   wrong > "/dev/stderr"
            exit 1
        }
    }
    function rank(folder) {
        if (above(folder)) return 1000
        return (folder in floor) ? floor[folder] : 999
    }
    function before(a, b) {
        if (rank(a) != rank(b)) return rank(a) > rank(b)
        if (program[a] != program[b]) return program[b]
        return a < b
    }
    function group(folder) { return floor_name(folder) (program[folder] ? ", programs" : "") }
    function text(n,    i, j, k, m, line, mark) {
        for (i = 1; i <= n; i++) {
            line = ""
            for (j = 1; j <= n; j++) {
                k = names[i] SUBSEP names[j]
                if (!(k in count)) continue
                mark = ""
                for (m = 1; m <= arrows; m++) if (order[m] == k && bad[m]) mark = " WRONG WAY"
                line = line sprintf("\n    -> %s/ (%s): %d%s", names[j], floor_name(names[j]), \
                                    count[k], mark)
            }
            printf "%s/ (floor %s)%s\n", names[i], group(names[i]), line
        }
    }
    function id(folder,    s) { s = folder; gsub(/[^A-Za-z0-9]/, "_", s); return s }
    function mermaid(n,    i, j, k, m, current, edge, red) {
        print "```mermaid"
        print "flowchart TB"
        current = ""
        for (i = 1; i <= n; i++) {
            if (group(names[i]) != current) {
                if (current != "") print "  end"
                current = group(names[i])
                printf "  subgraph floor_%s [\"floor %s\"]\n", id(current), current
            }
            printf "    %s[\"%s/\"]\n", id(names[i]), names[i]
        }
        if (current != "") print "  end"
        edge = 0
        red = ""
        for (i = 1; i <= n; i++)
            for (j = 1; j <= n; j++) {
                k = names[i] SUBSEP names[j]
                if (!(k in count)) continue
                printf "  %s --> %s\n", id(names[i]), id(names[j])
                for (m = 1; m <= arrows; m++)
                    if (order[m] == k && bad[m]) red = red (red == "" ? "" : ",") edge
                edge++
            }
        if (red != "") printf "  linkStyle %s stroke:red,stroke-width:3px\n", red
        print "```"
    }'
