#!/usr/bin/env bash
# A directory of 3,000 files copied into another through the explorer's tree
# menu and then deleted, in the real program under Xvfb: the copy and the
# delete run behind their progress dialog and finish whole, with no toolkit
# assertion.
# Usage: explorer_progress_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

FILES=3000

# tree_menu <explorer> <downs> <row downs> <path>: selects tree row path (Home,
# then row downs), opens the tree menu on that row (the menu is for the row
# clicked) and chooses the item <downs> Down presses away.
tree_menu() {
  explorer_origin "$1"
  xdotool mousemove $((EX + 40)) $((EY + 60)) click 1
  wait_until 10 tree_clicked "$1" $((EY + 60 - AY)) || echo "no row selected by the click" >>"$out"
  press Home
  local i
  for i in $(seq 1 "$3"); do press Down; done
  wait_until 10 tree_chosen "$1" "$4" || echo "no $4 chosen" >>"$out"
  right_click_selected "$1"
  wait_popup >/dev/null
  for i in $(seq 1 "$2"); do press Down; done
  press Return
}

# progress <name>: records whether the progress dialog showed, and waits until
# it has gone and the explorer ($e) holds still.
progress() {
  if wait_window "$1" 30 >/dev/null; then echo "dialog $1" >>"$out"; fi
  wait_gone "$1" 300 || echo "no end of $1" >>"$out"
  wait_until 20 explorer_settled "$e" || echo "no settled explorer after $1" >>"$out"
}

session() {
  home=$1
  out=$home/result.txt
  : >"$out"
  local w e
  start_main "$home" settled || return
  open_explorer "$w"
  if e=$(wait_window "Puzzle File Explore"); then
    wait_until 10 explorer_settled "$e" || echo "no settled explorer" >>"$out"
    # Rows: the root, big, target. "Copy Dir" on big, "Paste Directory" on target.
    tree_menu "$e" 3 1 big
    progress "Copying"
    wait_until 60 eval '[ "$(find "$home/_temp/big" -type f | wc -l)" = "$FILES" ]'
    echo "clip $(find "$home/_temp/big" -type f | wc -l)" >>"$out"
    tree_menu "$e" 6 2 target
    progress "Copying"
    wait_until 60 eval '[ "$(find "$home/puzzle/target/big" -type f | wc -l)" = "$FILES" ]'
    echo "pasted $(find "$home/puzzle/target/big" -type f | wc -l)" >>"$out"
    # "Delete Dir" on big, confirmed at "Erase ?".
    tree_menu "$e" 5 1 big
    if c=$(wait_window "Confirm"); then
      focus_key "$c" Return
    else
      echo "no erase question" >>"$out"
    fi
    progress "Deleting"
    wait_until 60 eval '[ ! -e "$home/puzzle/big" ]'
    [ -e "$home/puzzle/big" ] && echo "left $(find "$home/puzzle/big" -type f | wc -l)" >>"$out"
    echo "title $(xdotool getwindowname "$e")" >>"$out"
    wmctrl -c "Puzzle File Explore"
    wait_gone "Puzzle File Explore" || echo "no close" >>"$out"
  else
    echo "no explorer" >>"$out"
  fi
  wait_until 10 has_focus "$w" || true
  finish
}

in_session "$@"
setup "$1" "$2"
mkdir -p "$home/puzzle/big/sub" "$home/puzzle/target"
(cd "$home/puzzle/big" && for i in $(seq 1 $((FILES - 1))); do : >"f$i.txt"; done && : >sub/last.sud)
xsession 340 --session "$home" "$work" || fail "session failed"
r=$home/result.txt
check_run "$home"
[ "$(result "$home" clip)" = "$FILES" ] || fail "copied into the clipboard: $(result "$home" clip)"
[ "$(result "$home" pasted)" = "$FILES" ] || fail "pasted: $(result "$home" pasted)"
grep -q '^left' "$r" && fail "delete left $(result "$home" left) files"
[ -e "$home/puzzle/target/big/sub/last.sud" ] || fail "the copy lost its subdirectory"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
