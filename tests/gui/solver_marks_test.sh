#!/usr/bin/env bash
# Marks that must go with their logic, in the real program under Xvfb: on
# Sample 2 a Find, then "Apply Path" on the path it shows, leaves no truth
# on the board; a generated puzzle starts with none; after "Clear All Logic"
# the truths of the path shown leave the board; a pasted puzzle starts with
# none of the path shown before it; Apply Path on a step of a Solve picked
# in the list leaves none of its truths. After each of these the board's
# blue truths and the "Truth/Link Solution" copy agree.
# Usage: solver_marks_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"
SOLVER_X=1040
SAMPLE2=000000002030150000005080009070400000050009000004000370000300100208040000003018600
TRUTH_BLUE=0381FF
# Its Solve: Singles, a pointing step on r2c6's 7s, another, Singles, Solution.
POINTING=000000012050400000000000030700600400001000000000080000920000800000510700000003000

# blue_board: the truth-blue pixels of the board, once it holds still.
blue_board() {
  away nowait
  wait_still 10 "$work/board.png" "$board" || true
  count_colour "$work/board.png" "$board" $TRUTH_BLUE
}
blue_above() { [ "$(blue_board)" -gt "$1" ]; }
blue_below() { [ "$(blue_board)" -lt "$1" ]; }

# truths_copied: the truth count of Copy/Paste > "Copy Other Puzzle
# Information" > "Truth/Link Solution", read from the clipboard. The menus
# are opened with the mouse: an arrow key that reached the board would show
# another path.
truths_copied() {
  printf 'no copy' | clip_in
  wait_until 5 eval '[ "$(clip_out)" = "no copy" ]'
  local ax ay at="" size sub
  read -r ax ay < <(client_origin "$w")
  # No tooltip left from a button press, so that the newest popup is the menu.
  away
  for _ in 1 2 3; do
    click $((ax + 101)) $((ay + 11))
    at=$(wait_popup 30) && break
  done
  [ -n "$at" ] || { echo none; return; }
  size=$(newest_popup)
  set -- $at $size
  # The submenu opens on the pointer's stay (a click may close it again):
  # the pointer onto the item, a click only when it has not opened.
  xdotool mousemove $(($1 + 100)) $(($2 + $4 - 14))
  popup_change "$size" || { xdotool click 1; popup_change "$size"; } ||
    { xdotool key Escape Escape; echo none; return; }
  sub=$(newest_popup place)
  set -- $sub
  click $(($1 + 60)) $(($2 + 14))
  wait_until 10 eval '[ "$(clip_out)" != "no copy" ]' || { echo none; return; }
  clip_out | tr -d '\r' >"$work/clip.txt"
  sed -nE 's/^ *([0-9]+) Truths = .*/\1/p' "$work/clip.txt" | head -1
}

# record <name>: "<name> <blue pixels> <copied truths>" into the results.
record() {
  echo "$1 $(blue_board) $(truths_copied)" >>"$out"
  cp "$work/clip.txt" "$home/copy_$1.txt" 2>/dev/null
  cp "$work/board.png" "$home/board_$1.png" 2>/dev/null
}

# find_paths: "Find in grid", until the window is idle again with a found
# count.
find_paths() {
  # The button stands for Stop while the engine ends a pass of its own.
  wait_until 60 solver_idle || true
  import -window root "$work/before_find.png"
  click "$fx" "$fy"
  wait_shot 20 "$work/before_find.png" "$work/found.png" "$found" gt 10 || true
  wait_until 120 solver_idle || echo "no end of the search" >>"$out"
}

# first_path: from path 3 of the list, Left twice on the board, each until
# the counter of the path arrows has moved.
first_path() {
  for _ in 1 2; do
    import -window root "$work/counter0.png"
    keys "$w" Left
    away nowait
    wait_shot 10 "$work/counter0.png" "$work/counter1.png" "$counter" gt 20 ||
      echo "no path step" >>"$out"
  done
}

