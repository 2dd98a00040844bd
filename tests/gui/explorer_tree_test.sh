#!/usr/bin/env bash
# The explorer's tree in the real program under Xvfb: the explorer opens
# centred in front of the main window with the current file's cases listed,
# and its check boxes tell what they do;
# a pipe and a socket named like puzzle files are not listed (choosing one
# would freeze the program); a rename through the tree menu selects and opens
# the renamed file, not the entry that comes under the pointer; a directory
# paste that fails half way leaves nothing behind, and the retry succeeds.
# Usage: explorer_tree_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# make_tree <home>: set1/hard.sud, set2/one.sud, an empty dest.sud and
# notes.sudoku, and a pipe and a socket that sort last.
make_tree() {
  mkdir -p "$1/puzzle/set1" "$1/puzzle/set2"
  cp "$1/puzzle/__xnew__.su_" "$1/puzzle/set1/hard.sud"
  cp "$1/puzzle/__xnew__.su_" "$1/puzzle/set2/one.sud"
  # An empty puzzle file: a header of 128 bytes, no case, version 1.
  { printf '\0\0\0\0\0\0\0\0\001'; head -c 119 /dev/zero; } >"$1/puzzle/dest.sud"
  cp "$1/puzzle/dest.sud" "$1/puzzle/notes.sudoku"
  mkfifo "$1/puzzle/zpipe.sud"
  perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => $ARGV[0], Listen => 1) or die' \
    "$1/puzzle/zsock.sud" || fail "no socket"
}

# names <dir>: the names in dir on one line, the writers' lock files left out.
names() { ls -A "$1" 2>/dev/null | grep -v '\.lock$' | tr '\n' ' ' | sed 's/ $//'; }

# tree_menu <downs> <path> <keys...>: selects the entry path with the keys,
# opens the tree menu on it and chooses the item <downs> Down presses away.
tree_menu() {
  local downs=$1 path=$2 i; shift 2
  tree_keys "$@"
  wait_until 10 tree_chosen "$e" "$path" || echo "no $path chosen" >>"$out"
  right_click_selected "$e"
  wait_popup >/dev/null
  for i in $(seq 1 "$downs"); do press Down; done
  press Return
  wait_until 10 no_popup
}

# log_area: the part of the main window's log beside the explorer, on the
# screen.
log_area() {
  local mx my
  read -r mx my < <(client_origin "$w")
  echo "110x300+$((mx + 2))+$((my + 380))"
}

