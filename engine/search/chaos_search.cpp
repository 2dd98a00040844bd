/*
 * Runs searches that add one chosen set at a time to the permutation ring and watch which
 * candidates no surviving perm, or every surviving perm, contains. chaos_run reads the mode and
 * hands a range to chaos_search, which loops over start sets or candidates and calls set_search or
 * cand_search for each. A search leaves its outcome in the g_chaos_ result globals, and the next
 * search clears them, so chaos_store_result has to copy a find before the loop goes on. A retrace
 * pass then replays the stored results and keeps the best reduced ones. T Marks and graph modes
 * reuse the same two searches with other options.
 */
#include "engine/search/chaos_search.h"

#include <cstdio>
#include <cstring>

#include "engine/core/grid.h"
#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/option_bits.h"
#include "engine/core/path_store.h"
#include "engine/core/set_names.h"
#include "engine/core/stopwatch.h"
#include "engine/host.h"
#include "engine/search/chaos_settings.h"
#include "engine/search/chaos_work.h"
#include "engine/search/cover_search.h"
#include "engine/search/perms.h"

i32 g_chaos_elim_count;
i32 g_chaos_assign_count;
i32 g_chaos_first_elim = -1;
i32 g_chaos_first_assign = -1;
CandBits g_chaos_elim_mask;
CandBits g_chaos_assign_mask;
i32 g_chaos_elim_step = -1;
i32 g_chaos_assign_step = -1;
i32 g_chaos_steps = 999;
i32 g_chaos_peak_perms;
i32 g_chaos_sols;
i32 g_chaos_cur_start;
// The highest step index a search may reach under CHAOS_SET_BOUND. A scan starts it at the set
// limit or the default and then sets it to the step count of its latest find.
i32 g_chaos_set_bound = CHAOS_DEFAULT_SET_BOUND;
i32 g_chaos_traced_node = CHAOS_NO_NODE;
i32 g_chaos_best_node;
i32 g_chaos_good_nodes;
i32 g_chaos_scan_stopped;

namespace {

enum : int { KEY_ESCAPE = 27, NOT_SEARCHED = 999 };

u64 s_search_start;
// When the status panel's counters were last refreshed.
u64 s_status_at;

int live_popcount(const CandBits& b) { return popcount_bits(&b); }

void copy_masked(CandBits& out, const CandBits& a, const CandBits& not_b) {
  for (int q = 0; q < CANDBITS_QWORDS; q++) out.q[q] = a.q[q] & ~not_b.q[q];
}

// Equal head and tail mean an empty ring, so no perm needs to be wiped.
void empty_ring() {
  g_perm_head = g_perm_tail = g_perm_prev_head = 0;
  g_perm_wrap = 0;
}

void reset_result() {
  g_chaos_sols = 0;
  g_chaos_peak_perms = 0;
  g_chaos_elim_count = 0;
  g_chaos_assign_count = 0;
  // A step count above real ones lets the first find win the "s < g_chaos_steps" test in
  // set_search.
  g_chaos_steps = NOT_SEARCHED;
  g_chaos_elim_step = g_chaos_assign_step = -1;
  g_chaos_first_elim = g_chaos_first_assign = -1;
  g_chaos_kind = 0;
  g_chaos_target = 0;
  cb_zero(g_chaos_elim_mask);
  cb_zero(g_chaos_assign_mask);
}

// The current result into the record chaos_result_add copies.
void store_current() {
  // The record has narrower fields than the globals, hence the casts; the masks are copied whole,
  // so a later search cannot change a stored record.
  ChaosResult& r = g_chaos_current;
  r.kind = (u8)g_chaos_kind;
  r.target = (u8)g_chaos_target;
  r.first_elim = (i16)g_chaos_first_elim;
  r.first_assign = (i16)g_chaos_first_assign;
  r.elim_count = (i16)g_chaos_elim_count;
  r.assign_count = (i16)g_chaos_assign_count;
  r.max_perms = g_chaos_peak_perms;
  r.elim_mask = g_chaos_elim_mask;
  r.assign_mask = g_chaos_assign_mask;
}

// The format must take an int, a string and three ints in this order, since the arguments are
// passed on as they come.
void trace(const char* fmt, int a, const char* s, int b, int c, int d) {
  std::snprintf(g_trace_line, sizeof g_trace_line, fmt, a, s, b, c, d);
}

// Eliminations and assignments of the ring as it stands.
void count_now(u32 flags, int* elims, int* assigns) {
  // A candidate of the footprint that no perm contains is eliminated: footprint and not union. One
  // that is in every perm is assigned: the intersection. An empty ring has no perm to agree on
  // anything, so its assignments count as 0. The missed mask is refreshed even when
  // CHAOS_NO_ELIM_COUNT forces the count to 0.
  copy_masked(g_perm_missed, g_perm_footprint, g_perm_union);
  *elims = (flags & CHAOS_NO_ELIM_COUNT) ? 0 : live_popcount(g_perm_missed);
  *assigns = perm_count() ? live_popcount(g_perm_inter) : 0;
  g_perm_elim_count = *elims;
  g_perm_assign_count = *assigns;
}

bool focus_match(int cand) {
  // A value of 0 or more names one candidate; a negative one is the complement of a digit index
  // and matches that digit in every cell. For example -6 gives ~-6 = 5, which is digit 6. The "no
  // candidate" code 999 lies above the candidate range and matches nothing.
  int f = g_chaos_cand_1;
  if (f >= 0) return cand == f;
  return cand % 9 == ~f;
}

// A candidate is cell * 9 + digit - 1, while g_solution holds the digit itself. Candidate 626 is
// cell 69 with remainder 5, so it is true when g_solution[69] is 6.
bool true_in_grid_solution(int cand) { return g_solution[cand / 9] == cand % 9 + 1; }

bool key_escape() {
  // The exchange empties the mailbox, so a key other than Escape is consumed here as well.
  int key = g_key_mailbox.exchange(0);
  if (key == KEY_ESCAPE) {
    g_escape_flags.fetch_or(ESCAPE_BOARD);
    return true;
  }
  return false;
}

}  // namespace

