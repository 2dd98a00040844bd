#!/usr/bin/env bash
# Installs what the build needs, builds everything in Release and starts the
# desktop program from its build directory (its home).
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then
  apt-get update -qq
  apt-get install -y -qq cmake g++ make libgtest-dev libbenchmark-dev libpng-dev \
    libwxgtk3.2-dev libgtk-3-dev libx11-dev >/dev/null
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
if [ -x build/quelt ]; then
  exec build/quelt
fi
echo "The desktop program is not built yet: the engine library and its tests are."
