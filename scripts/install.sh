#!/usr/bin/env bash
# Installs what is missing, builds, makes the Debian package build/ueber_*.deb
# and installs it with apt-get (through sudo when not run as root): then
# `ueber` is a command, `man ueber` its manual page, and the desktop's menu
# starts it in the user's data directory.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
bash "$src/scripts/build.sh"
rm -f "$src"/build/ueber_*.deb
(cd "$src/build" && cpack -G DEB >>"$src/build/run.log" 2>&1) || {
  echo "ueber: Das Paket lässt sich nicht bauen; die Meldungen stehen in $src/build/run.log" >&2
  exit 1
}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
deb=$(ls "$src"/build/ueber_*.deb)
echo "ueber: installiere $deb" >&2
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$deb" >/dev/null
echo "ueber: installiert; ueber --help zeigt, wie es geht." >&2
