#!/usr/bin/env bash
# Installs what is needed, builds, and runs the program's main job on the
# bundled sample log file.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh" build
sample="$here/resources/samples/sample.log"
echo "== dravlog check $sample"
"$here/build/bin/dravlog" check "$sample"
echo "== dravlog dump --summary $sample"
"$here/build/bin/dravlog" dump --summary "$sample"
