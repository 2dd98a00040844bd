/*
 * Turns finder results into stored paths, orders them, rates whole puzzles and shows or applies a
 * path. record_path appends to g_paths; small paths may then be reduced, evaluated and classified,
 * which can also drop them again. sort_found_paths orders the listed ones by a key from size,
 * method slot and selector state. rate_puzzle works on its own, stepping the fast tables toward a
 * known solution. Results travel as marks in g_logic_marks, which describe_marks turns into text
 * and apply_marks writes into g_grid, so the marks must be filled before either runs.
 */
#include "engine/solver/path_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/bounded_text.h"
#include "engine/core/engine_lock.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/undo_ring.h"
#include "engine/host.h"
#include "engine/search/cand_bits.h"
#include "engine/search/fast_finders.h"
#include "engine/search/fast_index.h"
#include "engine/search/perms.h"
#include "engine/search/reduction.h"
#include "engine/solver/classifier.h"
#include "engine/solver/method_catalogue.h"
#include "engine/solver/puzzle_checks.h"
#include "engine/solver/result_text.h"
#include "engine/solver/step_solver.h"

i16 g_path_truth_counts[MAX_PATHa];
i32 g_path_perm_counts[MAX_PATHa];
i32 g_path_stage_ids[MAX_PATHa];
PathSortKey g_sort_keys[LISTED_PATHS];
i32 g_shown_count;
i32 g_recorded_count;
i32 g_uccc;

static const char* const FINDER_LABEL = "path";
static const char* const COMPLEX_LOGIC = "Complex Logic";

// Small enough for reduction, exact-cover evaluation and classification.
bool path_is_small(const PathRecord& p) {
  // Up to 9 bases always pass; 10 to 14 pass only when the finder supplied its own result and
  // reported neither large nor overflow.
  if (p.base_count <= 9) return true;
  return (p.flags & REPORT_OWN_RESULT) && p.base_count <= 14 && !(p.flags & (REPORT_LARGE | REPORT_OVERFLOW));
}

static void drop_last_path() {
  // Only the count goes down; the record keeps its old contents until the slot is reused, which is
  // why record_path clears its fields.
  if (g_path_count > 0) g_path_count--;
  g_cur_path = g_path_count > 0 ? g_path_count - 1 : 0;
}

// snprintf's "%s" without the format: every recorded path copies its text.
static void copy_text(char* out, size_t size, const char* text) {
  // Longer text is cut to size - 1 bytes to leave room for the terminator, so size must be at
  // least 1.
  const size_t n = strnlen(text, size - 1);
  std::memcpy(out, text, n);
  out[n] = 0;
}

static void fill_path_tables(int n, const char* name) {
  const PathRecord& p = g_paths[n];
  copy_text(g_path_names[n], PATH_NAME_SIZE, name);
  g_path_truth_counts[n] = p.base_count;
  g_path_perm_counts[n] = p.finder_limit;
  g_path_stage_ids[n] = p.stage;
}

// Result lists as marks: 1 eliminated, 4 assigned.
static void marks_from_lists(const ResultLists& lists, u8* marks) {
  std::memset(marks, 0, NCANDS);
  // The counts can run past the arrays, so they are capped before they serve as loop limits.
  int kills = lists.elim_count < MAX_ELIM_LIST ? lists.elim_count : MAX_ELIM_LIST;
  for (int i = 0; i < kills; i++)
    if (lists.elims[i] >= 0 && lists.elims[i] < NCANDS) marks[lists.elims[i]] = KILL_OUTSIDE;
  int assigns = lists.assign_count < MAX_ASSIGN_LIST ? lists.assign_count : MAX_ASSIGN_LIST;
  // Written second, so a candidate found in both lists ends up as assigned.
  for (int i = 0; i < assigns; i++)
    if (lists.assigns[i] >= 0 && lists.assigns[i] < NCANDS) marks[lists.assigns[i]] = KILL_ASSIGNED;
}

// The compact text of the logic marks' eliminations and assignments, cut to
// the description's length.
static void describe_marks(char* out) {
  static char text[COMPACT_TEXT_MAX];
  if (compact_result_text(g_logic_marks, text, COMPACT_ELIMS | COMPACT_ASSIGNS) < 0) text[0] = 0;
  std::snprintf(out, PATH_DESC_SIZE, "%.*s", (int)PATH_DESC_MAX, text);
}

