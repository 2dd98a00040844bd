#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"

namespace {

class UndoRing : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    std::memset(g_grid, 2, sizeof g_grid);
    std::memset(g_check_marks, 0, sizeof g_check_marks);
    std::memset(g_cell_colours, 0, sizeof g_cell_colours);
    std::memset(g_solution, 0, sizeof g_solution);
    g_path_count = 1;
    g_cur_path = 0;
    std::memset(&g_paths[0], 0, sizeof(PathRecord));
    std::memset(g_path_setbits, 0, SETBITS_PAIR);
    undo_clear(1);
    g_solver_open = 0;
  }
  // A state numbered v: one grid byte and one set bit tell states apart.
  static void make_state(int v) {
    std::memset(g_grid, 2, sizeof g_grid);
    g_grid[v % NCANDS] = 0;
    std::memset(g_path_setbits, 0, SETBITS_PAIR);
    g_path_setbits[v % 42] = (u8)(1 + v / 42 % 255);
  }
  static int grid_hole() {
    for (int k = 0; k < NCANDS; k++)
      if (g_grid[k] == 0) return k;
    return -1;
  }
};

TEST_F(UndoRing, RingKeepsAtMost255States) {
  for (int v = 0; v < 300; v++) {
    make_state(v);
    undo_push(1, 1);
  }
  EXPECT_EQ(g_undo_depth, 255);
  make_state(300);
  for (int i = 0; i < 255; i++) undo();
  EXPECT_EQ(g_undo_depth, 0);
  EXPECT_EQ(grid_hole(), 300 - 255);
  u8 before[NCANDS];
  std::memcpy(before, g_grid, NCANDS);
  undo();  // the 256th does nothing
  EXPECT_EQ(std::memcmp(before, g_grid, NCANDS), 0);
  EXPECT_EQ(g_undo_depth, 0);
}

TEST_F(UndoRing, SameStateIsStoredOnceAndCheckFlagsDoNotCount) {
  make_state(1);
  undo_push(1, 1);
  undo_push(1, 1);
  EXPECT_EQ(g_undo_depth, 1);
  g_grid[100] |= 0x04 | 0x08 | 0x40;
  undo_push(1, 1);
  EXPECT_EQ(g_undo_depth, 1);
  g_grid[100] |= 0x10;  // a user mark counts
  undo_push(1, 1);
  EXPECT_EQ(g_undo_depth, 2);
  g_path_setbits[50] ^= 1;  // so does a change of the links
  undo_push(1, 1);
  EXPECT_EQ(g_undo_depth, 3);
}

TEST_F(UndoRing, UndoThenRedoRestoresEverything) {
  make_state(7);
  undo_push(1, 1);
  make_state(8);
  g_check_marks[3] = 9;
  g_cell_colours[4] = 5;
  g_solution[5] = 6;
  g_paths[0].chain_count = 3;
  g_paths[0].truth_chain[2] = 77;
  g_paths[0].flags = 0x1234;
  u8 grid[NCANDS], pair[SETBITS_PAIR];
  std::memcpy(grid, g_grid, NCANDS);
  std::memcpy(pair, g_path_setbits, SETBITS_PAIR);
  undo();
  EXPECT_EQ(grid_hole(), 7);
  EXPECT_EQ(g_check_marks[3], 0);
  redo();
  EXPECT_EQ(std::memcmp(grid, g_grid, NCANDS), 0);
  EXPECT_EQ(std::memcmp(pair, g_path_setbits, SETBITS_PAIR), 0);
  EXPECT_EQ(g_check_marks[3], 9);
  EXPECT_EQ(g_cell_colours[4], 5);
  EXPECT_EQ(g_solution[5], 6);
  EXPECT_EQ(g_paths[0].chain_count, 3);
  EXPECT_EQ(g_paths[0].truth_chain[2], 77);
  EXPECT_EQ(g_paths[0].flags, 0x1234u);
}

