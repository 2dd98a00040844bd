// The retrace of the chaotic search: the trace of a stored result's set
// list, the match of each perm with the ring's previous one, and the
// shortest set list that still yields the traced node's targets.
#include <cstdio>
#include <cstring>

#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/option_bits.h"
#include "engine/core/path_store.h"
#include "engine/core/set_names.h"
#include "engine/core/stopwatch.h"
#include "engine/host.h"
#include "engine/search/chaos_search.h"
#include "engine/search/chaos_settings.h"
#include "engine/search/chaos_work.h"
#include "engine/search/cover_search.h"
#include "engine/search/perms.h"

// Node count of the current result's targets, at most 32 bits of a mask.
int chaos_target_nodes() {
  int n = g_chaos_target;
  if (n < 0) n = 0;
  return n > CHAOS_MAX_NODES ? CHAOS_MAX_NODES : n;
}

static u32 node_mask(int n) { return n >= CHAOS_MAX_NODES ? 0xffffffffu : (1u << n) - 1; }

static void replay_trace(int node, int code) {
  char kind = g_chaos_kind == 0 ? 'e' : 'a';
  std::snprintf(g_trace_line, sizeof g_trace_line, "==> %s%c %3d%c%-3d %d%c",
                chaos_start_name(g_chaos_current.start), kind, g_chaos_set_count, ':', node, g_perm_new_max,
                code ? (char)code : ' ');
  if (code) {
    size_t len = strnlen(g_trace_line, sizeof g_trace_line);
    std::snprintf(g_trace_line + len, sizeof g_trace_line - len, "Trace(%c)>\n", (char)code);
  }
}

int trace_set_list(int count) {
  int nodes = chaos_target_nodes();
  u32 mask = (u32)g_chaos_retrace_nodes & node_mask(nodes);
  g_chaos_retrace_nodes = (u8)mask;
  int mode = g_chaos_retrace_mode;
  g_chaos_traced_node = CHAOS_NO_NODE;
  for (int s = 0; s < NSETS; s++) g_set_search_flags[s] &= (u8)~SETS_ADDED;
  if (mode == 0 || mode == 1) {
    int node = mode == 0 ? (int)mask : 0;
    int code = replay_set_list(count, node);
    replay_trace(node, code);
    if (code == 0) g_chaos_traced_node = node;
    return code;
  }
  g_chaos_good_nodes = 0;
  g_chaos_best_node = 0;
  u64 best = 0;
  bool any = false;
  u32 flags = g_chaos_flags;
  for (int i = 0; i < nodes; i++) {
    for (int s = 0; s < NSETS; s++) g_set_search_flags[s] &= (u8)~SETS_ADDED;
    int code = replay_set_list(count, i);
    replay_trace(i, code);
    chaos_status_due(g_chaos_kept_count);
    if (g_stop_request) return CAND_STOPPED;
    g_chaos_traced_node = code == 0 ? i : CHAOS_NO_NODE;
    if (code) continue;
    g_chaos_good_nodes |= (i32)(1u << i);
    u64 sets = (u64)g_chaos_set_count, perms = (u64)g_perm_new_max;
    u64 v = (flags & CHAOS_BEST_PERMS) ? perms : (flags & CHAOS_BEST_AVERAGE) ? perms * sets : sets;
    if (!any || v < best) {
      best = v;
      g_chaos_best_node = i;
      any = true;
    }
  }
  return any ? 0 : TRACE_NO_NODE;
}

// Ring index `back` entries before i (the ring wraps to g_perm_wrap).
static u32 ring_back(u32 i, u32 back) {
  while (back--) i = i == g_perm_wrap ? (u32)PERM_LAST : i - 1;
  return i;
}

