#include "engine/solver/step_solver.h"

#include <cstdio>
#include <cstring>

#include "engine/core/bit_count.h"
#include "engine/core/bounded_text.h"
#include "engine/core/byte_scan.h"
#include "engine/core/defs_record.h"
#include "engine/core/dump_files.h"
#include "engine/core/grid.h"
#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/settings_ranges.h"
#include "engine/core/stopwatch.h"
#include "engine/core/undo_ring.h"
#include "engine/host.h"
#include "engine/search/als.h"
#include "engine/search/cand_bits.h"
#include "engine/search/exact_cover.h"
#include "engine/search/fast_finders.h"
#include "engine/search/fast_index.h"
#include "engine/search/perms.h"
#include "engine/solver/finder_schedule.h"
#include "engine/solver/method_catalogue.h"
#include "engine/solver/path_record.h"
#include "engine/solver/puzzle_checks.h"

i32 g_stage_id = STAGE_IDLE;
i32 g_stage_cap;
i32 g_stage_enable_wings;
i32 g_stage_enable_fish;
i32 g_stage_enable_als;
i32 g_stage_enable_family8;
i32 g_stage_enable_loops;
i32 g_stage_max_truths;
i32 g_stage_min_truths;
i32 g_marked_only;
i32 g_stage_target;
i32 g_rank0_only;
i32 g_find_mode;
double g_solve_ticks;
double g_solve_ms;
i32 g_shs_found_count;
i32 g_solve_end;
i32 g_solve_kind;

// Record modes of the runs.
enum : int {
  RECORD_SOLVE_SETUP = 4,
  RECORD_SOLVE_DIRECT = RECORD_REFINE,
  RECORD_FIND_DIRECT = RECORD_REFINE | RECORD_SET_STEP,
};

enum : int { FPERM_BUDGET_MIN = 1, DIRECT_AUTO_PERM_MIN = 3, SYNC_LINE = 3 };

static bool s_solution_known;

// ---- Conversions -------------------------------------------------------------

void grid_to_solver() {
  std::memset(g_fast_digits, 0, sizeof g_fast_digits);
  std::memset(g_fast_masks, 0, sizeof g_fast_masks);
  for (int cell = 0; cell < NCELLS; cell++) {
    int digit = 0;
    u16 mask = 0;
    for (int d = 0; d < 9; d++) {
      int v = g_grid[9 * cell + d] & 3;
      if (v == 3) {
        log_text("Solve:bad data\n", LOG_NOTICE);
        continue;
      }
      if (v == GRID_PLACED) digit = d + 1;
      if (v == GRID_LIVE) mask |= (u16)(1 << d);
    }
    if (digit) {
      g_fast_digits[cell] = (char)digit;
    } else {
      g_fast_masks[cell] = mask;
    }
  }
}

int solver_to_grid() {
  for (int cell = 0; cell < NCELLS; cell++) {
    if (!g_fast_digits[cell] && !(g_fast_masks[cell] & 0x1ff)) {
      log_text("xa_to_g99=0\n", LOG_ERROR);
      return SOLVER_GRID_BAD;
    }
  }
  for (int cell = 0; cell < NCELLS; cell++) {
    int digit = g_fast_digits[cell];
    for (int d = 0; d < 9; d++) {
      int k = 9 * cell + d;
      u8 value = digit ? (digit == d + 1 ? GRID_PLACED : 0) : ((g_fast_masks[cell] >> d) & 1 ? GRID_LIVE : 0);
      u8 flags = g_grid[k] & (GRID_USER | GRID_TRUE | GRID_TEMP);
      g_grid[k] = value ? (u8)(value | flags) : 0;
    }
  }
  return 0;
}

void rebuild_engine() { rebuild_model(); }

// ---- Targets and finder calls ----------------------------------------------

bool true_in_solution(int cand) {
  int v = (unsigned char)g_solution[cand / 9];
  if (v >= '1' && v <= '9') v -= '0';
  return v == cand % 9 + 1;
}

static bool solution_known() {
  for (int cell = 0; cell < NCELLS; cell++)
    if (!g_solution[cell]) return false;
  return true;
}

