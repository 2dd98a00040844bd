#!/usr/bin/env bash
# The solver window's Score box in the real program under Xvfb: a puzzle
# whose solve ends with "No Path..." scores "not rated" (not the 0.00 of a
# puzzle of singles), and one that is solved shows the three values its help
# text names: truths used, the largest step, the average of the three largest.
# The box is read through the clipboard (a click into it, Ctrl-A, Ctrl-C).
# Usage: solver_score_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"
SOLVER="Dezoza Ridiz Logic Solver"
SOLVER_X=1040
NO_PATH=100007090030020008009600500005300900010080002600004000300000010040000007007000300
SOLVED=000000010400000000020000000000050604008000300001090000300400200050100000000807000

# copy_at <x> <y>: the text of the control at that screen point, copied
# through the clipboard (Ctrl-A, Ctrl-C until a copy comes; nothing when none
# does).
copy_at() {
  printf '' | clip_in
  xdotool mousemove "$1" "$2" click 1
  wait_until 5 eval 'xdotool key ctrl+a ctrl+c; [ -n "$(clip_out)" ]' || true
  clip_out | tr -d '\r'
}

# running: true while the red "Stop .." buttons of a run show.
running() { [ -n "$(colour_box EEBBBB $((SOLVER_X + 740)) 0 399)" ]; }

# solve <label> [log pattern]: the solver window's Solve button; once the run
# is over (the button is no longer red, and the log holds one more line of
# the pattern when given), records "<label> <text of the Score box>".
solve() {
  local s n=0
  s=$(wait_window "$SOLVER") || { echo "no solver window for $1" >>"$out"; return; }
  [ -n "${2:-}" ] && n=$(log_count "$2")
  xdotool windowactivate --sync "$s" >/dev/null 2>&1
  wait_until 10 focused "$SOLVER" || true
  xdotool mousemove $((FX + 209)) "$FY" click 1
  if [ -n "${2:-}" ]; then
    wait_log "$2" "$n" 120 >/dev/null || echo "no end of the solve for $1" >>"$out"
    xdotool windowactivate --sync "$s" >/dev/null 2>&1
  else
    # The red buttons of the run (a short one may end unseen).
    wait_until 20 running || true
  fi
  wait_until 120 eval '! running' || echo "no end of the solve for $1" >>"$out"
  # The Score box, once it holds a score or "not rated".
  local score=""
  wait_until 10 eval 'score=$(copy_at $((FX - 74)) $((FY - 73)))
    [ "$score" = "not rated" ] || echo "$score" | grep -qE "^[0-9]+ / [0-9]+ / [0-9]+\.[0-9][0-9]$"' || true
  echo "$1 $score" >>"$out"
}

session() {
  local home=$1
  out=$home/result.txt
  : >"$out"
  start_board "$home" || return
  paste_logged "$NO_PATH" 3
  local solver
  if ! solver=$(open_solver_window "$w"); then
    echo "no solver window" >>"$out"
  else
    # Right of the main window, clear of its log.
    xdotool windowmove --sync "$solver" "$SOLVER_X" 0
    # The green Find button; Solve stands 209 pixels right of its centre and
    # the Score box up and left of it.
    local f
    wait_until 20 eval 'f=$(colour_box C8E0CC $((SOLVER_X + 480)) 0 399); [ -n "$f" ]' || echo "no Find button" >>"$out"
    set -- ${f:-0 0 0 0}
    FX=$((($1 + $3) / 2)) FY=$((($2 + $4) / 2))
    solve nopath '^No Path'
    paste_logged "$SOLVED" 3
    solve solved
  fi
  finish 15
}

in_session "$@"
for t in xclip xdotool import convert wmctrl openbox; do command -v $t >/dev/null || fail "$t is not installed"; done
setup "$1" "$2"
SCREEN=1800x1100x24 xsession 840 --session "$home" "$work" || fail "session failed"
check_run "$home"
[ "$(result "$home" nopath)" = "not rated" ] ||
  fail "a solve that ends with No Path scores '$(result "$home" nopath)', not 'not rated'"
result "$home" solved | grep -qE '^[0-9]+ / [0-9]+ / [0-9]+\.[0-9][0-9]$' ||
  fail "a solved puzzle scores '$(result "$home" solved)', not its truths, largest step and average"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
