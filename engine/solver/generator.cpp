/*
 * Builds a sudoku with one solution by starting from a full random grid and making random clue
 * changes, keeping a change only while exactly one solution remains. generate_puzzle drives the
 * run: an iteration pushes an undo state, runs up to five passes of the current mode and hands a
 * successful move to after_move, which rates the puzzle and saves the best in g_accept_saved_grid.
 * Free adds and removals and the template moves act on g_grid and undo a failure. The other moves
 * are tried on g_clue_digits and reach g_grid only on success. g_nasa goes stale with a move, so
 * count_clues must run before it is compared.
 */
#include "engine/solver/generator.h"

#include <cstring>

#include "engine/core/grid.h"
#include "engine/core/hooks.h"
#include "engine/core/marks.h"
#include "engine/core/option_bits.h"
#include "engine/core/path_store.h"
#include "engine/core/random.h"
#include "engine/core/stopwatch.h"
#include "engine/core/undo_ring.h"
#include "engine/host.h"
#include "engine/solver/backtrack.h"
#include "engine/solver/classifier.h"
#include "engine/solver/path_record.h"
#include "engine/solver/puzzle_checks.h"
#include "engine/solver/random_grid.h"

i32 g_gen_mode;
i16 g_sym_partner[81];
u8 g_template_cells[81];
// -1 means nothing has been kept yet; 0 is a real rating, so a first puzzle rated 0 still replaces
// it.
double g_best_rating = -1.0;
double g_last_rating;
char g_best_clues[81];
i32 g_gen_iterations;
i32 g_gen_improvements;
i32 g_gen_ratings;
u64 g_gen_rating_ticks;
i32 g_gen_target_clues;
void (*g_gen_iteration_hook)();

enum : int {
  MOVE_PASSES = 5,
  FREE_DRAWS = 5,
  PAIR_TRIALS = 6,
  PICK_DRAWS = 3,
  TEMPLATE_DRAWS = 3,
  // Iterations a free run may spend on one grid before it starts over: 800 with nothing kept,
  // twice that when the best rating is exactly 0.
  RESTART_UNRATED = 800,
  RESTART_RATED_ZERO = 1600,
  // Tested with < while REPAINT_CLUES is tested with <=, so both let 47 clues through and stop 48.
  REPAINT_BEST_CLUES = 48,
  REPAINT_CLUES = 47,
  STATUS_EVERY = 30,
  REPAINT_EVERY = 80,
  SLEEP_EVERY = 500,
  // Targets up to this level never keep a harder puzzle.
  EASY_TARGET = 4,
};
static const double FALL_BACK_SHARE = 0.335;

static bool s_partners_built;
// Once a best puzzle has been drawn, the periodic repaint stays off for the rest of the run, so
// trial states do not replace it on the board.
static bool s_repainted_best;

static void build_partners() {
  if (s_partners_built) return;
  // Point reflection through the centre: cell 0 pairs with 80, cell 10 with 70, and cell 40 with
  // itself, which the pair moves treat as a special case.
  for (int cell = 0; cell < 81; cell++) g_sym_partner[cell] = (i16)(80 - cell);
  s_partners_built = true;
}

static void count_clues() {
  g_nasa = 0;
  g_report_cands = 0;
  for (int k = 0; k < NCANDS; k++) {
    g_nasa += grid_byte_placed(g_grid[k]);
    g_report_cands += grid_byte_live(g_grid[k]);
  }
}

// An empty range gives 0 and never reaches rng_below.
static int draw(int n) { return n > 0 ? (int)rng_below((u32)n) : 0; }

