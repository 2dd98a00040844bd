// The finders' parameter block: what the step solver sets before every
// sweep and the fast finders read (truth filters, perm and candidate caps,
// stage switches), and the run words they share with it (record mode, step
// number, pending singles, the step text). Engine thread only.
#pragma once
#include "engine/core/types.h"

enum : int { STEP_TEXT_SIZE = 1600 };

// Finder parameters, written before every sweep.
extern i32 g_active_finder;
extern i32 g_finder_truth_sizes;
extern i32 g_finder_truth_exclude;
extern i32 g_finder_single_digit;
extern i32 g_finder_no_complex_links;
extern i32 g_finder_no_complex_search;
extern i32 g_finder_internal_loops;
extern i32 g_finder_new_cands_step;
extern i32 g_finder_new_cands_link;
extern i32 g_finder_perm_min;
extern i32 g_finder_perm_max;
extern i32 g_fperm_fish_stage;
extern i32 g_fperm_als_stage;
extern i32 g_pstep_group_links;
extern i32 g_pstep_internal_loops;
extern i32 g_pstep_overlap_truths;
extern i32 g_finder_skip_singles;
extern i32 g_finder_loop_mode;

// Run words: how found paths are recorded, the step being solved, whether
// singles wait to be placed, and the last path's step text.
extern i32 g_record_mode;
extern i32 g_solve_step;
extern i32 g_singles_pending;
extern char g_step_text[STEP_TEXT_SIZE];
