# Helpers shared by the GUI test scripts: . "$(dirname "$0")/common.sh"
# make_home needs exe and build (set by setup); region_diff writes its crops
# into $work.

fail() { echo "FAIL: $*"; exit 1; }  # fail <text>: says why and ends the script

# xdotool's --sync waits without end for what it asked (a window the manager
# never activates keeps windowactivate waiting for good), so every call here
# ends after 30 s times slow and fails.
xdotool() { timeout $((30 * slow)) xdotool "$@"; }

# make_home <dir>: a fresh home with the program and its data directories.
make_home() {
  mkdir -p "$1"
  cp "$exe" "$1/quelt"
  for d in bitmaps gfonts hhelp library puzzle; do cp -r "$build/$d" "$1/$d"; done
  cp "$build/queltbak.dfs" "$build/iconx.ico" "$1/"
  rm -f "$1/puzzle/duzudi.rir"
}

# setup <exe> <build>: outside the X server sets exe and build, makes work (a
# scratch directory, kept and named when KEEP_WORK is set) and a fresh home in it.
setup() {
  exe=$1 build=$2
  work=$(mktemp -d)
  if [ -n "${KEEP_WORK:-}" ]; then echo "work: $work"; else trap 'rm -rf "$work"' EXIT; fi
  home=$work/home
  make_home "$home"
}

# in_session "$@": inside the X server (--session <home> <work>) sets work,
# runs the script's session function on the home and ends the script.
in_session() {
  [ "${1:-}" = --session ] || return 0
  work=$3
  # Each command the session runs goes to trace.txt in the home, so that a
  # session that runs out of time shows where it stood.
  exec 9>"$2/trace.txt"
  BASH_XTRACEFD=9
  set -x
  session "$2"
  exit 0
}

# slow_factor: how many times the scripts' time limits are stretched, so that a
# loaded machine meets them: QUELT_TEST_SLOW when set, else twice the load per
# processor, from 3 to 10. Worked out once outside the X server and handed in.
slow_factor() {
  local load cores
  read -r load _ </proc/loadavg 2>/dev/null || load=0
  cores=$(nproc 2>/dev/null || echo 1)
  awk -v l="$load" -v c="$cores" 'BEGIN { f = int(2 * l / c + 0.999); print (f < 3 ? 3 : f > 10 ? 10 : f) }'
}
export QUELT_TEST_SLOW=${QUELT_TEST_SLOW:-$(slow_factor)}
slow=$QUELT_TEST_SLOW

