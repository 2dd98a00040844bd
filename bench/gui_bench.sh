#!/usr/bin/env bash
# GUI benchmarks of the real program under Xvfb: runs quelt_gui_bench (see
# bench/gui/gui_bench.cpp) in a fresh home made from the build, so that the
# settings it saves at exit never reach the build's own files. Extra
# arguments go to the program (--idle-seconds N, --only a,b).
# Usage: bench/gui_bench.sh [build directory] [arguments...]
#        (default build-bench: cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUELT_BENCH=ON)
set -uo pipefail
build=${1:-build-bench}
shift || true
[ -x "$build/quelt_gui_bench" ] || { echo "no $build/quelt_gui_bench"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home"
cp "$build/quelt_gui_bench" "$home/"
for d in bitmaps gfonts hhelp library puzzle; do cp -r "$build/$d" "$home/$d"; done
cp "$build/queltbak.dfs" "$build/iconx.ico" "$home/"
# The program makes its default puzzle file, as at a first start.
rm -f "$home/puzzle/duzudi.rir"
ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1280x1024x24" "$home/quelt_gui_bench" "$@" |
  grep -v -E '^(=====>|cmd=)'