u64 chaos_elapsed_ms(u64 start) {
  // An unset tick rate divides by 1 instead of 0, and a clock reading at or before start gives 0
  // instead of a wrapped unsigned difference.
  u64 per_ms = g_ticks_per_ms ? g_ticks_per_ms : 1;
  u64 now = read_tick();
  return now > start ? (now - start) / per_ms : 0;
}

void chaos_status_due(int value) {
  if (chaos_elapsed_ms(s_status_at) < (u64)CHAOS_STATUS_MS) return;
  search_status_update(value);
  // The clock is read again after the update, so the time the update takes does not count towards
  // the next interval.
  s_status_at = read_tick();
}

int chaos_cand_score(int perms, int steps) {
  // The cap is applied before the conversion to int, so the result fits the u8 score table for any
  // perm count. 1250 perms and 7 steps give 12.5 + 7 = 19.5, stored as 19.
  double v = perms * 0.01 + steps;
  return v > (double)CHAOS_SCORE_MAX ? (int)CHAOS_SCORE_MAX : (int)v;
}

int chaos_store_result(int steps, int start) {
  // steps is a zero-based index, so steps + 1 is the number of sets: index 198 is the last that
  // can be stored.
  if (steps + 1 > CHAOS_MAX_STORED_STEPS || g_chaos_result_count >= MAX_CHAOS_RESULTS) return 0;
  store_current();
  // The count before and after shows whether chaos_result_add really took the record.
  int before = g_chaos_result_count;
  chaos_result_add(steps + 1, start);
  return g_chaos_result_count > before;
}

const char* chaos_start_name(int start) {
  // Scans pass ~set for a set and bit + 1 for a candidate, so set 0 becomes -1, bit 0 becomes 1,
  // and 0 stays free for "no start".
  if (start == 0) return "***";
  if (start < 0) return set_name(~start);
  return cand_tag(start - 1, CAND_TAG_BIT);
}

// A search's start: no result, an empty ring and perm search, the marked
// candidates read again unless kept.
static void begin_search(u32 opts) {
  reset_result();
  empty_ring();
  // The T Marks passes set a trial bit in the marked bits before they search; reading the marks
  // again here would lose it, so they pass CHAOS_OPT_KEEP_MARKED.
  if (!(opts & CHAOS_OPT_KEEP_MARKED)) marked_cands_bits();
  reset_perm_search(0);
  cb_zero(g_perm_footprint);
}

