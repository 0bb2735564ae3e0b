#!/usr/bin/env bash
# Runs the new user's walkthrough under a virtual display and leaves a
# picture of every step in the given folder (default: walkthrough-shots).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-walkthrough-shots}")"
mkdir -p "$out"
cmake --build "$here/build" -j"$(nproc)" --target gui_shell_tests gui_print_tests drav_screenshot >/dev/null
export DRAV_SHOTS_DIR="$out" TZ=UTC LC_ALL=C.UTF-8
xvfb-run -a -s "-screen 0 1280x800x24" "$here/build/bin/gui_shell_tests" --gtest_filter='Walkthrough.*'
# The graph printed to PDF through the print dialog's "Print to File", as a picture.
xvfb-run -a -s "-screen 0 1280x800x24" "$here/build/bin/gui_print_tests" \
  --gtest_filter='PrintOutputTest.PrintsOneLandscapePageToPdf'
pdftoppm -png -r 60 "$out/graph-07-printed.pdf" "$out/graph-07-printed"
ls "$out"