int match_prev_perm(int i) {
  if (i < 1 || i > g_chaos_set_count) return 0;
  int s = g_chaos_sets[i - 1];
  if (s < 0 || s >= NSETS) return 0;
  CandBits mask;
  for (int q = 0; q < CANDBITS_QWORDS; q++) mask.q[q] = g_perm_footprint.q[q] & g_set_footprint[s].q[q];
  int n = g_set_perm_count[s];
  if (n <= 0) return 0;
  u32 last = (u32)g_set_last_perm[s];
  if (last > PERM_LAST) return 0;
  u32 first = ring_back(last, (u32)(n - 1));
  for (u32 j = first;; j = perm_next(j)) {
    const CandBits& old = g_perm_ring[j];
    for (u32 k = g_perm_head; k != g_perm_tail; k = perm_next(k)) {
      const CandBits& cur = g_perm_ring[k];
      bool same = true;
      for (int q = 0; q < CANDBITS_QWORDS && same; q++) same = ((old.q[q] ^ cur.q[q]) & mask.q[q]) == 0;
      if (same) return 1;
    }
    if (j == last) break;
  }
  return 0;
}

// The target candidates of the retraced node: every target in the node mask
// for "Get All Nodes", else the node-th target.
static CandBits node_targets(int node) {
  const CandBits& all = g_chaos_kind == 0 ? g_chaos_current.elim_mask : g_chaos_current.assign_mask;
  CandBits out;
  cb_zero(out);
  int k = 0;
  for (int b = next_bit(&all, 0); b >= 0 && b < g_bit_count; b = next_bit(&all, b + 1), k++) {
    bool take = g_chaos_retrace_mode == 0 ? (k < CHAOS_MAX_NODES && ((u32)node >> k & 1)) : k == node;
    if (take) cb_set(out, b);
  }
  return out;
}

bool chaos_yields_target(int node) {
  count_perm_results(0);
  if (g_perm_head == g_perm_tail) return false;
  CandBits want = node_targets(node);
  const CandBits& got = g_chaos_kind == 0 ? g_perm_missed : g_perm_inter;
  bool any = false;
  for (int q = 0; q < CANDBITS_QWORDS; q++) {
    if (want.q[q] & ~got.q[q]) return false;
    any = any || want.q[q];
  }
  return any;
}

// True when the listed sets alone prove the retraced node's targets; the
// ring then holds their perms.
static bool list_yields(const i16* sets, int count, int node) {
  return perms_from_set_list(sets, count) == 0 && chaos_yields_target(node);
}

// Makes the kept list minimal: each house set whose removal still leaves a
// list that proves the targets goes, the first replayed set (kept last) tried
// first, so that every set left is needed. The list proves the targets on
// entry and still does on return; a stop request gives 88, the retrace time
// limit ends the pass with the list as far as it got.
static int drop_unneeded_sets(int node, u64 start) {
  u32 flags = g_chaos_flags;
  for (int k = g_chaos_kept_count - 1; k >= 0 && g_chaos_kept_count > 1; k--) {
    int s = g_chaos_kept[k];
    if (s < 0 || s >= NHOUSES) continue;
    if (g_stop_request) return CHAOS_STOPPED;
    chaos_status_due(g_chaos_kept_count);
    if ((flags & CHAOS_RETRACE_TIME_LIMIT) && chaos_elapsed_ms(start) > g_chaos_retrace_time) break;
    i16 rest[NSETS];
    int m = 0;
    for (int j = 0; j < g_chaos_kept_count; j++)
      if (j != k) rest[m++] = g_chaos_kept[j];
    if (!list_yields(rest, m, node)) continue;
    std::memcpy(g_chaos_kept, rest, (size_t)m * sizeof(i16));
    g_chaos_kept_count = m;
  }
  return 0;
}

