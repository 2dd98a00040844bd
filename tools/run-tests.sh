#!/usr/bin/env bash
# Installs what the build needs, builds the engine, the desktop program and
# their tests with AddressSanitizer and UBSan, and runs every test (the GUI
# tests under Xvfb with the openbox window manager).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then
  apt-get update -qq
  apt-get install -y -qq cmake g++ make pkg-config libgtest-dev libbenchmark-dev libpng-dev \
    libwxgtk3.2-dev libgtk-3-dev libx11-dev xdg-utils xvfb xauth xdotool openbox wmctrl \
    imagemagick >/dev/null
fi
cmake -S . -B build-test -DQUELT_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j"$(nproc)"
cd build-test
ctest --output-on-failure -j"$(nproc)"
