#!/usr/bin/env bash
# Installs what is needed, builds, and starts the desktop program on the
# bundled sample log file. Without a display it runs under a virtual one
# for a few seconds and saves what it showed as screenshot.png.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
# Only what is started: the program, its resources and catalogues, and the
# screenshot helper. The test command builds the rest into the same folder.
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target dravdata drav_catalogs drav_screenshot
sample="$here/resources/samples/sample.log"
program="$here/build/bin/dravdata"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program" "$sample"
fi

shot="$here/screenshot.png"
echo "== no display: starting dravdata under Xvfb, screenshot in $shot"
# The virtual session gets its own settings folder, so a user's stored
# window layout neither changes the picture nor is changed by it.
settings="$(mktemp -d)"
trap 'rm -rf "$settings"' EXIT
XDG_CONFIG_HOME="$settings" xvfb-run -a -s "-screen 0 1280x960x24" bash -c '
  "$1" "$2" &
  pid=$!
  sleep 5
  "$3" "$4"
  status=$?
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit $status
' run "$program" "$sample" "$here/build/bin/drav_screenshot" "$shot"
echo "== saved $shot"
