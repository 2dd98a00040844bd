#!/usr/bin/env bash
# A seeded random walk through the real program under Xvfb and openbox:
# clicks, drags, wheel turns and keys in the main window, the solver window,
# the explorer, the navigator and whatever dialog they open; the main menus
# by the keyboard; clipboard contents (a puzzle, a copied grid, a 10 MB text,
# binary data, an empty text) pasted into each window; maximise, restore and
# iconise. A menu it opened is walked by keys and clicks as a user would,
# and closed with Escape before anything else. It fails on a crash, a
# sanitizer report, a window that no longer answers input, a menu that
# Escape does not close, or a close that does not end the program. A
# program that an Exit command of the walk ended is started again.
# The seed and, on a failure, every action are printed, so that it can be
# replayed (the timing of a replay differs):
#   QUELT_WALK_SEED=<seed> tests/gui/random_walk_test.sh <quelt> <build>
# QUELT_WALK_SECONDS sets the walk's length (180 s).
# Usage: random_walk_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

WALK_SECONDS=${QUELT_WALK_SECONDS:-180}
# One seed for the test command, so that its walk is the same each run; any
# other explores further.
SEED=${QUELT_WALK_SEED:-303}
SOLVER="Dezoza Ridiz Logic Solver" NAV="QUELT Chaotic Search Navigator"
EXPLORER="Puzzle File Explore"
PUZZLE=000000010400000000020000000000050604008000300001090000300400200050100000000807000
# What the sanitizers and GDK write when something went wrong.
REPORT='ERROR: AddressSanitizer|AddressSanitizer:DEADLYSIGNAL|runtime error:|ERROR: LeakSanitizer|already has a drawing context'

note() { echo "$(( $(date +%s) - t0 ))s #$n $*" >>"$log"; }

# list: the program's managed windows (one listing of the window manager's):
# WIN_IDS with WIN_NAMES, and DIALOGS, the ids of those that are none of the
# four windows.
list() {
  local id desk wpid host name
  WIN_IDS=() WIN_NAMES=() DIALOGS=()
  while read -r id desk wpid host name; do
    [ "$wpid" = "$pid" ] || continue
    id=$((id))
    WIN_IDS+=("$id") WIN_NAMES+=("$name")
    case "$name" in
      "Quelt Linux "*|"$SOLVER"*|"$NAV"*|"$EXPLORER"*|"Sample Library"*|"Edit Library"*) ;;
      *) DIALOGS+=("$id") ;;
    esac
  done < <(wmctrl -lp 2>/dev/null)
}

name_of() {
  local i
  for i in "${!WIN_IDS[@]}"; do [ "${WIN_IDS[i]}" = "$1" ] && { echo "${WIN_NAMES[i]}"; return; }; done
  echo "$1"
}

# choose <r> <words...>: the word that r (a random number) picks.
choose() { local r=$1; shift; local a=("$@"); echo "${a[r % ${#a[@]}]}"; }