session() {
  home=$1
  out=$home/result.txt
  : >"$out"
  start_main "$home" settled || return
  local e
  # Load case 1 of set1/hard.sud and keep it.
  open_explorer "$w"
  e=$(wait_window "Puzzle File Explore") || { echo "no explorer" >>"$out"; kill "$wm"; return; }
  wait_until 10 explorer_settled "$e" || echo "no settled explorer" >>"$out"
  tree_keys Home Down Right Down
  wait_title "$e" 'library/set1/hard.sud'
  xdotool mousemove $((EX + 330)) $((EY + 27)) click --repeat 2 --delay 80 1
  wait_title "$w" 'hard.sud - puzzle 1'
  echo "first $(xdotool getwindowname "$w")" >>"$out"
  xdotool mousemove $((EX + 480)) $((EY + 488)) click 1
  wait_gone "Puzzle File Explore" || echo "no exit" >>"$out"
  main_back

  # Opened again: centred on the main window, in front of it and active,
  # with the cases of the current file listed at once.
  open_explorer "$w"
  e=$(wait_window "Puzzle File Explore") || { echo "no second explorer" >>"$out"; kill "$wm"; return; }
  wait_until 10 explorer_settled "$e" || echo "no settled second explorer" >>"$out"
  wait_until 10 has_focus "$e" || true
  echo "stacking $(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')" >>"$out"
  echo "active $(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" >>"$out"
  printf 'ids 0x%x 0x%x\n' "$w" "$e" >>"$out"
  echo "main_geometry $(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')" >>"$out"
  echo "explorer_geometry $(xwininfo -id "$e" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')" >>"$out"
  explorer_origin "$e"
  import -window "$e" "$home/reopened.png"
  xdotool mousemove $((EX + 330)) $((EY + 50)) click --repeat 2 --delay 80 1
  wait_title "$w" 'hard.sud - puzzle 2'
  echo "second $(xdotool getwindowname "$w")" >>"$out"

  # Resting on the text "Open 3D:" shows what the box does.
  local before
  before=$(newest_popup)
  xdotool mousemove $((EX + 515)) $((EY + 1))
  # Nothing shows for the pointer's entry; the tooltip needs a second motion
  # inside the text, a moment later.
  sleep 0.2
  xdotool mousemove $((EX + 520)) $((EY + 2))
  local px py pw ph
  if popup_change "$before"; then
    # Once drawn and holding still, the tooltip is still there.
    read -r px py < <(newest_popup place)
    read -r pw ph < <(newest_popup)
    wait_still 5 "$work/tip.png" "${pw}x${ph}+$px+$py" || true
    popup_change "$before" && echo "tooltip $(newest_popup)" >>"$out"
  fi
  import -window root "$home/tooltip.png"
  xdotool mousemove $((EX + 330)) $((EY + 200))
  wait_until 10 no_popup || echo "no tooltip end" >>"$out"

  # The last entry before "end" is notes.sudoku: the pipe and the socket are
  # not in the tree.
  tree_keys End Up
  wait_title "$e" 'library/notes.sudoku'
  echo "last $(xdotool getwindowname "$e")" >>"$out"

  # Rename dest.sud to pz.sud, which sorts after notes.sudoku; the pointer
  # rests on dest.sud's old row meanwhile, which the rebuilt tree gives to
  # another entry.
  tree_keys End Up Up
  wait_title "$e" 'library/dest.sud'
  echo "chosen $(xdotool getwindowname "$e")" >>"$out"
  rename_selected "$e" pz 40
  wait_title "$e" 'library/pz.sud'
  echo "renamed $(xdotool getwindowname "$e")" >>"$out"

  # Copy set2; then make the clipboard's copy too deep to paste, and paste
  # it into set1: nothing may be left there. Without the fault the same
  # paste then succeeds.
  tree_menu 3 set2 Home Down Down Down
  wait_until 10 eval '[ "$(names "$home/_temp")" = set2 ]'
  echo "clip $(names "$home/_temp")" >>"$out"
  local deep=$home/_temp/set2/deep i
  for i in $(seq 1 70); do deep=$deep/d; done
  mkdir -p "$deep"
  # The failed paste is over once the log tells it.
  import -window root "$work/log.png"
  tree_menu 6 set1 Home Down
  wait_shot 20 "$work/log.png" "$work/log-after.png" "$(log_area)" gt 0 || echo "no failed paste logged" >>"$out"
  echo "failed_paste $(names "$home/puzzle/set1")" >>"$out"
  rm -rf "$home/_temp/set2/deep"
  tree_menu 6 set1 Home Down
  wait_until 10 eval '[ "$(names "$home/puzzle/set1/set2")" = one.sud ]'
  echo "retried_paste $(names "$home/puzzle/set1")" >>"$out"
  echo "pasted $(names "$home/puzzle/set1/set2")" >>"$out"

  close_window "Puzzle File Explore" || echo "no close" >>"$out"
  main_back
  finish
}

in_session "$@"
setup "$1" "$2"
make_tree "$home"
xsession 300 --session "$home" "$work" || fail "session failed"
r=$home/result.txt
check_run "$home"

grep -q '^first .*hard.sud - puzzle 1$' "$r" || fail "first load: $(result "$home" first)"
# In front of the main window, and the active window.
read -r -a stack < <(result "$home" stacking)
read -r main_id explorer_id < <(result "$home" ids)
[ "${stack[${#stack[@]}-1]}" = "$explorer_id" ] || fail "stacking ${stack[*]}: the explorer $explorer_id is not on top"
[ "$(result "$home" active)" = "$explorer_id" ] || fail "active window $(result "$home" active), not $explorer_id"
# Centred on the main window, give or take its decorations.
read -r mx my mw mh < <(result "$home" main_geometry)
read -r ex ey ew eh < <(result "$home" explorer_geometry)
dx=$(((ex + ew / 2) - (mx + mw / 2))); dy=$(((ey + eh / 2) - (my + mh / 2)))
[ "${dx#-}" -le 20 ] && [ "${dy#-}" -le 30 ] || fail "explorer centre off the main window's by $dx, $dy"
grep -q '^second .*hard.sud - puzzle 2$' "$r" || fail "case list at opening: $(result "$home" second)"
grep -q '^tooltip ' "$r" || fail "no tooltip on \"Open 3D:\""
grep -q '^last Puzzle File Explore: library/notes.sudoku$' "$r" || fail "last entry: $(result "$home" last)"
grep -q '^chosen Puzzle File Explore: library/dest.sud$' "$r" || fail "chosen: $(result "$home" chosen)"
grep -q '^renamed Puzzle File Explore: library/pz.sud$' "$r" || fail "after the rename: $(result "$home" renamed)"
[ -f "$home/puzzle/pz.sud" ] && [ ! -e "$home/puzzle/dest.sud" ] || fail "dest.sud was not renamed"
[ "$(result "$home" clip)" = "set2" ] || fail "clipboard: $(result "$home" clip)"
[ "$(result "$home" failed_paste)" = "hard.sud" ] || fail "a failed paste left: $(result "$home" failed_paste)"
[ "$(result "$home" retried_paste)" = "hard.sud set2" ] || fail "the retry left: $(result "$home" retried_paste)"
[ "$(result "$home" pasted)" = "one.sud" ] || fail "pasted set2 holds: $(result "$home" pasted)"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
