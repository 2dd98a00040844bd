/*
 * Chooses the set that next constrains the live perms, and stores, orders and replays the set
 * lists of results. chaos_result_add copies g_chaos_current and g_chaos_cur_sets into a store,
 * chaos_results_pick orders pointers into it, and chaos_result_load puts one pick back into those
 * globals. replay_set_list then rebuilds the perm ring from them, and keep_best_chaos_result turns
 * the recorded sets into a path and compares it with the best so far. Each step reads globals that
 * the one before it filled, so the order matters and two searches cannot be interleaved.
 */
#include "engine/search/cover_search.h"

#include <cstdint>
#include <cstring>

#include "engine/core/bit_count.h"
#include "engine/core/grid.h"
#include "engine/core/hooks.h"
#include "engine/core/path_store.h"
#include "engine/host.h"
#include "engine/search/chaos_settings.h"
#include "engine/search/perms.h"

i32 g_chaos_kind;
i32 g_chaos_target;
i16 g_chaos_sets[NSETS];
i32 g_chaos_set_count;
i16 g_chaos_kept[NSETS];
i32 g_chaos_kept_count;
CandBits g_chaos_excluded;
ChaosResult g_chaos_current;
i16 g_chaos_cur_sets[NSETS];
u8 g_cand_scores[NCANDS];

CandBits g_chaos_marked;
// Per-set snapshots replay_set_list takes right after it adds a set: ring index of the newest
// perm, number of live perms, and footprint.
i32 g_set_last_perm[NSETS];
i32 g_set_perm_count[NSETS];
CandBits g_set_footprint[NSETS];

i32 g_chaos_step_count;
i32 g_chaos_step_perms[MAX_CHAOS_STEPS];
u16 g_chaos_step_elims[MAX_CHAOS_STEPS];
u16 g_chaos_step_assigns[MAX_CHAOS_STEPS];
i16 g_chaos_new_elims[MAX_CHAOS_NEW_CANDS];
u16 g_chaos_new_elim_steps[MAX_CHAOS_NEW_CANDS];
i32 g_chaos_new_elim_count;
i16 g_chaos_new_assigns[MAX_CHAOS_NEW_CANDS];
u16 g_chaos_new_assign_steps[MAX_CHAOS_NEW_CANDS];
i32 g_chaos_new_assign_count;

ChaosResult g_chaos_results[MAX_CHAOS_RESULTS];
i32 g_chaos_result_count;
// Pointers into g_chaos_results, not copies: refilling the store changes what an earlier pick
// refers to.
ChaosResult* g_chaos_picks[MAX_CHAOS_RESULTS];
i32 g_chaos_pick_count;

// The set count starts at CHAOS_NO_BEST so that the length test in keep_best_chaos_result lets the
// first result through.
ChaosBest g_chaos_best = {0, 0, CHAOS_NO_BEST, 0, 0, 0, 0, {}, {}};
CandBits g_chaos_all_elims;
CandBits g_chaos_all_assigns;
i32 g_chaos_status[3];

namespace {

// The previous step's eliminations and assignments.
CandBits s_prev_missed;
CandBits s_prev_inter;

// Cost weights of choose_next_set.
const i64 WEIGHT_PLAIN = 3;
const i64 WEIGHT_MARKED = 5;
// Doubles as a stop limit no sum can exceed, so the first set measured gets its full cost.
const i64 COST_NONE = INT64_MAX;

int popcount_q(const CandBits& a) {
  int n = 0;
  for (int q = 0; q < CANDBITS_QWORDS; q++) n += bit_count64(a.q[q]);
  return n;
}

// Extensions one set gives the live perms, times weight; stops once the sum
// passes stop_above.
i64 extension_cost(int s, i64 weight, i64 stop_above) {
  const CandBits& S = g_set_bits[s];
  CandBits inside;
  int qs[CANDBITS_QWORDS], nq = 0;
  for (int q = 0; q < CANDBITS_QWORDS; q++) {
    inside.q[q] = S.q[q] & g_perm_footprint.q[q];
    if (inside.q[q]) qs[nq++] = q;
  }
  // Candidates of the set that lie outside the footprint. With 9 candidates, 6 of them inside,
  // outside is 3; at weight 3 a perm holding one of the set costs 3, a perm holding none costs 9,
  // and a perm holding two or more costs nothing.
  i64 outside = (i64)popcount_q(S) - popcount_q(inside);
  i64 sum = 0;
  for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i)) {
    const CandBits& p = g_perm_ring[i];
    int held = 0;
    // Counting stops at two, because every perm holding two or more adds the same nothing. Only
    // words where set and footprint meet are looked at.
    for (int k = 0; k < nq && held < 2; k++) held += bit_count64(p.q[qs[k]] & inside.q[qs[k]]);
    if (held == 1)
      sum += weight;
    else if (held == 0)
      sum += outside * weight;
    // A sum returned here is partial and good only for rejecting the set. The test is strict so
    // that a cost equal to the best is summed in full and reaches the tie rules.
    if (sum > stop_above) return sum;
  }
  return sum;
}

