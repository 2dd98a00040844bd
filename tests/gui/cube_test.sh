#!/usr/bin/env bash
# The cube view in the real program: a right double click on the board turns
# the flat board into the cube that follows the pointer; a right click stops
# it; a drag with the right button pressed where it stopped turns the cube
# (the view changes); after the next right click the pointer no longer turns
# it; the logic diagram's panel shows beside the board in both views.
# Usage: cube_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# shot <file> <x> <y> <w> <h>: a screen region as PNG.
shot() { import -window root -crop "$4x$5+$2+$3" +repage "$1" 2>/dev/null; }
# Pixels that differ between two shots of one region.
changed() { compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 | awk '{print $1}'; }
# Number of distinct colours of a shot.
colours() { convert "$1" -format '%k' info: 2>/dev/null; }

session() {
  local home=$1 out=$1
  start_wm
  start_quelt "$home" || { echo "no window" >"$home/result.txt"; kill "$wm"; return; }
  wait_title "$win" 'duzudi.rir - puzzle' 50
  sleep 1.5
  xdotool windowactivate --sync "$win" 2>/dev/null
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  # The panel (at 0,28 in the frame window) and a place in it right of the
  # board (the default board at 280,80 in the panel, 504 pixels), where a
  # right click opens no cell menu.
  local vx=$X vy=$((Y + 28)) vw=$WIDTH vh=$((HEIGHT - 28)) bx=$((X + 850)) by=$((Y + 28 + 332))
  shot "$out/flat.png" "$vx" "$vy" "$vw" "$vh"
  shot "$out/diag_flat.png" $((X + 166)) $((Y + 28 + 34)) 44 40
  # Right double click: the cube view, turning with the pointer.
  xdotool mousemove "$bx" "$by"
  sleep 0.2
  xdotool click --repeat 2 --delay 80 3
  sleep 1.5
  # A right click stops the turning where the pointer is.
  xdotool click 3
  sleep 1.5
  shot "$out/cube.png" "$vx" "$vy" "$vw" "$vh"
  shot "$out/diag_cube.png" $((X + 166)) $((Y + 28 + 34)) 44 40
  # A right click where it stopped starts the turning again; the pointer's
  # moves turn the cube.
  xdotool click 3
  sleep 0.5
  for i in 1 2 3 4 5 6; do
    xdotool mousemove "$((bx - 25 * i))" "$((by + 8 * i))"
    sleep 0.15
  done
  sleep 1.5
  shot "$out/turned.png" "$vx" "$vy" "$vw" "$vh"
  # The next right click stops it again: the pointer moves, the cube stays.
  xdotool click 3
  sleep 1.5
  shot "$out/stopped.png" "$vx" "$vy" "$vw" "$vh"
  xdotool mousemove "$((bx - 60))" "$((by - 120))"
  sleep 1.5
  shot "$out/still.png" "$vx" "$vy" "$vw" "$vh"
  quit_quelt 30
  kill "$wm" 2>/dev/null
  echo "$status" >"$home/status.txt"
}

in_session "$@"
setup "$1" "$2"
xsession 180 --session "$home" "$work" || fail "session failed"
# KEEP_SHOTS=dir keeps the screenshots for a look.
[ -n "${KEEP_SHOTS:-}" ] && cp "$home"/*.png "$KEEP_SHOTS"/
[ -f "$home/result.txt" ] && fail "$(cat "$home/result.txt")"
[ "$(cat "$home/status.txt" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$home/status.txt" 2>/dev/null)"
grep -q "wx assertion failed" "$home/out.txt" && { cat "$home/out.txt"; fail "toolkit assertion"; }
for f in flat cube turned stopped still diag_flat diag_cube; do [ -s "$home/$f.png" ] || fail "no screenshot $f"; done
n=$(changed "$home/flat.png" "$home/cube.png")
[ "${n:-0}" -gt 5000 ] 2>/dev/null || fail "the right double click did not show the cube ($n pixels changed)"
n=$(changed "$home/cube.png" "$home/turned.png")
[ "${n:-0}" -gt 2000 ] 2>/dev/null || fail "the restarted turning did not follow the pointer ($n pixels changed)"
n=$(changed "$home/stopped.png" "$home/still.png")
[ "${n:-1}" -lt 200 ] 2>/dev/null || fail "the stopped cube still followed the pointer ($n pixels changed)"
for f in diag_flat diag_cube; do
  [ "$(colours "$home/$f.png")" -ge 3 ] 2>/dev/null || fail "no diagram panel in $f"
done
echo "PASS"
