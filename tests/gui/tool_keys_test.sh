#!/usr/bin/env bash
# Keys typed into the tool windows stay their own, in the real program under
# Xvfb. The keys X (movie mode) and C (chaining), arrows and a digit typed
# into the navigator's time field and into the explorer's tree and case list
# leave the main window (board and log) as it was; the same X typed on the
# main window shows its log line, so the check sees a key that gets through.
# Usage: tool_keys_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

NAV="QUELT Chaotic Search Navigator"
EXPLORER="Puzzle File Explore"

# The QUELT menu is the seventh: the navigator is its first item, the
# explorer its second.
open_tool() { menu_key "$1" Right Right Right Right Right Right $2 Return; }  # <main> <downs>

# The main window's client area (board, log, diagrams) as it is on screen,
# once no tooltip shows and it holds still.
main_area() { echo "$((MW - 8))x$((MH - 40))+$((MX + 4))+$((MY + 20))"; }
shoot_main() {  # shoot_main <name>
  xdotool mousemove 1700 1080
  wait_until 10 no_popup || echo "no popup gone before $1" >>"$out"
  wait_still 10 "$home/$1.png" "$(main_area)" || echo "no still main window for $1" >>"$out"
}
# move_right <window>: moves the tool window right of the main window until
# it stays there (the window manager places a new window after it shows).
left_x() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $4}'; }
move_right() {
  local tw=$1
  wait_until 10 eval 'xdotool windowmove --sync "$tw" $((MX + MW + 20)) 0; sleep 0.3
    [ "$(left_x "$tw")" -ge $((MX + MW)) ]'
}
main_diff() { region_diff "$home/$1.png" "$home/$2.png" "$(main_area)"; }

session() {
  home=$1
  out=$home/result.txt
  : >"$out"
  local w e n
  start_main "$home" settled || return
  local MX=0 MY=0 MW=0 MH=0
  eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y|WIDTH|HEIGHT)=' |
    sed -e 's/^X/MX/' -e 's/^Y/MY/' -e 's/^WIDTH/MW/' -e 's/^HEIGHT/MH/')"

  # The navigator: its time field takes digits, letters and arrows.
  open_tool "$w" Down
  if n=$(wait_window "$NAV"); then
    wait_until 10 focused "$NAV" || echo "no navigator focus" >>"$out"
    # The tool windows stand right of the main window, off its client area.
    move_right "$n" || echo "no navigator moved" >>"$out"
    local NX NY
    NX=$(xwininfo -id "$n" | awk '/Absolute upper-left X/ {print $4}')
    NY=$(xwininfo -id "$n" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool mousemove $((NX + 80)) $((NY + 54)) click 1
    wait_focus "$n" || echo "no navigator focus at its field" >>"$out"
    shoot_main nav0
    xdotool mousemove $((NX + 80)) $((NY + 54))
    wait_focus "$n" || echo "no navigator focus for the keys" >>"$out"
    press x c Left Right Up Down 5
    # The keys are through once the time and length fields show them.
    wait_shot 10 "$home/nav0.png" "$home/navf.png" "70x50+$((NX + 48))+$((NY + 38))" gt 40 ||
      echo "no keys in the navigator's fields" >>"$out"
    shoot_main nav1
    echo "navigator $(main_diff nav0 nav1)" >>"$out"
    close_window "$NAV" || echo "no navigator close" >>"$out"
  else
    echo "no navigator" >>"$out"
  fi
  keys "$w"

  # The explorer: arrows in its tree open set1/hard.sud; keys in the case list.
  open_tool "$w" "Down Down"
  if e=$(wait_window "$EXPLORER"); then
    wait_until 10 focused "$EXPLORER" || echo "no explorer focus" >>"$out"
    move_right "$e" || echo "no explorer moved" >>"$out"
    local EX EY
    EX=$(xwininfo -id "$e" | awk '/Absolute upper-left X/ {print $4}')
    EY=$(xwininfo -id "$e" | awk '/Absolute upper-left Y/ {print $4}')
    xdotool mousemove $((EX + 40)) $((EY + 60)) click 1
    wait_focus "$e" || echo "no explorer focus at its tree" >>"$out"
    shoot_main exp0
    xdotool mousemove $((EX + 40)) $((EY + 60))
    wait_focus "$e" || echo "no explorer focus for the keys" >>"$out"
    press x c 5 Home Down Right Down
    wait_until 10 eval 'xdotool getwindowname "$e" | grep -q "hard\.sud$"'
    echo "opened $(xdotool getwindowname "$e")" >>"$out"
    # Row k of the case list is centred at 330, 27 + 23 k.
    xdotool mousemove $((EX + 330)) $((EY + 27)) click 1
    wait_focus "$e" || echo "no explorer focus at its case list" >>"$out"
    press x c 5 Down Up
    shoot_main exp1
    echo "explorer $(main_diff exp0 exp1)" >>"$out"
    echo "keys title $(xdotool getwindowname "$w")" >>"$out"

    close_window "$EXPLORER" || echo "no explorer close" >>"$out"
  else
    echo "no explorer" >>"$out"
  fi
  keys "$w"

  # X on the main window: movie mode on, and its line in the log.
  shoot_main main0
  keys "$w" x
  shoot_main main1
  wait_until 20 eval 'import -window root "$home/main1.png"; [ "$(main_diff main0 main1)" -gt 0 ] 2>/dev/null'
  echo "main $(main_diff main0 main1)" >>"$out"
  keys "$w" x
  finish
}

in_session "$@"
for t in xdotool xwininfo import convert compare wmctrl openbox; do command -v $t >/dev/null || fail "$t is not installed"; done
setup "$1" "$2"
mkdir -p "$home/puzzle/set1"
cp "$home/puzzle/__xnew__.su_" "$home/puzzle/set1/hard.sud"
SCREEN=1800x1100x24 xsession 300 --session "$home" "$work" || fail "session failed"
r=$home/result.txt
check_run "$home"
[ "$(result "$home" navigator)" = 0 ] || fail "keys in the navigator changed the main window"
grep -q '^opened Puzzle File Explore: library/set1/hard.sud$' "$r" || fail "the explorer's tree keys: $(grep '^opened' "$r")"
[ "$(result "$home" explorer)" = 0 ] || fail "keys in the explorer changed the main window"
grep -q '^keys title .*duzudi.rir - puzzle' "$r" || fail "keys in the explorer loaded a case"
[ "$(result "$home" main)" -gt 0 ] 2>/dev/null || fail "X on the main window showed nothing"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
