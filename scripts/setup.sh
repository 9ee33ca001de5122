#!/usr/bin/env bash
# Installs every Debian package the project needs, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libwxgtk3.2-dev
  libsqlite3-dev sqlite3
  libsdl2-dev
  libvorbis-dev libogg-dev
  libfontconfig-dev
  libcairo2-dev libpango1.0-dev
  espeak-ng
  fonts-ipafont-gothic fonts-dejavu-core
  xvfb xauth x11-utils xdotool imagemagick
  openbox metacity
  ccache
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