// True when a clue of the clue grid in a peer cell of cell holds digit.
static bool clue_conflicts(int cell, int digit) {
  // The cell's own entry is skipped, so the answer also holds for a digit meant to replace its
  // clue. For cell 40, r0 and c0 are 3, and i = 5 gives box cell (3 + 1) * 9 + 3 + 2 = 41.
  int r = cell / 9, c = cell % 9, r0 = r / 3 * 3, c0 = c / 3 * 3;
  for (int i = 0; i < 9; i++) {
    int row_cell = r * 9 + i, col_cell = i * 9 + c, box_cell = (r0 + i / 3) * 9 + c0 + i % 3;
    if (row_cell != cell && g_clue_digits[row_cell] == digit) return true;
    if (col_cell != cell && g_clue_digits[col_cell] == digit) return true;
    if (box_cell != cell && g_clue_digits[box_cell] == digit) return true;
  }
  return false;
}

// During a pair move g_grid still shows the position before it, while g_clue_digits already holds
// the trial clues, so a digit has to pass both tests.
static bool digit_fits(int cell, int d) {
  return grid_byte_live(g_grid[cell * 9 + d]) && !clue_conflicts(cell, d + 1);
}

// Grid move: keep it when unique, else back to the iteration's state.
static bool test_grid_move() {
  remove_peers_all();
  if (count_solutions_only(2) == 1) return true;
  // Relies on the undo_push_light that generate_puzzle makes before the first pass.
  undo_pop_light();
  return false;
}

static bool free_add() {
  for (int t = 0; t < FREE_DRAWS; t++) {
    int k = draw(NCANDS);
    // Draws that miss a live candidate are only skipped; the first hit is the one move tried,
    // whether or not it survives the uniqueness test.
    if (!grid_byte_live(g_grid[k])) continue;
    place_digit(k, 1);
    return test_grid_move();
  }
  return false;
}

static bool free_remove() {
  for (int t = 0; t < FREE_DRAWS; t++) {
    int k = draw(NCANDS);
    if (!grid_byte_placed(g_grid[k])) continue;
    place_digit(k, 2);
    return test_grid_move();
  }
  return false;
}

// Returns 1 moved, 0 no move, -1 the pass ends.
static int free_move_clue() {
  // The trials change only g_clue_digits, so a failed one is taken back by restoring two digits,
  // without the undo ring.
  if (list_clues(1)) return 0;
  for (int t = 0; t < PAIR_TRIALS; t++) {
    int k = g_placed_list[draw(g_placed_list_count)];
    int d = -1;
    for (int i = 0; i < PICK_DRAWS && d < 0; i++) {
      int c = g_live_list[draw(g_live_list_count)];
      if (c / 9 != k / 9) d = c;
    }
    // All three picks fell in the cell being emptied. The run loop treats -1 like 0 and goes on to
    // its next pass.
    if (d < 0) return -1;
    char old_k = g_clue_digits[k / 9], old_d = g_clue_digits[d / 9];
    g_clue_digits[k / 9] = 0;
    // A candidate number is cell * 9 + digit - 1: 363 is cell 40 with digit 4.
    g_clue_digits[d / 9] = (char)(d % 9 + 1);
    if (count_clues_only() == 1) {
      place_digit(k, 2);
      place_digit(d, 1);
      remove_peers_all();
      return 1;
    }
    g_clue_digits[k / 9] = old_k;
    g_clue_digits[d / 9] = old_d;
  }
  return 0;
}

static int free_pass() {
  count_clues();
  // With a target of 22, 21 clues try an add and 23 a removal; at 22, or when that attempt fails,
  // one clue moves and the count stays the same.
  if (g_nasa < g_gen_target_clues && free_add()) return 1;
  if (g_nasa > g_gen_target_clues && free_remove()) return 1;
  return free_move_clue();
}

// The cell must hold a clue: digit 0 would give the last candidate of the cell before. Callers
// therefore take the number before they clear the cell.
static int clue_cand(int cell) { return cell * 9 + g_clue_digits[cell] - 1; }

