#!/usr/bin/env bash
# Every deliberate fault of scripts/faults.sh still changes the code it was
# written for, in one place: a fault whose line has moved would otherwise be
# counted as caught while nothing was changed. Builds nothing; well under a
# second. The faults themselves are built and tested on demand only.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
exec bash "$root/scripts/faults.sh" --check
