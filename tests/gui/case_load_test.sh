#!/usr/bin/env bash
# Puzzle loads and the case-number question in the real program under Xvfb.
# Shift and the wheel over the board step to the next puzzle of the file
# without asking for a case number, notch after notch. Ctrl-O asks; the
# number typed is the puzzle loaded, and the log names it as the user counts
# ("loading case 4"). The folder button after that loads the puzzle picked in
# the list without asking: the control of the earlier Ctrl-O is let go; with
# control held at its own click it asks.
# Usage: case_load_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# answer <dialog> <key>: the key in the dialog once it has the focus.
answer() {
  xdotool windowfocus --sync "$1"
  wait_until 10 focused "Load Case Number" || true
  xdotool key "$2"
}

# Answers a "Load Case Number" dialog that shows within tries tenths with
# Escape, and notes it with the name of the step; false when none shows.
asked() {
  local q
  q=$(wait_window "Load Case Number" "$2") || return 1
  echo "asked $1" >>"$out"
  answer "$q" Escape
  wait_gone "Load Case Number" || true
}

# select_log: drags over the log's first lines and copies the selection into
# home/log.txt; true when it names a case load.
select_log() {
  xdotool mousemove $((X + 6)) $((Y + 362)) mousedown 1
  xdotool mousemove $((X + 80)) $((Y + 450))
  xdotool mousemove $((X + 150)) $((Y + 600)) mouseup 1
  timeout 5 xclip -selection primary -o >"$home/log.txt" 2>/dev/null
  grep -q "loading case" "$home/log.txt"
}

session() {
  local home=$1 n
  out=$1/result.txt
  : >"$out"
  start_board "$home" || return
  # The board's middle (the board, pitch 56, stands at 280, 114).
  local bx=$((X + 280 + 250)) by=$((Y + 114 + 250))
  for n in 2 3; do
    # A notch the busy engine cannot take is dropped ("Engine busy"): the
    # board's copy comes once the engine is free.
    copy_text "$w" "$work/board.txt"
    # The engine can still be busy for long at the notch on a loaded
    # machine; the notch is then dropped, and a user turns the wheel again.
    local try
    for try in 1 2 3; do
      xdotool mousemove "$bx" "$by"
      xdotool keydown shift click 5 keyup shift
      # A question stops the load until it is answered.
      wait_title "$w" "puzzle $n" 150 || asked "wheel $n" 10 || true
      wait_title "$w" "puzzle $n" 150 && break
    done
    echo "title wheel $n $(xdotool getwindowname "$w")" >>"$out"
  done

  # Ctrl-O asks; case 4 typed loads puzzle 4.
  keys "$w" ctrl+o
  if q=$(wait_window "Load Case Number" 100); then
    answer "$q" ctrl+a
    xdotool type --delay 20 4
    xdotool key Return
  else
    echo "no case number dialog" >>"$out"
  fi
  wait_title "$w" "puzzle 4" 150
  echo "title case $(xdotool getwindowname "$w")" >>"$out"

  # The list opened: Up and Return pick puzzle 3, the folder button beside
  # the list loads it.
  xdotool mousemove $((X + 500)) $((Y + 18)) click 1
  wait_popup >/dev/null || echo "no puzzle list" >>"$out"
  press Up Return
  wait_until 3 no_popup || true
  xdotool mousemove $((X + 751)) $((Y + 18)) click 1
  wait_title "$w" "puzzle 3" 150 || asked folder 10 || true
  wait_title "$w" "puzzle 3" 150
  echo "title folder $(xdotool getwindowname "$w")" >>"$out"
  # With control held at its click the folder button asks.
  xdotool mousemove $((X + 751)) $((Y + 18)) keydown ctrl click 1 keyup ctrl
  if q=$(wait_window "Load Case Number" 100); then
    echo "control folder asks" >>"$out"
    answer "$q" Escape
    wait_gone "Load Case Number" || true
  fi

  # The log's text, selected with the mouse (the log stands at 2, 348); a
  # drag the closing dialog still took is dragged again.
  wait_until 10 select_log || true

  finish 10
}

in_session "$@"
for t in xdotool xclip wmctrl openbox; do command -v $t >/dev/null || fail "$t is not installed"; done
setup "$1" "$2"
xsession 300 --session "$home" "$work" || fail "session failed"
check_run "$home"
r=$home/result.txt
grep '^asked' "$r" && fail "loads asked for a case number (above)"
grep -q '^title wheel 2 .*puzzle 2$' "$r" || fail "Shift and the wheel did not load puzzle 2"
grep -q '^title wheel 3 .*puzzle 3$' "$r" || fail "a second notch did not load puzzle 3"
grep -q '^title case .*puzzle 4$' "$r" || fail "Ctrl-O with case number 4 did not load puzzle 4"
grep -q '^title folder .*puzzle 3$' "$r" || fail "the folder button did not load puzzle 3"
grep -q '^control folder asks$' "$r" || fail "the folder button with control held did not ask"
grep -q '^loading case 4$' "$home/log.txt" ||
  fail "the log does not say 'loading case 4': $(grep 'loading case' "$home/log.txt")"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
