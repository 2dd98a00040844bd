#!/usr/bin/env bash
# The desktop program under ThreadSanitizer: a build of quelt with it is driven
# by GUI scripts (the solver window's, the toolbar's, the puzzle list's, the
# board's menus, the explorer's, the navigator's) and a short random walk,
# each in its own X server as the test command runs them. Fails when a script
# fails its own checks, or on any data race one of whose two accesses is in
# engine/, gui/ or headless/ (tests/tsan/project_races.py); the toolkit's
# threads among themselves are left to tests/tsan/suppressions.txt.
#   QUELT_TSAN_SCRIPTS: the scripts to run (names of tests/gui/<name>_test.sh)
#   QUELT_TSAN_JOBS: how many run at once (2)
#   QUELT_TSAN_KEEP: a directory that keeps the reports and the scripts' output
#   QUELT_TSAN_SLOW: the scripts' slowdown (twice the load's, at most 20)
# Usage: program_test.sh <ThreadSanitizer quelt> <its build directory>
set -uo pipefail
exe=$(realpath "$1") build=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
scripts=${QUELT_TSAN_SCRIPTS:-"menus solver toolbar_state solver_tree navigator board board_menus
  explorer random_walk"}
jobs=${QUELT_TSAN_JOBS:-2}
out=${QUELT_TSAN_KEEP:-}
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
# The program runs some times slower under the sanitizer: every wait of the
# scripts stretches with it (tests/gui/common.sh), on top of the machine's load.
. "$src/tests/gui/common.sh"
export QUELT_TEST_SLOW=${QUELT_TSAN_SLOW:-$((slow * 2 > 20 ? 20 : slow * 2))}
# A short walk, with its own seed.
export QUELT_WALK_SECONDS=${QUELT_WALK_SECONDS:-90}
export QUELT_WALK_SEED=${QUELT_WALK_SEED:-404}

run_one() {
  local name=$1 dir=$out/$1 t0=$SECONDS rc
  mkdir -p "$dir"
  TSAN_OPTIONS="suppressions=$here/suppressions.txt log_path=$dir/tsan exitcode=0 report_signal_unsafe=0 history_size=7${TSAN_OPTIONS:+ $TSAN_OPTIONS}" \
    bash "$src/tests/gui/${name}_test.sh" "$exe" "$build" >"$dir/output.txt" 2>&1
  rc=$?
  echo "$rc $((SECONDS - t0))" >"$dir/status"
}

running=0
for name in $scripts; do
  [ -f "$src/tests/gui/${name}_test.sh" ] || { echo "FAIL: no script tests/gui/${name}_test.sh"; exit 1; }
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
for name in $scripts; do
  read -r rc secs <"$out/$name/status"
  if [ "$rc" = 0 ]; then
    echo "ok   $name (${secs} s)"
  else
    echo "FAIL $name (${secs} s, status $rc)"
    sed 's/^/    /' "$out/$name/output.txt" | tail -n 40
    status=1
  fi
done
shopt -s nullglob
reports=("$out"/*/tsan.*)
if [ ${#reports[@]} -gt 0 ]; then
  python3 "$here/project_races.py" "$src" "${reports[@]}" || status=1
else
  echo "ThreadSanitizer: no reports"
fi
[ "$status" = 0 ] && echo PASS
exit $status
