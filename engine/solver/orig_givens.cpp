/*
 * Packs the placed digits of each grid row into one decimal number and unpacks it again, to refill
 * the grid or to check it.
 */
#include "engine/solver/orig_givens.h"

#include <cstring>

#include "engine/core/grid.h"

i32 g_orig_givens[9];

static int placed_digit(int r, int c) {
  for (int d = 1; d <= 9; d++)
    if (g_grid[cand_at(r, c, d - 1)] == 1) return d;
  return 0;
}

void encode_givens() {
  for (int r = 0; r < 9; r++) {
    i32 v = 0;
    // Going from column 8 down leaves column 0 in the units: 5 in column 0 and 3 in column 2 give
    // 305.
    for (int c = 8; c >= 0; c--) v = v * 10 + placed_digit(r, c);
    g_orig_givens[r] = v;
  }
}

// Entries outside 0..999,999,999 never reach here from a file (range check),
// but one set in memory must not index outside the grid either.
static int given_digit(int r, int c) {
  i32 v = g_orig_givens[r];
  if (v < 0 || v > GIVENS_ROW_MAX) return 0;
  for (int i = 0; i < c; i++) v /= 10;
  return v % 10;
}

void decode_givens() {
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++) {
      u8* cell = g_grid + cand_at(r, c, 0);
      int d = given_digit(r, c);
      if (d) {
        std::memset(cell, 0, 9);
        cell[d - 1] = 1;
      } else {
        // An empty cell gets all nine candidates back, without regard to its peers.
        std::memset(cell, 2, 9);
      }
    }
}

int compare_givens(char* out) {
  int missing = 0;
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++) {
      int d = given_digit(r, c);
      out[r * 9 + c] = (char)('0' + d);
      // Only the lowest bit is tested, so a digit that is merely a candidate (2) counts as
      // missing.
      if (d && !(g_grid[cand_at(r, c, d - 1)] & 1)) missing++;
    }
  out[81] = 0;
  return missing;
}
