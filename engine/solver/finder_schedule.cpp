/*
 * Searches for paths stage by stage over growing sizes and decides after each stage whether to go
 * on. An entry function fills the shared schedule state and the size limit, then a loop runs the
 * enabled stages of each size in a fixed order. A stage writes its settings to the finder globals,
 * sweeps the collected targets and has the path count held against the cap. The first paths pull
 * the size limit in, so the loop's end moves while it runs. The state is global, so two runs must
 * not overlap.
 */
#include "engine/solver/finder_schedule.h"

#include "engine/core/path_store.h"
#include "engine/host.h"
#include "engine/search/fast_finders.h"
#include "engine/search/fast_index.h"
#include "engine/solver/step_solver.h"

enum : int {
  RECORD_STAGED = 13,
  // Sizes from which the caps shrink to one path (or e + 3).
  LATE_SIZE = 10,
  EXTENSION = 3,
};

// Rows are filled by position, so a new field needs its value at the same place in every table.
// The id is more than a label: manual_exclude and run_stage choose special cases by it.
struct Stage {
  int id;
  int finder;
  int sizes;
  int exclude;
  int single_digit;
  int no_complex_links;
  int no_complex_search;
  int internal_loops;
  int cands_step;
  int cands_link;
  int perm_min;
  int perm_max;
};

