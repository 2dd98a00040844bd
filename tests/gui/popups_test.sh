#!/usr/bin/env bash
# The popup finder of the GUI scripts (newest_popup, no_popup) against the
# real program under Xvfb: idle, no popup; a 1x1 override-redirect window of
# the program's name and class mapped at -99,-99 (as the toolkit maps one
# after a drag in a text field) is not taken for a menu; a menu of the bar is
# found with its size, and gone after Escape.
# Usage: popups_test.sh <quelt executable> <build directory>
set -uo pipefail
. "$(dirname "$0")/common.sh"

# offscreen_window <seconds>: maps the 1x1 window at -99,-99 and prints its id.
offscreen_window() {
  python3 - "$1" <<'PY'
import ctypes, ctypes.util, sys, time
x = ctypes.CDLL(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("no display")
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
class Attrs(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]
class ClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_char_p), ("res_class", ctypes.c_char_p)]
x.XCreateWindow.restype = ctypes.c_ulong
x.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p,
                            ctypes.c_ulong, ctypes.POINTER(Attrs)]
x.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
x.XSetClassHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ClassHint)]
x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XFlush.argtypes = [ctypes.c_void_p]
attrs = Attrs(override_redirect=1)
CW_OVERRIDE_REDIRECT = 1 << 9
w = x.XCreateWindow(d, x.XDefaultRootWindow(d), -99, -99, 1, 1, 0, 0, 1, None,
                    CW_OVERRIDE_REDIRECT, ctypes.byref(attrs))
x.XStoreName(d, w, b"quelt")
x.XSetClassHint(d, w, ctypes.byref(ClassHint(b"quelt", b"Quelt")))
x.XMapWindow(d, w)
x.XFlush(d)
print("0x%x" % w, flush=True)
time.sleep(float(sys.argv[1]))
PY
}

mapped() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }

session() {
  local home=$1 id
  local out=$home/result.txt
  : >"$out"
  start_board "$home" || return
  no_popup && echo "idle none" >>"$out"
  exec 8< <(offscreen_window $((120 * slow)))
  local window_pid=$!
  read -r -t $((10 * slow)) id <&8
  if [ -n "${id:-}" ] && wait_until 10 mapped "$id"; then
    echo "offscreen mapped" >>"$out"
    if no_popup; then echo "offscreen ignored" >>"$out"; else echo "offscreen taken $(newest_popup)" >>"$out"; fi
  fi
  # A menu of the bar, with the small window still there.
  menu_key "$w"
  if wait_until 10 eval "! no_popup"; then
    echo "menu $(newest_popup) at $(newest_popup place)" >>"$out"
  fi
  xdotool key Escape
  wait_until 10 no_popup && echo "menu closed" >>"$out"
  xdotool key Escape
  kill "$window_pid" 2>/dev/null
  finish
}

in_session "$@"
setup "$1" "$2"
command -v python3 >/dev/null || fail "python3 is not installed"
xsession 300 --session "$home" "$work" || fail "session failed"
check_run "$home"
r=$home/result.txt
grep -q "^idle none" "$r" || fail "a popup was found while the program sat idle"
grep -q "^offscreen mapped" "$r" || fail "the 1x1 window was not mapped"
grep -q "^offscreen ignored" "$r" || fail "the 1x1 window at -99,-99 was taken for a menu: $(grep "^offscreen taken" "$r")"
read -r mw mh _ mx my < <(result "$home" menu)
[ "${mw:-0}" -gt 20 ] && [ "${mh:-0}" -gt 20 ] && [ "${mx:--1}" -ge 0 ] && [ "${my:--1}" -ge 0 ] ||
  fail "the menu of the bar was not found ($(result "$home" menu))"
grep -q "^menu closed" "$r" || fail "the menu was still found after Escape"
[ "$(result "$home" status)" = 0 ] || fail "exit status $(result "$home" status)"
echo "PASS"