int record_path(const FoundPath& found) {
  if (g_path_count >= MAX_PATHa) {
    log_fmt(LOG_NOTICE, "Paths limit = %d\n", (int)MAX_PATHa);
    g_stop_request = 1;
    return 0;
  }
  int n = g_path_count;
  int truths = found.levels;
  if (truths < 0) truths = 0;
  // The count is held between 0 and FINDER_MAX_DEPTH + 1 before it is used to read found.truths.
  if (truths > FINDER_MAX_DEPTH + 1) truths = FINDER_MAX_DEPTH + 1;
  const u32 flags = found.flags;
  // The target follows the truths and becomes the chain tail.
  if (add_path(found.truths, nullptr, truths, 0, flags | PATH_RECORDED, truths + 1) != PATH_STORED) return 0;
  PathRecord& p = g_paths[n];
  // The slot may hold data of a dropped or earlier path, and results left over from it would be
  // shown as this path's.
  std::memset(p.cand_result, 0, sizeof p.cand_result);
  p.elim_count = p.assign_count = 0;
  p.eval_values[0] = p.eval_values[1] = p.eval_values[2] = 0;
  p.perm_count = 0;
  p.key = 0;
  p.method = 0;
  p.class_bits = 0;
  g_cur_path = n;
  p.stage_short = (i16)g_stage_id;
  p.stage = g_stage_id;
  p.finder_limit = found.growth;
  p.finder_values[0] = (i16)found.reported_elims;
  p.finder_values[1] = (i16)found.reported_assigns;
  p.finder_extra = (flags & REPORT_OWN_RESULT) ? found.final_perms : 0;
  p.flags |= flags & PATH_FINDER_BITS;
  g_path_names[n][0] = 0;
  // The finder's text belongs to this path alone: the next report rewrites
  // it, and the step that applies the path shows it from here.
  if (n < LISTED_PATHS) copy_text(g_path_texts[n], PATH_TEXT_SIZE, found.text);

  const bool refine = (g_record_mode & RECORD_REFINE) && path_is_small(p);
  if (refine) {
    // The order matters: evaluation works on the reduced path, and the filters below read the
    // class bits, method and rank that these steps leave in the record.
    select_path(&p, 1);
    if (reduce_recorded_path(n) == DLX_FAILED) return 0;
    if (evaluate_path(n, 9 | VERIFY_SMALL_RUN) == DLX_FAILED) return 0;
    classify_path(n, 99, 2);
    // Counted in g_uccc rather than listed, and only while the finder mode is 0.
    if (g_finder_mode.load() == 0 && (p.class_bits & CLASS_UNCOVERED)) {
      drop_last_path();
      g_uccc++;
      return 0;
    }
    // A path without a method (0) is kept here, even if the root slot is off.
    if (g_shs_skip_unchecked.load() && p.method && method_state(p.method) == METHOD_OFF) {
      drop_last_path();
      return 0;
    }
    if (g_rank0_only && p.rank) {
      drop_last_path();
      return 0;
    }
    path_rating_key(&p);
    fill_path_tables(n, g_logic_name);
  } else {
    // An unrefined path skips the steps above, so its rank is not consulted: the rank 0 filter
    // refuses it outright.
    if (g_rank0_only) {
      drop_last_path();
      return 0;
    }
    fill_path_tables(n, COMPLEX_LOGIC);
  }

  if (g_find_mode) {
    if (n < LISTED_PATHS) {
      // The finder's lists, or the evaluation's for a refined path.
      marks_from_lists(refine ? result_lists() : found.result, g_logic_marks);
      std::memcpy(p.cand_result, g_logic_marks, NCANDS);
      describe_marks(g_path_desc[n]);
    }
    // The start position was saved when FIND set up, so nothing here may
    // replace the store by a step's single path.
    merge_logic_marks();
  }
  g_recorded_count++;
  return 1;
}

i64 rating_key_of(const PathRecord* path) {
  int method = path->method;
  i64 slot = 0;
  if (method >= 0 && method < METHOD_IDS) slot = g_method_slot[method].load(std::memory_order_acquire);
  // Size comes first through KEY_PER_TRUTH; the slot adds the user's method order.
  i64 key = (i64)path->base_count * KEY_PER_TRUTH + slot + KEY_BASE;
  if (g_logic_opts.load() & LOGIC_RATE_COUNTS)
    key += ((i64)(path->assign_count << 18) & 0x3c0000) | ((i64)(path->elim_count << 11) & 0x3f800);
  // A smaller key sorts earlier, so priority methods move toward the front.
  if (method_state(method) == METHOD_PRIORITY) key -= KEY_PRIORITY;
  return key;
}

