#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libcairo2-dev wx3.2-i18n zlib1g-dev gettext libudev-dev
  googletest libgtest-dev
  xvfb xauth poppler-utils
  clang libclang-rt-14-dev clang-format-14 clang-format
  dpkg-dev lintian appstream desktop-file-utils shared-mime-info
  libfile-mimeinfo-perl libglib2.0-bin python3
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(python3-pandas linux-perf)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