static int pair_remove() {
  list_clues(0);
  if (!g_placed_list_count) return 0;
  for (int t = 0; t < PAIR_TRIALS; t++) {
    int v = g_placed_list[draw(g_placed_list_count)];
    int cell = v / 9, p = g_sym_partner[cell];
    // Both cells of a pair must hold clues; a lone one is passed over, and the trial is used up.
    if (p != cell && !g_clue_digits[p]) {
      log_text("error3\n", LOG_DETAIL);
      continue;
    }
    char old_c = g_clue_digits[cell], old_p = g_clue_digits[p];
    int cand_p = clue_cand(p);
    g_clue_digits[cell] = 0;
    g_clue_digits[p] = 0;
    if (count_clues_only() == 1) {
      place_digit(v, 2);
      // The centre is its own partner, so its single clue must not be taken out twice.
      if (p != cell) place_digit(cand_p, 2);
      remove_peers_all();
      return 1;
    }
    g_clue_digits[cell] = old_c;
    g_clue_digits[p] = old_p;
  }
  return 0;
}

static int pair_add() {
  list_clues(0);
  if (!g_live_list_count) return 0;
  for (int t = 0; t < PAIR_TRIALS; t++) {
    int v = g_live_list[draw(g_live_list_count)];
    int cell = v / 9, p = g_sym_partner[cell];
    // The centre takes a single digit, which is the one way a symmetric grid changes between an
    // odd and an even clue count.
    if (p == cell) {
      g_clue_digits[cell] = (char)(v % 9 + 1);
      if (count_clues_only() == 1) {
        place_digit(v, 1);
        remove_peers_all();
        return 1;
      }
      g_clue_digits[cell] = 0;
      continue;
    }
    if (g_clue_digits[p]) {
      log_text("error2\n", LOG_DETAIL);
      continue;
    }
    // The partner digit is drawn with v already in the clue grid, so the
    // pair never repeats a digit in a house they share.
    g_clue_digits[cell] = (char)(v % 9 + 1);
    int d = -1;
    for (int i = 0; i < PICK_DRAWS && d < 0; i++) {
      int x = draw(9);
      if (digit_fits(p, x)) d = x;
    }
    // No partner digit was found in three draws: the whole add ends here, not just this trial, and
    // symmetric_pass goes on to pair_move.
    if (d < 0) {
      g_clue_digits[cell] = 0;
      return 0;
    }
    g_clue_digits[p] = (char)(d + 1);
    if (count_clues_only() == 1) {
      place_digit(v, 1);
      place_digit(p * 9 + d, 1);
      remove_peers_all();
      return 1;
    }
    g_clue_digits[cell] = 0;
    g_clue_digits[p] = 0;
  }
  return 0;
}

static int pair_move() {
  count_clues();
  // Above 43 clues only pairs are removed or added, and the recount just before keeps this test
  // current.
  if (g_nasa > GEN_MAX_PAIR_MOVE_CLUES || list_clues(2)) return 0;
  for (int t = 0; t < PAIR_TRIALS; t++) {
    int k = g_placed_list[draw(g_placed_list_count)];
    int kc = k / 9;
    if (kc == GEN_CENTRE_CELL) continue;
    int c = -1;
    for (int i = 0; i < PICK_DRAWS && c < 0; i++) {
      int x = g_live_list[draw(g_live_list_count)];
      if (x / 9 != kc && x / 9 != GEN_CENTRE_CELL) c = x;
    }
    if (c < 0) return -1;
    int cc = c / 9, kp = g_sym_partner[kc], cp = g_sym_partner[cc];
    // The old pair must be complete and the new one's partner cell empty. This also refuses a move
    // into kp, because its partner kc still holds its clue here.
    if (!g_clue_digits[kp] || g_clue_digits[cp]) continue;
    int cand_kp = clue_cand(kp);
    char old_k = g_clue_digits[kc], old_kp = g_clue_digits[kp];
    g_clue_digits[kc] = 0;
    g_clue_digits[kp] = 0;
    g_clue_digits[cc] = (char)(c % 9 + 1);
    int d = -1;
    // Digits are tried in rising order, not drawn, so the partner gets the lowest one that fits
    // beside the clue just written to cc.
    for (int x = 0; x < 9 && d < 0; x++) {
      if (digit_fits(cp, x)) d = x;
    }
    if (d < 0) {
      log_text("bad here\n", LOG_ERROR);
      // cp has not been written yet, so three cells are enough to restore the clue grid.
      g_clue_digits[kc] = old_k;
      g_clue_digits[kp] = old_kp;
      g_clue_digits[cc] = 0;
      continue;
    }
    g_clue_digits[cp] = (char)(d + 1);
    if (count_clues_only() == 1) {
      place_digit(k, 2);
      place_digit(cand_kp, 2);
      place_digit(c, 1);
      place_digit(cp * 9 + d, 1);
      remove_peers_all();
      return 1;
    }
    g_clue_digits[kc] = old_k;
    g_clue_digits[kp] = old_kp;
    g_clue_digits[cc] = 0;
    g_clue_digits[cp] = 0;
  }
  return 0;
}