TEST_F(UndoRing, PushAfterUndoDiscardsRedo) {
  for (int v = 0; v < 4; v++) {
    make_state(v);
    undo_push(1, 1);
  }
  undo();
  undo();
  EXPECT_GT(g_undo_span, g_undo_depth);
  make_state(50);
  undo_push(1, 1);
  EXPECT_EQ(g_undo_span, g_undo_depth);
}

TEST_F(UndoRing, LongChainIsKeptAs80Entries) {
  make_state(1);
  g_paths[0].chain_count = 95;
  for (int i = 0; i < 80; i++) g_paths[0].truth_chain[i] = (i16)(i + 1);
  undo_push(1, 1);
  make_state(2);
  g_paths[0].chain_count = 0;
  undo();
  EXPECT_EQ(g_paths[0].chain_count, 80);
  EXPECT_EQ(g_paths[0].truth_chain[79], 80);
}

TEST_F(UndoRing, ClearForgetsSavedDepth) {
  make_state(1);
  undo_push(1, 1);
  g_undo_depth_saved = 1;
  undo_clear(1);
  EXPECT_EQ(g_undo_depth_saved, 0);
  EXPECT_EQ(g_undo_depth, 0);
  EXPECT_EQ(g_undo_depth_saved, g_undo_depth);
}

TEST_F(UndoRing, CancelledTryLeavesRedoOff) {
  make_state(1);
  undo_push(1, 1);
  make_state(2);
  undo_push(1, 1);  // try an operation
  make_state(3);
  undo_restore(1, 1);  // it failed: take it back
  undo_reload();
  EXPECT_EQ(grid_hole(), 2);
  auto calls = headless_calls();
  ASSERT_FALSE(calls.empty());
  long redo_state = -1;
  for (const HostCall& c : calls)
    if (c.name == "enable_redo") redo_state = c.args[0];
  EXPECT_EQ(redo_state, 0);
  u8 grid[NCANDS];
  std::memcpy(grid, g_grid, NCANDS);
  redo();  // nothing to redo
  EXPECT_EQ(std::memcmp(grid, g_grid, NCANDS), 0);
}

// Random edits, pushes, undos and redos against a list model: slot i of the
// model is ring slot first + i; pos is how far undo can go back, top the end
// of the redo range.
TEST_F(UndoRing, FollowsAListModel) {
  std::mt19937 rng(12345);
  std::vector<int> slots(UNDO_SLOTS + 1, -1);
  int pos = 0, top = 0;
  int live = 0, next = 1;
  make_state(live);
  for (int step = 0; step < 5000; step++) {
    int op = (int)(rng() % 4);
    if (op == 0) {
      live = next++;
      make_state(live);
    } else if (op == 1) {
      undo_push(1, 1);
      if (pos == 0 || slots[pos - 1] != live) {
        slots[pos++] = live;
        top = pos;
        if (pos == UNDO_SLOTS) {
          slots.erase(slots.begin());
          slots.push_back(-1);
          pos--;
          top--;
        }
      }
    } else if (op == 2) {
      if (pos > 0) {
        if (pos == top) slots[pos] = live;
        live = slots[--pos];
      }
      undo();
    } else {
      if (pos < top) live = slots[++pos];
      redo();
    }
    ASSERT_EQ(grid_hole(), live % NCANDS) << "step " << step;
    ASSERT_EQ(g_undo_depth, pos) << "step " << step;
    ASSERT_EQ(g_undo_span, top) << "step " << step;
  }
}

class StepHistory : public UndoRing {};

TEST_F(StepHistory, ButtonsDoNothingWhileSolverWindowIsClosed) {
  step_set_top(0);
  make_state(1);
  step_save(1);
  make_state(2);
  step_save(1);
  g_solver_open = 0;
  step_back();
  EXPECT_EQ(g_step_cur, 2);
  g_solver_open = 1;
  step_back();
  EXPECT_EQ(g_step_cur, 1);
  EXPECT_EQ(grid_hole(), 2);
  g_solver_open = 0;
  step_forward();
  EXPECT_EQ(g_step_cur, 1);
}