bool eligible_target(int cand) {
  if (cand < 0 || cand >= NCANDS) return false;
  int i = g_fast_index[cand];
  if (i < 0 || i >= g_fast_count) return false;
  if (g_marked_only && !(g_grid[cand] & GRID_TEMP)) return false;
  if (s_solution_known && true_in_solution(cand)) return false;
  return true;
}

int (*g_finder_hook)(int index, int size, int budget);

int run_finder(int index, int size, int budget) {
  if (g_finder_hook) return g_finder_hook(index, size, budget);
  switch (g_active_finder) {
    case FINDER_PRANK: return search_prank(index, size, budget);
    case FINDER_PSTEP: return search_pstep(index, size, budget);
    case FINDER_FPERM: return search_fperm(index, size, budget);
    default: return 0;
  }
}

static void add_ticks(u64 ticks) {
  // A counter read that went backwards would wrap: it counts nothing.
  if (ticks < (1ull << 62)) g_solve_ticks += (double)ticks;
}

// work() timed into g_solve_ticks.
template <class Work>
static int timed(Work&& work) {
  tick_start2();
  int r = work();
  add_ticks(tick_elapsed2());
  return r;
}

// One timed finder call for candidate cand.
int timed_finder(int cand, int size, int budget) {
  g_stage_target = cand;
  return timed([&] { return run_finder(g_fast_index[cand], size, budget); });
}

int timed_sweep_call(int cand, int k, int budget) {
  g_stage_target = cand;
  return timed([&] { return fperm_sweep_call(k, budget); });
}

static int timed_singles() {
  return timed([] { return fast_singles(); });
}

// The index between steps, with the node lists FPERM walks.
static int timed_compress() {
  const int flags = g_finder_mode.load() == FINDER_FPERM ? COMPRESS_NODES : 0;
  return timed([&] { return compress_candidates(flags); });
}

static void update_solve_ms() {
  g_solve_ms = g_ticks_per_ms ? g_solve_ticks / (double)g_ticks_per_ms : 0.0;
}

// The live candidates of the set engine in bit order, copied so that the
// sweep does not depend on a rebuild during it.
static int s_targets[NCANDS];
static int collect_targets() {
  int n = 0;
  for (int i = 0; i < g_bit_count && i < NCANDS; i++)
    if (eligible_target(g_bit_cand[i])) s_targets[n++] = g_bit_cand[i];
  return n;
}

int collect_targets(const int** out) {
  int n = collect_targets();
  *out = s_targets;
  return n;
}

// ---- Steps -----------------------------------------------------------------

void show_step(const char* text, u32 flags, int final_step) {
  if (text) std::snprintf(g_logic_name, sizeof g_logic_name, "%s", text);
  g_paths[0].flags |= flags;
  step_set_top(g_step_shown);
  step_description(g_cur_path, g_step_shown);
  // "No Path..." and "Exit...": the steps before rate no puzzle.
  if (final_step && !(flags & PATH_SOLUTION_STEP)) g_step_panel.kind |= STEP_KIND_UNFINISHED;
  step_save_if_enabled(1);
  clear_kill_marks();
  g_assign_count = 0;
  g_path_count = 0;
  g_kill = 0;
  new_path(1);
  // A final step fills the top slot too before the window is told: its copy
  // of the steps must hold the ending.
  if (final_step) step_save_if_enabled(0);
  if (g_solver_open)
    shs_notify(SHS_REFRESH, final_step ? SHS_UPDATE_STEP_SAVED : SHS_UPDATE_STEP_SHOWN, 0);
}

// ---- Set-up ----------------------------------------------------------------

// The settings' own ranges lie within what the finders take.
static_assert(RANGE_PERM_MIN.lo >= FPERM_BUDGET_MIN && RANGE_PERM_MIN.hi <= FPERM_BUDGET_MAX);
static_assert(RANGE_PERM_MAX.lo >= FPERM_BUDGET_MIN && RANGE_PERM_MAX.hi <= FPERM_BUDGET_MAX);
static_assert(RANGE_MAX_TRUTHS.hi <= FINDER_MAX_DEPTH + 1);

