#!/usr/bin/env bash
# The puzzle file through the program's keys: a puzzle pasted over the loaded
# one (Ctrl-V) is no record of the file, so "Resave This Puzzle" (Ctrl-S)
# leaves the file as it was and the title says "<in buffer>"; saved as a new
# puzzle (Ctrl-A), which offers the name "Pasted 1" and not the replaced
# record's, it is the one the next start opens, under the file's name.
# A temporary and a lock file that a killed writer left are gone at the start.
# Usage: puzzle_save_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"
PUZZLE=000000010400000000020000000000050604008000300001090000300400200050100000000807000

session() {
  local home=$1 box file=$1/puzzle/duzudi.rir
  # What a killed writer left: the start removes it before anything is written.
  head -c 5000 /dev/zero >"$home/puzzle/___temp.Ab12Cd"
  : >"$home/puzzle/duzudi.rir.lock"
  touch -d '-1 hour' "$home/puzzle/___temp.Ab12Cd" "$home/puzzle/duzudi.rir.lock"
  start_board "$home" || return
  ls "$home/puzzle" | grep -qE '^___temp\.|\.lock$' && echo "stale files left: $(ls "$home/puzzle" | tr '\n' ' ')" >>"$home/result.txt"
  cp "$file" "$work/loaded.rir"
  printf '%s' "$PUZZLE" | clip_in
  keys "$w" ctrl+v
  if ! box=$(wait_window '^Data$' 50); then
    echo "no Data box" >>"$home/result.txt"
  else
    keys "$box" Return
    wait_gone '^Data$'
    wait_title "$w" '<in buffer>' 50 || echo "no in-buffer title: $(xdotool getwindowname "$w")" >>"$home/result.txt"
    keys "$w" ctrl+s
    keys "$w" ctrl+a
    # A resave writes on the GUI thread: once the save dialog of the next key
    # shows, the file holds whatever it wrote.
    box=$(wait_window '^Save as New Puzzle$' 50)
    cmp -s "$work/loaded.rir" "$file" || echo "resave wrote the pasted puzzle over the file" >>"$home/result.txt"
    if [ -z "$box" ]; then
      echo "no save dialog" >>"$home/result.txt"
    else
      # The name offered is the pasted puzzle's own, not the record's it replaced.
      printf '' | clip_in
      keys "$box" ctrl+a ctrl+c
      wait_until 10 eval '[ -n "$(clip_out)" ]'
      [ "$(clip_out)" = "Pasted 1" ] || echo "offered name '$(clip_out)'" >>"$home/result.txt"
      xdotool type --delay 20 "Pasted one"
      press Return
      wait_title "$w" 'duzudi.rir - puzzle 5' 50 || echo "no title of the new puzzle: $(xdotool getwindowname "$w")" >>"$home/result.txt"
    fi
  fi
  quit_quelt
  echo "$status" >"$home/status.txt"
  # The next start: the saved puzzle and the file's name come back.
  start_quelt "$home" append || { echo "no window at the second start" >>"$home/result.txt"; kill "$wm"; return; }
  w=$win
  wait_title "$w" 'duzudi.rir - puzzle 5' 80 ||
    echo "no restored title: $(xdotool getwindowname "$w")" >>"$home/result.txt"
  copy_text "$w" "$work/copy.txt"
  [ "$(head -1 "$work/copy.txt" | tr -d '\r')" = "$PUZZLE" ] || echo "the saved puzzle did not come back" >>"$home/result.txt"
  quit_quelt
  echo "$status" >>"$home/status.txt"
  kill "$wm" 2>/dev/null
}

in_session "$@"
setup "$1" "$2"
command -v xclip >/dev/null || fail "xclip is not installed"
xsession 240 --session "$home" "$work" || fail "session failed"
[ -f "$home/result.txt" ] && { cat "$home/out.txt"; fail "$(paste -sd ';' "$home/result.txt")"; }
[ "$(paste -sd ' ' "$home/status.txt" 2>/dev/null)" = "0 0" ] || fail "exit status $(cat "$home/status.txt" 2>/dev/null)"
grep -q "wx assertion failed" "$home/out.txt" && { cat "$home/out.txt"; fail "toolkit assertion"; }
echo "PASS"