// Tie rules: true when the set with cost and size replaces the best.
bool better(int mode, i64 cost, int size, i64 best, int best_size) {
  if (best == COST_NONE) return true;
  if (cost != best) return cost < best;
  switch (mode & CHOOSE_TIE_MASK) {
    case CHOOSE_TIE_FIRST:
      return false;
    case CHOOSE_TIE_LAST:
      return true;
    case CHOOSE_TIE_SMALLER:
      return size < best_size;
    // The larger set wins, and among equal sizes the later one; the smaller rule above keeps the
    // earlier one instead.
    default:
      return size >= best_size;
  }
}

// Applies only while g_filter_digit is 1..9, even in hide mode, which reads its digits from the
// mask. For a house set s % 9 is the digit less one, so digit 5 gives d = 4 and tests bit 10.
// Truth mode leaves only the house sets of the chosen digit.
bool filtered_out(int s) {
  int digit = g_filter_digit;
  if (digit < 1 || digit > 9) return false;
  u32 f = g_digit_filter;
  u32 mode = f & DIGIT_FILTER_MODE;
  bool house = s < 162 || s >= 243;
  int d = s % 9;
  if (mode == DIGIT_FILTER_HIDE)
    return house && (f >> (DIGIT_FILTER_DIGIT_SHIFT + d) & 1);
  if (mode == DIGIT_FILTER_TRUTH) return !house || d != digit - 1;
  return false;
}

// skip is a mask of search flags; one shared bit is enough to pass over the set.
bool skipped(int s, int skip) {
  if (g_set_search_flags[s] & skip) return true;
  return (g_logic_opts & LOGIC_SKIP_SINGLES) && g_set_size[s] == 1;
}

// The n-th set bit of a mask (0-based), -1 when there are fewer.
int nth_bit(const CandBits& m, int n) {
  int k = 0;
  for (int b = next_bit(&m, 0); b >= 0 && b < g_bit_count; b = next_bit(&m, b + 1))
    if (k++ == n) return b;
  return -1;
}

// A record's first elimination passes a focus code: the candidate itself,
// or its digit for a negative code.
bool focus_ok(const ChaosResult& r, int code) {
  // first_elim is a bit number and must go through g_bit_cand before it can be compared. A code of
  // -5 gives ~code = 4, which matches every candidate of digit 5.
  if (r.first_elim < 0 || r.first_elim >= g_bit_count) return false;
  int c = g_bit_cand[r.first_elim];
  if (code < 0) return c % 9 == ~code;
  return c == code;
}

// Compares the outcome, not the sets used: two different lists of equal length, perm peak and kind
// count as the same when the mask belonging to their kind matches.
bool same_result(const ChaosResult& a, const ChaosResult& b) {
  if (a.set_count != b.set_count || a.max_perms != b.max_perms || a.kind != b.kind) return false;
  const CandBits& x = a.kind == 0 ? a.elim_mask : a.assign_mask;
  const CandBits& y = a.kind == 0 ? b.elim_mask : b.assign_mask;
  return std::memcmp(&x, &y, sizeof x) == 0;
}

}  // namespace

