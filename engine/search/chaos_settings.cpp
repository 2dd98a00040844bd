#include "engine/search/chaos_settings.h"

std::atomic<u32> g_chaos_flags{0};
std::atomic<u32> g_chaos_opts{0};
std::atomic<i32> g_chaos_mode{0};
std::atomic<i16> g_chaos_time{0};
std::atomic<i16> g_chaos_max_sets{0};
std::atomic<i32> g_chaos_max_perms{0};
std::atomic<u8> g_chaos_range_order{0};
std::atomic<u8> g_chaos_retrace_mode{0};
std::atomic<u16> g_chaos_retrace_time{0};
std::atomic<u16> g_chaos_retrace_max_sets{0};
std::atomic<u32> g_chaos_retrace_max_perms{0};
std::atomic<u8> g_chaos_retrace_nodes{CHAOS_ALL_NODES};
std::atomic<i16> g_chaos_start_set{0};
std::atomic<i16> g_chaos_end_set{0};
std::atomic<i16> g_chaos_cand_1{CHAOS_NO_CAND};
std::atomic<i16> g_chaos_cand_n{CHAOS_NO_CAND};
