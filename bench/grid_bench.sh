#!/usr/bin/env bash
# Runs the measurement-grid benchmark on a virtual display (run_on_display.sh).
#
# Usage: bash bench/grid_bench.sh [--bin PATH] [--small ROWS] [--big ROWS]
#                                 [--cols N] [--runs N] [--strict]
# The binary comes from --bin, else $GRID_BENCH, else build-bench/bin.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${GRID_BENCH:-}"
if [[ "${1:-}" == "--bin" && $# -ge 2 ]]; then
  bin="$2"
  shift 2
fi
exec bash "$here/bench/run_on_display.sh" drav_grid_bench "$bin" "$@"