void path_rating_key(PathRecord* path) {
  path->flags |= PATH_KEYED;
  i64 key = rating_key_of(path);
  // The record holds 32 bits, so the value is clamped; sorting uses the full 64-bit key instead.
  if (key > 0x7fffffff) key = 0x7fffffff;
  if (key < -0x7fffffff) key = -0x7fffffff;
  path->key = (i32)key;
}

int compare_path_keys(const PathSortKey* a, const PathSortKey* b) {
  if (a->key != b->key) return a->key < b->key ? -1 : 1;
  if (a->letters != b->letters) return a->letters < b->letters ? -1 : 1;
  if (a->target != b->target) return a->target < b->target ? -1 : 1;
  // qsort is not stable, so the path number settles the last ties and gives the same order each
  // time.
  if (a->path != b->path) return a->path < b->path ? -1 : 1;
  return 0;
}

static int compare_keys_qsort(const void* a, const void* b) {
  return compare_path_keys((const PathSortKey*)a, (const PathSortKey*)b);
}

int name_letter_code(const char* name) {
  int a = 0, b = 0;
  if (name && name[0]) {
    a = (unsigned char)name[0];
    b = (unsigned char)name[1];
  }
  if (a >= 'a' && a <= 'z') a -= 32;
  if (b >= 'a' && b <= 'z') b -= 32;
  // Packs the first two letters, ignoring case: "fish" gives 70 * 128 + 73 = 9033. A null or empty
  // name gives 0 and sorts first among equal keys.
  return (a * 128 + b) & 0x3fff;
}

int sort_found_paths() {
  // Names exist only for the first LISTED_PATHS paths, so later ones are left out of the order.
  int n = g_path_count < LISTED_PATHS ? g_path_count : LISTED_PATHS;
  if (n < 0) n = 0;
  for (int i = 0; i < n; i++) {
    const PathRecord& p = g_paths[i];
    PathSortKey& k = g_sort_keys[i];
    k.path = (i16)i;
    k.target = p.chain_tail;
    k.state = (u16)method_state(p.method);
    k.key = rating_key_of(&p);
    k.letters = (u16)name_letter_code(g_path_names[i]);
  }
  if (n > 1) std::qsort(g_sort_keys, (size_t)n, sizeof g_sort_keys[0], compare_keys_qsort);
  g_shown_count = n;
  // The best path becomes the current one.
  if (n > 0 && g_sort_keys[0].path < g_path_count) g_cur_path = g_sort_keys[0].path;
  return n;
}

// ---- Rating ------------------------------------------------------------------

static int solution_digit(const char* solution, int cell) {
  int v = (unsigned char)solution[cell];
  // Takes both digit characters and plain values: '7' and 7 each give 7.
  return v >= '1' && v <= '9' ? v - '0' : v;
}

static bool fast_grid_empty() {
  for (int cell = 0; cell < NCELLS; cell++)
    if (g_fast_masks[cell] & 0x1ff) return false;
  return true;
}

// Singles after a step; false on a contradiction or a refused compression.
static bool rating_singles() {
  if (fast_singles() < 0) return false;
  return compress_candidates(0) >= 0;
}

