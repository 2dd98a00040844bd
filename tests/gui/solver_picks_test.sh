#!/usr/bin/env bash
# The solver window's list, counters and picks in the real program under Xvfb,
# with freshly allocated memory filled with a non-zero byte. An ESC pressed on
# the board raises no close question when the window opens; a click on the
# empty list of the new window leaves the program running. Find shows its
# outcome: the found count, no red "-- Solving" line, and a path counter that
# the path arrows and the Left/Right keys move. Apply Path leaves no truth of
# the applied path on the board and shows the next step; "Clear All Logic"
# sets the Eliminations count back. After a Solve, the Singles line after a
# pointing step shows no truth of that step, and Up on the "Solution" line
# moves the board back. After EXIT an ESC on the board raises no question at
# the reopening, while an ESC in the window does.
# Usage: solver_picks_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"
SOLVER_X=1040
# Singles, two pointing steps (r2c6 7, then 8), Singles, Solution; its first
# Find lists 8 paths, the second "Locked candidates, claiming" on row 1's 4s.
PUZZLE=000000012050400000000000030700600400001000000000080000920000800000510700000003000
TRUTH_BLUE=0381FF
# A new window's members start as this byte, as they do under glibc's
# MALLOC_PERTURB_=200 (AddressSanitizer ignores that variable).
export MALLOC_PERTURB_=200
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_fill_byte=55:max_malloc_fill_size=1048576"

# still <out.png> <geometry>: the pointer away, then a shot of the screen into
# out once the region holds still.
still() { away nowait; wait_still 10 "$1" "$2" || true; }

# count_red <png> <geometry>: the reddish pixels of a region (red text is
# smoothed into its background).
count_red() {
  convert "$1" -crop "$2" +repage txt:- 2>/dev/null | sed -nE 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/p' |
    awk '$1 > 150 && $2 < 100 && $3 < 100 { n++ } END { print n + 0 }'
}

solved() { echo "$1" | tr '/' '\n' | grep -qE '^[1-9]{81}$'; }

# escape_on_board <n>: ESC on the board, until the engine has taken the n-th.
escape_on_board() {
  local n=$1
  keys "$w" Escape
  wait_until 5 eval '[ "$(grep -c "got ESCAPE" "$home/out.txt")" -ge "$n" ]' ||
    echo "no ESC reached the engine ($1)" >>"$out"
}

# open_solver: the toolbar's solver button; sets solver, moved to SOLVER_X.
open_solver() {
  solver=$(open_solver_window "$w") || return 1
  xdotool windowmove --sync "$solver" "$SOLVER_X" 0
  # Its buttons and list are drawn.
  wait_until 20 eval '[ -n "$(colour_box C8E0CC $((SOLVER_X + 480)) 0 400)" ] &&
    [ -n "$(colour_box ECF0F4 $((SOLVER_X + 490)) 100 1100)" ]'
}

# question <label>: records "question <label> yes|no": whether the close
# question shows within three seconds; a question shown is answered No.
question() {
  local ask
  if ask=$(wait_window '^Confirm$' 30); then
    echo "question $1 yes" >>"$out"
    xdotool windowfocus --sync "$ask" key Escape
    wait_gone '^Confirm$' || true
  else
    echo "question $1 no" >>"$out"
  fi
}

# run_button <x> <y> <ref.png> <geometry> <n>: a click on a search button,
# then waits until more than n pixels of the region differ from ref (the
# search has shown its outcome; a short one may end unseen) and the window
# is idle. A press that came while the engine still ended a pass of its own
# (the button stood for Stop then) starts nothing: once the window is idle
# and the region still reads as before, the button is pressed again.
run_button() {
  local try
  for try in 1 2 3; do
    wait_until 60 solver_idle || true
    click "$1" "$2"
    wait_shot 20 "$3" "$work/run.png" "$4" gt "$5" && break
    wait_until 120 solver_idle || true
    wait_shot 2 "$3" "$work/run.png" "$4" gt "$5" && break
  done
  wait_until 120 solver_idle || { echo "no end of the search" >>"$out"; return 1; }
}

# changed <name> <ref.png> <geometry>: records "<name> <pixels>" once the
# region differs from ref (a few seconds at most).
changed() {
  echo "$1 $(shoot_change "$2" "$work/$1.png" "$3" 20)" >>"$out"
}

