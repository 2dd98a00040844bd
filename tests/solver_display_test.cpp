// What the generator and the step solver show while they run: the status
// panel's texts, the log, the host calls and the painted board. They reach the
// painter and the panel through the engine's hooks, so a wrong or missing hook
// changes one of these.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/board_fixture.h"
#include "tests/engine_start.h"
#include "tests/kept_words.h"
#include "tests/solver_defaults.h"
#include "tests/test_data.h"
#include "tests/test_puzzle.h"
#include "tests/wait_for.h"

namespace {

u64 fnv(const void* data, size_t size, u64 h = 1469598103934665603ull) {
  const u8* p = (const u8*)data;
  for (size_t i = 0; i < size; i++) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Labels and values of every slot, one line each; the generator's elapsed
// time (mode 2, slot 8) is left out.
std::string status_text(int mode) {
  std::string s;
  for (int slot = 0; slot < NSTATUS_SLOTS; slot++) {
    s += g_status_labels[slot];
    s += '=';
    if (!(mode == 2 && slot == 8)) s += g_status_values[slot];
    s += '\n';
  }
  return s;
}

std::string call_names() {
  std::string s;
  for (const HostCall& c : headless_calls()) {
    s += c.name;
    for (long a : c.args) s += ' ' + std::to_string(a);
    s += '\n';
  }
  return s;
}

// The painter's words, and no colours left by other tests.
void painter_words() {
  reset_painter_words();
  clear_cand_colours();
  std::memset(g_cell_colours, 0, sizeof g_cell_colours);
}

u64 board_hash() {
  std::lock_guard<std::mutex> gui(g_image_lock);
  return fnv(g_board_copy, (size_t)g_board_image_size * g_board_image_size * 3);
}

int s_iterations;
void stop_after_200() {
  if (++s_iterations >= 200) g_stop_request = 1;
}

class SolverDisplay : public ::testing::Test {
  KeptEngineWords kept_words_;
};

TEST_F(SolverDisplay, TheGeneratorShowsItsCountsAndRepaintsTheBoard) {
  headless_reset();
  init_bt_tables();
  init_box_tables();
  init_fast_tables();
  g_search_mem_ready = 1;
  g_cell_unit = 12;
  layout_for_cell_unit();
  init_view();
  painter_words();
  g_board_posted = 0;
  g_spinning = 1;
  {
    std::lock_guard<std::mutex> gui(g_image_lock);
    std::memset(g_board_copy, 0, sizeof g_board_copy);
  }
  seed_random(46);
  g_gen_opts = 0;
  s_iterations = 0;
  g_gen_iteration_hook = stop_after_200;
  g_shs_list_mark = 5;
  g_status_mode = -1;  // the labels are posted only when the mode changes
  generate_puzzle();
  g_gen_iteration_hook = nullptr;

  EXPECT_EQ(g_spinning.load(), 0);
  EXPECT_EQ(g_shs_list_mark, -1);  // the path display was reset
  EXPECT_EQ(status_text(2),
            "Filter Mode=Cell\nEditing Mode=--\nLoops=180\nGrid no.=0\nCandidates=132\n"
            "Assigned=33\nDifficulty=\n=0\n=\n=0\n=\n");
  EXPECT_EQ(headless_log_text(), "Puzzle maker stopped: no puzzle made\n");
  // Labels first, then a value update every 30 iterations, the board posted
  // by the repaints at 80 and 160, and the path display reset at the end.
  EXPECT_EQ(call_names(),
            "gui_callback 104 2\ngui_callback 104 1\ngui_callback 104 1\ngui_callback 104 1\n"
            "gui_callback 104 1\ngui_callback 104 1\ngui_callback 104 1\ngui_callback 102 3\n"
            "gui_callback 104 1\nupdate_maker_button\nenable_undo 0\nenable_redo 0\n"
            "update_board_cursor 0\n");
  EXPECT_EQ(board_hash(), 6330683033527152357u);
  g_stop_request = 1;
  reset_paths();
}

// FIND and SOLVE sent through the mailbox, as the desktop sends them.
TEST_F(SolverDisplay, FindAndSolveShowTheSameTexts) {
  ASSERT_TRUE(start_engine_empty());
  g_finder_mode = FINDER_PSTEP;
  g_solver_open = 1;
  std::vector<CorpusPuzzle> corpus = load_corpus(40);
  ASSERT_GT(corpus.size(), 3u);
  const std::string givens = corpus[3].givens;
  auto request = [](u32 word) {
    u32 passes = g_pass_count;
    g_request_a = word;
    ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
    ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  };
  for (;;) {
    EngineTryLock hold;
    if (!hold.owns()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    painter_words();
    defs_set_defaults(g_defs);
    g_truth_sizes = TRUTH_SIZES_AUTO;
    fill_default_selectors();
    build_method_index();
    build_method_order();
    load_with_solution(givens.c_str());
    step_set_top(0);
    headless_reset();
    break;
  }
  const struct {
    u32 word;
    const char* status;
    const char* log;
    u64 board;
  } cases[] = {
      {REQA_FIND,
       "Filter Mode=None\nEditing Mode=Truths\nSolutions=1\nAssigned=17\nCandidates=301\n"
       "Eliminations=11\nAssignments=1\nAURs found=--\nCover Group=--\nVirtual Cand.=0\n=\n",
       "", 11888177390847602610u},
      // The solve's first step is its singles: no logic, and none of the
      // Find's paths drawn.
      {REQA_SOLVE,
       "Filter Mode=None\nEditing Mode=Truths\nSolutions=1\nAssigned=17\nCandidates=301\n"
       "Eliminations=0\nAssignments=0\nAURs found=--\nCover Group=--\nVirtual Cand.=0\n=\n",
       "", 10238973428014806836u},
  };
  for (const auto& c : cases) {
    headless_reset();
    g_status_mode = -1;
    request(c.word);
    EngineTryLock hold;
    ASSERT_TRUE(hold.owns());
    EXPECT_EQ(status_text(0), c.status) << c.word;
    EXPECT_EQ(headless_log_text(), c.log) << c.word;
    EXPECT_EQ(board_hash(), c.board) << c.word;
  }
  rabcode(2);
  g_solver_open = 0;
  g_finder_mode = 0;
  std::memset(g_grid, 2, sizeof g_grid);
}

}  // namespace
