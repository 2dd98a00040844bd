#!/bin/sh
# engine/core is the lowest floor of the engine: none of its files includes a
# header of the floors that build on it (files, solver, render, loop).
src=${1:?source directory}
found=$(grep -n '#include "engine/\(files\|solver\|render\|loop\)/' "$src"/engine/core/*.h "$src"/engine/core/*.cpp)
if [ -n "$found" ]; then
  echo "engine/core includes from a floor above it:"
  echo "$found"
  exit 1
fi
echo "engine/core includes nothing from files, solver, render or loop"
