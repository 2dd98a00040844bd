#!/usr/bin/env bash
# The logic diagram from the board in the real program under Xvfb, with a
# truth made by two clicks on the board as the shown path: a double click on
# the diagram's mode marker switches it from the frame to the small panel,
# another to the large one, a third back to the frame; a single click on the
# marker, and a press, drag and release on the panel, are the diagram's and
# change nothing else. (Dragging rows and columns is tested in the engine.)
# Usage: diagram_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

session() {
  local home=$1 out=$1/result.txt
  : >"$out"
  start_board "$home" || return
  # The client area's place on the screen (the window manager's frame aside).
  local AX AY
  read -r AX AY < <(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
  echo "origin $AX $AY" >>"$out"
  keys "$w" ctrl+c
  sleep 1
  clip_out >"$home/copy0.txt"
  # The panel stands at 0, 53 of the client area (below the menu bar and
  # the toolbar), the board (pitch 56) at 280, 80 of the panel.
  local ox=$AX oy=$((AY + 53))
  local bx=$((ox + 280)) by=$((oy + 80))
  # A digit k open (not given) in exactly two cells a, b of a row R, both in
  # one box, and a cell of that box in row r, column x, other than R and a's
  # column, holding k.
  local R a b k r x
  read -r R a b k r x < <(awk 'NR == 1 { p = $1 } /^\|/ { gsub(/[|\r]/, " "); n++; for (i = 1; i <= 9; i++) c[n, i] = $i }
      END { for (R = 1; R <= 9; R++) for (k = 1; k <= 9; k++) { n = 0
          for (i = 1; i <= 9; i++) if (substr(p, 9 * (R - 1) + i, 1) == "0" && index(c[R, i], k)) cols[++n] = i
          if (n != 2 || int((cols[1] - 1) / 3) != int((cols[2] - 1) / 3)) continue
          b0 = 3 * int((cols[1] - 1) / 3); r0 = 3 * int((R - 1) / 3)
          for (r = r0 + 1; r <= r0 + 3; r++) for (i = b0 + 1; i <= b0 + 3; i++)
            if (r != R && i != cols[1] && substr(p, 9 * (r - 1) + i, 1) == "0" && index(c[r, i], k)) {
              print R, cols[1], cols[2], k, r, i; exit } } }' "$home/copy0.txt")
  [ -n "${x:-}" ] || { echo "no pointing found" >>"$out"; quit_quelt 10; kill "$wm"; return; }
  echo "pointing $R $a $b $k $r $x" >>"$out"
  # cand <row> <col> <digit>: a click on the candidate's place.
  cand() {
    local d=$(($3 - 1))
    xdotool mousemove $((bx + ($2 - 1) * 56 + (d % 3) * 56 / 3 + 9)) \
      $((by + ($1 - 1) * 56 + (d / 3) * 56 / 3 + 9)) click 1
    sleep 0.5
  }
  # Two clicks in row R choose the row set: a truth, the shown path.
  cand "$R" "$a" "$k"
  cand "$R" "$b" "$k"
  sleep 1.5
  # The diagram's corner is at panel point 175, 40: its mode marker within
  # 163..214, 41..69, its cells from 215, 70 (16 pixels in the large mode).
  local mx=$((ox + 188)) my=$((oy + 55))
  away() { xdotool mousemove $((ox + 60)) $((oy + 620)); sleep 1; }
  away
  import -window root "$home/d0.png"
  # One click on the marker: nothing changes.
  xdotool mousemove "$mx" "$my" click 1
  away
  import -window root "$home/d0b.png"
  xdotool mousemove "$mx" "$my" click --repeat 2 --delay 80 1
  away
  import -window root "$home/d1.png"
  xdotool mousemove "$mx" "$my" click --repeat 2 --delay 80 1
  away
  import -window root "$home/d2.png"
  # A press and a drag in the large mode's cell area, then the release.
  xdotool mousemove $((ox + 215 + 8)) $((oy + 70 + 8)) mousedown 1
  sleep 0.3
  xdotool mousemove $((ox + 215 + 24)) $((oy + 70 + 24))
  sleep 0.3
  xdotool mouseup 1
  away
  import -window root "$home/d4.png"
  xdotool mousemove "$mx" "$my" click --repeat 2 --delay 80 1
  away
  import -window root "$home/d5.png"
  echo "shots done" >>"$out"
  quit_quelt 10
  kill "$wm" 2>/dev/null
  echo "status $status" >>"$out"
}

in_session "$@"
command -v xclip >/dev/null || fail "xclip is not installed"
setup "$1" "$2"
xsession 200 --session "$home" "$work" || fail "session failed"
[ -n "${KEEP_SHOTS:-}" ] && cp "$home"/*.png "$KEEP_SHOTS"/
check_run "$home"
r=$home/result.txt
grep -q '^shots done' "$r" || fail "the session did not finish"
read -r _ X Y < <(grep '^origin' "$r")
area="240x120+$((X + 150))+$((Y + 53 + 30))"
n=$(region_diff "$home/d0.png" "$home/d0b.png" "$area")
[ "${n:-999}" -lt 10 ] || fail "a single click on the marker changed the diagram ($n pixels)"
n=$(region_diff "$home/d0.png" "$home/d1.png" "$area")
[ "${n:-0}" -gt 30 ] || fail "the double click on the marker did not show the cells ($n pixels)"
n=$(region_diff "$home/d1.png" "$home/d2.png" "$area")
[ "${n:-0}" -gt 30 ] || fail "the second double click did not make the cells large ($n pixels)"
n=$(region_diff "$home/d2.png" "$home/d4.png" "$area")
[ "${n:-999}" -lt 10 ] || fail "a press and release on the diagram changed it ($n pixels)"
n=$(region_diff "$home/d0.png" "$home/d5.png" "$area")
[ "${n:-999}" -lt 10 ] || fail "the third double click did not hide the cells again ($n pixels)"
echo "PASS"
