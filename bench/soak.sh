#!/usr/bin/env bash
# Soak run of the desktop program under Xvfb: opens and closes 500 log files
# and 50 data-set windows, and prints its resident memory at the start,
# after the first file and at the end (which should stay within 10 % of the
# level after the first file). Exits 1 when it does not.
#
#   bench/soak.sh [BUILD_DIR] [FILES] [WINDOWS]
#
# BUILD_DIR defaults to build (a normal, not a sanitizer build: the memory
# sanitizers hold back freed blocks); the program is built with
#   cmake --build BUILD_DIR -j2 --target drav_soak_bench
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
files="${2:-500}"
windows="${3:-50}"
start=$(date +%s)
status=0
TZ=UTC LC_ALL=C.UTF-8 bash "$here/bench/run_on_display.sh" drav_soak_bench \
  "$build/bin/drav_soak_bench" --files "$files" --windows "$windows" --strict || status=$?
echo "soak: $(( $(date +%s) - start )) s"
exit $status