// Starts from one perm that assumes no candidate and adds sets until a step shows an elimination
// or an assignment, or with CHAOS_OPT_TO_END until the grid is decided or the sets run out. Only
// CHAOS_FOUND vouches for the result globals; other codes can leave them partly filled.
int set_search(int start_set, u32 opts) {
  u32 flags = g_chaos_flags;
  begin_search(opts);
  perm_push_with_cand(-1, 0);
  s_search_start = read_tick();

  i16 start_list[NSETS];
  int start_count = 0;
  u32 logic = g_logic_opts;
  // The saved base and cover sets become the first steps, in ascending set order, and start_set is
  // used only if there are none. The other option leaves the start alone and just flags the saved
  // sets for choose_next_set.
  if (logic & LOGIC_CHAOS_SAVED_START) {
    for (int s = 0; s < NSETS; s++)
      if (setbit_test(g_saved_base_bits.bytes, s) || setbit_test(g_saved_cover_bits.bytes, s))
        start_list[start_count++] = (i16)s;
  } else if (logic & LOGIC_CHAOS_SAVED_CHEAP) {
    for (int s = 0; s < NSETS; s++)
      if (setbit_test(g_saved_base_bits.bytes, s) || setbit_test(g_saved_cover_bits.bytes, s))
        g_set_search_flags[s] |= SETS_ALWAYS;
  }
  if (!start_count) start_list[start_count++] = (i16)start_set;
  if (g_live_set_count == 0) return CHAOS_NOTHING;

  int max_sets = g_chaos_max_sets, max_perms = g_chaos_max_perms, time_ms = g_chaos_time;
  int s = 0;
  int elims = 0, assigns = 0;
  bool to_end = (opts & CHAOS_OPT_TO_END) != 0;
  for (; s < g_live_set_count && s < NSETS; s++) {
    if ((flags & CHAOS_SET_LIMIT) && s > max_sets) return CHAOS_SET_LIMIT_HIT;
    // The bound is itself a step index: after a find at step 6, later searches may still run step
    // 6, so an equally short result is found too.
    if ((flags & CHAOS_SET_BOUND) && s > g_chaos_set_bound) return CHAOS_SET_BOUND_HIT;
    // Listed start sets go first; after them choose_next_set picks from the ring as it stands, so
    // the order of the steps depends on the perms so far.
    int set = s < start_count ? start_list[s] : choose_next_set(SET_SEARCH_SKIP, (int)opts);
    if (set < 0 || set >= NSETS) return CHAOS_NO_SET;
    g_chaos_cur_sets[s] = (i16)set;
    g_set_search_flags[set] |= SETS_USED;
    // A set numbered NHOUSES or above is marked used and takes up a step, but adds nothing to the
    // ring.
    if (set < NHOUSES && perms_add_set(set)) return CHAOS_ADD_FAILED;
    if (g_perm_new_count > g_chaos_peak_perms) g_chaos_peak_perms = g_perm_new_count;
    if (g_perm_new_count > g_perm_new_max) g_perm_new_max = g_perm_new_count;
    count_now(flags, &elims, &assigns);
    trace("SS: [%d]%s e%d a%d P=%d", s, set_name(set), elims, assigns, g_perm_new_count);
    if ((flags & CHAOS_PERM_LIMIT) && (int)perm_count() > max_perms) return CHAOS_PERM_LIMIT_HIT;
    if ((flags & CHAOS_TIME_LIMIT) && chaos_elapsed_ms(s_search_start) > (u64)time_ms) return CHAOS_TIME;
    if (g_stop_request) return CHAOS_STOPPED;
    chaos_status_due(g_chaos_result_count);

    // Only the first eliminating step is recorded. The mask is copied because count_now rewrites
    // g_perm_missed at the next step.
    if (elims && g_chaos_elim_step < 0) {
      g_chaos_elim_step = s;
      if (s < g_chaos_steps) g_chaos_steps = s;
      g_chaos_first_elim = next_bit(&g_perm_missed, 0);
      g_chaos_elim_count = elims;
      g_chaos_elim_mask = g_perm_missed;
      if (elims > CHAOS_MAX_ELIMS) return CHAOS_NOTHING;
    }
    if (assigns && g_chaos_assign_step < 0) {
      g_chaos_assign_step = s;
      if (s < g_chaos_steps) g_chaos_steps = s;
      g_chaos_first_assign = next_bit(&g_perm_inter, 0);
      g_chaos_assign_count = assigns;
      g_chaos_assign_mask = g_perm_inter;
      if (!to_end) break;
    }
    // A run to the end records every step for the graph and stops once eliminations and
    // assignments together account for every candidate bit, or at the last live set. The perms
    // still in the ring are then the solutions counted in g_chaos_sols.
    if (to_end) {
      record_search_step();
      if (s + 1 >= g_live_set_count || elims + assigns == g_bit_count) {
        g_chaos_sols = (i32)perm_count();
        g_chaos_steps = s;
        g_chaos_kind = 2;
        return CHAOS_FOUND;
      }
    } else if (elims || assigns) {
      break;
    }
  }
  if (g_chaos_elim_step < 0 && g_chaos_assign_step < 0) return CHAOS_NOTHING;
  // Kind 0 is an elimination, 1 an assignment, 2 both at the same step. If step 4 gives 3
  // eliminations and no assignment, the kind is 0, the target count 3, the step count 4, and the
  // assignment step is put at 5, just after it.
  if (g_chaos_elim_step < 0) {
    g_chaos_kind = 1;
  } else if (g_chaos_elim_step == g_chaos_assign_step) {
    g_chaos_kind = 2;
  } else {
    g_chaos_kind = 0;
  }
  g_chaos_target = g_chaos_kind == 0 ? g_chaos_elim_count : g_chaos_assign_count;
  if (g_chaos_assign_step < 0) g_chaos_assign_step = g_chaos_elim_step + 1;
  return CHAOS_FOUND;
}

