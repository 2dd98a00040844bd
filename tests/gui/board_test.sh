#!/usr/bin/env bash
# The board and its selectors in the real program under Xvfb: a left click on
# a candidate highlights it and the pop-up's "Set Candidate" places it (the
# copied puzzle says so), the wheel over the puzzle list moves its selection
# without loading, Down and Return in the opened list select the next puzzle
# for "Load Puzzle" (Ctrl-O: control held at the load asks for the case
# number; Cancel keeps the listed puzzle, a number loads that puzzle),
# a digit button and a filter button change the board, the status bar shows
# its three fields, and Ctrl-C copies without starting the chain recorder.
# Usage: board_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

session() {
  local home=$1 out=$1/result.txt
  : >"$out"
  start_board "$home" || return
  echo "origin $X $Y" >>"$out"
  copy_text "$w" "$home/copy0.txt"
  import -window root "$home/shot0.png"

  # The board (pitch 56) stands at 280, 114 in the frame's client area.
  local bx=$((X + 280)) by=$((Y + 114))
  # The first cell of row 1 with two or more candidates, and its first one.
  local col digit
  read -r col digit < <(awk 'NR == 4 {
      gsub(/\|/, " "); for (i = 1; i <= NF; i++) if (length($i) > 1) {
        print i, substr($i, 1, 1); exit } }' "$home/copy0.txt")
  echo "target $col $digit" >>"$out"
  if [ -n "${col:-}" ]; then
    local d=$((digit - 1))
    local cx=$((bx + (col - 1) * 56 + (d % 3) * 56 / 3 + 9)) cy=$((by + (d / 3) * 56 / 3 + 9))
    echo "cell $(((col - 1) * 56 + 280)) 114" >>"$out"
    xdotool mousemove "$cx" "$cy" click 1
    shoot_change "$home/shot0.png" "$home/shot1.png" "56x56+$((bx + (col - 1) * 56))+$by" 20 >/dev/null
    # The right click on the selected candidate opens its pop-up menu.
    # "Set Candidate" is the first item under the menu's title line.
    local px="" py=""
    read -r px py < <(board_popup "$cx" "$cy")
    if [ -n "${py:-}" ]; then
      echo "popup $px $py" >>"$out"
      # The item under the pointer shows highlighted before the click.
      local item="100x14+$((px + 10))+$((py + 35))"
      import -window root "$home/menu0.png"
      xdotool mousemove $((px + 60)) $((py + 42))
      wait_shot 10 "$home/menu0.png" "$home/menu1.png" "$item" gt 20 || echo "no highlighted item" >>"$out"
      xdotool click 1
      # The cell shows the placed digit before the copy.
      wait_until 10 no_popup
      shoot_change "$home/shot1.png" "$home/shot1s.png" "56x56+$((bx + (col - 1) * 56))+$by" 20 >/dev/null
    else
      echo "no pop-up menu" >>"$out"
    fi
    copy_text "$w" "$home/copy1.txt"
  fi

  # Status bar: the bottom 22 pixels of the client area, three fields.
  import -window "$w" "$home/client.png"

  # A digit button, then the Hatch filter button.
  local board="504x504+$((X + 280))+$((Y + 114))"
  import -window root "$home/shot1b.png"
  xdotool mousemove $((X + 5 * 27 + 15)) $((Y + 18)) click 1
  shoot_change "$home/shot1b.png" "$home/shot2.png" "$board" 200 >/dev/null
  xdotool mousemove $((X + 61)) $((Y + 60)) click 1
  shoot_change "$home/shot2.png" "$home/shot3.png" "$board" 200 >/dev/null

  # The wheel over the closed puzzle list: one notch down moves the
  # selection by three and loads nothing.
  local field="200x20+$((X + 455))+$((Y + 8))"
  xdotool mousemove $((X + 500)) $((Y + 18)) click 5
  wait_shot 20 "$home/shot3.png" "$home/shot4.png" "$field" gt 20
  echo "title wheel $(xdotool getwindowname "$w")" >>"$out"
  # One notch up again, then the opened list: Down and Return select puzzle
  # 2 and "Load Puzzle" (Ctrl-O) loads it.
  xdotool mousemove $((X + 500)) $((Y + 18)) click 4
  wait_shot 20 "$home/shot3.png" "$home/shot4b.png" "$field" lt 21
  xdotool click 1
  local lx ly lw lh
  read -r lx ly < <(wait_popup)
  read -r lw lh < <(newest_popup)
  import -window root "$home/list0.png"
  xdotool key Down
  # Return once the list shows the next puzzle selected.
  [ -n "${lh:-}" ] && { wait_shot 10 "$home/list0.png" "$home/list1.png" "${lw}x${lh}+$lx+$ly" gt 20 ||
    echo "no selection moved in the list" >>"$out"; }
  xdotool key Return
  wait_until 10 no_popup
  import -window root "$home/shot5.png"
  # Control is held at the load: Cancel in "Load Case Number" loads the
  # puzzle the list shows.
  keys "$w" ctrl+o
  if q=$(wait_window "Load Case Number"); then
    focus_key "$q" Escape
  else
    echo "no case number dialog" >>"$out"
  fi
  wait_title "$w" 'puzzle 2' || import -window root "$home/shot6.png"
  echo "title list $(xdotool getwindowname "$w")" >>"$out"
  # Ctrl-O again: the case number typed in the dialog is the puzzle loaded.
  keys "$w" ctrl+o
  if q=$(wait_window "Load Case Number"); then
    focus_key "$q" ctrl+a
    xdotool type --delay 20 3
    xdotool key Return
  else
    echo "no case number dialog after the first" >>"$out"
  fi
  wait_title "$w" 'puzzle 3'
  echo "title case $(xdotool getwindowname "$w")" >>"$out"

  # An edit was made: confirm the close.
  finish 10
}

