#!/usr/bin/env bash
# bench/startup_bench.sh with a stand-in for the program (a build directory
# holding a script named quelt): a program that cannot start is reported with
# its exit status and its own words, at once rather than after a wait; and
# the X server passes over a display number whose socket another server holds
# without a lock file this one can see.
# Usage: startup_bench_test.sh <source directory>
set -uo pipefail
src=$1
fail() { echo "FAIL: $*"; exit 1; }
for tool in Xvfb xdotool xdpyinfo python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
work=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT

# fake_build <dir> <quelt script body>: a build directory the bench copies from.
fake_build() {
  mkdir -p "$1"
  for d in bitmaps gfonts hhelp library puzzle; do mkdir -p "$1/$d"; done
  : >"$1/queltbak.dfs"
  : >"$1/iconx.ico"
  printf '#!/bin/sh\n%s\n' "$2" >"$1/quelt"
  chmod +x "$1/quelt"
}

# The toolkit's words when it cannot open its display.
fake_build "$work/gtk" 'echo "Gtk-WARNING: cannot open display: (stand-in)" >&2
echo "Unable to initialize GTK+ (stand-in)" >&2
exit 1'
out=$(timeout 120 bash "$src/bench/startup_bench.sh" "$work/gtk" 2>&1)
rc=$?
echo "$out"
[ "$rc" != 0 ] && [ "$rc" != 124 ] || fail "the bench's exit status was $rc"
grep -q "^no window: the program exited with status 1 on display :[0-9]" <<<"$out" ||
  fail "the bench did not say that the program exited with status 1"
grep -q "Unable to initialize GTK+ (stand-in)" <<<"$out" || fail "the bench did not show the program's words"

# A display number held by a socket in the abstract namespace alone (as a
# server of another mount namespace holds it): the lowest number that is
# free otherwise, the first the server would try.
held=""
for n in $(seq 0 200); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix && continue
  held=$n
  break
done
[ -n "$held" ] || fail "no free display number to hold"
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0/tmp/.X11-unix/X" + sys.argv[1])
s.listen(8)
print("held", flush=True)
time.sleep(300)' "$held" >"$work/held.txt" &
holder=$!
for _ in $(seq 1 50); do grep -q held "$work/held.txt" && break; sleep 0.1; done
grep -q held "$work/held.txt" || fail "could not hold display :$held"
fake_build "$work/display" 'if xdpyinfo >/dev/null 2>&1; then echo "display $DISPLAY answered"; else echo "display $DISPLAY did not answer"; fi
exit 3'
out=$(timeout 120 bash "$src/bench/startup_bench.sh" "$work/display" 2>&1)
echo "$out"
grep -q "^no window: the program exited with status 3" <<<"$out" || fail "the stand-in's end was not reported"
grep -q "^display :[0-9]* answered" <<<"$out" || fail "the program's display did not answer"
grep -q "^display :$held answered" <<<"$out" && fail "the bench took the held display :$held"
echo "PASS"
