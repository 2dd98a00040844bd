// A graph scan of false candidates over an easy puzzle with its solution
// known, on a clock that stands still so that its status refreshes depend on
// nothing but the search; and the words such a search run leaves behind, put
// back.
#pragma once
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/search/chaos_search.h"
#include "tests/test_puzzle.h"

inline void run_graph_scan() {
  std::string givens = kSolution;
  for (int i = 0; i < 81; i++)
    if ((i * 7 + i / 9) % 9 < 4) givens[i] = '0';
  std::memset(g_grid, 0, sizeof g_grid);
  load_givens(givens.c_str());
  for (int i = 0; i < 81; i++) g_solution[i] = (char)(kSolution[i] - '0');
  rebuild_model();
  g_chaos_mode = CHAOS_MODE_GRAPH;
  g_chaos_flags = CHAOS_CAND_SEARCH | CHAOS_SOLVE_FALSE;
  g_tick_source = [] { return (u64)1; };
  chaos_run();
  g_tick_source = nullptr;
}

inline void clear_search_run() {
  g_stop_request = 1;
  g_solver_open = 0;
  g_finder_mode = 0;
  g_chaos_flags = 0;
  g_chaos_opts = 0;
  g_perm_head = g_perm_tail = g_perm_prev_head = g_perm_wrap = 0;
  std::memset(g_set_role, 0, sizeof g_set_role);
  std::memset(g_grid, 2, sizeof g_grid);
  reset_paths();
}
