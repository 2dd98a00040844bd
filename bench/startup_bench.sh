#!/usr/bin/env bash
# Whole-program benchmark: starts the desktop program under Xvfb in a fresh
# home made from the build, reports the time until its window is mapped and
# the CPU it uses while idle over 10 seconds, then closes it.
# Usage: bench/startup_bench.sh [build directory]   (default: build)
set -uo pipefail
build=${1:-build}
if [ "${2:-}" = --session ]; then
  home=$3
  t0=$(date +%s%N)
  "$home/quelt" >"$home/out.txt" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 1 1000); do
    win=$(xdotool search --onlyvisible --name "Quelt Linux " 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.005
  done
  t1=$(date +%s%N)
  [ -n "$win" ] || { echo "no window"; kill "$pid"; exit 1; }
  echo "start_to_window_ms $(( (t1 - t0) / 1000000 ))"
  # First painted board: dark ink in the board region (default 504-pixel board
  # at 280,80 of the panel, which sits at 0,28 in the frame).
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(X|Y)=')"
  painted=0
  for _ in $(seq 1 200); do
    light=$(import -window root miff:- 2>/dev/null |
      convert - -crop "504x504+$((X + 280))+$((Y + 108))" -colorspace gray -threshold 50% \
        -format '%[fx:mean]' info: 2>/dev/null)
    awk -v l="${light:-1}" 'BEGIN{exit !(l < 0.98)}' && { painted=1; break; }
  done
  t2=$(date +%s%N)
  if [ "$painted" = 1 ]; then
    echo "start_to_board_ms $(( (t2 - t0) / 1000000 )) (upper bound: a screenshot a try)"
  else
    echo "start_to_board_ms none (no board painted)"
  fi
  sleep 2
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  a=$(ticks)
  sleep 10
  b=$(ticks)
  hz=$(getconf CLK_TCK)
  echo "idle_cpu_percent_of_one_core $(awk -v d=$((b - a)) -v hz="$hz" 'BEGIN{printf "%.2f", 100*d/hz/10}')"
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
mkdir -p "$home"
cp "$build/quelt" "$home/"
for d in bitmaps gfonts hhelp library puzzle; do cp -r "$build/$d" "$home/$d"; done
cp "$build/queltbak.dfs" "$build/iconx.ico" "$home/"
ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$build" --session "$home"
