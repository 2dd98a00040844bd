#!/usr/bin/env bash
# The cube view in the real program: a right double click on the board turns
# the flat board into the cube that follows the pointer; a right click stops
# it; a drag with the right button pressed where it stopped turns the cube
# (the view changes); after the next right click the pointer no longer turns
# it; the logic diagram's panel shows beside the board in both views. With
# "Show Candidates in 3D" and the board at the bottom, in the slightly tilted cube a left click on a
# candidate selects it (its marker
# shows round it) and a click beside the cube clears the selection.
# Usage: cube_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# shot <file> <x> <y> <w> <h>: a screen region as PNG.
shot() { import -window root -crop "$4x$5+$2+$3" +repage "$1" 2>/dev/null; }
# Pixels that differ between two shots of one region.
changed() { compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 | awk '{print $1}'; }
# Number of distinct colours of a shot.
colours() { convert "$1" -format '%k' info: 2>/dev/null; }
# move_to <x> <y>: moves the pointer there and waits until the X server has
# it there.
move_to() { xdotool mousemove "$1" "$2"; wait_until 5 pointer_at "$1" "$2"; }

session() {
  local home=$1 out=$1
  start_wm
  start_quelt "$home" || { echo "no window" >"$home/result.txt"; kill "$wm"; return; }
  wait_title "$win" 'duzudi.rir - puzzle' 50
  w=$win
  wait_until 20 board_settled
  xdotool windowactivate --sync "$win" 2>/dev/null
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  # The panel (at 0,28 in the frame window) and a place in it right of the
  # board (the default board at 280,80 in the panel, 504 pixels), where a
  # right click opens no cell menu.
  local vx=$X vy=$((Y + 28)) vw=$WIDTH vh=$((HEIGHT - 28)) bx=$((X + 850)) by=$((Y + 28 + 332))
  # Style > "Styles for 3D" > "Show Candidates in 3D": the cube draws its
  # candidates, the ones a click picks; Style > "Board is Bottom": the board
  # lies under them.
  menu_key "$win" Right Right Right Right Right Right Right Right Right Down Right Down Down Down Down Return
  wait_until 10 no_popup
  menu_key "$win" Right Right Right Right Right Right Right Right Right Down Down Down Down Return
  wait_until 10 no_popup
  local view="${vw}x$vh+$vx+$vy"
  wait_still 10 "$work/flat_screen.png" "$view"
  shot "$out/flat.png" "$vx" "$vy" "$vw" "$vh"
  shot "$out/diag_flat.png" $((X + 166)) $((Y + 28 + 34)) 44 40
  # Right double click: the cube view, turning with the pointer.
  move_to "$bx" "$by"
  xdotool click --repeat 2 --delay 80 3
  wait_shot 20 "$work/flat_screen.png" "$work/cube_screen.png" "$view" gt 5000
  # A right click stops the turning where the pointer is.
  xdotool click 3
  wait_still 10 "$work/cube_screen.png" "$view"
  shot "$out/cube.png" "$vx" "$vy" "$vw" "$vh"
  shot "$out/diag_cube.png" $((X + 166)) $((Y + 28 + 34)) 44 40
  # A right click where it stopped starts the turning again; the pointer's
  # moves turn the cube (the program takes the click and the moves in order).
  xdotool click 3
  for i in 1 2 3 4 5 6; do
    move_to "$((bx - 25 * i))" "$((by + 8 * i))"
  done
  wait_shot 20 "$work/cube_screen.png" "$work/turned_screen.png" "$view" gt 2000
  wait_still 10 "$work/turned_screen.png" "$view"
  shot "$out/turned.png" "$vx" "$vy" "$vw" "$vh"
  # The next right click stops it again: the pointer moves, the cube stays.
  xdotool click 3
  # The status bar, which may say "No paths" while the cube turns, shows the
  # path again as in the flat view; then the view holds still.
  wait_shot 10 "$work/flat_screen.png" "$work/stopped_screen.png" "400x22+$vx+$((vy + vh - 45))" lt 10
  wait_still 10 "$work/stopped_screen.png" "$view"
  shot "$out/stopped.png" "$vx" "$vy" "$vw" "$vh"
  move_to "$((bx - 60))" "$((by - 120))"
  # A cube that stays shows nothing to wait for: time for a turning one to
  # follow the pointer, then the view holding still.
  sleep 1.5
  wait_still 10 "$work/still_screen.png" "$view"
  shot "$out/still.png" "$vx" "$vy" "$vw" "$vh"
  # A slight tilt: the turning again from where it stopped, the pointer a
  # little right of and below the board's centre (the cube's axis), stop.
  # The board's centre on the screen: the panel stands at 0, 53 of the
  # client area, the centre at 532, 332 of the panel.
  local AX AY
  read -r AX AY < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
  local cx=$((AX + 532)) cy=$((AY + 53 + 332))
  move_to "$((bx - 150))" "$((by + 48))"
  xdotool click 3
  move_to "$((cx + 40))" "$((cy + 30))"
  # The stop takes the view the engine drew last: the tilt first shows.
  wait_shot 20 "$work/still_screen.png" "$work/tilt_screen.png" "$view" gt 2000
  wait_still 10 "$work/tilt_screen.png" "$view"
  xdotool click 3
  # The pointer away from the cube; then a candidate's digit (its darkest
  # pixels) nearest to a point up and left of the centre is clicked.
  xdotool mousemove "$((X + 60))" "$((Y + 28 + 600))"
  wait_still 10 "$out/tilted.png" "$view"
  local px py
  read -r px py < <(convert "$out/tilted.png" -crop "240x240+$((cx - 200))+$((cy - 200))" +repage \
      -depth 8 txt:- 2>/dev/null | grep -E '#[0-3][0-9A-Fa-f][0-3][0-9A-Fa-f][0-3][0-9A-Fa-f] ' |
      awk '{ split($1, p, /[,:]/); d = (p[1] - 120) ^ 2 + (p[2] - 120) ^ 2
        if (best == "" || d < best) { best = d; x = p[1]; y = p[2] } }
        END { if (best != "") print x, y }')
  if [ -n "${py:-}" ]; then
    px=$((cx - 200 + px)) py=$((cy - 200 + py))
    echo "candidate $px $py" >"$out/pick.txt"
    xdotool mousemove "$px" "$py" click 1
    xdotool mousemove "$((X + 60))" "$((Y + 28 + 600))"
    local around="60x60+$((px - 30))+$((py - 30))"
    wait_shot 20 "$out/tilted.png" "$out/picked.png" "$around" gt 30
    # A click beside the cube hits nothing: the selection goes.
    xdotool mousemove "$((cx + 350))" "$((cy - 250))" click 1
    xdotool mousemove "$((X + 60))" "$((Y + 28 + 600))"
    wait_shot 20 "$out/tilted.png" "$out/missed.png" "$around" lt 10
  fi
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
read -r _ px py <"$home/pick.txt" 2>/dev/null || fail "no candidate digit found in the tilted cube"
around="60x60+$((px - 30))+$((py - 30))"
n=$(region_diff "$home/tilted.png" "$home/picked.png" "$around")
[ "${n:-0}" -gt 30 ] 2>/dev/null || fail "clicking a candidate of the tilted cube changed $n pixels around it"
n=$(region_diff "$home/tilted.png" "$home/missed.png" "$around")
[ "${n:-999}" -lt 10 ] 2>/dev/null || fail "a click beside the cube left $n pixels of the selection"
for f in diag_flat diag_cube; do
  [ "$(colours "$home/$f.png")" -ge 3 ] 2>/dev/null || fail "no diagram panel in $f"
done
echo "PASS"
