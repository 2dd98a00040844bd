#!/usr/bin/env bash
# The explorer's tree menu in the real program under Xvfb is for the entry
# the user right-clicked: with alpha.sud clicked and beta.sud right-clicked,
# beta.sud becomes the selected and opened entry, "Rename File" offers "beta"
# and "Delete Flie" deletes beta.sud and leaves alpha.sud.
# Usage: explorer_menu_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# make_tree <home>: alpha.sud and beta.sud in the puzzle directory.
make_tree() {
  cp "$1/puzzle/__xnew__.su_" "$1/puzzle/alpha.sud"
  cp "$1/puzzle/__xnew__.su_" "$1/puzzle/beta.sud"
}

# selected_y <explorer>: sets y to the middle of the tree's selected row
# (screen), once a row shows selected (at most about 6 seconds).
selected_y() {
  local ex=$1 at=""
  y=""
  wait_until 6 eval 'import -window "$ex" "$work/tree.png"; at=$(tree_selection_y "$work/tree.png"); [ -n "$at" ]' ||
    return 1
  y=$((AY + at))
}

# wait_explorer_title <explorer> <text>: true once the explorer's title ends in text.
wait_explorer_title() {
  local ex=$1 suffix=$2
  wait_until 8 eval 'xdotool getwindowname "$ex" 2>/dev/null | grep -q -- "$suffix\$"'
}

# menu_on <explorer> <y of the entry to click> <y of the entry to right-click>
# <downs>: a left click on one entry, a right click on the other, then the
# menu item <downs> Down presses away.
menu_on() {
  local i
  xdotool mousemove $((AX + 90)) "$2" click 1
  wait_explorer_title "$1" 'library/alpha.sud' || echo "no alpha title: $(xdotool getwindowname "$1")" >>"$out"
  xdotool mousemove $((AX + 90)) "$3" click 3
  wait_popup >/dev/null || echo "no tree menu" >>"$out"
  echo "menu_title $(xdotool getwindowname "$1")" >>"$out"
  for i in $(seq 1 "$4"); do press Down; done
  press Return
}

session() {
  home=$1
  out=$home/result.txt
  : >"$out"
  start_main "$home" || return
  wait_until 10 focused 'Quelt Linux' || true
  local e d alpha beta
  open_explorer "$w"
  e=$(wait_window "Puzzle File Explore") || { echo "no explorer" >>"$out"; kill "$wm"; return; }
  explorer_origin "$e"
  # The rows of the two entries, from their selection: a click on the root
  # row selects it.
  xdotool mousemove $((EX + 40)) $((EY + 60)) click 1
  selected_y "$e" || echo "no row selected by the click" >>"$out"
  press Home Down
  wait_explorer_title "$e" 'library/alpha.sud' && selected_y "$e" && alpha=$y
  press Down
  wait_explorer_title "$e" 'library/beta.sud' && selected_y "$e" && beta=$y
  if [ -z "${alpha:-}" ] || [ -z "${beta:-}" ] || [ "$alpha" = "$beta" ]; then
    echo "no rows: ${alpha:-} ${beta:-}" >>"$out"
    quit_quelt
    kill "$wm"
    return
  fi

  # "Rename File" offers the right-clicked entry's name; Cancel keeps it.
  menu_on "$e" "$alpha" "$beta" 2
  if d=$(wait_window "Edit File Name" 150); then
    printf 'none' | clip_in
    xdotool windowfocus --sync "$d"
    wait_until 10 focused "Edit File Name" || true
    wait_until 10 eval 'xdotool key ctrl+a ctrl+c; [ "$(clip_out)" != none ]' || true
    echo "offered $(clip_out)" >>"$out"
    xdotool key Escape
    wait_gone "Edit File Name" 150 || echo "no rename end" >>"$out"
  else
    echo "no rename dialog" >>"$out"
  fi
  wait_until 10 focused "Puzzle File Explore" || true

  # "Delete Flie" deletes the right-clicked entry once its question is
  # answered: "Erase ?", or "Delete File" when the file holds a record of the
  # loaded puzzle (the files are copies of the one it came from).
  menu_on "$e" "$alpha" "$beta" 5
  if d=$(wait_window "^(Confirm|Delete File)$" 150); then
    xdotool windowfocus --sync "$d"
    wait_until 10 focused "$(xdotool getwindowname "$d")" || true
    xdotool key Return
    wait_gone "^(Confirm|Delete File)$" 150 || echo "no delete end" >>"$out"
  else
    echo "no delete question" >>"$out"
  fi
  # Until one of the two is gone.
  wait_until 10 eval '! [ -e "$home/puzzle/beta.sud" ] || ! [ -e "$home/puzzle/alpha.sud" ]' || true
  echo "left $(cd "$home/puzzle" && ls *.sud 2>/dev/null | tr '\n' ' ' | sed 's/ $//')" >>"$out"

  close_window "Puzzle File Explore" || echo "no close" >>"$out"
  finish
}

in_session "$@"
setup "$1" "$2"
command -v xclip >/dev/null || fail "xclip is not installed"
make_tree "$home"
xsession 240 --session "$home" "$work" || fail "session failed"
r=$home/result.txt
check_run "$home"

# The right click selects and opens beta.sud before its menu shows.
[ "$(grep -c '^menu_title Puzzle File Explore: library/beta.sud$' "$r")" = 2 ] ||
  fail "menu opened on: $(grep '^menu_title' "$r" | tr '\n' ' ')"
[ "$(result "$home" offered)" = beta ] || fail "Rename File offered '$(result "$home" offered)'"
[ "$(result "$home" left)" = alpha.sud ] || fail "after Delete Flie the files are: $(result "$home" left)"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