session() {
  local home=$1
  out=$home/result.txt
  : >"$out"
  start_board "$home" || return
  board="504x504+$((X + 280))+$((Y + 114))"
  # Sample 2, as the list holds it, then "Restore Original Puzzle".
  keys "$w" ctrl+o
  local q
  if q=$(wait_window "Load Case Number" 100); then
    focus_key "$q" ctrl+a
    xdotool type --delay 20 2
    xdotool key Return
  else
    echo "no case number dialog" >>"$out"
  fi
  wait_title "$w" 'puzzle 2' || echo "no Sample 2" >>"$out"
  keys "$w" F4
  solver=$(open_solver_window "$w") || { echo "no solver window" >>"$out"; finish; return; }
  xdotool windowmove --sync "$solver" "$SOLVER_X" 0
  wait_until 20 eval '[ -n "$(colour_box C8E0CC $((SOLVER_X + 480)) 0 400)" ] &&
    [ -n "$(colour_box ECF0F4 $((SOLVER_X + 490)) 100 1100)" ]' || true
  local f list
  f=$(colour_box C8E0CC $((SOLVER_X + 480)) 0 400)
  list=$(colour_box ECF0F4 $((SOLVER_X + 490)) 100 1100)
  [ -n "$f" ] && [ -n "$list" ] || { echo "no Find button or step list" >>"$out"; finish; return; }
  set -- $f
  fx=$((($1 + $3) / 2)) fy=$((($2 + $4) / 2))
  set -- $list
  local sx=$1 top=$2 sy=$(($4 + 23)) lx=$(($1 + 60))
  listbox="470x$(($4 - $2 - 4))+$(($1 + 2))+$(($2 + 2))"
  found="100x14+$((sx + 17))+$((top - 80))" counter="60x16+$((sx + 367))+$((sy - 8))"

  # Find, then Apply Path on the path shown (a single, path 3 of 10): the
  # board's truths go with it, and with them those of the record's path 1.
  find_paths
  record find
  click $((fx + 95)) "$fy"
  wait_until 20 eval '[ "$(truths_copied)" = 0 ]' || true
  record apply

  # The toolbar's generator: the new puzzle shows no truth of the old one.
  read -r ax ay < <(client_origin "$w")
  click $((ax + 312)) $((ay + 38))
  wait_title "$w" '<in buffer>' 300 || echo "no generated puzzle" >>"$out"
  record generated

  # Sample 2 pasted, Find, path 1 (row 2's 9s as its truth), then "Clear All
  # Logic" from a candidate's menu (r1c1, digit 4).
  paste_puzzle "$SAMPLE2" 60 again
  find_paths
  first_path
  record path1
  local at size
  if at=$(board_popup $((X + 289)) $((Y + 141))); then
    size=$(newest_popup)
    set -- $at $size
    click $(($1 + $3 / 2)) $(($2 + $4 - 14))
    wait_until 20 blue_below 10 || true
  else
    echo "no candidate menu" >>"$out"
  fi
  record cleared

  # Path 1 again, then a paste: the pasted puzzle starts without it.
  find_paths
  first_path
  record path1_again
  paste_puzzle "$SAMPLE2" 60 again
  record pasted

  # A Solve, a click on its line 2 (a pointing step), then Apply Path.
  paste_puzzle "$POINTING" 60 again
  wait_until 60 solver_idle || true
  import -window root "$work/before_solve.png"
  click $((fx + 209)) "$fy"
  wait_shot 20 "$work/before_solve.png" "$work/solved.png" "$listbox" gt 50 || true
  wait_until 120 solver_idle || echo "no end of the solve" >>"$out"
  # A pick that finds the engine busy is dropped with "Engine busy": the line
  # is clicked again until the board shows its truths.
  for _ in 1 2 3; do
    click "$lx" $((top + 7 + 15))
    wait_until 10 blue_above 40 && break
  done
  record step2
  click $((fx + 95)) "$fy"
  wait_until 20 blue_below 10 || true
  record step2_applied
  finish
}

in_session "$@"
for t in xclip xdotool import convert compare wmctrl openbox; do command -v $t >/dev/null || fail "$t is not installed"; done
setup "$1" "$2"
SCREEN=1800x1100x24 xsession 600 --session "$home" "$work" || fail "session failed"
check_run "$home"
grep -q "AddressSanitizer" "$home/err.txt" && { grep -A3 "AddressSanitizer" "$home/err.txt"; fail "sanitizer report"; }
r=$home/result.txt
blue() { awk -v k="$1" '$1 == k {print $2; exit}' "$r"; }
copied() { awk -v k="$1" '$1 == k {print $3; exit}' "$r"; }
[ "$(copied find)" = 1 ] || fail "the path Find shows copies $(copied find) truths, not 1"
for k in apply generated cleared pasted step2_applied; do
  n=$(blue $k)
  [ "${n:-1}" -lt 10 ] || fail "after $k the board still draws truths ($n blue pixels)"
  [ "$(copied $k)" = 0 ] || fail "after $k the copy has $(copied $k) truths"
done
for k in path1 path1_again step2; do
  n=$(blue $k)
  [ "${n:-0}" -gt 40 ] || fail "the logic shown ($k) has no truth on the board ($n blue pixels)"
  [ "$(copied $k)" = 1 ] || fail "the logic shown ($k) copies $(copied $k) truths, not 1"
done
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
