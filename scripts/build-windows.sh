#!/usr/bin/env bash
# Cross-builds DravData for 64-bit Windows with MinGW-w64: dravdata.exe,
# dravlog.exe, the test programs and the installer, into build-win/ (or the
# folder given). The toolchain and the toolkit come from
# scripts/windows-deps.sh (built once per machine, cached outside the tree).
#
#   bash scripts/build-windows.sh [BUILD_DIR] [extra CMake arguments]
#
# Results: BUILD_DIR/bin/dravdata.exe, BUILD_DIR/bin/dravlog.exe and
# BUILD_DIR/DravData-<version>-setup.exe.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build-win}"
shift || true
prefix="$(bash "$here/scripts/windows-deps.sh" | tail -1)"
cmake -S "$here" -B "$here/$dir" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DDRAV_WIN_PREFIX="$prefix" "$@" >/dev/null
cmake --build "$here/$dir" -j"$(nproc)"
cmake --build "$here/$dir" --target installer
echo "== Windows build done in ${SECONDS} s"
