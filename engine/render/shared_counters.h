// Words of other parts of the engine that the renderer reads: counters of the
// search, the solver and the generator, the path count, the board selection
// box and a few mode words. Each lives here until its owner's file exists.
#pragma once
#include <atomic>

#include "engine/core/path_store.h"
#include "engine/core/types.h"
#include "engine/search/cand_bits.h"
#include "engine/search/perms.h"
#include "engine/solver/puzzle_checks.h"

extern i32 g_cover_group_count;
extern i32 g_cover_group_cur;
extern i32 g_ur_count;
extern i32 g_ur_result;
extern i32 g_gen_iterations;
extern i32 g_gen_improvements;
extern double g_best_rating;
extern double g_solve_ticks;
extern i32 g_shs_list_mark;
extern int g_edit_mode;
extern std::atomic<i32> g_spinning;
// Rubber-band box in frame pixels: x0, x1, y0, y1.
extern i32 g_select_rect[4];
