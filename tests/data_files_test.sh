#!/bin/sh
# Remakes the shipped data files in a scratch directory and compares them byte
# for byte with data/; the generator may write nothing else, not even in its
# working directory.
#   data_files_test.sh GENERATOR DATA_DIR
set -eu
tool=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out" "$work/cwd"
cd "$work/cwd"
"$tool" "$work/out" > /dev/null
made=$(cd "$work/out" && find . -type f | sort)
for f in $made; do
  cmp "$work/out/$f" "$data/$f"
done
# Every shipped puzzle file of the library is one the generator makes.
for f in "$data"/library/*.sud; do
  [ -e "$f" ] || continue
  [ -e "$work/out/library/$(basename "$f")" ] || { echo "not made by the generator: $f"; exit 1; }
done
for f in ./queltbak.dfs ./puzzle/__xnew__.su_; do
  echo "$made" | grep -qx "$f" || { echo "generator did not write $f"; exit 1; }
done
[ -n "$(echo "$made" | grep '^./library/.*\.sud$')" ] || { echo "generator wrote no library"; exit 1; }
extra=$(cd "$work" && find . -type f ! -path './out/*')
extra2=$(echo "$made" | grep -v -e '^./queltbak.dfs$' -e '^./puzzle/__xnew__.su_$' -e '^./library/[^/]*\.sud$' || true)
if [ -n "$extra$extra2" ]; then
  echo "generator wrote more than the data files:" $extra $extra2
  exit 1
fi
