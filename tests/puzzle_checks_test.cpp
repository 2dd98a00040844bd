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