# wait_until <seconds> <command...>: true once the command succeeds (tried
# every 0.2 s); false when it still fails after seconds times slow.
wait_until() {
  local end=$((SECONDS + $1 * slow)); shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# xsession <seconds> <args...>: runs this script again with the args inside a
# fresh X server (screen $SCREEN, 1280x1024x24 unless set), killed after
# seconds times slow.
xsession() {
  local t=$(($1 * slow)) rc; shift
  # A random first display number: a server that is still going down keeps
  # its number from the next session.
  timeout "$t" xvfb-run -a -n $((100 + RANDOM % 400)) -s "-screen 0 ${SCREEN:-1280x1024x24}" \
    bash "$0" "$@"
  rc=$?
  [ "$rc" = 0 ] && return 0
  [ "$rc" = 124 ] && echo "the session ran out of its $t s"
  if [ "${1:-}" = --session ]; then
    [ -f "$2/result.txt" ] && { echo "--- results so far"; cat "$2/result.txt"; }
    [ -f "$2/trace.txt" ] && { echo "--- the session's last commands"; tail -n 40 "$2/trace.txt"; }
  fi
  return "$rc"
}

# Fresh memory is never zero: the sanitizer build fills every allocation
# with one byte (the C library's perturbing does not act under it), a plain
# build perturbs through the C library; so a read of uninitialised memory
# shows. Options the caller gives come last and win.
QUELT_FILL_BYTE=165
quelt_env() {
  ASAN_OPTIONS="detect_leaks=0:malloc_fill_byte=$QUELT_FILL_BYTE:max_malloc_fill_size=2147483647${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
    MALLOC_PERTURB_=$QUELT_FILL_BYTE "$@"
}

# start_quelt <home> [append]: starts <home>/quelt in <home> (output to out.txt
# and err.txt there, appended with "append"; memory filled as quelt_env says)
# and sets pid and win once its window shows. When it does not, prints "no
# window", the exit status and what the program printed, and returns 2; a
# program that could not reach the fresh X server is started once more.
# Callers record the failure themselves.
start_quelt() {
  local home=$1 try
  win=""
  for try in 1 2; do
    if [ "${2:-}" = append ]; then
      (cd "$home" && quelt_env exec ./quelt) >>"$home/out.txt" 2>>"$home/err.txt" &
    else
      (cd "$home" && quelt_env exec ./quelt) >"$home/out.txt" 2>"$home/err.txt" &
    fi
    pid=$!
    for _ in $(seq 1 $((150 * slow))); do
      win=$(xdotool search --name "Quelt Linux " 2>/dev/null | head -1)
      [ -n "$win" ] && return 0
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; wait "$pid"; echo "no window: still running"
    else wait "$pid"; echo "no window: exited with status $?"; fi
    echo "--- standard output"; cat "$home/out.txt"; echo "--- standard error"; cat "$home/err.txt"
    [ "$try" = 1 ] && grep -qiE "cannot open display|unable to init|DISPLAY" "$home/err.txt" || return 2
    sleep 1
  done
  return 2
}

# start_main <home> [settled]: openbox and the program on home's puzzles;
# sets wm, pid and w (the main window) once a puzzle's title shows, with
# "settled" once the board holds still too (see board_settled). Records "no
# window manager", "no window", "no puzzle title" or "no settled board" in
# $out; false (openbox ended) when no window shows.
start_main() {
  start_wm || echo "no window manager" >>"$out"
  start_quelt "$1" || { echo "no window" >>"$out"; kill "$wm"; return 1; }
  w=$win
  wait_title "$w" 'duzudi.rir - puzzle' || echo "no puzzle title" >>"$out"
  [ "${2:-}" != settled ] || wait_until 20 board_settled || echo "no settled board" >>"$out"
}

# start_board <home>: openbox and the program on home's first puzzle; sets wm,
# pid, w (the main window) and X, Y (its client origin) once the puzzle's
# title shows. Records "no window" or "no puzzle title" in <home>/result.txt;
# false when no window shows.
start_board() {
  start_wm
  start_quelt "$1" || { echo "no window" >>"$1/result.txt"; kill "$wm"; return 1; }
  w=$win
  wait_title "$w" 'duzudi.rir - puzzle 1' || echo "no puzzle title" >>"$1/result.txt"
  wait_until 20 board_settled || echo "no settled board" >>"$1/result.txt"
}

# board_settled: sets X, Y from the main window w; true when the board's place
# holds a drawing (more than two colours) that holds still, and the window
# stayed where it was meanwhile.
board_settled() {
  eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y)=')"
  local at="$X $Y" board="505x505+$((X + 279))+$((Y + 113))"
  shot_still "$work/settled.png" "$board" || return 1
  [ "$(convert "$work/settled.png" -crop "$board" +repage -format '%k' info: 2>/dev/null)" -gt 2 ] 2>/dev/null ||
    return 1
  eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y)=')"
  [ "$at" = "$X $Y" ]
}

# shoot_change <ref.png> <out.png> <geometry> <min>: shoots the screen into out
# until the region differs from ref by more than min pixels (at most about 6
# seconds times slow); prints the differing pixels.
shoot_change() {
  local n=0
  for _ in $(seq 1 $((20 * slow))); do
    sleep 0.3
    import -window root "$2"
    n=$(region_diff "$1" "$2" "$3")
    [ "${n:-0}" -gt "$4" ] && break
  done
  echo "${n:-0}"
}

