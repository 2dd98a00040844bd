#!/usr/bin/env bash
# What the solver window lists after a Find, a Solve and a new puzzle, in the
# real program under Xvfb (the list is read from the solution its Print menu
# writes into xdump.txt; the Score box through the clipboard). On Sample 2 a
# Find and then a Solve: the board at the solve's first step draws no path of
# the Find, and the list starts with the solve's own steps. After the puzzle
# is loaded again, a Find lists no step of the solve before it; a Solve from
# the line after the Find's start replaces that start, and the board's caption
# at the first step is the one that step shows when picked.
# A loaded and a generated puzzle clear the list and the Score box; a solved
# one shows its three score values as the printed SCORE line gives them.
# Usage: solver_lines_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"
SOLVER="Dezoza Ridiz Logic Solver"
SOLVER_X=1040
TRUTH_BLUE=0381FF

# run_button <x> <y>: a search button; true once the search has begun (a
# short one may end unseen) and ended.
run_button() {
  click "$1" "$2"
  wait_until 3 eval '! solver_idle' || true
  wait_until 120 solver_idle || { echo "no end of the search" >>"$out"; return 1; }
}

# print_list <name>: Print > "Print Solution to <xdump.txt>" (a menu that
# did not open is opened again); the lines it added go to <name>.txt.
print_list() {
  local dump=$home/xdump.txt n0=0 try
  [ -f "$dump" ] && n0=$(wc -l <"$dump")
  for try in 1 2 3; do
    menu_item 162 1 activate && break
  done
  wait_until 20 printed "$n0" || echo "no print for $1" >>"$out"
  tail -n +$((n0 + 1)) "$dump" 2>/dev/null >"$home/$1.txt"
}

# step_lines <name>: the printed step lines ("%2d [placed.live] ...").
step_lines() { grep -E '^ ?[0-9]+ \[[0-9]+\.[0-9]+\]' "$home/$1.txt"; }

# score_box <name>: records "score <name> <text of the Score box>", read
# through the clipboard (a click into it, Ctrl-A, Ctrl-C).
score_box() {
  printf 'no copy' | clip_in
  wait_until 5 eval '[ "$(clip_out)" = "no copy" ]'
  click $((FX - 74)) $((FY - 73))
  wait_until 5 eval 'xdotool key ctrl+a ctrl+c; [ "$(clip_out)" != "no copy" ]' || true
  local s
  s=$(clip_out | tr -d '\r')
  [ "$s" = "no copy" ] && s=""
  echo "score $1 $s" >>"$out"
  away
}

# load_case <n>: Ctrl-O and the case number, until the title names it.
load_case() {
  keys "$w" ctrl+o
  local q
  if q=$(wait_window "Load Case Number"); then
    focus_key "$q" ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
  else
    echo "no case number dialog for $1" >>"$out"
  fi
  wait_title "$w" "puzzle $1" || echo "no puzzle $1" >>"$out"
}

# board_still <out.png>: the board, once it holds still.
board_still() { away; wait_still 20 "$1" "$BOARD" || true; }

# pick_line <n>: a click on line n of the list, then the board once it holds
# still.
pick_line() {
  import -window root "$work/pick0.png"
  click "$LX" $((TOP + 7 + 15 * ($1 - 1)))
  away
  wait_shot 10 "$work/pick0.png" "$work/pick1.png" "$BOARD" gt 20 || true
  board_still "$2"
}

