#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"

namespace {

const char* kPuzzle =
    "000000010400000000020000000000050604008000300001090000300400200050100000000807000";
const char* kSolution =
    "793684512486512937125973846932751684578246391641398725319465278857129463264837159";

// The candidate grid of a puzzle text: givens placed, their peers removed.
void load(const std::string& text) {
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(text[i] - '0');
  digits_to_grid();
  remove_peers_all();
}

std::string grid_bytes() { return std::string((const char*)g_grid, 729); }

int cand(int r, int c, int d) { return r * 81 + c * 9 + d - 1; }

class PuzzleChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_reset();
    g_check_result = 0;
    g_check_code = 0;
  }
};

TEST_F(PuzzleChecks, RemovePeersOfTouchesOnlyLiveBytes) {
  std::memset(g_grid, 2, sizeof g_grid);
  int k = cand(4, 4, 5);
  g_grid[k] = 1;
  g_grid[cand(4, 0, 5)] = 0x12;  // live with a user mark: removed
  g_grid[cand(0, 4, 5)] = 0x21;  // placed with a flag: left alone
  g_grid[cand(3, 3, 5)] = 0x10;  // removed with a flag: left alone
  g_grid[cand(4, 4, 2)] = 3;     // bad data: not live, left alone
  EXPECT_EQ(remove_peers_of(k), 28 - 3);
  EXPECT_EQ(g_grid[cand(4, 0, 5)], 0);
  EXPECT_EQ(g_grid[cand(0, 4, 5)], 0x21);
  EXPECT_EQ(g_grid[cand(3, 3, 5)], 0x10);
  EXPECT_EQ(g_grid[cand(4, 4, 2)], 3);
  EXPECT_EQ(g_grid[k], 1);
  EXPECT_EQ(g_grid[cand(4, 5, 6)], 2);  // another digit of a peer cell stays
  EXPECT_EQ(remove_peers_of(-1), 0);
  EXPECT_EQ(remove_peers_of(729), 0);
}

TEST_F(PuzzleChecks, RemovePeersAllReadsFlaggedPlacedBytesAndFlagsSolved) {
  std::memset(g_grid, 2, sizeof g_grid);
  g_grid[cand(1, 1, 3)] = 0x81;  // placed, candidate of the shown path
  EXPECT_EQ(remove_peers_all(), 28);
  EXPECT_EQ(g_grid[cand(1, 1, 3)], 0x81);
  EXPECT_EQ(g_check_result, 0u);
  load(kSolution);
  EXPECT_EQ(remove_peers_all(), 0);
  EXPECT_EQ(g_check_result, (u32)CHECK_SOLVED);
}

TEST_F(PuzzleChecks, BasicCheckCodes) {
  struct Case {
    const char* name;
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
         g_grid[cand(1, 1, 4)] = 1;  // row 2 already holds a 4
       },
       0xf, 0, CHECK_INVALID, CODE_TWO_DIGITS},
      {"cell with nothing left",
       [] {
         load(kPuzzle);
         for (int d = 1; d <= 9; d++) g_grid[cand(0, 0, d)] = 0;
       },
       0xf, 0, CHECK_INVALID, CODE_EMPTY_SET},
      {"last invalid set gives the code",
       [] {
         load(kPuzzle);
         for (int d = 1; d <= 9; d++) g_grid[cand(8, 8, d)] = 0;  // cell set, late
         g_grid[cand(0, 0, 1)] = 1;                                  // row r1 holds 1 twice
       },
       0xf, 0, CHECK_INVALID, CODE_EMPTY_SET},
      {"solved", [] { load(kSolution); }, 0xf, 0, CHECK_SOLVED, CODE_SOLVED},
      {"nothing to do", [] { load(kPuzzle); }, 0, 0, CHECK_IDLE, 0},
  };
  for (const Case& c : cases) {
    c.setup();
    EXPECT_EQ(basic_check(c.families), c.ret) << c.name;
    EXPECT_EQ(g_check_result, c.result) << c.name;
    EXPECT_EQ(g_check_code, c.code) << c.name;
  }
}

TEST_F(PuzzleChecks, BasicCheckWithoutFamiliesOnlyRemovesPeers) {
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(kPuzzle[i] - '0');
  digits_to_grid();
  std::string raw = grid_bytes();
  load(kPuzzle);
  std::string cleaned = grid_bytes();
  std::memcpy(g_grid, raw.data(), 729);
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
  int k = cand(4, 4, kSolution[40] - '0');
  for (u32 families : {1u << 0, 1u << 1, 1u << 2, 1u << 3}) {
    load(text);
    ASSERT_EQ(g_grid[k], 2);
    EXPECT_EQ(basic_check(families), 0) << families;
    EXPECT_EQ(g_grid[k], 1) << families;
    EXPECT_EQ(g_check_result, (u32)CHECK_SOLVED) << families;
    EXPECT_EQ(g_check_code, CODE_SOLVED) << families;
  }
  load(text);
  EXPECT_EQ(basic_check(0), 0);
  EXPECT_EQ(g_grid[k], 2);
  EXPECT_EQ(g_check_result, (u32)CHECK_IDLE);
}