i32 choose_next_set(int skip, int mode) {
  i64 best = COST_NONE;
  int best_set = -1, best_size = 0;
  bool ring_empty = g_perm_head == g_perm_tail;
  for (int s = 0; s < NHOUSES; s++) {
    if (skipped(s, skip) || filtered_out(s)) continue;
    i64 cost;
    if (g_set_search_flags[s] & SETS_ALWAYS) {
      // Weighted costs are 0 or at least 3, so a set flagged this way loses only to a set of cost
      // 0. It also needs no contact with the footprint.
      cost = 1;
    } else {
      if (!cb_any_and(g_set_bits[s], g_perm_footprint)) continue;
      if (ring_empty) {
        cost = 0;
      } else {
        // Marked sets cost more and so tend to come later: four perms each holding one candidate
        // cost 20 instead of 12.
        i64 w = (mode & CHOOSE_MARKED) && cb_any_and(g_set_bits[s], g_chaos_marked) ? WEIGHT_MARKED
                                                                                 : WEIGHT_PLAIN;
        cost = extension_cost(s, w, best);
        if (best != COST_NONE && cost > best) continue;
      }
    }
    if (better(mode, cost, g_set_size[s], best, best_size)) {
      best = cost;
      best_set = s;
      best_size = g_set_size[s];
    }
  }
  return best_set;
}

// Chooses among the first count entries of g_chaos_cur_sets with the same cost, but without the
// digit filter, the footprint test or the marked weighting. Gives -1 once every entry is skipped
// or invalid.
i32 choose_next_set_from_list(int skip, int count, int mode) {
  if (count > NSETS) count = NSETS;
  i64 best = COST_NONE;
  int best_set = -1, best_size = 0;
  bool ring_empty = g_perm_head == g_perm_tail;
  for (int k = 0; k < count; k++) {
    int s = g_chaos_cur_sets[k];
    if (s < 0 || s >= NSETS || skipped(s, skip)) continue;
    i64 cost = ring_empty ? 0 : extension_cost(s, 1, best);
    if (best != COST_NONE && cost > best) continue;
    if (better(mode, cost, g_set_size[s], best, best_size)) {
      best = cost;
      best_set = s;
      best_size = g_set_size[s];
    }
  }
  return best_set;
}

// Starts from the targets of g_chaos_current and adds listed sets, cheapest first, until no perm
// is left, which is the refutation reported as 0. Load the result first, since kind, targets and
// list all come from globals.
i32 replay_set_list(int count, int n) {
  g_perm_head = g_perm_tail = g_perm_prev_head = 0;
  g_perm_wrap = 0;
  g_perm_new_max = 0;
  g_chaos_set_count = 0;
  g_chaos_kept_count = 0;
  reset_perm_search(16);
  cb_zero(g_perm_footprint);
  const CandBits& targets = g_chaos_kind == 0 ? g_chaos_current.elim_mask : g_chaos_current.assign_mask;
  int hold = g_chaos_kind == 0 ? 1 : 0;
  // A nonzero retrace mode replays only the n-th target; otherwise all targets start together. An
  // n past the last target pushes nothing and ends in the failure below.
  if (g_chaos_retrace_mode != 0) {
    int b = nth_bit(targets, n);
    if (b >= 0) perm_push_with_cand(b, hold);
  } else {
    for (int b = next_bit(&targets, 0); b >= 0 && b < g_bit_count; b = next_bit(&targets, b + 1))
      perm_push_with_cand(b, hold);
  }
  // No target, no start perm: an empty ring after a set would refute nothing.
  if (perm_count() == 0) return REPLAY_EXTEND_FAILED;
  for (;;) {
    // Mask 7 includes SETS_ADDED, set further down, so no set is chosen twice and the loop ends at
    // the latest when the list is used up.
    int s = choose_next_set_from_list(7, count, g_chaos_range_order);
    if (s < 0) return REPLAY_NO_SET;
    // Sets from NHOUSES up do not extend the perms but are still recorded and marked as added.
    if (s < NHOUSES && perms_add_set(s)) return REPLAY_EXTEND_FAILED;
    // The newest perm is one slot before the tail, except when the tail stands at g_perm_wrap,
    // where it is PERM_LAST.
    g_set_last_perm[s] = g_perm_tail == g_perm_wrap ? (i32)PERM_LAST : (i32)g_perm_tail - 1;
    g_set_perm_count[s] = (i32)perm_count();
    g_set_footprint[s] = g_perm_footprint;
    if (g_chaos_set_count < NSETS) g_chaos_sets[g_chaos_set_count++] = (i16)s;
    g_set_search_flags[s] |= SETS_ADDED;
    if (g_perm_new_count > g_perm_new_max) g_perm_new_max = g_perm_new_count;
    u32 left = perm_count();
    if (left == 0) return 0;
    if (left > (u32)REPLAY_MAX_PERMS) return REPLAY_TOO_MANY;
  }
}

