#!/usr/bin/env bash
# A logic selector tree honoured by FIND in the real program under Xvfb. A
# 17-clue puzzle is pasted and the solver window opened with its right pane;
# FIND lists the paths of the first step (read from the solution the window's
# Print menu writes into xdump.txt; the path it chose is the list's blue line).
# A right click on "Locked Candidates, Pointing" in the User 1 tree makes it
# priority: the next FIND chooses a pointing path. A second right click turns
# it off: with "Unchecked Items: Don't Find" the next FIND lists no pointing
# path but still the claiming ones; with "Find as Last Resort" the pointing
# paths are listed again and another path is chosen. Keys typed into the
# solver window (arrows in the tree, F10 and arrows through its menu bar to a
# keyboard Print) leave the board as it was. No toolkit assertion.
# Usage: solver_tree_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"
SOLVER_X=1040
PUZZLE=000000010400000000020000000000050604008000300001090000300400200050100000000807000
POINTING="Locked candidates, pointing"
CLAIMING="Locked candidates, claiming"

# Screen pixels of one colour in a region right of the main window, as "x y"
# lines (the screenshot is cropped first: a whole screen is slow to list).
pixels() {  # pixels <hex colour> <max_x> <min_y> <max_y>
  import -window root "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -crop "$(($2 - SOLVER_X))x$(($4 - $3 + 1))+$SOLVER_X+$3" +repage txt:- 2>/dev/null |
    grep -i "#$1" | sed -E 's/^([0-9]+),([0-9]+):.*/\1 \2/' |
    awk -v l="$SOLVER_X" -v t="$3" '{ print $1 + l, $2 + t }'
}

# buttons: the colours of the command row's pixels, one a line.
buttons() {
  import -window root "$work/buttons.png" 2>/dev/null
  convert "$work/buttons.png" -crop "480x$((OY + 300))+$SOLVER_X+0" +repage txt:- 2>/dev/null |
    grep -oiE '#(C8E0CC|EEBBBB)' | sort | uniq -c | awk '$1 > 20 { print toupper($2) }'
}

# Find in grid, then the idle buttons again: no red "Stop .." and the green Find.
find_paths() {
  local b
  b=$(colour_box C8E0CC $((SOLVER_X + 480)) 0 $((OY + 300)))
  [ -n "$b" ] || { echo "no Find button" >>"$out"; return 1; }
  set -- $b
  click $((($1 + $3) / 2)) $((($2 + $4) / 2))
  # The red "Stop .." shows while it runs (a short FIND may end unseen).
  wait_until 3 eval '[ "$(buttons | tr "\n" " ")" != "#C8E0CC " ]' || true
  wait_until 60 eval '[ "$(buttons | tr "\n" " ")" = "#C8E0CC " ]' && return 0
  echo "Find did not end" >>"$out"
  return 1
}

# print_list <name>: Print > "Print Solution to <xdump.txt>"; the lines it
# added go to <name>.txt, the paths' methods in list order to <name>.paths.
print_list() {
  local dump=$home/xdump.txt n0=0
  [ -f "$dump" ] && n0=$(wc -l <"$dump")
  menu_item 162 1 note   # Print > "Print Solution to <xdump.txt>"
  wait_until 20 printed "$n0"
  tail -n +$((n0 + 1)) "$dump" 2>/dev/null >"$home/$1.txt"
  sed -nE 's/^[0-9]+\) T[0-9]+ (.*[^ ]) = .*/\1/p' "$home/$1.txt" >"$home/$1.paths"
}

# The list line number (1-based) of the chosen path: the path lines are the
# bands of rows holding their green descriptions (the current step's own is
# empty); the chosen one also holds its name in blue.
chosen_path() {  # chosen_path <name>: the screenshot is kept as <name>.png
  import -window root "$home/$1.png" 2>/dev/null
  convert "$home/$1.png" -crop "470x520+$((OX + 12))+$((OY + 127))" +repage txt:- 2>/dev/null |
    awk -F'[ ,:]+' 'NR > 1 && /#(006600|0000CC)/ { print $2, (/#0000CC/ ? 1 : 0) }' | sort -n |
    awk '$2 == 0 { if (n == 0 || $1 > last + 4) n++; last = $1; band[$1] = n } $2 == 1 { blue[$1] = 1 }
      END { for (y in blue) if (y in band) { print band[y]; exit } }'
}

