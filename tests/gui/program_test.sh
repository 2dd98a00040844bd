#!/usr/bin/env bash
# Starts the real program under Xvfb with the openbox window manager in a
# fresh home made from the build, finds its window, takes a screenshot,
# closes it through the window manager and checks that it exits with status 0
# and writes its 808-byte settings file. Then checks each start-up error.
# Usage: program_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# True when the board region (panel at 0,28 in the frame; the default 504-pixel
# board at 280,80 in the panel) holds dark ink: digits and grid lines, where an
# unpainted view is one light colour.
board_dark() {  # board_dark <png> <frame x> <frame y>
  local dark
  dark=$(dark_share "$1" "504x504+$(($2 + 280))+$(($3 + 108))")
  awk -v d="${dark:-0}" 'BEGIN{exit !(d > 0.02)}'
}

# The session run inside the X server: start, find, shoot, close, wait.
session() {
  local home=$1
  start_quelt "$home" || return 2
  # The engine loads the default puzzle and retitles the frame through the
  # bridge (its call runs on the GUI thread while the engine waits).
  wait_title "$win" 'duzudi.rir - puzzle' 50
  xdotool getwindowname "$win" >"$home/title.txt" 2>/dev/null
  xdotool getwindowgeometry --shell "$win" >"$home/geometry.txt" 2>/dev/null
  # Shoot until the board region is painted (at most about 6 seconds, times slow).
  local X Y
  eval "$(grep -E '^(X|Y)=' "$home/geometry.txt")"
  wait_until 6 eval 'import -window root "$home/shot.png"; board_dark "$home/shot.png" "$X" "$Y"'
  start_wm
  wait_until 5 eval 'wmctrl -l 2>/dev/null | grep -q "Quelt Linux "'
  # CLOSE_WITH names a signal to close with in place of the close box.
  if [ -n "${CLOSE_WITH:-}" ]; then kill -s "$CLOSE_WITH" "$pid"; else wmctrl -c "Quelt Linux "; fi
  wait_exit "$pid"
  kill "$wm" 2>/dev/null
  echo "$status" >"$home/status.txt"
}
# The start-up error box waits for a key; Return closes it.
# A program that could not reach the fresh X server is started once more.
error_session() {
  local h=$1 w="" p try
  for try in 1 2; do
    "$h/quelt" >"$h/out.txt" 2>"$h/err.txt" &
    p=$!
    for _ in $(seq 1 $((100 * slow))); do
      w=$(xdotool search --name 'Startup Error:' 2>/dev/null | head -1)
      [ -n "$w" ] && break
      kill -0 "$p" 2>/dev/null || break
      sleep 0.1
    done
    # The box is found before it is mapped: Return once it shows and has the focus.
    [ -n "$w" ] && { wait_until 10 eval 'xwininfo -id "$w" 2>/dev/null | grep -q IsViewable'
      focus_key "$w" Return 2>/dev/null; }
    wait_exit "$p"
    [ -n "$w" ] && break
    [ "$try" = 1 ] && grep -qiE "cannot open display|unable to init|DISPLAY" "$h/err.txt" || break
    wait_until 10 eval 'xdotool getdisplaygeometry >/dev/null 2>&1'
  done
  echo "$status" >"$h/status.txt"
}

# Inside the X server this script runs again with --session <home>.
if [ "${1:-}" = --session ]; then
  session "$2"
  exit 0
fi
if [ "${1:-}" = --error-session ]; then
  error_session "$2"
  exit 0
fi
setup "$1" "$2"
xsession 120 --session "$home" || fail "session failed"
status=$(cat "$home/status.txt" 2>/dev/null)
[ "$status" = 0 ] || { cat "$home/out.txt" "$home/err.txt"; fail "exit status '$status'"; }
grep -q "wx assertion failed" "$home/out.txt" && { cat "$home/out.txt"; fail "toolkit assertion"; }
grep -q "=====> vekw_init:home = \[$home\] access=0" "$home/out.txt" || fail "no home line"
[ "$(stat -c %s "$home/quelt.dfs")" = 808 ] || fail "quelt.dfs is not 808 bytes"
[ "$(cat "$home/title.txt")" = 'Quelt Linux  v3.06 \duzudi.rir - puzzle 1' ] ||
  fail "title '$(cat "$home/title.txt")'"
[ -f "$home/puzzle/duzudi.rir" ] || fail "default puzzle file not created"
[ -f "$home/shot.png" ] || fail "no screenshot"
# The board region shows the default puzzle's grid.
eval "$(grep -E '^(X|Y)=' "$home/geometry.txt")"
board_dark "$home/shot.png" "$X" "$Y" || fail "board region shows no grid"
grep -v '^ *$' "$home/err.txt" | grep -v 'CSS loaded successfully' && fail "unexpected standard error"

# One background: the panel beside the view, the view round the board and the
# board's light boxes show the frame colour (the board's with blue's two low
# bits cleared).
panel_px=$(pixel "$home/shot.png" $((X + 152)) $((Y + 28 + 64)))
view_px=$(pixel "$home/shot.png" $((X + 200)) $((Y + 28 + 30)))
board_px=$(pixel "$home/shot.png" $((X + 282)) $((Y + 28 + 82)))
near "$panel_px" "$view_px" || fail "panel ($panel_px) and view ($view_px) differ"
near "$panel_px" "$board_px" || fail "panel ($panel_px) and board ($board_px) differ"

