#!/usr/bin/env bash
# Installs every Debian package that the build, the program and the tests need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config git
  # game and engine pipe
  libboost-dev libboost-filesystem-dev libspdlog-dev libfmt-dev gnugo
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  # view and GUI
  libglm-dev libfreetype-dev libpugixml-dev libsdl2-dev libglew-dev libgl-dev
  libgl1-mesa-dri libglx-mesa0 libopengl0
  # sound
  libsndfile1-dev portaudio19-dev libasound2-dev libjack-jackd2-dev
  # fonts put in place by the build
  fonts-dejavu-core fonts-linuxlibertine
  # headless display for the window tests
  xvfb xauth xfonts-base xdotool x11-utils
  # pacing the silent sound device of machines without a sound card
  pv
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