session() {
  local home=$1
  out=$home/result.txt
  : >"$out"
  start_board "$home" || return
  paste_puzzle "$PUZZLE"
  import -window root "$work/start.png"
  escape_on_board 1
  open_solver || { echo "no solver window" >>"$out"; finish; return; }
  question open
  [ -n "$(wait_window "Dezoza Ridiz Logic Solver" 20)" ] || open_solver ||
    { echo "no solver window after the question" >>"$out"; finish; return; }

  local f list
  f=$(colour_box C8E0CC $((SOLVER_X + 480)) 0 400)
  list=$(colour_box ECF0F4 $((SOLVER_X + 490)) 100 1100)
  [ -n "$f" ] && [ -n "$list" ] || { echo "no Find button or step list" >>"$out"; finish; return; }
  local fx fy lx top bottom
  set -- $f
  fx=$((($1 + $3) / 2)) fy=$((($2 + $4) / 2))
  set -- $list
  lx=$(($1 + 60)) top=$2 bottom=$4
  local sy=$((bottom + 23)) sx=$1
  # "Found:" above the list, "x of n" right of the path arrows, the status
  # panel's Eliminations value; the list's lines are 15 pixels apart.
  local found="100x14+$((sx + 17))+$((top - 80))" counter="60x16+$((sx + 367))+$((sy - 8))"
  local board="504x504+$((X + 280))+$((Y + 114))" row1="504x56+$((X + 280))+$((Y + 114))"
  local listbox="470x$((bottom - top - 4))+$((sx + 2))+$((top + 2))" elims="30x14+$((X + 90))+$((Y + 233))"
  import -window root "$work/open.png"

  # A click on the empty list of the new window; a copy from the main window
  # after it shows that the program has taken the click.
  click "$lx" $(((top + bottom) / 2))
  board_line >/dev/null
  if kill -0 "$pid" 2>/dev/null; then echo "alive after the list click" >>"$out"; else
    echo "no program after the list click" >>"$out"; finish; return; fi

  # Find: the found count, no red line, the path counter follows the board.
  run_button "$fx" "$fy" "$work/open.png" "$found" 10
  still "$work/find.png" "$listbox"
  echo "found $(region_diff "$work/open.png" "$work/find.png" "$found")" >>"$out"
  echo "red_after_find $(count_red "$work/find.png" "$listbox")" >>"$out"
  click $((sx + 352)) "$sy"   # next path
  changed arrow "$work/find.png" "$counter"
  import -window root "$work/path2.png"
  keys "$w" Right
  changed right "$work/path2.png" "$counter"
  keys "$w" Left
  changed left "$work/right.png" "$counter"

  # Apply Path on path 2 (row 1's 4s): its truths leave the board, the list
  # shows the next step.
  still "$work/apply0.png" "$row1"
  echo "blue_before_apply $(count_colour "$work/apply0.png" "$row1" $TRUTH_BLUE)" >>"$out"
  click $((fx + 95)) "$fy"
  away nowait
  wait_until 20 eval 'shot_differs "$work/apply0.png" "$work/apply1.png" "$listbox" gt 50 &&
    [ "$(count_colour "$work/apply1.png" "$row1" $TRUTH_BLUE)" -lt 10 ]' || true
  echo "blue_after_apply $(count_colour "$work/apply1.png" "$row1" $TRUTH_BLUE)" >>"$out"
  echo "list_after_apply $(region_diff "$work/apply0.png" "$work/apply1.png" "$listbox")" >>"$out"

  # Find again, then "Clear All Logic" from a candidate's menu: the
  # Eliminations count reads 0 as it did before any logic.
  run_button "$fx" "$fy" "$work/start.png" "$elims" 5
  still "$work/clear0.png" "$elims"
  echo "elims_before_clear $(region_diff "$work/start.png" "$work/clear0.png" "$elims")" >>"$out"
  local at   # r1c1, digit 4
  if at=$(board_popup $((X + 289)) $((Y + 141))); then
    local size
    size=$(newest_popup)
    set -- $at $size
    click $(($1 + $3 / 2)) $(($2 + $4 - 14))
    away nowait
    wait_shot 20 "$work/start.png" "$work/clear1.png" "$elims" lt 5 || true
    echo "elims_after_clear $(region_diff "$work/start.png" "$work/clear1.png" "$elims")" >>"$out"
  else
    echo "no candidate menu" >>"$out"
  fi

  # A Solve of the puzzle pasted anew: line 3 (pointing 8s), line 4 (Singles),
  # line 5 (Solution), then Up.
  # (The board's copy waits for the engine: it takes none while busy.)
  paste_puzzle "$PUZZLE"
  still "$work/pasted.png" "$listbox"
  run_button $((fx + 209)) "$fy" "$work/pasted.png" "$listbox" 50
  still "$work/line0.png" "$board"
  click "$lx" $((top + 7 + 30))
  away nowait
  wait_until 20 eval 'import -window root "$work/line3.png"
    [ "$(count_colour "$work/line3.png" "$board" $TRUTH_BLUE)" -gt 40 ]' || true
  echo "blue_line3 $(count_colour "$work/line3.png" "$board" $TRUTH_BLUE)" >>"$out"
  # The Singles line: the board changes from the pointing step, then holds still.
  click "$lx" $((top + 7 + 45))
  away nowait
  wait_shot 20 "$work/line3.png" "$work/line4.png" "$board" gt 20 || true
  still "$work/line4.png" "$board"
  echo "blue_line4 $(count_colour "$work/line4.png" "$board" $TRUTH_BLUE)" >>"$out"
  click "$lx" $((top + 7 + 60))
  local b5="" b4=""
  wait_until 20 eval 'b5=$(board_line); solved "$b5"' && echo "solution_line solved" >>"$out"
  xdotool windowactivate --sync "$solver" 2>/dev/null
  wait_until 10 focused "Dezoza Ridiz Logic Solver" || true
  xdotool key Up
  wait_until 20 eval 'b4=$(board_line); ! solved "$b4"' || true
  solved "$b4" || echo "up_from_solution unsolved" >>"$out"

  # EXIT; an ESC on the board; the reopened window asks nothing, until an
  # ESC in it.
  click $((sx + 447)) "$sy"
  wait_gone "Dezoza Ridiz Logic Solver" || echo "the solver window stayed open" >>"$out"
  escape_on_board 2
  if open_solver; then
    question reopen
    keys "$solver" Escape
    question own
  else
    echo "no reopened solver window" >>"$out"
  fi
  finish
}

