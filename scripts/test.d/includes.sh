#!/usr/bin/env bash
# Refuses an include that climbs with "..": relative to the including file
# ("../dialogue/dialogue.h") the compiler finds it whatever the include roots
# say, so the floors of cmake/KarvelonLayers.cmake would not hold. Every
# include of the tree's own files is spelled from its folder instead
# ("console/renderer.h"). Every build runs it too (cmake/KarvelonLayers.cmake).
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
cd "$root"

# find, not git ls-files: the package is built from a tree without .git.
sources() {
    find . \( -path ./.git -o -path './build*' -o -path ./debian \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0
}
climbing=$(sources | xargs -0 -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?\.\.(/|[">])' || true)
if [ -n "$climbing" ]; then
    echo "== includes that climb with \"..\" (spell them from the folder, as \"console/renderer.h\"):"
    printf '%s\n' "$climbing"
    exit 1
fi
echo "includes: $(sources | tr -cd '\0' | wc -c) files, none climbs with \"..\""
