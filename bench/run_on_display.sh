#!/usr/bin/env bash
# Runs a drawing benchmark on a virtual display, so that the figures do not
# depend on a desktop's compositor. Used by the benchmarks' own scripts.
#
# Usage: bash bench/run_on_display.sh TARGET BIN [ARGS...]
# BIN is the program to run; when empty, build-bench/bin/TARGET.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
target="$1"
bin="${2:-$here/build-bench/bin/$target}"
shift 2
if [[ ! -x "$bin" ]]; then
  echo "no benchmark at $bin; build it with:" >&2
  echo "  cmake -S $here -B $here/build-bench -DCMAKE_BUILD_TYPE=Release" >&2
  echo "  cmake --build $here/build-bench -j2 --target $target" >&2
  exit 2
fi
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing (apt-get install xvfb xauth)" >&2
  exit 2
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "$@"
