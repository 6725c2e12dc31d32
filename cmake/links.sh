#!/usr/bin/env bash
# Refuses a call against the floors that no include shows: a declaration
# written by hand in a library, and a call to what only a library that it
# does not link defines (a floor above it, or one beside it). Every build
# runs it once the libraries are made (cmake/KarvelonLayers.cmake).
#
#   bash cmake/links.sh NM TABLE
#
# TABLE is written by the build (build/*/links.txt): a line for each library,
# "library|interface <TAB> target <TAB> its archive <TAB> what it links",
# the last as its target_link_libraries say, separated by spaces. A symbol
# counts as defined by a library where one of its members defines it for
# good (not a weak or unique copy, which every user of an inline function or
# a template makes of its own). A symbol that no library defines (the C and
# C++ libraries', the system's) is not looked at.
set -euo pipefail
nm=$1
table=$2

symbols=$(mktemp)
trap 'rm -f "$symbols"' EXIT
while IFS=$'\t' read -r kind target archive _; do
    [ "$kind" = library ] || continue
    # -A puts "ARCHIVE[MEMBER]: " before each symbol; -P then gives "NAME TYPE ...".
    "$nm" -A -g -P "$archive" |
        awk -v target="$target" -v prefix="$archive[" '
            index($0, prefix) == 1 {
                rest = substr($0, length(prefix) + 1)
                member = substr(rest, 1, index(rest, "]: ") - 1)
                split(substr(rest, length(member) + 4), field, " ")
                print target "\t" member "\t" field[1] "\t" field[2]
            }'
done <"$table" >"$symbols"

report=$(awk -F'\t' '
    FNR == NR {
        kinds[$2] = $1
        links[$2] = $4
        next
    }
    $4 ~ /^[TDBRGSCi]$/ { defined[$3] = defined[$3] " " $1; next }
    $4 == "U" { used[++count] = $1 "\t" $2 "\t" $3 }
    # Every library reached from target through what it links, target too.
    function reach(target, seen,    n, i, list) {
        if (target in seen || !(target in kinds)) return
        seen[target] = 1
        n = split(links[target], list, " ")
        for (i = 1; i <= n; i++) reach(list[i], seen)
    }
    END {
        for (i = 1; i <= count; i++) {
            split(used[i], u, "\t")
            library = u[1]; member = u[2]; symbol = u[3]
            if (!(symbol in defined)) continue
            if (!(library in reached)) {
                split("", seen)
                reach(library, seen)
                reached[library] = ""
                for (t in seen) reached[library] = reached[library] " " t " "
            }
            n = split(defined[symbol], by, " ")
            allowed = 0
            for (j = 1; j <= n; j++)
                if (index(reached[library], " " by[j] " ")) allowed = 1
            if (allowed) continue
            owners = by[1]
            for (j = 2; j <= n; j++) owners = owners ", " by[j]
            printf "%s (%s) uses %s, which %s defines; %s does not link it\n",
                   library, member, symbol, owners, library
        }
    }' "$table" "$symbols" | sort -u)

libraries=$(grep -c '^library' "$table" || true)
if [ -n "$report" ]; then
    command -v c++filt >/dev/null && report=$(printf '%s\n' "$report" | c++filt)
    echo "== calls against the floors: a library uses only what its target_link_libraries"
    echo "   name, and those only floors below it (docs/architecture.md):"
    printf '%s\n' "$report"
    exit 1
fi
echo "links: $libraries libraries, each uses only what it links"
