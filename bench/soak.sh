#!/usr/bin/env bash
# Soak run of the desktop program under Xvfb: opens and closes 500 log files
# and 50 data-set windows, and prints its resident memory at the start,
# after the first file and at the end (which should stay within 10 % of the
# level after the first file).
#
#   bench/soak.sh [BUILD_DIR] [FILES] [WINDOWS]
#
# BUILD_DIR defaults to build (a normal, not a sanitizer build); the program
# is the GUI soak test, built with
#   cmake --build BUILD_DIR -j2 --target gui_soak_tests
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
files="${2:-500}"
windows="${3:-50}"
exe="$build/bin/gui_soak_tests"
if [ ! -x "$exe" ]; then
  echo "soak: $exe is missing; build it with: cmake --build $build -j2 --target gui_soak_tests" >&2
  exit 2
fi
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
start=$(date +%s)
status=0
DRAV_SOAK_FILES="$files" DRAV_SOAK_WINDOWS="$windows" TZ=UTC LC_ALL=C.UTF-8 \
  xvfb-run -a "$exe" --gtest_brief=1 >"$log" 2>&1 || status=$?
grep '^soak:' "$log" || { cat "$log"; echo "soak: no figures (status $status)"; exit 1; }
echo "soak: $(( $(date +%s) - start )) s; $( [ $status -eq 0 ] && echo 'within 10 %' || echo 'FAILED:' )"
[ $status -eq 0 ] || grep -E 'Failure|Expected|Which is|grows' "$log" | head -20
exit $status
