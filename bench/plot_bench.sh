#!/usr/bin/env bash
# Runs the graph-drawing benchmark on a virtual display, so that the figures
# do not depend on a desktop's compositor.
#
# Usage: bash bench/plot_bench.sh [--bin PATH] [--small N] [--big N]
#                                 [--overlay N] [--runs N] [--strict]
# The binary comes from --bin, else $PLOT_BENCH, else build-bench/bin.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${PLOT_BENCH:-$here/build-bench/bin/drav_plot_bench}"
if [[ "${1:-}" == "--bin" && $# -ge 2 ]]; then
  bin="$2"
  shift 2
fi
if [[ ! -x "$bin" ]]; then
  echo "no benchmark at $bin; build it with:" >&2
  echo "  cmake -S $here -B $here/build-bench -DCMAKE_BUILD_TYPE=Release" >&2
  echo "  cmake --build $here/build-bench -j2 --target drav_plot_bench" >&2
  exit 2
fi
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing (apt-get install xvfb xauth)" >&2
  exit 2
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "$@"