static void family_enables() {
  g_stage_enable_wings = g_stage_enable_fish = g_stage_enable_als = 0;
  g_stage_enable_family8 = g_stage_enable_loops = 0;
  if (g_finder_mode.load() != 0) return;
  for (int i = 0; i < SELECTOR_SLOTS && i <= METHOD_COUNT; i++) {
    const LogicMethod& m = g_method_table[i];
    if (m.level == METHOD_LEVEL_END) break;
    if (method_state((int)m.id) != METHOD_PRIORITY) continue;
    if (m.family & FAMILY_FISH) g_stage_enable_fish = 1;
    if (m.family & FAMILY_WINGS) g_stage_enable_wings = 1;
    if (m.family & FAMILY_ALS) g_stage_enable_als = 1;
    if (m.family & 8) g_stage_enable_family8 = 1;
    if (m.family & FAMILY_SK_LOOPS) g_stage_enable_loops = 1;
  }
  if (g_shs_active_options.load() & SHS_OPT_A) g_stage_enable_loops = 1;
  if (g_active_finder) g_stage_enable_loops = 0;
}

int truth_exclude_setting() {
  const DefsRecord& d = g_defs;
  switch (d.shs_truth_select & 0xf) {
    case 1: return EXCLUDE_CELL;
    case 2: return EXCLUDE_ROW_DIGIT | EXCLUDE_COL_DIGIT | EXCLUDE_BOX_DIGIT;
    case 3: return (int)(~((u32)d.shs_options >> 8) & 15);
    default: return 0;
  }
}

static void finder_settings() {
  const DefsRecord& d = g_defs;
  u32 opt = g_shs_active_options.load();
  g_finder_truth_sizes = (i32)g_truth_sizes.load();
  g_finder_truth_exclude = truth_exclude_setting();
  g_finder_single_digit = (d.shs_truth_select & 0xf) == 1;
  g_finder_no_complex_links = !(opt & SHS_OPT_A);
  g_finder_no_complex_search = !(opt & SHS_OPT_B);
  g_finder_internal_loops = (opt & SHS_OPT_C) ? 1 : 0;
  g_finder_new_cands_step = (opt & SHS_OPT_CANDS_STEP) ? d.shs_new_cands_step : 0;
  g_finder_new_cands_link = (opt & SHS_OPT_CANDS_LINK) ? d.shs_new_cands_link : 0;
  g_finder_perm_min = RANGE_PERM_MIN.clamp(d.shs_perm_min);
  g_finder_perm_max = RANGE_PERM_MAX.clamp(d.shs_perm_max);
  g_fperm_fish_stage = g_fperm_als_stage = 0;
  g_pstep_group_links = (opt & SHS_OPT_A) ? 1 : 0;
  g_pstep_internal_loops = (opt & SHS_OPT_B) ? 1 : 0;
  g_pstep_overlap_truths = (opt & SHS_OPT_C) ? 1 : 0;
  g_finder_skip_singles = (g_logic_opts.load() & LOGIC_SKIP_SINGLES) ? 1 : 0;
  g_finder_loop_mode = (g_logic_opts.load() & LOGIC_FINDER_LOOPS) ? 1 : 0;
  g_solve_ms = 0;
  family_enables();
  bool auto_mode = d.shs_options & SHS_AUTO;
  // A sweep takes at least one truth, whatever the setting's floor.
  g_stage_max_truths = std::max(1, RANGE_MAX_TRUTHS.clamp(d.shs_max_truths));
  g_stage_min_truths = std::max(1, RANGE_MIN_TRUTHS.clamp(d.shs_min_truths));
  if (auto_mode) {
    g_finder_truth_sizes = TRUTH_SIZES_AUTO;
    g_finder_truth_exclude = 0;
    g_finder_single_digit = 0;
    if (g_active_finder) g_finder_perm_min = DIRECT_AUTO_PERM_MIN;
    g_stage_max_truths = AUTO_MAX_TRUTHS;
  }
}

static bool grid_has_marks() {
  for (int k = 0; k < NCANDS; k++)
    if (g_grid[k] & GRID_TEMP) return true;
  return false;
}

static int placed_in_grid() {
  int n = 0;
  for (int k = 0; k < NCANDS; k++) n += (g_grid[k] & 3) == GRID_PLACED;
  return n;
}

static void end_run() {
  g_stage_id = STAGE_IDLE;
  g_stop_request = 1;
  g_solver_busy = 0;
}

