#include "engine/render/shared_counters.h"

i32 g_path_count;
i32 g_cur_path;
i32 g_cover_group_count;
i32 g_cover_group_cur;
i32 g_solution_count;
i32 g_placed_count;
i32 g_bit_count;
i32 g_kill;
i32 g_assign_count;
i32 g_ur_count;
i32 g_ur_result;
i32 g_vset_min_true;
i32 g_gen_iterations;
i32 g_gen_improvements;
i32 g_report_cands;
i32 g_nasa;
double g_best_rating = -1.0;
double g_solve_ticks;
i32 g_shs_list_mark = -1;
int g_edit_mode;
std::atomic<i32> g_cursor_mode{0};
std::atomic<i32> g_spinning{0};
i32 g_select_rect[4];
