#!/usr/bin/env bash
# Drives the chaotic search navigator of the real program under Xvfb: opens
# it from the Tools menu (twice: one window), checks its title, size and
# place (at the first opening and a later one), types into a limit field,
# starts a scan on the loaded puzzle and watches the board, stops it with the
# button; on a pasted 17-clue puzzle "Scan Trace" and then "Solve" log what
# they found; closes the navigator with Exit and with its close box, and ends
# the program with the navigator open.
# Usage: navigator_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

NAV="QUELT Chaotic Search Navigator"

click_in() {  # click_in <x> <y>: a click at client point x, y of the navigator
  xdotool mousemove $((NX + $1)) $((NY + $2)) click 1
}

# nav_placed <window>: true when the window holds the focus and its place and
# size held over 0.3 s (the window manager has placed it).
nav_geometry() { xwininfo -id "$1" 2>/dev/null | grep -E 'Absolute upper-left|Width:|Height:'; }
nav_placed() {
  local a
  has_focus "$1" || return 1
  a=$(nav_geometry "$1")
  sleep 0.3
  [ -n "$a" ] && [ "$(nav_geometry "$1")" = "$a" ]
}

# A puzzle of the 17-clue set.
PUZZLE17=000000010400000000020000000000050604008000300001090000300400200050100000000807000

# nav_press <x> <y>: the navigator on top again (a click into the log
# raised the main window), then a click at its client point x, y.
nav_press() {
  local id
  id=$(wait_window "$NAV")
  xdotool windowactivate --sync "$id" >/dev/null 2>&1
  wait_focus "$id"
  click_in "$1" "$2"
}

# Differing pixels of the board between two shots.
board_diff() { region_diff "$1" "$2" "504x504+$((X + 280))+$((Y + 108))"; }  # <a.png> <b.png>

# Differing pixels of the time field (client 55, 45, 50 x 18) in two shots.
field_diff() { region_diff "$1" "$2" "50x18+55+45" 5%; }  # <a.png> <b.png>

# shoot_field <window> <png> [like.png]: shoots the window until the time
# field shows the same in two shots 0.3 s apart, or as in like.png when
# given (about 6 s at most).
shoot_field() {
  local prev=$work/field_prev.png d
  import -window "$1" "$prev"
  for _ in $(seq 1 20); do
    sleep 0.3
    import -window "$1" "$2"
    d=$(field_diff "${3:-$prev}" "$2")
    [ "${d:-99}" -lt 5 ] 2>/dev/null && return
    cp "$2" "$prev"
  done
}

