#!/usr/bin/env bash
# Installs what the build needs (as root; otherwise names what is missing),
# builds the engine, the desktop program and their tests with AddressSanitizer
# and UBSan, and runs every test (the GUI tests under Xvfb with the openbox
# window manager, three at a time beside the engine tests). Meanwhile it builds
# the engine and the program with ThreadSanitizer, then runs the suites that
# start the engine thread and the program itself driven by GUI scripts
# (tests/tsan/program_test.sh), so that a data race between the engine and the
# GUI side fails. The benchmarks are built by their own commands
# (bench/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/packages.sh
need_packages cmake g++ make pkg-config python3 libgtest-dev libpng-dev \
  libwxgtk3.2-dev libgtk-3-dev libx11-dev xdg-utils xvfb xauth xdotool openbox wmctrl \
  imagemagick xclip x11-utils
jobs=$(nproc)
start=$(date +%s)
stamp() { echo "== $1: $(($(date +%s) - start)) s"; }

cmake -S . -B build-test -DQUELT_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_BENCH=OFF -DQUELT_PCH=ON
cmake -S . -B build-tsan -DQUELT_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELT_BENCH=OFF -DQUELT_PCH=ON
cmake --build build-test -j"$jobs" 2>&1 | tee build-test/build.log
stamp "sanitizer build"

# The ThreadSanitizer build takes the processor time the tests leave.
nice -n 15 cmake --build build-tsan -j"$jobs" --target quelt_tests quelt > build-tsan/build.log 2>&1 &
tsan_build=$!
status=0
# The builds stay free of compiler warnings; a user's build is not stopped
# by one (no -Werror), this run is.
warnings() {
  grep -q "warning:" "$1" || return 0
  echo "== the build in $(dirname "$1") printed warnings:"
  grep "warning:" "$1" | sort -u
  status=1
}
warnings build-test/build.log
# Sleeping GUI sessions leave room for more engine tests than processors.
sessions=$PWD/tests/gui/sessions.json
(cd build-test && ctest --output-on-failure -j"$((jobs + 4))" --resource-spec-file "$sessions") ||
  status=1
stamp "tests"
if ! wait $tsan_build; then
  cat build-tsan/build.log
  exit 1
fi
stamp "ThreadSanitizer build"
warnings build-tsan/build.log

# The suites that run the engine thread beside the test (GUI) thread, the
# GUI entry points that take the engine lock, and SOLVE with FPERM's sweep
# workers.
TSAN_SUITES='^((EngineLoop|PuzzleLoop|EngineView|MethodOrderAtStart|SolvedGridPass|Table/GuiEntryPoints|SolverFingerprint|FinderProgress)\.|FastFinders\..*Sweep)'
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --output-on-failure --no-tests=error -j"$jobs" -R "$TSAN_SUITES") || status=1
stamp "ThreadSanitizer tests"

# The program under ThreadSanitizer, two to four GUI sessions at a time.
tsan_sessions=$((jobs < 2 ? 2 : jobs > 4 ? 4 : jobs))
(cd build-tsan && QUELT_TSAN_JOBS=$tsan_sessions ctest --output-on-failure --no-tests=error -R '^tsan_program$') ||
  status=1
stamp "ThreadSanitizer program"
exit $status