TEST_F(StepHistory, GotoPastLastShowsFreshSinglePath) {
  step_set_top(0);
  make_state(5);
  g_step_panel.truths = 4;
  step_save(1);
  make_state(6);
  step_save(0);  // saved in place at step 1
  g_path_count = 3;
  step_goto(9);
  EXPECT_EQ(g_path_count, 1);
  EXPECT_EQ(g_cur_path, 0);
  EXPECT_EQ(grid_hole(), 6);
  for (int i = 0; i < SETBITS_PAIR; i++) ASSERT_EQ(g_path_setbits[i], 0);
  EXPECT_EQ(g_step_panel.truths, 0);
  step_goto(0);
  EXPECT_EQ(grid_hole(), 5);
  EXPECT_EQ(g_step_panel.truths, 4);
}

// A step load cuts the store to path 0: a truth toggled afterwards lands in
// path 0's pair, whichever pair was current before (a later path's, or the
// edit buffer's), and the step's kept chain goes with the hand edit.
TEST_F(StepHistory, EditsAfterAStepLoadReachPathZero) {
  for (int before : {3, -1}) {
    step_set_top(0);
    make_state(7);
    g_paths[0].flags = PATH_CHAIN;
    g_paths[0].chain_count = 1;
    step_save(1);
    step_save(0);
    g_path_count = 5;
    g_cur_path = 3;
    g_paths[3].base_bits = 3 * SETBITS_PAIR;
    g_paths[3].cover_bits = 3 * SETBITS_PAIR + SETBITS_BYTES;
    g_paths[0].base_bits = 4 * SETBITS_PAIR;  // left by an earlier copy
    if (before >= 0) {
      g_base_bits = g_path_setbits + before * SETBITS_PAIR;
      g_cover_bits = g_base_bits + SETBITS_BYTES;
    } else {
      g_base_bits = g_edit_base_bits.bytes;
      g_cover_bits = g_edit_cover_bits.bytes;
    }
    step_goto(0);
    ASSERT_EQ(g_path_count, 1);
    EXPECT_EQ(g_paths[0].base_bits, 0);
    EXPECT_EQ(g_base_bits, g_path_setbits);
    EXPECT_EQ(g_cover_bits, g_path_setbits + SETBITS_BYTES);
    EXPECT_EQ(g_cur_mask, g_paths[0].cand_mask);
    EXPECT_EQ(g_setbits_next, SETBITS_PAIR);
    const int set = 300;  // not a bit make_state(7) sets
    ASSERT_FALSE(setbit_test(g_path_setbits, set));
    g_logic_opts = LOGIC_TRUTH_ENTRY;
    toggle_set(set, 0);
    EXPECT_TRUE(setbit_test(g_path_setbits, set)) << "pair before: " << before;
    std::memset(g_path_setbits, 0, sizeof g_path_setbits);
    g_base_bits = g_path_setbits;
    g_paths[0].flags = PATH_CHAIN;
    toggle_set_cmd(12, 0);
    EXPECT_EQ(g_paths[0].flags & PATH_CHAIN, 0u) << "a hand edit keeps a stale chain";
    g_logic_opts = 0;
  }
}

// A loaded step shows its own logic: the marks and counts of the step shown
// before are gone, and a singles or solution step brings no chain (the one
// its record held came from the path shown before it).
TEST_F(StepHistory, LoadedStepBringsNoLogicOfAnotherStep) {
  const struct {
    i16 kind;
    int chain;
  } cases[] = {{0, 2}, {STEP_KIND_SINGLES, 0}, {STEP_KIND_SOLUTION, 0}};
  for (const auto& c : cases) {
    step_set_top(0);
    make_state(8);
    g_paths[0].flags = PATH_CHAIN;
    g_paths[0].chain_count = 2;
    g_paths[0].truth_chain[0] = 70;
    g_paths[0].truth_chain[1] = 71;
    g_step_panel = StepPanel{};
    g_step_panel.kind = c.kind;
    step_save(1);
    make_state(9);
    step_save(1);
    std::memset(g_logic_marks, 1, sizeof g_logic_marks);
    std::memset(g_kill_marks, 1, sizeof g_kill_marks);
    g_kill = 3;
    g_assign_count = 2;
    for (int target : {0, 1}) {
      step_goto(target);
      EXPECT_EQ(g_kill, 0) << c.kind;
      EXPECT_EQ(g_assign_count, 0) << c.kind;
      for (int k = 0; k < NCANDS; k++) {
        ASSERT_EQ(g_logic_marks[k], 0) << c.kind << " cand " << k;
        ASSERT_EQ(g_kill_marks[k], 0) << c.kind << " cand " << k;
      }
      std::memset(g_logic_marks, 1, sizeof g_logic_marks);
      g_kill = 3;
    }
    step_goto(0);
    EXPECT_EQ(g_paths[0].chain_count, c.chain) << c.kind;
  }
}