int backtrack_min_sets(int count, int node) {
  u32 flags = g_chaos_flags;
  if (node != g_chaos_traced_node) {
    for (int s = 0; s < NSETS; s++) g_set_search_flags[s] &= (u8)~SETS_ADDED;
    if (replay_set_list(count, node)) return RETRACE_REPLAY_FAILED;
    g_chaos_traced_node = node;
  }
  int n = g_chaos_set_count;
  if (n <= 0 || n > MAX_SET_LIST) return RETRACE_REPLAY_FAILED;
  i16 replayed[MAX_SET_LIST];
  std::memcpy(replayed, g_chaos_sets, (size_t)n * sizeof(i16));
  // The new ring starts behind the replayed perms, which match_prev_perm reads.
  g_perm_head = g_perm_prev_head = g_perm_tail;
  cb_zero(g_perm_ring[g_perm_tail]);
  g_perm_tail = perm_next(g_perm_tail);
  cb_zero(g_perm_footprint);
  cb_zero(g_cover_once);
  cb_zero(g_cover_twice);
  cb_zero(g_cover_thrice);
  u64 start = read_tick();
  g_chaos_kept_count = 0;
  int last = g_chaos_sets[n - 1];
  g_chaos_kept[g_chaos_kept_count++] = (i16)last;
  int code = perms_add_mask(&g_set_bits[last], &g_set_footprint[last]);
  if (code) return code == PERMS_STOPPED ? CHAOS_STOPPED : CHAOS_TIME;
  u32 used = 0;
  for (int i = n - 2; i >= 0; i--) {
    int s = g_chaos_sets[i];
    if (s < 0 || s >= NSETS) continue;
    bool keep = i == 0 || s >= NHOUSES || match_prev_perm(i) == 1;
    if (!keep) continue;
    if (g_stop_request) return CHAOS_STOPPED;
    if (g_chaos_kept_count >= NSETS) return CHAOS_ADD_FAILED;
    g_chaos_kept[g_chaos_kept_count++] = (i16)s;
    code = perms_add_mask(&g_set_bits[s], &g_set_footprint[s]);
    if (code == PERMS_STOPPED) return CHAOS_STOPPED;
    if (code) return CHAOS_TIME;
    used += 1;
    if ((flags & CHAOS_RETRACE_TIME_LIMIT) && chaos_elapsed_ms(start) > g_chaos_retrace_time) return CHAOS_TIME;
    chaos_status_due(g_chaos_kept_count);
    if ((flags & CHAOS_RETRACE_SET_LIMIT) && g_chaos_kept_count > (int)g_chaos_retrace_max_sets)
      return CHAOS_SET_LIMIT_HIT;
    u32 perms = perm_count();
    if (perms > (u32)RETRACE_MAX_PERMS) return CHAOS_ADD_FAILED;
    if ((flags & CHAOS_RETRACE_PERM_LIMIT) && perms > g_chaos_retrace_max_perms * 1000u)
      return CHAOS_PERM_LIMIT_HIT;
    if (g_perm_tail >= MAXPERMS) return CHAOS_ADD_FAILED;
  }
  (void)used;
  if (perms_from_set_list(g_chaos_kept, g_chaos_kept_count)) return RETRACE_NO_REBUILD;
  bool found = chaos_yields_target(node);
  if (!found && (flags & CHAOS_RECHECK)) {
    if (recheck_sets()) return CHAOS_NO_SET;
    if (perms_from_set_list(g_chaos_kept, g_chaos_kept_count)) return RETRACE_NO_REBUILD;
    found = chaos_yields_target(node);
  }
  if (!found) {
    // The walk back dropped a needed set: start again from the kept sets plus
    // the dropped ones, which together are the replayed list that proved it.
    for (int i = n - 1; i >= 0; i--) {
      bool kept = false;
      for (int k = 0; k < g_chaos_kept_count && !kept; k++) kept = g_chaos_kept[k] == replayed[i];
      if (!kept && g_chaos_kept_count < NSETS) g_chaos_kept[g_chaos_kept_count++] = replayed[i];
    }
    if (!list_yields(g_chaos_kept, g_chaos_kept_count, node)) return RETRACE_NO_REBUILD;
  }
  int code_min = drop_unneeded_sets(node, start);
  if (code_min) return code_min;
  // The ring and counts of the list that is kept.
  if (!list_yields(g_chaos_kept, g_chaos_kept_count, node)) return RETRACE_NO_REBUILD;
  std::memcpy(g_chaos_sets, g_chaos_kept, (size_t)g_chaos_kept_count * sizeof(i16));
  g_chaos_set_count = g_chaos_kept_count;
  char names[64];
  std::snprintf(names, sizeof names, "%s", chaos_start_name(g_chaos_current.start));
  std::snprintf(g_trace_line, sizeof g_trace_line, "<== %2dset %d:%d %s[%s] t%d", g_chaos_kept_count,
                g_perm_elim_count, g_perm_assign_count, names, g_chaos_kind ? "a" : "e", node);
  return RETRACE_DONE;
}
