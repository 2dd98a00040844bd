#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/search/chaos_search.h"
#include "headless/headless_host.h"
#include "tests/graph_scan.h"
#include "tests/kept_words.h"
#include "tests/path_fixture.h"
#include "tests/search_words.h"
#include "tests/solver_defaults.h"
#include "tests/test_puzzle.h"

namespace {

// What a user sees of a search run: the status panel's texts, the log, and
// hashes of the board image and of the host calls that showed them, in
// order. The expected values were taken while the searches still called the
// painter and the path record themselves; reaching them through the hook
// table must show exactly the same.
struct Shown {
  std::string status;
  std::string log;
  u64 board;
  u64 calls;
};

u64 fnv(const void* data, size_t n, u64 h = 14695981039346656037ull) {
  const u8* p = (const u8*)data;
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

Shown shown() {
  Shown s;
  for (int slot = 0; slot < NSTATUS_SLOTS; slot++) {
    s.status += g_status_labels[slot];
    s.status += '=';
    s.status += g_status_values[slot];
    s.status += ';';
  }
  s.log = headless_log_text();
  s.board = fnv(g_frame_rgb, sizeof g_frame_rgb);
  s.calls = fnv("", 0);
  for (const HostCall& c : headless_calls()) {
    s.calls = fnv(c.name.data(), c.name.size() + 1, s.calls);
    s.calls = fnv(c.args.data(), c.args.size() * sizeof(long), s.calls);
    s.calls = fnv(c.text.data(), c.text.size(), s.calls);
  }
  return s;
}

void expect_shown(const Shown& s, const char* status, const char* log, u64 board, u64 calls) {
  EXPECT_EQ(s.status, status);
  EXPECT_EQ(s.log, log);
  // 0: the board is not compared (a view-loop frame paints the whole view,
  // whose settings other tests of the same run may have left changed).
  if (board) {
    EXPECT_EQ(s.board, board) << std::hex << s.board;
  }
  EXPECT_EQ(s.calls, calls) << std::hex << s.calls;
}


class ShownProgress : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  // What an earlier test showed or counted is not this test's: the view as
  // the engine's start makes it, no finder maxima, an empty status panel.
  void SetUp() override {
    headless_reset();
    init_view();
    g_fperm_max_final = g_fperm_max_index = 0;
    g_dlx_perm_max = 0;
    set_status_labels(0);
    std::memset(g_status_values, 0, sizeof g_status_values);
    std::memset(g_frame_rgb, 0, sizeof g_frame_rgb);
  }
  void TearDown() override {
    clear_search_run();
  }
};

TEST_F(ShownProgress, FindStoresAndShowsTheSamePaths) {
  solver_defaults();
  g_truth_sizes = TRUTH_SIZES_AUTO;
  g_solver_open = 1;
  g_finder_mode = FINDER_PSTEP;
  g_stop_request = 0;
  load_with_solution(kPuzzle);
  step_set_top(0);
  solve_driver(0);
  expect_shown(shown(),
               "Filter Mode=None;Editing Mode=Truths;Solutions=1;Assigned=17;Candidates=304;"
               "Eliminations=0;Assignments=0;AURs found=--;Cover Group=--;Virtual Cand.=0;=;",
               "", 0x583a48f2420243f5ull, 0x1e2950cc8fefff7full);
  EXPECT_EQ(g_path_count, 10);
  EXPECT_STREQ(finder_status_text(),
               "PSTEP  L1  step 9  r9c9 <> 6(302,725) find 100 elim 1  asgn 0  max: Z 0      P 0     Q 3  \n");
  u64 results = fnv("", 0);
  for (int n = 0; n < g_path_count; n++)
    results = fnv(g_paths[n].cand_result, sizeof g_paths[n].cand_result, results);
  EXPECT_EQ(results, 0xee9bd0e400b3e704ull) << std::hex << results;
}

// With the visualizer on, every tested set is a frame of the view loop.
TEST_F(ShownProgress, ReductionShowsTheSameFrames) {
  headless_reset();
  g_stop_request = 0;
  g_logic_opts = LOGIC_TRUTH_ENTRY;
  g_defs.interface_opts = 0;
  g_ur_count = 0;
  g_vset_rank = 0;
  clear_truthlink_marks();
  reset_paths();
  grid_of(kXWing);
  path_of({row_set(0, 0), row_set(4, 0)}, {});
  g_layout_opts = LAYOUT_VISUALIZER;
  EXPECT_EQ(reduce_path(0, 0), 0);
  expect_shown(shown(),
               "Filter Mode=;Editing Mode=;Solutions=;Assigned=;Candidates=;Eliminations=;Assignments=;"
               "AURs found=;Cover Group=;Virtual Cand.=;=;",
               "", 0, 0x657fe2af0a490e05ull);
}

TEST_F(ShownProgress, GraphScanDrawsTheSameGraphs) {
  g_chaos_opts = 0;
  g_chaos_retrace_nodes = CHAOS_ALL_NODES;
  g_chaos_set_bound = CHAOS_DEFAULT_SET_BOUND;
  reset_search_words();
  run_graph_scan();
  expect_shown(shown(),
               "Filter Mode=None;Editing Mode=Truths;Solutions=0;Assigned=45;Candidates=68;"
               "Eliminations=0;Assignments=0;AURs found=--;Cover Group=--;Virtual Cand.=0;=;",
               "Solve: 28 graphs\n", 0xd3fbbdf9d5f886b6ull, 0x12d7d497ec3a5fb3ull);

}

}  // namespace
