#!/usr/bin/env bash
# Pictures in the real program under Xvfb: "Save Grid Image" and "Save Grid
# Image + Border" on the flat board save what the window shows of the board;
# "Select Region and Save (3D)" draws its rubber band under the pointer, its
# right click saves the box through the "Save Image" dialog and enables "Save
# Image From Last Region", which saves the same pixels again; a pipe under a
# picture's name or a name that leaves the image folder is logged, not
# written, and does not stop the program; in movie mode
# ('X') '.' saves the next frame, and a frame that cannot be written is
# logged in red, no "Save frame" line, and its number is used again. Help
# with an opener that finds no browser says so in a message box. "Show
# Puzzle Solution" shows the small grid beside the board, "Show Row/Column
# Axis" the labels of the rows and columns.
# Usage: pictures_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# save_named <name> [refused]: types the name into the "Save Image" dialog and
# saves; waits for the picture, or with "refused" only for the dialog to go.
save_named() {
  local d
  if d=$(wait_window "Save Image"); then
    focus_key "$d" ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_gone "Save Image" || echo "no dialog close $1" >>"$out"
    # The picture written and readable.
    wait_gone "Save Image" 100
    [ "${2:-}" = refused ] || wait_until 20 identify "$home/img/$1.png" >/dev/null 2>&1
  else
    echo "no save dialog $1" >>"$out"
  fi
}

# same_as_screen <png> <shot> <x> <y>: differing pixels of a saved picture and
# the screen at client (x, y); the sizes must agree.
same_as_screen() {
  local w h
  read -r w h < <(identify -format '%w %h\n' "$1" 2>/dev/null) || { echo missing; return; }
  convert "$2" -crop "${w}x${h}+$((X + $3))+$((Y + $4))" +repage "$work/crop.png"
  compare -metric AE "$1" "$work/crop.png" null: 2>&1 | cut -d' ' -f1
}

# shoot_saved <name> <x> <y>: shoots the screen into home/<name>.png until
# it shows the saved picture img/<name>.png at client (x, y): the board under
# the closed dialog is drawn again (the last shot stays for the check).
shoot_saved() {
  local png=$home/img/$1.png shot=$home/$1.png sx=$2 sy=$3
  wait_until 20 eval 'import -window root "$shot"; [ "$(same_as_screen "$png" "$shot" "$sx" "$sy")" = 0 ]' || true
}

# band_drawn: the rubber band's corners are dark, its inside is the board's.
band_drawn() {
  import -window root "$home/band.png"
  local a b inside
  read -r a b inside < <(for p in "$ax $ay" "$bx $by" "$((ax + 5)) $((ay + 5))"; do
    pixel "$home/band.png" $p | awk '{ printf "%d ", $1 + $2 + $3 }'; done)
  [ "${a:-999}" -lt 300 ] && [ "${b:-999}" -lt 300 ] && [ "${inside:-0}" -gt 600 ]
}

# log_shot <png> <rgb> <more than>: shoots the screen into png until the log
# holds more pixels of the colour than that.
log_shot() {
  local png=$1 rgb=$2 n=$3
  wait_until 20 eval 'import -window root "$png"; [ "$(log_colour_count "$png" "$rgb")" -gt "$n" ] 2>/dev/null'
}

# log_colour_count <png> <rgb>: pixels of one colour in the log window.
log_colour_count() {
  convert "$1" -crop "150x330+$((X + 4))+$((Y + 360))" +repage -fill black +opaque "$2" \
    -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:
}

