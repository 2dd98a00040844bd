#!/bin/sh
# engine/core is the lowest floor of the engine: none of its files includes a
# header of the floors that build on it (search, solver, files, render, loop),
# nor the umbrella header that includes them all.
src=${1:?source directory}
floors='search|solver|files|render|loop'
found=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]engine/(($floors)/|engine\.h)" \
  "$src"/engine/core/*.h "$src"/engine/core/*.cpp)
if [ -n "$found" ]; then
  echo "engine/core includes from a floor above it:"
  echo "$found"
  exit 1
fi
echo "engine/core includes nothing from search, solver, files, render or loop"
