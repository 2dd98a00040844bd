/*
 * Defines the finders' shared settings and run words as plain globals, zero at start except the
 * two perm bounds.
 */
#include "engine/search/finder_params.h"

i32 g_active_finder;
// Bit n admits truths of n members, so the initial 0 admits none.
i32 g_finder_truth_sizes;
// Bit s / 81 bars set s: 4 bars sets 162 to 242.
i32 g_finder_truth_exclude;
i32 g_finder_single_digit;
i32 g_finder_no_complex_links;
i32 g_finder_no_complex_search;
i32 g_finder_internal_loops;
i32 g_finder_new_cands_step;
i32 g_finder_new_cands_link;
i32 g_finder_perm_min = 1;
i32 g_finder_perm_max = 2;
i32 g_fperm_fish_stage;
i32 g_fperm_als_stage;
i32 g_pstep_group_links;
i32 g_pstep_internal_loops;
i32 g_pstep_overlap_truths;
i32 g_finder_skip_singles;
i32 g_finder_loop_mode;

i32 g_record_mode;
i32 g_solve_step;
i32 g_singles_pending;
char g_step_text[STEP_TEXT_SIZE];
