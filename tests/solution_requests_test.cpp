/*
 * Sets bits in g_request_a and g_request_b and checks the solution counts, paths, grid and undo
 * states that follow. The first group of tests calls the translate functions directly, so results
 * can be read as soon as a call returns. The second starts the engine with rabcode(1) on a solved
 * grid, stores a request and waits for the engine to go idle before reading. Both work on the
 * engine's globals, so each fixture resets the words it depends on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/test_puzzle.h"
#include "tests/wait_for.h"
#include "tests/kept_words.h"

namespace {

void load(const std::string& text) { load_givens(text.c_str()); }

// The solution with two disjoint unique rectangles opened: four solutions.
std::string four_solutions() {
  // Cells 6, 7, 78 and 79 are rows 1 and 9 in columns 7 and 8; the other four are rows 7 and 8 in
  // columns 1 and 9. Each rectangle can be filled two ways, which makes 2 * 2 = 4.
  std::string t = kSolution;
  for (int cell : {6, 7, 78, 79, 54, 62, 63, 71}) t[cell] = '0';
  return t;
}

// Packs each row into one decimal number with column 1 as the lowest digit: 123456789 is stored as
// 987654321, which still fits an i32.
void store_givens(const std::string& t) {
  for (int r = 0; r < 9; r++) {
    i32 v = 0;
    for (int c = 8; c >= 0; c--) v = v * 10 + (t[r * 9 + c] - '0');
    g_orig_givens[r] = v;
  }
}

class SolutionRequests : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    reset_paths();
    new_path(1);
    undo_clear(0);
    g_request_a = 0;
    g_request_b = 0;
    g_engine_busy = 0;
    g_saved_solutions = 0;
    std::memset(g_orig_givens, 0, sizeof g_orig_givens);
    load(four_solutions());
  }
  void TearDown() override {
    g_request_a = 0;
    g_request_b = 0;
    std::memset(g_orig_givens, 0, sizeof g_orig_givens);
    reset_paths();
    undo_clear(0);
    std::memset(g_grid, 2, sizeof g_grid);
  }
};

TEST_F(SolutionRequests, CountBitCountsWithoutPaths) {
  // Bit 2 comes before 0x4000000: only the count runs.
  for (u32 word : {2u, 2u | 0x4000000u}) {
    g_request_a = word;
    EXPECT_EQ(translate_request_a(), 0);
    EXPECT_EQ(g_request_a.load(), 0u);
    EXPECT_EQ(g_engine_busy.load(), 0);
    EXPECT_EQ(g_solution_count, 4);
    EXPECT_EQ(g_path_count, 1);
    EXPECT_EQ(g_saved_solutions, 0);
    EXPECT_EQ(headless_log_text(), "");
  }
}

TEST_F(SolutionRequests, SaveBitStoresEverySolutionAsAPath) {
  g_request_a = 0x4000000;
  EXPECT_EQ(translate_request_a(), 0);
  EXPECT_EQ(g_request_a.load(), 0u);
  EXPECT_EQ(g_engine_busy.load(), 0);
  EXPECT_EQ(g_solution_count, 4);
  // The path made in SetUp plus one for each of the four solutions.
  EXPECT_EQ(g_path_count, 5);
  EXPECT_EQ(g_saved_solutions, 4);
  EXPECT_EQ(headless_log_text(), "Backtrack, Save 4");
  EXPECT_EQ(g_stop_request.load(), 1);
}

// Stored givens with one solution load and return 1008; givens with four solutions, or none filled
// in, return 1000 and leave the grid and the undo list alone. The extra bits 1 and 0x20 do not
// change the outcome.
TEST_F(SolutionRequests, ReloadOfTheStartPosition) {
  struct Case {
    std::string givens;
    u32 word;
    int code;
    const char* log;
  } cases[] = {
      {kPuzzle, 0x400000, 1008, "Original Puzzle Loaded\n"},
      {kPuzzle, 0x400000 | 1, 1008, "Original Puzzle Loaded\n"},
      {four_solutions(), 0x400000, 1000, "No valid stored puzzle\n"},
      {std::string(81, '0'), 0x400000 | 0x20, 1000, "No valid stored puzzle\n"},
  };
  for (const Case& c : cases) {
    load(four_solutions());
    std::string before((const char*)g_grid, 729);
    undo_clear(0);
    store_givens(c.givens);
    headless_reset();
    g_request_b = c.word;
    EXPECT_EQ(translate_request_b(), c.code) << c.word;
    EXPECT_EQ(g_request_b.load(), 0u);
    EXPECT_EQ(headless_log_text(), c.log);
    if (c.code == 1000) {
      EXPECT_EQ(std::string((const char*)g_grid, 729), before);
      EXPECT_EQ(g_undo_depth, 0);
    } else {
      EXPECT_EQ(g_undo_depth, 1);  // the previous grid can be undone
      EXPECT_EQ(g_solution_count, 1);
    }
  }
}

TEST_F(SolutionRequests, CoverGroupRequestsPushAnUndoState) {
  for (u32 word : {0x800u, 0x2000u}) {
    undo_clear(0);
    g_request_b = word;
    EXPECT_EQ(translate_request_b(), 1008);
    EXPECT_EQ(g_undo_depth, 1);
  }
}

class SolvedGridPass : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    g_request_a = 0;
    g_request_b = 0;
    g_restart = 0;
    g_layout_opts = 0;
    load(kSolution);
    // The request words are cleared before this call, since a running engine may act on them at
    // once. The wait keeps a test from reading an unfinished pass.
    rabcode(1);
    ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  }
  void TearDown() override {
    rabcode(2);
    std::memset(g_grid, 2, sizeof g_grid);
    g_check_code = 0;
    g_check_result = 0;
  }
};

TEST_F(SolvedGridPass, CheckedGridGoesOnWhileSkippedCheckEndsThePass) {
  // The check of the first pass finds the grid solved and the pass goes on
  // to give it a fresh path.
  EXPECT_EQ(g_solution_count, 1);
  EXPECT_EQ(g_check_code, 2048);
  EXPECT_EQ(g_path_count, 1);
  // A pass that skips the check ends at once on a solved grid: the paste of
  // an empty text loads nothing and asks for such a pass.
  u32 passes = g_pass_count;
  g_paste_buf[0] = 0;
  g_request_a = 0x100000;
  // g_engine_idle may still be 1 from the pass before, so the pass count has to move first; only
  // then does idle mean that this request is done.
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  EXPECT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  EXPECT_EQ(g_path_count, 0);
}

TEST_F(SolvedGridPass, SaveRequestThroughTheEngineThread) {
  // Cleared ahead of the request, so that an older count cannot end the wait below.
  g_saved_solutions = 0;
  g_request_a = 0x4000000;
  ASSERT_TRUE(wait_for([] { return g_saved_solutions == 1; }));
  EXPECT_TRUE(wait_for([] { return g_engine_busy.load() == 0 && g_engine_idle.load() == 1; }));
  EXPECT_EQ(g_path_count, 2);
  EXPECT_NE(headless_log_text().find("Backtrack, Save 1"), std::string::npos);
}

}  // namespace