# method_at <name> <line>: the method of a path line of a printed list.
method_at() { sed -n "${2:-0}p" "$home/$1.paths" 2>/dev/null; }

# The tree item under the keyboard selection: the row of the highlight colour
# inside the tree (the computed fourth row when the theme draws another).
selected_row() {
  local y
  y=$(pixels 3584E4 $((OX + 725)) $((OY + 36)) $((OY + 700)) | awk -v l=$((OX + 495)) '$1 >= l {
      if (n == 0 || $2 < y0) y0 = $2; if ($2 > y1) y1 = $2; n++ }
    END { if (n > 20) print int((y0 + y1) / 2) }')
  echo "${y:-$((OY + 47 + 3 * 21))}"
}

# right_click <y>: a right click on the item of row y; its state icon must change.
right_click() {
  local y=$1 d
  local icon="16x16+$((OX + 556))+$((y - 8))"
  away
  wait_still 10 "$work/before.png" "$icon"
  xdotool mousemove $((OX + 640)) "$y" click 3
  away
  # The icon changes; then it holds still (the row's hover colour has gone).
  wait_shot 10 "$work/before.png" "$work/after.png" "$icon" gt 0
  wait_still 10 "$work/after.png" "$icon"
  d=$(region_diff "$work/before.png" "$work/after.png" "$icon")
  [ "${d:-0}" -gt 0 ] 2>/dev/null || echo "the right click did not change the item's icon" >>"$out"
}

