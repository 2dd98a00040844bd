#!/usr/bin/env bash
# A long text pasted into a text field: each field takes what its use needs
# (a puzzle name its 91 characters, a case number its 7 digits, a navigator
# limit its digits; a paste past that is refused), so the window still
# answers at once after 100 kB arrive from the clipboard and a cursor key.
# Probed: "Save as New Puzzle" (Ctrl-A, then saved: the record's name is at
# most 91 characters), "Load Case Number" (Ctrl-O) and the navigator's
# search time field (closed after the paste).
# Usage: long_paste_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"
NAV="QUELT Chaotic Search Navigator"

long_clip() { [ "$(clip_out | wc -c)" -ge 100000 ]; }

# paste_long <what>: in the focused field Ctrl-A, the long text pasted, Left.
paste_long() {
  clip_in "$work/long.txt"
  wait_until 10 long_clip || echo "$1: the long text is not on the clipboard" >>"$out"
  xdotool key ctrl+a ctrl+v Left
}

# record_name <index>: the name field of a record of the puzzle file.
record_name() {
  dd if="$home/puzzle/duzudi.rir" bs=1 skip=$((128 + 2000 * $1 + 36)) count=92 2>/dev/null | tr -d '\0'
}

session() {
  local box n name
  home=$1 out=$1/result.txt
  head -c 100000 /dev/zero | tr '\0' '7' >"$work/long.txt"
  start_board "$home" || return
  # The name dialog answers at once and keeps the name's 91 characters.
  keys "$w" ctrl+a
  if box=$(wait_window '^Save as New Puzzle$' 50); then
    focus_key "$box" End
    paste_long "Save as New Puzzle"
    xdotool key Return
    if wait_title "$w" 'duzudi.rir - puzzle 5' 100; then
      name=$(record_name 4)
      [ "${#name}" -le 91 ] || echo "Save as New Puzzle: saved name of ${#name} characters" >>"$out"
    else
      echo "Save as New Puzzle: no answer after the paste" >>"$out"
    fi
  else
    echo "no save dialog" >>"$out"
  fi
  keys "$w" ctrl+o
  if box=$(wait_window "Load Case Number" 50); then
    focus_key "$box" End
    paste_long "Load Case Number"
    xdotool key Return
    wait_gone "Load Case Number" 100 || echo "Load Case Number: no answer after the paste" >>"$out"
  else
    echo "no case number dialog" >>"$out"
  fi
  open_nav "$w"
  if n=$(wait_window "$NAV" 80); then
    xdotool windowactivate --sync "$n" >/dev/null 2>&1
    wait_focus "$n"
    eval "$(xdotool getwindowgeometry --shell "$n" | grep -E '^(X|Y)=')"
    # The search time field: the first field, client 55, 45.
    xdotool mousemove $((X + 70)) $((Y + 54)) click 1
    paste_long "navigator time field"
    close_window "$NAV" 100 || echo "navigator: no answer after the paste" >>"$out"
  else
    echo "no navigator" >>"$out"
  fi
  quit_quelt
  echo "$status" >"$home/status.txt"
  kill "$wm" 2>/dev/null
}

in_session "$@"
setup "$1" "$2"
command -v xclip >/dev/null || fail "xclip is not installed"
xsession 300 --session "$home" "$work" || fail "session failed"
[ -f "$home/result.txt" ] && fail "$(paste -sd ';' "$home/result.txt")"
[ "$(cat "$home/status.txt" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$home/status.txt" 2>/dev/null)"
echo "PASS"
