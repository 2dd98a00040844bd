#!/usr/bin/env bash
# The toolbar's and the panel's state in the real program under Xvfb: the
# draw-mode button [T] of the mode in force looks selected at start-up, after
# the puzzle is loaded anew and after the puzzle editor; while the editor runs
# the undo button is off with the others; the board's pop-up menu names what
# was clicked (two candidates give two titles); after the large layout and
# back no copy of the board stays behind the status panel's labels.
# Usage: toolbar_state_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# Toolbar slots in the client area: [C] 13, [A] 14, [T] 15 at slot * 27 + 3,
# undo (slot 19) at 801 in the normal layout; 24 pixels square from y 8.
button() { echo "24x24+$((X + $1))+$((Y + 8))"; }
T_AT=408 C_AT=354 UNDO_AT=801

# away: the pointer off the toolbar and the board, once the toolbar no longer
# shows it (its look holds still).
away() {
  xdotool mousemove $((X + 700)) $((Y + 650))
  wait_until 5 pointer_at $((X + 700)) $((Y + 650))
  wait_still 10 "$work/away.png" "900x40+$X+$Y"
}
shoot() { away; import -window root "$work/$1.png"; }
# shoot_when <name> <ref> <button x> gt|lt <n>: as shoot, again until the
# button differs from its look in ref by more (gt) or fewer (lt) than n pixels.
shoot_when() {
  away
  wait_shot 20 "$work/$2.png" "$work/$1.png" "$(button "$3")" "$4" "$5"
}
# The frame's size, "WIDTH=.. HEIGHT=..".
frame_size() { xdotool getwindowgeometry --shell "$w" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' '; }

