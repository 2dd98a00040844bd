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
cmp "$work/out/queltbak.dfs" "$data/queltbak.dfs"
cmp "$work/out/puzzle/__xnew__.su_" "$data/puzzle/__xnew__.su_"
extra=$(cd "$work" && find . -type f ! -path ./out/queltbak.dfs ! -path ./out/puzzle/__xnew__.su_)
if [ -n "$extra" ]; then
  echo "generator wrote more than the data files:" $extra
  exit 1
fi
