// The hook table as the engine's start fills it (tests/hooks_filled.cpp fills
// it for every test), and the floors below run the same with it empty.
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
  EXPECT_NE(g_hooks.status_labels, nullptr);
  EXPECT_NE(g_hooks.status_values, nullptr);
  EXPECT_NE(g_hooks.reset_path_display, nullptr);
  EXPECT_NE(g_hooks.select_draw_target, nullptr);
  EXPECT_NE(g_hooks.repaint_board, nullptr);
  EXPECT_NE(g_hooks.board_posted, nullptr);
  EXPECT_NE(g_hooks.stop_spinning, nullptr);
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

int s_iterations;
void stop_after_200() {
  if (++s_iterations >= 200) g_stop_request = 1;
}

std::string placed_digits() {
  std::string s(81, '0');
  for (int k = 0; k < NCANDS; k++)
    if ((g_grid[k] & 3) == 1) s[k / 9] = (char)('1' + k % 9);
  return s;
}

struct GeneratorRun {
  std::string grid;
  std::string log;
  int board_posts;
  int status_posts;
  int spinning;
};

GeneratorRun run_generator() {
  headless_reset();
  init_bt_tables();
  init_box_tables();
  init_fast_tables();
  g_search_mem_ready = 1;
  g_board_posted = 0;
  g_spinning = 1;
  g_status_mode = -1;
  seed_random(46);
  g_gen_opts = 0;
  s_iterations = 0;
  g_gen_iteration_hook = stop_after_200;
  generate_puzzle();
  g_gen_iteration_hook = nullptr;
  g_stop_request = 1;
  int posts = 0, status = 0;
  for (const HostCall& c : headless_calls())
    if (c.name == "gui_callback" && !c.args.empty()) {
      posts += c.args[0] == 102;
      status += c.args[0] == 104 && c.args.size() > 1 && c.args[1] == 2;
    }
  GeneratorRun r{placed_digits(), headless_log_text(), posts, status, g_spinning.load()};
  reset_paths();
  return r;
}

TEST(EngineHooks, TheGeneratorMakesTheSamePuzzleWithNoPainterBehindIt) {
  KeptEngineWords kept;
  GeneratorRun shown = run_generator();
  EngineHooks saved = g_hooks;
  g_hooks = EngineHooks{};
  GeneratorRun bare = run_generator();
  g_hooks = saved;
  EXPECT_EQ(bare.grid, shown.grid);
  EXPECT_EQ(bare.log, shown.log);
  // Only what went through the hooks is missing: the posted board, the
  // labels and the stopped spin.
  EXPECT_GT(shown.board_posts, 0);
  EXPECT_EQ(bare.board_posts, 0);
  EXPECT_EQ(shown.status_posts, 1);
  EXPECT_EQ(bare.status_posts, 0);
  EXPECT_EQ(shown.spinning, 0);
  EXPECT_EQ(bare.spinning, 1);
}

}  // namespace
