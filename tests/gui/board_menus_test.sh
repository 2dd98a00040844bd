#!/usr/bin/env bash
# The board's pop-up menu while the engine repaints: the pointer sweeps over
# the board (each move has the engine draw the board and the shown logic
# again under its lock), then a right click on a live candidate opens the
# candidate menu, and Escape closes it. Every round must show a menu and
# close it again, and the program must end cleanly. Under ThreadSanitizer
# (tests/tsan) this is where the menu's reads of the engine's marks meet the
# engine's repaint.
# Usage: board_menus_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

ROUNDS=8

# menu_at <x> <y>: a right click there until a menu shows; a press that finds
# the engine still repainting for long is dropped ("Engine busy") and made
# again. Prints the menu's "x y"; false when none shows.
menu_at() {
  local try
  for try in 1 2 3 4 5 6; do
    xdotool mousemove "$1" "$2" click 3
    wait_popup 10 && return 0
  done
  return 1
}

session() {
  local home=$1 out=$1/result.txt
  : >"$out"
  start_board "$home" || return
  copy_text "$w" "$home/copy0.txt"
  # Live candidates: for each of the first rows with an open cell, the cell
  # and its first candidate ("row col digit").
  local targets
  targets=$(awk '/^\|/ { gsub(/[|\r]/, " "); r++; for (i = 1; i <= NF; i++)
      if (length($i) > 1) { print r, i, substr($i, 1, 1); break } }' "$home/copy0.txt")
  [ -n "$targets" ] || { echo "no open cell" >>"$out"; quit_quelt 10; kill "$wm"; return; }
  # The board (pitch 56) stands at 280, 114 in the frame's client area.
  local bx=$((X + 280)) by=$((Y + 114)) round=0 row col digit d cx cy at
  while [ "$round" -lt "$ROUNDS" ]; do
    while read -r row col digit; do
      [ "$round" -lt "$ROUNDS" ] || break
      round=$((round + 1))
      d=$((digit - 1))
      cx=$((bx + (col - 1) * 56 + (d % 3) * 56 / 3 + 9)) cy=$((by + (row - 1) * 56 + (d / 3) * 56 / 3 + 9))
      # A sweep across the board, the last move onto the candidate.
      xdotool mousemove $((bx + 30)) $((by + 250)) mousemove $((bx + 250)) $((by + 30)) \
        mousemove $((cx + 20)) $((cy + 10)) mousemove "$cx" "$cy"
      if at=$(menu_at "$cx" "$cy"); then
        echo "menu $round r${row}c$col d$digit at $at" >>"$out"
      else
        echo "no menu $round r${row}c$col d$digit" >>"$out"
      fi
      xdotool key Escape
      wait_until 10 no_popup || echo "menu $round stayed open" >>"$out"
    done <<<"$targets"
  done
  finish 10
}

in_session "$@"
command -v xclip >/dev/null || fail "xclip is not installed"
setup "$1" "$2"
xsession 300 --session "$home" "$work" || fail "session failed"
check_run "$home"
r=$home/result.txt
grep -E '^(no menu|menu [0-9]+ stayed open)' "$r" && fail "menus that did not open or close (above)"
[ "$(grep -c '^menu ' "$r")" = "$ROUNDS" ] || fail "not every round opened a menu"
grep -q '^status 0$' "$r" || fail "the program ended with $(result "$home" status)"
echo PASS