in_session "$@"
command -v xclip >/dev/null || fail "xclip is not installed"
setup "$1" "$2"
xsession 300 --session "$home" "$work" ||
  fail "session failed"
check_run "$home"
r=$home/result.txt
read -r _ X Y < <(grep '^origin' "$r")
read -r _ col digit < <(grep '^target' "$r")
[ -n "${col:-}" ] || fail "no cell with two candidates in row 1"

# The click highlights the candidate: its cell changes on the screen.
read -r _ cx cy < <(grep '^cell' "$r")
changed=$(region_diff "$home/shot0.png" "$home/shot1.png" "56x56+$((X + cx))+$((Y + cy))")
[ "${changed:-0}" -gt 20 ] || fail "the click changed $changed pixels of its cell"

# Ctrl-C copied the puzzle and did not switch chain recording on.
# After an edit the copy holds the original line first, then the grid's.
p0=$(grep -E '^[0-9]{81}' "$home/copy0.txt" | tail -1 | cut -c1-81)
p1=$(grep -E '^[0-9]{81}' "$home/copy1.txt" 2>/dev/null | tail -1 | cut -c1-81)
[ ${#p0} = 81 ] || fail "no puzzle copied: '$p0'"
# "Set Candidate" placed the digit: only that cell of the line differs (with
# the chain recorder on, the click would have gone to it instead).
want="${p0:0:$((col - 1))}$digit${p0:$col}"
[ "$p1" = "$want" ] || fail "after Set Candidate the puzzle is '$p1', not '$want'"

# Three status fields, each with its text.
read -r cw ch < <(identify -format '%w %h' "$home/client.png")
for geo in "80x16+4+$((ch - 19))" "110x16+94+$((ch - 19))" "200x16+214+$((ch - 19))"; do
  s=$(dark_share "$home/client.png" "$geo")
  awk -v s="${s:-0}" 'BEGIN{exit !(s > 0.02)}' || fail "status field $geo is empty ($s)"
done

# The digit button and the filter button change the board.
board="504x504+$((X + 280))+$((Y + 114))"
d=$(region_diff "$home/shot1b.png" "$home/shot2.png" "$board")
[ "${d:-0}" -gt 200 ] || fail "the digit button changed $d board pixels"
d=$(region_diff "$home/shot2.png" "$home/shot3.png" "$board")
[ "${d:-0}" -gt 200 ] || fail "the filter button changed $d board pixels"

# The wheel moved the list's selection (its text field) but loaded nothing.
d=$(region_diff "$home/shot3.png" "$home/shot4.png" "200x20+$((X + 455))+$((Y + 8))")
[ "${d:-0}" -gt 20 ] || fail "the wheel left the puzzle list as it was ($d pixels)"
grep -q '^title wheel .*puzzle 1$' "$r" || fail "the wheel loaded a puzzle"
grep -q '^title list .*puzzle 2$' "$r" || fail "Down and Return in the list did not select puzzle 2"
grep -q '^title case .*puzzle 3$' "$r" || fail "Ctrl-O with case number 3 did not load puzzle 3: $(grep '^title case' "$r")"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
