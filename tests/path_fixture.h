// Small grids and stored paths for the reduction, cover-group and path
// command tests and benchmarks: candidates and sets by 0-based row, column,
// box and digit, a grid of given live candidates, and path 0 with given lists.
#pragma once
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "tests/cand_index.h"

inline int row_set(int r, int d) { return 9 * r + d; }
inline int col_set(int c, int d) { return 81 + 9 * c + d; }
inline int cell_set(int r, int c) { return 162 + 9 * r + c; }
inline int box_set(int b, int d) { return 243 + 9 * b + d; }

// Only these candidates live.
inline void grid_of(const std::vector<int>& live) {
  std::memset(g_grid, 0, sizeof g_grid);
  for (int c : live) g_grid[c] = 2;
  rebuild_model();
}

// Path 0, a stored path with its own SetBits, with these lists at the list
// stores' start; its covers carry cover_flags in g_set_flags.
inline PathRecord& path_of(const std::vector<int>& truths, const std::vector<int>& covers,
                           u16 cover_flags = SETF_COVER) {
  reset_paths();
  new_path(1);
  PathRecord& p = g_paths[0];
  p.base_list = PATH_LIST_START;
  p.cover_list = PATH_LIST_START;
  p.base_count = (i16)truths.size();
  p.cover_count = (i16)covers.size();
  for (size_t k = 0; k < truths.size(); k++) {
    g_base_lists[PATH_LIST_START + k] = (i16)truths[k];
    setbit_on(g_base_bits, truths[k]);
  }
  for (size_t k = 0; k < covers.size(); k++) {
    g_cover_lists[PATH_LIST_START + k] = (i16)covers[k];
    g_set_flags[covers[k]] |= cover_flags;
    setbit_on(g_cover_bits, covers[k]);
  }
  return p;
}

// Rows 1 and 5 hold digit 1 in columns 1 and 5 only; other candidates of
// those columns and of their boxes lie around.
inline const std::vector<int> kXWing = {cand(0, 0, 0), cand(0, 4, 0), cand(4, 0, 0), cand(4, 4, 0),
                                        cand(2, 0, 0), cand(2, 4, 0), cand(6, 4, 0), cand(2, 7, 0),
                                        cand(1, 1, 0), cand(0, 0, 3), cand(4, 4, 5)};
