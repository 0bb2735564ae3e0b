#!/usr/bin/env bash
# Runs the new user's walkthrough under a virtual display and leaves a
# picture of every step in the given folder (default: walkthrough-shots).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-walkthrough-shots}")"
mkdir -p "$out"
cmake --build "$here/build" -j"$(nproc)" --target gui_shell_tests drav_screenshot >/dev/null
DRAV_SHOTS_DIR="$out" TZ=UTC LC_ALL=C.UTF-8 xvfb-run -a -s "-screen 0 1280x800x24" \
  "$here/build/bin/gui_shell_tests" --gtest_filter='Walkthrough.*'
ls "$out"
