#!/usr/bin/env bash
# The imports by folder run down the floors of docs/architecture.md, and the
# drawing there is this tree's: scripts/imports.sh --check. Builds nothing.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
exec bash "$root/scripts/imports.sh" --check "$root"
