// The counting search against bt_solve: the same count for every limit, the
// same stored solutions in the same order, on unique, open and dead grids.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/solver/count_kernel.h"
#include "headless/headless_host.h"
#include "tests/test_data.h"

namespace {

struct Loaded {
  char digits[81];
  u16 masks[81];
};

// Both searches from the same loaded state; the stored solutions must agree.
void expect_same(const Loaded& in, int limit, const std::string& what) {
  bt_reset();
  std::memcpy(g_bt_digits, in.digits, 81);
  std::memcpy(g_bt_masks, in.masks, sizeof in.masks);
  bt_solve(1, limit, 0);
  int want = g_bt_solution_count;
  std::vector<std::string> sols;
  for (int i = 0; i < want; i++) sols.emplace_back(g_bt_solutions[i], 81);

  std::memset(g_bt_solutions, 0x55, sizeof g_bt_solutions);
  std::memcpy(g_bt_digits, in.digits, 81);
  std::memcpy(g_bt_masks, in.masks, sizeof in.masks);
  int got = bt_count(limit);
  ASSERT_EQ(got, want) << what << " limit " << limit;
  ASSERT_EQ(g_bt_solution_count, want) << what;
  for (int i = 0; i < want; i++)
    ASSERT_EQ(std::string(g_bt_solutions[i], 81), sols[i]) << what << " solution " << i;
}

// Masks as bt_solve_string leaves them, minus the removed candidates.
Loaded load(const std::string& text, const std::vector<std::pair<int, int>>& removed = {}) {
  EXPECT_GE(bt_solve_string(text.c_str()), 0);
  Loaded l;
  std::memcpy(l.digits, g_bt_digits, 81);
  std::memcpy(l.masks, g_bt_masks, sizeof l.masks);
  for (const auto& [cell, digit] : removed)
    if (!l.digits[cell]) l.masks[cell] &= (u16)~(1u << digit);
  return l;
}

class CountKernel : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_reset();
    puzzles_ = read_lines(data_file("puzzles-17clue.txt"), true);
  }
  // False, with a failure naming the file, when the puzzle set is missing.
  bool puzzles_read() { return data_file_found("puzzles-17clue.txt") && puzzles_.size() >= 3; }
  std::vector<std::string> puzzles_;
};

TEST_F(CountKernel, SeventeenCluePuzzlesCountOneWithTheSameSolution) {
  ASSERT_TRUE(puzzles_read());
  int checked = 0;
  for (size_t i = 0; i < puzzles_.size(); i += 41) {
    Loaded in = load(puzzles_[i]);
    bt_reset();
    std::memcpy(g_bt_digits, in.digits, 81);
    std::memcpy(g_bt_masks, in.masks, sizeof in.masks);
    ASSERT_EQ(bt_count(2), 1) << "puzzle " << i;
    std::string mine(g_bt_solutions[0], 81);
    ASSERT_EQ(bt_solve_string(puzzles_[i].c_str()), 1);
    ASSERT_EQ(mine, std::string(g_bt_solutions[0], 81)) << "puzzle " << i;
    checked++;
  }
  EXPECT_GT(checked, 1000);
}

// Clues taken away (many solutions), wrong clues added (often none) and
// candidates struck out, at the limits the callers use.
TEST_F(CountKernel, OpenAndBrokenGridsMatchTheStoredSolutionSearch) {
  ASSERT_TRUE(puzzles_read());
  std::mt19937 rng(27);
  int several = 0, none = 0;
  for (int trial = 0; trial < 240; trial++) {
    std::string p = puzzles_[rng() % puzzles_.size()];
    int kind = trial % 3;
    std::vector<std::pair<int, int>> removed;
    if (kind == 0) {
      for (int k = 0; k < 2 + trial % 5; k++) {
        int cell = (int)(rng() % 81);
        p[cell] = '0';
      }
    } else if (kind == 1) {
      for (int k = 0; k < 1 + trial % 3; k++) {
        int cell = (int)(rng() % 81);
        if (p[cell] == '0') p[cell] = (char)('1' + rng() % 9);
      }
    } else {
      p[rng() % 81] = '0';
      for (int k = 0; k < 30; k++) removed.push_back({(int)(rng() % 81), (int)(rng() % 9)});
    }
    Loaded in = load(p, removed);
    // Limit 1 too: a grid with several solutions stores bt_solve's first.
    for (int limit : {1, 2, 3, 99}) expect_same(in, limit, p);
    bt_reset();
    std::memcpy(g_bt_digits, in.digits, 81);
    std::memcpy(g_bt_masks, in.masks, sizeof in.masks);
    int n = bt_count(3);
    several += n > 1;
    none += n == 0;
  }
  EXPECT_GT(several, 40);
  EXPECT_GT(none, 20);
}