double rate_puzzle(const char* solution) {
  // Without exactly one solution there is nothing to steer the eliminations by.
  if (g_solution_count != 1 || !solution) return 0.0;
  int histogram[RATING_BINS] = {};
  int saved_record_mode = g_record_mode;
  g_pstep_group_links = g_pstep_internal_loops = g_pstep_overlap_truths = 0;
  g_singles_pending = 0;
  g_finder_steps = 0;
  g_stop_request = 0;
  g_record_mode = RECORD_RATING;
  init_fast_tables();
  grid_to_solver();
  g_finder_truth_exclude = 0;
  g_finder_single_digit = 0;
  g_finder_truth_sizes = 60;
  // Singles need only the cell masks: the index may refuse until they ran.
  compress_candidates(0);
  int singles = fast_singles();
  // Singles alone solve it, which rates 0; the record mode must be put back on this early exit
  // too.
  if (singles == NCELLS) {
    g_record_mode = saved_record_mode;
    return 0.0;
  }
  bool ok = singles >= 0;
  if (ok && compress_candidates(0) < 0) {
    log_text("Rating: too many candidates\n", LOG_NOTICE);
    ok = false;
  }
  g_solve_step = 0;
  while (ok) {
    int r = 0, target = -1;
    // Sizes grow from 1 and every wrong candidate is tried at one size before the next, so each
    // step uses the smallest size that eliminates something.
    for (int s = 1; s <= RATING_MAX_SIZE && !r && ok; s++) {
      for (int i = 0; i < g_fast_count; i++) {
        int x = g_fast_cand[i];
        // The solution's own candidates can never be eliminated, so no search is spent on them.
        if (solution_digit(solution, x / 9) == x % 9 + 1) continue;
        r = search_pstep(i, s, 1);
        // Checked before r is used, so the outcome of an interrupted search is not counted.
        if (g_stop_request.load()) {
          ok = false;
          break;
        }
        if (r) {
          target = x;
          break;
        }
      }
    }
    // No size up to RATING_MAX_SIZE gave an elimination, or the run was stopped: the puzzle gets
    // no rating rather than one from its first steps.
    if (!ok || !r) {
      ok = false;
      break;
    }
    // Results beyond the table are counted in the last bin.
    histogram[r < RATING_BINS - 1 ? r : RATING_BINS - 1]++;
    // Cleared before the removal, so that afterwards it speaks for this candidate alone.
    g_singles_pending = 0;
    remove_candidate(target);
    if (g_singles_pending && !rating_singles()) {
      ok = false;
      break;
    }
    if (fast_grid_empty() || g_fast_placed == NCELLS) break;
    // A rating stopped short of the solution rates nothing.
    if (++g_solve_step > MAX_SOLVE_STEPS - 1) {
      log_fmt(LOG_NOTICE, "Rating: no solution in %d steps\n", (int)MAX_SOLVE_STEPS);
      ok = false;
      break;
    }
  }
  // With n = 1 the rating is the largest step: steps of 2, 5 and 3 rate 5.0.
  double rating = ok ? top_n_average(histogram, 1) : RATING_NONE;
  g_record_mode = saved_record_mode;
  return rating;
}

void format_rating(char* out, int size, const char* fmt, double rating) {
  if (size <= 0) return;
  if (rating < 0)
    std::snprintf(out, (size_t)size, "%s", RATING_NONE_TEXT);
  else
    std::snprintf(out, (size_t)size, fmt, rating);
}

double top_n_average(const int histogram[RATING_BINS], int n) {
  if (n < 1) return 0.0;
  int taken = 0;
  long sum = 0;
  // Runs from the hardest bin down and leaves out bin 0. One step of 5 and two of 3 with n = 2
  // give (5 + 3) / 2 = 4.0; with fewer than n steps the average covers those there are.
  for (int bin = RATING_BINS - 1; bin >= 1 && taken < n; bin--) {
    for (int k = 0; k < histogram[bin] && taken < n; k++) {
      sum += bin;
      taken++;
    }
  }
  return taken ? (double)sum / taken : 0.0;
}

// ---- Step panel and the listed paths ---------------------------------------

static void panel_counts(int path, int step) {
  PathRecord& p = g_paths[path];
  StepPanel& sp = g_step_panel;
  int kind = 0;
  if (p.flags & PATH_SINGLES_STEP) {
    kind |= STEP_KIND_SINGLES;
    // This changes the path record itself, not just the panel, so later titles print the same
    // count. If both flags are set, the solution's zeros win.
    p.base_count = 1;
    p.chain_count = 1;
  }
  if (p.flags & PATH_SOLUTION_STEP) {
    kind |= STEP_KIND_SOLUTION;
    p.base_count = 0;
    p.chain_count = 0;
  }
  sp.kind = (i16)kind;
  sp.path_count = (i16)g_path_count;
  sp.path = (i16)path;
  // -1 leaves the step number in the panel as it was; load_path_display uses this.
  if (step != -1) sp.step = (i16)step;
  sp.state = (i16)method_state(p.method);
  sp.covers = p.eval_values[1];
  sp.truths = p.base_count;
  sp.live = (i16)g_bit_count;
  sp.placed = (i16)g_placed_count;
  sp.stage = (u8)(p.stage_short & 0xff);
  sp.perm_count = g_last_perm_count;
}


