// Chaotic set search: set searches and candidate searches that grow the
// permutation ring one chosen set at a time until the perms imply an
// elimination or an assignment, the scan over a range of start sets or all
// candidates, the retrace that keeps only the needed sets of a stored
// result, the T Marks passes and the graph scan. Engine thread only; the
// navigator writes the settings (chaos_settings.h) between runs.
#pragma once
#include "engine/core/types.h"
#include "engine/search/cand_bits.h"

enum : int {
  // set_search results.
  CHAOS_FOUND = 0,
  CHAOS_ADD_FAILED = 33,
  CHAOS_NOTHING = 36,
  CHAOS_TIME = 42,
  CHAOS_SET_LIMIT_HIT = 43,
  CHAOS_SET_BOUND_HIT = 45,
  CHAOS_PERM_LIMIT_HIT = 62,
  CHAOS_STOPPED = 88,
  CHAOS_NO_SET = 93,
  // cand_search results besides CHAOS_FOUND.
  CAND_NO_SET = '[',
  CAND_ADD_FAILED = '!',
  CAND_TIME = 't',
  CAND_PERM_LIMIT = 2,
  CAND_SET_LIMIT = 4,
  CAND_SET_BOUND = 5,
  CAND_STOPPED = 'X',
  // trace_set_list result when no node was refuted.
  TRACE_NO_NODE = '&',
  // backtrack_min_sets results besides the shared codes above.
  RETRACE_DONE = 32,
  RETRACE_NO_REBUILD = 38,
  RETRACE_REPLAY_FAILED = 60,
  // Limits.
  // Eliminations a first eliminating step may have; more make it
  // CHAOS_NOTHING.
  CHAOS_MAX_ELIMS = 20,
  // g_chaos_set_bound without CHAOS_SET_LIMIT.
  CHAOS_DEFAULT_SET_BOUND = 288,
  // Steps a stored result may have; a longer one is not stored.
  CHAOS_MAX_STORED_STEPS = 199,
  // Perms the candidate callers 1 and 2 let the ring hold after a set; more
  // give CAND_ADD_FAILED.
  CAND_CALLER_MAX_PERMS = 500000,
  // Perms a retrace's ring may hold after a set; more give CHAOS_ADD_FAILED.
  RETRACE_MAX_PERMS = 3500000,
  // The status panel's counters are refreshed this often while a run goes
  // on (a clock look at every step, never an event per step).
  CHAOS_STATUS_MS = 1000,
  // Largest candidate score; chaos_cand_score clamps to it.
  CHAOS_SCORE_MAX = 254,
  // g_chaos_traced_node before any replay.
  CHAOS_NO_NODE = -2,
  // g_chaos_mode values.
  CHAOS_MODE_SCAN = 1,
  CHAOS_MODE_RETRACE = 2,
  CHAOS_MODE_TRACE_RETRACE = 3,
  CHAOS_MODE_TMARKS = 5,
  CHAOS_MODE_GRAPH = 7,
  CHAOS_MODE_GRAPH_DONE = 8,
  CHAOS_MODE_SUMMARY = 9,
};

// Search flag of a set a search has used.
enum : u8 { SETS_USED = 0x10 };
// choose_next_set skip masks of the set search and the candidate search.
enum : int { SET_SEARCH_SKIP = 23, CAND_SEARCH_SKIP = 17 };

// The current result of a search.
extern i32 g_chaos_elim_count;
extern i32 g_chaos_assign_count;
extern i32 g_chaos_first_elim;
extern i32 g_chaos_first_assign;
extern CandBits g_chaos_elim_mask;
extern CandBits g_chaos_assign_mask;
extern i32 g_chaos_elim_step;
extern i32 g_chaos_assign_step;
extern i32 g_chaos_steps;
extern i32 g_chaos_peak_perms;
extern i32 g_chaos_sols;
extern i32 g_chaos_cur_start;
extern i32 g_chaos_set_bound;
// Retrace state.
extern i32 g_chaos_traced_node;
extern i32 g_chaos_best_node;
extern i32 g_chaos_good_nodes;
// The last graph scan was stopped (its ring then decides nothing).
extern i32 g_chaos_scan_stopped;

void chaos_run();
void chaos_search(int first, int last, int passes);
int set_search(int start_set, u32 opts);
// The candidate is the one of bit; the code is returned.
int cand_search(int bit, int caller, u32 opts);
// The score of a candidate search: min(254, perms / 100 + steps), truncated.
int chaos_cand_score(int perms, int steps);
// Stores the current result of a search that took steps + 1 sets, under its
// start; 1 when stored (at most 100 results of at most 199 sets are kept).
int chaos_store_result(int steps, int start);
void improve_by_cands(int first, int last);
void improve_by_cands_sn();
int trace_set_list(int count);
int match_prev_perm(int i);
int backtrack_min_sets(int count, int node);
// Counts the ring's results; true when it eliminates (kind 0) or assigns
// every target candidate of the retraced node.
bool chaos_yields_target(int node);
void chaos_scan_cands(int first, int last);
// "***" for 0, the set name of ~start for a negative start, else the
// candidate tag of bit start - 1.
const char* chaos_start_name(int start);
// The best result's line into g_trace_line.
void chaos_record_text();
