#!/usr/bin/env bash
# Installs the Debian packages the build needs; skips what is already installed.
# The tests are built with clang and its sanitizer runtime (see test.sh); the program with g++.
set -euo pipefail
# zlib is only for codec_bench, which compares with it when it is there; giflib only for the tests,
# which write marker pictures. The toolkit's private headers give the window tests a smaller
# screen with a panel. The window tests run under four font families, each alone
# (tests/support/fonts): DejaVu Sans, Noto Sans (with Noto Sans Mono), Nimbus Sans and Liberation
# Sans. One test runs the program under a real window manager: an X server without a screen
# (Xvfb), openbox, xdotool to drag its frames, and the X library the test reads them with.
packages=(cmake ninja-build g++ clang libclang-rt-dev lld ccache pkg-config qt6-base-dev qt6-base-private-dev libgl1-mesa-dev libgtest-dev libgmock-dev
  libbenchmark-dev libcurl4-openssl-dev libgif-dev python3 python3-pyftpdlib zlib1g-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-mono fonts-urw-base35 fonts-liberation2 xvfb openbox xdotool libxcb1-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