// Stage parameters; the two rows of stage 15 are its size variants.
static const Stage STAGE_1 = {1, FINDER_FPERM, TRUTH_SIZES_AUTO, 0, 0, 0, 1, 1, 3, 2, 3, 4};
static const Stage STAGE_2 = {2, FINDER_FPERM, TRUTH_SIZES_2_TO_5, 4, 1, 0, 0, 0, 3, 2, 1, 4};
static const Stage STAGE_3 = {3, FINDER_FPERM, TRUTH_SIZES_2_TO_5, 11, 0, 0, 1, 0, 3, 2, 1, 4};
static const Stage STAGE_4 = {4, FINDER_PSTEP, TRUTH_SIZES_2_TO_6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
static const Stage LOOP_STAGES[] = {
    {10, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 0, 0, 1, 1, 0, 2, 1, 3, 40},
    {11, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 11, 0, 1, 1, 1, 3, 3, 2, 100},
    {12, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 7, 0, 1, 1, 1, 3, 3, 2, 100},
    {13, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 12, 0, 1, 1, 1, 3, 3, 2, 100},
    {14, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 0, 0, 1, 1, 0, 3, 3, 3, 100},
};
static const Stage STAGE_15_MID = {15, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 0, 0, 1, 1, 0, 3, 3, 3, 177};
static const Stage STAGE_15_LATE = {15, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 0, 0, 1, 1, 1, 3, 3, 8, 500};
static const Stage STAGE_21 = {21, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 0, 0, 0, 1, 0, 2, 1, 3, 4};
static const Stage LATE_STAGES[] = {
    {22, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 11, 0, 1, 1, 1, 3, 3, 2, 33},
    {23, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 7, 0, 1, 1, 1, 3, 4, 1, 100},
    {24, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 12, 0, 1, 1, 1, 3, 4, 1, 100},
    {25, FINDER_FPERM, TRUTH_SIZES_1_TO_5, 0, 0, 1, 1, 0, 3, 2, 2, 100},
};

// FPERM's calls of one size, searched ahead on worker threads where it can.
struct SweepScope {
  bool on;
  // The active finder must be set before this, as set_stage does. The tests short-circuit, so the
  // destructor ends only a sweep that did begin, on early returns too.
  SweepScope(const int* targets, int count, int size)
      : on(g_active_finder == FINDER_FPERM && !g_finder_hook && fperm_sweep_begin(targets, count, size)) {}
  ~SweepScope() {
    if (on) fperm_sweep_end();
  }
};

int find_for_all_cands(int first, int last) {
  int n = g_path_count;
  const int* targets;
  bool hit = false;
  for (int s = first; s <= last; s++) {
    int count = collect_targets(&targets);
    SweepScope sweep(targets, count, s);
    for (int k = 0; k < count; k++) {
      int budget = g_stage_cap - n;
      // The budget is negative when a late size has shrunk the cap below the paths already stored,
      // say 1 - 4 = -3; no finder is called then.
      if (budget < 0) return n;
      int r = sweep.on ? timed_sweep_call(targets[k], k, budget) : timed_finder(targets[k], s, budget);
      if (g_stop_request.load() || g_finder_paths_full) return g_path_count;
      // The first nonzero result becomes the last size: in a sweep of 2 to 6, a result of 3 at
      // size 3 makes that the final size, though its other targets are still tried.
      if (r && !hit) {
        hit = true;
        last = r;
      }
      n = g_path_count;
      if (n >= g_stage_cap) return n;
    }
  }
  return n;
}

// What the schedule does after a stage.
enum : int { GO_ON, END_SCHEDULE, NEXT_SIZE };

struct Schedule {
  bool manual;
  bool solve;
  bool bigger;  // "Find Bigger Logic"
  bool more;    // "Find More Logic"
  int base_cap;
  int limit;
  int max_limit;
  // Zero until a bigger run first meets the cap, then EXTENSION; nonzero also marks the one extra
  // chance as spent.
  int extension;
  bool have_paths;
  int user_exclude;
};

static Schedule s_sched;

// The stage's own excluded families in the manual schedule.
static int manual_exclude(const Stage& st) {
  // These repeat the exclude values of the stage tables, which manual runs do not read, so a
  // change belongs in both places. set_stage joins them to the user's bits: 4 with stage 3's 11
  // gives 15.
  switch (st.id) {
    case 2: return 4;
    case 3:
    case 11:
    case 22: return 11;
    case 12:
    case 23: return 7;
    case 13:
    case 24: return 12;
    default: return 0;
  }
}

static void set_stage(const Stage& st) {
  g_active_finder = st.finder;
  g_finder_truth_sizes = s_sched.manual ? (i32)g_truth_sizes.load() : st.sizes;
  g_finder_truth_exclude = s_sched.manual ? (s_sched.user_exclude | manual_exclude(st)) : st.exclude;
  g_finder_single_digit = st.single_digit;
  // The other finder's stages leave these globals as they were, so each FPERM stage must write
  // them all.
  if (st.finder == FINDER_FPERM) {
    g_finder_no_complex_links = st.no_complex_links;
    g_finder_no_complex_search = st.no_complex_search;
    g_finder_internal_loops = st.internal_loops;
    g_finder_new_cands_step = st.cands_step;
    g_finder_new_cands_link = st.cands_link;
    g_finder_perm_min = st.perm_min;
    g_finder_perm_max = st.perm_max;
  } else {
    g_pstep_group_links = 1;
    g_pstep_internal_loops = 0;
    g_pstep_overlap_truths = 0;
  }
  build_nodes();
  g_stage_id = st.id;
}

// Runs one stage over sizes first..last; cap < 0 sweeps with the cap in
// force, else with that cap, putting the cap in force back afterwards.
static int run_stage(const Stage& st, int first, int last, int i, int cap) {
  set_stage(st);
  if (st.id == 2) g_fperm_fish_stage = 1;
  if (st.id == 3) g_fperm_als_stage = 1;
  if (st.id == 4) g_rank0_only |= 1;
  int in_force = g_stage_cap;
  if (cap >= 0) g_stage_cap = cap;
  find_for_all_cands(first, last);
  // Restored before the tests below, so filling a smaller stage cap does not by itself end the
  // schedule.
  g_stage_cap = in_force;
  g_fperm_fish_stage = 0;
  g_fperm_als_stage = 0;
  if (st.id == 4) g_rank0_only &= ~1;
  if (g_stop_request.load() || g_finder_paths_full) return END_SCHEDULE;
  if (!s_sched.have_paths && g_path_count > 0) {
    s_sched.have_paths = true;
    // Paths first found at size 5 set the limit to 7 in a bigger run and to 5 otherwise. This
    // happens once per run, or later finds would keep pushing the limit up.
    int l = i + (s_sched.bigger ? 2 : 0);
    s_sched.limit = l < s_sched.max_limit ? l : s_sched.max_limit;
  }
  if (g_path_count >= g_stage_cap) {
    if (s_sched.bigger && s_sched.extension == 0) {
      s_sched.extension = EXTENSION;
      return NEXT_SIZE;
    }
    return END_SCHEDULE;
  }
  return GO_ON;
}

// Cap of the sweeps of stages 2, 3 and 4.
static int small_stage_cap() { return s_sched.solve || s_sched.manual ? (int)STAGE_SMALL_CAP : -1; }

// All stages of size i, in order.
static int run_size(int i) {
  int a;
  // The cap counts all stored paths, not those of this size: 1 normally, 3 with more, and 6 once
  // the extension is set.
  if (i >= LATE_SIZE) g_stage_cap = s_sched.more ? s_sched.extension + 3 : 1;
  if (g_stage_enable_wings && i == 3) {
    g_stage_cap = STAGE_MORE_CAP;
    if ((a = run_stage(STAGE_1, 3, 3, i, -1)) != GO_ON) return a;
  }
  if (g_stage_enable_fish && i >= 2 && i <= 9) {
    g_stage_cap = STAGE_MORE_CAP;
    int f = i < 6 ? i : 6;
    // The loop ends at the limit, so the larger sizes are swept here: at a limit of 4 this covers
    // 4 to 6.
    if (s_sched.bigger && i == s_sched.limit) f = i + 2 < 6 ? i + 2 : 6;
    a = run_stage(STAGE_2, i, f, i, small_stage_cap());
    // A solve run keeps the raised cap for the stages that follow.
    if (!s_sched.solve) g_stage_cap = s_sched.base_cap;
    if (a != GO_ON) return a;
  }
  if (g_stage_enable_als && i >= 3) {
    if ((a = run_stage(STAGE_3, i, i, i, small_stage_cap())) != GO_ON) return a;
  }
  if (g_stage_enable_family8 && i >= 3) {
    if ((a = run_stage(STAGE_4, i, i, i, small_stage_cap())) != GO_ON) return a;
  }
  bool loops = g_stage_enable_loops && i >= LATE_SIZE - 2;
  if (loops) {
    // Mode 2 marks a value set by the schedule itself, so the reset below leaves a caller's other
    // mode alone. This branch returns before stages 21 to 25, which loops therefore replace from
    // size 8.
    if (g_finder_loop_mode == 0) g_finder_loop_mode = 2;
    a = GO_ON;
    if (i <= 12) a = run_stage(LOOP_STAGES[0], i, i, i, -1);
    for (int k = 1; k <= 3 && a == GO_ON && i <= 19; k++) a = run_stage(LOOP_STAGES[k], i, i, i, -1);
    if (a == GO_ON && i <= 12) a = run_stage(LOOP_STAGES[4], i, i, i, -1);
    if (a == GO_ON && i >= 12 && i <= 19) a = run_stage(STAGE_15_MID, i, i, i, -1);
    if (a == GO_ON && i >= 20) a = run_stage(STAGE_15_LATE, i, i, i, -1);
    if (g_finder_loop_mode == 2) g_finder_loop_mode = 0;
    return a;
  }
  if (i <= 12 && (a = run_stage(STAGE_21, i, i, i, -1)) != GO_ON) return a;
  if (i >= 8 && i <= 19)
    for (const Stage& st : LATE_STAGES)
      if ((a = run_stage(st, i, i, i, -1)) != GO_ON) return a;
  return GO_ON;
}

static int run_schedule(int first) {
  g_record_mode = RECORD_STAGED;
  g_finder_steps = 0;
  g_finder_paths_full = 0;
  g_stage_cap = s_sched.base_cap;
  s_sched.extension = 0;
  s_sched.have_paths = false;
  // The limit is read anew each turn because run_stage may change it.
  for (int i = first; i <= s_sched.limit; i++) {
    int a = run_size(i);
    if (a == END_SCHEDULE) break;
    if (a == NEXT_SIZE) continue;
  }
  g_shs_found_count = g_path_count;
  if (g_finder_loop_mode == 2) g_finder_loop_mode = 0;
  g_stage_id = STAGE_IDLE;
  return g_path_count;
}

static void begin_schedule(bool manual, bool solve) {
  u32 opt = g_shs_active_options.load();
  s_sched.manual = manual;
  s_sched.solve = solve;
  s_sched.bigger = opt & SHS_OPT_C;
  s_sched.more = opt & SHS_OPT_B;
  s_sched.base_cap = s_sched.more ? STAGE_MORE_CAP : STAGE_BASE_CAP;
  s_sched.user_exclude = truth_exclude_setting();
}

int staged_find(int auto_mode) {
  begin_schedule(false, auto_mode == 0);
  // A run changes the limit, so each entry sets it again.
  s_sched.limit = s_sched.max_limit = STAGE_SIZE_LIMIT;
  return run_schedule(1);
}

int manual_find() {
  begin_schedule(true, false);
  s_sched.limit = s_sched.max_limit = g_stage_max_truths;
  return run_schedule(g_stage_min_truths);
}
