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
