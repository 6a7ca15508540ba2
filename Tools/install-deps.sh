#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Marlowind
# need, but only those that are missing, so a second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl1.2-dev libopenal-dev libvorbis-dev libjpeg-dev libfreetype-dev
  libagg-dev zlib1g-dev libevdev-dev libpixman-1-dev libx11-dev
  fonts-dejavu-core fonts-quicksand
  xvfb xauth imagemagick xdotool xclip zip unzip
  xdg-utils
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
