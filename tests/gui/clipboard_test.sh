#!/usr/bin/env bash
# The real X clipboard: a puzzle line put there with xclip is pasted into the
# running program (Ctrl-V, OK in the "Data" box) and copied back out (Ctrl-C)
# as the loaded puzzle; a text of 2,999 characters is refused without the box
# and leaves the puzzle loaded.
# Usage: clipboard_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"
PUZZLE=000000010400000000020000000000050604008000300001090000300400200050100000000807000

session() {
  local home=$1 box
  start_wm
  start_quelt "$home" || { echo "no window" >"$home/result.txt"; kill "$wm"; return; }
  wait_title "$win" 'duzudi.rir - puzzle' 50
  w=$win
  wait_until 20 board_settled
  # Paste: the "Data" box shows the text; OK pastes it.
  printf '%s' "$PUZZLE" | clip_in
  keys "$win" ctrl+v
  if ! box=$(wait_window '^Data$' 50); then
    echo "no Data box" >"$home/result.txt"
  else
    keys "$box" Return
    wait_gone '^Data$'
    wait_title "$win" '<in buffer>' 50
    copy_text "$win" "$home/copied.txt"
    # A text one byte over the limit: refused, no box, the puzzle stays.
    head -c 2999 /dev/zero | tr '\0' 'x' | clip_in
    keys "$win" ctrl+v
    if box=$(wait_window '^Data$' 20); then
      echo "Data box for a long text" >"$home/result.txt"
      keys "$box" Escape
    fi
    copy_text "$win" "$home/copied2.txt"
  fi
  quit_quelt
  kill "$wm" 2>/dev/null
  echo "$status" >"$home/status.txt"
}

in_session "$@"
setup "$1" "$2"
command -v xclip >/dev/null || fail "xclip is not installed"
xsession 180 --session "$home" "$work" || fail "session failed"
[ -f "$home/result.txt" ] && { cat "$home/out.txt"; fail "$(cat "$home/result.txt")"; }
[ "$(cat "$home/status.txt" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$home/status.txt" 2>/dev/null)"
grep -q "wx assertion failed" "$home/out.txt" && { cat "$home/out.txt"; fail "toolkit assertion"; }
[ "$(head -1 "$home/copied.txt" | tr -d '\r')" = "$PUZZLE" ] ||
  { head -3 "$home/copied.txt"; fail "the pasted puzzle was not loaded"; }
grep -q '^+---' "$home/copied.txt" || fail "no pencil-mark grid in the copy"
[ "$(head -1 "$home/copied2.txt" | tr -d '\r')" = "$PUZZLE" ] ||
  { head -3 "$home/copied2.txt"; fail "the refused paste changed the puzzle"; }
echo "PASS"