// Every save past slot 255 is dropped: slot 255 keeps step 255, whether the
// caller advances on its own or sets the top to the shown step first, as the
// solver does.
TEST_F(StepHistory, SavesPastTheLastSlotAreDropped) {
  for (int solver_style = 0; solver_style < 2; solver_style++) {
    headless_reset();
    step_set_top(0);
    for (int i = 0; i < 300; i++) {
      make_state(i);
      if (solver_style) step_set_top(g_step_shown);
      step_save(1);
    }
    EXPECT_EQ(g_step_top, UNDO_SLOTS) << solver_style;
    EXPECT_EQ(g_step_total, UNDO_SLOTS) << solver_style;
    for (int s : {0, 1, 254, 255}) {
      step_goto(s);
      EXPECT_EQ(grid_hole(), s) << "step " << s << " solver " << solver_style;
      EXPECT_EQ(g_step_shown, s);
    }
    step_goto(1000);  // past the end: the last saved grid
    EXPECT_EQ(grid_hole(), 255) << solver_style;
    EXPECT_NE(headless_log_text().find("step_save: step 256 past the last slot\n"), std::string::npos);
  }
}

TEST_F(StepHistory, FullHistoryStepsBackAndNotPastTheLastSlot) {
  g_solver_open = 1;
  step_set_top(0);
  for (int i = 0; i < UNDO_SLOTS; i++) {
    make_state(i);
    step_save(1);
  }
  make_state(500);
  step_back();  // the live state has no slot and is dropped
  EXPECT_EQ(g_step_cur, 255);
  EXPECT_EQ(grid_hole(), 255);
  step_back();
  EXPECT_EQ(grid_hole(), 254);
  step_forward();
  EXPECT_EQ(grid_hole(), 255);
  step_forward();  // no step 256 to show
  EXPECT_EQ(g_step_cur, 255);
  EXPECT_EQ(grid_hole(), 255);
}

TEST(GridSlots, SaveAndLoadAndRejectBadNumbers) {
  std::memset(g_grid, 2, sizeof g_grid);
  g_grid[3] = 1;
  grid_slot_save(9);
  std::memset(g_grid, 0, sizeof g_grid);
  grid_slot_load(9);
  EXPECT_EQ(g_grid[3], 1);
  EXPECT_EQ(g_grid[4], 2);
  grid_slot_save(10);
  grid_slot_load(-1);
  EXPECT_EQ(g_grid[3], 1);
}

