#!/usr/bin/env bash
# The logic diagram from the board in the real program under Xvfb. A truth
# made by two clicks on the board is the shown path: its diagram shows its
# cells; a double click on the diagram's mode marker switches it from the
# frame to the small panel, another to the large one; a single click on the
# marker and a press and release in place change nothing; dragging a column
# onto its neighbour swaps the two. Then the solver window's Find shows a found
# logic on the board, whose diagram shows its cells, and dragging its first
# row onto the second swaps them; a third double click hides the cells again.
# Usage: diagram_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

SOLVER_X=1040
GREEN=00FF66  # a candidate the diagram uses once

# drag <x0> <y0> <x1> <y1>: a left press, the pointer moved in steps, the
# release, then the pointer away from the diagram.
# The drag is paced as a hand's: nothing shows until the release.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.3
  local i
  for i in 1 2 3 4; do
    xdotool mousemove $(($1 + ($3 - $1) * i / 4)) $(($2 + ($4 - $2) * i / 4))
    sleep 0.2
  done
  sleep 0.3
  xdotool mouseup 1
  away
}

session() {
  local home=$1 out=$1/result.txt
  : >"$out"
  start_board "$home" || return
  # The client area's place on the screen (the window manager's frame aside).
  local AX AY
  read -r AX AY < <(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
  echo "origin $AX $AY" >>"$out"
  copy_text "$w" "$home/copy0.txt"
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
  cand() { click_cand "$bx" "$by" "$@"; }
  # Two clicks in row R choose the row set: a truth, the shown path.
  cand "$R" "$a" "$k"
  cand "$R" "$b" "$k"
  # The diagram's corner is at panel point 175, 40: its mode marker within
  # 163..214, 41..69, its cells from 215, 70 (16 pixels in the large mode).
  local mx=$((ox + 188)) my=$((oy + 55))
  away() { xdotool mousemove $((ox + 60)) $((oy + 620)); wait_until 10 no_popup; }
  # Areas of the diagram (as checked below): the cells, the panel left of the
  # board, the first column's and the first row's labels.
  local area="240x120+$((ox + 150))+$((oy + 30))" panel="128x120+$((ox + 150))+$((oy + 30))"
  local col0="16x30+$((ox + 215))+$((oy + 40))" row0="38x16+$((ox + 174))+$((oy + 70))"
  away
  wait_still 10 "$home/d0.png" "$area"
  # One click on the marker: nothing changes.
  xdotool mousemove "$mx" "$my" click 1
  away
  wait_still 10 "$home/d0b.png" "$area"
  click_gap
  xdotool mousemove "$mx" "$my" click --repeat 2 --delay 80 1
  away
  wait_shot 20 "$home/d0.png" "$home/d1.png" "$area" gt 30
  wait_still 10 "$home/d1.png" "$area"
  click_gap
  xdotool mousemove "$mx" "$my" click --repeat 2 --delay 80 1
  away
  wait_shot 20 "$home/d1.png" "$home/d2.png" "$area" gt 30
  # Each diagram as it settles (a slow machine paints it in parts).
  wait_still 10 "$home/d2.png" "$area"
  # A press and release in place on the first cell changes nothing.
  local c0x=$((ox + 215 + 8)) c0y=$((oy + 70 + 8))
  drag "$c0x" "$c0y" "$c0x" "$c0y"
  wait_still 10 "$home/d4.png" "$area"
  click_gap
  # The first column dragged onto the second: the two change places.
  drag "$c0x" "$c0y" $((c0x + 16)) "$c0y"
  wait_shot 20 "$home/d2.png" "$home/d6.png" "$col0" gt 5

  # The solver window's Find: the board shows the first logic it found.
  local solver
  solver=$(open_solver_window "$w") || { echo "no solver window" >>"$out"; quit_quelt 10; kill "$wm"; return; }
  xdotool windowmove --sync "$solver" "$SOLVER_X" 0
  local f
  wait_until 20 eval 'f=$(colour_box C8E0CC $((SOLVER_X + 480)) 0 400); [ -n "$f" ]' || { echo "no Find button" >>"$out"; quit_quelt 10; kill "$wm"; return; }
  set -- $f
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)) click 1
  # The red "Stop .." while it runs (a short Find may end unseen), then the
  # green Find again.
  wait_until 3 eval '[ -n "$(colour_box EEBBBB $((SOLVER_X + 740)) 0 400)" ]' || true
  wait_until 60 solver_idle || echo "no end of Find" >>"$out"
  away
  wait_shot 20 "$home/d6.png" "$home/f0.png" "$panel" gt 30
  wait_still 10 "$home/f0.png" "$panel"
  # The first row dragged onto the second: the two change places.
  drag "$c0x" "$c0y" "$c0x" $((c0y + 16))
  wait_shot 20 "$home/f0.png" "$home/f1.png" "$row0" gt 5
  wait_still 10 "$home/f1.png" "$row0"
  click_gap
  xdotool mousemove "$mx" "$my" click --repeat 2 --delay 80 1
  away
  wait_shot 20 "$home/d0.png" "$home/d5.png" "$panel" lt 10
  echo "shots done" >>"$out"
  keys "$solver" Escape
  local ask
  ask=$(wait_window '^Confirm$' 50) && keys "$ask" Return
  wait_gone "Dezoza Ridiz Logic Solver" || echo "the solver window stayed open" >>"$out"
  finish 10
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
at() { echo "$1x$2+$((X + $3))+$((Y + 53 + $4))"; }  # at <w> <h> <panel x> <panel y>
area=$(at 240 120 150 30)
panel=$(at 128 120 150 30)  # the diagram left of the board
# Column c's label, row r's label (in the large mode).
col_label() { at 16 30 $((215 + 16 * $1)) 40; }
row_label() { at 38 16 174 $((70 + 16 * $1)); }
# swapped <before> <after> <label function> <what>: the first two labels of
# the shots changed places (the first changed, the old second stands first).
swapped() {
  local n
  n=$(region_diff "$home/$1.png" "$home/$2.png" "$($3 0)")
  [ "${n:-0}" -gt 5 ] || fail "dragging the first $4 left its label in place ($n pixels)"
  convert "$home/$1.png" -crop "$($3 1)" +repage "$work/was1.png"
  convert "$home/$2.png" -crop "$($3 0)" +repage "$work/now0.png"
  n=$(compare -metric AE -fuzz 10% "$work/was1.png" "$work/now0.png" null: 2>&1 | cut -d' ' -f1)
  [ "${n:-999}" -lt 5 ] || fail "the second $4 did not move to the first place ($n pixels)"
}
n=$(count_colour "$home/d1.png" "$area" $GREEN)
[ "${n:-0}" -ge 2 ] || fail "the small diagram of the truth made on the board shows no cells ($n green pixels)"
n=$(count_colour "$home/d2.png" "$area" $GREEN)
[ "${n:-0}" -gt 20 ] || fail "the large diagram of the truth made on the board shows no cells ($n green pixels)"
n=$(region_diff "$home/d0.png" "$home/d0b.png" "$area")
[ "${n:-999}" -lt 10 ] || fail "a single click on the marker changed the diagram ($n pixels)"
n=$(region_diff "$home/d0.png" "$home/d1.png" "$area")
[ "${n:-0}" -gt 30 ] || fail "the double click on the marker did not show the cells ($n pixels)"
n=$(region_diff "$home/d1.png" "$home/d2.png" "$area")
[ "${n:-0}" -gt 30 ] || fail "the second double click did not make the cells large ($n pixels)"
n=$(region_diff "$home/d2.png" "$home/d4.png" "$area")
[ "${n:-999}" -lt 10 ] || fail "a press and release in place on the diagram changed it ($n pixels)"
# The dragged column: the labels of the first two columns changed places.
swapped d2 d6 col_label "column"
# The found logic's diagram, and its dragged row.
m=$(region_diff "$home/d6.png" "$home/f0.png" "$panel")
[ "${m:-0}" -gt 30 ] || fail "the found logic did not change the diagram ($m pixels)"
swapped f0 f1 row_label "row of the found logic"
n=$(region_diff "$home/d0.png" "$home/d5.png" "$panel")
[ "${n:-999}" -lt 10 ] || fail "the third double click did not hide the cells again ($n pixels)"
echo "PASS"