// Call once per added set: it lists the candidates that are in the current masks but were not in
// those of the previous call. One that drops out and returns is listed again.
void record_search_step() {
  int step = g_chaos_step_count;
  if (step < MAX_CHAOS_STEPS) {
    g_chaos_step_perms[step] = g_perm_new_count;
    g_chaos_step_elims[step] = (u16)g_perm_elim_count;
    g_chaos_step_assigns[step] = (u16)g_perm_assign_count;
    g_chaos_step_count = step + 1;
  }
  for (int b = 0; b < g_bit_count; b++) {
    if (cb_test(g_perm_missed, b) && !cb_test(s_prev_missed, b) &&
        g_chaos_new_elim_count < MAX_CHAOS_NEW_CANDS) {
      g_chaos_new_elims[g_chaos_new_elim_count] = g_bit_cand[b];
      g_chaos_new_elim_steps[g_chaos_new_elim_count++] = (u16)step;
    }
    if (cb_test(g_perm_inter, b) && !cb_test(s_prev_inter, b) &&
        g_chaos_new_assign_count < MAX_CHAOS_NEW_CANDS) {
      g_chaos_new_assigns[g_chaos_new_assign_count] = g_bit_cand[b];
      g_chaos_new_assign_steps[g_chaos_new_assign_count++] = (u16)step;
    }
  }
  s_prev_missed = g_perm_missed;
  s_prev_inter = g_perm_inter;
}

// Call before a new search; leftover masks would hide candidates that the earlier search had
// already found.
void chaos_lists_clear() {
  g_chaos_step_count = 0;
  g_chaos_new_elim_count = 0;
  g_chaos_new_assign_count = 0;
  cb_zero(s_prev_missed);
  cb_zero(s_prev_inter);
}

void clear_cand_scores() { std::memset(g_cand_scores, 0, sizeof g_cand_scores); }

// Takes a snapshot of the GRID_TEMP flags in the current bit numbering, so run it again after the
// marks or the numbering change and before choosing with CHOOSE_MARKED.
void marked_cands_bits() {
  cb_zero(g_chaos_marked);
  for (int b = 0; b < g_bit_count; b++) {
    int c = g_bit_cand[b];
    if (c >= 0 && c < NCANDS && (g_grid[c] & GRID_TEMP)) cb_set(g_chaos_marked, b);
  }
}

void search_status_update(int value) {
  g_chaos_status[0] = value;
  g_chaos_status[1] = g_chaos_kept_count;
  g_chaos_status[2] = g_perm_new_count;
  hook_status_refresh();
  gui_callback(104, 1);
}

i32 chaos_result_add(int set_count, int start) {
  if (g_chaos_result_count < 0 || g_chaos_result_count >= MAX_CHAOS_RESULTS) return 0;
  // The record is built in the first free slot and counted only if it is new. A duplicate also
  // returns 1, and the next call overwrites its slot.
  ChaosResult& r = g_chaos_results[g_chaos_result_count];
  r = g_chaos_current;
  int n = set_count;
  if (n < 0) n = 0;
  if (n > CHAOS_RESULT_SETS - 1) n = CHAOS_RESULT_SETS - 1;
  std::memset(r.sets, 0, sizeof r.sets);
  std::memcpy(r.sets, g_chaos_cur_sets, (size_t)n * sizeof(i16));
  r.set_count = (i16)n;
  r.start = (i16)start;
  r.picked = 0;
  r.kind = (u8)g_chaos_kind;
  r.target = (u8)g_chaos_target;
  for (int k = 0; k < g_chaos_result_count; k++)
    if (same_result(g_chaos_results[k], r)) return 1;
  g_chaos_result_count++;
  return 1;
}

// i indexes the picks, not the store, so chaos_results_pick must run first.
ChaosResult* chaos_result_load(int i) {
  if (i < 0 || i >= g_chaos_pick_count || !g_chaos_picks[i]) return nullptr;
  const ChaosResult& r = *g_chaos_picks[i];
  // These two fields belong to the running retrace and survive the copy.
  i16 picked = g_chaos_current.picked;
  i32 max_perms = g_chaos_current.max_perms;
  g_chaos_current = r;
  g_chaos_current.picked = picked;
  g_chaos_current.max_perms = max_perms;
  int n = r.set_count < 0 ? 0 : r.set_count > (int)CHAOS_RESULT_SETS ? (int)CHAOS_RESULT_SETS : r.set_count;
  std::memcpy(g_chaos_cur_sets, r.sets, (size_t)n * sizeof(i16));
  g_chaos_kind = r.kind;
  g_chaos_target = r.target;
  return g_chaos_picks[i];
}