# wait_exit <pid> [tries]: sets status to the exit status of the program, or
# to 124 (after kill -9) when it still runs after tries tenths (100) times slow.
wait_exit() {
  status=124
  for _ in $(seq 1 $((${2:-100} * slow))); do
    if ! kill -0 "$1" 2>/dev/null; then wait "$1"; status=$?; return 0; fi
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null
}

# quit_quelt [tries]: the main window's close box, Return on "Exit Quelt..."
# once it shows (looked for while the program runs, tries tenths but at least
# 10 s, times slow), then wait_exit $pid with 30 s for the exit of a busy program.
quit_quelt() {
  local q="" n=${1:-50}
  [ "$n" -lt 100 ] && n=100
  wmctrl -c "Quelt Linux "
  for _ in $(seq 1 $((n * slow))); do
    q=$(xdotool search --onlyvisible --name "Exit Quelt..." 2>/dev/null | head -1)
    [ -n "$q" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$q" ]; then
    focus_key "$q" Return
  fi
  wait_exit "$pid" 300
}

# finish [tries]: the program closed as quit_quelt does (tries as it takes
# them), openbox ended, and "status <exit status>" added to $out.
finish() {
  quit_quelt "$@"
  kill "$wm" 2>/dev/null
  echo "status $status" >>"$out"
}

# start_wm: starts openbox, sets wm to its pid and waits until it manages the
# screen (a window mapped before that has no frame: no decorations, no
# maximise, no close box); one that has not by then, or has exited, is
# started once more; false when neither does.
wm_running() { kill -0 "$wm" 2>/dev/null && wmctrl -m >/dev/null 2>&1; }
start_wm() {
  local try
  for try in 1 2; do
    openbox >/dev/null 2>&1 &
    wm=$!
    wait_until 20 wm_running && return 0
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
  done
  return 1
}

# wait_title <window> <text> [tries]: true once the title holds text (80 tenths,
# times slow).
wait_title() {
  for _ in $(seq 1 $((${3:-80} * slow))); do
    xdotool getwindowname "$1" 2>/dev/null | grep -qF "$2" && return 0
    sleep 0.1
  done
  return 1
}

# wait_window <name> [tries]: prints the id of a visible window so named; false
# when none shows within tries tenths of a second (50), times slow.
wait_window() {
  local id=""
  for _ in $(seq 1 $((${2:-50} * slow))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# wait_gone <name> [tries]: true once no visible window is so named (50 tenths,
# times slow).
wait_gone() {
  for _ in $(seq 1 $((${2:-50} * slow))); do
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}

# close_window <name> [tries]: the window's close box; true once it is gone.
close_window() { wmctrl -c "$1"; wait_gone "$@"; }

# keys <window> <key...>: focuses the window, then presses each key.
keys() {
  local w=$1 key; shift
  xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w" 2>/dev/null
  wait_focus "$w" || true
  for key in "$@"; do xdotool key --clearmodifiers "$key"; done
}

# pointer_at <x> <y>: true when the X server has the pointer there.
pointer_at() { [ "$(xdotool getmouselocation --shell 2>/dev/null | grep -E '^(X|Y)=' | tr '\n' ' ')" = "X=$1 Y=$2 " ]; }

# wait_focus <window>: true once the window holds the input focus (5 s at
# most, times slow).
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
wait_focus() { wait_until 5 has_focus "$1"; }

# focus_key <window> <key...>: the keys, once the window (a dialog) holds the
# focus.
focus_key() {
  local w=$1; shift
  xdotool windowfocus --sync "$w" 2>/dev/null
  wait_focus "$w" || true
  xdotool key "$@"
}

# load_listed <window>: "Load Puzzle" by its shortcut, Ctrl-O. Control held at
# the load asks for the case number; Escape loads the puzzle the list shows.
load_listed() {
  local q
  keys "$1" ctrl+o
  if q=$(wait_window "Load Case Number"); then
    focus_key "$q" Escape
  fi
}

# press <key...>: presses each key in the focused window, with pauses.
press() { local key; for key in "$@"; do xdotool key "$key"; sleep 0.2; done; }

# click <x> <y>: a left click at that screen place.
click() { xdotool mousemove "$1" "$2" click 1; }
# click_gap: a pause after which another click on the same place makes no
# double click (GTK takes 400 ms).
click_gap() { sleep 0.5; }

# away [nowait]: the pointer off every window (at 900, 1050), then true once
# no popup (a tooltip) shows, 10 s at most; with "nowait" it is only moved.
away() {
  xdotool mousemove 900 1050
  [ "${1:-}" = nowait ] || wait_until 10 no_popup
}

# click_cand <board x> <board y> <row> <col> <digit>: a left click on the
# candidate's place on the 504-pixel board (pitch 56) at that screen place.
click_cand() {
  local d=$(($5 - 1))
  xdotool mousemove $(($1 + ($4 - 1) * 56 + (d % 3) * 56 / 3 + 9)) \
    $(($2 + ($3 - 1) * 56 + (d / 3) * 56 / 3 + 9)) click 1
  sleep 0.5
}
clip_out() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }  # the clipboard's text
# clip_in [file]: the standard input (or the file) onto the clipboard. The
# xclip left behind to serve it keeps the output it was given until another
# client takes the clipboard, so it gets none of the caller's: a command
# substitution around a call would wait for it.
clip_in() { xclip -selection clipboard -i "$@" >/dev/null 2>&1; }

# board_line [window]: the copy of the board (Ctrl-C in the window, the main
# window w unless given), its lines joined by "/".
board_line() {
  copy_text "${1:-$w}" "$work/board.txt"
  tr -d '\r' <"$work/board.txt" | tr '\n' '/'
}

# shows_puzzle <81 digits>: true when the main window's copy of the board
# starts with the puzzle.
shows_puzzle() { case "$(board_line)" in "$1"*) true ;; *) false ;; esac; }