# Settings saved at exit: the record's tag at 208.
[ "$(od -An -tx4 -j208 -N4 "$home/quelt.dfs" | tr -d ' ')" = c43a53e6 ] || fail "no tag at 208"

# A start that cannot reach a display ends in failure and writes no settings:
# the home's settings file stays as it was, and none is made elsewhere.
nodisp=$work/nodisplay
make_home "$nodisp"
cp "$home/quelt.dfs" "$nodisp/quelt.dfs"
stray=absent
[ -e /xlogic.set ] && stray=present
(cd "$nodisp" && unset DISPLAY WAYLAND_DISPLAY && quelt_env ./quelt) >"$nodisp/out.txt" 2>"$nodisp/err.txt"
nodisp_status=$?
[ "$nodisp_status" != 0 ] || fail "no display: exit status 0"
cmp -s "$home/quelt.dfs" "$nodisp/quelt.dfs" || fail "no display: settings file rewritten"
[ ! -e "$nodisp/xlogic.set" ] || fail "no display: logic settings written"
[ "$stray" = present ] || [ ! -e /xlogic.set ] || fail "no display: logic settings written at /"

# A saved layout word with the simple interface (0x1) starts in the large
# layout (0x800), which the settings record keeps at exit. Missing bitmap and
# icon files only leave their pictures out.
simple=$work/simple
make_home "$simple"
rm -f "$simple/bitmaps/n5\$.bmp" "$simple/bitmaps/cursor1\$.bmp" "$simple/iconx.ico"
printf '\x01\x00' | dd of="$simple/queltbak.dfs" bs=1 seek=2 conv=notrunc status=none
xsession 120 --session "$simple" || fail "simple session"
[ "$(cat "$simple/status.txt")" = 0 ] || fail "simple interface: exit status $(cat "$simple/status.txt")"
[ "$(od -An -tx2 -j2 -N2 "$simple/quelt.dfs" | tr -d ' ')" = 0801 ] || fail "layout word not 0x0801"
grep -q "wx assertion failed" "$simple/out.txt" && { cat "$simple/out.txt"; fail "toolkit assertion"; }

# A close signal shuts down as the close box does: the engine stopped and
# joined, the settings saved, status 0.
for sig in TERM INT HUP; do
  h=$work/sig_$sig
  make_home "$h"
  CLOSE_WITH=$sig xsession 120 --session "$h" ||
    fail "session for SIG$sig"
  [ "$(cat "$h/status.txt")" = 0 ] || { cat "$h/out.txt"; fail "SIG$sig: exit status $(cat "$h/status.txt")"; }
  [ "$(stat -c %s "$h/quelt.dfs" 2>/dev/null)" = 808 ] || fail "SIG$sig: quelt.dfs not written"
  grep -q "wx assertion failed" "$h/out.txt" && { cat "$h/out.txt"; fail "SIG$sig: toolkit assertion"; }
  grep -q "did not stop" "$h/out.txt" && fail "SIG$sig: engine not joined"
  grep -q "gthread rabcode() called" "$h/out.txt" || fail "SIG$sig: engine never stopped"
  rm -rf "$h"
done

# A settings save that fails at exit says so on standard error.
nosave=$work/nosave
make_home "$nosave"
mkdir "$nosave/quelt.dfs"
xsession 120 --session "$nosave" || fail "nosave session"
[ "$(cat "$nosave/status.txt")" = 0 ] || fail "failed save: exit status $(cat "$nosave/status.txt")"
grep -q "Can't save defs file" "$nosave/err.txt" || { cat "$nosave/err.txt"; fail "failed save not on standard error"; }

# Each required directory missing in turn: its start-up text, then status 0.
check_error() {  # check_error <what to remove> <expected text>
  local h=$work/err_$RANDOM
  make_home "$h"
  rm -rf "${h:?}/$1"
  xsession 120 --error-session "$h" || fail "error session for $1"
  grep -qF "Startup Error: $2" "$h/out.txt" ||
    { cat "$h/out.txt" "$h/err.txt"; fail "missing '$2' for $1 (status $(cat "$h/status.txt"))"; }
  [ "$(cat "$h/status.txt")" = 0 ] || fail "status $(cat "$h/status.txt") for $1"
  rm -rf "$h"
}
check_error "queltbak.dfs" "Can't find the startup file"
check_error "puzzle" "Error:Can't find the Quelt puzzle directory, [<quelt_dir>/puzzle]."
check_error "library" "Error:Can't find the Quelt library directory, [<quelt_dir>/library]."
check_error "bitmaps" "Error:Can't find the Quelt bitmap directory, [<quelt_dir>/bitmaps]."
check_error "gfonts" "Error:Can't find the Quelt font directory, [<quelt_dir>/gfonts]."
check_error "puzzle/__xnew__.su_" \
  "Error:Can't find the Quelt default puzzle file: [<quelt_dir>/puzzle/duzudi.rir]."
echo "PASS"