// ---- FIND ------------------------------------------------------------------

// Names of the final steps of a solve that ends short of the solution.
static const char FAIL_AT_SINGLES_STEP[] = "Fail at Singles...";
static const char TOO_MANY_STEP[] = "Too many candidates...";
static const char HISTORY_FULL_STEP[] = "History full...";
static const char STEP_LIMIT_STEP[] = "Step limit...";

static bool too_many(int compressed, const char* who) {
  if (compressed >= 0) return false;
  log_fmt(LOG_NOTICE, "%s: more than %d live candidates\n", who, (int)MAX_FAST_CANDS);
  g_solve_end = SOLVE_END_TOO_MANY;
  return true;
}

// Direct finder over sizes; the first hit narrows the limit (auto mode).
static int direct_find(bool auto_mode) {
  int result = 0;
  g_record_mode = RECORD_FIND_DIRECT;
  int first = auto_mode ? 1 : g_stage_min_truths;
  int limit = auto_mode ? MAX_STAGE_TRUTHS : g_stage_max_truths;
  int budget = auto_mode ? FIND_AUTO_BUDGET : (g_shs_path_limit_run.load() > 0 ? g_shs_path_limit_run.load() : 1);
  bool narrowed = false;
  g_solve_step = 0;
  g_finder_paths_full = 0;
  for (int size = first; size <= limit; size++) {
    int n = collect_targets();
    for (int k = 0; k < n; k++) {
      int r = timed_finder(s_targets[k], size, budget);
      if (g_stop_request.load()) return result;
      if (r) result = r;
      // A full path store ends the whole run, not only the call.
      if (g_finder_paths_full) return result;
      if (!r) continue;
      if (auto_mode && !narrowed) {
        narrowed = true;
        limit = r + ((g_shs_active_options.load() & SHS_OPT_MORE_SIZES) ? 2 : 0);
        if (limit > MAX_STAGE_TRUTHS) limit = MAX_STAGE_TRUTHS;
      }
    }
  }
  return result;
}

// A run's first step is its own: one empty path, and no name, text or sets
// of a step or path shown before (a Find before a Solve, the last step of a
// solve before a Find).
static void clear_shown_step() {
  g_path_count = 0;
  g_cur_path = 0;
  new_path(1);
  PathRecord& p = g_paths[0];
  p.chain_count = 0;
  p.method = 0;
  g_path_names[0][0] = 0;
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  clear_kill_marks();
  g_kill = 0;
  g_assign_count = 0;
  g_step_text[0] = 0;
  std::snprintf(g_logic_name, sizeof g_logic_name, "%s", START_STEP_NAME);
}

// Keeps the start position as a step, so that recording never has to.
static void save_find_start() {
  if (g_step_total != 0) return;
  clear_shown_step();
  show_step(nullptr, 0, 0);
  step_goto(0);
  g_shs_list_mark = 0;
  g_path_count = 0;
  g_cur_path = 0;
}

static int run_find() {
  g_find_mode = 1;
  if (g_logic_opts.load() & LOGIC_SKIP_SINGLES) g_finder_truth_sizes &= TRUTH_SIZES_NO_SINGLES;
  if (too_many(compress_candidates(3), "Find")) return 0;
  save_find_start();
  bool auto_mode = g_defs.shs_options & SHS_AUTO;
  // With no size allowed there is nothing to search: the user is told why.
  if (!auto_mode && (g_truth_sizes.load() & TRUTH_SIZES_KNOWN) == 0) {
    log_text("Find: no truth size is ticked (\"n Cand. Truth\"), so no path can be found\n", LOG_NOTICE);
    g_shs_found_count = 0;
    g_solve_end = SOLVE_END_FOUND;
    return 0;
  }
  int result;
  if (g_active_finder)
    result = direct_find(auto_mode);
  else
    result = auto_mode ? staged_find(1) : manual_find();
  g_shs_found_count = g_path_count;
  if (g_path_count > 0) sort_found_paths();
  g_solve_end = SOLVE_END_FOUND;
  return result;
}

// ---- SOLVE -----------------------------------------------------------------

static int s_elims[MAX_ELIM_LIST];