static int symmetric_pass() {
  // Removal comes first and does not look at the target, so the count falls whenever a pair can
  // go; adding and moving get their turn only when that fails.
  int r = pair_remove();
  if (r) return r;
  r = pair_add();
  if (r) return r;
  return pair_move();
}

static bool template_change() {
  list_clues(0);
  int cell = -1;
  for (int t = 0; t < TEMPLATE_DRAWS && cell < 0; t++) {
    int x = draw(81);
    if (g_template_cells[x]) cell = x;
  }
  // A template cell keeps a clue through the whole run: this move swaps its digit and
  // template_remove leaves the cell alone.
  if (cell < 0 || !g_clue_digits[cell]) return false;
  int j = g_clue_digits[cell];
  int nd = 0;
  for (int t = 0; t < TEMPLATE_DRAWS && !nd; t++) {
    int x = draw(9) + 1;
    // Only a digit absent from the cell's peers keeps the grid valid.
    if (x != j && !clue_conflicts(cell, x)) nd = x;
  }
  if (!nd) return false;
  place_digit(cell * 9 + j - 1, 2);
  place_digit(cell * 9 + nd - 1, 1);
  return test_grid_move();
}

static bool template_remove() {
  count_clues();
  // Stops once as many clues are left as the template has cells.
  if (g_nasa <= g_gen_target_clues) return false;
  for (int t = 0; t < TEMPLATE_DRAWS; t++) {
    int k = draw(NCANDS);
    if (!grid_byte_placed(g_grid[k]) || g_template_cells[k / 9]) continue;
    place_digit(k, 2);
    return test_grid_move();
  }
  return false;
}

static int template_pass() {
  if (template_change()) return 1;
  return template_remove() ? 1 : 0;
}

static void reset_undo_indices() {
  // Run at the start of every iteration, so trial states do not pile up in the ring.
  g_undo_first = g_undo_cur = g_undo_last = 0;
  g_undo_depth = 0;
  g_undo_span = 0;
}

static void new_grid() {
  u32 opts = g_gen_opts;
  if (opts & GEN_TEMPLATE) {
    // The template is the set of filled cells on the board and must be read before
    // make_random_grid overwrites g_grid. Their number becomes the target count.
    int n = 0;
    for (int cell = 0; cell < 81; cell++) {
      u8 has = 0;
      for (int d = 0; d < 9; d++) has |= grid_byte_placed(g_grid[cell * 9 + d]);
      g_template_cells[cell] = has;
      n += has;
    }
    g_gen_target_clues = n;
    while (!make_random_grid()) {
    }
    g_gen_mode = GEN_MODE_TEMPLATE;
  } else if (opts & GEN_SYMMETRIC) {
    while (!make_random_grid()) {
    }
    g_gen_mode = GEN_MODE_SYMMETRIC;
    g_gen_target_clues = GEN_SYMMETRIC_CLUES;
  } else {
    while (!make_random_grid()) {
    }
    g_gen_target_clues = GEN_FREE_CLUES;
  }
  count_clues();
  g_nasa = 81;
  std::memcpy(g_accept_saved_grid, g_grid, sizeof g_accept_saved_grid);
  g_last_rating = 0.0;
  // Below any finished rating, so the first one passes the >= test in after_move.
  g_best_rating = -1.0;
  // A best clue grid of an earlier grid or run must not keep this one's
  // equal puzzle from being rated.
  std::memset(g_best_clues, 0, sizeof g_best_clues);
  if (count_solutions_only(2) != 1) log_text("backtrack>1\n", LOG_ERROR);
  // The restart limits count from this grid, so a restart begins a fresh 800 iterations.
  g_gen_iterations = 0;
}