TEST_F(PuzzleChecks, PlaceDigitAndTakeBack) {
  load(kPuzzle);
  std::string with_clue = grid_bytes();
  int clue = cand(0, 7, 1);
  ASSERT_EQ(g_grid[clue], 1);
  place_digit(clue, 2);
  remove_peers_all();
  std::string text = kPuzzle;
  text[7] = '0';
  std::string taken_back = grid_bytes();
  load(text);
  EXPECT_EQ(taken_back, grid_bytes());
  place_digit(clue, 1);
  EXPECT_EQ(grid_bytes(), with_clue);
}

TEST_F(PuzzleChecks, CountSolutions) {
  load(kPuzzle);
  EXPECT_EQ(count_solutions(2), 1);
  for (int i = 0; i < 81; i++) ASSERT_EQ(g_bt_solutions[0][i], kSolution[i] - '0') << i;
  // Every candidate live again beside the givens: still one solution.
  for (u8& b : g_grid) {
    if (b != 1) b = 2;
  }
  EXPECT_EQ(count_solutions(3), 1);
  // A flagged given is still a given.
  load(kPuzzle);
  g_grid[cand(0, 7, 1)] = 0x21;
  EXPECT_EQ(count_solutions(3), 1);
  std::string fewer = kPuzzle;
  fewer[7] = '0';
  load(fewer);
  EXPECT_EQ(count_solutions(3), 3);
  EXPECT_EQ(count_solutions(99), 99);
  std::memset(g_grid, 2, sizeof g_grid);
  EXPECT_EQ(count_solutions(99), 99);
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(PuzzleChecks, ClashingGridsCountZero) {
  load(kPuzzle);
  g_grid[cand(1, 1, 4)] = 1;  // a second 4 in row 2
  EXPECT_EQ(count_solutions(99), 0);
  load(kPuzzle);
  g_grid[cand(0, 7, 2)] = 1;  // r1c8 holds 1 and 2
  EXPECT_EQ(count_solutions(99), 0);
  load(kSolution);
  g_grid[cand(0, 0, 7)] = 0;
  g_grid[cand(0, 0, 9)] = 1;  // full grid, 9 twice in row 1
  EXPECT_EQ(count_solutions(2), 0);
}

TEST_F(PuzzleChecks, BadDataByteIsLoggedAndSkipped) {
  load(kPuzzle);
  g_grid[cand(0, 0, 2)] = 3;  // not the solution digit of r1c1
  EXPECT_EQ(count_solutions(2), 1);
  EXPECT_EQ(headless_log_text(), "Solve:bad data\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_NOTICE);
}

TEST_F(PuzzleChecks, CountSolutionsOfClues) {
  auto set_clues = [](const std::string& t) {
    for (int i = 0; i < 81; i++) g_clue_digits[i] = (char)(t[i] - '0');
  };
  set_clues(kPuzzle);
  EXPECT_EQ(count_solutions_clues(), 1);
  std::string fewer = kPuzzle;
  fewer[7] = '0';
  set_clues(fewer);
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
  EXPECT_EQ(list_clues(17), 0);
  EXPECT_EQ(list_clues(18), 1);
  EXPECT_EQ(g_placed_list_count, 17);
  EXPECT_EQ(g_placed_list[0], cand(0, 7, 1));
  int live = 0;
  for (u8 b : g_grid) live += b == 2;
  EXPECT_EQ(g_live_list_count, live);
  for (int i = 1; i < g_live_list_count; i++) ASSERT_LT(g_live_list[i - 1], g_live_list[i]);
  for (int i = 0; i < 81; i++) ASSERT_EQ(g_clue_digits[i], kPuzzle[i] - '0') << i;
  load(kSolution);
  EXPECT_EQ(list_clues(1), 1);  // no live candidate
  EXPECT_EQ(g_placed_list_count, 81);
  EXPECT_EQ(list_clues(0), 0);
}

TEST_F(PuzzleChecks, MakeMinimalLeavesUniquePuzzleWithEveryClueNeeded) {
  // The 17 givens and 13 more cells of the solution.
  std::string text = kPuzzle;
  int added = 0;
  for (int i = 0; i < 81 && added < 13; i += 5) {
    if (text[i] == '0') {
      text[i] = kSolution[i];
      added++;
    }
  }
  seed_random(3);
  load(text);
  g_nasa = 30;
  int removed = make_minimal();
  EXPECT_EQ(headless_log_text(), "");
  EXPECT_GT(removed, 0);
  EXPECT_EQ(g_nasa, 30 - removed);
  list_clues(0);
  EXPECT_EQ(g_placed_list_count, g_nasa);
  EXPECT_EQ(count_solutions_clues(), 1);
  for (int i = 0; i < 81; i++) {
    if (!g_clue_digits[i]) continue;
    char keep = g_clue_digits[i];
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
  g_nasa = 16;
  EXPECT_EQ(make_minimal(), 0);  // 17 clues: already minimal
  EXPECT_EQ(headless_log_text(), "nones!=g_nasa\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_ERROR);
  EXPECT_EQ(g_nasa, 16);
}

}  // namespace

namespace {

std::string with_extra_clue() {
  std::string t = kPuzzle;
  t[0] = kSolution[0];
  return t;
}

// kPuzzle without its first n givens.
std::string fewer_clues(int n) {
  std::string t = kPuzzle;
  for (int i = 0; i < 81 && n > 0; i++) {
    if (t[i] != '0') {
      t[i] = '0';
      n--;
    }
  }
  return t;
}

class AcceptGrid : public PuzzleChecks {
 protected:
  void SetUp() override {
    PuzzleChecks::SetUp();
    g_pfe_kind = 0;
    g_last_rating = 0.0;
    g_stop_request = 0;
    g_solution_count = -5;
  }
  void TearDown() override { g_pfe_kind = 0; }
  // Accepts the grid and checks that it comes back unchanged.
  std::string accept(int kind) {
    std::string before = grid_bytes();
    headless_reset();
    EXPECT_EQ(accept_grid(kind), 0);
    EXPECT_EQ(grid_bytes(), before);
    return headless_log_text();
  }
};

TEST_F(AcceptGrid, ReportLines) {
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
  for (int cell : {6, 7, 78, 79}) two[cell] = '0';
  std::string four = two;
  for (int cell : {54, 62, 63, 71}) four[cell] = '0';
  load(two);
  EXPECT_EQ(accept(3), "Puzzle 2  Solutions\n");
  EXPECT_EQ(g_solution_count, 2);
  EXPECT_EQ(accept(9), "Puzzle 2  Solutions\n");
  load(four);
  EXPECT_EQ(accept(3), "Puzzle 3+ Solutions\n");
  EXPECT_EQ(g_solution_count, 3);
  EXPECT_EQ(accept(9), "Puzzle 4  Solutions\n");
  EXPECT_EQ(g_solution_count, 4);
  std::string wrong = kPuzzle;
  wrong[0] = '5';  // no clash, but the solution has 7 there
  load(wrong);
  EXPECT_EQ(accept(9), "Puzzle 0  Solutions\n");
  EXPECT_EQ(g_solution_count, 0);
}

TEST_F(AcceptGrid, FourteenCluesAreNotEvaluated) {
  load(fewer_clues(3));
  EXPECT_EQ(accept(3), "");
  EXPECT_EQ(g_solution_count, 0);
  EXPECT_EQ(g_stop_request.load(), 0);
  load(fewer_clues(2));
  EXPECT_EQ(accept(3), "Puzzle 3+ Solutions\n");
}

TEST_F(AcceptGrid, ClashingCluesAreAnInvalidGrid) {
  load(kPuzzle);
  g_grid[cand(0, 0, 1)] = 1;  // row 1 already holds a 1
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
  int cell = (int)std::string(kPuzzle).find_first_not_of('0');
  for (int d = 1; d <= 9; d++) g_grid[cell * 9 + d - 1] = d == kPuzzle[cell] - '0' ? 2 : 0;
  EXPECT_EQ(accept(2), "Puzzle 3+ Solutions\n(grid has 1 solution!)\n");
  EXPECT_EQ(headless_log()[1].flags, LOG_PLAIN);
  EXPECT_EQ(g_solution_count, 3);
  // Other kinds count on the restored candidates only.
  EXPECT_EQ(accept(3), "Puzzle 3+ Solutions\n");
}

TEST_F(AcceptGrid, FlaggedGivensStayGivens) {
  load(kPuzzle);
  g_grid[cand(0, 7, 1)] = 0x21;
  EXPECT_EQ(accept(3), "Paste Puzzle, minimal\n");
  EXPECT_EQ(g_solution_count, 1);
}

TEST_F(AcceptGrid, NewPuzzleLineAndSampleLibrary) {
  g_last_rating = 3.456;
  load(kPuzzle);
  EXPECT_EQ(accept(1), "New puzzle 3.46, minimal\n");
  load(with_extra_clue());
  EXPECT_EQ(accept(1), "New puzzle 3.46\n");
  g_pfe_kind = 1;
  EXPECT_EQ(accept(1), "New puzzle 3.46\n");
  EXPECT_EQ(accept(3), "");
  EXPECT_EQ(g_solution_count, 1);
}

TEST_F(AcceptGrid, RemovableCluesAreStamped) {
  load(with_extra_clue());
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

}  // namespace