TEST_F(CountKernel, EdgeGridsAndLimits) {
  const std::string solved =
      "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
  const std::string empty(81, '0');
  std::string clash = solved;
  clash[1] = clash[0];  // two equal digits in a row
  std::string hole = solved;
  hole[0] = '0';
  for (const std::string& g : {solved, empty, clash, hole})
    for (int limit : {-1, 0, 1, 2, 99, 500}) expect_same(load(g), limit, g);
  EXPECT_EQ(headless_log_text(), "");
}

// The clue count (digits alone, as the generator calls it) against
// bt_solve_string on the same text: unique, open, clashing and dead clue sets.
TEST_F(CountKernel, ClueCountsMatchTheStoredSolutionSearch) {
  ASSERT_TRUE(puzzles_read());
  std::mt19937 rng(72);
  std::vector<std::string> cases;
  for (int trial = 0; trial < 300; trial++) {
    std::string p = puzzles_[rng() % puzzles_.size()];
    if (trial % 3 == 1)
      for (int k = 0; k < 1 + trial % 6; k++) p[rng() % 81] = '0';
    if (trial % 3 == 2)
      for (int k = 0; k < 1 + trial % 3; k++) {
        int cell = (int)(rng() % 81);
        if (p[cell] == '0') p[cell] = (char)('1' + rng() % 9);
      }
    cases.push_back(p);
  }
  std::string dead(81, '0');  // r1c1 sees 1-8 in its row and 9 in its column
  for (int c = 1; c < 9; c++) dead[c] = (char)('0' + c);
  dead[72] = '9';
  cases.push_back(dead);
  cases.push_back(std::string(81, '0'));
  int counts[3] = {};
  for (const std::string& p : cases) {
    int want = bt_solve_string(p.c_str());
    std::vector<std::string> sols;
    for (int i = 0; i < want; i++) sols.emplace_back(g_bt_solutions[i], 81);
    std::memset(g_bt_solutions, 0x55, sizeof g_bt_solutions);
    for (int c = 0; c < 81; c++) g_clue_digits[c] = (char)(p[c] - '0');
    ASSERT_EQ(count_solutions_clues(), want) << p;
    ASSERT_EQ(g_bt_solution_count, want) << p;
    for (int i = 0; i < want; i++) ASSERT_EQ(std::string(g_bt_solutions[i], 81), sols[i]) << p;
    counts[want]++;
  }
  EXPECT_GT(counts[0], 20);
  EXPECT_GT(counts[1], 100);
  EXPECT_GT(counts[2], 40);
  for (int c = 0; c < 81; c++) g_clue_digits[c] = 0;
  g_clue_digits[40] = 10;  // not a digit
  EXPECT_EQ(count_solutions_clues(), 0);
}

// The count alone against the listing count from the same loaded state: the
// same count, a unique grid's solution stored, and for several solutions no
// list and the solver grid left as it was.
void expect_count_only_agrees(const Loaded& in, int limit, const std::string& what) {
  bt_reset();
  std::memcpy(g_bt_digits, in.digits, 81);
  std::memcpy(g_bt_masks, in.masks, sizeof in.masks);
  int want = bt_count(limit);
  std::string first(g_bt_solutions[0], 81);

  std::memset(g_bt_solutions, 0x55, sizeof g_bt_solutions);
  g_bt_solution_count = 7;
  std::memcpy(g_bt_digits, in.digits, 81);
  std::memcpy(g_bt_masks, in.masks, sizeof in.masks);
  ASSERT_EQ(bt_count_only(limit), want) << what << " limit " << limit;
  if (want == 1 && limit > 1) {
    ASSERT_EQ(g_bt_solution_count, 1) << what;
    ASSERT_EQ(std::string(g_bt_solutions[0], 81), first) << what;
  } else if (want > 1) {
    ASSERT_EQ(g_bt_solution_count, 0) << what;
    ASSERT_EQ(std::memcmp(g_bt_digits, in.digits, 81), 0) << what;
    ASSERT_EQ(std::memcmp(g_bt_masks, in.masks, sizeof in.masks), 0) << what;
  }
}

// Clue texts for the count-only table: unique, several, none and invalid.
struct CountOnlyCase {
  const char* what;
  std::string clues;
  int solutions;  // at limit 2
};

