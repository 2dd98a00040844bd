// Settings of the chaotic set search, written by the search navigator between
// runs (GUI thread) and read by the searches (engine thread).
#pragma once
#include <atomic>

#include "engine/core/option_bits.h"
#include "engine/core/types.h"

enum : int {
  // Focus candidate code for "no candidate".
  CHAOS_NO_CAND = 999,
  // Initial node mask of the retrace: every target node.
  CHAOS_ALL_NODES = 255,
};

// The chaos settings the program starts with, before a puzzle's settings
// block replaces them: the three search and three retrace limits and the
// T Marks pass switched on; the 81 cell sets as the range; r8c7 digit 6 and
// r6c2 digit 1 as the focus candidates.
enum : int {
  CHAOS_START_FLAGS = CHAOS_TIME_LIMIT | CHAOS_SET_LIMIT | CHAOS_PERM_LIMIT | CHAOS_RETRACE_TIME_LIMIT |
                      CHAOS_RETRACE_SET_LIMIT | CHAOS_RETRACE_PERM_LIMIT | CHAOS_TMARKS,
  CHAOS_START_OPTS = 0,
  CHAOS_START_RANGE_ORDER = 1,
  CHAOS_START_RETRACE_MODE = 2,
  CHAOS_START_FIRST_SET = 162,
  CHAOS_START_LAST_SET = 242,
  CHAOS_START_CAND_1 = 626,
  CHAOS_START_CAND_N = 414,
  CHAOS_START_TIME_MS = 999,
  CHAOS_START_MAX_SETS = 100,
  CHAOS_START_MAX_PERMS = 9999,
  CHAOS_START_RETRACE_TIME_MS = 777,
  CHAOS_START_RETRACE_MAX_SETS = 77,
  CHAOS_START_RETRACE_MAX_PERMS = 3500000,
};

extern std::atomic<u32> g_chaos_flags;
// Low byte: the "Order:" choice plus 4 for "Use Marks"; the searches OR
// further bits above it.
extern std::atomic<u32> g_chaos_opts;
extern std::atomic<i32> g_chaos_mode;
extern std::atomic<i16> g_chaos_time;
extern std::atomic<i16> g_chaos_max_sets;
extern std::atomic<i32> g_chaos_max_perms;
extern std::atomic<u8> g_chaos_range_order;
extern std::atomic<u8> g_chaos_retrace_mode;
extern std::atomic<u16> g_chaos_retrace_time;
extern std::atomic<u16> g_chaos_retrace_max_sets;
extern std::atomic<u32> g_chaos_retrace_max_perms;
extern std::atomic<u8> g_chaos_retrace_nodes;
extern std::atomic<i16> g_chaos_start_set;
extern std::atomic<i16> g_chaos_end_set;
// Focus candidates: 0-728 a candidate, negative the one's complement of a
// digit index, 999 none.
extern std::atomic<i16> g_chaos_cand_1;
extern std::atomic<i16> g_chaos_cand_n;