// The staged finder's choice: the rated path with the smallest key, the
// lower number on equal keys; path 0 when none is rated.
static int choose_path() {
  int best = -1;
  for (int n = 0; n < g_path_count; n++) {
    const PathRecord& p = g_paths[n];
    if (!(p.flags & PATH_KEYED)) continue;
    if (best < 0 || p.key < g_paths[best].key) best = n;
  }
  return best < 0 ? 0 : best;
}

// Direct sweep of one step: the first call that stores a path ends it.
static int direct_step() {
  g_record_mode = RECORD_SOLVE_DIRECT;
  for (int size = 1; size <= g_stage_max_truths; size++) {
    int n = collect_targets();
    for (int k = 0; k < n; k++) {
      int r = timed_finder(s_targets[k], size, 1);
      if (g_stop_request.load()) return 0;
      if (r && g_path_count > 0) return r;
    }
  }
  return 0;
}

// History room for a step, its singles and the final step, which is saved
// twice: as a step and as the top.
static bool history_full() { return g_solver_open && g_step_shown + 4 > UNDO_SLOTS; }

static void sync_check() {
  for (int s = 0; s < NHOUSES; s++) {
    if (g_fast_set_sizes[s] != g_set_size[s]) {
      log_fmt(LOG_PLAIN, "Sync(%d) p(%d) mud(%d)\n", (int)SYNC_LINE, g_cur_path, g_step_total);
      return;
    }
  }
}

// Every rebuild of a run leaves the links until the classifier reads them.
static void rebuild_between_steps() { rebuild_model_deferred_links(); }

static int resync() {
  int r = timed_compress();
  rebuild_between_steps();
  if (r >= 0) sync_check();
  return r;
}

// The live and placed counts a model rebuild would give for g_grid.
static void grid_model_counts(int* live, int* placed) {
  int n = 0, p = 0, k = 0;
  for (; k + 16 <= NCANDS; k += 16) {
    n += bit_count32(bytes_with_bits16(g_grid + k, GRID_LIVE));
    p += bit_count32(bytes_equal16(g_grid + k, GRID_PLACED));
  }
  for (; k < NCANDS; k++) {
    n += (g_grid[k] & GRID_LIVE) != 0;
    p += g_grid[k] == GRID_PLACED;
  }
  *live = n;
  *placed = p;
}

// Shows a step on g_grid before its model is built: the step reads the
// grid's counts; the model's own are put back, since the next rebuild
// carries the truth and link marks by the model's numbering.
template <class Show>
static void show_before_rebuild(Show show) {
  const i32 bits = g_bit_count, placed = g_placed_count;
  grid_model_counts(&g_bit_count, &g_placed_count);
  show();
  g_bit_count = bits;
  g_placed_count = placed;
}

// A final step applies no path, so it shows no path's text.
static void final_step(const char* name, u32 flags) {
  g_step_text[0] = 0;
  show_step(name, flags, 1);
}

// A solve that stops short of the solution ends on a final step, so that
// its steps rate no puzzle.
static void unfinished_step(const char* name, int end) {
  // An ending before any step shows an empty path, not a stale one.
  if (g_path_count == 0) new_path(1);
  final_step(name, 0);
  g_solve_end = end;
}

static void solved_step() {
  update_solve_ms();
  final_step("Solution", PATH_SOLUTION_STEP);
  g_solve_end = SOLVE_END_SOLUTION;
}

static bool same_values(const u8* a, const u8* b) {
  for (int k = 0; k < NCANDS; k++)
    if ((a[k] & 3) != (b[k] & 3)) return false;
  return true;
}

// The step a solve from `shown` starts at. A step before it that left the
// grid as it was (the start a Find listed, a "No Path..." end) is no step
// of the solution line: the solve's first step takes its place.
int first_solve_step(int shown) {
  int start = shown;
  if (!g_solver_open) return start;
  while (start > 0 && start - 1 <= g_step_top && same_values(g_step_grids[start - 1], g_grid)) start--;
  return start;
}

