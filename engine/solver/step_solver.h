// The step solver behind FIND (list the logic of the current grid) and SOLVE
// (solve step by step from the current grid): settings of a run, the finder
// parameters it hands the fast finders, the conversions between the grid and
// the fast solver grid, and the step display. Engine thread only.
#pragma once
#include "engine/core/types.h"
#include "engine/search/finder_params.h"

enum : int {
  MAX_SOLVE_STEPS = 255,
  // g_stage_id while no stage runs.
  STAGE_IDLE = 32,
  // Truth sizes: bit n allows truths of n candidates.
  TRUTH_SIZES_2_TO_5 = 60,
  TRUTH_SIZES_1_TO_5 = 62,
  TRUTH_SIZES_2_TO_6 = 124,
  MAX_STAGE_TRUTHS = 50,
  AUTO_MAX_TRUTHS = 35,
  // Budget and limit words of the finder calls.
  FIND_AUTO_BUDGET = 100,
  // solver_to_grid result when a cell has neither digit nor candidate.
  SOLVER_GRID_BAD = -1,
};

// shs_options bits.
enum : u32 {
  SHS_AUTO = 0x1,
  SHS_RANK0_MASK = 0x3,
  SHS_RANK0_ONLY = 0x2,
  SHS_DUMP_SINGLES = 0x20,
};

// g_shs_active_options bits.
enum : u32 {
  SHS_OPT_A = 0x4,
  SHS_OPT_B = 0x8,
  SHS_OPT_C = 0x10,
  SHS_OPT_MORE_SIZES = 0x20,
  SHS_OPT_CANDS_STEP = 0x40,
  SHS_OPT_CANDS_LINK = 0x80,
};

// Run state.
extern i32 g_stage_id;
extern i32 g_stage_cap;
extern i32 g_stage_enable_wings;
extern i32 g_stage_enable_fish;
extern i32 g_stage_enable_als;
extern i32 g_stage_enable_family8;
extern i32 g_stage_enable_loops;
extern i32 g_stage_max_truths;
extern i32 g_stage_min_truths;
extern i32 g_marked_only;
extern i32 g_stage_target;
extern i32 g_rank0_only;
extern i32 g_find_mode;
// Time-stamp ticks spent in finders and singles during a run; only the step
// solver adds to it.
extern double g_solve_ticks;
extern double g_solve_ms;
extern i32 g_shs_found_count;
// The desktop's name for it.
inline i32& g_shs_found_paths = g_shs_found_count;
// Why the last run ended: 0 solved or nothing to do, else a SOLVE_END_ code.
extern i32 g_solve_end;
// 1 for FIND, 2 for SOLVE: the kind of the last run the loop started.
extern i32 g_solve_kind;

enum : int {
  SOLVE_END_NONE = 0,
  SOLVE_END_SOLUTION = 1,
  SOLVE_END_NO_PATH = 2,
  SOLVE_END_STOPPED = 3,
  SOLVE_END_SINGLES_FAILED = 4,
  SOLVE_END_STEPS = 5,
  SOLVE_END_TOO_MANY = 6,
  SOLVE_END_FOUND = 7,
};

// Mode 0 FIND, any other SOLVE. Returns the last finder or evaluation result.
int solve_driver(int mode);
int run_finder(int index, int size, int budget);
// When set, run_finder calls it in place of the kernels: tests drive the
// schedules with a finder that records its calls.
extern int (*g_finder_hook)(int index, int size, int budget);
// run_finder for candidate cand, timed into g_solve_ticks.
int timed_finder(int cand, int size, int budget);
// The same for the k-th call of an FPERM sweep (fperm_sweep_begin).
int timed_sweep_call(int cand, int k, int budget);
// Truth families the user's truth-type selection leaves out.
int truth_exclude_setting();
// The eligible targets of a sweep in bit order; returns their number.
int collect_targets(const int** out);
void show_step(const char* text, u32 flags, int final_step);
// The step a SOLVE from the shown step starts at: earlier when the steps
// before it left the grid as it is.
int first_solve_step(int shown);
// The name of a start step, which holds no logic yet.
inline constexpr const char START_STEP_NAME[] = "----";
void grid_to_solver();
// 0, or SOLVER_GRID_BAD with g_grid unchanged.
int solver_to_grid();
void rebuild_engine();
// Eligible target of a sweep: live, marked when marks are in use, and not
// true in a known solution.
bool eligible_target(int cand);
// True when candidate cand is the digit of its cell in g_solution.
bool true_in_solution(int cand);
// Path count small enough to refine (reduce, evaluate, classify).
struct PathRecord;
bool path_is_small(const PathRecord& p);
