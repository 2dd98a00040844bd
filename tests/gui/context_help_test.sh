#!/usr/bin/env bash
# Help > Context Help puts the main window in help mode, which holds the
# pointer. When the window loses the pointer (here: it is iconised), the mode
# ends without a toolkit assertion, and the window takes input again; a close
# while the mode runs ends it first, and the program exits cleanly.
# Usage: context_help_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

session() {
  home=$1 out=$1/result.txt
  : >"$out"
  start_board "$home" || return
  # Help is the last menu: one Left from the first.
  menu_key "$w" Left Down Return
  wait_until 10 no_popup || echo "no close of the Help menu" >>"$out"
  xdotool windowminimize "$w"
  wait_until 10 eval '! xwininfo -id "$w" | grep -q IsViewable' || echo "no iconised window" >>"$out"
  wmctrl -i -a "$w"
  wait_until 10 eval 'xwininfo -id "$w" | grep -q IsViewable' || echo "no window again" >>"$out"
  # A click ends a help mode still running.
  xdotool mousemove $((X + 400)) $((Y + 300)) click 1
  # Help mode again, and the close while it runs.
  menu_key "$w" Left Down Return
  wait_until 10 no_popup || echo "no close of the Help menu" >>"$out"
  quit_quelt
  echo "exit $status" >>"$out"
  [ "$status" = 0 ] || echo "no clean exit: status $status" >>"$out"
  kill "$wm"
}

in_session "$@"
setup "$1" "$2"
xsession 120 --session "$home" "$work"
check_run "$home"
echo "PASS"
