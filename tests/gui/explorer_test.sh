#!/usr/bin/env bash
# Drives the puzzle-file explorer of the real program under Xvfb: opens it,
# expands a directory with the keyboard, opens a file, double-clicks a case
# and sees it loaded in the main window; copies two cases, pastes them into
# another file and finds them there after a restart; opens each of the three
# modes and reads its title; in the Sample Library the first shipped file
# loads its first case, and after the close box restores the puzzle from
# before, "Save as New Puzzle" offers that puzzle's name.
# Usage: explorer_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# make_tree <home>: a puzzle tree in the home: set1/hard.sud, an empty set2
# and an empty dest.sud.
make_tree() {
  mkdir -p "$1/puzzle/set1" "$1/puzzle/set2"
  cp "$1/puzzle/__xnew__.su_" "$1/puzzle/set1/hard.sud"
  # An empty puzzle file: a header of 128 bytes, no case, version 1.
  { printf '\0\0\0\0\0\0\0\0\001'; head -c 119 /dev/zero; } >"$1/puzzle/dest.sud"
}

# The QUELT menu is the seventh: Puzzle File Explorer, Sample Library and
# Edit Library are its second, third and fourth items.
open_mode() {  # open_mode <main window> <downs>
  local downs=()
  for _ in $(seq 1 "$2"); do downs+=(Down); done
  menu_key "$1" Right Right Right Right Right Right "${downs[@]}" Return
}

start_program() {
  PATH="$home/fakebin:$PATH" start_quelt "$home" append || { echo "no window" >>"$out"; return 1; }
  w=$win
  wait_title "$w" 'duzudi.rir - puzzle' || echo "no puzzle title" >>"$out"
  wait_until 20 board_settled || echo "no settled board" >>"$out"
}

stop_program() {
  quit_quelt
  echo "status $status" >>"$out"
}

# cases_selected <explorer> <rows...>: true when exactly these rows (from 0)
# of the first six of the case list are filled with the selection blue.
cases_selected() {
  local k rgb want
  import -window "$1" "$work/cases.png" 2>/dev/null
  for k in 0 1 2 3 4 5; do
    rgb=$(pixel "$work/cases.png" 600 $((EY - AY + 27 + 23 * k)))
    want=no
    [[ " ${*:2} " == *" $k "* ]] && want=yes
    if awk -v c="$rgb" 'BEGIN { split(c, p, " "); exit !(p[3] > p[1] + 80 && p[3] > 150) }'; then
      [ "$want" = yes ] || return 1
    else
      [ "$want" = no ] || return 1
    fi
  done
}

session() {
  home=$1
  out=$home/result.txt
  : >"$out"
  start_wm || echo "no window manager" >>"$out"
  start_program || { kill "$wm"; return; }

  # Puzzle File Explorer: the root, set1, set2, dest.sud; set1 expanded with
  # the keyboard shows hard.sud, whose selection opens it.
  open_mode "$w" 2
  local e
  if e=$(wait_window "Puzzle File Explore"); then
    echo "mode1 $(xdotool getwindowname "$e")" >>"$out"
    wait_until 10 explorer_settled "$e" || echo "no settled explorer" >>"$out"
    tree_keys Home Down Right Down
    wait_title "$e" 'library/set1/hard.sud'
    echo "opened $(xdotool getwindowname "$e")" >>"$out"
    import -window "$e" "$home/explorer1.png"
    # Double-click the second case.
    local row0=$((EY + 27)) row1=$((EY + 50))
    xdotool mousemove $((EX + 330)) "$row1" click --repeat 2 --delay 80 1
    wait_title "$w" 'hard.sud - puzzle 2'
    echo "loaded $(xdotool getwindowname "$w")" >>"$out"

    # Copy cases 1 and 2: click, shift-click, right-click; below the menu's
    # title the first item that can be chosen is "Copy 2 Puzzles".
    xdotool mousemove $((EX + 330)) "$row0" click 1
    wait_until 10 cases_selected "$e" 0 || echo "no first case selected" >>"$out"
    xdotool keydown shift mousemove $((EX + 330)) "$row1" click 1 keyup shift
    wait_until 10 cases_selected "$e" 0 1 || echo "no two cases selected" >>"$out"
    xdotool click 3
    wait_popup >/dev/null
    press Down Down Return
    wait_until 10 no_popup
    # dest.sud: the last entry of the tree; its only line is "<new case 1>".
    tree_keys End Up
    wait_title "$e" 'library/dest.sud'
    echo "dest $(xdotool getwindowname "$e")" >>"$out"
    xdotool mousemove $((EX + 330)) "$row0" click 1
    wait_until 10 cases_selected "$e" 0 || echo "no new case selected" >>"$out"
    xdotool click 3
    wait_popup >/dev/null
    # "Paste Before Here": nothing else above it can be chosen on "<new case 1>".
    press Down Down Return
    wait_until 10 no_popup
    import -window "$e" "$home/explorer2.png"
    xdotool mousemove $((EX + 480)) $((EY + 488)) click 1
    wait_gone "Puzzle File Explore" || echo "no exit" >>"$out"
  else
    echo "no explorer" >>"$out"
  fi
  # The main window takes up the kept puzzle once the engine lets it.
  wait_title "$w" 'hard.sud - puzzle 2' 150
  echo "kept $(xdotool getwindowname "$w")" >>"$out"

  # The two other modes, each closed with its close box.
  open_mode "$w" 3
  if e=$(wait_window "Sample Library"); then
    echo "mode2 $(xdotool getwindowname "$e")" >>"$out"
    # The shipped library's first file opens and loads its first case at once.
    wait_until 10 explorer_settled "$e" || echo "no settled library" >>"$out"
    tree_keys Home Down
    wait_title "$e" 'library/01_Gentle_starts.sud'
    wait_title "$w" '01_Gentle_starts.sud - puzzle 1'
    echo "mode2 selected $(xdotool getwindowname "$e")" >>"$out"
    echo "mode2 loaded $(xdotool getwindowname "$w")" >>"$out"
    import -window "$e" "$home/library.png"
    close_window "Sample Library" || echo "no close 2" >>"$out"
    # The close box restores the puzzle kept before, and with it its name:
    # "Save as New Puzzle" (Ctrl-A) offers that, not the library case's.
    wait_title "$w" 'hard.sud - puzzle 2' 150 || echo "no restored title: $(xdotool getwindowname "$w")" >>"$out"
    keys "$w" ctrl+a
    if d=$(wait_window '^Save as New Puzzle$' 150); then
      # The name's field copied until the clipboard holds the copy.
      printf 'none' | clip_in
      wait_until 10 eval 'keys "$d" ctrl+a ctrl+c; sleep 0.3; [ "$(clip_out)" != none ]'
      echo "restored_name $(clip_out)" >>"$out"
      xdotool key Escape
      wait_gone '^Save as New Puzzle$' 150 || echo "no save end" >>"$out"
    else
      echo "no save dialog" >>"$out"
    fi
  else
    echo "no sample library" >>"$out"
  fi
  main_back
  open_mode "$w" 4
  if e=$(wait_window "Sample Library"); then
    echo "mode3 $(xdotool getwindowname "$e")" >>"$out"
    wait_until 10 explorer_settled "$e" || echo "no settled edit library" >>"$out"
    tree_keys Home Down
    wait_title "$e" 'Edit Library: library/'
    echo "mode3 selected $(xdotool getwindowname "$e")" >>"$out"
    close_window "Edit Library" || echo "no close 3" >>"$out"
  else
    echo "no edit library" >>"$out"
  fi
  main_back
  stop_program
  cp "$home/puzzle/dest.sud" "$home/dest-after-first.sud"

  # After a restart the pasted cases are in dest.sud.
  start_program || { kill "$wm"; return; }
  open_mode "$w" 2
  if e=$(wait_window "Puzzle File Explore"); then
    wait_until 10 explorer_settled "$e" || echo "no settled explorer after restart" >>"$out"
    tree_keys End Up
    wait_title "$e" 'library/dest.sud'
    import -window "$e" "$home/explorer3.png"
    echo "restart $(xdotool getwindowname "$e")" >>"$out"
    close_window "Puzzle File Explore" || echo "no close 4" >>"$out"
  else
    echo "no explorer after restart" >>"$out"
  fi
  main_back
  stop_program
  kill "$wm" 2>/dev/null
}