session() {
  local home=$1 out=$1/result.txt
  : >"$out"
  start_board "$home" || return
  shoot start
  # [C], then [T] again: the normal and the selected look of [T].
  xdotool mousemove $((X + C_AT + 12)) $((Y + 20)) click 1
  shoot_when normal start $T_AT gt 20
  xdotool mousemove $((X + T_AT + 12)) $((Y + 20)) click 1
  shoot_when selected normal $T_AT gt 20
  load_listed "$w"
  # The load runs on once the case number is answered: the board drawn anew.
  wait_gone "Load Case Number"
  wait_until 20 board_settled
  shoot_when reload selected $T_AT lt 6

  # Two truths: the 4s of row 1 (columns 4 and 8), the 8s of row 2 (columns
  # 4 and 5).
  local bx=$((X + 280)) by=$((Y + 114))
  # click_truth <x> <y>: a click there, then the candidate's cell shows the
  # truth; a press the busy engine dropped is pressed again.
  click_truth() {
    local cell="40x40+$(($1 - 20))+$(($2 - 20))" try
    import -window root "$work/pre_truth.png"
    for try in 1 2 3; do
      xdotool mousemove "$1" "$2" click 1
      wait_shot 10 "$work/pre_truth.png" "$work/truth.png" "$cell" gt 20 && break
    done
  }
  for c in 4 8; do
    click_truth $((bx + (c - 1) * 56 + 9)) $((by + 56 / 3 + 9))
  done
  for c in 4 5; do
    click_truth $((bx + (c - 1) * 56 + 56 / 3 + 9)) $((by + 56 + 2 * 56 / 3 + 9))
  done
  # Undo is on; undone to the oldest state it is off, and the editor's own
  # save of the grid would switch it on again.
  shoot_when undo_on reload $UNDO_AT gt 20
  keys "$w" ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z
  shoot_when undo_off undo_on $UNDO_AT gt 20
  # "Quick Edit Current Puzzle", the first item of the third menu.
  # The editor disables the whole toolbar ([C] with it) after its own save.
  menu_key "$w" Right Right Down Return
  shoot_when editor reload $C_AT gt 20
  # A click beside the board gives it the keys again, as a user's would: on
  # a busy machine the menu may not have handed them back yet.
  away
  xdotool click 1
  keys "$w" Escape
  shoot_when left_editor selected $T_AT lt 6

  # The pop-up's title line for two candidates: 1 of r1c2, then 9 of r1c3.
  local n=0 at
  for target in "2 0" "3 8"; do
    set -- $target
    local cx=$((bx + ($1 - 1) * 56 + ($2 % 3) * 56 / 3 + 9)) cy=$((by + ($2 / 3) * 56 / 3 + 9))
    if ! at=$(board_popup "$cx" "$cy"); then
      echo "no pop-up $n" >>"$out"
    else
      set -- $at
      import -window root "$work/popup$n.png"
      convert "$work/popup$n.png" -crop "180x22+$1+$2" +repage "$work/title$n.png"
      cp "$work/title$n.png" "$home/"
    fi
    xdotool key Escape
    # The next pop-up is told from this one only once this one is gone.
    wait_until 3 no_popup
    n=$((n + 1))
  done
  if [ -f "$work/title0.png" ] && [ -f "$work/title1.png" ]; then
    echo "titles $(compare -metric AE -fuzz 10% "$work/title0.png" "$work/title1.png" null: 2>&1 | cut -d' ' -f1)" >>"$out"
  fi

  # Maximise (the large layout), the window back, maximise again (the normal
  # layout): the status panel's labels and the log caption stand on the panel as
  # it was before.
  shoot pre
  local size0
  size0=$(frame_size)
  wmctrl -i -r "$w" -b toggle,maximized_vert,maximized_horz
  wait_until 10 eval '[ "$(frame_size)" != "$size0" ]'
  wait_still 10 "$work/layout.png" 1280x1024+0+0
  wmctrl -i -r "$w" -b toggle,maximized_vert,maximized_horz
  wait_until 10 eval '[ "$(frame_size)" = "$size0" ]'
  wait_still 10 "$work/layout.png" 1280x1024+0+0
  wmctrl -i -r "$w" -b add,maximized_vert,maximized_horz
  wait_until 10 eval '[ "$(frame_size)" != "$size0" ]'
  local X0=$X Y0=$Y
  eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y)=')"
  # The large layout drawn: the status panel holds still.
  away
  wait_still 10 "$work/back.png" "160x280+$((X - 5))+$((Y + 36))"
  # The maximised frame may move the client area by a few pixels: the best
  # match within 4 pixels counts.
  convert "$work/pre.png" -crop "150x270+$X0+$((Y0 + 40))" +repage "$work/p0.png"
  local best=999999 dx dy m
  for dy in -4 -3 -2 -1 0 1 2 3 4; do
    for dx in -2 -1 0 1 2; do
      convert "$work/back.png" -crop "150x270+$((X + dx))+$((Y + 40 + dy))" +repage "$work/p1.png"
      m=$(compare -metric AE -fuzz 10% "$work/p0.png" "$work/p1.png" null: 2>&1 | cut -d' ' -f1)
      [ "${m:-999999}" -lt "$best" ] && best=$m && cp "$work/p1.png" "$home/panel1.png"
    done
  done
  echo "panel $best" >>"$out"
  cp "$work/p0.png" "$home/panel0.png"
  X=$X0 Y=$Y0
  for s in start normal selected reload undo_on undo_off editor left_editor; do cp "$work/$s.png" "$home/"; done

  finish 10
  echo "origin $X0 $Y0" >>"$out"
}

in_session "$@"
for t in xclip xdotool import convert wmctrl openbox; do command -v $t >/dev/null || fail "$t is not installed"; done
setup "$1" "$2"
xsession 240 --session "$home" "$work" || fail "session failed"
check_run "$home"
read -r _ X Y < <(grep '^origin' "$home/result.txt")
d() { region_diff "$home/$1.png" "$home/$2.png" "$(button "$3")"; }
n=$(d normal selected $T_AT)
[ "${n:-0}" -gt 20 ] || fail "[T] looks the same selected and not ($n pixels)"
for s in start reload left_editor; do
  n=$(d "$s" selected $T_AT)
  [ "${n:-99}" -le 5 ] || fail "[T] does not look selected at $s ($n pixels from the selected look)"
done
n=$(d undo_on undo_off $UNDO_AT)
[ "${n:-0}" -gt 20 ] || fail "the undo button looks the same on and off ($n pixels)"
n=$(d undo_off editor $UNDO_AT)
[ "${n:-99}" -le 5 ] || fail "the undo button is on in the puzzle editor ($n pixels from its off look)"
n=$(result "$home" titles)
[ "${n:-0}" -gt 20 ] || fail "the pop-ups of two candidates have the same title line ($n pixels)"
n=$(result "$home" panel)
[ "${n:-99999}" -le 150 ] || fail "the status panel differs from start-up by $n pixels after the large layout"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