void step_description(int path, int step) {
  if (path < 0 || path >= MAX_PATHa) path = 0;
  // Must come before the title, because it can change the base_count printed there.
  panel_counts(path, step);
  const PathRecord& p = g_paths[path];
  StepPanel& sp = g_step_panel;
  cut_fmt(sp.title, sizeof sp.title, "%s[%d] %s. ", FINDER_LABEL, p.base_count, g_logic_name);
  std::snprintf(sp.text, sizeof sp.text, "%s", g_step_text);
  // True only for a chain without the eliminates flag; its marks are taken from the evaluation's
  // lists before they are described.
  if ((p.flags & (PATH_ELIMINATES | PATH_CHAIN)) == PATH_CHAIN) marks_from_lists(result_lists(), g_logic_marks);
  describe_marks(sp.description);
}

void start_step_description() {
  StepPanel& sp = g_step_panel;
  std::memset(&sp, 0, sizeof sp);
  int live = 0, placed = 0;
  for (int k = 0; k < NCANDS; k++) {
    live += (g_grid[k] & GRID_LIVE) != 0;
    placed += (g_grid[k] & 3) == GRID_PLACED;
  }
  sp.live = (i16)live;
  sp.placed = (i16)placed;
  sp.path_count = (i16)g_path_count;
  std::snprintf(sp.title, sizeof sp.title, "%s[%d] %s. ", FINDER_LABEL, 0, START_STEP_NAME);
}

// Marked eliminations become 0, assignments 1.
static void apply_marks(const u8* marks) {
  // Walks only the candidates in g_bit_cand; marks on others have no effect.
  for (int i = 0; i < g_bit_count && i < NCANDS; i++) {
    int c = g_bit_cand[i];
    if (c < 0 || c >= NCANDS) continue;
    u8 m = marks[c];
    // Elimination is tested first, so a mark of 5 (1 and 4) clears the candidate and does not
    // place it.
    if (m & 3)
      g_grid[c] = 0;
    else if (m & 4)
      g_grid[c] = GRID_PLACED;
  }
}

void load_path_display(int accumulated) {
  step_set_top(g_step_shown);
  int n = g_cur_path;
  if (n < 0 || n >= MAX_PATHa) n = 0;
  panel_counts(n, -1);
  StepPanel& sp = g_step_panel;
  const PathRecord& p = g_paths[n];
  // Later paths have no stored name, text or description, so stars stand in for them.
  if (n < LISTED_PATHS) {
    cut_fmt(sp.title, sizeof sp.title, "%s[%d] %s. ", FINDER_LABEL, p.base_count, g_path_names[n]);
    copy_cut(sp.text, sizeof sp.text, g_path_texts[n]);
    copy_cut(sp.description, sizeof sp.description, g_path_desc[n]);
  } else {
    std::snprintf(sp.title, sizeof sp.title, "%s[%d] *** ", FINDER_LABEL, p.base_count);
    std::snprintf(sp.text, sizeof sp.text, "%s", " *** ");
    std::snprintf(sp.description, sizeof sp.description, "%s", " *** ");
  }
  // The step is saved while the grid and the path list are still as they were, before the marks
  // change them.
  step_save_if_enabled(1);
  // Has to run before clear_kill_marks, which would empty the accumulated marks.
  apply_marks(accumulated ? g_kill_marks : g_logic_marks);
  clear_kill_marks();
  g_assign_count = 0;
  // The applied paths no longer match the changed grid, so the store is emptied and a new path
  // started.
  g_path_count = 0;
  g_kill = 0;
  new_path(1);
}

// A lone path with no bases is the blank one and counts as nothing to show.
int have_path_to_show() { return !(g_path_count == 1 && g_paths[0].base_count == 0); }

void apply_path_marks() {
  // Unlike load_path_display, this leaves the path list and the panel alone and saves no step.
  apply_marks(g_logic_marks);
  g_assign_count = 0;
  g_kill = 0;
}

int gui_load_path_display(int accumulated) { return gui_entry(load_path_display, accumulated); }

int gui_apply_path_marks() { return gui_entry(apply_path_marks); }