session() {
  local home=$1
  out=$1/result.txt
  : >"$out"
  PATH="$home/fakebin:$PATH" start_board "$home" || return
  echo "origin $X $Y" >>"$out"
  xdotool mousemove $((X + 880)) $((Y + 700))

  # Puzzle > Save Images > "Save Grid Image", then "+ Border".
  menu_key "$w" Down Right Return
  save_named flat
  shoot_saved flat 279 113
  menu_key "$w" Down Right Down Return
  save_named border
  shoot_saved border 275 109

  # "Select Region and Save (3D)": a left click starts the box, the pointer
  # drags its corner, a right click saves it. The pauses let the engine take
  # the command and the click before the pointer moves (the box's start shows
  # nothing of its own to wait for).
  menu_key "$w" Down Right Down Down Return
  sleep 0.5
  local ax=$((X + 240)) ay=$((Y + 300)) bx=$((X + 420)) by=$((Y + 420))
  xdotool mousemove "$ax" "$ay" click 1
  sleep 0.5
  xdotool mousemove "$bx" "$by"
  wait_until 10 band_drawn
  echo "band $(pixel "$home/band.png" "$ax" "$ay") / $(pixel "$home/band.png" "$bx" "$by")" \
    "/ $(pixel "$home/band.png" $((ax + 5)) $((ay + 5)))" >>"$out"
  # The right click saves the box; a press that finds the engine busy for
  # long is dropped ("Engine busy"), and a user presses again.
  local try
  for try in 1 2 3; do
    xdotool click 3
    wait_window "Save Image" 30 >/dev/null && break
  done
  save_named region
  xdotool mousemove $((X + 880)) $((Y + 700))
  wait_still 10 "$home/region.png" "180x120+$((X + 240))+$((Y + 300))"
  # "Save Image From Last Region".
  menu_key "$w" Down Right Down Down Down Return
  save_named again

  # A pipe under the next picture's PNG name, then a name that leaves the
  # image folder: neither is written, each is logged in red, and the program
  # answers the next command.
  mkfifo "$home/img/pipe.png"
  import -window root "$home/log3.png"
  menu_key "$w" Down Right Return
  save_named pipe refused
  log_shot "$home/log4.png" 'rgb(255,0,0)' "$(log_colour_count "$home/log3.png" 'rgb(255,0,0)')"
  menu_key "$w" Down Right Return
  save_named ../up refused
  log_shot "$home/log5.png" 'rgb(255,0,0)' "$(log_colour_count "$home/log4.png" 'rgb(255,0,0)')"

  # Movie mode: '.' saves frames; a frame whose file cannot be made is not
  # counted.
  local logs="150x330+$((X + 4))+$((Y + 360))"
  import -window root "$home/logx.png"
  keys "$w" X
  # Movie mode's line in the log, then the log holding still.
  wait_shot 10 "$home/logx.png" "$home/log0.png" "$logs" gt 0
  wait_still 10 "$home/log0.png" "$logs"
  mkdir "$home/img/Samp000.png"
  keys "$w" period
  log_shot "$home/log1.png" 'rgb(255,0,0)' "$(log_colour_count "$home/log0.png" 'rgb(255,0,0)')"
  rmdir "$home/img/Samp000.png"
  keys "$w" period
  log_shot "$home/log2.png" 'rgb(0,100,0)' "$(log_colour_count "$home/log1.png" 'rgb(0,100,0)')"
  keys "$w" period
  wait_until 20 identify "$home/img/Samp001.png" >/dev/null 2>&1
  wait_still 10 "$home/movie.png" "513x513+$((X + 275))+$((Y + 109))"
  local c
  for c in 0 1 2 3 4 5; do
    echo "log $c $(log_colour_count "$home/log$c.png" 'rgb(255,0,0)')" \
      "$(log_colour_count "$home/log$c.png" 'rgb(0,100,0)')" >>"$out"
  done
  ls "$home/img" >"$home/files.txt"

  # Settings > "Show Puzzle Solution", then "Show Row/Column Axis".
  import -window root "$home/plain.png"
  menu_key "$w" Right Right Right Right Right Right Right Right Down Down Down Down Down Down Down Return
  wait_until 10 no_popup
  wait_shot 20 "$home/plain.png" "$home/solution.png" "125x125+$((X + 793))+$((Y + 111))" gt 30
  menu_key "$w" Right Right Right Right Right Right Right Right Down Down Down Down Down Down Down Down Return
  wait_until 10 no_popup
  wait_shot 20 "$home/solution.png" "$home/axis.png" "505x16+$((X + 279))+$((Y + 95))" gt 30
  wait_shot 20 "$home/solution.png" "$home/axis.png" "22x505+$((X + 255))+$((Y + 113))" gt 30
  # The small grid right of the board, the labels above it and left of it.
  echo "solution $(region_diff "$home/plain.png" "$home/solution.png" "125x125+$((X + 793))+$((Y + 111))")" >>"$out"
  echo "columns $(region_diff "$home/solution.png" "$home/axis.png" "505x16+$((X + 279))+$((Y + 95))")" >>"$out"
  echo "rows $(region_diff "$home/solution.png" "$home/axis.png" "22x505+$((X + 255))+$((Y + 113))")" >>"$out"

  # Help > "Getting Started" (Left wraps round to Help) with no browser.
  menu_key "$w" Left Down Down Return
  local h
  if h=$(wait_window "Help Page Not Opened" 80); then
    echo "help box" >>"$out"
    focus_key "$h" Return
    wait_gone "Help Page Not Opened" || echo "no help box close" >>"$out"
  fi
  finish
}

in_session "$@"
setup "$1" "$2"
# Images go to home/img.
mkdir "$home/img" "$home/fakebin"
# An opener with no browser behind it, as xdg-open reports that.
printf '#!/bin/sh\nexit 3\n' >"$home/fakebin/xdg-open"
chmod +x "$home/fakebin/xdg-open"
printf 'img' | dd of="$home/queltbak.dfs" bs=1 seek=8 conv=notrunc 2>/dev/null
xsession "${SESSION_TIMEOUT:-300}" --session "$home" "$work" || fail "session failed"
check_run "$home"
cat "$home/files.txt"
r=$home/result.txt
read -r X Y < <(awk '$1 == "origin" {print $2, $3}' "$r")

