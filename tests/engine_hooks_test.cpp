#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/search/chaos_search.h"
#include "headless/headless_host.h"
#include "tests/graph_scan.h"
#include "tests/kept_words.h"
#include "tests/path_fixture.h"
#include "tests/search_words.h"
#include "tests/test_puzzle.h"

namespace {

// Every test runs with the hook table the engine's start fills, also those
// that call a search without starting the engine.
class FillHooks : public ::testing::Environment {
  void SetUp() override { fill_engine_hooks(); }
};

const bool installed = (::testing::AddGlobalTestEnvironment(new FillHooks), true);

// An empty table for one test; the filled one comes back after it.
class EmptyHooks : public ::testing::Test {
  KeptEngineWords kept_words_;
  EngineHooks saved_ = g_hooks;

 protected:
  void SetUp() override {
    g_hooks = EngineHooks{};
    reset_search_words();
  }
  void TearDown() override {
    g_hooks = saved_;
    clear_search_run();
  }
};

TEST(EngineHooks, TheEngineStartFillsEveryEntry) {
  EngineHooks saved = g_hooks;
  g_hooks = EngineHooks{};
  fill_engine_hooks();
  EXPECT_NE(g_hooks.view_step, nullptr);
  EXPECT_NE(g_hooks.progress_begin, nullptr);
  EXPECT_NE(g_hooks.progress_set, nullptr);
  EXPECT_NE(g_hooks.progress_end, nullptr);
  EXPECT_NE(g_hooks.status_refresh, nullptr);
  EXPECT_NE(g_hooks.finder_report, nullptr);
  EXPECT_NE(g_hooks.chaos_graph, nullptr);
  g_hooks = saved;
}

// A visualized reduction reduces as before but shows no frame and no bar.
TEST_F(EmptyHooks, AReductionReducesWithoutFrames) {
  g_logic_opts = LOGIC_TRUTH_ENTRY;
  g_defs.interface_opts = 0;
  grid_of(kXWing);
  PathRecord& p = path_of({row_set(0, 0), row_set(4, 0)}, {});
  g_layout_opts = LAYOUT_VISUALIZER;
  const int total = g_progress_total;
  EXPECT_EQ(reduce_path(0, 0), 0);
  std::vector<int> covers(g_cover_lists + p.cover_list, g_cover_lists + p.cover_list + p.cover_count);
  EXPECT_EQ(covers, (std::vector<int>{col_set(0, 0), col_set(4, 0)}));
  EXPECT_EQ(g_progress_shown, 0);
  EXPECT_EQ(g_progress_total, total);
  EXPECT_EQ(headless_calls().size(), 0u);
}

// A graph scan finds its graphs and logs them, and leaves the board alone.
TEST_F(EmptyHooks, AGraphScanDrawsNothing) {
  static u8 before[sizeof g_frame_rgb];
  std::memcpy(before, g_frame_rgb, sizeof before);
  run_graph_scan();
  EXPECT_EQ(headless_log_text(), "Solve: 28 graphs\n");
  EXPECT_EQ(std::memcmp(before, g_frame_rgb, sizeof before), 0);
  EXPECT_EQ(headless_call_count("gui_callback"), 1);  // the status panel's, not a blit
}

}  // namespace
