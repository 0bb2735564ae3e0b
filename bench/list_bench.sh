#!/usr/bin/env bash
# Runs the data-set list benchmark on a virtual display (run_on_display.sh)
# over a file of 100,000 data sets of one row each, written on first use.
#
# Usage: bash bench/list_bench.sh [--bin PATH] [--runs N] [--strict]
# The binary comes from --bin, else $LIST_BENCH, else build-bench/bin.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${LIST_BENCH:-}"
if [[ "${1:-}" == "--bin" && $# -ge 2 ]]; then
  bin="$2"
  shift 2
fi
file="$here/bench/data/many_sets_100000.txt"
if [[ ! -f "$file" ]]; then
  mkdir -p "$here/bench/data"
  /usr/bin/python3 -c "import sys; sys.path.insert(0, '$here/bench'); import many_sets_bench as m; m.make_file(sys.argv[1], 100000)" "$file"
fi
exec bash "$here/bench/run_on_display.sh" drav_list_bench "$bin" "$@" "$file"
