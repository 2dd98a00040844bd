#!/bin/sh
# floors_test.sh <floor> <source dir> [<object file>...]
# The engine is built in floors, bottom up: core (with engine/host.h), search,
# solver, render, files, loop. The files of engine/<floor> include headers of
# their own floor and those below only, and its object files call or read
# nothing that a higher floor defines. No engine file includes the GUI.
# floors_test.sh --gui <floor> <source dir> [<object file>...]
# The desktop has floors of its own, bottom up: bridge (gui/bridge), windows
# (gui/frame, gui/panel), commands (gui/commands), tools (gui/solver,
# gui/explorer, gui/navigator), app (gui/app). A gui file includes the engine,
# the toolkit and gui headers of its own floor and those below, its objects
# take nothing that a higher gui floor defines, and every gui folder is in a
# floor.
# floors_test.sh [--gui] --self-test: the check catches a call and an include
# that run up, and passes a tree that runs down.
set -u

tree=engine
if [ "${1:-}" = --gui ]; then
  tree=gui
  shift
fi
if [ $tree = gui ]; then
  floors="bridge windows commands tools app"
else
  floors="core search solver render files loop"
fi

# rank <name>: the floor's place from the bottom (0 = core), or nothing.
rank() {
  i=0
  for f in $floors; do
    [ "$f" = "$1" ] && { echo $i; return; }
    i=$((i + 1))
  done
}

# floor_of <path under engine/ or gui/>: the floor a file or header belongs to.
floor_of() {
  if [ $tree = gui ]; then
    case $1 in
      bridge/*) echo bridge ;;
      frame/* | panel/*) echo windows ;;
      commands/*) echo commands ;;
      solver/* | explorer/* | navigator/*) echo tools ;;
      app/*) echo app ;;
    esac
    return
  fi
  case $1 in
    host.h) echo core ;;
    engine.h) echo loop ;;  # the umbrella header includes every floor
    */*) rank "${1%%/*}" >/dev/null && echo "${1%%/*}" ;;
  esac
}

# sources <source dir>: the files of the floor, one a line; a gui file in no
# floor is an offence of every gui floor.
sources() {
  if [ $tree = engine ]; then
    find "$1/engine/$floor" -name '*.h' -o -name '*.cpp' | sort
    [ "$floor" = core ] && echo "$1/engine/host.h"
    return 0
  fi
  find "$1/gui" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) | sort >"$tmp/all"
  while read -r file; do
    to=$(floor_of "${file#"$1"/gui/}")
    if [ -z "$to" ]; then
      echo "${file#"$1"/} is in no floor's folder" >&2
    elif [ "$to" = "$floor" ]; then
      echo "$file"
    fi
  done <"$tmp/all"
}