static int run_solve() {
  int result = 0;
  bool staged = g_finder_mode.load() == 0;
  g_finder_skip_singles = 0;
  // Only the placed count is read before the compression after the singles,
  // which builds the node lists.
  compress_candidates(0);
  if (g_solution_count >= 2)
    log_text("Multi-solution puzzle\n", LOG_NOTICE);
  else if (g_solution_count != 1)
    log_text("Solution unknown\n", LOG_NOTICE);
  g_stage_id = STAGE_IDLE;
  bool skip_singles = g_logic_opts.load() & LOGIC_SKIP_SINGLES;
  g_logic_opts.fetch_and(~(u32)LOGIC_SKIP_SINGLES);
  int start = first_solve_step(g_step_shown);
  step_set_top(start);
  clear_shown_step();
  step_description(g_cur_path, start);
  if (start == 0) step_save_if_enabled(0);
  static u8 start_grid[NCANDS];
  std::memcpy(start_grid, g_grid, NCANDS);
  g_solve_ticks = 0;
  g_solve_step = 0;
  g_stop_request = 0;
  g_singles_pending = 0;
  g_finder_steps = 0;
  g_record_mode = staged ? RECORD_SOLVE_SETUP : 0;
  // The model is built for the first grid a step is searched on; the
  // singles step before it reads only the start grid's counts, a solved
  // grid's step only its own.
  int placed_before = g_fast_placed;
  int singles = timed_singles();
  int compressed = 0;
  if (singles < 0) {
    log_text("Fail at Singles\n", LOG_NOTICE);
    unfinished_step(FAIL_AT_SINGLES_STEP, SOLVE_END_SINGLES_FAILED);
    goto done;
  }
  if (g_fast_placed != placed_before) {
    std::snprintf(g_step_text, sizeof g_step_text, "%s", "Single assignments");
    show_before_rebuild([] { show_step("Singles...", PATH_SINGLES_STEP, 0); });
    solver_to_grid();
    compressed = timed_compress();
    if (singles == NCELLS) {
      show_before_rebuild(solved_step);
      goto done;
    }
  } else {
    compressed = timed_compress();
  }
  rebuild_between_steps();
  if (too_many(compressed, "Solve")) {
    unfinished_step(TOO_MANY_STEP, SOLVE_END_TOO_MANY);
    goto done;
  }

  for (g_solve_step = 0; g_solve_step < MAX_SOLVE_STEPS; g_solve_step++) {
    if (history_full()) {
      log_text("Step history full\n", LOG_NOTICE);
      unfinished_step(HISTORY_FULL_STEP, SOLVE_END_STEPS);
      break;
    }
    g_assign_count = 0;
    g_path_count = 0;
    g_kill = 0;
    g_cur_path = 0;
    g_stage_id = STAGE_IDLE;
    int found = staged ? staged_find(0) : direct_step();
    update_solve_ms();
    if (g_stop_request.load()) {
      final_step("Exit...", 0);
      g_solve_end = SOLVE_END_STOPPED;
      break;
    }
    if (!found || g_path_count == 0) {
      final_step("No Path...", 0);
      log_text("No Path \n", LOG_NOTICE);
      g_solve_end = SOLVE_END_NO_PATH;
      result = 0;
      break;
    }
    result = found;
    int chosen = staged ? choose_path() : 0;
    PathRecord& p = g_paths[chosen];
    g_cur_path = chosen;
    std::memset(g_set_flags, 0, sizeof g_set_flags);
    g_cur_mask = p.cand_mask;
    GBg(&p, SETF_COVER);
    g_stage_target = p.chain_tail;
    int target = p.chain_tail;
    // Only a path evaluated here gives its own lists; any other step
    // removes its target alone.
    int kills = 0;
    if ((p.flags & PATH_KEYED) && path_is_small(p)) {
      i32 e = evaluate_path(g_cur_path, 9);
      result = e;
      if (e != DLX_FAILED) kills = g_kill;
    }
    if (!staged && !(p.flags & PATH_KEYED)) std::snprintf(g_path_names[0], PATH_NAME_SIZE, "%s", "Complex Logic");
    copy_cut(g_logic_name, sizeof g_logic_name, g_path_names[chosen]);
    // The finders' text is the last path reported, which need not be the
    // one chosen.
    if (chosen < LISTED_PATHS)
      std::snprintf(g_step_text, sizeof g_step_text, "%s", g_path_texts[chosen]);
    else
      std::snprintf(g_step_text, sizeof g_step_text, "%s = ", cand_elim_text(target));
    if (kills > MAX_ELIM_LIST) kills = MAX_ELIM_LIST;
    for (int i = 0; i < kills; i++) s_elims[i] = g_elim_list[i];
    g_singles_pending = 0;
    show_step(nullptr, 0, 0);
    if (kills >= 2)
      for (int i = 0; i < kills; i++) remove_candidate(s_elims[i]);
    remove_candidate(target);
    g_stage_id = STAGE_IDLE;
    if (g_singles_pending) {
      std::snprintf(g_step_text, sizeof g_step_text, "%s", "Single assignments");
      g_paths[0].method = METHOD_SINGLES;
      g_solve_step++;
      show_step("Singles...", PATH_SINGLES_STEP, 0);
      if (timed_singles() < 0) {
        log_text("Fail at Singles\n", LOG_NOTICE);
        unfinished_step(FAIL_AT_SINGLES_STEP, SOLVE_END_SINGLES_FAILED);
        break;
      }
      if (g_defs.shs_options & SHS_DUMP_SINGLES) {
        char line[32];
        std::snprintf(line, sizeof line, "%3d Singles.. \n", g_solve_step + 1);
        dump_text(line, 0);
      }
    }
    if (solver_to_grid() != 0) {
      log_text("Fail at Singles\n", LOG_NOTICE);
      unfinished_step(FAIL_AT_SINGLES_STEP, SOLVE_END_SINGLES_FAILED);
      break;
    }
    // A solved grid's model is not built: its step reads only the counts,
    // which stay as its rebuild would leave them (no candidate numbered, so
    // no mark carried).
    int live, placed;
    grid_model_counts(&live, &placed);
    if (placed == NCELLS) {
      timed_compress();
      g_bit_count = live;
      g_placed_count = placed;
      solved_step();
      break;
    }
    if (too_many(resync(), "Solve")) {
      unfinished_step(TOO_MANY_STEP, SOLVE_END_TOO_MANY);
      break;
    }
  }
  if (g_solve_step >= MAX_SOLVE_STEPS && !g_solve_end) {
    log_fmt(LOG_NOTICE, "No solution in %d steps\n", (int)MAX_SOLVE_STEPS);
    unfinished_step(STEP_LIMIT_STEP, SOLVE_END_STEPS);
  }

done:
  if (g_solver_open)
    step_goto(start);
  else
    std::memcpy(g_grid, start_grid, NCANDS);
  g_shs_found_count = g_recorded_count;
  rebuild_between_steps();
  if (skip_singles) g_logic_opts.fetch_or(LOGIC_SKIP_SINGLES);
  if (g_uccc) log_fmt(LOG_PLAIN, "uccc=%d\n", g_uccc);
  g_cur_path = 0;
  return result;
}

