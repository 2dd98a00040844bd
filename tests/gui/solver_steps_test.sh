#!/usr/bin/env bash
# Marking by hand and the solver window's step list in the real program under
# Xvfb. Two clicks on one digit in one row add a row truth (its candidates turn
# blue) after a reload of the puzzle; a hard puzzle is pasted, the solver
# window runs Find, Apply Path and Solve, the next-step arrow moves the board
# five steps and the window's step counter and list follow it; a paste while
# the window is open clears the old steps; after EXIT two clicks add a truth,
# and again after the puzzle is loaded anew.
# Usage: solver_steps_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"
SOLVER_X=1040
HARD=800000000003600000070090200050007000000045700000100030001000068008500010090000400
EASY=000000010400000000020000000000050604008000300001090000300400200050100000000807000
TRUTH_BLUE=0381FF

# The glyph box of candidate d of cell (r, c), 1-based, on the flat board
# (pitch 56 at 280, 114 of the client area).
cand_box() {  # cand_box <r> <c> <d>
  local d=$(($3 - 1))
  echo "18x18+$((X + 280 + ($2 - 1) * 56 + (d % 3) * 56 / 3))+$((Y + 114 + ($1 - 1) * 56 + (d / 3) * 56 / 3))"
}

# "r c1 c2 d": the first row with a digit that is a plain candidate (not
# one marked in brackets) of two unsolved cells, from the main window's copy
# of the board.
pick_pair() {
  copy_text "$w" "$work/copy.txt"
  tr -d '\r' <"$work/copy.txt" | grep '^|' | awk '
    { row++; if (row > 9) exit; line = $0; gsub(/\|/, " ", line)
      n = split(line, cell, / +/); k = 0
      for (i = 1; i <= n; i++) if (cell[i] != "") c[++k] = cell[i]
      for (d = 1; d <= 9; d++) { c1 = 0
        for (j = 1; j <= 9; j++) { plain = c[j]; gsub(/\([^)]*\)/, "", plain)
          if (length(c[j]) > 1 && c[j] !~ /-/ && index(plain, d)) {
            if (!c1) c1 = j; else { print row, c1, j, d; exit } } } } }'
}

# mark <label>: two clicks on one digit of one row; records "mark <label>
# <blue before> <blue after>" over the two candidates.
mark() {
  local label=$1 r c1 c2 d
  read -r r c1 c2 d < <(pick_pair)
  if [ -z "${d:-}" ]; then echo "no pair for $label" >>"$out"; return; fi
  local b1 b2 before after
  b1=$(cand_box "$r" "$c1" "$d") b2=$(cand_box "$r" "$c2" "$d")
  wait_until 20 board_settled || echo "no settled board before the marking after $label" >>"$out"
  import -window root "$work/m0.png"
  before=$(($(count_colour "$work/m0.png" "$b1" $TRUTH_BLUE) + $(count_colour "$work/m0.png" "$b2" $TRUTH_BLUE)))
  for c in "$c1" "$c2"; do
    set -- $(cand_box "$r" "$c" "$d" | tr 'x+' '  ')
    click $(($3 + 9)) $(($4 + 9))
  done
  # The truth's blue, shot until it shows.
  wait_until 20 eval 'import -window root "$work/m1.png"
    after=$(($(count_colour "$work/m1.png" "$b1" $TRUTH_BLUE) + $(count_colour "$work/m1.png" "$b2" $TRUTH_BLUE)))
    [ "$after" -gt $((before + 40)) ]'
  echo "mark $label $before $after r${r}c$c1/c$c2 d$d" >>"$out"
  cp "$work/m1.png" "$home/mark_$label.png"
}

# paste_puzzle <81 digits>: as common.sh's, but the result is only returned:
# the steps after a paste tell when it did not show.
paste_puzzle() { paste_once "$1"; wait_until 20 shows_puzzle "$1"; }

# idle: the red Stop buttons are gone and the green Find is back.
idle() {
  [ -z "$(colour_box EEBBBB $((SOLVER_X + 740)) 0 400)" ] && [ -n "$(colour_box C8E0CC $((SOLVER_X + 480)) 0 400 again)" ]
}

# Waits until the solver's search has begun (a short one may end unseen) and
# ended; false after two minutes (times slow).
wait_idle() {
  wait_until 3 eval '! idle' || true
  wait_until 120 idle
}

