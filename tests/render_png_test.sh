#!/usr/bin/env bash
# The PNG tool: the program's cell size shows the whole board, the program's
# puzzle file is read whatever its name, and without its data the tool says
# what it cannot open and fails.
set -u
tool=$1 home=$2
puzzle=000000010400000000020000000000050604008000300001090000300400200050100000000807000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; fi; }

out=$(cd "$home" && "$tool" -u 14 "$puzzle" "$work/board.png" 2>&1); rc=$?
check "-u 14 exits 0" '[ $rc = 0 ]'
read -r w h x y fw fh < <(sed -n 's/^board \([0-9]*\)x\([0-9]*\) at (\([0-9]*\),\([0-9]*\)) of \([0-9]*\)x\([0-9]*\)$/\1 \2 \3 \4 \5 \6/p' <<<"$out")
check "-u 14 reports where the board is: $out" '[ -n "${w:-}" ]'
check "-u 14 board 505 pixels" '[ "${w:-0}" = 505 ] && [ "${h:-0}" = 505 ]'
check "-u 14 board lies wholly inside the frame" '[ $((x + w)) -le "$fw" ] && [ $((y + h)) -le "$fh" ]'
check "the PNG is written" '[ -s "$work/board.png" ]'

cp "$home/puzzle/__xnew__.su_" "$work/anyname.dat"
out=$(cd "$home" && "$tool" "$work/anyname.dat" "$work/file.png" 2>&1); rc=$?
check "a puzzle file of any name is read: $out" '[ $rc = 0 ] && grep -q "^record 1: " <<<"$out"'

mkdir "$work/alone"
cp "$tool" "$work/alone/tool"
out=$(cd "$work/alone" && ./tool "$puzzle" "$work/none.png" 2>&1); rc=$?
check "without its data it fails" '[ $rc != 0 ]'
check "and names what it cannot open: $out" 'grep -q "cannot open the font directory" <<<"$out"'
check "and writes no PNG" '[ ! -e "$work/none.png" ]'

[ $fail = 0 ] && echo "render_png: all checks passed"
exit $fail
