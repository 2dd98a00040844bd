#!/bin/sh
# floors_test.sh <floor> <source dir> [<object file>...]
# The engine is built in floors, bottom up: core (with engine/host.h), search,
# solver, render, files, loop. The files of engine/<floor> include headers of
# their own floor and those below only, and its object files call or read
# nothing that a higher floor defines. No engine file includes the GUI.
# floors_test.sh --self-test: the check catches a call and an include that run
# up, and passes a tree that runs down.
set -u

floors="core search solver render files loop"

# rank <name>: the floor's place from the bottom (0 = core), or nothing.
rank() {
  i=0
  for f in $floors; do
    [ "$f" = "$1" ] && { echo $i; return; }
    i=$((i + 1))
  done
}

# floor_of <path under engine/>: the floor a file or header belongs to.
floor_of() {
  case $1 in
    host.h) echo core ;;
    engine.h) echo loop ;;  # the umbrella header includes every floor
    */*) rank "${1%%/*}" >/dev/null && echo "${1%%/*}" ;;
  esac
}

# check <floor> <source dir> <object>...: prints each offence, exits 1 on any.
check() {
  floor=$1 src=$2
  shift 2
  own=$(rank "$floor")
  [ -n "$own" ] || { echo "unknown floor: $floor"; return 2; }
  [ -d "$src/engine/$floor" ] || { echo "no folder $src/engine/$floor"; return 2; }
  bad=0
  files=$(find "$src/engine/$floor" -name '*.h' -o -name '*.cpp' | sort)
  [ "$floor" = core ] && files="$files $src/engine/host.h"
  for file in $files; do
    [ -f "$file" ] || continue
    rel=${file#"$src"/}
    grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" |
      sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1 \2/' >"$tmp/inc"
    while read -r line target; do
      case $target in
        engine/*)
          to=$(floor_of "${target#engine/}")
          [ -n "$to" ] || continue
          if [ "$(rank "$to")" -gt "$own" ]; then
            echo "$rel:$line includes $target (floor $to, above $floor)"
            bad=1
          fi
          ;;
        gui/* | wx/* | gtk/*)
          echo "$rel:$line includes $target (the desktop)"
          bad=1
          ;;
      esac
    done <"$tmp/inc"
  done

  # Strong definitions of every object: symbol, floor, source. Weak ones (inline
  # functions and templates) stand in every user and say nothing of floors.
  : >"$tmp/defs"
  : >"$tmp/uses"
  for obj in "$@"; do
    path=${obj#*/engine/}
    [ "$path" = "$obj" ] && continue
    to=$(floor_of "$path")
    [ -n "$to" ] || continue
    source=engine/${path%.o}
    nm -P --defined-only "$obj" |
      awk -v f="$to" -v s="$source" '$2 ~ /^[TDBRGS]$/ { print $1, f, s }' >>"$tmp/defs"
    [ "$to" = "$floor" ] && nm -P -u "$obj" | awk -v s="$source" '{ print $1, s }' >>"$tmp/uses"
  done
  ranks=$(i=0; for f in $floors; do printf '%s=%s ' "$f" $i; i=$((i + 1)); done)
  awk -v own="$own" -v ranks="$ranks" '
    BEGIN { n = split(ranks, r, " "); for (i = 1; i <= n; i++) { split(r[i], kv, "="); rk[kv[1]] = kv[2] } }
    FNR == NR { if (!($1 in floor)) { floor[$1] = $2; where[$1] = $3 } next }
    ($1 in floor) && rk[floor[$1]] > own { print $2 " uses " $1 " of " where[$1] " (floor " floor[$1] ")" }
  ' "$tmp/defs" "$tmp/uses" | sort -u >"$tmp/up"
  if [ -s "$tmp/up" ]; then
    if command -v c++filt >/dev/null; then c++filt <"$tmp/up"; else cat "$tmp/up"; fi
    bad=1
  fi
  return $bad
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [ "${1:-}" = --self-test ]; then
  tree=$tmp/tree
  mkdir -p "$tree/engine/core" "$tree/engine/search" "$tree/obj/engine/core" "$tree/obj/engine/search"
  cxx=${CXX:-c++}
  printf 'int lower_word;\nint lower_call() { return lower_word; }\n' >"$tree/engine/core/low.cpp"
  printf 'int lower_call();\nint upper_call() { return lower_call(); }\n' >"$tree/engine/search/up.cpp"
  printf '#pragma once\n' >"$tree/engine/search/up.h"
  printf '#pragma once\n' >"$tree/engine/host.h"
  build() {
    for f in core/low search/up; do
      "$cxx" -I"$tree" -c "$tree/engine/$f.cpp" -o "$tree/obj/engine/$f.cpp.o" || exit 2
    done
  }
  objs="$tree/obj/engine/core/low.cpp.o $tree/obj/engine/search/up.cpp.o"
  build
  # shellcheck disable=SC2086
  check core "$tree" $objs >"$tmp/out" || { echo "a sound tree failed:"; cat "$tmp/out"; exit 1; }
  check search "$tree" $objs >"$tmp/out" || { echo "a sound tree failed:"; cat "$tmp/out"; exit 1; }
  printf 'int upper_call();\nint lower_call() { return upper_call(); }\n' >"$tree/engine/core/low.cpp"
  build
  # shellcheck disable=SC2086
  if check core "$tree" $objs >"$tmp/out"; then echo "a call up was not caught"; exit 1; fi
  grep -q 'upper_call() of engine/search/up.cpp' "$tmp/out" || { echo "unclear report:"; cat "$tmp/out"; exit 1; }
  printf 'int lower_call() { return 0; }\n' >"$tree/engine/core/low.cpp"
  printf '#include "engine/search/up.h"\n' >>"$tree/engine/core/low.cpp"
  build
  # shellcheck disable=SC2086
  if check core "$tree" $objs >"$tmp/out"; then echo "an include up was not caught"; exit 1; fi
  grep -q 'engine/core/low.cpp:2 includes engine/search/up.h' "$tmp/out" || { echo "unclear report:"; cat "$tmp/out"; exit 1; }
  printf '#include "engine/core/low.h"\n#include <wx/wx.h>\n' >"$tree/engine/host.h"
  # shellcheck disable=SC2086
  if check core "$tree" $objs >"$tmp/out"; then echo "host.h including the desktop was not caught"; exit 1; fi
  echo "the floor check catches calls and includes that run up"
  exit 0
fi

floor=${1:?floor}
src=${2:?source directory}
shift 2
check "$floor" "$src" "$@"
status=$?
[ $status = 0 ] && echo "engine/$floor includes and calls only its own floor and those below"
exit $status
