#!/usr/bin/env bash
# Installs the Windows cross toolchain (MinGW-w64, Wine, NSIS) from Debian's
# packages and builds what Debian does not ship for it: wxWidgets 3.2 (the
# version Debian ships, from its own source package), static, with the
# libpng and expat it needs, and GoogleTest.
#
# The result lives outside the source tree, in a folder named after the
# source versions and the recipe below, so a machine builds it once:
#   ${DRAV_WIN_CACHE:-/var/cache/dravdata-win}/<key>/{wx,deps,gtest}
# wx-config bakes that path in, so it must not move. Prints the folder.
#
#   windows-deps.sh [--packages-only]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

packages=(
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  libz-mingw-w64-dev wine wine64 nsis dpkg-dev cmake make xvfb xauth x11-utils
  googletest
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
fi
[ "${1:-}" = "--packages-only" ] && exit 0

need_sources() {
  if ! apt-cache showsrc wxwidgets3.2 2>/dev/null | grep -q '^Version:'; then
    echo "Adding the Debian 12 source archive for apt-get source" >&2
    $SUDO tee /etc/apt/sources.list.d/dravdata-src.sources >/dev/null <<'EOF2'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF2
    $SUDO apt-get update -qq
  fi
}
need_sources
# The versions the suite offers now: older ones leave the archive, so the
# cache key follows them instead of pinning.
src_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1; }
wx_version="$(src_version wxwidgets3.2)"
png_version="$(src_version libpng1.6)"
expat_version="$(src_version expat)"
gtest_version="$(src_version googletest)"

cache_root="${DRAV_WIN_CACHE:-/var/cache/dravdata-win}"
# Raise the recipe number whenever a build step or option below changes, so
# that machines build afresh instead of reusing the old result.
recipe=1
key="wx-${wx_version%%+*}-$(echo "$recipe $wx_version $png_version $expat_version $gtest_version" |
  sha256sum | cut -c1-12)"
prefix="$cache_root/$key"
if [ -f "$prefix/complete" ]; then
  echo "$prefix"
  exit 0
fi

$SUDO mkdir -p "$cache_root"
[ -n "$SUDO" ] && $SUDO chown "$(id -u):$(id -g)" "$cache_root"
rm -rf "$prefix"
work="$(mktemp -d "$cache_root/build.XXXXXX")"
trap 'rm -rf "$work"' EXIT
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
host=x86_64-w64-mingw32

cd "$work"
echo "== fetching sources" >&2
apt-get source -qq --only-source "wxwidgets3.2=$wx_version" "libpng1.6=$png_version" \
  "expat=$expat_version" "googletest=$gtest_version" >/dev/null 2>&1 ||
  apt-get source --only-source "wxwidgets3.2=$wx_version" "libpng1.6=$png_version" \
    "expat=$expat_version" "googletest=$gtest_version" >&2

deps="$prefix/deps"
cmake_cross() {
  local src="$1" dst="$2"
  shift 2
  cmake -S "$src" -B "$dst" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" "$@" >/dev/null
  cmake --build "$dst" -j"$jobs" >/dev/null
  cmake --install "$dst" >/dev/null
}

echo "== libpng and expat for $host" >&2
cmake_cross libpng1.6-*/ png-build -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -DZLIB_ROOT=/usr/$host
expat_src="$(ls -d expat-*/)expat"
# Its configured header says "#define XML_DTD" with no value, which the
# sources' "#if XML_DTD == 1" cannot read in a cross build.
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat_src/expat_config.h.cmake"
cmake_cross "$expat_src" expat-build -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
  -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
  -DEXPAT_BUILD_PKGCONFIG=OFF

echo "== GoogleTest for $host" >&2
gtest_src="$(ls -d googletest-*/)"
cmake -S "$gtest_src" -B gtest-build -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix/gtest" \
  -Dgtest_disable_pthreads=OFF >/dev/null
cmake --build gtest-build -j"$jobs" >/dev/null
cmake --install gtest-build >/dev/null

echo "== wxWidgets $wx_version for $host (about 20 minutes on two cores)" >&2
wx_src="$(cd wxwidgets3.2-*/ && pwd)"
mkdir wx-build
(
  cd wx-build
  "$wx_src/configure" --host=$host --build=x86_64-linux-gnu --prefix="$prefix/wx" \
    CC=$host-gcc-posix CXX=$host-g++-posix \
    CPPFLAGS="-I$deps/include -I/usr/$host/include" LDFLAGS="-L$deps/lib -L/usr/$host/lib" \
    --disable-shared --enable-unicode --with-msw --disable-debug_info \
    --enable-aui --enable-html --enable-htmlhelp --enable-xrc --enable-printarch \
    --enable-metafile --enable-grid --enable-svg \
    --disable-stc --disable-webview --disable-mediactrl --disable-richtext \
    --disable-propgrid --disable-ribbon --without-opengl --disable-sound \
    --with-zlib=sys --with-libpng=sys --with-libjpeg=no --with-libtiff=no \
    --with-expat=sys --with-regex=builtin --with-liblzma=no --without-libcurl \
    >configure.log 2>&1 || { tail -40 configure.log >&2; exit 1; }
  make -j"$jobs" >make.log 2>&1 || { tail -60 make.log >&2; exit 1; }
  make install >/dev/null
)
touch "$prefix/complete"
echo "$prefix"
