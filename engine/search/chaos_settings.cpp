/*
 * Defines the settings of the chaotic search as separate atomics with their start values. Each
 * load or store is whole by itself, but nothing ties several together, so related settings should
 * change only between runs.
 */
#include "engine/search/chaos_settings.h"

std::atomic<u32> g_chaos_flags{CHAOS_START_FLAGS};
std::atomic<u32> g_chaos_opts{CHAOS_START_OPTS};
// Mode 0 has neither the scan nor the retrace bit, so a run searches nothing until a mode is
// chosen.
std::atomic<i32> g_chaos_mode{0};
std::atomic<i16> g_chaos_time{CHAOS_START_TIME_MS};
std::atomic<i16> g_chaos_max_sets{CHAOS_START_MAX_SETS};
std::atomic<i32> g_chaos_max_perms{CHAOS_START_MAX_PERMS};
std::atomic<u8> g_chaos_range_order{CHAOS_START_RANGE_ORDER};
std::atomic<u8> g_chaos_retrace_mode{CHAOS_START_RETRACE_MODE};
std::atomic<u16> g_chaos_retrace_time{CHAOS_START_RETRACE_TIME_MS};
std::atomic<u16> g_chaos_retrace_max_sets{CHAOS_START_RETRACE_MAX_SETS};
std::atomic<u32> g_chaos_retrace_max_perms{CHAOS_START_RETRACE_MAX_PERMS};
std::atomic<u8> g_chaos_retrace_nodes{CHAOS_ALL_NODES};
std::atomic<i16> g_chaos_start_set{CHAOS_START_FIRST_SET};
std::atomic<i16> g_chaos_end_set{CHAOS_START_LAST_SET};
std::atomic<i16> g_chaos_cand_1{CHAOS_START_CAND_1};
std::atomic<i16> g_chaos_cand_n{CHAOS_START_CAND_N};