session() {
  local home=$1
  out=$home/result.txt
  : >"$out"
  start_board "$home" || return
  BOARD="504x504+$((X + 280))+$((Y + 114))"
  local caption="520x26+$((X + 180))+$((Y + 636))"
  load_case 2
  keys "$w" F4
  wait_until 20 board_settled || true
  local solver list f
  solver=$(open_solver_window "$w") || { echo "no solver window" >>"$out"; finish; return; }
  xdotool windowmove --sync "$solver" "$SOLVER_X" 0
  wait_until 20 eval 'list=$(colour_box ECF0F4 $((SOLVER_X + 490)) 100 1100); f=$(colour_box C8E0CC $((SOLVER_X + 480)) 0 400)
    [ -n "$list" ] && [ -n "$f" ]' || { echo "no Find button or step list" >>"$out"; finish; return; }
  set -- $list
  OX=$(($1 - 11)) OY=$(($2 - 126)) LX=$(($1 + 60)) TOP=$2
  set -- $f
  FX=$((($1 + $3) / 2)) FY=$((($2 + $4) / 2))

  # A Find, then a Solve: the board shows the solve's first step.
  run_button "$FX" "$FY"
  print_list find
  run_button $((FX + 209)) "$FY"
  board_still "$home/solved.png"
  echo "blue_at_first_step $(count_colour "$home/solved.png" "$BOARD" $TRUTH_BLUE)" >>"$out"
  print_list solve
  score_box solved

  # Loaded again: a Find lists no step of the solve.
  load_case 2
  wait_until 20 eval 'print_list reloaded; ! step_lines reloaded | grep -q .' || true
  run_button "$FX" "$FY"
  print_list find2
  # The line after the Find's start (its 10 paths and the start above it),
  # then a Solve from there.
  pick_line 12 "$work/after.png"
  run_button $((FX + 209)) "$FY"
  board_still "$home/caption0.png"
  print_list solve2
  # The first step picked again, after another: its caption is the one shown.
  pick_line 2 "$work/line2.png"
  pick_line 1 "$home/caption1.png"
  echo "caption $(region_diff "$home/caption0.png" "$home/caption1.png" "$caption")" >>"$out"

  # A loaded puzzle, then a generated one: no step and no score of the old.
  load_case 3
  wait_until 20 eval 'print_list load; ! step_lines load | grep -q .' || true
  score_box load
  run_button $((FX + 209)) "$FY"
  local ax ay n
  read -r ax ay < <(client_origin "$w")
  n=$(log_count '^New puzzle')
  xdotool mousemove $((ax + 308)) $((ay + 38)) click 1
  wait_log '^New puzzle' "$n" 120 >/dev/null || echo "no generated puzzle" >>"$out"
  xdotool windowactivate --sync "$solver" 2>/dev/null
  wait_until 20 eval 'print_list generated; ! step_lines generated | grep -q .' || true
  score_box generated
  finish
}

in_session "$@"
for t in xclip xdotool import convert compare wmctrl openbox; do command -v $t >/dev/null || fail "$t is not installed"; done
setup "$1" "$2"
SCREEN=1800x1100x24 xsession 900 --session "$home" "$work" || fail "session failed"
check_run "$home"
show() { echo "--- $1"; cat "$home/$1.txt" 2>/dev/null; }
n=$(result "$home" blue_at_first_step)
[ "${n:-1}" -lt 10 ] || { show solve; fail "the first step of a solve after a Find draws the Find's path ($n blue pixels)"; }
first=$(step_lines solve | head -1)
echo "$first" | grep -qE '^ 1 \[[0-9.]+\] path\[1\] Singles\.\.\.\.  *$' ||
  { show solve; fail "the solve's first line is not its own Singles step: '$first'"; }
# The Find's own line is its start: no logic yet.
step_lines find2 | grep -vqE '^ 1 \[[0-9.]+\] path\[0\] ----\.  *$' &&
  { show find2; fail "a Find after the puzzle is loaded again lists steps of the solve before it"; }
first=$(step_lines solve2 | head -1)
echo "$first" | grep -qE '^ 1 \[' || { show solve2; fail "a solve from the line after a Find keeps the Find's start: '$first'"; }
n=$(result "$home" caption)
[ "${n:-1}" -lt 20 ] || fail "the first step's caption after the solve is not the one it shows when picked ($n pixels)"
score=$(result "$home" "score" | head -1)
total=$(sed -nE 's/^SCORE: Truths: total=([0-9]+), longest=([0-9]+), top 3 avg\.=([0-9.]+) .*/\1 \/ \2 \/ \3/p' "$home/solve.txt")
[ -n "$total" ] && grep -qxF "score solved $total" "$home/result.txt" ||
  fail "the Score box of the solve does not show its printed values '$total': $(grep '^score solved' "$home/result.txt")"
for k in load generated; do
  step_lines $k | grep -q . && { show $k; fail "the $k puzzle's list keeps the old steps"; }
  grep -qx "score $k " "$home/result.txt" || fail "the $k puzzle keeps a score: $(grep "^score $k" "$home/result.txt")"
done
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