// Holds the engine lock on a thread of its own, as the engine thread does
// while it works.
class EngineBusyElsewhere {
 public:
  EngineBusyElsewhere()
      : holder_([this] {
          std::unique_lock<std::mutex> engine(g_engine_lock);
          std::unique_lock<std::mutex> l(m_);
          held_ = true;
          cv_.notify_all();
          cv_.wait(l, [this] { return release_; });
        }) {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait(l, [this] { return held_; });
  }
  ~EngineBusyElsewhere() {
    {
      std::lock_guard<std::mutex> l(m_);
      release_ = true;
    }
    cv_.notify_all();
    holder_.join();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false, release_ = false;
  std::thread holder_;
};

// Everything a GUI entry point may change, in one byte string.
std::string engine_state() {
  std::string s;
  auto add = [&s](const void* p, size_t n) { s.append((const char*)p, n); };
  add(g_grid, sizeof g_grid);
  add(g_grid_slots, sizeof g_grid_slots);
  add(g_check_marks, sizeof g_check_marks);
  add(g_path_setbits, SETBITS_PAIR);
  add(&g_paths[0], sizeof(PathRecord));
  add(&g_step_panel, sizeof g_step_panel);
  const i32 words[] = {g_undo_first, g_undo_cur,     g_undo_last,     g_undo_depth.load(),
                       g_undo_span,  g_step_cur,     g_step_top,      g_step_shown,
                       g_step_total, g_path_count,   g_cur_path,      g_undo_before[2]};
  add(words, sizeof words);
  add(g_undo_grids, sizeof g_undo_grids);
  add(g_step_grids, sizeof g_step_grids);
  return s;
}

struct GuiEntryCase {
  const char* name;
  std::function<int()> call;
  bool changes;  // whether the call, once let through, changes the state
};
void PrintTo(const GuiEntryCase& c, std::ostream* os) { *os << c.name; }

class GuiEntry : public UndoRing {
 protected:
  // Two undo states with one undone, three steps shown at step 1, a grid slot
  // unlike the live grid and a live state unlike every saved one: each entry
  // point has something to do.
  void SetUp() override {
    UndoRing::SetUp();
    for (int v = 1; v <= 3; v++) {
      make_state(v);
      undo_push(1, 1);
    }
    undo();
    step_set_top(0);
    for (int v = 10; v < 13; v++) {
      make_state(v);
      step_save(1);
    }
    g_solver_open = 1;
    step_goto(1);
    make_state(20);
    grid_slot_save(3);
    make_state(30);
  }
  void TearDown() override { g_solver_open = 0; }
};

class GuiEntryPoints : public GuiEntry, public ::testing::WithParamInterface<GuiEntryCase> {};

TEST_P(GuiEntryPoints, BusyEngineMeansNoChange) {
  const GuiEntryCase& c = GetParam();
  std::string before = engine_state();
  int calls = (int)headless_calls().size();
  {
    EngineBusyElsewhere busy;
    EXPECT_EQ(c.call(), ENGINE_BUSY);
  }
  EXPECT_EQ(engine_state(), before);
  EXPECT_EQ((int)headless_calls().size(), calls);  // no button was touched either
  int r = c.call();
  EXPECT_NE(r, ENGINE_BUSY);
  EXPECT_GE(r, 0);
  if (c.changes) {
    EXPECT_NE(engine_state(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuiEntryPoints,
    ::testing::Values(GuiEntryCase{"undo", [] { return gui_undo(); }, true},
                      GuiEntryCase{"redo", [] { return gui_redo(); }, true},
                      GuiEntryCase{"push", [] { return gui_undo_push(1, 1); }, true},
                      GuiEntryCase{"restore", [] { return gui_undo_restore(1, 1); }, true},
                      GuiEntryCase{"step_back", [] { return gui_step_back(); }, true},
                      GuiEntryCase{"step_forward", [] { return gui_step_forward(); }, true},
                      GuiEntryCase{"step_goto", [] { return gui_step_goto(2); }, true},
                      GuiEntryCase{"slot_save", [] { return gui_grid_slot_save(3); }, true},
                      GuiEntryCase{"slot_load", [] { return gui_grid_slot_load(3); }, true},
                      GuiEntryCase{"matches", [] { return gui_step_matches_path(2); }, false},
                      GuiEntryCase{"copy_setbits", [] { return gui_step_copy_setbits(); }, false}),
    [](const ::testing::TestParamInfo<GuiEntryCase>& i) { return std::string(i.param.name); });

TEST_F(GuiEntry, MatchesPathPassesTheResultThrough) {
  step_goto(1);
  EXPECT_EQ(gui_step_matches_path(2), 1);
  g_path_setbits[60] ^= 1;
  EXPECT_EQ(gui_step_matches_path(1), 1);  // truths only
  EXPECT_EQ(gui_step_matches_path(2), 0);
}

}  // namespace
