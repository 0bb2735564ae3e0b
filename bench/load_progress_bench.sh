#!/usr/bin/env bash
# Runs the load-progress benchmark on a virtual display, on the large log
# file the load benchmark uses (plain and gzip), writing it on first use.
#
# Usage: bash bench/load_progress_bench.sh [--bin PATH] [--rows N] [--runs N] [--strict]
# The binary comes from --bin, else $LOAD_PROGRESS_BENCH, else build-bench/bin.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${LOAD_PROGRESS_BENCH:-}"
rows=10000000
args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --rows) rows="$2"; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
data="$here/bench/data"
log="$data/log_${rows}_s1.txt"
if [[ ! -f "$log" || ! -f "$log.gz" ]]; then
  mkdir -p "$data"
  echo "generating $log ..."
  /usr/bin/python3 "$here/bench/make_logfile.py" --rows "$rows" --seed 1 --gzip "$log"
fi
exec bash "$here/bench/run_on_display.sh" drav_load_progress_bench "$bin" ${args[@]+"${args[@]}"} "$log" "$log.gz"