session() {
  local home=$1
  local out=$home/result.txt
  : >"$out"
  start_quelt "$home" || { echo "no window" >>"$out"; return; }
  local w=$win
  wait_title "$w" 'duzudi.rir - puzzle' || echo "no puzzle title" >>"$out"
  start_wm
  # The window manager has taken the window in, and the board is drawn.
  wait_until 20 eval 'wmctrl -l 2>/dev/null | grep -q "Quelt Linux "'
  wait_until 20 board_settled
  eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y)=')"

  open_nav "$w"
  local n
  n=$(wait_window "$NAV") || { echo "no navigator" >>"$out"; kill "$pid"; kill "$wm"; return; }
  wait_until 10 nav_placed "$n"
  # The client area's place on the screen, as the X server has it.
  NX=$(xwininfo -id "$n" | awk '/Absolute upper-left X/ {print $4}')
  NY=$(xwininfo -id "$n" | awk '/Absolute upper-left Y/ {print $4}')
  NWIDTH=$(xwininfo -id "$n" | awk '/Width:/ {print $2}')
  NHEIGHT=$(xwininfo -id "$n" | awk '/Height:/ {print $2}')
  echo "geometry $NX $NY $NWIDTH $NHEIGHT" >>"$out"
  open_nav "$w"
  wait_until 10 no_popup
  # A second window, were one made, would show by now: nothing to wait for.
  sleep 0.7
  echo "count $(xdotool search --onlyvisible --name "$NAV" | wc -l)" >>"$out"

  # 70000 in the time field: the field shows its limit.
  n=$(wait_window "$NAV")
  click_in 80 54
  wait_focus "$n"
  xdotool key ctrl+a
  xdotool type --delay 40 "70000"
  shoot_field "$n" "$home/f70000.png"
  # The same field with 60000 typed (shot until it matches), and with another
  # number.
  xdotool key ctrl+a
  xdotool type --delay 40 "60000"
  shoot_field "$n" "$home/f60000.png" "$home/f70000.png"
  xdotool key ctrl+a
  xdotool type --delay 40 "12345"
  shoot_field "$n" "$home/f12345.png"
  echo "field same $(field_diff "$home/f70000.png" "$home/f60000.png")" >>"$out"
  echo "field other $(field_diff "$home/f70000.png" "$home/f12345.png")" >>"$out"
  xdotool key ctrl+a
  xdotool type --delay 40 "999"

  # Scan Trace starts the search; the board shows what it finds.
  import -window root "$home/before.png"
  click_in 105 156
  shoot_change "$home/before.png" "$home/during.png" "504x504+$((X + 280))+$((Y + 108))" 0 >/dev/null
  echo "board $(board_diff "$home/before.png" "$home/during.png")" >>"$out"
  # Pressed again: stop. The program answers (takes the focus).
  click_in 105 156
  timeout $((30 * slow)) xdotool windowfocus --sync "$w" >/dev/null 2>&1 && echo "answered after stop" >>"$out"
  kill -0 "$pid" 2>/dev/null && echo "alive after scan" >>"$out"

  # A 17-clue puzzle under the navigator's settings as they came: "Scan
  # Trace" and "Solve" each end with a line in the log that says what they
  # found, nothing included.
  local line scans
  # A paste that finds the engine still busy with the stopped scan is dropped
  # ("Engine busy"): pressed again until its question shows.
  printf '%s' "$PUZZLE17" | clip_in
  local box="" try
  for try in 1 2 3; do
    keys "$w" ctrl+v
    box=$(wait_window '^Data$' 50) && break
  done
  [ -n "$box" ] && keys "$box" Return
  wait_log "^Paste Puzzle" 0 30 >/dev/null || echo "no paste of the 17-clue puzzle" >>"$out"
  scans=$(log_count '^Scan: ')
  nav_press 105 156
  if line=$(wait_log '^Scan: [0-9]* paths$' "$scans" 200); then
    echo "scan17 $line" >>"$out"
  fi
  nav_press 230 201
  if line=$(wait_log '^Solve: [0-9]* graphs$' 0 250); then
    echo "solve17 $line" >>"$out"
  fi

  # Exit closes the navigator; the menu opens a new one.
  nav_press 330 520
  wait_gone "$NAV" 30 && echo "closed by exit" >>"$out"
  open_nav "$w"
  if n=$(wait_window "$NAV"); then
    wait_until 10 nav_placed "$n"
    echo "geometry2 $(xwininfo -id "$n" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
      /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')" >>"$out"
    close_window "$NAV" 30 && echo "closed by close box" >>"$out"
  else
    echo "no second navigator" >>"$out"
  fi
  # Open once more, then end the program: the navigator goes with it.
  open_nav "$w"
  if n=$(wait_window "$NAV"); then wait_until 10 nav_placed "$n"; else echo "no third navigator" >>"$out"; fi
  finish
}

in_session "$@"
setup "$1" "$2"
xsession 840 --session "$home" "$work" ||
  fail "session failed"
check_run "$home"
r=$home/result.txt

# The first and a later opening alike: centred on the 1280 x 1024 screen,
# give or take the frame's decorations.
for key in geometry geometry2; do
  read -r gx gy gw gh < <(awk -v k=$key '$1==k {print $2, $3, $4, $5}' "$r")
  [ "${gw:-0}" -ge 380 ] && [ "$gw" -le 400 ] && [ "$gh" -ge 520 ] && [ "$gh" -le 580 ] ||
    fail "navigator ($key) is ${gw:-?} x ${gh:-?}"
  cx=$((gx + gw / 2)); cy=$((gy + gh / 2))
  [ "$cx" -ge 610 ] && [ "$cx" -le 670 ] && [ "$cy" -ge 470 ] && [ "$cy" -le 550 ] ||
    fail "navigator ($key) centre at $cx, $cy"
done
[ "$(awk '$1=="count" {print $2}' "$r")" = 1 ] || fail "the menu made a second navigator"

# 70000 is shown as 60000: the field looks as with 60000 typed, not as with
# another number.
same=$(awk '$1=="field" && $2=="same" {print $3}' "$r")
other=$(awk '$1=="field" && $2=="other" {print $3}' "$r")
[ "${same:-999}" -lt 5 ] || fail "70000 does not show as 60000 ($same pixels differ)"
[ "${other:-0}" -gt 20 ] || fail "the field shot shows no text ($other pixels differ)"

d=$(awk '$1=="board" {print $2}' "$r")
echo "board pixels changed during the scan: ${d:-none}"
grep -q "^answered after stop" "$r" || fail "the program did not answer after Stop"
grep -q "^alive after scan" "$r" || fail "the program died during the scan"
grep -q "^scan17 Scan: [0-9]* paths$" "$r" || fail "Scan Trace on a 17-clue puzzle logged no end"
grep -q "^solve17 Solve: [0-9]* graphs$" "$r" || fail "Solve on a 17-clue puzzle logged no end"
grep -q "^closed by exit" "$r" || fail "Exit did not close the navigator"
grep -q "^closed by close box" "$r" || fail "the close box did not close the navigator"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
