// The exact-cover fixture shared by the evaluation tests and benchmark: a
// logic whose permutation count is the product of the truths' widths.
#pragma once
#include <cstring>
#include <vector>

#include "engine/engine.h"

// Path 0: cells on the diagonal with widths[i] digits as truths, each row's
// first digit as a cover with one candidate outside.
inline void diagonal_logic(const std::vector<int>& widths) {
  std::memset(g_grid, 0, sizeof g_grid);
  int n = (int)widths.size();
  for (int i = 0; i < n; i++) {
    for (int d = 0; d < widths[i]; d++) g_grid[81 * i + 9 * i + d] = 2;
    g_grid[81 * i + 9 * ((i + 4) % 9)] = 2;
  }
  rebuild_model();
  reset_paths();
  PathRecord& p = g_paths[0];
  std::memset(&p, 0, sizeof p);
  p.base_list = PATH_LIST_START;
  p.cover_list = PATH_LIST_START;
  p.base_count = (i16)n;
  p.cover_count = (i16)n;
  for (int i = 0; i < n; i++) {
    g_base_lists[PATH_LIST_START + i] = (i16)(162 + 9 * i + i);
    g_cover_lists[PATH_LIST_START + i] = (i16)(9 * i);
    g_set_flags[9 * i] |= SETF_COVER;
  }
}
