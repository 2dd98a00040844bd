/*
 * Runs generate_puzzle with fixed seeds and checks the puzzles it keeps, its log and the status it
 * shows. The generator calls iteration_stub through a hook, which lets the test's s_inspect look
 * at the live globals and then asks for a stop once the iteration limit is reached. The fixture's
 * run sets up seed, options and limit, and copies the outcome out of the globals into a RunResult.
 * Everything passes through shared engine state, so a test must set s_inspect and load any
 * starting grid before it calls run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"
#include "tests/test_puzzle.h"

namespace {

// The stub behind g_gen_iteration_hook: stops the run after a fixed number
// of iterations and lets a test look at every iteration's state.
int s_iterations;
int s_stop_at;
std::function<void()> s_inspect;

// Inspection comes before the count, so the last iteration is seen too: with s_stop_at at 1,
// s_inspect runs once and then the stop is requested. s_inspect may also request the stop earlier
// itself.
void iteration_stub() {
  if (s_inspect) s_inspect();
  if (++s_iterations >= s_stop_at) g_stop_request = 1;
}

// The grid has nine bytes per cell, and the low two bits equal to 1 mean placed, whatever flags
// lie above them. Index 22 is cell 2, digit 5. Cells without a placed digit stay '0'.
std::string placed_digits(const u8* grid) {
  std::string s(81, '0');
  for (int k = 0; k < NCANDS; k++)
    if ((grid[k] & 3) == 1) s[k / 9] = (char)('1' + k % 9);
  return s;
}

int clue_count(const std::string& digits) {
  int n = 0;
  for (char c : digits) n += c != '0';
  return n;
}

// Compares each cell with the one half a turn away, 0 with 80 and 40 with itself. Only the
// presence of a clue counts, not its digit.
bool symmetric(const std::string& digits) {
  for (int cell = 0; cell < 81; cell++)
    if ((digits[cell] != '0') != (digits[80 - cell] != '0')) return false;
  return true;
}

// No digit twice in a row, a column or a box.
bool valid_clues(const std::string& d) {
  for (int a = 0; a < 81; a++) {
    if (d[a] == '0') continue;
    for (int b = a + 1; b < 81; b++) {
      if (d[b] != d[a]) continue;
      bool row = a / 9 == b / 9, col = a % 9 == b % 9;
      // Same band of three rows and same stack of three columns. Cells 10 and 20 differ in row and
      // column, but both give 0 and 0 here, so they share a box.
      bool box = a / 27 == b / 27 && a % 9 / 3 == b % 9 / 3;
      if (row || col || box) return false;
    }
  }
  return true;
}

// Held by value, so one run can be compared with the next after the globals are overwritten. A
// best below 0 means that nothing was kept.
struct RunResult {
  std::string grid;
  int iterations;
  int improvements;
  double best;
  std::string log;
};

class Generator : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    init_bt_tables();
    init_box_tables();
    init_fast_tables();
    g_search_mem_ready = 1;
    s_iterations = 0;
    s_stop_at = 1;
    s_inspect = nullptr;
    g_gen_iteration_hook = iteration_stub;
    g_board_posted = 0;
  }
  // Inspectors capture locals of the test by reference, so the hook and s_inspect are cleared
  // before anything could call them after the test has ended.
  void TearDown() override {
    g_gen_iteration_hook = nullptr;
    s_inspect = nullptr;
    g_gen_opts = 0;
    g_stop_request = 1;
    reset_paths();
  }
  // Resetting the log and the count gives each run its own text and its full limit. The grid is
  // not loaded here: a template run takes the clues that the test put there.
  static RunResult run(u64 seed, u32 opts, int stop_at) {
    headless_reset();
    seed_random(seed);
    g_gen_opts = opts;
    s_iterations = 0;
    s_stop_at = stop_at;
    generate_puzzle();
    return {placed_digits(g_grid), g_gen_iterations, g_gen_improvements, g_best_rating,
            headless_log_text()};
  }
};

// A run stopped before it keeps a puzzle makes none: the puzzle loaded
// before stays, the log says so, and no rating is shown while it ran.
TEST_F(Generator, StopBeforeAnyKeptPuzzleKeepsTheLoadedOne) {
  std::memset(g_grid, 0, sizeof g_grid);
  load_givens(kPuzzle);
  const std::string loaded = placed_digits(g_grid);
  // Starts as a non-empty word, so the empty string expected later proves that the inspector ran
  // and saw no rating.
  std::string shown_best = "unset";
  s_inspect = [&] {
    set_status_values(2);
    shown_best = g_status_values[6];
  };
  headless_reset();
  seed_random(4242);
  g_gen_opts = 20;
  s_stop_at = 1;
  EXPECT_EQ(generate_puzzle(), 0);
  EXPECT_EQ(placed_digits(g_grid), loaded);
  EXPECT_EQ(g_best_rating, -1.0);
  EXPECT_EQ(shown_best, "");
  const std::string log = headless_log_text();
  EXPECT_NE(log.find("Puzzle maker stopped: no puzzle made\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("New puzzle"), std::string::npos) << log;
  EXPECT_EQ(g_stop_request.load(), 1);
  // Undo does not lead back into the trial states of the run.
  EXPECT_EQ(g_undo_depth.load(), 0);
}

// Once a puzzle is kept the status shows its rating.
TEST_F(Generator, TheKeptRatingIsShownWhileTheRunGoesOn) {
  // The inspector waits for the first kept rating, reads the status and stops the run there, so
  // the text and the final rating belong to the same puzzle. The 400 is only an upper bound.
  std::string shown_best;
  s_inspect = [&] {
    if (g_best_rating < 0) return;
    set_status_values(2);
    shown_best = g_status_values[6];
    g_stop_request = 1;
  };
  RunResult r = run(777, 20, 400);
  ASSERT_GE(r.best, 0.0);
  char want[16];
  std::snprintf(want, sizeof want, "%4.2f", r.best);
  EXPECT_EQ(shown_best, want);
}

// Each run stops at its first kept puzzle: a run that kept nothing would
// leave the grid before it, and nothing to compare.
TEST_F(Generator, SameSeedOptionsAndStopGiveTheSameRun) {
  const u32 cases[] = {20, 20 | GEN_SYMMETRIC};
  s_inspect = [] {
    if (g_best_rating >= 0) g_stop_request = 1;
  };
  for (u32 opts : cases) {
    RunResult a = run(777, opts, 5000);
    ASSERT_GE(a.best, 0.0) << opts;
    RunResult b = run(777, opts, 5000);
    EXPECT_EQ(a.grid, b.grid) << opts;
    EXPECT_EQ(a.iterations, b.iterations) << opts;
    EXPECT_EQ(a.improvements, b.improvements) << opts;
    // Exact equality is meant: the same seed must repeat the same arithmetic, not merely come
    // close.
    EXPECT_EQ(a.best, b.best) << opts;
    RunResult other = run(778, opts, 5000);
    ASSERT_GE(other.best, 0.0) << opts;
    EXPECT_NE(a.grid, other.grid) << opts;
  }
}

// A kept puzzle is unique, its rating is what a fresh rating gives, and the
// report names that rating.
void expect_sound_result(const RunResult& r) {
  // A failed ASSERT leaves only this helper, and the calling test goes on with its own checks.
  ASSERT_GE(r.best, 0.0) << "nothing was kept";
  EXPECT_TRUE(valid_clues(r.grid));
  EXPECT_EQ(bt_solve_string(r.grid.c_str()), 1);
  g_solution_count = count_solutions(2);
  ASSERT_EQ(g_solution_count, 1);
  char solution[81];
  // Copied out first, so the rating's input does not depend on what rate_puzzle does with the
  // global solutions.
  std::memcpy(solution, g_bt_solutions[0], sizeof solution);
  EXPECT_DOUBLE_EQ(rate_puzzle(solution), r.best);
  char line[64];
  // Matches only the start of the report, so text such as ", minimal" may follow. A rating of 0
  // reads "New puzzle 0.00".
  std::snprintf(line, sizeof line, "New puzzle %4.2f", r.best);
  EXPECT_NE(r.log.find(line), std::string::npos) << r.log;
}

TEST_F(Generator, FreeRunKeepsAUniquePuzzleWithItsOwnRating) {
  RunResult r = run(31337, 20, 400);
  expect_sound_result(r);
  EXPECT_LE(clue_count(r.grid), GEN_FREE_CLUES + 1);
  EXPECT_GE(r.improvements, 1);
}

TEST_F(Generator, TargetZeroEndsAtTheFirstKeptRating) {
  RunResult r = run(99, 0, 3000);
  expect_sound_result(r);
  EXPECT_EQ(r.best, 0.0);
  // Had the stub ended the run, the count would be 3000; a lower one shows that the generator
  // stopped by itself on reaching its target.
  EXPECT_LT(s_iterations, 3000);
}

// Follows the highest rating through the whole run, because the final value alone would hide a
// harder puzzle that was kept and later replaced.
TEST_F(Generator, EasyTargetNeverKeepsAHarderPuzzle) {
  double worst = -1.0;
  s_inspect = [&] {
    if (g_best_rating > worst) worst = g_best_rating;
  };
  RunResult r = run(5150, 1, 600);
  EXPECT_LE(worst, 1.0);
  EXPECT_LE(r.best, 1.0);
}

// Checks both the saved accepted grid and the working grid at each iteration. The flags stay false
// after one failure, and the counter shows that the inspector ran at all.
TEST_F(Generator, SymmetricRunKeepsPairsAtEveryBest) {
  int checked = 0;
  bool all_symmetric = true, all_valid = true;
  s_inspect = [&] {
    std::string best = placed_digits(g_accept_saved_grid);
    std::string now = placed_digits(g_grid);
    all_symmetric = all_symmetric && symmetric(best) && symmetric(now);
    all_valid = all_valid && valid_clues(now);
    checked++;
  };
  RunResult r = run(2024, 20 | GEN_SYMMETRIC, 300);
  EXPECT_GT(checked, 0);
  EXPECT_TRUE(all_symmetric);
  EXPECT_TRUE(all_valid);
  EXPECT_TRUE(symmetric(r.grid));
  expect_sound_result(r);
  EXPECT_LE(clue_count(r.grid), GEN_SYMMETRIC_CLUES + 1);
}

// The template is copied before the run changes the grid. Its cells must stay filled, but their
// digits may differ from the loaded ones.
TEST_F(Generator, TemplateRunKeepsAClueInEveryTemplateCell) {
  load_givens(kPuzzle);
  std::string tmpl = placed_digits(g_grid);
  int n = clue_count(tmpl);
  bool kept = true, valid = true;
  s_inspect = [&] {
    std::string now = placed_digits(g_grid);
    for (int cell = 0; cell < 81; cell++)
      if (tmpl[cell] != '0' && now[cell] == '0') kept = false;
    valid = valid && valid_clues(now);
  };
  RunResult r = run(8, 20 | GEN_TEMPLATE, 400);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(valid);
  EXPECT_EQ(g_gen_target_clues, n);
  for (int cell = 0; cell < 81; cell++) {
    if (tmpl[cell] != '0') {
      EXPECT_NE(r.grid[cell], '0') << cell;
    }
  }
  // This run may end without a kept puzzle, and then only the template checks above apply.
  if (r.best >= 0) {
    expect_sound_result(r);
    EXPECT_LE(clue_count(r.grid), n + 1);
  }
}

TEST_F(Generator, MinimalRunsKeepMinimalPuzzles) {
  RunResult r = run(606, 20 | GEN_MINIMAL, 500);
  expect_sound_result(r);
  EXPECT_NE(r.log.find(", minimal\n"), std::string::npos) << r.log;
}

}  // namespace
