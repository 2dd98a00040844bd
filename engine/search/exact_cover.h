// Exact-cover clients: a logic (truth and link sets) turned into a
// dancing-links matrix whose solutions are its permutations, pushed into the
// permutation ring; and two counting uses (covers of a truth list, ALS cover
// solutions of a candidate mask). Engine thread only; every client builds one
// matrix, enumerates it and frees it before it returns.
#pragma once
#include "engine/core/grid.h"
#include "engine/core/option_bits.h"
#include "engine/core/path_names.h"
#include "engine/core/path_store.h"
#include "engine/core/types.h"
#include "engine/search/als.h"
#include "engine/search/cand_bits.h"
#include "engine/search/dlx.h"

enum : i32 {
  // DLX_run results (0: solutions found and pushed; -1: a forced assumption
  // failed).
  DLX_RESULT_NO_PERM = 0x4000000,
  DLX_RESULT_CONFLICT = 0x8000000,
  // A stop request ended the run; the ring holds only part of the perms.
  DLX_RESULT_STOPPED = 0x10000000,
  DLX_RESULT_LIMIT = 0x20000000,
  // Common failure value of evaluation and reduction.
  DLX_FAILED = -999999,
  // verify_sets: truths not inside the links (flag 0x10); empty list.
  VERIFY_NOT_COVERED = 0x8000,
  VERIFY_EMPTY = 0x1000000,
  // A run with flag DLX_RUN_AK_CAP stops past this many perms.
  AK_MAXFILL = 800000,
  DLX_RUN_AK_CAP = 0x20,
  // verify_sets flags.
  VERIFY_RECORD_REF = 0x02,
  VERIFY_CHECK_REF = 0x04,
  VERIFY_REQUIRE_COVER = 0x10,
  // The rows may be those of the last run without the reference, whose
  // perms are then still in the ring: they are taken again.
  VERIFY_REPEAT = 0x40,
  // Few rows may be run without a matrix; their perms reach the ring in
  // another order. A flag of evaluate_path as well.
  VERIFY_SMALL_RUN = 0x80,
  // Sets one run may list (a reduction's list holds at most NSETS), and the
  // mark of a truth row.
  MAX_RUN_ROWS = NSETS,
  RUN_ROW_TRUTH = 0x200,
  // Unique-rectangle breaking solutions kept apart; later ones are dropped,
  // never pushed as perms.
  MAX_UR_KEPT = 1000,
  // Candidate columns plus one slack column per link; a candidate column
  // past it logs "Bdlxadd", a link past it (or past DLX_MAX_SET_ROWS) fails
  // its add.
  DLX_MAX_COLS = 736,
  DLX_MAX_SET_ROWS = 336,
  // Column items of the counting uses: every set and every ALS.
  DLX_MAX_ITEMS = (int)NSETS + (int)MAX_ALS,
  // Items of the kept ALS cover solutions; a solution that would pass it
  // logs "MAX_ASOLLEN" and ends the enumeration.
  MAX_ASOLLEN = 49997,
  // ALS cover solutions kept; the last logs "limiting dlx" and ends the
  // enumeration, itself kept.
  MAX_ALS_SOLS = 2999,
  // Item of an ALS in an ALS cover solution: its index with this bit; above
  // every ALS index, so the reader gets the index back whole.
  ALS_ITEM_FLAG = 0x400,
};

// Set roles, tested in this order: skip, truth, link.
enum : u8 {
  ROLE_TRUTH = 0x01,
  ROLE_LINK_ROW = 0x02,
  ROLE_COLUMN = 0x10,
  ROLE_SKIP = 0x20,
};

// g_ur_effect bits: the solutions kept apart as breaking a unique rectangle
// change the eliminations, the assignments.
enum : i32 { UR_EFFECT_ELIMS = 0x2, UR_EFFECT_ASSIGNS = 0x4 };

// dlx_add_set kinds.
enum : int { DLX_KIND_TRUTH = 4, DLX_KIND_LINK = 8 };

extern i32 d_rows;
extern i32 d_cols;
extern i32 d_sets;
extern i32 d_cans;
extern i32 d_perms;
extern i32 g_dlx_perm_max;
extern i32 g_dlx_stamp;
extern i32 g_dlx_cand_stamp[NCANDS];
extern i16 g_dlx_cand_col[NCANDS];
extern i16 g_dlx_col_cand[DLX_MAX_COLS];
extern i16 g_dlx_col_item[DLX_MAX_ITEMS];
extern i16 g_dlx_set_row[DLX_MAX_SET_ROWS];
extern PathRecord* g_dlx_path;
extern const i32* g_dlx_sol;
extern i32 g_dlx_sol_len;
extern CandBits g_sol_bits;
extern i32 g_dlx_false_hits;
extern i32 g_dlx_check_ref;
extern CandBits g_ref_elims;
extern CandBits g_ref_assigns;
extern i32 g_ref_count;
extern CandBits g_ur_kept[MAX_UR_KEPT];
extern i32 g_ur_kept_count;
extern i32 g_ur_effect;
extern i32 g_dlx_last_perms;
extern i32 g_last_perm_count;
extern CandBits g_cover_union;
extern i32 g_cover_sol_count;
extern i32 g_cover_min_len;
extern i16 g_als_sol_items[MAX_ASOLLEN];
extern i16* g_als_sol_start[MAX_ALS_SOLS];
extern u8 g_als_sol_len[MAX_ALS_SOLS];

// How verify_sets takes a listed set into its matrix: false for a set it
// skips, else its row (a truth's marked RUN_ROW_TRUTH).
bool run_row_of(i16 listed, i16& row);

// No option makes a run more than the enumeration of its rows: no
// assumption marks, strong links, unique rectangles or virtual set in use.
bool plain_run_options();

void dlx_begin(int flag);
int dlx_add_set(DlxMatrix* m, int set, int kind);
int add_link_slack(DlxMatrix* m, int set);
i32 DLX_run(DlxMatrix* m, int run_flags);
// Drops the last run kept for a repeat, as any other run would.
void dlx_forget_last_run();
// The stop request's value as the last stopped run read it.
i32 dlx_stop_value();
// A new stamp for the candidates a matrix takes as columns.
void dlx_raise_stamp();
// Live candidates of a set: a house's live members in member order, the two
// virtual sets' candidates in bit order. out holds MAX_CANDS.
int dlx_set_live_cands(int s, i16* out);
// How many entries of a path's list from start fit in a store of size.
inline int clamp_list(int start, int count, int size) {
  if (start < 0 || start >= size || count <= 0) return 0;
  return count > size - start ? size - start : count;
}
// A listed cover that an evaluation takes as a link.
inline bool allowed_cover(int s) { return s >= 0 && s < NSETS && (g_set_flags[s] & SETF_COVER); }
// Marks the nine candidates of a house (the live members of a virtual set).
void dlx_mark_set_cands(int s, u8 bits);
i32 verify_sets(int path, const i16* sets, int count, int flags);
i32 evaluate_path(int path, int flags);
// Evaluates path n afresh: stale results and the filled-link marks of the
// last evaluation go first. Returns what evaluate_path returns.
i32 reevaluate_path(int n, int clear_stop);
int count_set_covers(const i16* truths, int truth_count, const i16* covers, int cover_count,
                     int extra);
int count_path_covers(int path, int extra);
int dlx_als_covers(const CandBits* mask, const i16* sets, int set_count, const i16* als,
                   int als_count);
