// The chaos settings the program starts with, set again: the values a loaded
// puzzle brings until the puzzle files carry their own.
#pragma once
#include "engine/search/chaos_settings.h"

inline void load_chaos_start_settings() {
  g_chaos_flags = CHAOS_START_FLAGS;
  g_chaos_opts = CHAOS_START_OPTS;
  g_chaos_range_order = CHAOS_START_RANGE_ORDER;
  g_chaos_retrace_mode = CHAOS_START_RETRACE_MODE;
  g_chaos_start_set = CHAOS_START_FIRST_SET;
  g_chaos_end_set = CHAOS_START_LAST_SET;
  g_chaos_cand_1 = CHAOS_START_CAND_1;
  g_chaos_cand_n = CHAOS_START_CAND_N;
  g_chaos_time = CHAOS_START_TIME_MS;
  g_chaos_max_sets = CHAOS_START_MAX_SETS;
  g_chaos_max_perms = CHAOS_START_MAX_PERMS;
  g_chaos_retrace_time = CHAOS_START_RETRACE_TIME_MS;
  g_chaos_retrace_max_sets = CHAOS_START_RETRACE_MAX_SETS;
  g_chaos_retrace_max_perms = CHAOS_START_RETRACE_MAX_PERMS;
}
