#!/usr/bin/env bash
# The fuzz targets for longer than the test command gives them, on demand:
#   bash bench/fuzz-longer.sh [seconds per target, default 600] [target...]
# The targets run side by side; what they find is kept under build/fuzz/work
# and so carries over to the next run. Crashes land in build/fuzz/artifacts.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-600}
shift || true
FUZZ_SECONDS=$seconds FUZZ_TARGETS="$*" exec bash "$root/scripts/test.d/fuzz.sh" "$root"
