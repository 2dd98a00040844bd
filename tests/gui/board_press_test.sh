#!/usr/bin/env bash
# Board clicks right after a pointer move: the move makes the engine repaint
# the board under its lock, and a press that comes at once must still reach
# the engine (it waits for the lock instead of being refused with "Engine
# busy"). Each left click, made as one move-and-click onto another cell's
# candidate, changes that cell on the screen: the first round selects the
# candidates of row 1, the second clears them again.
# Usage: board_press_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

session() {
  local home=$1 out=$1/result.txt
  : >"$out"
  start_board "$home" || return
  copy_text "$w" "$home/copy0.txt"
  # The cells of row 1 with two or more candidates, with their first one.
  local targets
  targets=$(awk 'NR == 4 { gsub(/\|/, " "); for (i = 1; i <= NF; i++)
      if (length($i) > 1) print i, substr($i, 1, 1) }' "$home/copy0.txt")
  [ -n "$targets" ] || echo "no cell with two candidates in row 1" >>"$out"
  # The board (pitch 56) stands at 280, 114 in the frame's client area.
  local bx=$((X + 280)) by=$((Y + 114)) pass col digit d cx cy n shot=0
  for pass in select clear; do
    while read -r col digit; do
      [ -n "${col:-}" ] || continue
      shot=$((shot + 1))
      d=$((digit - 1))
      cx=$((bx + (col - 1) * 56 + (d % 3) * 56 / 3 + 9)) cy=$((by + (d / 3) * 56 / 3 + 9))
      import -window root "$home/before$shot.png"
      xdotool mousemove "$cx" "$cy" click 1
      n=$(shoot_change "$home/before$shot.png" "$home/after$shot.png" "56x56+$((bx + (col - 1) * 56))+$by" 20)
      echo "click $pass c$col $n" >>"$out"
      # Apart by more than the double-click time.
      sleep 0.5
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
clicks=$(grep -c '^click ' "$r")
[ "$clicks" -ge 4 ] || fail "only $clicks clicks made"
awk '$1 == "click" && $4 <= 20 {print; bad = 1} END {exit bad}' "$r" ||
  fail "clicks that left their cell as it was (above)"
grep -q '^status 0$' "$r" || fail "the program ended with $(result "$home" status)"
echo "PASS"
