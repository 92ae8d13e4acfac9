#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing:
# dpkg-dev and lintian make and check the Debian package; man-db, xvfb and
# xdotool let a test run the README's commands, the window included.
set -euo pipefail
packages=(cmake g++ lld make pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev tmux bc clang libclang-rt-dev
          libsdl2-dev libpng-dev console-setup-linux libktoblzcheck1-dev
          libcairo2-dev libfreetype-dev libqrencode-dev fonts-dejavu-core
          cups-client cups-daemon cups-core-drivers poppler-utils qpdf zbar-tools
          dpkg-dev lintian man-db xvfb xdotool)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
