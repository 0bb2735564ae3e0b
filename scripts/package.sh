#!/usr/bin/env bash
# Builds the Debian package: a clean Release build in a folder (default:
# build-pkg) with Debian's hardening flags, without the tests, then
# cpack -G DEB, then lintian on the result. Prints the path of the .deb last.
#
#   bash scripts/package.sh [BUILD_DIR]
#   sudo apt install ./build-pkg/dravdata_*.deb
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build-pkg}"
case "$dir" in /*) ;; *) dir="$here/$dir" ;; esac

for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "package.sh: $tool is missing; run scripts/install-deps.sh first" >&2
    exit 2
  fi
done

# A clean tree, so that nothing from an earlier configuration (a sanitizer
# build, another prefix) reaches the package. Only a build folder is emptied.
if [ "$dir" = "$here" ] || { [ -e "$dir" ] && [ ! -f "$dir/CMakeCache.txt" ]; }; then
  echo "package.sh: $dir is not a build folder; name a new or a build folder" >&2
  exit 2
fi
rm -rf "$dir"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DDRAV_BUILD_TESTS=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$dir" -j"$(nproc)"

(cd "$dir" && cpack -G DEB)
deb="$(ls "$dir"/dravdata_*.deb)"

# Errors and warnings of lintian fail the script; its remarks are printed.
lintian --info --display-info --fail-on error,warning "$deb"
echo "$deb"
