// FIND through the mailbox on the shared 17-clue puzzle: the path it chooses
// follows the priority state of the active selector, and showing a found path
// afterwards re-evaluates that path's own sets, so it keeps its name, method
// and key (every stored path's set lists share one start in the list store).
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/test_puzzle.h"
#include "tests/engine_start.h"
#include "tests/wait_for.h"
#include "tests/kept_words.h"

namespace {

struct FoundPath {
  std::string name;
  int method;
  i32 key;
};

class FindPriority : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    ASSERT_TRUE(start_engine_empty());
    std::optional<EngineTryLock> hold;
    ASSERT_TRUE(take_lock(hold));
    g_finder_mode = 0;
    g_solver_open = 1;
    defs_set_defaults(g_defs);
    g_defs.shs_options |= SHS_AUTO;
    g_truth_sizes = TRUTH_SIZES_AUTO;
    g_shs_active_options = 0;
    g_shs_skip_unchecked = 0;
    fill_default_selectors();
    build_method_index();
    load_with_solution(kPuzzle);
    step_set_top(0);
  }
  void TearDown() override {
    rabcode(2);
    g_solver_open = 0;
    g_finder_mode = 0;
    fill_default_selectors();
    build_method_order();
    std::memset(g_grid, 2, sizeof g_grid);
  }
  // The default selectors, then the method at catalogue index gets the state
  // in the active selector, as a right click in a tree leaves it.
  static void set_state(int index, int state) {
    std::optional<EngineTryLock> hold;
    ASSERT_TRUE(take_lock(hold));
    fill_default_selectors();
    for (int i = 0; i < SELECTOR_SLOTS; i++)
      if ((g_selector_active[i] >> SLOT_STATE_BITS) == index)
        g_selector_active[i] = (u16)(index << SLOT_STATE_BITS | state);
    build_method_order();
  }
  // The engine lock, once the engine lets it go: it can still hold it for a
  // moment after it reports idle, and takes it again whenever it wakes.
  static bool take_lock(std::optional<EngineTryLock>& hold) {
    return wait_for([&] {
      hold.emplace();
      return hold->owns();
    });
  }
  static void find() {
    u32 passes = g_pass_count;
    g_request_a = REQA_FIND;
    ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
    ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  }
  static FoundPath found(int n) { return {g_path_names[n], g_paths[n].method, g_paths[n].key}; }
};

struct PriorityCase {
  int index;  // catalogue index made priority, or -1
  int method;
  const char* name;
};

TEST_F(FindPriority, TheChosenPathFollowsPriorityAndShowingPathsKeepsTheirNames) {
  const PriorityCase cases[] = {
      {-1, 3, "Single, Naked"},
      {8, 8, "Locked candidates, pointing"},
      {9, 9, "Locked candidates, claiming"},
      {3, 2, "Single, Hidden, Box"},
  };
  for (const PriorityCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_state(c.index, METHOD_PRIORITY);
    find();
    std::optional<EngineTryLock> hold;
    ASSERT_TRUE(take_lock(hold));
    ASSERT_EQ(g_solve_end, SOLVE_END_FOUND);
    ASSERT_GT(g_path_count, 3);
    const int n = g_path_count < LISTED_PATHS ? g_path_count : LISTED_PATHS;
    ASSERT_EQ(g_cur_path, g_sort_keys[0].path);
    // The key the choice was made by: the chosen method, in priority when asked.
    EXPECT_EQ(g_sort_keys[0].state, c.index >= 0 ? METHOD_PRIORITY : METHOD_FIND);
    // What recording named each path, before any of them is shown again.
    std::vector<FoundPath> recorded;
    for (int i = 0; i < n; i++) recorded.push_back(found(i));
    // The engine's view pass has shown the chosen path already.
    EXPECT_EQ(found(g_cur_path).method, c.method);
    EXPECT_EQ(found(g_cur_path).name, c.name);
    EXPECT_EQ(found(g_cur_path).key, g_sort_keys[0].key);
    // Showing each path, last first, so every show evaluates it afresh.
    for (int i = n - 1; i >= 0; i--) {
      show_path(i, 0);
      EXPECT_EQ(found(i).name, recorded[i].name) << "path " << i;
      EXPECT_EQ(found(i).method, recorded[i].method) << "path " << i;
      EXPECT_EQ(found(i).key, recorded[i].key) << "path " << i;
    }
  }
}

}  // namespace