std::vector<CountOnlyCase> count_only_cases() {
  const std::string p17 =
      "000000010400000000020000000000050604008000300001090000300400200050100000000807000";
  const std::string solved =
      "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
  std::string open = p17;
  open[7] = '0';  // one clue of a 17-clue puzzle gone
  std::string swap = solved;
  for (int c : {0, 1, 9, 10}) swap[c] = '0';
  std::string none = p17;
  none[0] = '4';
  std::string dead(81, '0');
  for (int c = 1; c < 9; c++) dead[c] = (char)('0' + c);
  dead[72] = '9';
  std::string clash = solved;
  clash[1] = clash[0];
  return {{"17 clues", p17, 1},
          {"solved grid", solved, 1},
          {"17 clues less one", open, 2},
          {"empty grid", std::string(81, '0'), 2},
          {"four cells of a box open", swap, -1},
          {"a clue that clashes in its column", none, 0},
          {"dead cell", dead, 0},
          {"two equal digits in a row", clash, 0}};
}

TEST_F(CountKernel, CountAloneAgreesWithTheListingCount) {
  int seen[3] = {};
  for (const CountOnlyCase& c : count_only_cases()) {
    Loaded in = load(c.clues);
    for (int limit : {1, 2, 3, 99}) expect_count_only_agrees(in, limit, c.what);
    bt_reset();
    std::memcpy(g_bt_digits, in.digits, 81);
    std::memcpy(g_bt_masks, in.masks, sizeof in.masks);
    int n = bt_count_only(2);
    if (c.solutions >= 0) {
      EXPECT_EQ(n, c.solutions) << c.what;
    }
    seen[n]++;
  }
  // Struck-out candidates as the candidate grid passes them.
  std::mt19937 rng(38);
  const std::string p17 = count_only_cases()[0].clues;
  for (int trial = 0; trial < 60; trial++) {
    std::string p = p17;
    for (int k = 0; k < trial % 4; k++) p[rng() % 81] = '0';
    std::vector<std::pair<int, int>> removed;
    for (int k = 0; k < trial % 40; k++) removed.push_back({(int)(rng() % 81), (int)(rng() % 9)});
    Loaded in = load(p, removed);
    for (int limit : {2, 3}) expect_count_only_agrees(in, limit, p);
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
  EXPECT_EQ(headless_log_text(), "");
}

// The clue entries (digits alone): the same counts, with and without list.
TEST_F(CountKernel, ClueCountAloneAgreesWithTheListingClueCount) {
  std::vector<std::string> cases;
  for (const CountOnlyCase& c : count_only_cases()) cases.push_back(c.clues);
  for (size_t i = 0; i < puzzles_.size() && i < 3000; i += 37) {
    std::string p = puzzles_[i];
    if (i % 2) p[(i * 7) % 81] = '0';
    cases.push_back(p);
  }
  int several = 0;
  for (const std::string& p : cases) {
    for (int c = 0; c < 81; c++) g_clue_digits[c] = (char)(p[c] - '0');
    int want = count_solutions_clues();
    std::string first(g_bt_solutions[0], 81);
    std::memset(g_bt_solutions, 0x55, sizeof g_bt_solutions);
    std::memset(g_bt_masks, 0x33, sizeof g_bt_masks);
    ASSERT_EQ(count_clues_only(), want) << p;
    if (want == 1) {
      ASSERT_EQ(std::string(g_bt_solutions[0], 81), first) << p;
    }
    if (want > 1) {
      several++;
      ASSERT_EQ(g_bt_solution_count, 0) << p;
      for (int c = 0; c < 81; c++) ASSERT_EQ(g_bt_masks[c], 0x3333) << p;
    }
  }
  EXPECT_GT(several, 1);
  for (int c = 0; c < 81; c++) g_clue_digits[c] = 0;
  g_clue_digits[40] = 10;  // not a digit
  EXPECT_EQ(count_clues_only(), 0);
}

// The file check counts through the kernel: a unique puzzle, an open one and
// a clash among the lines.
TEST_F(CountKernel, FileCheckCountsTheUniqueLines) {
  ASSERT_TRUE(puzzles_read());
  std::string open = puzzles_[0];
  for (char& ch : open)
    if (ch != '0') {
      ch = '0';
      break;
    }
  std::string clash = puzzles_[1];
  for (int c = 0; c < 9; c++)
    if (clash[c] != '0') {
      for (int k = 0; k < 9; k++)
        if (k != c && clash[k] == '0') {
          clash[k] = clash[c];
          break;
        }
      break;
    }
  std::string path = testing::TempDir() + "count_kernel_lines.txt";
  {
    std::ofstream out(path);
    out << puzzles_[0] << "\n" << open << "\r\n" << clash << "\n" << puzzles_[2] << "\n";
  }
  EXPECT_EQ(bt_check_file(path.c_str()), 2);
  std::remove(path.c_str());
}

}  // namespace
