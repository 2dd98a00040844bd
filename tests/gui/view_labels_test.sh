#!/usr/bin/env bash
# The board's labels in the real program under Xvfb: with a truth drawn by
# two clicks as the shown path, Settings > "Show Image Symbols Legend" shows
# the legend right of the flat board, with the truth's "Candidate" swatch;
# with the small 360-pixel grid and "Show Puzzle Solution" on as well, the
# small solution grid leaves the legend whole and shows all its columns of
# digits inside the window. In the cube view, stopped,
# "Show Row/Column Axis" draws the row and column labels beside the tilted
# board, and unchecking it takes them away again.
# Usage: view_labels_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# settings <downs>: Settings (the ninth menu), that many items down, Return;
# back once the menu has closed.
settings() {
  local keys=(Right Right Right Right Right Right Right Right) i
  for ((i = 0; i < $1; i++)); do keys+=(Down); done
  menu_key "$w" "${keys[@]}" Return
  wait_until 10 no_popup
}

# Pixels of the legend's "Candidate" swatch colour in a region of a shot.
swatch_pixels() {  # swatch_pixels <png> <geometry>
  convert "$1" -crop "$2" +repage -fuzz 8% -fill black +opaque 'rgb(3,129,255)' -fill white \
    -opaque 'rgb(3,129,255)' -format '%[fx:int(mean*w*h+0.5)]' info:
}

# The small solution grid's dark box lines in a region of a shot, and the
# blue (not given) digit ink between the last two: "<lines> <pixels>". A line
# is a column that is dark grey in most of the region's rows.
grid_columns() {  # grid_columns <png> <geometry>
  convert "$1" -crop "$2" +repage txt:- | awk -F'[(),: ]+' '
    NR == 1 { h = $6; next }
    { x = $1; r = $3; g = $4; b = $5
      if (r == g && g == b && r > 20 && r < 90) dark[x]++
      if (b > r + 60 && b > g + 60) blue[x]++
      if (x > w) w = x }
    END { n = 0
      for (x = 0; x <= w; x++) if (dark[x] > 0.6 * h && !(dark[x - 1] > 0.6 * h)) line[++n] = x
      k = 0
      if (n >= 2) for (x = line[n - 1]; x < line[n]; x++) k += blue[x]
      print n, k }'
}

