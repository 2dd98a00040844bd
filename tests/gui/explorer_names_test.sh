#!/usr/bin/env bash
# Names in the explorer's tree, in the real program under Xvfb: the folder a
# killed copy left ("___copy.<pid>.<n>", its writer gone) is not listed and is
# removed when its folder is listed, one a living copy holds is not listed
# but kept; a rename to a long name keeps its first 200 characters and then
# ".sud", so the file stays a puzzle file in the tree.
# Usage: explorer_names_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# make_tree <home>: set1/hard.sud beside a dead and a held copy, and an empty
# dest.sud.
make_tree() {
  mkdir -p "$1/puzzle/set1/___copy.4242.0" "$1/puzzle/set1/___copy.4243.0"
  cp "$1/puzzle/__xnew__.su_" "$1/puzzle/set1/hard.sud"
  cp "$1/puzzle/__xnew__.su_" "$1/puzzle/set1/___copy.4242.0/x.sud"
  cp "$1/puzzle/__xnew__.su_" "$1/puzzle/set1/___copy.4243.0/y.sud"
  # An empty puzzle file: a header of 128 bytes, no case, version 1.
  { printf '\0\0\0\0\0\0\0\0\001'; head -c 119 /dev/zero; } >"$1/puzzle/dest.sud"
}

# tree_keys <keys...>: a click into the explorer's ($e) tree, then, once a
# row shows selected (the tree has the keys), the keys.
tree_keys() {
  xdotool mousemove $((EX + 40)) $((EY + 60)) click 1
  wait_until 6 eval 'import -window "$e" "$work/tree.png"; [ -n "$(tree_selection_y "$work/tree.png")" ]' ||
    echo "no row selected by the click" >>"$out"
  press "$@"
}

long_stem() { printf 'n%.0s' $(seq 1 250); }

session() {
  home=$1
  out=$home/result.txt
  : >"$out"
  start_main "$home" || return
  local e
  open_explorer "$w"
  e=$(wait_window "Puzzle File Explore") || { echo "no explorer" >>"$out"; kill "$wm"; return; }
  explorer_origin "$e"

  # The first entry in set1 is hard.sud: neither copy is listed.
  tree_keys Home Down Right Down
  wait_title "$e" "library/set1/" || echo "no set1 entry chosen" >>"$out"
  echo "first_in_set1 $(xdotool getwindowname "$e")" >>"$out"

  # Rename dest.sud, the last entry, to 250 characters: its tree menu opens
  # on its row, found as the selected one in a picture of the explorer.
  tree_keys End Up
  wait_title "$e" "library/dest.sud" || echo "no dest.sud chosen" >>"$out"
  rename_selected "$e" "$(long_stem)" 15 300
  # The renamed file is chosen again: it is still listed as a puzzle file.
  wait_title "$e" "nnnn.sud" 100
  echo "renamed $(xdotool getwindowname "$e" | sed 's/n\{20,\}/<n>/')" >>"$out"

  close_window "Puzzle File Explore" || echo "no close" >>"$out"
  finish
}

in_session "$@"
setup "$1" "$2"
make_tree "$home"
# A living copy: its folder held locked by another process.
held=$home/puzzle/set1/___copy.4243.0
perl -MFcntl=:flock -e 'open(my $h, "<", $ARGV[0]) or die; flock($h, LOCK_EX) or die;
  open(my $m, ">", $ARGV[1]) or die; close $m; sleep 600' "$held" "$work/locked" &
holder=$!
wait_until 10 test -e "$work/locked" || { kill "$holder"; fail "the copy could not be locked"; }
xsession 300 --session "$home" "$work"
ran=$?
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
[ "$ran" = 0 ] || fail "session failed"
r=$home/result.txt
check_run "$home"

grep -q '^first_in_set1 Puzzle File Explore: library/set1/hard.sud$' "$r" ||
  fail "first entry in set1: $(result "$home" first_in_set1)"
[ ! -e "$home/puzzle/set1/___copy.4242.0" ] || fail "the dead copy was kept"
[ -f "$held/y.sud" ] || fail "the living copy was removed"
stem=$(long_stem | head -c 200)
[ -f "$home/puzzle/$stem.sud" ] && [ ! -e "$home/puzzle/dest.sud" ] ||
  fail "renamed to: $(ls "$home/puzzle" | grep '^nnn' | awk '{print length($0) ": " substr($0, 190)}')"
grep -q '^renamed Puzzle File Explore: library/<n>\.sud$' "$r" || fail "after the rename: $(result "$home" renamed)"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
