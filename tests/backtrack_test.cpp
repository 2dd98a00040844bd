/*
 * Checks a backtracking Sudoku solver, its lookup tables, its puzzle-file runner and a seeded
 * random grid generator against known grids and hand-computed values. The solver works on global
 * digit and mask arrays of 81 cells, numbered row * 9 + column, and leaves its results in global
 * solution, count and log state. Tests therefore reset or fill those globals first, call the
 * engine, then read the globals before another solve replaces them. The generator tests work on
 * separate arrays and a global random state, and pass finished grids back through the solver as a
 * cross-check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/child_run.h"
#include "headless/headless_host.h"
#include "tests/test_data.h"

namespace {

// Takes digit values 0-9, not characters, and reads exactly 81 of them, so no terminator is
// needed. An empty cell comes out as '0'.
std::string digits_text(const char* d) {
  std::string s(81, '0');
  for (int i = 0; i < 81; i++) s[i] = (char)('0' + d[i]);
  return s;
}

// The one solution of kPuzzle17 below; several tests solve that puzzle and compare with this text,
// so the two must change together.
const char* kSolved =
    "793684512486512937125973846932751684578246391641398725319465278857129463264837159";
const char* kPuzzle17 =
    "000000010400000000020000000000050604008000300001090000300400200050100000000807000";

// Every row, column and box of an 81-digit text holds 1-9 once.
bool valid_solution(const std::string& s) {
  if (s.size() != 81) return false;
  for (int h = 0; h < 27; h++) {
    int seen = 0;
    for (int i = 0; i < 9; i++) {
      // h counts 27 houses: 0-8 rows, 9-17 columns, 18-26 boxes. For h = 22 and i = 4 the box is
      // 4, and 30 + 10 gives cell 40, the centre of the grid.
      int cell = h < 9 ? h * 9 + i : h < 18 ? i * 9 + (h - 9) : g_box_origins[h - 18] + g_box_offsets[i];
      int d = s[cell] - '0';
      if (d < 1 || d > 9) return false;
      seen |= 1 << (d - 1);
    }
    // Nine digits in range set all nine bits just when none repeats, so a duplicate shows up here
    // as a missing bit.
    if (seen != 0x1ff) return false;
  }
  return true;
}

// Finds a unique rectangle (two rows, two columns, two boxes) in a solution
// whose rows and columns differ from those of avoid: blanking its four cells
// adds exactly a factor of two to the solutions.
bool find_rectangle(const std::string& s, const int* avoid, int cells[4]) {
  auto used = [&](int r, int c) {
    if (!avoid) return false;
    for (int i = 0; i < 4; i++)
      if (avoid[i] / 9 == r || avoid[i] % 9 == c) return true;
    return false;
  };
  for (int r1 = 0; r1 < 9; r1++)
    for (int r2 = r1 + 1; r2 < 9; r2++)
      for (int c1 = 0; c1 < 9; c1++)
        for (int c2 = c1 + 1; c2 < 9; c2++) {
          // Exactly one of the two pairs must share a band of three. Rows 0 and 1 with columns 0
          // and 3 pass; with columns 0 and 1 all four cells lie in one box, and rows 0 and 3 with
          // columns 0 and 3 span four boxes.
          if ((r1 / 3 == r2 / 3) == (c1 / 3 == c2 / 3)) continue;  // two boxes
          // Two opposite corners cover both rows and both columns, so the other two corners need
          // no test.
          if (used(r1, c1) || used(r2, c2)) continue;
          // With equal digits on each diagonal, swapping the two digits leaves the contents of
          // each row, column and box unchanged, which gives the second solution.
          if (s[r1 * 9 + c1] == s[r2 * 9 + c2] && s[r1 * 9 + c2] == s[r2 * 9 + c1]) {
            // Since r1 < r2 and c1 < c2, cells[0] is the lowest cell number. SolutionCounts relies
            // on that when it compares the first blank cell.
            cells[0] = r1 * 9 + c1;
            cells[1] = r1 * 9 + c2;
            cells[2] = r2 * 9 + c1;
            cells[3] = r2 * 9 + c2;
            return true;
          }
        }
  return false;
}

// Givens with their own digit's mask, empty cells with all nine (the
// solver drops what the givens rule out), solved with any limit.
int solve_with_limit(const std::string& text, int limit) {
  bt_reset();
  for (int i = 0; i < 81; i++) {
    int d = text[i] - '0';
    g_bt_digits[i] = (char)d;
    // Bit d - 1 stands for digit d, so a given 5 becomes 0x010.
    g_bt_masks[i] = (u16)(d ? 1 << (d - 1) : 0x1ff);
  }
  // The result is read from the solution count, because bt_solve itself returns a status such as
  // BT_SOLVED or BT_FAIL.
  bt_solve(1, limit, 0);
  return g_bt_solution_count;
}

class Backtrack : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_reset();
    bt_reset();
  }
};

TEST(BacktrackTables, MasksAndBoxes) {
  // Lowest digits count from 1, with 0 for an empty mask. 0x0a4 has bits 2, 5 and 7, so digits 3,
  // 6 and 8: three present, lowest 3, six missing.
  struct Case {
    int mask, pop, low, missing;
  } cases[] = {{0, 0, 0, 9}, {1, 1, 1, 8}, {0x100, 1, 9, 8}, {0x1ff, 9, 1, 0}, {0x0a4, 3, 3, 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(g_mask_popcount[c.mask], c.pop) << c.mask;
    EXPECT_EQ(g_mask_lowest[c.mask], c.low) << c.mask;
    EXPECT_EQ(g_mask_missing[c.mask], c.missing) << c.mask;
  }
  // This table counts from 0, unlike g_mask_lowest: mask 1 gives index 0 here but digit 1 there.
  for (int k = 0; k < 9; k++) EXPECT_EQ(g_bit_digit_index[1 << k], k);
  const int origins[9] = {0, 3, 6, 27, 30, 33, 54, 57, 60};
  const int offsets[9] = {0, 1, 2, 9, 10, 11, 18, 19, 20};
  for (int i = 0; i < 9; i++) {
    EXPECT_EQ(g_box_origins[i], origins[i]);
    EXPECT_EQ(g_box_offsets[i], offsets[i]);
  }
  EXPECT_EQ(g_box_start_of_cell[40], 30);
  EXPECT_EQ(g_box_of_cell[40], 4);
  EXPECT_EQ(g_box_start_of_cell[80], 60);
  EXPECT_EQ(g_box_of_cell[26], 2);
  EXPECT_EQ(g_box_of_cell[54], 6);
}

TEST_F(Backtrack, SeventeenClueSampleMatchesKnownSolutions) {
  std::vector<std::string> puzzles = data_lines("puzzles-17clue.txt"),
                           solutions = data_lines("puzzles-17clue.solutions.txt");
  ASSERT_EQ(puzzles.size(), solutions.size());
  ASSERT_GT(puzzles.size(), 1000u);
  int checked = 0;
  // A step of 97 samples the whole list in reasonable time. More than 500 checks need at least
  // 48501 puzzles, so a shortened data file fails below.
  for (size_t i = 0; i < puzzles.size(); i += 97) {
    ASSERT_EQ(bt_solve_string(puzzles[i].c_str()), 1) << "puzzle " << i;
    ASSERT_EQ(digits_text(g_bt_solutions[0]), solutions[i]) << "puzzle " << i;
    checked++;
  }
  EXPECT_GT(checked, 500);
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(Backtrack, SolvedGridSolvesToItself) {
  ASSERT_EQ(bt_solve_string(kSolved), 1);
  EXPECT_EQ(digits_text(g_bt_solutions[0]), kSolved);
  // A full grid needs no guess, so the first call is also the last and the level stays at 1.
  EXPECT_EQ(g_bt_calls, 1);
  EXPECT_EQ(g_bt_max_level, 1);
}

TEST_F(Backtrack, DotsAreEmptyCells) {
  std::string p = kPuzzle17;
  for (char& ch : p)
    if (ch == '0') ch = '.';
  ASSERT_EQ(bt_solve_string(p.c_str()), 1);
  EXPECT_EQ(digits_text(g_bt_solutions[0]), kSolved);
}

TEST_F(Backtrack, SolutionCounts) {
  std::string s = kSolved;
  int ur1[4], ur2[4];
  ASSERT_TRUE(find_rectangle(s, nullptr, ur1));
  ASSERT_TRUE(find_rectangle(s, ur1, ur2));
  std::string two = s, four = s;
  // The rectangles share no row or column, so their swaps are independent: two has 2 solutions and
  // four has 2 * 2 = 4.
  for (int c : ur1) two[c] = four[c] = '0';
  for (int c : ur2) four[c] = '0';

  EXPECT_EQ(bt_solve_string(two.c_str()), 2);
  EXPECT_NE(std::string(g_bt_solutions[0], 81), std::string(g_bt_solutions[1], 81));
  EXPECT_TRUE(valid_solution(digits_text(g_bt_solutions[0])));
  EXPECT_TRUE(valid_solution(digits_text(g_bt_solutions[1])));
  // The solution with the lower digit in the first blank cell comes first.
  EXPECT_LT(g_bt_solutions[0][ur1[0]], g_bt_solutions[1][ur1[0]]);

  EXPECT_EQ(bt_solve_string(four.c_str()), 2);  // stops at the limit
  EXPECT_EQ(solve_with_limit(four, 3), 3);
  EXPECT_EQ(solve_with_limit(four, 99), 4);
  EXPECT_EQ(solve_with_limit(two, 99), 2);
}

TEST_F(Backtrack, EmptyGridStopsAtLimitAndAtNinetyNine) {
  std::string empty(81, '0');
  EXPECT_EQ(bt_solve_string(empty.c_str()), 2);
  for (int limit : {3, 99, 100, 1000}) {
    // At most 99 solutions are counted whatever the limit, so 100 and 1000 both give 99. The last
    // run leaves those 99 for the checks below.
    int want = limit < 99 ? limit : 99;
    EXPECT_EQ(solve_with_limit(empty, limit), want) << limit;
  }
  // All stored solutions are valid and distinct; no level limit is hit.
  for (int i = 0; i < g_bt_solution_count; i++) {
    ASSERT_TRUE(valid_solution(digits_text(g_bt_solutions[i]))) << i;
    for (int j = 0; j < i; j++) ASSERT_NE(std::memcmp(g_bt_solutions[i], g_bt_solutions[j], 81), 0);
  }
  EXPECT_EQ(headless_log_text(), "");
  EXPECT_LE(g_bt_max_level, BT_MAXLEVEL - 1);
}

TEST_F(Backtrack, ClashingCluesGiveNoSolution) {
  std::string row(81, '0'), col(81, '0'), box(81, '0'), full = kSolved;
  // Each pair clashes in a single house: cells 0 and 8 share row 0, cells 4 and 76 share column 4,
  // and cells 30 and 50 share box 4 but no row or column.
  row[0] = row[8] = '5';
  col[4] = col[76] = '7';
  box[30] = box[50] = '2';
  std::swap(full[0], full[1]);  // a full grid with clashes in two columns
  // No two clues clash here; the contradiction is that cell 8 has no candidate left. The starting
  // text does not matter, as all 81 cells are overwritten.
  std::string missing = kPuzzle17;
  // Row 1 takes 1-8, and column 9 holds the 9 that row 1 needs.
  for (int c = 0; c < 8; c++) missing[c] = (char)('1' + c);
  for (int c = 9; c < 81; c++) missing[c] = '0';
  missing[80] = '9';
  for (const std::string& p : {row, col, box, full, missing}) {
    EXPECT_EQ(bt_solve_string(p.c_str()), 0) << p;
    EXPECT_EQ(solve_with_limit(p, 99), 0) << p;
  }
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(Backtrack, ClashInCandidateGridInputGivesNoSolution) {
  // The digits as a caller of bt_solve leaves them: filled cells mask 0.
  std::memset(g_bt_masks, 0, sizeof g_bt_masks);
  for (int i = 0; i < 81; i++) g_bt_digits[i] = (char)(kSolved[i] - '0');
  // Cell 10 is in the same box as cell 0, so that box now holds 7 twice. With all masks 0, the
  // clash can be found from the digits alone.
  g_bt_digits[10] = g_bt_digits[0];
  EXPECT_EQ(bt_solve(1, 2, 0), BT_FAIL);
  EXPECT_EQ(g_bt_solution_count, 0);
}

TEST_F(Backtrack, StaleCandidatesOfPlacedPeersAreIgnored) {
  // Full candidate masks beside the givens still give only true solutions.
  for (int i = 0; i < 81; i++) {
    g_bt_digits[i] = (char)(kPuzzle17[i] - '0');
    // Givens have mask 0 here, whereas solve_with_limit gives them their own bit; the solver has
    // to accept both forms.
    g_bt_masks[i] = g_bt_digits[i] ? 0 : 0x1ff;
  }
  bt_solve(1, 2, 0);
  ASSERT_EQ(g_bt_solution_count, 1);
  EXPECT_EQ(digits_text(g_bt_solutions[0]), kSolved);
}

TEST_F(Backtrack, BadTextIsRefused) {
  std::string bad_char = kPuzzle17;
  bad_char[40] = 'x';
  std::string crlf_early = kPuzzle17;
  crlf_early[80] = '\r';
  std::string space = kPuzzle17;
  space[0] = ' ';
  std::string short_text = std::string(kPuzzle17).substr(0, 80);
  for (const std::string& p : {bad_char, crlf_early, space, short_text}) {
    // Resetting for each text keeps the log to one line, so the exact comparison and index 0 below
    // hold.
    headless_reset();
    EXPECT_EQ(bt_solve_string(p.c_str()), 0) << p;
    EXPECT_EQ(headless_log_text(), "bt_solve_string: not a puzzle of 81 digits\n");
    EXPECT_EQ(headless_log()[0].flags, LOG_ERROR);
  }
  headless_reset();
  EXPECT_EQ(bt_solve_string(nullptr), 0);
  // What follows the 81 characters is not read: a CRLF line end is fine.
  headless_reset();
  EXPECT_EQ(bt_solve_string((std::string(kPuzzle17) + "\r\n").c_str()), 1);
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(Backtrack, PlaceChecksTheCellAndClearsPeers) {
  std::memset(g_bt_digits, 0, sizeof g_bt_digits);
  for (u16& m : g_bt_masks) m = 0x1ff;
  g_bt_placed_pass = 0;
  // bt_place takes column, row and a one-bit mask, in that order: column 4, row 3 is cell 3 * 9 +
  // 4 = 31, and bit 6 is digit 7.
  EXPECT_EQ(bt_place(4, 3, 1u << 6), 0);  // r4c5 = 7
  EXPECT_EQ(g_bt_digits[31], 7);
  EXPECT_EQ(g_bt_masks[31], 0);
  EXPECT_EQ(g_bt_placed_pass, 1);
  for (int cell = 0; cell < 81; cell++) {
    if (cell == 31) continue;
    // Peers lose bit 6, so 0x1ff becomes 0x1bf; the other cells must keep all nine candidates.
    bool peer = cell / 9 == 3 || cell % 9 == 4 || g_box_of_cell[cell] == 4;
    ASSERT_EQ(g_bt_masks[cell], peer ? 0x1bf : 0x1ff) << cell;
  }
  EXPECT_EQ(bt_place(4, 3, 1u << 6), 0);  // same digit again: no new placement
  EXPECT_EQ(g_bt_placed_pass, 1);
  // The cell already holds 7, so a different digit fails, while repeating the 7 above succeeds
  // without raising the counter.
  EXPECT_EQ(bt_place(4, 3, 1u << 2), BT_FAIL);
  EXPECT_EQ(bt_place(4, 3, 3), BT_FAIL);      // two digits
  EXPECT_EQ(bt_place(9, 0, 1), BT_FAIL);      // off the grid
  EXPECT_EQ(bt_place(0, 0, 0x200), BT_FAIL);  // not a digit
}

TEST_F(Backtrack, TraceLinesOnEntryAndExit) {
  for (int i = 0; i < 81; i++) {
    g_bt_digits[i] = (char)(kSolved[i] - '0');
    g_bt_masks[i] = 0;
  }
  // The third argument turns on the entry and exit lines; the other tests pass 0 and can expect an
  // empty log.
  EXPECT_EQ(bt_solve(1, 2, 1), BT_SOLVED);
  std::vector<LogLine> log = headless_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, "[1]bt--> 0\n");
  EXPECT_EQ(log[0].flags, 0x1002);
  EXPECT_EQ(log[1].text, "[1]bt<-- 1\n");
  EXPECT_EQ(log[1].flags, 0x1000);
}

// Gives each test its own temporary directory, on top of the solver and log reset of the base
// fixture.
class BacktrackFile : public Backtrack {
 protected:
  void SetUp() override {
    Backtrack::SetUp();
    // mkdtemp writes the final name over the X characters, so this must be a writable array rather
    // than a pointer to a literal.
    char tmpl[] = "/tmp/bt_check_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // The file goes first, because a directory that still has an entry cannot be removed.
    std::remove(path_.c_str());
    std::remove(dir_.c_str());
  }
  void write(const std::string& text) {
    path_ = dir_ + "/puzzles.txt";
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  std::string dir_, path_;
};

TEST_F(BacktrackFile, LfAndCrlfLinesBadLinesAndMultipleSolutions) {
  std::string p = kPuzzle17, empty(81, '0'), bad = kPuzzle17;
  bad[3] = 'z';
  write(p + "\n" + p + "\r\n" + bad + "\n" + empty + "\r\n" + p.substr(0, 40) + "\n" +
        std::string(300, '1') + "\n\n" + p);
  EXPECT_EQ(bt_check_file(path_.c_str()), 3);
  EXPECT_EQ(headless_log_text(),
            "puzzle 0+\n"
            "bt_check_file: line 3 is not a puzzle\n"
            "ret!=1\n"
            "bt_check_file: line 5 is not a puzzle\n"
            "bt_check_file: line 6 is not a puzzle\n");
  std::vector<LogLine> log = headless_log();
  EXPECT_EQ(log[0].flags, LOG_INFO);
  EXPECT_EQ(log[2].flags, LOG_ERROR);
  // A puzzle with several solutions is logged but does not raise a stop request.
  EXPECT_EQ(g_stop_request.load(), 0);
}

TEST_F(BacktrackFile, CountLineEveryTenThousandPuzzles) {
  std::string text;
  // Counting starts at 0, so 20001 is the smallest number of puzzles that reaches the third count
  // line. Solved grids keep each solve to one call.
  for (int i = 0; i < 20001; i++) text += std::string(kSolved) + "\n";
  write(text);
  EXPECT_EQ(bt_check_file(path_.c_str()), 20001);
  EXPECT_EQ(headless_log_text(), "puzzle 0+\npuzzle 10000+\npuzzle 20000+\n");
}

TEST_F(BacktrackFile, StartClearsTheStopWord) {
  write(std::string(kSolved) + "\n");
  // The run clears the stop word when it starts, so a set word is no stop.
  g_stop_request = 1;
  EXPECT_EQ(bt_check_file(path_.c_str()), 1);
}

TEST_F(Backtrack, UnopenableFile) {
  // -1 marks a file that could not be opened, distinct from a count of 0; a null path gives the
  // same result and message.
  EXPECT_EQ(bt_check_file("/nonexistent/dir/puzzles.txt"), -1);
  EXPECT_EQ(headless_log_text(), "Can't open puzzle\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_NOTICE);
  headless_reset();
  EXPECT_EQ(bt_check_file(nullptr), -1);
  EXPECT_EQ(headless_log_text(), "Can't open puzzle\n");
}

// The generator's draw computed from its definition.
u32 reference_draw(u64& state, u32 n) {
  // The state advances first, wrapping at 64 bits. The cast applies before the remainder, so the
  // draw uses the low 32 bits of the shifted state; n must not be 0.
  state = state * 6364136223846793005ull + 1u;
  return (u32)(state >> 21) % n;
}

TEST(RandomGrid, FirstDrawsForSeedOne) {
  seed_random(1);
  EXPECT_EQ(g_rng_state, 1u);
  u64 s = 1;
  // The range does not affect the state: each draw advances it by one step, so both sequences stay
  // in step across different n.
  for (u32 n : {9u, 8u, 7u, 100u, 1000000u, 2u}) EXPECT_EQ(rng_below(n), reference_draw(s, n));
  seed_random(1);
  rng_below(9);
  EXPECT_EQ(g_rng_state, 6364136223846793006ull);
  seed_random(1);
  EXPECT_EQ(rng_below(1000000), (u32)(6364136223846793006ull >> 21) % 1000000);
}

TEST(RandomGrid, ShuffleBoxDrawsWithoutReplacement) {
  std::memset(g_cell_digits, 0, sizeof g_cell_digits);
  seed_random(1);
  shuffle_box(4);
  u64 s = 1;
  // The digits not yet placed sit in the first a slots. A drawn digit is replaced by the last of
  // them: with a = 9 and c = 2, digit 3 is placed and 9 moves into slot 2.
  int left[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int a = 9, i = 0; a > 0; a--, i++) {
    int c = (int)reference_draw(s, (u32)a);
    EXPECT_EQ(g_cell_digits[30 + g_box_offsets[i]], left[c]) << i;
    left[c] = left[a - 1];
  }
  // Nine draws are used, including the last one from a single remaining digit; skipping it would
  // shift later grids for the same seed.
  EXPECT_EQ(g_rng_state, s);
  for (int cell = 0; cell < 81; cell++) {
    if (g_box_of_cell[cell] != 4) {
      ASSERT_EQ(g_cell_digits[cell], 0) << cell;
    }
  }
}

TEST(RandomGrid, GridsAreCompleteValidAndUnique) {
  headless_reset();
  seed_random(12345);
  int grids = 0, attempts = 0;
  // An attempt may fail and return 0, so the number of attempts is capped to keep the loop finite.
  while (grids < 200 && attempts < 5000) {
    attempts++;
    // Saved before the attempt so that its box shuffles can be replayed below from the same state.
    u64 before = g_rng_state;
    if (!make_random_grid()) continue;
    grids++;
    std::string s(81, '0');
    for (int i = 0; i < 81; i++) s[i] = (char)('0' + g_cell_digits[i]);
    ASSERT_TRUE(valid_solution(s)) << s;
    ASSERT_EQ(g_gen_placed, 81);
    // g_grid has nine entries per cell, at cell * 9 + digit - 1. Digit 5 in cell 40 is entry 364,
    // which holds 1 while the cell's other eight hold 0.
    for (int k = 0; k < 729; k++)
      ASSERT_EQ(g_grid[k], (k % 9 == g_cell_digits[k / 9] - 1) ? 1 : 0) << k;
    // The diagonal boxes are the three shuffles of the same draws.
    u64 after = g_rng_state;
    g_rng_state = before;
    // The replay overwrites g_cell_digits, so the finished grid is copied out first.
    u8 grid[81];
    std::memcpy(grid, g_cell_digits, 81);
    std::memset(g_cell_digits, 0, 81);
    shuffle_box(0);
    shuffle_box(4);
    shuffle_box(8);
    for (int cell = 0; cell < 81; cell++) {
      int b = g_box_of_cell[cell];
      if (b == 0 || b == 4 || b == 8) {
        ASSERT_EQ(g_cell_digits[cell], grid[cell]) << cell;
      }
    }
    // Equal states show that the attempt draws random numbers just for the three diagonal boxes;
    // the rest of the grid is filled without any.
    EXPECT_EQ(g_rng_state, after);
    ASSERT_EQ(bt_solve_string(s.c_str()), 1);
  }
  EXPECT_EQ(grids, 200);
  EXPECT_EQ(headless_log_text(), "");
}

TEST(RandomGrid, SameSeedSameGrid) {
  // Failed attempts also advance the random state, but by the same path for the same seed, so the
  // first success is repeatable.
  auto first_grid = [](u64 seed) {
    seed_random(seed);
    while (!make_random_grid()) {
    }
    return std::string((const char*)g_cell_digits, 81);
  };
  std::string a = first_grid(7), b = first_grid(7), c = first_grid(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(RandomGrid, PlaceOnFilledCellPrintsAndChangesNothing) {
  std::memset(g_cell_digits, 0, sizeof g_cell_digits);
  for (int& m : g_gen_masks) m = 0x1ff;
  g_gen_placed = 0;
  // gen_place takes row, column and the digit itself, unlike bt_place with its column first and
  // mask. Digit 5 is bit 4, so peers drop from 0x1ff to 0x1ef.
  gen_place(0, 3, 5);
  EXPECT_EQ(g_cell_digits[3], 5);
  EXPECT_EQ(g_gen_placed, 1);
  EXPECT_EQ(g_gen_masks[3], 0);
  EXPECT_EQ(g_gen_masks[4], 0x1ef);
  EXPECT_EQ(g_gen_masks[12], 0x1ef);  // same box
  EXPECT_EQ(g_gen_masks[30], 0x1ef);  // same column
  EXPECT_EQ(g_gen_masks[40], 0x1ff);
  // The message goes to standard output, not to the engine log, so it has to be captured here.
  testing::internal::CaptureStdout();
  gen_place(0, 3, 6);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "SUD[0][3]=5 --> 6\n");
  EXPECT_EQ(g_cell_digits[3], 5);
  EXPECT_EQ(g_gen_placed, 1);
}

TEST(RandomGrid, PlaceFillsForcedCellsOfItsRowAndColumn) {
  std::memset(g_cell_digits, 0, sizeof g_cell_digits);
  for (int& m : g_gen_masks) m = 0x1ff;
  g_gen_placed = 0;
  g_gen_masks[5] = 0x003;    // r1c6: 1 or 2, outside the diagonal boxes
  g_gen_masks[1] = 0x003;    // r1c2: in box 0, never forced
  g_gen_masks[23] = 0x006;   // r3c6: 2 or 3, forced once r1c6 takes 2
  // The 1 reduces cell 5 to digit 2, and placing that 2 reduces cell 23 in the same column to 3:
  // three placements from one call. Cell 1 loses both its candidates and stays empty.
  gen_place(0, 8, 1);        // r1c9 = 1 leaves r1c6 with 2
  EXPECT_EQ(g_cell_digits[5], 2);
  EXPECT_EQ(g_cell_digits[23], 3);
  EXPECT_EQ(g_cell_digits[1], 0);
  EXPECT_EQ(g_gen_masks[1], 0);
  EXPECT_EQ(g_gen_placed, 3);
}


// A pipe given as the puzzle list is refused at once with the reason.
TEST_F(BacktrackFile, PipeIsRefusedWithoutWaiting) {
  // Setting path_ directly lets TearDown remove the pipe like an ordinary file.
  path_ = dir_ + "/puzzles.txt";
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  // Opening a pipe for reading normally waits for a writer, and none exists here, so the call is
  // made in a child process.
  EXPECT_TRUE(ends_well_in_child([&] {
    return bt_check_file(path_.c_str()) == -1 &&
           headless_log_text() == "Can't open puzzle\n" + path_ + ": not a regular file\n";
  }));
}

}  // namespace
