// Cover search: the moving parts of the chaotic set search. The choice of
// the next set to add to the permutation ring, the replay of a found set
// list from its target candidates, the per-step history of one search, the
// store of found results with the choice of results to retrace, and the
// best retraced result. Engine thread only.
#pragma once
#include "engine/core/types.h"
#include "engine/search/cand_bits.h"

enum : int {
  // Results a chaotic search stores; later ones are not stored.
  MAX_CHAOS_RESULTS = 100,
  // Results chaos_results_pick picks at most.
  MAX_CHAOS_PICKS = 99,
  // Sets of a stored result; a longer list keeps its first
  // CHAOS_RESULT_SETS - 1.
  CHAOS_RESULT_SETS = 200,
  // Steps whose perm, elimination and assignment counts are recorded; later
  // steps are not.
  MAX_CHAOS_STEPS = 299,
  // New eliminations, and new assignments, listed with their steps; more are
  // not listed.
  MAX_CHAOS_NEW_CANDS = 299,
  // A replay gives up past this many perms.
  REPLAY_MAX_PERMS = 67890,
  // replay_set_list results besides 0 (refuted).
  REPLAY_NO_SET = '!',
  REPLAY_EXTEND_FAILED = '@',
  REPLAY_TOO_MANY = '#',
  // Set count of the best result before any.
  CHAOS_NO_BEST = 999,
};

// Search flags of g_set_search_flags the cover search reads.
enum : u8 { SETS_ADDED = 0x02, SETS_ALWAYS = 0x20 };

// choose_next_set mode bits: tie rule, and weighting by the marked cells.
enum : int {
  CHOOSE_TIE_FIRST = 0,
  CHOOSE_TIE_LAST = 1,
  CHOOSE_TIE_SMALLER = 2,
  CHOOSE_TIE_LARGER = 3,
  CHOOSE_TIE_MASK = 3,
  CHOOSE_MARKED = 4,
};

// Toolbar digit filter: the mode in the low three bits, digits 1..9 in
// bits 6..14.
enum : u32 {
  DIGIT_FILTER_MODE = 0x7,
  DIGIT_FILTER_HIDE = 2,
  DIGIT_FILTER_TRUTH = 3,
  DIGIT_FILTER_DIGIT_SHIFT = 6,
};

struct ChaosResult {
  i16 sets[CHAOS_RESULT_SETS];
  i16 start;
  i16 picked;
  i16 set_count;
  u8 kind;
  u8 target;
  i16 first_elim;
  i16 first_assign;
  i16 elim_count;
  i16 assign_count;
  i32 max_perms;
  CandBits elim_mask;
  CandBits assign_mask;
};

struct ChaosBest {
  i16 kind_value;
  i16 tag;
  i16 set_count;
  i16 start;
  i16 list_offset;
  i16 assigns;
  i16 elims;
  CandBits elim_mask;
  CandBits assign_mask;
};

// Words of the chaotic search: its kind (0 eliminations) and kept result
// count, its recorded and kept set lists, the candidates it keeps out of a
// mask, and its current result.
extern i32 g_chaos_kind;
extern i32 g_chaos_target;
extern i16 g_chaos_sets[NSETS];
extern i32 g_chaos_set_count;
extern i16 g_chaos_kept[NSETS];
extern i32 g_chaos_kept_count;
extern CandBits g_chaos_excluded;
extern ChaosResult g_chaos_current;
extern i16 g_chaos_cur_sets[NSETS];
extern u8 g_cand_scores[NCANDS];

extern CandBits g_chaos_marked;
extern i32 g_set_last_perm[NSETS];
extern i32 g_set_perm_count[NSETS];
extern CandBits g_set_footprint[NSETS];

extern i32 g_chaos_step_count;
extern i32 g_chaos_step_perms[MAX_CHAOS_STEPS];
extern u16 g_chaos_step_elims[MAX_CHAOS_STEPS];
extern u16 g_chaos_step_assigns[MAX_CHAOS_STEPS];
extern i16 g_chaos_new_elims[MAX_CHAOS_NEW_CANDS];
extern u16 g_chaos_new_elim_steps[MAX_CHAOS_NEW_CANDS];
extern i32 g_chaos_new_elim_count;
extern i16 g_chaos_new_assigns[MAX_CHAOS_NEW_CANDS];
extern u16 g_chaos_new_assign_steps[MAX_CHAOS_NEW_CANDS];
extern i32 g_chaos_new_assign_count;

extern ChaosResult g_chaos_results[MAX_CHAOS_RESULTS];
extern i32 g_chaos_result_count;
extern ChaosResult* g_chaos_picks[MAX_CHAOS_RESULTS];
extern i32 g_chaos_pick_count;

extern ChaosBest g_chaos_best;
extern CandBits g_chaos_all_elims;
extern CandBits g_chaos_all_assigns;
// The status panel's search counters: value, kept sets, new perms.
extern i32 g_chaos_status[3];

i32 choose_next_set(int skip, int mode);
i32 choose_next_set_from_list(int skip, int count, int mode);
i32 replay_set_list(int count, int n);
void record_search_step();
void chaos_lists_clear();
void clear_cand_scores();
void marked_cands_bits();
void search_status_update(int value);
// Returns 1 when stored, 0 when the store is full.
i32 chaos_result_add(int set_count, int start);
ChaosResult* chaos_result_load(int i);
void chaos_results_pick();
i32 keep_best_chaos_result(int tag);
// Forgets the best result and the unions of the retraced results.
void chaos_best_reset();