# The board image stands at (279, 113) from the reported origin, 505 pixels
# square.
[ "$(identify -format '%w %h' "$home/img/flat.png" 2>/dev/null)" = "505 505" ] ||
  fail "Save Grid Image wrote $(identify -format '%w x %h' "$home/img/flat.png" 2>&1)"
d=$(same_as_screen "$home/img/flat.png" "$home/flat.png" 279 113)
[ "$d" = 0 ] || fail "Save Grid Image differs from the board on the screen in $d pixels"
colours=$(convert "$home/img/flat.png" -format '%k' info:)
[ "$colours" -gt 3 ] || fail "Save Grid Image has $colours colours"
d=$(same_as_screen "$home/img/border.png" "$home/border.png" 275 109)
[ "$d" = 0 ] || fail "Save Grid Image + Border differs from the screen in $d pixels"
[ "$(identify -format '%w' "$home/img/border.png")" = 513 ] || fail "the border picture is not 513 wide"

# The rubber band's corners lie under the pointer (left of the board in the
# view, and on the board), its inside is the board's.
read -r a b inside < <(awk '$1 == "band" {print $2 + $3 + $4, $6 + $7 + $8, $10 + $11 + $12}' "$r")
[ "${a:-999}" -lt 300 ] && [ "${b:-999}" -lt 300 ] && [ "${inside:-0}" -gt 600 ] ||
  fail "the rubber band is not under the pointer: $(grep '^band' "$r")"
# The right click saved the box as the screen shows it; the last region
# saves the same pixels again.
[ "$(identify -format '%w %h' "$home/img/region.png" 2>/dev/null)" = "180 120" ] ||
  fail "the region picture is $(identify -format '%w x %h' "$home/img/region.png" 2>&1)"
d=$(same_as_screen "$home/img/region.png" "$home/region.png" 240 300)
[ "$d" = 0 ] || fail "the region picture differs from the screen in $d pixels"
d=$(compare -metric AE "$home/img/region.png" "$home/img/again.png" null: 2>&1 | cut -d' ' -f1)
[ "$d" = 0 ] || fail "Save Image From Last Region differs from the region in '$d' pixels"

# Movie frames: the failed one is not counted, the next two are 000 and 001,
# each the board with its border as the screen shows it.
[ -f "$home/img/Samp000.png" ] && [ -f "$home/img/Samp001.png" ] && [ ! -e "$home/img/Samp002.png" ] ||
  fail "movie frames: $(ls "$home/img" | tr '\n' ' ')"
d=$(same_as_screen "$home/img/Samp001.png" "$home/movie.png" 275 109)
[ "$d" = 0 ] || fail "the movie frame differs from the screen in $d pixels"
read -r r0 g0 < <(awk '$1 == "log" && $2 == 0 {print $3, $4}' "$r")
read -r r1 g1 < <(awk '$1 == "log" && $2 == 1 {print $3, $4}' "$r")
read -r r2 g2 < <(awk '$1 == "log" && $2 == 2 {print $3, $4}' "$r")
[ "$r1" -gt "$r0" ] && [ "$g1" = "$g0" ] ||
  fail "the failed frame logged red $r0 -> $r1, green $g0 -> $g1 (no error, or Save frame)"
[ "$g2" -gt "$g1" ] || fail "the saved frame logged no Save frame (green $g1 -> $g2)"
read -r r3 g3 < <(awk '$1 == "log" && $2 == 3 {print $3, $4}' "$r")
read -r r4 g4 < <(awk '$1 == "log" && $2 == 4 {print $3, $4}' "$r")
read -r r5 g5 < <(awk '$1 == "log" && $2 == 5 {print $3, $4}' "$r")
[ "$r4" -gt "$r3" ] && [ "$r5" -gt "$r4" ] ||
  fail "the pipe and the name ../up logged red $r3 -> $r4 -> $r5"
[ -p "$home/img/pipe.png" ] && [ ! -e "$home/img/pipe.bmp" ] || fail "the pipe was replaced or a picture written"
[ ! -e "$home/up.png" ] && [ ! -e "$home/up.bmp" ] || fail "a picture was written outside the image folder"
grep -q "^help box" "$r" || fail "no message box when the help opener failed"
for k in solution columns rows; do
  n=$(result "$home" "$k")
  [ "${n:-0}" -gt 30 ] || fail "the $k shown changed $n pixels"
done
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