// Assumes one candidate true or false and adds sets until no perm survives, which refutes the
// assumption. CHAOS_FOUND means a refutation, or with the graph options that the requested end was
// reached. Running out of sets with perms left gives CAND_NO_SET.
int cand_search(int bit, int caller, u32 opts) {
  u32 flags = g_chaos_flags;
  begin_search(opts);
  s_search_start = read_tick();
  if (bit < 0 || bit >= g_bit_count) return CAND_NO_SET;
  g_chaos_first_elim = g_chaos_first_assign = bit;
  // With both solve flags the candidate is assumed false, so a refutation assigns it; otherwise it
  // is assumed true and a refutation eliminates it. The mask and kind are filled in up front for
  // the outcome that a refutation would prove.
  bool assume_false = (flags & CHAOS_SOLVE_TRUE) && (flags & CHAOS_SOLVE_FALSE);
  if (assume_false) {
    cb_set(g_chaos_assign_mask, bit);
    perm_push_with_cand(bit, 0);
    g_chaos_kind = 2;
  } else {
    perm_push_with_cand(bit, 1);
    cb_set(g_chaos_elim_mask, bit);
    g_chaos_kind = 0;
  }
  bool graph = (opts & (CHAOS_OPT_TO_END | CHAOS_OPT_STOP_AT_CONTRADICTION)) != 0;
  int max_sets = g_chaos_max_sets, max_perms = g_chaos_max_perms, time_ms = g_chaos_time;
  int sn = 0;
  bool refuted = false;
  u32 before = perm_count();
  for (; sn < g_live_set_count && sn < NSETS; sn++) {
    int set = choose_next_set(CAND_SEARCH_SKIP, (int)opts);
    if (set < 0 || set >= NSETS) return CAND_NO_SET;
    g_chaos_cur_sets[sn] = (i16)set;
    g_set_search_flags[set] |= SETS_USED;
    if (set < NHOUSES && perms_add_set(set)) return CAND_ADD_FAILED;
    if (g_perm_new_count > g_chaos_peak_perms) g_chaos_peak_perms = g_perm_new_count;
    if (g_perm_new_count > g_perm_new_max) g_perm_new_max = g_perm_new_count;
    int elims, assigns;
    count_now(flags, &elims, &assigns);
    trace("SN: [%2d]%3s e%-2d a%-2d P=%d", sn, set_name(set), elims, assigns, g_perm_new_count);
    chaos_status_due(g_chaos_result_count);
    u32 left = perm_count();
    // Callers 1 and 2 are held only to the fixed perm cap; the limits from the settings apply to
    // the others.
    if (caller == 1 || caller == 2) {
      if (left > (u32)CAND_CALLER_MAX_PERMS) return CAND_ADD_FAILED;
    } else {
      int code = 0;
      if ((flags & CHAOS_PERM_LIMIT) && (int)left > max_perms) code = CAND_PERM_LIMIT;
      else if ((flags & CHAOS_TIME_LIMIT) && chaos_elapsed_ms(s_search_start) > (u64)time_ms) return CAND_TIME;
      else if ((flags & CHAOS_SET_LIMIT) && sn > max_sets) code = CAND_SET_LIMIT;
      else if ((flags & CHAOS_SET_BOUND) && sn > g_chaos_set_bound) code = CAND_SET_BOUND;
      if (code) {
        // A search cut off by the perm, set or bound limit clears its peaks and counts, so they do
        // not pass for a result.
        g_perm_new_count = 0;
        g_perm_new_max = 0;
        g_chaos_peak_perms = 0;
        g_chaos_elim_count = g_chaos_assign_count = 0;
        g_chaos_target = 0;
        return code;
      }
    }
    if (graph) record_search_step();
    // The ring opens with a single perm, so one perm alone proves nothing. The search ends when a
    // set brings two or more perms down to one; going from 1 to 1 does not count.
    if ((opts & CHAOS_OPT_TO_END) && left == 1 && before >= 2) {
      g_chaos_sols = 1;
      g_chaos_steps = sn;
      return CHAOS_FOUND;
    }
    // This return comes before the target count and the candidate score are set, so a
    // contradiction graph leaves both to its caller.
    if ((opts & CHAOS_OPT_STOP_AT_CONTRADICTION) && left == 0) {
      g_chaos_steps = sn;
      g_chaos_sols = 0;
      return CHAOS_FOUND;
    }
    before = left;
    if (left == 0) {
      refuted = true;
      break;
    }
    if (g_stop_request) return CAND_STOPPED;
  }
  if (!refuted) return CAND_NO_SET;
  g_chaos_steps = sn;
  g_chaos_target = 1;
  if (assume_false) {
    g_chaos_assign_count = 1;
    g_chaos_elim_count = 0;
  } else {
    g_chaos_elim_count = 1;
    g_chaos_assign_count = 0;
  }
  int cand = g_bit_cand[bit];
  // The score grows with the peak of new perms and with the steps, so a harder refutation scores
  // higher.
  if (cand >= 0 && cand < NCANDS) g_cand_scores[cand] = (u8)chaos_cand_score(g_perm_new_max, sn);
  if (caller == 0 && !(opts & (CHAOS_OPT_TO_END | CHAOS_OPT_STOP_AT_CONTRADICTION | CHAOS_OPT_FIXED_LIMITS)))
    std::snprintf(g_trace_line, sizeof g_trace_line, "SN: %s (%d) p%d", cand_tag(bit, CAND_TAG_BIT), sn,
                  g_perm_new_max);
  return CHAOS_FOUND;
}

