/*
 * Calls the path and puzzle steppers and handle_key directly, then checks the global engine words
 * they leave behind and the calls and log lines the headless host recorded. No engine loop runs
 * here, so a request shows up only as a raised flag or a recorded host call. The tests share those
 * globals, so the fixture sets a known start before each one, and each test then picks the mode
 * that decides what a key means.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"

namespace {

class Keys : public ::testing::Test {
  // Built before SetUp and destroyed after TearDown, so the listed words, g_logic_opts and
  // g_key_mods among them, get their earlier values back last. Words outside the list, such as
  // g_cur_path or g_puzzle_count, must be reset by hand.
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    std::memset(g_grid, GRID_LIVE, sizeof g_grid);
    rebuild_model();
    reset_paths();
    g_logic_opts = LOGIC_TRUTH_ENTRY;
    g_perm_view_opts = 0;
    g_last_perm_count = 0;
    g_movie_mode = 0;
    g_key_mods = 0;
    g_pick_state = 0;
  }
  void TearDown() override {
    reset_paths();
    g_restart = 0;
    g_cover_group_count = 0;
    g_cover_group_cur = 0;
    g_logic_opts = LOGIC_TRUTH_ENTRY;
  }
  static void paths(int n) {
    reset_paths();
    for (int i = 0; i < n; i++) new_path(1);
    g_cur_path = 0;
  }
};

TEST_F(Keys, PathStepsWrapBothWays) {
  paths(3);
  g_cur_path = 2;
  next_path(0);
  EXPECT_EQ(g_cur_path, 0);
  prev_path(0);
  EXPECT_EQ(g_cur_path, 2);
  // With no paths a step back must stay at 0, not wrap to -1.
  paths(0);
  g_path_count = 0;
  g_cur_path = 0;
  prev_path(0);
  EXPECT_EQ(g_cur_path, 0);
}

TEST_F(Keys, PuzzleStepsWrapAndReload) {
  const int saved = g_puzzle_count;
  g_puzzle_count = 5;
  struct Case {
    int from, forward, to;
  } cases[] = {{0, 0, 4}, {-1, 0, 4}, {4, 1, 0}, {2, 1, 3}, {2, 0, 1}};
  for (const Case& k : cases) {
    g_cur_case = k.from;
    // Cleared for each case, so the 1 checked below comes from this step.
    g_restart = 0;
    step_puzzle(k.forward);
    EXPECT_EQ(g_cur_case.load(), k.to) << "from " << k.from;
    EXPECT_EQ(csel_number.load(), k.to);
    EXPECT_EQ(g_restart.load(), 1);
  }
  // One list fill per case; that g_puzzle_count is also 5 plays no part.
  EXPECT_EQ(headless_call_count("fill_puzzle_list"), 5);
  g_puzzle_count = saved;
  g_cur_case = 0;
}

TEST_F(Keys, CoverGroupKeysWrapThroughAllGroups) {
  g_logic_opts = LOGIC_COVER_GROUPS;
  g_cover_group_count = 3;
  g_cover_group_cur = 0;
  EXPECT_EQ(handle_key(KEY_UP), 0);
  // Three groups give four positions, 0 to 3, so up from 0 lands on 3.
  EXPECT_EQ(g_cover_group_cur, 3);
  EXPECT_EQ(handle_key(KEY_DOWN), 0);
  EXPECT_EQ(g_cover_group_cur, 0);
  handle_key(KEY_ENTER);
  g_key_mods = 1;
  handle_key(KEY_ENTER);
  std::vector<HostCall> calls = headless_calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[0], REQB_EDIT_GROUP);
  EXPECT_EQ(calls[1].args[0], REQB_EDIT_ALL_GROUPS);
}

TEST_F(Keys, ArrowsStepPathsInEntryModes) {
  paths(4);
  handle_key(KEY_RIGHT);
  EXPECT_EQ(g_cur_path, 1);
  handle_key(KEY_LEFT);
  handle_key(KEY_LEFT);
  EXPECT_EQ(g_cur_path, 3);
  // In this mode the side arrows leave the path alone, so it stays at 3.
  g_logic_opts = LOGIC_COVER_GROUPS;
  handle_key(KEY_RIGHT);
  EXPECT_EQ(g_cur_path, 3);
}

TEST_F(Keys, UpAndDownPickAPermutationWhenShown) {
  g_perm_view_opts = PERMV_SHOW_PERMS;
  g_last_perm_count = 3;
  g_shown_perm = 2;
  handle_key(KEY_UP);
  EXPECT_EQ(g_shown_perm, 0);
  handle_key(KEY_DOWN);
  EXPECT_EQ(g_shown_perm, 2);
  g_perm_view_opts = 0;
  g_last_perm_count = 0;
}

TEST_F(Keys, FiftyStepsOfAAndSWrap) {
  paths(10);
  handle_key('A');
  EXPECT_EQ(g_cur_path, 0);
  paths(7);
  handle_key('S');
  // From 0, 50 steps forward over 7 paths end at 1; 50 back return to 0. With 10 paths, 50 steps
  // are whole rounds.
  EXPECT_EQ(g_cur_path, 50 % 7);
  handle_key('A');
  EXPECT_EQ(g_cur_path, 0);
}

TEST_F(Keys, DigitsChangeNothing) {
  paths(3);
  g_cur_path = 1;
  for (int k = '1'; k <= '9'; k++) EXPECT_EQ(handle_key(k), 0);
  EXPECT_EQ(g_cur_path, 1);
  EXPECT_EQ(headless_calls().size(), 0u);
}

TEST_F(Keys, XTogglesMovieModeWithItsLogLines) {
  handle_key('X');
  EXPECT_EQ(g_movie_mode.load(), 1);
  handle_key('X');
  EXPECT_EQ(g_movie_mode.load(), 0);
  std::vector<LogLine> log = headless_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, "Movie mode on\n");
  EXPECT_EQ(log[0].flags, LOG_INFO);
  EXPECT_EQ(log[1].text, "Movie mode off\n");
  EXPECT_EQ(log[1].flags, LOG_PLAIN);
}

TEST_F(Keys, ViewTogglesAndEscape) {
  g_auto_rotate = 0;
  handle_key('U');
  handle_key('U');
  handle_key('V');
  EXPECT_EQ(g_auto_rotate, 1);
  handle_key('Z');
  EXPECT_EQ(g_auto_rotate, 0);
  g_drag_sensitivity = 1.0f;
  handle_key('M');
  EXPECT_EQ(g_drag_sensitivity, 0.5f);
  handle_key('M');
  EXPECT_EQ(g_drag_sensitivity, 1.0f);
  g_pick_state = 1;
  g_stop_request = 0;
  // Escape hands its own key code back, where the keys checked above return 0.
  EXPECT_EQ(handle_key(KEY_ESC), KEY_ESC);
  EXPECT_EQ(g_pick_state, 0);
  EXPECT_EQ(g_stop_request.load(), 1);
}

}  // namespace
