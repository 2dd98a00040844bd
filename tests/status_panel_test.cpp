/*
 * Checks the texts the status panel shows: tick counts turned into times, the label and value
 * slots of three modes, the path captions and the progress bar's numbers. Each test writes engine
 * globals, calls one of the engine's status functions and reads back the text arrays or counters
 * it filled. Labels and values are set by separate calls, so a mode's slot numbers must agree
 * between the two. The panel fixture puts the words that choose the texts into a known state
 * before each test; the tick rate lies outside it, so tests that change the rate put it back
 * themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"

namespace {

std::string ticks(double t) {
  char out[FORMAT_TICKS_SIZE];
  format_ticks(out, t);
  return out;
}

TEST(FormatTicks, ThresholdsAndUnits) {
  u64 saved = g_ticks_per_ms;
  // At this rate 3000 ticks are one microsecond: 200 ticks give 0.067u and 30000000 give 10.000m.
  // The unit changes at 200, 2000000 and 200000000 ticks, and each limit is tested with the value
  // just below it.
  g_ticks_per_ms = 3000000;
  const struct {
    double ticks;
    const char* text;
  } cases[] = {
      {0, "0"},
      {150, "150"},
      {199, "199"},
      {200, " 0.067u"},
      {1500000, "500.000u"},
      {1999999, "666.666u"},
      {2000000, " 0.667m"},
      {30000000, "10.000m"},
      {199999999, "66.667m"},
      {200000000, " 0.067s"},
      {300000000, " 0.100s"},
  };
  for (auto c : cases) EXPECT_EQ(ticks(c.ticks), c.text) << c.ticks;
  // The limits are counted in ticks, not in time: 2000000 still selects "m" at the new rate, and
  // only the quotient moves, from 0.667 to 1.000.
  g_ticks_per_ms = 2000000;
  EXPECT_EQ(ticks(2000000), " 1.000m");
  // A huge count still fits the status value.
  EXPECT_LT(ticks(1e300).size(), (size_t)FORMAT_TICKS_SIZE);
  g_ticks_per_ms = saved;
}

class StatusPanel : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    // Matches none of the modes 0 to 2, so a test's first label call counts as a change and posts.
    g_status_mode = -1;
    g_status_dirty = 0;
    g_digit_filter = 0;
    g_logic_opts = 0x8000;
    g_ur_count = 0;
    g_ur_result = 0;
    g_cover_group_count = 0;
    g_cover_group_cur = 0;
  }
  // Counts the recorded calls with exactly these two arguments. The count runs on through a test,
  // so expectations after successive mode changes rise 1, 2, 3.
  int callbacks(long code, long arg) {
    int n = 0;
    for (const HostCall& c : headless_calls())
      if (c.name == "gui_callback" && c.args == std::vector<long>{code, arg}) n++;
    return n;
  }
};

TEST_F(StatusPanel, LabelsPostOnlyOnAChangeOfMode) {
  set_status_labels(1);
  set_status_labels(1);
  EXPECT_EQ(callbacks(104, 2), 1);
  EXPECT_EQ(g_status_dirty.load(), STATUS_LABELS);
  EXPECT_STREQ(g_status_labels[2], "Searchs");
  EXPECT_STREQ(g_status_labels[9], "Candidates");
  set_status_labels(0);
  EXPECT_EQ(callbacks(104, 2), 2);
  EXPECT_STREQ(g_status_labels[7], "AURs found");
  EXPECT_STREQ(g_status_labels[10], "");
  set_status_labels(2);
  EXPECT_STREQ(g_status_labels[6], "Difficulty");
  EXPECT_STREQ(g_status_labels[7], "");
  // No fourth label set: nothing changes, nothing is posted.
  set_status_labels(3);
  EXPECT_EQ(g_status_mode, 2);
  EXPECT_EQ(callbacks(104, 2), 3);
}

TEST_F(StatusPanel, FilterAndEntryModeNames) {
  const struct {
    u32 filter, logic;
    const char *slot0, *slot1;
  } cases[] = {
      {0, 0x8000, "Cell", "Truths"},         {1, 0x8000 | 0x20000000, "Hatch", "Auto"},
      {2 | (5 << 6), 0, "Hide", "Cover"},    {3, 0x4000000, "Truth", "Cand."},
      {4, 0x8000, "None", "Truths"},         {7, 0x8000, "None", "Truths"},
  };
  for (auto c : cases) {
    // The low bits choose the name: 2 | (5 << 6) still reads "Hide", and 4 and 7 both read "None".
    g_digit_filter = c.filter;
    g_logic_opts = c.logic;
    set_status_values(0);
    EXPECT_STREQ(g_status_values[0], c.slot0) << c.filter;
    EXPECT_STREQ(g_status_values[1], c.slot1) << c.logic;
    // Mode 1 has no entry mode to show, so slot 1 is "--" whatever the logic word holds.
    set_status_values(1);
    EXPECT_STREQ(g_status_values[1], "--");
  }
}

TEST_F(StatusPanel, SolutionViewValues) {
  g_solution_count = 1;
  g_placed_count = 24;
  g_bit_count = 180;
  g_kill = 7;
  g_assign_count = 2;
  g_vset_min_true = 3;
  set_status_values(0);
  const char* expect[11] = {"Cell", "Truths", "1", "24", "180", "7", "2", "--", "--", "3", ""};
  for (int i = 0; i < 11; i++) EXPECT_STREQ(g_status_values[i], expect[i]) << i;
  EXPECT_EQ(g_status_dirty.load(), STATUS_VALUES);
}

TEST_F(StatusPanel, UniqueRectangleKinds) {
  g_ur_count = 4;
  const struct {
    int result;
    const char* text;
  } cases[] = {{1, "4 URs"}, {2, "MUG"}, {3, "pMUG"}, {4, "BUG-Lt"}, {5, "BUG"}, {0x102, "MUG-0"},
               {0x101, "4 URs-0"}};
  // 0x100 adds "-0" to the name of the kind in the low bits: 0x102 is kind 2, "MUG-0". Only kind 1
  // prints the count.
  for (auto c : cases) {
    g_ur_result = c.result;
    set_status_values(0);
    EXPECT_STREQ(g_status_values[7], c.text) << c.result;
  }
}

TEST_F(StatusPanel, CoverGroupSlot) {
  g_logic_opts = 0x8000000;
  g_cover_group_count = 0;
  set_status_values(0);
  EXPECT_STREQ(g_status_values[8], "None");
  g_cover_group_count = 5;
  // The current group counts from 0, so 1 of 5 shows "2/5", and an index equal to the count stands
  // for all groups.
  g_cover_group_cur = 5;
  set_status_values(0);
  EXPECT_STREQ(g_status_values[8], "All");
  g_cover_group_cur = 1;
  set_status_values(0);
  EXPECT_STREQ(g_status_values[8], "2/5");
}

TEST_F(StatusPanel, SearchAndGeneratorValues) {
  g_path_count = 12;
  g_kill = 3;
  g_assign_count = 1;
  g_bit_count = 200;
  set_status_values(1);
  // The eliminations, assignments and candidate bits sit in slots 7, 8 and 9 here, but in 5, 6 and
  // 4 of mode 0.
  const char* search[11] = {"Cell", "--", "0", "0", "0", "0", "12", "3", "1", "200", ""};
  for (int i = 0; i < 11; i++) EXPECT_STREQ(g_status_values[i], search[i]) << i;

  u64 saved = g_ticks_per_ms;
  g_ticks_per_ms = 3000000;
  g_gen_iterations = 31;
  g_gen_improvements = 2;
  g_report_cands = 210;
  g_nasa = 23;
  g_best_rating = 4.256;
  g_solve_ticks = 30000000;
  set_status_values(2);
  const char* gen[11] = {"Cell", "--", "31", "2", "210", "23", "4.26", "0", "10.000m", "0", ""};
  for (int i = 0; i < 11; i++) EXPECT_STREQ(g_status_values[i], gen[i]) << i;
  g_ticks_per_ms = saved;
  g_path_count = 0;
}

TEST_F(StatusPanel, PathCountCaptions) {
  g_path_count = 7;
  g_layout_opts = 0;
  path_count_caption();
  EXPECT_STREQ(g_status_bar_texts[0], "Paths 7");
  g_layout_opts = 0x800;
  path_count_caption();
  EXPECT_STREQ(g_status_bar_texts[0], "7");
  g_layout_opts = 0;
  // Makes every other text non-empty first, so the check below proves that the call blanks them.
  for (int i = 1; i < NSTATUS_BAR_TEXTS; i++) g_status_bar_texts[i][0] = 'x';
  no_paths_caption();
  EXPECT_STREQ(g_status_bar_texts[0], "No paths");
  for (int i = 1; i < NSTATUS_BAR_TEXTS; i++) EXPECT_STREQ(g_status_bar_texts[i], "") << i;
  g_path_count = 0;
}

TEST_F(StatusPanel, ResetPathDisplayTurnsTheCustomCursorOff) {
  g_cursor_mode = 1;
  g_shs_list_mark = 4;
  reset_path_display();
  EXPECT_EQ(g_cursor_mode.load(), 0);
  EXPECT_EQ(g_shs_list_mark, -1);
  EXPECT_EQ(headless_call_count("update_board_cursor"), 1);
}

TEST(ProgressBar, SegmentsFollowTheBoard) {
  g_board_px = 432;
  // The width returned is one less than the board's 432 pixels, and ten segments get 43 whole
  // pixels each.
  EXPECT_EQ(progress_begin(1000, 10), 431);
  EXPECT_EQ(g_progress_total, 1000);
  EXPECT_EQ(g_progress_segment, 43);
  EXPECT_EQ(g_progress_shown, 1);
  progress_set(3);
  EXPECT_EQ(g_progress_done, 4);
  progress_end();
  EXPECT_EQ(g_progress_shown, 0);
  // No segments: no bar, and no division by zero.
  EXPECT_EQ(progress_begin(1000, 0), 0);
  EXPECT_EQ(g_progress_shown, 0);
}

}  // namespace