// Rates g_grid with its own solution; leaves grid and solution as they were.
// False when the rating was cut short by a stop request.
static bool rate_current(double* rating) {
  *rating = 0.0;
  // Too many clues counts as a finished rating of 0, not as a failure, so such a puzzle can still
  // be kept.
  if (g_nasa > GEN_MAX_RATED_CLUES) return true;
  if (g_stop_request) return false;
  if (count_solutions(2) != 1) return false;
  char solution[81];
  std::memcpy(solution, g_bt_solutions[0], sizeof solution);
  i32 saved_count = g_solution_count;
  // Only the visualizer bit is cleared, and it is set again below only if it was set before; other
  // layout bits may change meanwhile.
  u32 saved_layout = g_layout_opts.fetch_and(~(u32)LAYOUT_VISUALIZER);
  undo_push_light();
  // rate_puzzle returns 0 at once unless this count is 1.
  g_solution_count = 1;
  u64 t0 = read_tick();
  *rating = rate_puzzle(solution);
  g_gen_rating_ticks += read_tick() - t0;
  g_gen_ratings++;
  undo_pop_light();
  g_solution_count = saved_count;
  if (saved_layout & LAYOUT_VISUALIZER) g_layout_opts.fetch_or(LAYOUT_VISUALIZER);
  // rate_puzzle clears the request when it starts, so one seen here arrived while it ran and its
  // result is not to be used.
  return !g_stop_request;
}

// After a successful move; true when the target is reached.
static bool after_move() {
  count_clues();
  if (g_gen_mode != GEN_MODE_TEMPLATE) {
    list_clues(0);
    // The clues equal the best puzzle's, so rating them again would tell nothing new.
    if (std::memcmp(g_clue_digits, g_best_clues, sizeof g_best_clues) == 0) return false;
  }
  // Only free mode starts over. In template mode a second new_grid would take the template from
  // the random grid instead of the user's cells.
  if (g_gen_mode == GEN_MODE_FREE &&
      ((g_gen_iterations > RESTART_UNRATED && g_best_rating < 0) ||
       (g_gen_iterations > RESTART_RATED_ZERO && g_best_rating == 0))) {
    new_grid();
    return false;
  }
  // Rating is slow, so it waits until the count is near the target: with 22, a puzzle of 23 clues
  // is rated and one of 24 is not.
  if (g_nasa > g_gen_target_clues + 1) return false;
  if ((g_gen_opts & GEN_MINIMAL) && g_gen_mode == GEN_MODE_FREE) {
    make_minimal();
    // make_minimal can take clues out, so the count is stale after it.
    count_clues();
  }
  double rating;
  if (!rate_current(&rating)) return false;
  g_last_rating = rating;
  // A puzzle the rating could not finish is neither kept nor a target.
  if (rating < 0) {
    if (g_best_rating > 0) std::memcpy(g_grid, g_accept_saved_grid, sizeof g_accept_saved_grid);
    return false;
  }
  int target = (int)(g_gen_opts & GEN_TARGET_MASK);
  // With target 3 a puzzle rated 4 is refused; with target 7 one rated 9 is kept and ends the run.
  bool keep = !(target <= EASY_TARGET && rating > target);
  // An equal rating replaces the best, which lets the search drift among puzzles of the same
  // rating.
  if (keep && rating >= g_best_rating) {
    g_best_rating = rating;
    std::memcpy(g_accept_saved_grid, g_grid, sizeof g_accept_saved_grid);
    list_clues(0);
    std::memcpy(g_best_clues, g_clue_digits, sizeof g_best_clues);
    g_gen_improvements++;
    hook_status_values(2);
    gui_callback(104, 1);
    if (g_nasa < REPAINT_BEST_CLUES && !hook_board_posted()) {
      refresh_display();
      s_repainted_best = true;
    }
    if (g_best_rating >= target) return true;
  }
  // With a best of 6.0, a rating below 2.01 sends the search back to the best grid. While the best
  // is 0 or -1 this cannot happen, because the rating here is at least 0.
  if (rating < FALL_BACK_SHARE * g_best_rating)
    std::memcpy(g_grid, g_accept_saved_grid, sizeof g_accept_saved_grid);
  return false;
}