session() {
  local home=$1
  out=$home/result.txt
  : >"$out"
  start_wm
  start_quelt "$home" || { echo "no window" >"$out"; kill "$wm"; return; }
  wait_title "$win" 'duzudi.rir - puzzle' 50
  w=$win
  wait_until 20 board_settled || echo "no settled board" >>"$out"
  paste_once "$PUZZLE" || echo "no Data box" >>"$out"
  wait_title "$win" '<in buffer>' || echo "no pasted puzzle" >>"$out"

  solver=$(open_solver_window "$win") || { echo "no solver window" >>"$out"; finish "$wm"; return; }
  xdotool windowmove --sync "$solver" "$SOLVER_X" 0

  # The client origin from the step list (client 10,125 in auto mode).
  local list
  wait_until 20 eval 'list=$(colour_box ECF0F4 $((SOLVER_X + 490)) 100 1100); [ -n "$list" ]' ||
    { echo "no step list" >>"$out"; finish "$wm"; return; }
  set -- $list
  OX=$(($1 - 11)) OY=$(($2 - 126))
  # The right pane with the trees: the folder button beside Solve opens it.
  local W=0
  eval "$(xdotool getwindowgeometry --shell "$solver" 2>/dev/null | grep -E '^WIDTH=' | sed 's/WIDTH/W/')"
  if [ "$W" -lt 600 ]; then
    local pane
    pane=$(colour_box E6B41E $((SOLVER_X + 520)) $((OY + 90)) $((OY + 130)))
    [ -n "$pane" ] || { echo "no pane button" >>"$out"; finish "$wm"; return; }
    set -- $pane
    click $((($1 + $3) / 2)) $((($2 + $4) / 2))
    wait_until 20 eval 'eval "$(xdotool getwindowgeometry --shell "$solver" 2>/dev/null |
      grep -E "^WIDTH=" | sed "s/WIDTH/W/")"; [ "$W" -ge 700 ]'
    [ "$W" -ge 700 ] || { echo "no right pane (width $W)" >>"$out"; finish "$wm"; return; }
  fi

  # Every method finds: pointing paths are listed, another path is chosen.
  find_paths || { finish "$wm"; return; }
  print_list find0
  local c
  grep -qxF "$POINTING" "$home/find0.paths" || echo "no pointing path found: $(tr '\n' '|' <"$home/find0.paths")" >>"$out"
  c=$(method_at find0 "$(chosen_path find0)")
  [ -n "$c" ] || echo "no chosen path in the list" >>"$out"
  [ "$c" != "$POINTING" ] || echo "a pointing path was chosen before any change" >>"$out"

  # User 1 tree: the root, Singles, Intersections (opened), its first method.
  click $((OX + 600)) $((OY + 47))
  press Down Down Right Down
  # The selection has moved to its row once the tree holds still.
  wait_still 10 "$work/tree.png" "230x664+$((OX + 495))+$((OY + 36))"
  local row
  row=$(selected_row)
  right_click "$row"   # find -> priority
  find_paths || { finish "$wm"; return; }
  print_list find1
  c=$(method_at find1 "$(chosen_path find1)")
  [ "$c" = "$POINTING" ] || echo "priority not honoured: FIND chose '$c'" >>"$out"

  right_click "$row"   # priority -> off
  menu_item 106 2 note   # Favor > "Unchecked Items: Don't Find"
  find_paths || { finish "$wm"; return; }
  print_list find2
  [ -s "$home/find2.paths" ] || echo "no path found with the method off" >>"$out"
  grep -qxF "$POINTING" "$home/find2.paths" && echo "the off method was still found: $(tr '\n' '|' <"$home/find2.paths")" >>"$out"
  grep -qxF "$CLAIMING" "$home/find2.paths" || echo "its sibling was not found: $(tr '\n' '|' <"$home/find2.paths")" >>"$out"

  menu_item 106 1 note   # Favor > "Unchecked Items: Find as Last Resort"
  find_paths || { finish "$wm"; return; }
  print_list find3
  grep -qxF "$POINTING" "$home/find3.paths" || echo "the off method was not found as a last resort" >>"$out"
  c=$(method_at find3 "$(chosen_path find3)")
  [ -n "$c" ] && [ "$c" != "$POINTING" ] || echo "last resort: FIND chose '$c'" >>"$out"

  # Keys typed into the solver window are its own: arrows in the tree, then
  # F10 and the arrows walk the menu bar to Print and Return prints. The board
  # (the main window) stays as it was.
  local mx=0 my=0 mw=0 mh=0 dump=$home/xdump.txt n0 d
  eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=' |
    sed -e 's/^X/mx/' -e 's/^Y/my/' -e 's/^WIDTH/mw/' -e 's/^HEIGHT/mh/')"
  n0=$(wc -l <"$dump" 2>/dev/null || echo 0)
  local board="$((mw - 8))x$((mh - 40))+$((mx + 4))+$((my + 20))"
  click $((OX + 600)) "$row"   # the tree has the focus
  away
  wait_still 10 "$home/board0.png" "$board"
  press Up Down Right Left
  press F10 Right Right Down Return
  wait_until 20 printed "$n0" || echo "the keyboard Print wrote no solution" >>"$out"
  away
  wait_still 10 "$home/board1.png" "$board"
  d=$(region_diff "$home/board0.png" "$home/board1.png" "$board")
  [ "${d:-1}" = 0 ] || echo "keys in the solver window changed the board ($d pixels)" >>"$out"
  finish "$wm"
}

finish() {  # finish <wm>: close the program and record its status
  quit_quelt 15
  kill "$1" 2>/dev/null
}

in_session "$@"
for t in xclip xdotool import convert compare wmctrl openbox; do command -v $t >/dev/null || fail "$t is not installed"; done
setup "$1" "$2"
SCREEN=1800x1100x24 xsession 400 --session "$home" "$work" || fail "session failed"
if [ -s "$home/result.txt" ]; then
  cat "$home/result.txt"
  for f in find0 find1 find2 find3; do [ -f "$home/$f.txt" ] && { echo "--- $f"; cat "$home/$f.txt"; }; done
  tail -5 "$home/out.txt"
  fail "see above"
fi
grep -q "wx assertion failed" "$home/out.txt" "$home/err.txt" && { grep "assert" "$home/out.txt" "$home/err.txt"; fail "toolkit assertion"; }
echo "PASS"