// Each round takes the shortest unpicked result with target 1 and the shortest of the others, in
// that order, ties going to the earlier stored. Lengths 5 and 3 with target 1 and 4 and 2 without
// come out as 3, 2, 5, 4. Without its flag, a group contributes nothing.
void chaos_results_pick() {
  int count = g_chaos_result_count < 0 ? 0 : g_chaos_result_count > MAX_CHAOS_RESULTS ? MAX_CHAOS_RESULTS
                                                                                       : g_chaos_result_count;
  for (int k = 0; k < count; k++) g_chaos_results[k].picked = 0;
  g_chaos_pick_count = 0;
  u32 f = g_chaos_flags;
  int cand1 = g_chaos_cand_1, cand_n = g_chaos_cand_n;
  while (g_chaos_pick_count < MAX_CHAOS_PICKS) {
    int a = -1, b = -1;
    for (int k = 0; k < count; k++) {
      const ChaosResult& r = g_chaos_results[k];
      if (r.picked) continue;
      if ((f & CHAOS_FOCUS) && !focus_ok(r, cand1)) continue;
      if (r.target == 1) {
        if ((f & CHAOS_TMARKS) && (a < 0 || r.set_count < g_chaos_results[a].set_count)) a = k;
      } else if ((f & CHAOS_MULTI_PICK) && (!(f & CHAOS_MULTI_FOCUS) || focus_ok(r, cand_n))) {
        if (b < 0 || r.set_count < g_chaos_results[b].set_count) b = k;
      }
    }
    if (a < 0 && b < 0) break;
    for (int k : {a, b}) {
      if (k < 0 || g_chaos_pick_count >= MAX_CHAOS_RESULTS) continue;
      g_chaos_results[k].picked = 1;
      g_chaos_picks[g_chaos_pick_count++] = &g_chaos_results[k];
    }
  }
}

i32 keep_best_chaos_result(int tag) {
  if (g_perm_assign_count == 0 && g_perm_elim_count == 0) return 0;
  int kind_value = g_perm_assign_count ? g_chaos_kind : 0;
  int n = g_chaos_set_count < 0 ? 0 : g_chaos_set_count > NSETS ? NSETS : g_chaos_set_count;
  if (add_path(g_chaos_sets, nullptr, n, 0, 0) != PATH_STORED) return 0;
  int e = popcount_bits(&g_perm_missed), a = popcount_bits(&g_perm_inter);
  // The unions take in every stored path, including those that do not become the best.
  for (int q = 0; q < CANDBITS_QWORDS; q++) {
    g_chaos_all_elims.q[q] |= g_perm_missed.q[q];
    g_chaos_all_assigns.q[q] |= g_perm_inter.q[q];
  }
  ChaosBest& best = g_chaos_best;
  int s = n, sb = best.set_count;
  if (s > sb + 1) return 1;
  // For kind 0 a shorter list always wins; an equal or one longer list needs more eliminations and
  // no fewer assignments. Against a best of 6 sets, 2 eliminations and 1 assignment, 7 sets with 3
  // and 1 win, while 8 sets were already turned away. The 1 returned here means the path was
  // stored, not that it is the best.
  if (g_chaos_kind == 0) {
    if (s >= sb && !(a >= best.assigns && e > best.elims)) return 1;
  } else if (best.kind_value > g_perm_assign_count) {
    return 0;
  }
  best.kind_value = (i16)kind_value;
  best.tag = (i16)tag;
  best.set_count = (i16)s;
  best.start = g_chaos_current.start;
  // Relies on add_path having just appended the path, so nothing may add another in between.
  best.list_offset = (i16)(g_path_count - 1);
  best.assigns = (i16)a;
  best.elims = (i16)e;
  best.elim_mask = g_perm_missed;
  best.assign_mask = g_perm_inter;
  return 1;
}

void chaos_best_reset() {
  g_chaos_best = ChaosBest{0, 0, CHAOS_NO_BEST, 0, 0, 0, 0, {}, {}};
  cb_zero(g_chaos_all_elims);
  cb_zero(g_chaos_all_assigns);
}
