// The engine words the search and solver tests start from.
#pragma once
#include <cstring>

#include "engine/engine.h"
#include "headless/headless_host.h"

// The chaotic and cover searches: a fresh host, no stop request, no logic
// options or digit filter digits, no chaos flags, range order, retrace mode or
// focus candidates, no results and no paths.
inline void reset_search_words() {
  headless_reset();
  g_stop_request = 0;
  g_logic_opts = 0;
  g_filter_digit = 0;
  g_digit_filter = 4;
  g_chaos_flags = 0;
  g_chaos_retrace_mode = 0;
  g_chaos_range_order = 0;
  g_chaos_cand_1 = CHAOS_NO_CAND;
  g_chaos_cand_n = CHAOS_NO_CAND;
  g_ur_count = 0;
  g_vset_rank = 0;
  g_chaos_result_count = 0;
  g_chaos_pick_count = 0;
  std::memset(&g_chaos_current, 0, sizeof g_chaos_current);
  reset_paths();
}

// The classifier and the exact cover: no stop request, no rank, logic or view
// options, no unique rectangles, no truth and link marks, an empty path 0 and
// no set roles.
inline void reset_logic_words() {
  g_stop_request = 0;
  g_vset_rank = 0;
  g_logic_opts = 0;
  g_view_opts = 0;
  g_ur_count = 0;
  clear_truthlink_marks();
  reset_paths();
  std::memset(&g_paths[0], 0, sizeof g_paths[0]);
  std::memset(g_set_role, 0, sizeof g_set_role);
}
