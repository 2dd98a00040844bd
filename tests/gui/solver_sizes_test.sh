#!/usr/bin/env bash
# The solver window's truth sizes in the real program under Xvfb: on a pasted
# puzzle, with Auto Mode off, the "1 Cand. Truth" to "3 Cand. Truths" boxes
# are ticked and the others clear; once all are clear, a Find says in the log
# why it finds nothing.
# Usage: solver_sizes_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"
SOLVER="Dezoza Ridiz Logic Solver"
SOLVER_X=1040
PUZZLE=100007090030020008009600500005300900010080002600004000300000010040000007007000300
WHY='^Find: no truth size is ticked'

# size_box <k>: the screen geometry of the inside of size box k (1..8); the
# boxes stand 15 pixels apart from (350, 93) of the controls' origin SX, CY.
size_box() { echo "12x12+$((SX + 353))+$((CY + 96 + 15 * ($1 - 1)))"; }

# box_marks <png>: for each size box "1" when it looks like box 1 of the
# first shot in manual mode (ticked at the start), "0" when like its box 8
# (clear), "?" otherwise, as one word.
box_marks() {
  local k s=""
  for k in 1 2 3 4 5 6 7 8; do
    if [ "$(box_diff "$work/manual.png" 1 "$1" "$k")" = 0 ]; then s="${s}1"
    elif [ "$(box_diff "$work/manual.png" 8 "$1" "$k")" = 0 ]; then s="${s}0"
    else s="${s}?"; fi
  done
  echo "$s"
}

# box_diff <a.png> <j> <b.png> <k>: differing pixels of size box j in a and
# size box k in b.
box_diff() {
  convert "$1" -crop "$(size_box "$2")" +repage "$work/j.png"
  convert "$3" -crop "$(size_box "$4")" +repage "$work/k.png"
  compare -metric AE -fuzz 10% "$work/j.png" "$work/k.png" null: 2>&1 | cut -d' ' -f1
}

session() {
  local home=$1
  out=$home/result.txt
  : >"$out"
  start_board "$home" || return
  paste_logged "$PUZZLE"
  local s
  if ! s=$(open_solver_window "$w"); then
    echo "no solver window" >>"$out"
  else
    xdotool windowmove --sync "$s" "$SOLVER_X" 0
    wait_until 10 eval '[ "$(client_origin "$s" | cut -d" " -f1)" -ge "$SOLVER_X" ]' || true
    read -r SX SY < <(client_origin "$s")
    xdotool windowactivate --sync "$s" >/dev/null 2>&1
    # Auto Mode off: the manual controls show, the Find button moves down.
    local f before
    wait_until 20 eval 'f=$(colour_box C8E0CC $((SOLVER_X + 480)) 0 399); [ -n "$f" ]' || echo "no Find button" >>"$out"
    before=$f
    # The controls' origin: below the window's menu bar, whose height the
    # Find button (top at 95 in Auto Mode) shows.
    set -- ${f:-0 96 0 0}
    CY=$(($2 - 96))
    click $((SX + 25)) $((CY + 93))
    wait_until 20 eval 'f=$(colour_box C8E0CC $((SOLVER_X + 480)) 0 399); [ -n "$f" ] && [ "$f" != "$before" ]' ||
      echo "no manual mode" >>"$out"
    xdotool mousemove 900 1050
    wait_still 10 "$work/manual.png" "130x140+$((SX + 345))+$((CY + 90))" || true
    # Boxes 1 and 8 must differ, or every box would read as both.
    [ "$(box_diff "$work/manual.png" 1 "$work/manual.png" 8)" != 0 ] || echo "marks boxes alike" >>"$out"
    echo "marks $(box_marks "$work/manual.png")" >>"$out"
    # Every size cleared, then Find.
    local k n
    for k in 1 2 3; do click $((SX + 359)) $((CY + 102 + 15 * (k - 1))); done
    xdotool mousemove 900 1050
    wait_until 10 eval 'import -window root "$work/cleared.png"; [ "$(box_marks "$work/cleared.png")" = 00000000 ]' ||
      echo "cleared $(box_marks "$work/cleared.png")" >>"$out"
    n=$(log_count "$WHY")
    set -- ${f:-0 0 0 0}
    xdotool windowactivate --sync "$s" >/dev/null 2>&1
    click $((($1 + $3) / 2)) $((($2 + $4) / 2))
    local line
    line=$(wait_log "$WHY" "$n" 60) && echo "why $line" >>"$out"
  fi
  finish 15
}

in_session "$@"
for t in xclip xdotool import convert compare wmctrl openbox xwininfo; do
  command -v $t >/dev/null || fail "$t is not installed"
done
setup "$1" "$2"
SCREEN=1800x1100x24 xsession 600 --session "$home" "$work" || fail "session failed"
check_run "$home"
[ "$(result "$home" marks)" = 11100000 ] ||
  fail "with Auto Mode off the size boxes read '$(result "$home" marks)', not 11100000 (sizes 1 to 3)"
[ -z "$(result "$home" cleared)" ] || fail "the size boxes read '$(result "$home" cleared)' once cleared"
[ -n "$(result "$home" why)" ] || fail "a Find with no size ticked says nothing in the log"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