# include_offence <target>: what is wrong with a file of $floor including
# <target>, or nothing.
include_offence() {
  case $1 in
    engine/*)
      [ $tree = gui ] && return
      to=$(floor_of "${1#engine/}")
      ;;
    gui/*)
      [ $tree = engine ] && { echo "(the desktop)"; return; }
      to=$(floor_of "${1#gui/}")
      [ -n "$to" ] || { echo "(in no floor)"; return; }
      ;;
    wx/* | gtk/*)
      [ $tree = engine ] && echo "(the desktop)"
      return
      ;;
    headless/* | tests/* | bench/*)
      [ $tree = gui ] && echo "(not below the desktop)"
      return
      ;;
    *) return ;;
  esac
  [ -n "$to" ] && [ "$(rank "$to")" -gt "$own" ] && echo "(floor $to, above $floor)"
}

# check <floor> <source dir> <object>...: prints each offence, exits 1 on any.
check() {
  floor=$1 src=$2
  shift 2
  own=$(rank "$floor")
  [ -n "$own" ] || { echo "unknown floor: $floor"; return 2; }
  if [ $tree = engine ]; then
    [ -d "$src/engine/$floor" ] || { echo "no folder $src/engine/$floor"; return 2; }
  else
    [ -d "$src/gui" ] || { echo "no folder $src/gui"; return 2; }
  fi
  bad=0
  sources "$src" >"$tmp/files" 2>"$tmp/stray"
  if [ -s "$tmp/stray" ]; then
    cat "$tmp/stray"
    bad=1
  fi
  while read -r file; do
    [ -f "$file" ] || continue
    rel=${file#"$src"/}
    grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" |
      sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1 \2/' >"$tmp/inc"
    while read -r line target; do
      why=$(include_offence "$target")
      [ -n "$why" ] || continue
      echo "$rel:$line includes $target $why"
      bad=1
    done <"$tmp/inc"
  done <"$tmp/files"

  # Strong definitions of every object: symbol, floor, source. Weak ones (inline
  # functions and templates) stand in every user and say nothing of floors.
  : >"$tmp/defs"
  : >"$tmp/uses"
  for obj in "$@"; do
    # The last engine/ or gui/ of the path: the build folder may hold another.
    path=${obj##*/"$tree"/}
    [ "$path" = "$obj" ] && continue
    to=$(floor_of "$path")
    [ -n "$to" ] || continue
    source=$tree/${path%.o}
    nm -P --defined-only "$obj" |
      awk -v f="$to" -v s="$source" '$2 ~ /^[TDBRGS]$/ { print $1, f, s }' >>"$tmp/defs"
    [ "$to" = "$floor" ] && nm -P -u "$obj" | awk -v s="$source" '{ print $1, s }' >>"$tmp/uses"
  done
  ranks=$(i=0; for f in $floors; do printf '%s=%s ' "$f" $i; i=$((i + 1)); done)
  awk -v own="$own" -v ranks="$ranks" -v tree="$tree" -v name="$floor" '
    BEGIN { n = split(ranks, r, " "); for (i = 1; i <= n; i++) { split(r[i], kv, "="); rk[kv[1]] = kv[2] } }
    FNR == NR { if (!($1 in floor)) { floor[$1] = $2; where[$1] = $3 } next }
    !($1 in floor) || rk[floor[$1]] <= own { next }
    tree == "gui" { print $2 " takes " $1 " from " where[$1] " (floor " floor[$1] ", above " name ")"; next }
    { print $2 " uses " $1 " of " where[$1] " (floor " floor[$1] ")" }
  ' "$tmp/defs" "$tmp/uses" | sort -u >"$tmp/up"
  if [ -s "$tmp/up" ]; then
    if command -v c++filt >/dev/null; then c++filt <"$tmp/up"; else cat "$tmp/up"; fi
    bad=1
  fi
  return $bad
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# expect <what went wrong> <line the report must hold> <check's arguments>...:
# the check fails and says so in that line.
expect() {
  fault=$1 want=$2
  shift 2
  if check "$@" >"$tmp/out"; then echo "$fault was not caught"; exit 1; fi
  grep -qF "$want" "$tmp/out" || { echo "unclear report:"; cat "$tmp/out"; exit 1; }
}

# expect_sound <check's arguments>...: the check passes.
expect_sound() {
  check "$@" >"$tmp/out" || { echo "a sound tree failed:"; cat "$tmp/out"; exit 1; }
}

# build <tree> <file>...: compiles each <file>.cpp of <tree> into an object.
build() {
  for f in $2; do
    mkdir -p "$(dirname "$1/obj/$f")"
    "${CXX:-c++}" -I"$1" -c "$1/$f.cpp" -o "$1/obj/$f.cpp.o" || exit 2
  done
}

