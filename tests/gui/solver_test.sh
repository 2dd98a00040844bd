#!/usr/bin/env bash
# The solver window in the real program under Xvfb: a 17-clue puzzle is pasted,
# the window is opened from the main toolbar, Solve runs to the end, a click
# below the steps shows the last step with the board solved, the step buttons and the
# Up key move back through the steps and the board changes, and ESC with Yes
# closes the window. No toolkit assertion may appear.
# Usage: solver_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"
SOLVER_X=1040
PUZZLE=000000010400000000020000000000050604008000300001090000300400200050100000000807000

# board_is <var> <case pattern> [not]: copies the board into var; true when it
# matches the pattern (with "not": when it does not).
board_is() {
  local b
  b=$(board_line "$win")
  printf -v "$1" '%s' "$b"
  # shellcheck disable=SC2254
  case "$b" in $2) [ "${3:-}" != not ] ;; *) [ "${3:-}" = not ] ;; esac
}

# solve_ended: no red "Stop .." button, and the green Find is back.
solve_ended() {
  [ -z "$(colour_box EEBBBB 2000 0 400)" ] && [ -n "$(colour_box C8E0CC $((SOLVER_X + 480)) 0 400)" ]
}

session() {
  local home=$1
  local out=$home/result.txt
  : >"$out"
  start_wm
  start_quelt "$home" || { echo "no window" >"$out"; kill "$wm"; return; }
  wait_title "$win" 'duzudi.rir - puzzle' 50
  w=$win
  wait_until 20 board_settled || echo "no settled board" >>"$out"
  # The solver window is built ahead, hidden, once the board shows: it is
  # neither shown nor given the focus.
  [ -z "$(xdotool search --onlyvisible --name '^Zuzorozi Zizor Uderez$' 2>/dev/null)" ] ||
    echo "solver window shown before it was opened" >>"$out"
  wait_focus "$win" || echo "the main window lost the focus" >>"$out"
  paste_once "$PUZZLE" || { echo "no Data box" >>"$out"; import -window root "$home/nodata.png"; }
  local start
  wait_until 20 board_is start "$PUZZLE*" || echo "puzzle not loaded: $start" >>"$out"

  local solver
  solver=$(open_solver_window "$win") || { echo "no solver window" >>"$out"; finish "$wm"; return; }
  xdotool windowmove --sync "$solver" "$SOLVER_X" 0

  # Solve: the blue button of the left pane's top half.
  local b
  wait_until 20 eval 'b=$(colour_box CCDDEE $((SOLVER_X + 480)) 0 400); [ -n "$b" ]' ||
    { echo "no Solve button" >>"$out"; finish "$wm"; return; }
  set -- $b
  click $((($1 + $3) / 2)) $((($2 + $4) / 2))
  # Running shows red "Stop .." buttons; the end brings the green Find back.
  wait_until 20 eval '[ -n "$(colour_box EEBBBB 2000 0 400)" ]' || true
  wait_until 120 solve_ended || echo "Solve did not end" >>"$out"

  # A click below the steps shows the last step: the board is solved.
  local list
  wait_until 20 eval 'list=$(colour_box ECF0F4 $((SOLVER_X + 490)) 100 1100); [ -n "$list" ]' ||
    { echo "no step list" >>"$out"; finish "$wm"; return; }
  set -- $list
  local lx=$(($1 + 60)) ly=$(($4 - 15))
  click "$lx" "$ly"
  local solved=""
  wait_until 30 eval 'solved=$(board_line "$win"); echo "$solved" | tr "/" "\n" | grep -qE "^[1-9]{81}$"'
  echo "$solved" >"$home/solved.txt"
  echo "$solved" | tr '/' '\n' | grep -qE '^[1-9]{81}$' || echo "last step not solved: $solved" >>"$out"

  # The step buttons sit in the row below the step list.
  set -- $list
  local sx=$1 sy=$(($4 + 23))
  # A step button acts in its click; the board's copy shows the step once
  # the engine has shown it (later on a slow machine).
  click $((sx + 118)) "$sy"   # previous step, twice: to the start
  board_line "$win" >/dev/null
  click_gap
  click $((sx + 118)) "$sy"
  local back1
  wait_until 10 board_is back1 "$solved" not || echo "previous step did not change the board" >>"$out"
  click $((sx + 142)) "$sy"   # next step
  local fwd
  wait_until 10 board_is fwd "$back1" not || echo "next step did not change the board" >>"$out"
  # Keys: a click on the first step's line, then Down picks later steps.
  local top
  top=$(echo "$list" | cut -d' ' -f2)
  click "$lx" $((top + 7))
  local first
  wait_until 10 board_is first "$solved" not ||
    echo "the first step's line did not leave the last step" >>"$out"
  # The copy took the focus: the same line again changes nothing, then Down.
  # The keys go where the window manager has put the focus, once it has.
  click "$lx" $((top + 7))
  wait_until 10 focused "Dezoza Ridiz Logic Solver" || true
  xdotool key Down Down
  local down
  wait_until 20 eval 'down=$(board_line "$win"); [ "$down" != "$first" ]' ||
    echo "Down did not move to a later step" >>"$out"

  # ESC asks; Yes closes the window.
  keys "$solver" Escape
  local ask
  ask=$(wait_window '^Confirm$' 50)
  if [ -z "$ask" ]; then
    echo "no close question" >>"$out"
  else
    keys "$ask" Return
    wait_gone "Dezoza Ridiz Logic Solver" || echo "the solver window stayed open" >>"$out"
  fi
  finish "$wm"
}

finish() {  # finish <wm>: close the program and record its status
  quit_quelt 15
  kill "$1" 2>/dev/null
  echo "$status" >"$work/status.txt"
}

in_session "$@"
for t in xclip xdotool import convert wmctrl openbox; do command -v $t >/dev/null || fail "$t is not installed"; done
setup "$1" "$2"
SCREEN=1800x1100x24 xsession 360 --session "$home" "$work" || fail "session failed"
if [ -s "$home/result.txt" ]; then cat "$home/result.txt"; tail -5 "$home/out.txt"; fail "see above"; fi
grep -q "wx assertion failed" "$home/out.txt" "$home/err.txt" && { grep "assert" "$home/out.txt" "$home/err.txt"; fail "toolkit assertion"; }
echo "PASS"
