#!/usr/bin/env bash
# The main frame's size follows its layout under openbox: maximised (the
# large layout) and restored, the frame is the large layout's and the panel
# fills it, with no band of the frame's own near-white (252, 252, 252) right
# of it or below it; maximised and restored once more (the normal layout),
# the same holds for the normal layout.
# Usage: frame_layout_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# size <window>: "width height" of its client area.
size() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^WIDTH/ {w=$2} /^HEIGHT/ {h=$2} END {print w, h}'; }

# settle <window> <test>: waits (20 s) until the client size has held for a
# second and the test (on $1 $2 = width, height) holds; prints the size.
settle() {
  local now prev="" same=0 test=$2
  for _ in $(seq 1 200); do
    now=$(size "$1")
    if [ "$now" = "$prev" ]; then same=$((same + 1)); else same=0; fi
    prev=$now
    # shellcheck disable=SC2086
    if [ "$same" -ge 10 ] && (set -- $now; eval "$test"); then echo "$now"; return 0; fi
    sleep 0.1
  done
  echo "$now"
  return 1
}

# white <png> <geometry>: pixels of the frame's erase colour in a region.
white() {
  convert "$1" -crop "$2" +repage -fill black +opaque 'rgb(252,252,252)' -fill white \
    -opaque 'rgb(252,252,252)' -format '%[fx:int(mean*w*h+0.5)]' info:
}

# shot <name>: the window's client area into name.png once it holds still
# (the panel has been drawn); sets W, H to its size and bands to the white
# pixels of its right and bottom strips (the 40 pixels inside each edge,
# status bar left out).
shot() {
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$w" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  W=$WIDTH H=$HEIGHT
  xdotool mousemove $((X + W / 2)) $((Y - 8))
  wait_still 10 "$work/screen.png" "${W}x${H}+${X}+${Y}" || true
  convert "$work/screen.png" -crop "${W}x${H}+${X}+${Y}" +repage "$work/$1.png"
  bands="right $(white "$work/$1.png" "40x$((H - 130))+$((W - 40))+100")"
  bands="$bands bottom $(white "$work/$1.png" "$((W - 20))x40+10+$((H - 70))")"
}

# shoot_layout <name>: shot, with its size and bands into the result.
shoot_layout() {
  local W H bands
  shot "$1"
  cp "$work/$1.png" "$home/"
  echo "$1 size $W $H $bands" >>"$out"
}

# laid_out: true once the panel fills the frame: the program starts with a
# frame of its own size, which its first layout sets to the layout's.
laid_out() {
  local W H bands
  shot start
  [ "$bands" = "right 0 bottom 0" ]
}

session() {
  local home=$1 out=$1/result.txt s0 s1
  : >"$out"
  start_board "$home" || return
  wait_until 20 laid_out || true
  s0=$(settle "$w" true)
  shoot_layout normal
  wmctrl -i -r "$w" -b add,maximized_vert,maximized_horz
  set -- $s0
  settle "$w" "[ \$1 -gt $1 ]" >/dev/null || echo "no maximised frame" >>"$out"
  wmctrl -i -r "$w" -b remove,maximized_vert,maximized_horz
  s1=$(settle "$w" "[ \$1 -lt $1 ]") || echo "no restored frame: $s1" >>"$out"
  shoot_layout large
  wmctrl -i -r "$w" -b add,maximized_vert,maximized_horz
  settle "$w" "[ \$1 -gt $1 ]" >/dev/null || echo "no second maximised frame" >>"$out"
  wmctrl -i -r "$w" -b remove,maximized_vert,maximized_horz
  settle "$w" "[ \$1 -eq $1 ] && [ \$2 -eq $2 ]" >/dev/null ||
    echo "no normal frame after the second restore: $(size "$w")" >>"$out"
  shoot_layout normal2
  finish
}

in_session "$@"
for t in xdotool import convert wmctrl openbox; do command -v $t >/dev/null || fail "$t is not installed"; done
setup "$1" "$2"
xsession 240 --session "$home" "$work" || fail "session failed"
check_run "$home"
r=$home/result.txt
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
read -r nw nh < <(awk '$1 == "normal" {print $3, $4}' "$r")
read -r lw lh < <(awk '$1 == "large" {print $3, $4}' "$r")
[ "$lw" -lt "$nw" ] && [ "$lh" -lt "$nh" ] ||
  fail "the restored large layout's frame is ${lw}x${lh}, not smaller than the normal ${nw}x${nh}"
for k in normal large normal2; do
  read -r right bottom < <(awk -v k=$k '$1 == k {print $6, $8}' "$r")
  [ "${right:-1}" -eq 0 ] && [ "${bottom:-1}" -eq 0 ] ||
    fail "$k: bands of the frame's white right of the panel ($right pixels) or below it ($bottom)"
done
echo "PASS"
