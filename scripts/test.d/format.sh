#!/usr/bin/env bash
# clang-format over every .cpp, .h and .c of the tree, with the rules of
# .clang-format, the include order among them: fails on any file that it
# would change, and names the files. To mend: clang-format -i on them.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
cd "$root"

# find, not git ls-files: the package is built from a tree without .git.
sources() {
    find . \( -path ./.git -o -path './build*' -o -path ./debian \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0
}
if ! out=$(sources | xargs -0 -r clang-format --dry-run -Werror 2>&1); then
    echo "== files that clang-format would change (clang-format -i FILE...):"
    printf '%s\n' "$out" | sed -n 's|^\./\([^:]*\):[0-9]*:[0-9]*: error:.*|\1|p' | sort -u
    exit 1
fi
echo "clang-format: $(sources | tr -cd '\0' | wc -c) files as .clang-format says"