# target <r>: a window to act on, by the random number r: a dialog when one
# is open (three times in four), else the main window (half the time) or any
# window of the program.
target() {
  local r=$1
  if [ ${#DIALOGS[@]} -gt 0 ] && [ $((r % 4)) -ne 0 ]; then echo "${DIALOGS[0]}"; return; fi
  if [ ${#WIN_IDS[@]} -eq 0 ] || [ $((r / 4 % 2)) -eq 0 ]; then echo "$win"; return; fi
  echo "${WIN_IDS[r / 8 % ${#WIN_IDS[@]}]}"
}

# place <window>: sets GX GY GW GH to the window's client area; false when
# it has gone.
place() {
  local X= Y= WIDTH= HEIGHT=
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  [ -n "$WIDTH" ] || return 1
  GX=$X GY=$Y GW=$WIDTH GH=$HEIGHT
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }  # viewable <window>

focus() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return
  # A window that is never made active ends the wait.
  timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null ||
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null
}

# at <window> <rx> <ry>: the point of its client area that the random numbers
# pick, in SX, SY; false when the window has gone.
at() {
  place "$1" || return 1
  SX=$((GX + $2 % (GW > 1 ? GW : 1))) SY=$((GY + $3 % (GH > 1 ? GH : 1)))
}

KEYS=(1 2 3 4 5 6 7 8 9 0 Left Right Up Down Return Escape Tab space Delete BackSpace Home End
  Prior Next shift+Return shift+Left ctrl+z shift+ctrl+z ctrl+c ctrl+v ctrl+a ctrl+s ctrl+o
  alt+d a c t x p F1 F2 F5 plus minus shift+Up ctrl+Right KP_Enter)

# Each action takes the window and the random numbers R[1..7] of its turn.
act_click() {
  local b
  at "$1" "${R[1]}" "${R[2]}" || return
  b=$(choose "${R[3]}" 1 1 1 1 3 double)
  note "click $b $SX $SY in $(name_of "$1")"
  if [ "$b" = double ]; then xdotool mousemove "$SX" "$SY" click --repeat 2 1
  else xdotool mousemove "$SX" "$SY" click "$b"; fi
}

act_drag() {
  local x y b
  at "$1" "${R[1]}" "${R[2]}" || return
  x=$SX y=$SY
  at "$1" "${R[3]}" "${R[4]}" || return
  b=$(choose "${R[5]}" 1 1 3)
  note "drag $b $x $y to $SX $SY in $(name_of "$1")"
  xdotool mousemove "$x" "$y" mousedown "$b" mousemove $(((x + SX) / 2)) $(((y + SY) / 2)) \
    mousemove "$SX" "$SY" mouseup "$b"
}

act_wheel() {
  local b
  at "$1" "${R[1]}" "${R[2]}" || return
  b=$(choose "${R[3]}" 4 5 shift+4 ctrl+5)
  note "wheel $b at $SX $SY in $(name_of "$1")"
  case "$b" in
    shift+*) xdotool mousemove "$SX" "$SY" keydown shift click "${b#shift+}" keyup shift ;;
    ctrl+*) xdotool mousemove "$SX" "$SY" keydown ctrl click "${b#ctrl+}" keyup ctrl ;;
    *) xdotool mousemove "$SX" "$SY" click "$b" ;;
  esac
}

# Keys while a menu is open go to the menu, as a user's would.
act_keys() {
  local all=() i
  for i in $(seq 1 $((1 + R[1] % 4))); do all+=("$(choose "${R[i + 1]}" "${KEYS[@]}")"); done
  if menu_open; then
    note "keys ${all[*]} in a menu"
  else
    note "keys ${all[*]} in $(name_of "$1")"
    focus "$1"
  fi
  xdotool key --clearmodifiers --delay 60 "${all[@]}"
}

# A main menu by the keyboard: F10, some moves, then Return or Escape.
act_menu() {
  local moves=() i end
  for i in $(seq 1 $((1 + R[1] % 6))); do moves+=("$(choose "${R[i + 1]}" Right Right Down Down Down Left)"); done
  end=$(choose "${R[7]}" Return Return Return Escape)
  note "menu ${moves[*]} $end"
  focus "$win"
  xdotool key F10 sleep 0.3 key --delay 120 "${moves[@]}" "$end"
}

# Clipboard contents put there with xclip, then Ctrl-V in the window.
act_clip() {
  local what
  what=$(choose "${R[1]}" puzzle grid big binary bigbinary empty long)
  note "paste $what in $(name_of "$1")"
  clip_in "$work/clip_$what"
  focus "$1"
  xdotool key --clearmodifiers ctrl+v
}

# Ctrl-C in a window; what it copied is the next "grid" to paste.
act_copy() {
  note "copy in $(name_of "$1")"
  printf '' | clip_in
  focus "$1"
  xdotool key --clearmodifiers ctrl+c
  # Most windows copy nothing: a short wait for the clipboard to fill.
  wait_until 1 eval 'clip_out >"$work/clip_copied"; [ -s "$work/clip_copied" ]' &&
    cp "$work/clip_copied" "$work/clip_grid"
}

act_open() {
  local which
  which=$(choose "${R[1]}" solver explorer navigator)
  note "open $which"
  place "$win" || return
  case "$which" in
    solver) xdotool mousemove $((GX + 339)) $((GY + 14)) click 1 ;;
    explorer) xdotool mousemove $((GX + 501)) $((GY + 14)) click 1 ;;
    navigator)
      focus "$win"
      xdotool key F10 sleep 0.3 key --delay 120 Right Right Right Right Right Right Down Return ;;
  esac
}