if [ "${1:-}" = --self-test ] && [ $tree = gui ]; then
  t=$tmp/tree
  mkdir -p "$t/gui/bridge" "$t/gui/frame" "$t/gui/app"
  printf '#pragma once\n' >"$t/gui/bridge/low.h"
  printf '#pragma once\n#include "engine/core/grid.h"\n#include <wx/event.h>\n' >"$t/gui/bridge/wire.h"
  printf 'int lower_word;\nint lower_call() { return lower_word; }\n' >"$t/gui/bridge/low.cpp"
  printf '#pragma once\n#include "gui/bridge/low.h"\n' >"$t/gui/frame/mid.h"
  printf 'int lower_call();\nint middle_call() { return lower_call(); }\n' >"$t/gui/frame/mid.cpp"
  printf '#pragma once\n' >"$t/gui/app/up.h"
  printf '#include "gui/frame/mid.h"\n' >"$t/gui/app/up.inc"
  printf 'int middle_call();\nint upper_call() { return middle_call(); }\n' >"$t/gui/app/up.cpp"
  files="gui/bridge/low gui/frame/mid gui/app/up"
  objs="$t/obj/gui/bridge/low.cpp.o $t/obj/gui/frame/mid.cpp.o $t/obj/gui/app/up.cpp.o"
  build "$t" "$files"
  for floor in bridge windows commands tools app; do
    # shellcheck disable=SC2086
    expect_sound $floor "$t" $objs
  done
  printf 'int upper_call();\nint lower_call() { return upper_call(); }\n' >"$t/gui/bridge/low.cpp"
  build "$t" "$files"
  # shellcheck disable=SC2086
  expect "a call up" 'gui/bridge/low.cpp takes upper_call() from gui/app/up.cpp (floor app, above bridge)' \
    bridge "$t" $objs
  printf 'int lower_call() { return 0; }\n#include "gui/frame/mid.h"\n' >"$t/gui/bridge/low.cpp"
  build "$t" "$files"
  # shellcheck disable=SC2086
  expect "an include up" 'gui/bridge/low.cpp:2 includes gui/frame/mid.h (floor windows, above bridge)' \
    bridge "$t" $objs
  printf 'int lower_call() { return 0; }\n' >"$t/gui/bridge/low.cpp"
  printf '#include "gui/app/up.h"\n' >"$t/gui/frame/mid_table.inc"
  expect "an include up from a .inc" 'gui/frame/mid_table.inc:1 includes gui/app/up.h (floor app, above windows)' \
    windows "$t"
  rm "$t/gui/frame/mid_table.inc"
  mkdir -p "$t/gui/stray"
  printf '#pragma once\n' >"$t/gui/stray/lost.h"
  expect "a folder in no floor" 'gui/stray/lost.h is in no floor' bridge "$t"
  printf '#include "gui/stray/lost.h"\n' >>"$t/gui/app/up.inc"
  expect "an include of a folder in no floor" 'gui/app/up.inc:2 includes gui/stray/lost.h (in no floor)' app "$t"
  echo "the gui floor check catches calls and includes that run up, and folders in no floor"
  exit 0
fi

if [ "${1:-}" = --self-test ]; then
  t=$tmp/tree
  mkdir -p "$t/engine/core" "$t/engine/search"
  printf 'int lower_word;\nint lower_call() { return lower_word; }\n' >"$t/engine/core/low.cpp"
  printf 'int lower_call();\nint upper_call() { return lower_call(); }\n' >"$t/engine/search/up.cpp"
  printf '#pragma once\n' >"$t/engine/search/up.h"
  printf '#pragma once\n' >"$t/engine/host.h"
  files="engine/core/low engine/search/up"
  objs="$t/obj/engine/core/low.cpp.o $t/obj/engine/search/up.cpp.o"
  build "$t" "$files"
  # shellcheck disable=SC2086
  expect_sound core "$t" $objs
  # shellcheck disable=SC2086
  expect_sound search "$t" $objs
  printf 'int upper_call();\nint lower_call() { return upper_call(); }\n' >"$t/engine/core/low.cpp"
  build "$t" "$files"
  # shellcheck disable=SC2086
  expect "a call up" 'upper_call() of engine/search/up.cpp' core "$t" $objs
  printf 'int lower_call() { return 0; }\n' >"$t/engine/core/low.cpp"
  printf '#include "engine/search/up.h"\n' >>"$t/engine/core/low.cpp"
  build "$t" "$files"
  # shellcheck disable=SC2086
  expect "an include up" 'engine/core/low.cpp:2 includes engine/search/up.h' core "$t" $objs
  printf '#include "engine/core/low.h"\n#include <wx/wx.h>\n' >"$t/engine/host.h"
  # shellcheck disable=SC2086
  expect "host.h including the desktop" 'engine/host.h:2 includes wx/wx.h (the desktop)' core "$t" $objs
  echo "the floor check catches calls and includes that run up"
  exit 0
fi

if [ $# -lt 2 ]; then
  echo "usage: floors_test.sh [--gui] <floor> <source dir> [<object file>...]" >&2
  echo "       floors_test.sh [--gui] --self-test" >&2
  exit 2
fi
floor=$1 src=$2
shift 2
check "$floor" "$src" "$@"
status=$?
if [ $status = 0 ]; then
  [ $tree = gui ] && echo "the gui floor $floor includes and calls only its own floor and those below"
  [ $tree = engine ] && echo "engine/$floor includes and calls only its own floor and those below"
fi
exit $status
