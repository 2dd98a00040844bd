#!/usr/bin/env bash
# Whole-program benchmark: starts the desktop program under Xvfb in a fresh
# home made from the build, reports the time until its window is mapped and
# the time until the board region shows the grid, and the CPU it uses while
# idle over 30 seconds, then closes it. The X server takes a display no other
# server holds (it picks the number itself, -displayfd); a start that fails
# says why: the server's or the program's own words.
# Usage: bench/startup_bench.sh [build directory]   (default: build)
set -uo pipefail
build=${1:-build}
# How long the program may take to show its window, in seconds.
WINDOW_LIMIT=${STARTUP_WINDOW_LIMIT:-60}
if [ "${2:-}" = --session ]; then
  home=$3
  t0=$(date +%s%N)
  "$home/quelt" >"$home/out.txt" 2>&1 &
  pid=$!
  win=""
  end=$((SECONDS + WINDOW_LIMIT))
  while [ "$SECONDS" -lt "$end" ]; do
    win=$(xdotool search --onlyvisible --name "Quelt Linux " 2>/dev/null | head -1)
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.005
  done
  t1=$(date +%s%N)
  if [ -z "$win" ]; then
    if kill -0 "$pid" 2>/dev/null; then
      echo "no window: the program still ran after ${WINDOW_LIMIT} s on display $DISPLAY"
      kill "$pid"
    else
      wait "$pid"
      echo "no window: the program exited with status $? on display $DISPLAY"
    fi
    echo "--- the program's output"
    tail -n 20 "$home/out.txt"
    exit 1
  fi
  echo "start_to_window_ms $(( (t1 - t0) / 1000000 ))"
  # First painted board: the area right of the status column (the default
  # 504-pixel board lies inside it) must hold the grid, a light field crossed
  # by grey lines, so neither a black nor a blank window counts. Thresholded
  # at 80%, the area is averaged per column and per row; the grid gives at
  # least six narrow runs of dark columns and of dark rows (its inner lines).
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(X|Y)=')"
  crop="670x600+$((X + 230))+$((Y + 90))"
  shot=$home/board.png
  # Runs of columns (or rows) more than 60% dark in ImageMagick's text
  # listing; a run wider than 20 pixels is no grid line and fails the count.
  dark_runs() {
    awk -F'[(),]+' '/^[0-9]/ {dark = ($3 + 0) < 102
        if (dark) { w++; if (!prev) runs++ } else w = 0
        if (w > 20) wide = 1; prev = dark}
      END {print wide ? 999 : runs + 0}'
  }
  grid_shown() {
    import -window root miff:- 2>/dev/null |
      convert - -crop "$crop" +repage -colorspace gray -threshold 80% "$shot" 2>/dev/null ||
      return 1
    # The board was there when the screenshot had been taken.
    t2=$(date +%s%N)
    local cols rows light
    light=$(convert "$shot" -format '%[fx:mean]' info: 2>/dev/null)
    cols=$(convert "$shot" -scale '670x1!' -depth 8 txt:- 2>/dev/null | dark_runs)
    rows=$(convert "$shot" -scale '1x600!' -depth 8 txt:- 2>/dev/null | dark_runs)
    awk -v l="${light:-0}" -v c="${cols:-0}" -v r="${rows:-0}" \
      'BEGIN{exit !(l > 0.6 && l < 0.995 && c >= 6 && c <= 40 && r >= 6 && r <= 40)}'
  }
  painted=0
  for _ in $(seq 1 200); do
    grid_shown && { painted=1; break; }
  done
  if [ "$painted" = 1 ]; then
    echo "start_to_board_ms $(( (t2 - t0) / 1000000 )) (upper bound: the end of the screenshot that showed it)"
  else
    echo "start_to_board_ms none (no board painted)"
  fi
  [ -n "${STARTUP_KEEP_SHOT:-}" ] && cp "$shot" "$STARTUP_KEEP_SHOT"
  sleep 2
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  a=$(ticks)
  sleep 30
  b=$(ticks)
  hz=$(getconf CLK_TCK)
  echo "idle_cpu_percent_of_one_core $(awk -v d=$((b - a)) -v hz="$hz" 'BEGIN{printf "%.2f", 100*d/hz/30}')"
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
# The server writes its display number once it listens on every socket of
# that number; a number another server holds (its lock file, or its socket
# in a namespace this one cannot see) is passed over.
exec {numbers}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.txt")
xvfb=$!
display=""
read -r -t 30 display <&"$numbers"
if [ -z "$display" ]; then
  if kill -0 "$xvfb" 2>/dev/null; then echo "no display: the X server named none within 30 s"; kill "$xvfb"
  else echo "no display: the X server did not start"; fi
  echo "--- the X server's output"
  tail -n 20 "$work/xvfb.txt"
  exit 1
fi
DISPLAY=:$display ASAN_OPTIONS=detect_leaks=0 bash "$0" "$build" --session "$home"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit "$status"
