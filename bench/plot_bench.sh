#!/usr/bin/env bash
# Runs the graph-drawing benchmark on a virtual display (run_on_display.sh).
#
# Usage: bash bench/plot_bench.sh [--bin PATH] [--small N] [--big N]
#                                 [--overlay N] [--series N]
#                                 [--overlay-series N] [--runs N] [--strict]
# The binary comes from --bin, else $PLOT_BENCH, else build-bench/bin.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${PLOT_BENCH:-}"
if [[ "${1:-}" == "--bin" && $# -ge 2 ]]; then
  bin="$2"
  shift 2
fi
exec bash "$here/bench/run_on_display.sh" drav_plot_bench "$bin" "$@"