// Without "Use Marks" the marked bits and the temporary marks are cleared.
static bool marks_off(u32 opts) {
  // A true result tells the T Marks pass to stop after this clean-up, without searching.
  if (opts & CHAOS_OPT_USE_MARKS) return false;
  cb_zero(g_chaos_marked);
  clear_temp_marks();
  return true;
}

// Marks each live candidate's bit but skip in turn and runs search, which
// keeps the marked bits: a bit stays marked, and its candidate gets a
// temporary mark, when the search is then at least one step shorter than d
// (two with CHAOS_MARKS_2X). A stop request ends the round.
template <class Search>
static void improve_by_marks(int skip, int d, u32 flags, Search search) {
  // With d = 10 a trial must finish in at most 9 steps, or in at most 8 with CHAOS_MARKS_2X.
  int need = (flags & CHAOS_MARKS_2X) ? 2 : 1;
  for (int b = 0; b < g_bit_count; b++) {
    int cand = g_bit_cand[b];
    if (b == skip || cand < 0 || cand >= NCANDS || !(g_grid[cand] & GRID_LIVE)) continue;
    // A bit that was marked before the trial stays marked even when it does not help; only bits
    // set here are taken back.
    bool had = cb_test(g_chaos_marked, b);
    cb_set(g_chaos_marked, b);
    int code = search();
    chaos_status_due(g_chaos_result_count);
    if (g_stop_request) {
      if (!had) cb_clear(g_chaos_marked, b);
      break;
    }
    if (code == CHAOS_FOUND && g_chaos_steps <= d - need) {
      g_grid[cand] |= GRID_TEMP;
      std::snprintf(g_trace_line, sizeof g_trace_line, "\nP %s s%d <%d>", cand_tag(cand, 0), g_chaos_steps, d);
      // The shorter length becomes the one to beat, and the helpful mark stays set during later
      // trials, so the marks build on each other in bit order.
      d = g_chaos_steps;
    } else if (!had) {
      cb_clear(g_chaos_marked, b);
    }
  }
  g_chaos_mode = CHAOS_MODE_SCAN;
}

