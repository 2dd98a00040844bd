#!/usr/bin/env bash
# The real X clipboard: a puzzle line put there with xclip is pasted into the
# running program (Ctrl-V, OK in the "Data" box) and copied back out (Ctrl-C)
# as the loaded puzzle; a text of 2,999 characters is refused without the box
# and leaves the puzzle loaded.
# Usage: clipboard_test.sh <quelt executable> <build directory>
set -uo pipefail
fail() { echo "FAIL: $*"; exit 1; }
PUZZLE=000000010400000000020000000000050604008000300001090000300400200050100000000807000

make_home() {  # make_home <dir>: the program and its data directories
  mkdir -p "$1"
  cp "$exe" "$1/quelt"
  for d in bitmaps gfonts hhelp library puzzle; do cp -r "$build/$d" "$1/$d"; done
  cp "$build/queltbak.dfs" "$build/iconx.ico" "$1/"
  rm -f "$1/puzzle/duzudi.rir"
}

wait_window() {  # wait_window <name>: prints the window id, or nothing
  local w=""
  for _ in $(seq 1 "${2:-50}"); do
    w=$(xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}

keys() {  # keys <window> <key>: focus the window and press the key
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null
  sleep 0.3
  xdotool key --clearmodifiers "$2"
}

clip_out() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }

session() {
  local home=$1
  openbox >/dev/null 2>&1 &
  local wm=$!
  "$home/quelt" >"$home/out.txt" 2>"$home/err.txt" &
  local pid=$!
  local win
  win=$(wait_window "Quelt Linux " 100)
  [ -n "$win" ] || { echo "no window" >"$home/result.txt"; kill "$pid"; kill "$wm"; return; }
  for _ in $(seq 1 50); do
    xdotool getwindowname "$win" 2>/dev/null | grep -q 'duzudi.rir - puzzle' && break
    sleep 0.1
  done
  sleep 1
  # Paste: the "Data" box shows the text; OK pastes it.
  printf '%s' "$PUZZLE" | xclip -selection clipboard
  keys "$win" ctrl+v
  local box
  box=$(wait_window '^Data$' 50)
  if [ -z "$box" ]; then
    echo "no Data box" >"$home/result.txt"
  else
    keys "$box" Return
    sleep 1.5
    keys "$win" ctrl+c
    sleep 0.5
    clip_out >"$home/copied.txt"
    # A text one byte over the limit: refused, no box, the puzzle stays.
    head -c 2999 /dev/zero | tr '\0' 'x' | xclip -selection clipboard
    keys "$win" ctrl+v
    box=$(wait_window '^Data$' 20)
    if [ -n "$box" ]; then
      echo "Data box for a long text" >"$home/result.txt"
      keys "$box" Escape
    fi
    keys "$win" ctrl+c
    sleep 0.5
    clip_out >"$home/copied2.txt"
  fi
  wmctrl -c "Quelt Linux "
  local status=124
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; status=$?; break; fi
    sleep 0.1
  done
  [ "$status" = 124 ] && kill -9 "$pid"
  kill "$wm" 2>/dev/null
  echo "$status" >"$home/status.txt"
}

if [ "${1:-}" = --session ]; then
  session "$2"
  exit 0
fi
exe=$1
build=$2
command -v xclip >/dev/null || fail "xclip is not installed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
make_home "$home"
timeout 90 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --session "$home" || fail "session failed"
[ -f "$home/result.txt" ] && { cat "$home/out.txt"; fail "$(cat "$home/result.txt")"; }
[ "$(cat "$home/status.txt" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$home/status.txt" 2>/dev/null)"
grep -q "wx assertion failed" "$home/out.txt" && { cat "$home/out.txt"; fail "toolkit assertion"; }
[ "$(head -1 "$home/copied.txt" | tr -d '\r')" = "$PUZZLE" ] ||
  { head -3 "$home/copied.txt"; fail "the pasted puzzle was not loaded"; }
grep -q '^+---' "$home/copied.txt" || fail "no pencil-mark grid in the copy"
[ "$(head -1 "$home/copied2.txt" | tr -d '\r')" = "$PUZZLE" ] ||
  { head -3 "$home/copied2.txt"; fail "the refused paste changed the puzzle"; }
echo "PASS"