# paste_once <81 digits> [tries]: the digits onto the clipboard, Ctrl-V in the
# main window w, and Return on its "Data" question once it shows (tries tenths,
# 50, times slow), until it has gone; false when no question shows.
paste_once() {
  local box
  printf '%s' "$1" | clip_in
  keys "$w" ctrl+v
  box=$(wait_window '^Data$' "${2:-50}") || return 1
  keys "$box" Return && wait_gone '^Data$'
  return 0
}

# paste_puzzle <81 digits> [seconds] [again]: paste_once, then true once the
# board shows the puzzle (seconds, 20, times slow); with "again" the puzzle is
# pasted anew before each look (a busy engine takes no paste), its question
# waited for 3 s. Records "no pasted puzzle" in $out when the board does not
# show it.
paste_puzzle() {
  local digits=$1
  if [ "${3:-}" = again ]; then
    wait_until "${2:-20}" eval 'paste_once "$digits" 30; shows_puzzle "$digits"'
  else
    paste_once "$digits"
    wait_until "${2:-20}" shows_puzzle "$digits"
  fi || echo "no pasted puzzle" >>"$out"
}

# paste_logged <81 digits> [presses]: the puzzle pasted into the main window
# (X, Y: its client origin), until the log holds one more "Paste Puzzle" line
# (30 s); records "no paste of <digits>" in $out when it does not. A paste
# that finds the engine busy is dropped ("Engine busy"): Ctrl-V is pressed
# again, up to presses times (1), until its question shows.
paste_logged() {
  local n box="" try
  n=$(log_count '^Paste Puzzle')
  # The focus off the log (a click on the panel beside it), or the log takes
  # the paste key; the key comes after the click.
  xdotool mousemove $((X + 190)) $((Y + 300)) click 1
  printf '%s' "$1" | clip_in
  for try in $(seq 1 "${2:-1}"); do
    keys "$w" ctrl+v
    box=$(wait_window '^Data$' 50) && break
  done
  [ -n "$box" ] && keys "$box" Return
  wait_log '^Paste Puzzle' "$n" 30 >/dev/null || echo "no paste of $1" >>"$out"
}

