#!/usr/bin/env bash
# Tool windows destroyed from outside the program (xdotool windowclose, as a
# window manager may do) in the real program under Xvfb. The navigator's X
# window is destroyed and the next two puzzles are loaded (a load refreshes
# the open tool windows); the explorer's and then the solver window's are
# destroyed, each followed by one more load. Meanwhile the program writes no toolkit critical; it stays alive,
# opens each window anew from the menu and ends cleanly. (The toolkit's own
# teardown of a destroyed window may write a line or two at the destroy
# itself, which the program cannot stop.)
# Usage: outside_close_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

NAV="QUELT Chaotic Search Navigator"
PFE="Puzzle File Explore"
SLV="Dezoza Ridiz Logic Solver"
# open_<key> <main window>: opens the window reopen and destroy name by key.
open_pfe() { open_explorer "$1"; }
open_slv() { open_solver_window "$1" >/dev/null; }

# next_puzzle <n> [button]: shift and a wheel notch (down, or button 4: up)
# over the board until the title names puzzle n (a notch the busy engine
# cannot take is dropped).
next_puzzle() {
  local try
  for try in 1 2 3; do
    xdotool mousemove $((X + 530)) $((Y + 364))
    xdotool keydown shift click "${2:-5}" keyup shift
    wait_title "$w" "puzzle $1" 150 && return 0
  done
  return 1
}

# destroy <name> <key>: opens the window with open_<key>, destroys its X
# window from outside once it shows, and waits until the program has taken
# the destroy (a menu opens and closes after it). Sets mark to the lines of
# err.txt by then.
destroy() {
  local n
  "open_$2" "$w"
  n=$(wait_window "$1") || { echo "no $2 window" >>"$out"; return 1; }
  wait_until 10 eval 'xwininfo -id "$n" 2>/dev/null | grep -q IsViewable'
  sleep 0.5
  xdotool windowclose "$n"
  wait_gone "$1" 50 && echo "destroyed $2" >>"$out"
  menu_key "$w"
  wait_until 10 eval "! no_popup" || echo "no menu after the destroy of $2" >>"$out"
  xdotool key Escape
  wait_until 10 no_popup
  xdotool key Escape
  mark=$(wc -l <"$home/err.txt")
}

# reopen <name> <key>: the menu opens the window anew; its close box closes it.
reopen() {
  "open_$2" "$w"
  if wait_window "$1" >/dev/null; then
    echo "reopened $2" >>"$out"
    close_window "$1" 30 && echo "closed $2" >>"$out"
  fi
}

session() {
  local home=$1 mark=0
  out=$home/result.txt
  : >"$out"
  start_board "$home" || return
  destroy "$NAV" nav
  next_puzzle 2 && echo "loaded 2" >>"$out"
  next_puzzle 3 && echo "loaded 3" >>"$out"
  tail -n +$((mark + 1)) "$home/err.txt" >"$home/err_nav.txt"
  kill -0 "$pid" 2>/dev/null && echo "alive nav" >>"$out"
  reopen "$NAV" nav
  destroy "$PFE" pfe
  next_puzzle 4 && echo "loaded 4" >>"$out"
  tail -n +$((mark + 1)) "$home/err.txt" >"$home/err_pfe.txt"
  kill -0 "$pid" 2>/dev/null && echo "alive pfe" >>"$out"
  reopen "$PFE" pfe
  destroy "$SLV" slv
  next_puzzle 3 4 && echo "loaded 3 again" >>"$out"
  tail -n +$((mark + 1)) "$home/err.txt" >"$home/err_slv.txt"
  kill -0 "$pid" 2>/dev/null && echo "alive slv" >>"$out"
  reopen "$SLV" slv
  finish
}

in_session "$@"
setup "$1" "$2"
xsession 600 --session "$home" "$work" || fail "session failed"
check_run "$home"
r=$home/result.txt
for key in nav pfe slv; do
  grep -q "^destroyed $key" "$r" || fail "the $key window was not destroyed"
  if grep -aq "CRITICAL" "$home/err_$key.txt"; then
    echo "--- $(grep -ac CRITICAL "$home/err_$key.txt") criticals after the $key window was destroyed, the first:"
    grep -a -m 3 "CRITICAL" "$home/err_$key.txt"
    fail "toolkit criticals after the $key window was destroyed"
  fi
  grep -q "^alive $key" "$r" || fail "the program died after the $key window was destroyed"
  grep -q "^reopened $key" "$r" || fail "the menu opened no new $key window"
  grep -q "^closed $key" "$r" || fail "the new $key window did not close"
done
grep -q "^loaded 3" "$r" || fail "puzzles 2 and 3 did not load"
grep -q "^loaded 4" "$r" || fail "puzzle 4 did not load"
grep -q "^loaded 3 again" "$r" || fail "puzzle 3 did not load again"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