int solve_driver(int mode) {
  g_solve_end = SOLVE_END_NONE;
  if (placed_in_grid() == NCELLS) {
    end_run();
    return 0;
  }
  u32 lo = g_logic_opts.load();
  g_logic_opts.fetch_and(~(u32)LOGIC_AUTO);
  if (!(lo & LOGIC_TRUTH_ENTRY)) {
    g_logic_opts.fetch_and(~(u32)(LOGIC_CAND_ENTRY | LOGIC_COVER_GROUPS));
    g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
  }
  g_shs_found_count = 0;
  g_uccc = 0;
  g_recorded_count = 0;
  g_stop_request = 0;
  g_find_mode = 0;
  reset_edit_buffer();
  hook_status_labels(0);
  hook_status_values(0);
  gui_callback(104, 1);
  g_active_finder = g_finder_mode.load();
  init_fast_tables();
  grid_to_solver();
  g_solver_busy = 1;
  finder_settings();
  g_cur_path = 0;
  g_path_count = 0;
  g_rank0_only = 0;
  g_stage_id = STAGE_IDLE;
  g_marked_only = grid_has_marks() ? 1 : 0;
  if ((g_defs.shs_options & SHS_RANK0_MASK) == SHS_RANK0_ONLY) g_rank0_only = 2;
  s_solution_known = solution_known();
  int result = mode == 0 ? run_find() : run_solve();
  end_run();
  return result;
}