void improve_by_cands(int first, int last) {
  u32 flags = g_chaos_flags, opts = g_chaos_opts;
  // The pass shortens the search of one start set, so a wider range is left alone.
  if ((flags & CHAOS_ALL_SETS) || first != last) return;
  if (marks_off(opts)) return;
  // This first search gives the length to beat. If it finds nothing, 999 stands in, and a trial
  // that finds a result at a normal length counts as an improvement.
  int d = set_search(first, opts) == CHAOS_FOUND ? g_chaos_steps : NOT_SEARCHED;
  improve_by_marks(-1, d, flags, [&] { return set_search(first, opts | CHAOS_OPT_KEEP_MARKED); });
}

void improve_by_cands_sn() {
  u32 flags = g_chaos_flags, opts = g_chaos_opts;
  if (!(flags & CHAOS_TMARKS)) return;
  if (marks_off(opts)) return;
  int focus = g_chaos_cand_1;
  if (focus < 0 || focus >= NCANDS) return;
  int bit = g_cand_bit[focus];
  if (bit < 0 || bit >= g_bit_count) return;
  // Caller 3 obeys the limits from the settings like caller 0, but does not write the closing
  // trace line.
  int d = cand_search(bit, 3, opts) == CHAOS_FOUND ? g_chaos_steps : NOT_SEARCHED;
  // The focus bit is skipped, so the candidate under search is never tried as its own mark.
  improve_by_marks(bit, d, flags, [&] { return cand_search(bit, 3, opts | CHAOS_OPT_KEEP_MARKED); });
}

// Searches of the last graph scan that ran to the end (graphs drawn).
static int s_graphs;

// Draws a graph for each chosen candidate or house set. A candidate that is true in the solution
// is followed to the end, a false one to its contradiction. The lists are cleared before each
// search so that its recorded steps stand alone.
void chaos_scan_cands(int first, int last) {
  s_graphs = 0;
  g_chaos_sols = 0;
  g_chaos_scan_stopped = 0;
  clear_cand_scores();
  reset_perm_search(0);
  u32 flags = g_chaos_flags, base = g_chaos_opts;
  bool scanned = false;
  if (flags & CHAOS_CAND_SEARCH) {
    static i32 values[MAX_CANDS];
    static u8 done[MAX_CANDS];
    // The arrays are static and keep the values of the previous scan, so both are wiped first.
    std::memset(values, 0, sizeof values);
    std::memset(done, 0, sizeof done);
    int n = g_bit_count < MAX_CANDS ? g_bit_count : MAX_CANDS;
    for (int b = 0; b < n; b++) {
      int cand = g_bit_cand[b];
      if (cand < 0 || cand >= NCANDS || !(g_grid[cand] & GRID_LIVE)) continue;
      bool is_true = true_in_grid_solution(cand);
      // A focus replaces the choice by solve flags: a matching candidate is searched whether it is
      // true or false.
      if (flags & CHAOS_FOCUS) {
        if (!focus_match(cand)) continue;
      } else if (is_true ? !(flags & CHAOS_SOLVE_TRUE) : !(flags & CHAOS_SOLVE_FALSE)) {
        continue;
      }
      u32 opts = base | (is_true ? CHAOS_OPT_TO_END : CHAOS_OPT_STOP_AT_CONTRADICTION);
      chaos_lists_clear();
      int code = cand_search(b, 0, opts);
      chaos_status_due(g_chaos_result_count);
      // The measure is the peak of new perms for a true candidate and the step count for a false
      // one.
      values[b] = is_true ? g_perm_new_max : g_chaos_steps;
      done[b] = 1;
      scanned = true;
      if (code == CHAOS_FOUND) s_graphs++;
      // The complement marks the graph as a candidate's; set graphs pass the set number itself. A
      // search that failed is still drawn, in its own colour.
      hook_chaos_graph(~b, code == CHAOS_FOUND ? (is_true ? 0xF4EEE8 : 0xE8EEF4) : 0xC0C0C0);
      if (g_stop_request || key_escape()) {
        g_chaos_scan_stopped = 1;
        break;
      }
    }
    // Written after the loop, this replaces scores that cand_search stored and gives 0 to
    // unsearched candidates. A larger measure scores lower: 5000 gives 126 - 25 = 101, and from
    // 24800 on the score stays at 3.
    for (int b = 0; b < n; b++) {
      int cand = g_bit_cand[b];
      if (cand < 0 || cand >= NCANDS) continue;
      int v = values[b];
      g_cand_scores[cand] = (!done[b] || v == 0) ? 0 : v / 200 < 124 ? (u8)(126 - v / 200) : 3;
    }
  } else {
    for (int s = first; s <= last && s < NHOUSES; s++) {
      if (s < 0 || g_set_size[s] == 0) continue;
      chaos_lists_clear();
      int code = set_search(s, base | CHAOS_OPT_TO_END);
      chaos_status_due(g_chaos_result_count);
      scanned = true;
      if (code == CHAOS_FOUND) {
        s_graphs++;
        hook_chaos_graph(s, 0xEEEEEE);
      }
      // A stop request ends the scan like Escape.
      if (g_stop_request || key_escape()) {
        g_chaos_scan_stopped = 1;
        break;
      }
    }
  }
  g_chaos_mode = scanned ? CHAOS_MODE_GRAPH_DONE : CHAOS_MODE_SCAN;
}

