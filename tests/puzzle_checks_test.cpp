/*
 * Tests the puzzle engine's grid checks, solution counting, clue minimising, grid reports,
 * solution paths, stored givens and undo through the engine's global state. A test typically fills
 * g_grid with load, patches single bytes, calls one engine function, then compares the return
 * value, the globals and the log kept by the headless host. The grid has 729 bytes, one per
 * candidate at cell * 9 + digit - 1; the low two bits mean 0 removed, 1 placed, 2 live and 3 bad
 * data, and higher bits are flags. Because this state outlives a test, fixtures built on
 * PuzzleChecks reset what they rely on, and headless_reset must run before the call whose log is
 * read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/test_puzzle.h"
#include "tests/kept_words.h"
#include "tests/cand_index.h"

namespace {

// Leaves the givens placed and the candidates they rule out removed, so tests also use it to build
// the expected grid. It overwrites g_grid; copy a result with grid_bytes before calling it.
void load(const std::string& text) { load_givens(text.c_str()); }

// The explicit length matters: removed candidates are zero bytes, which would end a C string
// early. Comparing two of these strings compares the flag bits too.
std::string grid_bytes() { return std::string((const char*)g_grid, 729); }


class PuzzleChecks : public ::testing::Test {
  // As a member it is constructed before SetUp and destroyed after TearDown, so its lifetime spans
  // the changes a test makes to the engine.
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    g_check_result = 0;
    g_check_code = 0;
  }
};

TEST_F(PuzzleChecks, RemovePeersOfTouchesOnlyLiveBytes) {
  // Every candidate starts live, so the number removed depends only on the bytes patched below.
  std::memset(g_grid, 2, sizeof g_grid);
  int k = cand(4, 4, 4);
  g_grid[k] = 1;
  g_grid[cand(4, 0, 4)] = 0x12;  // live with a user mark: removed
  g_grid[cand(0, 4, 4)] = 0x21;  // placed with a flag: left alone
  g_grid[cand(3, 3, 4)] = 0x10;  // removed with a flag: left alone
  g_grid[cand(4, 4, 1)] = 3;     // bad data: not live, left alone
  // A candidate has 28 peers: the same digit in 20 other cells (8 in the row, 8 in the column, 4
  // more in the box) and the 8 other digits of its own cell. The three bytes that are not live,
  // 0x21, 0x10 and 3, are neither changed nor counted.
  EXPECT_EQ(remove_peers_of(k), 28 - 3);
  EXPECT_EQ(g_grid[cand(4, 0, 4)], 0);
  EXPECT_EQ(g_grid[cand(0, 4, 4)], 0x21);
  EXPECT_EQ(g_grid[cand(3, 3, 4)], 0x10);
  EXPECT_EQ(g_grid[cand(4, 4, 1)], 3);
  EXPECT_EQ(g_grid[k], 1);
  EXPECT_EQ(g_grid[cand(4, 5, 5)], 2);  // another digit of a peer cell stays
  // Indices just outside 0 to 728 remove nothing.
  EXPECT_EQ(remove_peers_of(-1), 0);
  EXPECT_EQ(remove_peers_of(729), 0);
}

TEST_F(PuzzleChecks, RemovePeersAllReadsFlaggedPlacedBytesAndFlagsSolved) {
  std::memset(g_grid, 2, sizeof g_grid);
  // 0x81 & 3 is 1, so the byte counts as placed despite its flag, and its 28 live peers go.
  g_grid[cand(1, 1, 2)] = 0x81;  // placed, candidate of the shown path
  EXPECT_EQ(remove_peers_all(), 28);
  EXPECT_EQ(g_grid[cand(1, 1, 2)], 0x81);
  EXPECT_EQ(g_check_result, 0u);
  // A full grid has no live peers left to remove, so the return value is 0 and only g_check_result
  // tells that it is solved.
  load(kSolution);
  EXPECT_EQ(remove_peers_all(), 0);
  EXPECT_EQ(g_check_result, (u32)CHECK_SOLVED);
}

TEST_F(PuzzleChecks, BasicCheckCodes) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing and work on globals
    // only.
    void (*setup)();
    u32 families;
    int ret;
    u32 result;
    int code;
  };
  static const Case cases[] = {
      {"two digits in a row",
       [] {
         load(kPuzzle);
         g_grid[cand(1, 1, 3)] = 1;  // row 2 already holds a 4
       },
       0xf, 0, CHECK_INVALID, CODE_TWO_DIGITS},
      {"cell with nothing left",
       [] {
         load(kPuzzle);
         for (int d = 1; d <= 9; d++) g_grid[cand(0, 0, d - 1)] = 0;
       },
       0xf, 0, CHECK_INVALID, CODE_EMPTY_SET},
      {"last invalid set gives the code",
       [] {
         // Both faults are present at once. Row sets are checked before cell sets, so the empty
         // r9c9 is met after the double 1 in row 1 and its code is the one that remains.
         load(kPuzzle);
         for (int d = 1; d <= 9; d++) g_grid[cand(8, 8, d - 1)] = 0;  // cell set, late
         g_grid[cand(0, 0, 0)] = 1;                                  // row r1 holds 1 twice
       },
       0xf, 0, CHECK_INVALID, CODE_EMPTY_SET},
      {"solved", [] { load(kSolution); }, 0xf, 0, CHECK_SOLVED, CODE_SOLVED},
      {"nothing to do", [] { load(kPuzzle); }, 0, 0, CHECK_IDLE, 0},
  };
  for (const Case& c : cases) {
    // The fixture does not reset between cases, so basic_check has to replace the result and code
    // left by the case before.
    c.setup();
    EXPECT_EQ(basic_check(c.families), c.ret) << c.name;
    EXPECT_EQ(g_check_result, c.result) << c.name;
    EXPECT_EQ(g_check_code, c.code) << c.name;
  }
}

TEST_F(PuzzleChecks, BasicCheckWithoutFamiliesOnlyRemovesPeers) {
  // digits_to_grid leaves candidates that the givens rule out still live, while load removes them.
  // That difference is the work basic_check(0) has to do here.
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(kPuzzle[i] - '0');
  digits_to_grid();
  std::string raw = grid_bytes();
  load(kPuzzle);
  std::string cleaned = grid_bytes();
  std::memcpy(g_grid, raw.data(), 729);
  // Returns 1 because candidates were removed. The second call finds nothing to change, returns 0
  // and reports CHECK_IDLE.
  EXPECT_EQ(basic_check(0), 1);
  EXPECT_EQ(g_check_result, 0u);
  EXPECT_EQ(grid_bytes(), cleaned);
  EXPECT_EQ(basic_check(0), 0);
  EXPECT_EQ(g_check_result, (u32)CHECK_IDLE);
  EXPECT_EQ(grid_bytes(), cleaned);
}

TEST_F(PuzzleChecks, BasicCheckPlacesSinglesOfTheAllowedFamilies) {
  // The solution with one cell blanked: its sets hold a single.
  std::string text = kSolution;
  text[40] = '0';
  // Index 40 is r5c5, hence row 4 and column 4 counted from zero; the digit is lowered by one for
  // the same reason.
  int k = cand(4, 4, kSolution[40] - '0' - 1);
  // Each family bit is tried alone: the blanked cell is a single in all four, so one family is
  // enough to solve the grid. The return value is still 0, because solved is an end state and not
  // progress.
  for (u32 families : {1u << 0, 1u << 1, 1u << 2, 1u << 3}) {
    load(text);
    ASSERT_EQ(g_grid[k], 2);
    EXPECT_EQ(basic_check(families), 0) << families;
    EXPECT_EQ(g_grid[k], 1) << families;
    EXPECT_EQ(g_check_result, (u32)CHECK_SOLVED) << families;
    EXPECT_EQ(g_check_code, CODE_SOLVED) << families;
  }
  // With no family allowed the single stays live, and the grid counts as idle and not as solved.
  load(text);
  EXPECT_EQ(basic_check(0), 0);
  EXPECT_EQ(g_grid[k], 2);
  EXPECT_EQ(g_check_result, (u32)CHECK_IDLE);
}

TEST_F(PuzzleChecks, PlaceDigitAndTakeBack) {
  load(kPuzzle);
  std::string with_clue = grid_bytes();
  int clue = cand(0, 7, 0);
  ASSERT_EQ(g_grid[clue], 1);
  // The second argument 2 takes the digit back and 1 places it. After the take-back and a peer
  // removal, the grid must equal the puzzle loaded without that clue.
  place_digit(clue, 2);
  remove_peers_all();
  std::string text = kPuzzle;
  text[7] = '0';
  std::string taken_back = grid_bytes();
  load(text);
  EXPECT_EQ(taken_back, grid_bytes());
  // The grid is now the one loaded without the clue, so placing the digit must remove its peers as
  // well to give the first grid again.
  place_digit(clue, 1);
  EXPECT_EQ(grid_bytes(), with_clue);
}

TEST_F(PuzzleChecks, CountSolutions) {
  load(kPuzzle);
  EXPECT_EQ(count_solutions(2), 1);
  // g_bt_solutions holds digits 1 to 9, not characters, and its entry 0 is the first solution
  // found.
  for (int i = 0; i < 81; i++) ASSERT_EQ(g_bt_solutions[0][i], kSolution[i] - '0') << i;
  // Every candidate live again beside the givens: still one solution.
  for (u8& b : g_grid) {
    if (b != 1) b = 2;
  }
  EXPECT_EQ(count_solutions(3), 1);
  // A flagged given is still a given.
  load(kPuzzle);
  g_grid[cand(0, 7, 0)] = 0x21;
  EXPECT_EQ(count_solutions(3), 1);
  std::string fewer = kPuzzle;
  fewer[7] = '0';
  load(fewer);
  // The argument is a limit at which counting stops: the same grid gives 3 with limit 3 and 99
  // with limit 99.
  EXPECT_EQ(count_solutions(3), 3);
  EXPECT_EQ(count_solutions(99), 99);
  std::memset(g_grid, 2, sizeof g_grid);
  EXPECT_EQ(count_solutions(99), 99);
  // The flagged given 0x21 went through the counts above, so flags alone must not be reported as
  // bad data.
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(PuzzleChecks, ClashingGridsCountZero) {
  load(kPuzzle);
  g_grid[cand(1, 1, 3)] = 1;  // a second 4 in row 2
  EXPECT_EQ(count_solutions(99), 0);
  load(kPuzzle);
  // Two placed digits in one cell clash just like a repeated digit in a row.
  g_grid[cand(0, 7, 1)] = 1;  // r1c8 holds 1 and 2
  EXPECT_EQ(count_solutions(99), 0);
  load(kSolution);
  // Digit index 6 is the 7 of r1c1 and index 8 is a 9. No cell is empty, so the clash has to be
  // found without a search step.
  g_grid[cand(0, 0, 6)] = 0;
  g_grid[cand(0, 0, 8)] = 1;  // full grid, 9 twice in row 1
  EXPECT_EQ(count_solutions(2), 0);
}

TEST_F(PuzzleChecks, BadDataByteIsLoggedAndSkipped) {
  load(kPuzzle);
  // The byte is treated as no candidate at all. Digit 2 is not needed in r1c1, so skipping it
  // still leaves the one solution.
  g_grid[cand(0, 0, 1)] = 3;  // not the solution digit of r1c1
  EXPECT_EQ(count_solutions(2), 1);
  EXPECT_EQ(headless_log_text(), "Solve:bad data\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_NOTICE);
}

TEST_F(PuzzleChecks, CountSolutionsOfClues) {
  // g_clue_digits takes digit values in cell order, with 0 for an empty cell.
  auto set_clues = [](const std::string& t) {
    for (int i = 0; i < 81; i++) g_clue_digits[i] = (char)(t[i] - '0');
  };
  set_clues(kPuzzle);
  EXPECT_EQ(count_solutions_clues(), 1);
  std::string fewer = kPuzzle;
  fewer[7] = '0';
  set_clues(fewer);
  // Counting stops at 2, since callers need only none, one or several; the same clues reach 99 in
  // CountSolutions.
  EXPECT_EQ(count_solutions_clues(), 2);
  std::string clash = kPuzzle;
  clash[0] = '4';  // column 1 already holds a 4
  set_clues(clash);
  EXPECT_EQ(count_solutions_clues(), 0);
  // r1c1 sees 1-8 in its row and 9 in its column.
  std::string dead(81, '0');
  for (int c = 1; c < 9; c++) dead[c] = (char)('0' + c);
  dead[72] = '9';
  set_clues(dead);
  EXPECT_EQ(count_solutions_clues(), 0);
  set_clues(kSolution);
  EXPECT_EQ(count_solutions_clues(), 1);
}

TEST_F(PuzzleChecks, ListClues) {
  load(kPuzzle);
  // The argument is a clue limit: 17 clues are not fewer than 17, so the result is 0, but they are
  // fewer than 18, which gives 1.
  EXPECT_EQ(list_clues(17), 0);
  EXPECT_EQ(list_clues(18), 1);
  EXPECT_EQ(g_placed_list_count, 17);
  EXPECT_EQ(g_placed_list[0], cand(0, 7, 0));
  int live = 0;
  for (u8 b : g_grid) live += b == 2;
  EXPECT_EQ(g_live_list_count, live);
  // The live list is in strictly rising index order and so holds no duplicates.
  for (int i = 1; i < g_live_list_count; i++) ASSERT_LT(g_live_list[i - 1], g_live_list[i]);
  for (int i = 0; i < 81; i++) ASSERT_EQ(g_clue_digits[i], kPuzzle[i] - '0') << i;
  load(kSolution);
  EXPECT_EQ(list_clues(1), 1);  // no live candidate
  EXPECT_EQ(g_placed_list_count, 81);
  // With 0 the result is 0 even on a full grid, so the call can be used just to refill the lists
  // and g_clue_digits, as the make_minimal test does.
  EXPECT_EQ(list_clues(0), 0);
}

TEST_F(PuzzleChecks, MakeMinimalLeavesUniquePuzzleWithEveryClueNeeded) {
  // The 17 givens and 13 more cells of the solution.
  std::string text = kPuzzle;
  int added = 0;
  // Steps of five spread the added clues over the grid; givens met on the way are skipped and not
  // counted. The result has 17 + 13 = 30 clues.
  for (int i = 0; i < 81 && added < 13; i += 5) {
    if (text[i] == '0') {
      text[i] = kSolution[i];
      added++;
    }
  }
  seed_random(3);
  load(text);
  // g_nasa must equal the number of clues on the grid before make_minimal runs, which then lowers
  // it by the number it removes.
  g_nasa = 30;
  int removed = make_minimal();
  EXPECT_EQ(headless_log_text(), "");
  EXPECT_GT(removed, 0);
  EXPECT_EQ(g_nasa, 30 - removed);
  // Refills g_placed_list and g_clue_digits from the reduced grid; the checks below read both.
  list_clues(0);
  EXPECT_EQ(g_placed_list_count, g_nasa);
  EXPECT_EQ(count_solutions_clues(), 1);
  for (int i = 0; i < 81; i++) {
    if (!g_clue_digits[i]) continue;
    char keep = g_clue_digits[i];
    // Takes out one clue at a time and puts it back before the next, so each is tested against the
    // full remaining set. A count of 2 means the puzzle is no longer unique without it.
    g_clue_digits[i] = 0;
    EXPECT_EQ(count_solutions_clues(), 2) << "clue at " << i << " is not needed";
    g_clue_digits[i] = keep;
  }
  // The candidates are those of the remaining clues.
  std::string left(81, '0');
  for (int i = 0; i < 81; i++) left[i] = (char)('0' + g_clue_digits[i]);
  std::string after = grid_bytes();
  load(left);
  EXPECT_EQ(after, grid_bytes());
}

TEST_F(PuzzleChecks, MakeMinimalSaysWhenTheClueCountIsOff) {
  seed_random(1);
  load(kPuzzle);
  // One less than the 17 clues on the grid. The mismatch is logged as an error and g_nasa is left
  // as it was, not corrected.
  g_nasa = 16;
  EXPECT_EQ(make_minimal(), 0);  // 17 clues: already minimal
  EXPECT_EQ(headless_log_text(), "nones!=g_nasa\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_ERROR);
  EXPECT_EQ(g_nasa, 16);
}

}  // namespace

namespace {

// Adds the 7 of r1c1, giving 18 clues. The puzzle stays unique but is not minimal, because the
// added clue can go.
std::string with_extra_clue() {
  std::string t = kPuzzle;
  t[0] = kSolution[0];
  return t;
}

// kPuzzle without its first n givens.
std::string fewer_clues(int n) {
  // Clears in cell order, so n = 1 empties r1c8 and leaves 16 clues.
  std::string t = kPuzzle;
  for (int i = 0; i < 81 && n > 0; i++) {
    if (t[i] != '0') {
      t[i] = '0';
      n--;
    }
  }
  return t;
}

// Sets the inputs accept_grid reads to neutral values. Tests go through accept, which also checks
// that the call returns 0 and leaves the grid bytes alone.
class AcceptGrid : public PuzzleChecks {
 protected:
  void SetUp() override {
    PuzzleChecks::SetUp();
    g_pfe_kind = 0;
    g_last_rating = 0.0;
    g_stop_request = 0;
    // A value no count can have, so a test can tell that accept_grid wrote the global.
    g_solution_count = -5;
  }
  // g_pfe_kind changes which kinds are reported, so it must not carry over into later tests.
  void TearDown() override { g_pfe_kind = 0; }
  // Accepts the grid and checks that it comes back unchanged.
  std::string accept(int kind) {
    std::string before = grid_bytes();
    // Clears the log, so the text returned and headless_log()[0] belong to this call alone.
    headless_reset();
    // EXPECT is needed here, as the ASSERT macros work only in functions that return void.
    EXPECT_EQ(accept_grid(kind), 0);
    EXPECT_EQ(grid_bytes(), before);
    return headless_log_text();
  }
};

TEST_F(AcceptGrid, ReportLines) {
  // The kind picks the wording and the counting limit: 99 for kind 9 and 3 for the other kinds
  // tried. So fewer_clues(2) reads "3+" with kind 0 and "99+" with kind 9. Kind 1 prints the
  // rating even when the puzzle is not unique.
  struct Case {
    std::string puzzle;
    int kind;
    const char* line;
    int count;
  } cases[] = {
      {kPuzzle, 3, "Paste Puzzle, minimal\n", 1},
      {with_extra_clue(), 3, "Paste Puzzle\n", 1},
      {kPuzzle, 0, "Eval, minimal\n", 1},
      {kPuzzle, 9, "Edit Grid, minimal\n", 1},
      {kPuzzle, 2, "Paste Grid, minimal\n", 1},
      {fewer_clues(2), 0, "Puzzle 3+ Solutions\n", 3},
      {fewer_clues(2), 9, "Puzzle 99+ Solutions\n", 99},
      {fewer_clues(2), 1, "New puzzle 0.00\n", 3},
  };
  for (const Case& c : cases) {
    load(c.puzzle);
    EXPECT_EQ(accept(c.kind), c.line) << c.puzzle << " kind " << c.kind;
    EXPECT_EQ(g_solution_count, c.count) << c.puzzle;
    EXPECT_EQ(headless_log()[0].flags, LOG_REPORT);
    EXPECT_EQ(g_stop_request.load(), 1);
    EXPECT_EQ(g_check_result, 0u);
  }
}

TEST_F(AcceptGrid, UniquePuzzleGivesSolutionAndCounts) {
  load(kPuzzle);
  accept(3);
  for (int i = 0; i < 81; i++) ASSERT_EQ(g_solution[i], kSolution[i] - '0') << i;
  EXPECT_EQ(g_nasa, 17);
  // Counted on the grid with all candidates of the empty cells restored.
  for (u8& b : g_grid) {
    if (b != 1) b = 2;
  }
  // Removes the peers again, so live is the number of candidates the givens alone leave.
  basic_check(0);
  int live = 0;
  for (u8 b : g_grid) live += b == 2;
  EXPECT_EQ(g_report_cands, live);
  // Not unique: the solution is cleared.
  load(fewer_clues(1));
  accept(3);
  for (int i = 0; i < 81; i++) ASSERT_EQ(g_solution[i], 0) << i;
}

TEST_F(AcceptGrid, TwoAndFourSolutionsAndNone) {
  // Unique rectangles of the solution: r1/r9 x c7/c8 (5 1 / 1 5) and
  // r7/r8 x c1/c9 (3 8 / 8 3); they share no row or column.
  std::string two = kSolution;
  // In each rectangle the two digits can be swapped without touching the rest of the grid, which
  // gives 2 solutions. The second rectangle is independent of the first, so opening both gives 2 *
  // 2 = 4.
  for (int cell : {6, 7, 78, 79}) two[cell] = '0';
  std::string four = two;
  for (int cell : {54, 62, 63, 71}) four[cell] = '0';
  load(two);
  EXPECT_EQ(accept(3), "Puzzle 2  Solutions\n");
  EXPECT_EQ(g_solution_count, 2);
  EXPECT_EQ(accept(9), "Puzzle 2  Solutions\n");
  load(four);
  // The limit of 3 is reached before the fourth solution, hence "3+"; kind 9 counts on and gives
  // the exact 4.
  EXPECT_EQ(accept(3), "Puzzle 3+ Solutions\n");
  EXPECT_EQ(g_solution_count, 3);
  EXPECT_EQ(accept(9), "Puzzle 4  Solutions\n");
  EXPECT_EQ(g_solution_count, 4);
  std::string wrong = kPuzzle;
  wrong[0] = '5';  // no clash, but the solution has 7 there
  load(wrong);
  // Clues that do not clash but lead nowhere give a count of 0, not the "Invalid grid" error.
  EXPECT_EQ(accept(9), "Puzzle 0  Solutions\n");
  EXPECT_EQ(g_solution_count, 0);
}

TEST_F(AcceptGrid, FourteenCluesAreNotEvaluated) {
  // 17 - 3 = 14 clues return early: nothing is logged and no stop is requested, yet the solution
  // count is still set to 0. 15 clues are evaluated.
  load(fewer_clues(3));
  EXPECT_EQ(accept(3), "");
  EXPECT_EQ(g_solution_count, 0);
  EXPECT_EQ(g_stop_request.load(), 0);
  load(fewer_clues(2));
  EXPECT_EQ(accept(3), "Puzzle 3+ Solutions\n");
}

TEST_F(AcceptGrid, ClashingCluesAreAnInvalidGrid) {
  load(kPuzzle);
  g_grid[cand(0, 0, 0)] = 1;  // row 1 already holds a 1
  // Starts nonzero, so the 0 expected below shows that accept_grid clears it on the error path
  // too.
  g_check_result = 7;
  EXPECT_EQ(accept(3), "Invalid grid\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_ERROR);
  EXPECT_EQ(g_stop_request.load(), 1);
  EXPECT_EQ(g_check_result, 0u);
  EXPECT_EQ(g_solution_count, 0);
}

TEST_F(AcceptGrid, PastedGridWhoseCandidatesAllowOneSolution) {
  // 16 clues, but the blanked cell keeps only its solution digit.
  std::string t = fewer_clues(1);
  load(t);
  // The first given of kPuzzle is the very cell that fewer_clues(1) emptied.
  int cell = (int)std::string(kPuzzle).find_first_not_of('0');
  for (int d = 1; d <= 9; d++) g_grid[cell * 9 + d - 1] = d == kPuzzle[cell] - '0' ? 2 : 0;
  // Two counts are made: one from the clues with candidates restored, which reaches 3, and one
  // from the grid's own candidates, which gives 1. Only the first goes into g_solution_count.
  EXPECT_EQ(accept(2), "Puzzle 3+ Solutions\n(grid has 1 solution!)\n");
  EXPECT_EQ(headless_log()[1].flags, LOG_PLAIN);
  EXPECT_EQ(g_solution_count, 3);
  // Other kinds count on the restored candidates only.
  EXPECT_EQ(accept(3), "Puzzle 3+ Solutions\n");
}

TEST_F(AcceptGrid, FlaggedGivensStayGivens) {
  load(kPuzzle);
  g_grid[cand(0, 7, 0)] = 0x21;
  EXPECT_EQ(accept(3), "Paste Puzzle, minimal\n");
  EXPECT_EQ(g_solution_count, 1);
}

TEST_F(AcceptGrid, NewPuzzleLineAndSampleLibrary) {
  g_last_rating = 3.456;
  load(kPuzzle);
  EXPECT_EQ(accept(1), "New puzzle 3.46, minimal\n");
  load(with_extra_clue());
  EXPECT_EQ(accept(1), "New puzzle 3.46\n");
  // Now only the report line of kind 3 is suppressed; kind 1 still prints, and the solutions are
  // still counted.
  g_pfe_kind = 1;
  EXPECT_EQ(accept(1), "New puzzle 3.46\n");
  EXPECT_EQ(accept(3), "");
  EXPECT_EQ(g_solution_count, 1);
}

TEST_F(AcceptGrid, RemovableCluesAreStamped) {
  load(with_extra_clue());
  // Removable clues are marked with the new counter value, so marks of earlier runs go stale
  // without being cleared. The second run, on a minimal puzzle, must leave no cell with the
  // current value.
  int before = g_clue_stamp_counter;
  accept(3);
  EXPECT_EQ(g_clue_stamp_counter, before + 1);
  EXPECT_EQ(g_clue_stamp[0], g_clue_stamp_counter);  // the extra clue
  int stamped = 0;
  for (int i = 0; i < 81; i++) stamped += g_clue_stamp[i] == g_clue_stamp_counter;
  EXPECT_GE(stamped, 1);
  load(kPuzzle);
  accept(3);
  EXPECT_EQ(g_clue_stamp_counter, before + 2);
  for (int i = 0; i < 81; i++) ASSERT_NE(g_clue_stamp[i], g_clue_stamp_counter) << i;
}


// Two and four solutions: the unique rectangles r1/r9 x c7/c8 and
// r7/r8 x c1/c9 of the solution opened.
std::string two_solutions() {
  std::string t = kSolution;
  for (int cell : {6, 7, 78, 79}) t[cell] = '0';
  return t;
}
std::string four_solutions() {
  std::string t = two_solutions();
  for (int cell : {54, 62, 63, 71}) t[cell] = '0';
  return t;
}

// The last argument the host got for an enable call, or -1.
long last_arg(const char* name) {
  // Later matches overwrite earlier ones, and calls without arguments are passed over.
  long v = -1;
  for (const HostCall& c : headless_calls())
    if (c.name == name && !c.args.empty()) v = c.args[0];
  return v;
}

// A fresh path store with one empty current path, and an empty undo ring.
void fresh_paths() {
  // The store must be reset first, so that the path added by new_path becomes path 0.
  reset_paths();
  std::memset(g_path_setbits, 0, sizeof g_path_setbits);
  new_path(1);
  g_request_a = 0;
  undo_clear(0);
}

class BacktrackSolutions : public PuzzleChecks {
 protected:
  void SetUp() override {
    PuzzleChecks::SetUp();
    fresh_paths();
    // With -1 in both globals a test can tell a count of 0 from one that was never written.
    g_saved_solutions = -1;
    g_solution_count = -1;
    g_stop_request = 0;
  }
};

TEST_F(BacktrackSolutions, CountingAloneKeepsOnlyPathZero) {
  // new_path makes the added path the current one, so the store now holds three paths with path 2
  // shown.
  new_path(1);
  new_path(1);
  EXPECT_EQ(g_cur_path, 2);
  load(two_solutions());
  std::string before = grid_bytes();
  headless_reset();
  // A second argument of 0 counts without saving: the extra paths still go, but g_saved_solutions
  // keeps its -1 and nothing is logged.
  backtrack_solutions(100, 0);
  EXPECT_EQ(g_solution_count, 2);
  EXPECT_EQ(g_path_count, 1);
  EXPECT_EQ(g_cur_path, 0);  // the shown path is one that still exists
  EXPECT_EQ(g_saved_solutions, -1);
  EXPECT_EQ(headless_log_text(), "");
  EXPECT_EQ(g_stop_request.load(), 1);
  EXPECT_EQ(grid_bytes(), before);
}

TEST_F(BacktrackSolutions, SavingAddsOnePathPerSolution) {
  struct Case {
    std::string puzzle;
    int count;
    const char* line;
  } cases[] = {
      {kPuzzle, 1, "Backtrack, Save 1"},
      {four_solutions(), 4, "Backtrack, Save 4"},
      {fewer_clues(2), 99, "Backtrack, Save 99"},  // at most 99 are counted
  };
  for (const Case& c : cases) {
    fresh_paths();
    load(c.puzzle);
    headless_reset();
    backtrack_solutions(100, 1);
    EXPECT_EQ(g_solution_count, c.count) << c.puzzle;
    EXPECT_EQ(g_saved_solutions, c.count);
    // The size is asserted before entry 0 is read, so a missing line stops the test without an
    // access past the end.
    ASSERT_EQ(headless_log().size(), 1u);
    EXPECT_EQ(headless_log()[0].text, c.line);
    EXPECT_EQ(headless_log()[0].flags, LOG_INFO);
    ASSERT_EQ(g_path_count, 1 + c.count);
    for (int i = 1; i <= c.count; i++) {
      const PathRecord& p = g_paths[i];
      EXPECT_EQ(p.flags, (u32)(PATH_EVALUATED | PATH_IS_STORED)) << i;
      EXPECT_EQ(p.base_count, 0);
      EXPECT_EQ(p.cover_count, 0);
      // base_bits is an offset into the shared g_path_setbits. A saved solution path carries no
      // sets, so its whole stretch must be zero.
      const u8* bits = g_path_setbits + p.base_bits;
      for (int b = 0; b < SETBITS_PAIR; b++) ASSERT_EQ(bits[b], 0) << "path " << i;
    }
    // Path i stands for solution i: distinct grids that keep the givens.
    for (int i = 0; i < c.count; i++) {
      for (int cell = 0; cell < 81; cell++) {
        char d = c.puzzle[cell];
        if (d != '0') {
          ASSERT_EQ(g_bt_solutions[i][cell], d - '0') << i;
        }
      }
      // Comparing each solution with those before it covers every pair once.
      for (int j = 0; j < i; j++)
        ASSERT_NE(std::memcmp(g_bt_solutions[i], g_bt_solutions[j], 81), 0) << i << " " << j;
    }
    EXPECT_EQ(g_stop_request.load(), 1);
  }
}

TEST_F(BacktrackSolutions, ClashingCluesSaveNothing) {
  load(kPuzzle);
  g_grid[cand(1, 1, 3)] = 1;  // a second 4 in row 2
  headless_reset();
  backtrack_solutions(100, 1);
  EXPECT_EQ(g_solution_count, 0);
  EXPECT_EQ(g_path_count, 1);
  EXPECT_EQ(headless_log_text(), "Backtrack, Save 0");
  // Saving was asked for, so 0 is written here, unlike the untouched -1 when only counting.
  EXPECT_EQ(g_saved_solutions, 0);
}

// Stores a puzzle text as the original givens: row r, column c at 10^c.
void store_givens(const std::string& t) {
  for (int r = 0; r < 9; r++) {
    i32 v = 0;
    // Runs from column 9 down, so column 1 ends up in the units: a row starting "12" and otherwise
    // empty becomes 21. Nine digits give at most 999999999, which fits an i32.
    for (int c = 8; c >= 0; c--) v = v * 10 + (t[r * 9 + c] - '0');
    g_orig_givens[r] = v;
  }
}

class OriginalPuzzle : public PuzzleChecks {
 protected:
  void SetUp() override {
    PuzzleChecks::SetUp();
    fresh_paths();
    std::memset(g_orig_givens, 0, sizeof g_orig_givens);
  }
  void TearDown() override { std::memset(g_orig_givens, 0, sizeof g_orig_givens); }
};

TEST_F(OriginalPuzzle, DecodeGivensPutsColumnOneInTheUnits) {
  g_orig_givens[0] = 21;         // r1c1 = 1, r1c2 = 2
  g_orig_givens[8] = 900000000;  // r9c9 = 9
  g_orig_givens[4] = -5;         // out of range: an empty row
  // Filled with flagged placed bytes, so a byte that decode_givens fails to overwrite shows up.
  std::memset(g_grid, 0x41, sizeof g_grid);
  decode_givens();
  for (int k = 0; k < NCANDS; k++) {
    int cell = k / 9, d = k % 9 + 1;
    int given = cell == 0 ? 1 : cell == 1 ? 2 : cell == 80 ? 9 : 0;
    // Decoding does not remove peers: digit 1 stays live in r1c3 although r1c1 holds it. Only the
    // other digits of a given cell become 0.
    int want = given ? (d == given ? 1 : 0) : 2;
    ASSERT_EQ(g_grid[k], want) << k;
  }
}

TEST_F(OriginalPuzzle, UniqueGivensReplaceTheGrid) {
  store_givens(kPuzzle);
  load(four_solutions());
  std::string before = grid_bytes();
  undo_push(1, 1);  // the newest state equals the grid: no new slot
  g_solution_count = 4;
  headless_reset();
  EXPECT_EQ(load_original_puzzle(), 1);
  EXPECT_EQ(headless_log_text(), "Original Puzzle Loaded\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_NOTICE);
  EXPECT_EQ(g_solution_count, 1);
  std::string got = grid_bytes();
  // This overwrites g_grid to build the expected bytes, so the loaded result is copied back before
  // undo runs.
  load(kPuzzle);  // the givens with their peers removed
  EXPECT_EQ(got, grid_bytes());
  std::memcpy(g_grid, got.data(), 729);
  undo();
  EXPECT_EQ(grid_bytes(), before);
}

TEST_F(OriginalPuzzle, LoadedGridIsCheckedWithPeersRemoved) {
  store_givens(kPuzzle);
  std::memset(g_grid, 2, sizeof g_grid);
  EXPECT_EQ(load_original_puzzle(), 1);
  std::string got = grid_bytes();
  load(kPuzzle);
  EXPECT_EQ(got, grid_bytes());
  // The ring was empty, so the grid that got replaced is saved as its first state.
  EXPECT_EQ(g_undo_depth, 1);
}

TEST_F(OriginalPuzzle, NoValidGivensBringBackTheStateAndRing) {
  struct Case {
    const char* name;
    std::string givens;
    bool pushed_before;  // the grid already is the newest saved state
  } cases[] = {
      {"empty givens, empty ring", std::string(81, '0'), false},
      {"several solutions, state saved", four_solutions(), true},
      {"clashing givens, empty ring", std::string("11") + std::string(79, '0'), false},
  };
  for (const Case& c : cases) {
    fresh_paths();
    load(two_solutions());
    // A flag on a live candidate, so the byte comparison also shows that flags come back.
    g_grid[cand(0, 6, 4)] |= GRID_PATH;
    if (c.pushed_before) undo_push(1, 1);
    store_givens(c.givens);
    std::string before = grid_bytes();
    // A failed load must leave the ring as it was, whether or not the grid was already its newest
    // state.
    int cur = g_undo_cur, first = g_undo_first, last = g_undo_last, depth = g_undo_depth;
    headless_reset();
    EXPECT_EQ(load_original_puzzle(), 0) << c.name;
    EXPECT_EQ(headless_log_text(), "No valid stored puzzle\n") << c.name;
    EXPECT_EQ(headless_log()[0].flags, LOG_NOTICE);
    EXPECT_EQ(grid_bytes(), before) << c.name;
    EXPECT_EQ(g_undo_cur, cur) << c.name;
    EXPECT_EQ(g_undo_first, first) << c.name;
    EXPECT_EQ(g_undo_last, last) << c.name;
    EXPECT_EQ(g_undo_depth, depth) << c.name;
    EXPECT_EQ(last_arg("enable_redo"), 0) << c.name;  // nothing to redo into
  }
}

class GridFromPathSets : public PuzzleChecks {
 protected:
  void SetUp() override {
    PuzzleChecks::SetUp();
    fresh_paths();
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    load(kPuzzle);
    // The model is built from the grid, so it follows load; the candidate bytes are patched
    // afterwards.
    rebuild_model();
    // Truth: digit 5 in row 1 (set 4); shown-path flags on two candidates.
    setbit_on(g_path_setbits + g_paths[0].base_bits, 4);
    g_grid[cand(5, 5, 0)] |= GRID_PATH;
    g_grid[cand(0, 7, 0)] |= GRID_PATH;  // a flagged given
    // A logic elimination, live, and a mark on a removed candidate.
    g_logic_marks[cand(8, 0, 1)] = 1;
    // Made live by hand, since the kept grid takes a marked candidate only while it is live.
    g_grid[cand(8, 0, 1)] = 2;
    g_logic_marks[cand(8, 1, 1)] = 3;
    g_grid[cand(8, 1, 1)] = 2;
    g_logic_marks[cand(0, 0, 0)] = 2;  // r1c1 cannot be 1 (r1c8 is): removed
  }
  void TearDown() override { std::memset(g_logic_marks, 0, sizeof g_logic_marks); }
};

TEST_F(GridFromPathSets, ModesKeepTheShownLogic) {
  std::string start = grid_bytes();
  // Starts with every candidate removed. Mode 'P' keeps the flagged candidates, given or not, and
  // the live 5s of row 1; mode 'O' adds the live candidates that carry a logic mark.
  std::string want_p(729, '\0');
  for (int k : {cand(5, 5, 0), cand(0, 7, 0)}) want_p[k] = (char)start[k];
  for (int c = 0; c < 9; c++) {
    int k = cand(0, c, 4);
    // Masking with 3 tests for live without regard to flag bits, while the byte is copied with its
    // flags.
    if (((u8)start[k] & 3) == 2) want_p[k] = start[k];
  }
  std::string want_o = want_p;
  for (int k : {cand(8, 0, 1), cand(8, 1, 1)}) want_o[k] = start[k];

  grid_from_path_sets('P');
  EXPECT_EQ(grid_bytes(), want_p);
  // The flags went into the path's candidate mask.
  const u32* m = g_paths[0].cand_mask;
  int bits = 0;
  // 23 words of 32 bits give 736 bits, enough for the 729 candidates.
  for (int w = 0; w < 23; w++) bits += __builtin_popcount(m[w]);
  EXPECT_EQ(bits, 2);
  // cand(5, 5, 0) is 50 * 9 = 450, so its bit is number 2 of word 14 (14 * 32 = 448).
  EXPECT_TRUE(m[cand(5, 5, 0) >> 5] >> (cand(5, 5, 0) & 31) & 1);

  // The 'P' call replaced the grid, so each mode needs the starting bytes back.
  std::memcpy(g_grid, start.data(), 729);
  grid_from_path_sets('O');
  EXPECT_EQ(grid_bytes(), want_o);

  std::memcpy(g_grid, start.data(), 729);
  // Only the capital letters P and O act; other modes must leave the grid untouched.
  for (int mode : {0, (int)'p', (int)'o', (int)'X'}) {
    grid_from_path_sets(mode);
    EXPECT_EQ(grid_bytes(), start) << mode;
  }
}

class LightUndo : public PuzzleChecks {
 protected:
  void SetUp() override {
    PuzzleChecks::SetUp();
    undo_clear(0);
    std::memset(g_solution, 0, sizeof g_solution);
  }
  void TearDown() override { undo_clear(0); }
};

TEST_F(LightUndo, PopGoesBackToTheLastPushWithoutMovingTheCursor) {
  load(kPuzzle);
  // A light push saves g_solution together with the grid, so both are altered and checked below.
  std::memcpy(g_solution, "123", 3);
  std::string saved = grid_bytes();
  undo_push_light();
  EXPECT_EQ(g_undo_cur, 1);
  EXPECT_EQ(g_undo_last, 1);
  EXPECT_EQ(g_undo_depth, 1);
  EXPECT_EQ(g_undo_span, 1);
  // Popping twice shows that the saved slot is not used up: the cursor stays at 1 and the same
  // state comes back.
  for (int trial = 0; trial < 2; trial++) {
    place_digit(cand(0, 0, 6), 1);
    std::memset(g_solution, 9, sizeof g_solution);
    undo_pop_light();
    EXPECT_EQ(grid_bytes(), saved);
    EXPECT_EQ(std::string(g_solution, 3), "123");
    EXPECT_EQ(g_solution[3], 0);
    EXPECT_EQ(g_undo_cur, 1);
  }
  EXPECT_EQ(headless_calls().size(), 0u);  // the buttons are left alone
}

TEST_F(LightUndo, IndicesWrapAndAnEmptyRingPopsNothing) {
  std::memset(g_grid, 2, sizeof g_grid);
  undo_pop_light();  // nothing saved yet
  for (u8 b : g_grid) ASSERT_EQ(b, 2);
  for (int i = 0; i < 300; i++) {
    g_grid[0] = (u8)i;
    undo_push_light();
  }
  // 300 pushes into 256 slots wrap the cursor to 44. The oldest kept state is at 45, so the ring
  // holds 255 states, one less than its slots.
  EXPECT_EQ(g_undo_cur, 300 % 256);
  EXPECT_EQ(g_undo_first, 300 % 256 + 1);
  EXPECT_EQ(g_undo_depth, 255);
  EXPECT_EQ(g_undo_span, 255);
  // Slot 255 lies before slot 0.
  g_undo_first = 10;
  // From cursor 0 the pop has to wrap to slot 255. Push i = 255 wrote byte 255 there, and the
  // later pushes reached only slots 0 to 43.
  g_undo_cur = 0;
  g_grid[0] = 7;
  undo_pop_light();
  EXPECT_EQ(g_grid[0], (u8)255);
}

TEST(RefreshDisplay, LeavesTheViewOptionsAsTheyWere) {
  // There is no fixture here, so a local object spans the changes to the engine's globals.
  KeptEngineWords kept;
  for (u32 v : {0x800000u | 0x200u, 0x200u, 0xffffffffu, 0u}) {
    g_view_opts = v;
    refresh_display();
    EXPECT_EQ(g_view_opts.load(), v);
  }
}

class LoadedGrid : public AcceptGrid {
 protected:
  void SetUp() override {
    AcceptGrid::SetUp();
    // With this flag a unique puzzle is reported as "Load Grid" whatever the kind, while the
    // counting limit still follows the kind.
    g_logic_restored = 1;
  }
  void TearDown() override {
    g_logic_restored = 0;
    AcceptGrid::TearDown();
  }
};

TEST_F(LoadedGrid, IsReportedAsLoadGrid) {
  struct Case {
    std::string puzzle;
    int kind;
    const char* line;
    int count;
  } cases[] = {
      {kPuzzle, 0, "Load Grid, minimal\n", 1},
      {kPuzzle, 3, "Load Grid, minimal\n", 1},
      {with_extra_clue(), 9, "Load Grid\n", 1},
      {fewer_clues(2), 9, "Puzzle 99+ Solutions\n", 99},
      {four_solutions(), 0, "Puzzle 3+ Solutions\n", 3},
  };
  for (const Case& c : cases) {
    load(c.puzzle);
    EXPECT_EQ(accept(c.kind), c.line) << c.puzzle << " kind " << c.kind;
    EXPECT_EQ(g_solution_count, c.count);
  }
}

TEST_F(LoadedGrid, CountsItsOwnCandidatesToo) {
  std::string t = fewer_clues(1);
  load(t);
  int cell = (int)std::string(kPuzzle).find_first_not_of('0');
  for (int d = 1; d <= 9; d++) g_grid[cell * 9 + d - 1] = d == kPuzzle[cell] - '0' ? 2 : 0;
  // Kind 3 does not normally count the grid's own candidates; the restored flag turns that on, and
  // the call after clearing it shows the plain report again.
  EXPECT_EQ(accept(3), "Puzzle 3+ Solutions\n(grid has 1 solution!)\n");
  g_logic_restored = 0;
  EXPECT_EQ(accept(3), "Puzzle 3+ Solutions\n");
}

TEST_F(AcceptGrid, ClearsEveryStepPanel) {
  // Runs once with 14 clues and once with a full evaluation, since the early return must clear the
  // panels too.
  for (int cases = 0; cases < 2; cases++) {
    for (StepPanel& p : g_step_panels) {
      p.perm_count = 5;
      p.text[0] = 'x';
      // Index 299 lies far into the text, so ending the string at its first byte would not be
      // enough; whole panels are compared with zero.
      p.description[299] = 'y';
    }
    load(cases ? kPuzzle : fewer_clues(3));  // evaluated, and too few clues
    accept(3);
    static const StepPanel zero{};
    for (int i = 0; i < UNDO_SLOTS; i++)
      ASSERT_EQ(std::memcmp(&g_step_panels[i], &zero, sizeof zero), 0) << i;
  }
}

}  // namespace
