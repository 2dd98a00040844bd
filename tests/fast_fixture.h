// Solver grids for the fast index and finder tests: an 81-digit text turned
// into placed digits and cell masks, and random thinned grids.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "tests/data_file.h"

// Placed digits from the text; every empty cell gets the digits no placed
// peer holds.
inline void solver_from_text(const char* text) {
  for (int i = 0; i < 81; i++) {
    g_fast_digits[i] = (char)(text[i] >= '1' && text[i] <= '9' ? text[i] - '0' : 0);
    g_fast_masks[i] = 0;
  }
  for (int i = 0; i < 81; i++) {
    if (g_fast_digits[i]) continue;
    int r = i / 9, c = i % 9, used = 0;
    for (int j = 0; j < 81; j++) {
      int rj = j / 9, cj = j % 9;
      bool peer = rj == r || cj == c || (rj / 3 == r / 3 && cj / 3 == c / 3);
      if (peer && g_fast_digits[j]) used |= 1 << (g_fast_digits[j] - 1);
    }
    g_fast_masks[i] = (u16)(0x1ff & ~used);
  }
}

// Candidate number of row, column and digit, all 1-based.
inline int rcd(int r, int c, int d) { return 81 * (r - 1) + 9 * (c - 1) + d - 1; }

// A random complete grid thinned in a random cell order: a given goes only
// while the puzzle stays unique, until clues are left (0: down to a minimal
// puzzle). Returns the givens left, or 0 when no grid was made.
inline int thinned_random_grid(int clues, CorpusPuzzle* out) {
  if (!make_random_grid()) return 0;
  std::string sol(81, '0');
  for (int i = 0; i < 81; i++) sol[i] = (char)('0' + g_cell_digits[i]);
  std::string giv = sol;
  int order[81];
  for (int i = 0; i < 81; i++) order[i] = i;
  for (int i = 80; i > 0; i--) std::swap(order[i], order[rng_below((u32)i + 1)]);
  int left = 81;
  for (int k = 0; k < 81 && left > clues; k++) {
    char keep = giv[order[k]];
    giv[order[k]] = '0';
    if (bt_solve_string(giv.c_str()) == 1) left--;
    else giv[order[k]] = keep;
  }
  *out = {giv, sol};
  return left;
}

// thinned_random_grid asked again while the grid maker reaches a dead end;
// false when a hundred tries all did.
inline bool thinned_random_grid_retried(int clues, CorpusPuzzle* out) {
  for (int tries = 0; tries < 100; tries++)
    if (thinned_random_grid(clues, out)) return true;
  return false;
}
