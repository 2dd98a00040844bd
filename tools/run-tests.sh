#!/usr/bin/env bash
# Installs what the build needs, builds the engine, the desktop program and
# their tests with AddressSanitizer and UBSan, and runs every test (the GUI
# tests under Xvfb with the openbox window manager). Then builds the tests
# again with ThreadSanitizer and runs the suites that start the engine
# thread, so that a data race between the engine and the GUI side fails.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" = 0 ]; then
  apt-get update -qq
  apt-get install -y -qq cmake g++ make pkg-config libgtest-dev libbenchmark-dev libpng-dev \
    libwxgtk3.2-dev libgtk-3-dev libx11-dev xdg-utils xvfb xauth xdotool openbox wmctrl \
    imagemagick xclip >/dev/null
fi
cmake -S . -B build-test -DQUELT_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j"$(nproc)"
(cd build-test && ctest --output-on-failure -j"$(nproc)")

# The suites that run the engine thread beside the test (GUI) thread, and the
# GUI entry points that take the engine lock.
TSAN_SUITES='^(EngineLoop|PuzzleLoop|EngineView|MethodOrderAtStart|SolvedGridPass|Table/GuiEntryPoints)\.'
cmake -S . -B build-tsan -DQUELT_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_BENCH=OFF
cmake --build build-tsan -j"$(nproc)" --target quelt_tests
cd build-tsan
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --output-on-failure --no-tests=error -j"$(nproc)" -R "$TSAN_SUITES"