session() {
  local home=$1
  out=$home/result.txt
  : >"$out"
  start_board "$home" || return
  # Marking after the puzzle is loaded anew.
  load_listed "$w"
  wait_gone "Load Case Number" || echo "no load at the first reload" >>"$out"
  mark reload

  paste_puzzle "$HARD"
  local solver
  solver=$(open_solver_window "$w") || { echo "no solver window" >>"$out"; finish; return; }
  xdotool windowmove --sync "$solver" "$SOLVER_X" 0
  local f list
  wait_until 20 eval 'f=$(colour_box C8E0CC $((SOLVER_X + 480)) 0 400)
    list=$(colour_box ECF0F4 $((SOLVER_X + 490)) 100 1100 again); [ -n "$f" ] && [ -n "$list" ]'
  [ -n "$f" ] && [ -n "$list" ] || { echo "no Find button or step list" >>"$out"; finish; return; }
  local fx fy sx sy
  set -- $f
  fx=$((($1 + $3) / 2)) fy=$((($2 + $4) / 2))
  set -- $list
  sx=$1 sy=$(($4 + 23))
  local top=$2 bottom=$4
  # Find, Apply Path (right of Find), Solve (right of Apply).
  click "$fx" "$fy"
  wait_idle || echo "Find did not end" >>"$out"
  local board="504x504+$((X + 280))+$((Y + 114))"
  import -window root "$work/a0.png"
  click $((fx + 95)) "$fy"
  wait_shot 20 "$work/a0.png" "$work/a1.png" "$board" gt 0 || true
  # Solve; once nine steps are listed (text on the ninth line) the Solve
  # button stops it: the steps that follow need no more.
  click $((fx + 209)) "$fy"
  local ninth="300x12+$((sx + 4))+$((top + 123))" stopped=0 end=$((SECONDS + 180 * slow))
  wait_until 3 eval '! idle' || true
  while [ "$SECONDS" -lt "$end" ]; do
    idle && break
    if [ "$stopped" = 0 ]; then
      import -window root "$work/solving.png"
      if awk -v s="$(dark_share "$work/solving.png" "$ninth")" 'BEGIN { exit !(s > 0.02) }'; then
        click $((fx + 209)) "$fy"
        stopped=1
      fi
    fi
    sleep 0.5
  done
  # The counter ("%d of %d") stands right of the step arrows; the list's top
  # lines hold the first steps, the bold one among them.
  # Lines are 15 pixels apart: line 2 is bold before the steps, line 7 after.
  local counter="60x16+$((sx + 160))+$((sy - 7))"
  local line2="330x12+$((sx + 4))+$((top + 18))" line7="330x12+$((sx + 4))+$((top + 93))"
  wait_still 10 "$work/s0.png" "340x$((sy - top + 10))+$sx+$top"
  # Each step shows in the counter before the next click.
  for _ in 1 2 3 4 5; do
    import -window root "$work/step0.png"
    click $((sx + 142)) "$sy"
    wait_shot 10 "$work/step0.png" "$work/step1.png" "$counter" gt 3 || true
    click_gap
  done
  # Shot until the counter and the bold line have moved.
  wait_until 20 eval 'import -window root "$work/s1.png"
    [ "$(region_diff "$work/s0.png" "$work/s1.png" "$counter")" -gt 20 ] 2>/dev/null &&
    [ "$(region_diff "$work/s0.png" "$work/s1.png" "$line7")" -gt 30 ] 2>/dev/null'
  cp "$work/s0.png" "$home/steps0.png"; cp "$work/s1.png" "$home/steps1.png"
  echo "counter $(region_diff "$work/s0.png" "$work/s1.png" "$counter")" >>"$out"
  echo "line2 $(region_diff "$work/s0.png" "$work/s1.png" "$line2")" >>"$out"
  echo "line7 $(region_diff "$work/s0.png" "$work/s1.png" "$line7")" >>"$out"
  # EXIT, then marking on the step the board shows.
  click $((sx + 447)) "$sy"
  wait_gone "Dezoza Ridiz Logic Solver" || echo "the solver window stayed open" >>"$out"
  mark steps
  # Marking after the puzzle is loaded anew.
  load_listed "$w"
  wait_gone "Load Case Number" || echo "no load after the steps" >>"$out"
  # The load clears the marks on the board.
  wait_shot 20 "$home/mark_steps.png" "$work/loaded.png" "504x504+$((X + 280))+$((Y + 114))" gt 40 ||
    echo "no board of the loaded puzzle" >>"$out"
  mark load

  # A paste while the window is open clears the old step list: after a Solve
  # of the loaded puzzle, the list below its first lines holds no text.
  if solver=$(open_solver_window "$w"); then
    xdotool windowmove --sync "$solver" "$SOLVER_X" 0
    wait_until 20 idle
    click $((fx + 209)) "$fy"
    wait_idle || echo "the second Solve did not end" >>"$out"
    local below="400x$((bottom - top - 40))+$((sx + 4))+$((top + 17))"
    # Shot until the list shows the steps, then until the paste has cleared them.
    wait_until 20 eval 'import -window root "$work/p0.png"
      awk -v a="$(dark_share "$work/p0.png" "$below")" "BEGIN { exit !(a > 0.002) }"'
    paste_puzzle "$EASY"
    wait_until 20 eval 'import -window root "$work/p1.png"
      awk -v b="$(dark_share "$work/p1.png" "$below")" "BEGIN { exit !(b < 0.0005) }"'
    cp "$work/p0.png" "$home/paste0.png"; cp "$work/p1.png" "$home/paste1.png"
    echo "paste $(dark_share "$work/p0.png" "$below") $(dark_share "$work/p1.png" "$below")" >>"$out"
    close_window "Dezoza Ridiz Logic Solver" || true
  else
    echo "no second solver window" >>"$out"
  fi
  finish
}

in_session "$@"
for t in xclip xdotool import convert wmctrl openbox; do command -v $t >/dev/null || fail "$t is not installed"; done
setup "$1" "$2"
SCREEN=1800x1100x24 xsession 840 --session "$home" "$work" || fail "session failed"
check_run "$home"
for k in reload steps load; do
  read -r _ _ before after rest < <(grep "^mark $k " "$home/result.txt") || fail "no marking after $k"
  [ "${after:-0}" -gt $((${before:-0} + 40)) ] ||
    fail "two clicks after $k added no truth ($before -> $after blue pixels, $rest)"
done
n=$(result "$home" counter)
[ "${n:-0}" -gt 20 ] || fail "the step counter stayed as it was after five steps ($n pixels)"
for k in line2 line7; do
  n=$(result "$home" $k)
  [ "${n:-0}" -gt 30 ] || fail "the bold step line did not move: $k changed $n pixels"
done
read -r before after < <(result "$home" paste)
awk -v a="${before:-0}" -v b="${after:-1}" 'BEGIN { exit !(a > 0.002 && b < 0.0005) }' ||
  fail "a paste left the old step list (dark share $before before, $after after)"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
