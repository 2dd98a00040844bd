#!/usr/bin/env bash
# Installs what the build needs, builds everything in Release and starts the
# desktop program from its build directory (its home, with data/ beside it).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then
  apt-get update -qq
  apt-get install -y -qq cmake g++ make pkg-config libgtest-dev libbenchmark-dev libpng-dev \
    libwxgtk3.2-dev libgtk-3-dev libx11-dev xdg-utils >/dev/null
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ]; then
  echo "No X display (DISPLAY is not set): built build/quelt, not started."
  exit 0
fi
exec build/quelt