in_session "$@"
setup "$1" "$2"
command -v xclip >/dev/null || fail "xclip is not installed"
make_tree "$home"
mkdir -p "$home/fakebin"
xsession 480 --session "$home" "$work" ||
  fail "session failed"
r=$home/result.txt
check_run "$home"
count() { od -An -tu4 -N4 "$1" | tr -d ' '; }
name() { dd if="$1" bs=1 skip=$((128 + 2000 * $2 + 36)) count=91 2>/dev/null | tr -d '\0'; }

grep -q '^mode1 Puzzle File Explore: ' "$r" || fail "Puzzle File Explorer title: $(grep '^mode1' "$r")"
grep -q '^opened Puzzle File Explore: library/set1/hard.sud$' "$r" || fail "tree: $(grep '^opened' "$r")"
grep -q '^loaded .*hard.sud - puzzle 2$' "$r" || fail "case not loaded: $(grep '^loaded' "$r")"
grep -q '^dest Puzzle File Explore: library/dest.sud$' "$r" || fail "dest: $(grep '^dest' "$r")"
grep -q '^kept .*hard.sud - puzzle 2$' "$r" || fail "Keep and Exit: $(grep '^kept' "$r")"
grep -q '^mode2 Sample Library: ' "$r" || fail "Sample Library title"
grep -q '^mode2 selected Sample Library: library/01_Gentle_starts.sud$' "$r" ||
  fail "library: $(grep '^mode2 sel' "$r")"
grep -q '^mode2 loaded .*01_Gentle_starts.sud - puzzle 1$' "$r" || fail "library case: $(grep '^mode2 lo' "$r")"
[ "$(result "$home" restored_name)" = "$(name "$home/puzzle/set1/hard.sud" 1)" ] ||
  fail "after the Sample Library the restored puzzle is offered the name '$(result "$home" restored_name)'"
grep -q '^mode3 Sample Library: ' "$r" || fail "Edit Library title"
grep -q '^mode3 selected Edit Library: library/' "$r" || fail "Edit Library: $(grep '^mode3 sel' "$r")"

# dest.sud holds the first two cases of hard.sud, in order, after the restart.
[ "$(count "$home/puzzle/dest.sud")" = 2 ] || fail "dest.sud counts $(count "$home/puzzle/dest.sud") cases"
for i in 0 1; do
  [ "$(name "$home/puzzle/dest.sud" $i)" = "$(name "$home/puzzle/set1/hard.sud" $i)" ] ||
    fail "case $i of dest.sud is '$(name "$home/puzzle/dest.sud" $i)'"
done
grep -q '^restart Puzzle File Explore: library/dest.sud$' "$r" || fail "after restart: $(grep '^restart' "$r")"
n=$(grep -c '^status 0$' "$r")
[ "$n" = 2 ] || fail "exit status: $(grep '^status' "$r" | tr '\n' ' ')"
echo "PASS"
