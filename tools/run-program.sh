#!/usr/bin/env bash
# Installs what the program needs (as root; otherwise names what is missing),
# builds the desktop program in Release and starts it from its build
# directory, its home (data/ is copied beside it).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
need_packages cmake g++ make pkg-config libpng-dev libwxgtk3.2-dev libgtk-3-dev libx11-dev xdg-utils
# The tests and benchmarks belong to tools/run-tests.sh.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUELT_TESTS=OFF -DQUELT_BENCH=OFF -DQUELT_ENGINE_ONLY=OFF
cmake --build build -j"$(nproc)" --target quelt
echo "The program's home is $PWD/build: its settings (quelt.dfs), puzzle/, library/ and the files it writes live there."
if [ -z "${DISPLAY:-}" ]; then
  echo "No X display (DISPLAY is not set): built build/quelt, not started."
  exit 0
fi
exec build/quelt