in_session "$@"
for t in xclip xdotool import convert compare wmctrl openbox; do command -v $t >/dev/null || fail "$t is not installed"; done
setup "$1" "$2"
SCREEN=1800x1100x24 xsession 600 --session "$home" "$work" || fail "session failed"
check_run "$home"
grep -q "AddressSanitizer" "$home/err.txt" && { grep -A3 "AddressSanitizer" "$home/err.txt"; fail "sanitizer report"; }
[ "$(result "$home" question)" = "open no" ] || fail "an ESC on the board raised the close question at the opening"
grep -q "^alive after the list click" "$home/result.txt" || fail "a click on the new window's empty list ended the program"
n=$(result "$home" found)
[ "${n:-0}" -gt 10 ] || fail "the found count after Find reads as at the opening ($n pixels differ)"
n=$(result "$home" red_after_find)
[ "${n:-1}" -lt 5 ] || fail "the list still shows a red line after Find ($n red pixels)"
for k in arrow right left; do
  n=$(result "$home" $k)
  [ "${n:-0}" -gt 20 ] || fail "the path counter did not follow the $k step ($n pixels)"
done
n=$(result "$home" blue_before_apply)
[ "${n:-0}" -gt 40 ] || fail "no truth of the path on the board before Apply ($n blue pixels)"
n=$(result "$home" blue_after_apply)
[ "${n:-1}" -lt 10 ] || fail "the applied path's truths stayed on the board ($n blue pixels)"
n=$(result "$home" list_after_apply)
[ "${n:-0}" -gt 50 ] || fail "the list did not show the next step after Apply ($n pixels)"
n=$(result "$home" elims_before_clear)
[ "${n:-0}" -gt 5 ] || fail "no Eliminations count before Clear All Logic ($n pixels)"
n=$(result "$home" elims_after_clear)
[ "${n:-1}" -lt 5 ] || fail "the Eliminations count stayed after Clear All Logic ($n pixels from 0)"
n=$(result "$home" blue_line3)
[ "${n:-0}" -gt 40 ] || fail "the pointing step shows no truth ($n blue pixels)"
n=$(result "$home" blue_line4)
[ "${n:-1}" -lt 10 ] || fail "the Singles line shows another step's truths ($n blue pixels)"
grep -q "^solution_line solved" "$home/result.txt" || fail "the Solution line did not show the solved grid"
grep -q "^up_from_solution unsolved" "$home/result.txt" || fail "Up on the Solution line left the board solved"
grep -q "^question reopen no" "$home/result.txt" || fail "an ESC on the board raised the close question at the reopening"
grep -q "^question own yes" "$home/result.txt" || fail "an ESC in the solver window raised no close question"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