session() {
  local home=$1 out=$1/result.txt
  : >"$out"
  start_board "$home" || return
  local AX AY
  read -r AX AY < <(xwininfo -id "$w" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
  copy_text "$w" "$home/copy0.txt"
  # The panel stands at 0, 53 of the client area, the 504-pixel board (pitch
  # 56) at 280, 80 of the panel.
  local ox=$AX oy=$((AY + 53))
  local bx=$((ox + 280)) by=$((oy + 80))
  # A digit k open in exactly two cells of a row R: the row is a truth.
  local R a b k
  read -r R a b k < <(awk 'NR == 1 { p = $1 } /^\|/ { gsub(/[|\r]/, " "); n++; for (i = 1; i <= 9; i++) c[n, i] = $i }
      END { for (R = 1; R <= 9; R++) for (k = 1; k <= 9; k++) { n = 0
          for (i = 1; i <= 9; i++) if (substr(p, 9 * (R - 1) + i, 1) == "0" && index(c[R, i], k)) cols[++n] = i
          if (n == 2) { print R, cols[1], cols[2], k; exit } } }' "$home/copy0.txt")
  [ -n "${k:-}" ] || { echo "no pair found" >>"$out"; quit_quelt 10; kill "$wm"; return; }
  cand() { click_cand "$bx" "$by" "$@"; }
  cand "$R" "$a" "$k"
  cand "$R" "$b" "$k"
  away() { xdotool mousemove $((ox + 60)) $((oy + 620)); wait_until 10 no_popup; }
  away
  # Right of the board, below the top of the small solution grid's place.
  local legend="150x330+$((ox + 790))+$((oy + 100))"
  # The truth drawn: the board and the legend's place hold still.
  wait_still 10 "$home/l0.png" "660x505+$((ox + 280))+$((oy + 80))"
  settings 9
  away
  wait_shot 20 "$home/l0.png" "$home/l1.png" "$legend" gt 100
  echo "legend $(region_diff "$home/l0.png" "$home/l1.png" "$legend")" \
    "$(swatch_pixels "$home/l0.png" "$legend") $(swatch_pixels "$home/l1.png" "$legend")" >>"$out"

  # Settings > Grid Size > "Grid is 360 pixels", then "Show Puzzle Solution":
  # the legend keeps its swatch.
  local right="300x400+$((ox + 590))+$((oy + 20))"
  menu_key "$w" Right Right Right Right Right Right Right Right Down Down Right Return
  wait_until 10 no_popup
  away
  # The small board has moved the legend: its place right of the board changes.
  wait_shot 20 "$home/l1.png" "$home/s0.png" "$right" gt 100
  wait_still 10 "$home/s0.png" "$right"
  settings 7
  away
  wait_shot 20 "$home/s0.png" "$home/s1.png" "$right" gt 100
  # The 361-pixel board stands at 222, 42 of the panel with the legend on;
  # from its right edge to the window's, the rows of the solution grid's top.
  local CW gx=$((ox + 583))
  CW=$(xwininfo -id "$w" | awk '/Width:/ {print $2}')
  echo "grid $(grid_columns "$home/s1.png" "$((AX + CW - gx))x80+$gx+$((oy + 50))")" >>"$out"
  echo "small $(swatch_pixels "$home/s0.png" "$right") $(swatch_pixels "$home/s1.png" "$right")" \
    "$(region_diff "$home/s0.png" "$home/s1.png" "$right")" >>"$out"
  # Back to the 504-pixel grid.
  menu_key "$w" Right Right Right Right Right Right Right Right Down Down Right Down Down Down Return
  wait_until 10 no_popup
  wait_shot 20 "$home/s1.png" "$home/s2.png" "$right" gt 100

  # The cube: a right double click beside the board, a right click stops it.
  xdotool mousemove $((ox + 850)) $((oy + 300))
  local view="839x600+$((ox + 160))+$((oy + 4))"
  wait_until 10 no_popup
  wait_still 10 "$home/flat.png" "$view"
  xdotool click --repeat 2 --delay 80 3
  wait_shot 20 "$home/flat.png" "$home/turning.png" "$view" gt 1000
  xdotool click 3
  wait_still 20 "$home/c0.png" "$view"
  settings 8
  wait_shot 20 "$home/c0.png" "$home/c1.png" "$view" gt 100
  settings 8
  wait_shot 20 "$home/c0.png" "$home/c2.png" "$view" lt 20
  echo "cube $(region_diff "$home/c0.png" "$home/c1.png" "$view") $(region_diff "$home/c0.png" "$home/c2.png" "$view")" >>"$out"
  finish 10
}

in_session "$@"
setup "$1" "$2"
xsession "${SESSION_TIMEOUT:-200}" --session "$home" "$work" || fail "session failed"
[ -n "${KEEP_SHOTS:-}" ] && cp "$home"/*.png "$KEEP_SHOTS"/
check_run "$home"
r=$home/result.txt

read -r changed before after < <(result "$home" legend)
[ "${changed:-0}" -gt 100 ] || fail "Show Image Symbols Legend changed ${changed:-no} pixels beside the board"
[ "${before:-1}" = 0 ] && [ "${after:-0}" -gt 20 ] ||
  fail "the legend's Candidate swatch: ${before:-?} pixels before, ${after:-?} after"
read -r before after changed < <(result "$home" small)
[ "${before:-0}" -gt 20 ] || fail "no legend beside the 360-pixel grid (${before:-?} swatch pixels)"
[ "${changed:-0}" -gt 100 ] || fail "Show Puzzle Solution changed ${changed:-no} pixels beside the board"
[ $((2 * ${after:-0})) -gt "$before" ] ||
  fail "the small solution grid covers the legend ($before swatch pixels, $after with the grid)"
read -r lines ink < <(result "$home" grid)
[ "${lines:-0}" = 4 ] ||
  fail "the solution grid shows ${lines:-no} of its 4 box lines inside the window"
[ "${ink:-0}" -gt 20 ] || fail "no digits in the solution grid's last box column (${ink:-?} pixels)"
read -r on off < <(result "$home" cube)
[ "${on:-0}" -gt 100 ] || fail "Show Row/Column Axis changed ${on:-no} pixels of the cube view"
[ "${off:-999}" -lt 20 ] || fail "unchecking Show Row/Column Axis left $off pixels changed"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
