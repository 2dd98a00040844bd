// Candidate numbers in the tests: row, column and digit all 0-based, the
// engine's own numbering (r3c1 digit 4 is cand(2, 0, 3)).
#pragma once
#include "engine/core/grid.h"

inline int cand(int r, int c, int d) { return cand_at(r, c, d); }