act_close() {
  local name
  name=$(choose "${R[1]}" "$SOLVER" "$NAV" "$EXPLORER" "Sample Library")
  note "close $name"
  wmctrl -c "$name" 2>/dev/null
}

act_frame() {
  local what
  what=$(choose "${R[1]}" maximise maximise iconise cover)
  note "frame $what"
  case "$what" in
    maximise) wmctrl -i -r "$win" -b toggle,maximized_vert,maximized_horz ;;
    iconise)
      xdotool windowminimize "$win" 2>/dev/null
      wait_until 2 eval '! viewable "$win"'
      wmctrl -i -a "$win" ;;
    # A window of another program over the frame and gone again: the frame
    # draws what it uncovers.
    cover)
      xmessage -geometry 500x400+$((100 + R[2] % 400))+$((100 + R[3] % 300)) -timeout 1 \
        "over the frame" >/dev/null 2>&1 ;;
  esac
}

# alive: true while the program runs. A program that ended by itself (an Exit
# of the walk, status 0, no report) is started again; any other end is
# recorded as a crash.
alive() {
  kill -0 "$pid" 2>/dev/null && return 0
  wait "$pid"
  local s=$?
  if [ "$s" = 0 ] && ! grep -qE "$REPORT" "$home/err.txt"; then
    note "the program ended (status 0): started again"
    start_quelt "$home" append || { echo "no window after a restart" >>"$out"; return 1; }
    wait_title "$win" 'duzudi.rir' 150 || true
    return 0
  fi
  echo "no survival: the program ended with status $s at action $n" >>"$out"
  return 1
}

# user_time <window>: the time of the last input the program took for the
# window (GDK keeps it on the window, or on its user-time window).
user_time() {
  local t uw
  t=$(xprop -id "$1" _NET_WM_USER_TIME 2>/dev/null | awk '/CARDINAL/ {print $NF}')
  if [ -z "$t" ]; then
    uw=$(xprop -id "$1" _NET_WM_USER_TIME_WINDOW 2>/dev/null | awk '/window id/ {print $NF}')
    [ -n "$uw" ] && t=$(xprop -id "$uw" _NET_WM_USER_TIME 2>/dev/null | awk '/CARDINAL/ {print $NF}')
  fi
  echo "${t:-none}"
}

# menu_open: true while a menu of the program is mapped (a context menu or
# one of its submenus, a menu of the bar, the puzzle list, a tooltip).
menu_open() { ! no_popup; }

# close_menus: Escape until no menu of the program is mapped, waiting for
# each Escape to be taken; false, with a line in the result, when a menu is
# still open after eight. Whatever its size: a submenu of two items is
# smaller than a tooltip's guess.
close_menus() {
  local i
  for i in $(seq 1 8); do
    menu_open || return 0
    note "settle: Escape in a menu ($(newest_popup))"
    xdotool key Escape
    wait_until 2 no_popup && return 0
  done
  menu_open || return 0
  echo "no answer: a menu stayed open after 8 Escapes (action $n)" >>"$out"
  return 1
}

