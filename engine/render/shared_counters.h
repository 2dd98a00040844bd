// Words of other parts of the engine that the renderer reads: counters of the
// search, the solver and the generator, the path count, the board selection
// box and a few mode words. Each lives here until its owner's file exists.
#pragma once
#include <atomic>

#include "engine/core/types.h"

extern i32 g_path_count;
extern i32 g_cur_path;
extern i32 g_cover_group_count;
extern i32 g_cover_group_cur;
extern i32 g_solution_count;
extern i32 g_placed_count;
extern i32 g_bit_count;
extern i32 g_kill;
extern i32 g_assign_count;
extern i32 g_ur_count;
extern i32 g_ur_result;
extern i32 g_vset_min_true;
extern i32 g_gen_iterations;
extern i32 g_gen_improvements;
extern i32 g_report_cands;
extern i32 g_nasa;
extern double g_best_rating;
extern double g_solve_ticks;
extern i32 g_shs_list_mark;
extern int g_edit_mode;
extern std::atomic<i32> g_cursor_mode;
extern std::atomic<i32> g_spinning;
// Rubber-band box in frame pixels: x0, x1, y0, y1.
extern i32 g_select_rect[4];