# log_count <pattern>: the main window's log lines that match, counted (X, Y:
# the window's client origin); the log is copied through the clipboard (a
# click into it, Ctrl-A, Ctrl-C, once the main window holds the focus), in
# place of a mark put there first.
log_count() {
  printf 'no copy' | clip_in
  wait_until 5 eval '[ "$(clip_out)" = "no copy" ]'
  xdotool mousemove $((X + 80)) $((Y + 560)) click 1
  wait_until 10 focused "Quelt Linux "
  xdotool key ctrl+a
  xdotool key ctrl+c
  wait_until 5 eval '[ -n "$(clip_out)" ] && [ "$(clip_out)" != "no copy" ]'
  clip_out | tr -d '\r' | grep -c "$1"
}

# wait_log <pattern> <count> <seconds>: true once more than count log lines
# match (seconds times slow at most), and prints the last of them.
wait_log() {
  local pattern=$1 count=$2
  wait_until "$3" eval '[ "$(log_count "$pattern")" -gt "$count" ]' || return 1
  clip_out | tr -d '\r' | grep "$pattern" | tail -1
}

# newest_popup [place]: "width height" (or with "place" "x y") of the newest
# mapped popup window of the program (an unmapped menu window keeps its place
# in the stacking order). The toolkit's own small windows (the 10x10 helper,
# the 1x1 one a drag in a text field maps) lie wholly off the screen, where
# no menu or tooltip is ever placed.
newest_popup() {
  local id state x y w h
  for id in $(xwininfo -root -children | grep '"quelt": ("quelt"' |
      grep -v -E ' (10x10|200x200)\+' | awk '{print $1}'); do
    read -r state x y w h < <(xwininfo -id "$id" 2>/dev/null | awk '/Map State:/ {s=$3}
      /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
      /Width:/ {w=$2} /Height:/ {h=$2} END {print s, x + 0, y + 0, w + 0, h + 0}')
    [ "$state" = IsViewable ] || continue
    [ $((x + w)) -gt 0 ] && [ $((y + h)) -gt 0 ] || continue
    if [ "${1:-}" = place ]; then echo "$x $y"; else echo "$w $h"; fi
    return
  done
}

# wait_popup [tries]: prints "x y" of the newest mapped popup once one shows
# (tries tenths, 50, times slow), after a moment for it to draw; false when none shows.
wait_popup() {
  local at
  for _ in $(seq 1 $((${1:-50} * slow))); do
    at=$(newest_popup place)
    [ -n "$at" ] && { sleep 0.4; echo "$at"; return 0; }
    sleep 0.1
  done
  return 1
}

# board_popup <x> <y>: a right click at the place until a popup shows (three
# presses at most: a press that finds the engine busy is dropped, "Engine
# busy"); prints the popup's "x y" as wait_popup does, false when none shows.
board_popup() {
  local try
  for try in 1 2 3; do
    xdotool mousemove "$1" "$2" click 3
    wait_popup 30 && return 0
  done
  return 1
}

# popup_change <size>: true once the newest popup has another size (3 s at most:
# menu_key goes on without it, and a submenu opened beside its menu is not
# told from it).
popup_change() {
  local now=""
  for _ in $(seq 1 30); do
    now=$(newest_popup)
    [ -n "$now" ] && [ "$now" != "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# menu_key <window> <keys...>: F10, then the keys; each Right waits for the
# next menu to show, so that no key is lost on a busy machine.
menu_key() {
  local w=$1; shift
  xdotool windowfocus --sync "$w" key F10
  popup_change "" || true
  local key before
  for key in "$@"; do
    before=$(newest_popup)
    xdotool key "$key"
    if [ "$key" = Right ]; then popup_change "$before" || true; else sleep 0.15; fi
  done
}

# region_diff <a.png> <b.png> <geometry> [fuzz]: differing pixels of one region
# of two screenshots (colours within fuzz, 10%, count as equal).
region_diff() {
  convert "$1" -crop "$3" +repage "$work/a.png"
  convert "$2" -crop "$3" +repage "$work/b.png"
  compare -metric AE -fuzz "${4:-10%}" "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}

# dark_share <png> <geometry>: share of dark pixels in a region (0 to 1).
dark_share() {
  convert "$1" -crop "$2" +repage -colorspace gray -negate -threshold 50% \
    -format '%[fx:mean]' info: 2>/dev/null
}

# pixel <png> <x> <y>: "r g b" of a pixel of a screenshot.
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

# count_colour <png> <geometry> <hex>: the pixels of one colour in a region
# of a screenshot.
count_colour() {
  convert "$1" -crop "$2" +repage txt:- 2>/dev/null | grep -ci "#$3"
}

# near <rgb> <rgb>: true when two "r g b" triples differ by at most 3 in each channel.
near() {
  awk -v a="$1" -v b="$2" 'BEGIN{split(a,x," ");split(b,y," ");
    for(i=1;i<=3;i++){d=x[i]-y[i]; if(d<-3||d>3) exit 1} exit 0}'
}

# check_run <home>: prints <home>/result.txt, then fails on a toolkit assertion
# in out.txt or on a "no ..." line of the result.
check_run() {
  cat "$1/result.txt"
  grep -q "wx assertion failed" "$1/out.txt" && { grep "wx assertion" "$1/out.txt"; fail "toolkit assertion"; }
  grep -q "^no " "$1/result.txt" && fail "$(grep '^no ' "$1/result.txt" | head -1)"
  return 0
}

# result <home> <key>: the rest of the first result line starting with key.
result() { awk -v k="$2" '$1 == k {sub(/^[^ ]* ?/, ""); print; exit}' "$1/result.txt"; }

# Waits for a state of the screen or the program, each for at most its
# seconds times slow (see wait_until).

# no_popup: true when no popup window of the program (menu, tooltip) is mapped.
no_popup() { [ -z "$(newest_popup)" ]; }

# focused <name>: true when the window with the input focus has name in its title.
focused() { xdotool getwindowfocus getwindowname 2>/dev/null | grep -qF "$1"; }

# shot_differs <ref.png> <out.png> <geometry> gt|lt <n>: shoots the screen into
# out; true when more (gt) or fewer (lt) than n pixels of the region differ
# from ref.
shot_differs() {
  import -window root "$2" 2>/dev/null
  local d
  d=$(region_diff "$1" "$2" "$3")
  [ "${d:-0}" -"$4" "$5" ] 2>/dev/null
}

# wait_shot <seconds> <ref.png> <out.png> <geometry> gt|lt <n>: shot_differs
# until it is true; out keeps the last shot.
wait_shot() { local s=$1; shift; wait_until "$s" shot_differs "$@"; }

# shot_still <out.png> <geometry>: shoots the screen into out twice, 0.3 s
# apart; true when the region did not change in between.
shot_still() {
  import -window root "$work/still.png" 2>/dev/null
  sleep 0.3
  import -window root "$1" 2>/dev/null
  [ "$(region_diff "$work/still.png" "$1" "$2" 0%)" = 0 ]
}

# wait_still <seconds> <out.png> <geometry>: shot_still until the region holds still.
wait_still() { local s=$1; shift; wait_until "$s" shot_still "$@"; }

# copy_text <window> <file>: Ctrl-C in the window until the clipboard holds a
# new copy (an engine that is busy refuses one); its text goes into file.
copy_text() {
  local cw=$1 cf=$2
  printf '' | clip_in
  wait_until 20 eval 'keys "$cw" ctrl+c; sleep 0.3; clip_out >"$cf"; [ -s "$cf" ]'
}

# right_click_selected <explorer>: a right click on the selected row of the
# explorer's tree, found in a picture of it (the tree menu is for the row
# clicked); records "no selected row" in $out and clicks nothing when none
# shows.
right_click_selected() {
  local at="" ax ay
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {print "ax=" $4} /Absolute upper-left Y:/ {print "ay=" $4}')"
  for _ in $(seq 1 20); do
    import -window "$1" "$work/tree.png"
    at=$(tree_selection_y "$work/tree.png")
    [ -n "$at" ] && break
    sleep 0.3
  done
  [ -n "$at" ] || { echo "no selected row" >>"$out"; return 1; }
  xdotool mousemove $((ax + 150)) $((ay + at)) click 3
}

# rename_selected <explorer> <name> <delay> [tries]: "Rename File", the third
# item of the tree menu of the selected file, then the name typed (delay ms a
# key) over the old one in "Edit File Name", and Return; records "no rename
# dialog", or "no rename end" when the dialog has not gone after tries tenths
# (50), times slow, in $out.
rename_selected() {
  local d
  right_click_selected "$1"
  wait_popup >/dev/null
  press Down Down Return
  if d=$(wait_window "Edit File Name"); then
    xdotool windowfocus --sync "$d"
    wait_until 10 focused "Edit File Name" || true
    xdotool key ctrl+a
    xdotool type --delay "$3" "$2"
    xdotool key Return
    wait_gone "Edit File Name" "${4:-50}" || echo "no rename end" >>"$out"
  else
    echo "no rename dialog" >>"$out"
  fi
}

# tree_selection_y <png>: the y, in the explorer's picture, of the middle of
# the selected row of its tree (the row's label is filled with the theme's
# selection blue), looked for between x 20 and 250; nothing when no row is
# selected. Rows above 56 (the notebook's tabs) are left out.
tree_selection_y() {
  convert "$1" -crop 230x10000+20+0 +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[,:() ]+' 'NR > 1 && $2 >= 56 && $5 > $3 + 80 && $5 > 150 {
      if (lo == "" || $2 < lo) lo = $2; if ($2 > hi) hi = $2 } END { if (lo != "") print int((lo + hi) / 2) }'
}

# Origin of the explorer as reported: row k of the case list is centred at
# 330, 27 + 23 k from it, "Keep and Exit" at 480, 488, the tree's root row
# near 40, 60. AX, AY: its client window's top left on the screen, where its
# pictures start.
explorer_origin() {
  eval "$(xdotool getwindowgeometry --shell "$1" | sed 's/^/E/' | grep -E '^E(X|Y)=')"
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {print "AX=" $4} /Absolute upper-left Y:/ {print "AY=" $4}')"
}

# explorer_settled <explorer>: sets its origin; true when its place on the
# screen holds a drawing that holds still, and the window stayed put meanwhile.
explorer_settled() {
  explorer_origin "$1"
  local at="$EX $EY" area
  area=$(xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')+$AX+$AY
  shot_still "$work/explorer.png" "$area" || return 1
  [ "$(convert "$work/explorer.png" -crop "$area" +repage -format '%k' info: 2>/dev/null)" -gt 2 ] 2>/dev/null ||
    return 1
  explorer_origin "$1"
  [ "$at" = "$EX $EY" ]
}

# tree_clicked <explorer> <y>: true when the explorer holds the focus and the
# selected row of its tree is the one at y of its picture (the selection blue
# as tree_selection_y finds it, looked for within 30 of y only).
tree_clicked() {
  has_focus "$1" || return 1
  import -window "$1" "$work/tree.png" 2>/dev/null
  convert "$work/tree.png" -crop 230x61+20+$(($2 - 30)) +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[,:() ]+' -v y="$2" 'NR > 1 && $2 + y - 30 >= 56 && $5 > $3 + 80 && $5 > 150 {
      if (lo == "" || $2 < lo) lo = $2; if ($2 > hi) hi = $2 }
      END { d = (lo + hi) / 2 - 30; exit !(lo != "" && d <= 10 && d >= -10) }'
}

# tree_chosen <explorer> <path>: true when the explorer's title names path
# (from library/ on) and its tree's selected row holds still.
tree_chosen() {
  [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "Puzzle File Explore: library/$2" ] || return 1
  local a
  import -window "$1" "$work/tree.png" 2>/dev/null
  a=$(tree_selection_y "$work/tree.png")
  import -window "$1" "$work/tree.png" 2>/dev/null
  [ -n "$a" ] && [ "$a" = "$(tree_selection_y "$work/tree.png")" ]
}

# open_nav <main window>: QUELT (the seventh menu), its first item: the
# navigator.
open_nav() { menu_key "$1" Right Right Right Right Right Right Down Return; }
# open_explorer <main window>: QUELT, its second item: Puzzle File Explorer.
open_explorer() { menu_key "$1" Right Right Right Right Right Right Down Down Return; }

# tree_keys <keys...>: a click into the explorer's ($e, origin EX, EY) tree,
# then, once the row clicked shows selected, the keys.
tree_keys() {
  xdotool mousemove $((EX + 40)) $((EY + 60)) click 1
  wait_until 10 tree_clicked "$e" $((EY + 60 - AY)) || echo "no row selected by the click" >>"$out"
  press "$@"
}

# main_back: the main window holds the focus again once the explorer has gone.
main_back() { wait_until 10 has_focus "$w" || true; }

# client_origin <window>: "x y" of the window's client area on the screen, as
# the X server has it (xdotool's geometry adds the frame's offset once more).
client_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4} END {print x, y}'
}

# open_solver_window <main window> [tries]: one click on the toolbar's solver
# button (slot 12, in the row below the menu bar) and prints the solver
# window's id once it shows (tries tenths, 300, times slow). One click only:
# a second one on an open window hides it again.
open_solver_window() {
  local ax ay
  read -r ax ay < <(client_origin "$1")
  xdotool mousemove $((ax + 339)) $((ay + 38)) click 1
  wait_window "Dezoza Ridiz Logic Solver" "${2:-300}"
}

# menu_item <title x> <n> [activate|note]: opens a menu of the solver
# window's bar (OX, OY: its client origin; the titles 13 above it) with the
# pointer and, once the menu is drawn, clicks its n-th item from the bottom;
# false when no menu opens. "activate": the window ($solver) is activated
# first; "note": a menu that does not open is recorded as "no menu at <title
# x>" in $out.
menu_item() {
  away
  [ "${3:-}" = activate ] && xdotool windowactivate --sync "$solver" 2>/dev/null
  click $((OX + $1)) $((OY - 13))
  local size="" place
  wait_until 10 eval 'size=$(newest_popup); [ -n "$size" ]'
  if [ -z "$size" ]; then
    [ "${3:-}" = note ] && echo "no menu at $1" >>"$out"
    return 1
  fi
  place=$(newest_popup place)
  wait_still 10 "$work/menu.png" "$(echo $size | tr ' ' x)+$(echo $place | tr ' ' +)"
  set -- "$2" $size $place   # n width height x y
  click $(($4 + $2 / 2)) $(($5 + $3 - 14 - 25 * ($1 - 1)))
  away
  wait_until 10 no_popup
}

# printed <lines>: true once the home's xdump.txt has a solution (its SCORE
# line) after its first lines.
printed() { tail -n +$(($1 + 1)) "$home/xdump.txt" 2>/dev/null | grep -q '^SCORE:'; }

# colour_box <hex> <max_x> <y0> <y1> [again]: the box "minx miny maxx maxy" of
# the screen's pixels of one colour right of SOLVER_X and left of max_x, from
# row y0 to y1 (only that part of the screen is read); nothing for 20 pixels
# or fewer. A new screenshot, or with "again" the last one.
colour_box() {
  [ "${5:-}" = again ] || import -window root "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -crop "$(($2 - SOLVER_X))x$(($4 - $3 + 1))+$SOLVER_X+$3" +repage txt:- 2>/dev/null |
    grep -i "#$1" | sed -E 's/^([0-9]+),([0-9]+):.*/\1 \2/' | awk -v ox="$SOLVER_X" -v oy="$3" '{
    x = $1 + ox; y = $2 + oy
    if (n == 0 || x < x0) x0 = x; if (x > x1) x1 = x;
    if (n == 0 || y < y0) y0 = y; if (y > y1) y1 = y; n++ }
    END { if (n > 20) print x0, y0, x1, y1 }'
}

# solver_idle: the solver window at SOLVER_X runs no search: no red "Stop .."
# button, and its green Find button shows.
solver_idle() {
  [ -z "$(colour_box EEBBBB $((SOLVER_X + 740)) 0 400)" ] && [ -n "$(colour_box C8E0CC $((SOLVER_X + 480)) 0 400)" ]
}
