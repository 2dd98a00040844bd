// The hook table as the engine's start fills it, for every test of the suite
// (most call the floors directly, without starting the engine); and the
// floors below run the same with the table empty.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"

namespace {

class FilledHooks : public ::testing::Environment {
 public:
  void SetUp() override { fill_engine_hooks(); }
};
const auto* const kFilledHooks = ::testing::AddGlobalTestEnvironment(new FilledHooks);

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
