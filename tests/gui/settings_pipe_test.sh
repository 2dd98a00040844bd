#!/usr/bin/env bash
# A pipe named xlogic.set in the home, which the start reads before any
# window shows: the program refuses it at once, shows its window with the
# first puzzle, and at exit refuses to save over it (standard error says
# so) and leaves the pipe as it was.
# Usage: settings_pipe_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

session() {
  local home=$1
  mkfifo "$home/xlogic.set"
  start_board "$home" || return
  quit_quelt
  echo "$status" >"$home/status.txt"
  [ -p "$home/xlogic.set" ] || echo "the pipe was replaced" >>"$home/result.txt"
  kill "$wm" 2>/dev/null
}

in_session "$@"
setup "$1" "$2"
xsession 200 --session "$home" "$work" || fail "session failed"
[ -f "$home/result.txt" ] && fail "$(paste -sd ';' "$home/result.txt")"
[ "$(cat "$home/status.txt" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$home/status.txt" 2>/dev/null)"
grep -q "Not a regular file, left unchanged: .*/xlogic.set" "$home/err.txt" || fail "no refusal of the save"
echo "PASS"