static int run_pass_of_mode() {
  switch (g_gen_mode) {
    case GEN_MODE_SYMMETRIC: return symmetric_pass();
    case GEN_MODE_TEMPLATE: return template_pass();
    default: return free_pass();
  }
}

int generate_puzzle() {
  g_stop_request = 0;
  hook_stop_spinning();
  // Switched off for the run and put back at the end, on both outcomes.
  u32 saved_filter = g_digit_filter.exchange(0);
  clear_cand_colours();
  clear_temp_marks();
  clear_cell_colours();
  clear_class_work();
  clear_kill_marks();
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  reset_paths();
  g_path_count = 1;
  g_cur_path = 0;
  // A run stopped before it keeps a puzzle leaves this one on the board.
  static u8 loaded[NCANDS];
  std::memcpy(loaded, g_grid, sizeof loaded);
  hook_status_labels(2);
  hook_select_draw_target(1);
  record_time((long)read_tick());
  build_partners();
  g_gen_mode = GEN_MODE_FREE;
  g_gen_improvements = 0;
  g_gen_ratings = 0;
  g_gen_rating_ticks = 0;
  s_repainted_best = false;
  new_grid();

  for (;;) {
    reset_undo_indices();
    undo_push_light();
    int moved = 0;
    // Stops at the first pass that moves; 0 and -1 both lead to another try.
    for (int pass = 0; pass < MOVE_PASSES && moved <= 0; pass++) moved = run_pass_of_mode();
    if (moved > 0 && after_move()) break;
    if (g_gen_iteration_hook) g_gen_iteration_hook();
    if (g_stop_request) break;
    if (g_gen_iterations % STATUS_EVERY == 0) {
      hook_status_values(2);
      gui_callback(104, 1);
    }
    if (g_gen_iterations % SLEEP_EVERY == 0) msleep(1);
    if (g_gen_iterations % REPAINT_EVERY == 0 && !s_repainted_best) {
      count_clues();
      if (g_nasa <= REPAINT_CLUES && !hook_board_posted()) refresh_display();
    }
    g_gen_iterations++;
  }

  // A stopped run also counts as made when it kept something, even if the target was not reached.
  const bool made = g_best_rating >= 0;
  if (made) {
    std::memcpy(g_grid, g_accept_saved_grid, sizeof g_accept_saved_grid);
    g_last_rating = g_best_rating;
    count_clues();
    if ((g_gen_opts & GEN_MINIMAL) && g_gen_mode == GEN_MODE_FREE) make_minimal();
    g_check_result = 0;
    accept_grid(1);
  } else {
    std::memcpy(g_grid, loaded, sizeof loaded);
    g_last_rating = 0.0;
    count_clues();
    log_text("Puzzle maker stopped: no puzzle made\n", LOG_NOTICE);
  }
  // The ring holds only trial states now: nothing to undo into.
  reset_undo_indices();
  hook_stop_spinning();
  g_digit_filter = saved_filter;
  g_stop_request = 1;
  update_maker_button();
  hook_select_draw_target(0);
  hook_reset_path_display();
  return made ? 1 : 0;
}