void chaos_record_text() {
  count_set_sizes();
  const ChaosBest& b = g_chaos_best;
  u64 ms = chaos_elapsed_ms(g_tick_start);
  // The time shows seconds modulo 100 and milliseconds: 12345 ms prints as [12.345].
  int len = std::snprintf(g_trace_line, sizeof g_trace_line, "[%02d.%03d]%s %d sets s%d:%d ", (int)(ms / 1000 % 100),
                          (int)(ms % 1000), chaos_start_name(b.start), b.set_count, b.elims, b.assigns);
  // snprintf returns the length it wanted, which can exceed the buffer; the tags are then left out
  // because they would start past its end.
  if (len < 0 || len >= (int)sizeof g_trace_line) return;
  const CandBits& m = b.kind_value ? b.assign_mask : b.elim_mask;
  append_cand_tags(g_trace_line + len, (int)sizeof g_trace_line - len, b.kind_value ? 'a' : 'p', MAX_CANDS, &m);
}

void chaos_search(int first, int last, int passes) {
  u32 flags = g_chaos_flags;
  int mode = g_chaos_mode;
  for (int pass = 0; pass < passes; pass++) {
    chaos_best_reset();
    tick_start();
    // The mode is tested as bits: 1 scans and 2 retraces, so 3 does both and 2 alone works on
    // results stored earlier. T Marks (5) and graph (7) also carry the scan bit but return from
    // inside it.
    if (mode & CHAOS_MODE_SCAN) {
      g_chaos_result_count = 0;
      build_vset_from_marks();
      g_chaos_set_bound = (flags & CHAOS_SET_LIMIT) ? (int)g_chaos_max_sets : CHAOS_DEFAULT_SET_BOUND;
      if (mode == CHAOS_MODE_GRAPH) {
        chaos_scan_cands(first, last);
        return;
      }
      u32 opts = g_chaos_opts;
      if (flags & CHAOS_CAND_SEARCH) {
        clear_cand_scores();
        if (mode == CHAOS_MODE_TMARKS) {
          improve_by_cands_sn();
          return;
        }
        for (int b = 0; b < g_bit_count && g_chaos_result_count < MAX_CHAOS_RESULTS; b++) {
          int cand = g_bit_cand[b];
          if (cand < 0 || cand >= NCANDS || !(g_grid[cand] & GRID_LIVE)) continue;
          if (true_in_grid_solution(cand) && !(flags & CHAOS_SOLVE_TRUE)) continue;
          if ((flags & CHAOS_TMARKS) && (flags & CHAOS_FOCUS) && !focus_match(cand)) continue;
          int code = cand_search(b, 0, opts);
          chaos_status_due(g_chaos_result_count);
          // A stop drops the candidate search just made, whereas the set loop below stores its
          // find before it looks at the stop request.
          if (g_stop_request) return;
          if (code != CHAOS_FOUND) continue;
          int s = g_chaos_steps;
          // The bound drops to this find's step index, so under CHAOS_SET_BOUND later searches
          // cannot give a longer result.
          g_chaos_set_bound = s;
          chaos_store_result(s, b + 1);
        }
      } else {
        if (mode == CHAOS_MODE_TMARKS) {
          improve_by_cands(first, last);
          return;
        }
        for (int set = first; set <= last && set < NSETS && g_chaos_result_count < MAX_CHAOS_RESULTS; set++) {
          if (set < 0 || (g_set_search_flags[set] & SETS_EMPTY) || g_set_size[set] == 0) continue;
          if ((g_logic_opts & LOGIC_SKIP_SINGLES) && g_set_size[set] == 1) continue;
          g_chaos_cur_start = set;
          int code = set_search(set, opts);
          chaos_status_due(g_chaos_result_count);
          if (code == CHAOS_FOUND) {
            int s = g_chaos_steps;
            chaos_store_result(s, ~set);
            g_chaos_set_bound = s;
          }
          if (g_stop_request) return;
        }
      }
    }
    if (mode & CHAOS_MODE_RETRACE) {
      chaos_results_pick();
      cb_zero(g_chaos_all_elims);
      cb_zero(g_chaos_all_assigns);
      for (int i = 0; i < g_chaos_pick_count; i++) {
        ChaosResult* r = chaos_result_load(i);
        if (!r) continue;
        int count = r->set_count;
        chaos_status_due(g_chaos_kept_count);
        int code = trace_set_list(count);
        if (code == CAND_STOPPED || g_stop_request) break;
        if (code) continue;
        int rmode = g_chaos_retrace_mode;
        // Modes 0 to 2 make one retrace, with the node value from the settings, node 0, or the
        // best node. Higher modes try each good node from the highest down: a mask of 5 tries node
        // 2, then node 0.
        if (rmode <= 2) {
          int node = rmode == 0 ? (int)g_chaos_retrace_nodes : rmode == 1 ? 0 : g_chaos_best_node;
          if (backtrack_min_sets(count, node) == RETRACE_DONE) keep_best_chaos_result(r->start);
        } else {
          for (int nd = chaos_target_nodes() - 1; nd >= 0; nd--) {
            if (!(g_chaos_good_nodes & (1 << nd))) continue;
            if (backtrack_min_sets(count, nd) == RETRACE_DONE) keep_best_chaos_result(r->start);
            if (g_stop_request) break;
          }
        }
        if (g_stop_request) break;
      }
      for (int b = 0; b < g_bit_count; b++) {
        int cand = g_bit_cand[b];
        if (cand < 0 || cand >= NCANDS || !(g_grid[cand] & GRID_LIVE)) continue;
        // A candidate in both masks is shown as assigned, because that test comes first.
        if (cb_test(g_chaos_all_assigns, b)) g_kill_marks[cand] = KILL_ASSIGNED;
        else if (cb_test(g_chaos_all_elims, b)) g_kill_marks[cand] = KILL_OUTSIDE;
      }
    }
    if (g_chaos_best.set_count != CHAOS_NO_BEST) chaos_record_text();
    if (g_no_cands) break;
  }
}