# answers: closes the menus and the dialogs (Escape, then their close box)
# until none has shown for a second (a key may open the next one), then
# presses Shift in the main window, or in the program's window that the
# window manager makes active in its place (a modal one), and waits (60 s)
# until the program has taken it; false when a menu does not close or the
# Shift is never taken.
answers() {
  local d i quiet=0 before end active
  close_menus || return 1
  for i in $(seq 1 12); do
    list
    if [ ${#DIALOGS[@]} -eq 0 ]; then
      quiet=$((quiet + 1))
      [ "$quiet" -ge 2 ] && break
      sleep 0.5
      continue
    fi
    quiet=0
    d=${DIALOGS[0]}
    if [ "$i" -le 8 ]; then
      note "settle: Escape in $(name_of "$d")"
      focus "$d"
      xdotool key Escape
    else
      note "settle: close box of $(name_of "$d")"
      wmctrl -i -c "$d" 2>/dev/null
    fi
    # The next turn tries again on a dialog that stays.
    wait_until 1 eval '! viewable "$d"'
  done
  alive || return 0
  # A menu that a dialog's Escape left open would take the Shift.
  close_menus || return 1
  focus "$win"
  active=$(xdotool getactivewindow 2>/dev/null)
  [ "$(xdotool getwindowpid "$active" 2>/dev/null)" = "$pid" ] || active=$win
  before=$(user_time "$active")
  xdotool key shift
  end=$(( $(date +%s) + 60 ))
  while [ "$(date +%s)" -lt "$end" ]; do
    [ "$(user_time "$active")" != "$before" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.2
  done
  return 1
}

# stacks: of a program that takes no input, the popups it has mapped, the
# window with the focus and, when gdb is there, the threads' stacks and the
# type of the toolkit's current grab (a menu's nested loop shows as a grab).
stacks() {
  local id
  {
    echo "--- mapped popups of the program"
    for id in $(xwininfo -root -children | grep '"quelt": ("quelt"' | awk '{print $1}'); do
      xwininfo -id "$id" 2>/dev/null | grep -q IsViewable &&
        xwininfo -id "$id" | awk '/xwininfo:/ {i=$4} /Absolute upper-left X:/ {x=$4}
          /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print i, w "x" h "+" x "+" y}'
    done
    echo "focus: $(xdotool getwindowfocus getwindowname 2>/dev/null)"
  } >"$home/windows.txt" 2>&1
  command -v gdb >/dev/null || return 0
  timeout 120 gdb -p "$pid" -batch -ex "thread apply all bt 40" -ex "thread 1" \
    -ex "print ((char*(*)(void*))g_type_name_from_instance)(((void*(*)(void))gtk_grab_get_current)())" \
    >"$home/stacks.txt" 2>&1
}

# quit_walk: the main window's close box, Return in "Exit Quelt..." when it
# asks; records a program that has not ended 30 s later (with the windows it
# shows and its stacks) or that ended with a status other than 0.
quit_walk() {
  local q="" end
  wmctrl -i -c "$win"
  end=$(( $(date +%s) + 10 ))
  while [ "$(date +%s)" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do
    q=$(xdotool search --onlyvisible --name "Exit Quelt..." 2>/dev/null | head -1)
    [ -n "$q" ] && { focus_key "$q" Return; break; }
    sleep 0.2
  done
  end=$(( $(date +%s) + 30 ))
  while [ "$(date +%s)" -lt "$end" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.2; done
  if kill -0 "$pid" 2>/dev/null; then
    list
    echo "no end: the program still ran 30 s after its close, showing: ${WIN_NAMES[*]}" >>"$out"
    stacks
    kill -9 "$pid"
    return
  fi
  wait "$pid"
  status=$?
  [ "$status" = 0 ] || echo "no clean end: exit status $status" >>"$out"
}

session() {
  home=$1 out=$1/result.txt log=$1/walk.log
  : >"$out"
  : >"$log"
  n=0 t0=$(date +%s)
  start_board "$home" || return
  t0=$(date +%s)
  RANDOM=$SEED
  note "seed $SEED"
  local id r
  while [ $(( $(date +%s) - t0 )) -lt "$WALK_SECONDS" ]; do
    n=$((n + 1))
    # Eight numbers a turn, whatever the turn does: the actions follow the
    # seed alone.
    R=($RANDOM $RANDOM $RANDOM $RANDOM $RANDOM $RANDOM $RANDOM $RANDOM)
    list
    # The toolkit's folder chooser is not the program's: it is closed, not
    # walked (keys and pastes into its name entry can leave it stuck).
    if [ ${#DIALOGS[@]} -gt 0 ]; then
      case "$(name_of "${DIALOGS[0]}")" in
        "No Image Directory Set!"*|"Select Image File Directory"*)
          note "close the folder chooser $(name_of "${DIALOGS[0]}")"
          focus "${DIALOGS[0]}"
          xdotool key Escape
          wait_until 2 eval '! viewable "${DIALOGS[0]}"'
          continue ;;
      esac
    fi
    id=$(target "${R[0]}")
    r=$((R[0] / 64 % 100))
    # An open menu holds the pointer and the keyboard: clicks, drags, wheel
    # turns and keys go to it as a user's would; what no user can do while
    # it is open (F10, focus given to a window, the window manager's moves)
    # waits until it is closed.
    if [ "$r" -ge 44 ] && { [ "$r" -lt 70 ] || [ "$r" -ge 80 ]; } && menu_open && ! close_menus; then
      stacks
      break
    fi
    if [ "$r" -lt 26 ]; then act_click "$id"
    elif [ "$r" -lt 44 ]; then act_keys "$id"
    elif [ "$r" -lt 56 ]; then act_menu
    elif [ "$r" -lt 66 ]; then act_clip "$id"
    elif [ "$r" -lt 70 ]; then act_copy "$id"
    elif [ "$r" -lt 75 ]; then act_drag "$id"
    elif [ "$r" -lt 80 ]; then act_wheel "$id"
    elif [ "$r" -lt 88 ]; then act_open
    elif [ "$r" -lt 93 ]; then act_close
    else act_frame
    fi
    sleep 0.2
    alive || break
    if [ $((n % 25)) -eq 0 ] && ! answers; then
      echo "no answer: the main window took no input for 60 s after action $n" >>"$out"
      stacks
      break
    fi
  done
  if kill -0 "$pid" 2>/dev/null && ! grep -q "^no " "$out"; then
    answers || { echo "no answer: the main window took no input at the end" >>"$out"; stacks; }
    note "quit"
    quit_walk
  fi
  note "done"
  kill "$pid" 2>/dev/null
  kill "$wm" 2>/dev/null
  echo "actions $n" >>"$out"
}

in_session "$@"
setup "$1" "$2"
for tool in xclip xprop xmessage wmctrl openbox python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
# The help and web-page commands start the opener: here one that only says so.
mkdir -p "$home/fakebin"
printf '#!/bin/sh\necho "opener: $*" >>"%s/opener.txt"\n' "$home" >"$home/fakebin/xdg-open"
chmod +x "$home/fakebin/xdg-open"
# The clipboard's contents, made from the seed.
printf '%s\n' "$PUZZLE" >"$work/clip_puzzle"
printf '%s\n' "$PUZZLE" >"$work/clip_grid"
: >"$work/clip_empty"
python3 - "$SEED" "$work" <<'EOF'
import random, sys
rng = random.Random(int(sys.argv[1]))
w = sys.argv[2]
line = "000000010400000000020000000000050604008000300001090000300400200050100000000807000\n"
with open(w + "/clip_big", "w") as f:       # 10 MB of puzzle lines and noise
    while f.tell() < 10 * 1024 * 1024:
        f.write(line if rng.random() < 0.7 else "".join(rng.choice("0123456789.-+|*\t ") for _ in range(200)) + "\n")
with open(w + "/clip_long", "w") as f:
    f.write("".join(rng.choice("123456789.") for _ in range(3000)))
with open(w + "/clip_binary", "wb") as f:
    f.write(bytes(rng.getrandbits(8) for _ in range(65536)))
with open(w + "/clip_bigbinary", "wb") as f:
    f.write(rng.randbytes(10 * 1024 * 1024))
EOF
echo "seed $SEED ($WALK_SECONDS s; replay with QUELT_WALK_SEED=$SEED)"
PATH="$home/fakebin:$PATH" xsession $((WALK_SECONDS + 300)) --session "$home" "$work" ||
  echo "no session end: the X session ended with status $?" >>"$home/result.txt"
r=$home/result.txt
report() {
  echo "--- actions (seed $SEED)"; cat "$home/walk.log"
  echo "--- standard error"; grep -v '^$' "$home/err.txt" | tail -80
  [ -s "$home/windows.txt" ] && cat "$home/windows.txt"
  [ -s "$home/stacks.txt" ] && { echo "--- stacks"; grep -E '^(Thread|#|\$)' "$home/stacks.txt"; }
}
grep -qE "$REPORT" "$home/err.txt" && { report; fail "sanitizer or drawing report (seed $SEED)"; }
grep -q "^no " "$r" && { report; fail "$(grep '^no ' "$r" | head -1) (seed $SEED)"; }
grep -q "wx assertion failed" "$home/out.txt" && { grep "wx assertion" "$home/out.txt" | head; report; fail "toolkit assertion (seed $SEED)"; }
cat "$r"
echo "PASS"