// The end of a scan in the log, with the counters refreshed: a scan shorter
// than one status refresh shows nothing else, and one that found nothing
// shows nothing at all.
static void report_scan(int mode) {
  // The mode is the one the run began with, since a scan may change g_chaos_mode while it works.
  if (mode == CHAOS_MODE_GRAPH) {
    search_status_update(s_graphs);
    log_fmt(LOG_INFO, "Solve: %d graphs\n", s_graphs);
  } else if (mode == CHAOS_MODE_SCAN || mode == CHAOS_MODE_TRACE_RETRACE) {
    search_status_update(g_chaos_result_count);
    log_fmt(LOG_INFO, "Scan: %d paths\n", g_chaos_result_count);
  }
}

void chaos_run() {
  if (g_chaos_mode == CHAOS_MODE_SUMMARY) {
    // The grid is never overwritten from an empty or cut-short ring.
    if (!g_chaos_scan_stopped && g_perm_head != g_perm_tail) perms_summary();
    g_chaos_mode = CHAOS_MODE_SCAN;
    return;
  }
  g_logic_opts.fetch_and(~(u32)(LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS));
  g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
  reset_perm_search(8);
  // The request must be cleared before searching, or the first search would stop at its first
  // check. It is raised again when the run ends.
  g_stop_request = 0;
  s_status_at = read_tick();
  if (g_chaos_mode & CHAOS_MODE_RETRACE) reset_paths();
  // Taken before chaos_search, which can replace the mode, so that report_scan still knows what
  // was run.
  const int mode = g_chaos_mode;
  if (g_chaos_flags & CHAOS_ALL_SETS)
    chaos_search(0, NHOUSES - 1, 1);
  else
    chaos_search(g_chaos_start_set, g_chaos_end_set, 1);
  report_scan(mode);
  g_stop_request = 1;
}
