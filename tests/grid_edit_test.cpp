#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/test_puzzle.h"
#include "tests/kept_words.h"

namespace {

// The mode runs as on the engine thread: the test holds the engine lock,
// and a stand-in GUI takes every board image at once.
class GridEdit : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  std::atomic<bool> stop{false};
  std::thread gui;
  int x0 = 0, y0 = 0, p = 0;
  u8 start[NCANDS];
  void SetUp() override {
    headless_reset();
    // A quit word left by an engine test would end the mode at once.
    g_engine_quit = 0;
    g_engine_lock.lock();
    gui = std::thread([this] {
      while (!stop) {
        g_board_posted = 0;
        std::this_thread::yield();
      }
    });
    g_cell_unit = 12;
    layout_for_cell_unit();
    g_view_x = g_view_y = g_pan_x = g_pan_y = 0;
    p = g_cube_pitch;
    x0 = g_board_px / 2 - 60;
    y0 = g_board_px / 2 - 60;
    load_givens(kPuzzle);
    rebuild_model();
    reset_paths();
    new_path(1);
    undo_clear(0);
    std::memcpy(start, g_grid, NCANDS);
    g_key_mailbox = 0;
    g_mouse_buttons = 0;
    g_mouse_presses = 0;
    g_request_a = 0;
    g_mouse_x = -100;
    g_mouse_y = -100;
  }
  void TearDown() override {
    stop = true;
    gui.join();
    g_engine_lock.unlock();
    g_edit_mode = 0;
    g_request_a = 0;
    reset_paths();
  }
  void point(int r, int c, int d) {
    g_mouse_x = x0 + c * p + (d % 3) * p / 3 + p / 6;
    g_mouse_y = y0 + r * p + (d / 3) * p / 3 + p / 6;
  }
  // Runs the loop until it has nothing to do (or ends): 1 when it ended.
  int run(int turns = 3) {
    for (int i = 0; i < turns; i++)
      if (edit_grid_step()) return 1;
    return 0;
  }
  int press(int buttons) {
    g_mouse_buttons = buttons;
    int ended = edit_grid_step();
    g_mouse_buttons = 0;
    return ended;
  }
};

TEST(EditKeys, EnterEscapeAndDigitsOnly) {
  struct Case {
    int key, mods, want;
  } cases[] = {{13, 0, 's'}, {10, 0, 's'}, {13, 1, 'S'}, {27, 0, 27}, {'0', 0, '0'},
               {'7', 0, '7'}, {'a', 0, 0},  {314, 0, 0}, {32, 0, 0}};
  for (const Case& k : cases) {
    g_key_mods = k.mods;
    EXPECT_EQ(edit_key(k.key), k.want) << k.key;
  }
  g_key_mods = 0;
}

TEST_F(GridEdit, MouseToCellFindsTheSlot) {
  point(4, 7, 5);
  int c, r;
  EXPECT_EQ(mouse_to_cell(&c, &r), 6);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(r, 4);
  g_mouse_x = x0 - 1;
  mouse_to_cell(&c, &r);
  EXPECT_EQ(c, -1);
}

TEST_F(GridEdit, EscapeAfterEditsRestoresTheGrid) {
  edit_grid_begin(0);
  EXPECT_EQ(g_edit_mode, 1);
  point(0, 0, 4);
  press(1);
  EXPECT_NE(std::memcmp(start, g_grid, NCANDS), 0);
  g_key_mailbox = KEY_ESC;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(std::memcmp(start, g_grid, NCANDS), 0);
  EXPECT_EQ(g_edit_mode, 0);
  EXPECT_EQ(g_request_a.load(), (u32)REQA_GRID_EDITED);
}

TEST_F(GridEdit, LeftClickOnAPlacedCellRemovesTheDigit) {
  edit_grid_begin(0);
  // r1c8 holds the given 1; the click toggles its 5.
  point(0, 7, 4);
  press(1);
  const u8* cell = &g_grid[7 * 9];
  EXPECT_EQ(cell[0] & 3, 0);
  EXPECT_EQ(cell[4] & 3, GRID_LIVE);
  g_request_a = REQA_EDITOR_ABORT;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(std::memcmp(start, g_grid, NCANDS), 0);
}

TEST_F(GridEdit, RightClickPlacesOrEmptiesTheCell) {
  edit_grid_begin(0);
  point(0, 0, 6);
  press(2);
  const u8* cell = &g_grid[0];
  for (int d = 0; d < 9; d++) EXPECT_EQ(cell[d] & 3, d == 6 ? GRID_PLACED : 0);
  press(2);
  for (int d = 0; d < 9; d++) EXPECT_EQ(cell[d] & 3, 0);
  g_key_mailbox = KEY_ESC;
  run();
}

TEST_F(GridEdit, DigitKeyFillsBelowFortyOneCellsElseEmpties) {
  edit_grid_begin(1);
  for (int i = 0; i < 40; i++) g_grid[i * 9 + 4] = GRID_LIVE;
  g_key_mailbox = '5';
  run(1);
  for (int i = 0; i < 81; i++) EXPECT_EQ(g_grid[i * 9 + 4] & 3, GRID_LIVE);
  for (int i = 41; i < 81; i++) g_grid[i * 9 + 4] = 0;
  g_key_mailbox = '5';
  run(1);
  for (int i = 0; i < 81; i++) EXPECT_EQ(g_grid[i * 9 + 4] & 3, 0);
  g_key_mailbox = '0';
  run(1);
  EXPECT_EQ(g_edit_mode, 1);
  g_key_mailbox = KEY_ESC;
  run();
}

TEST_F(GridEdit, ShiftEnterRestoresTheCandidatesOfTheGivens) {
  edit_grid_begin(1);
  point(0, 0, 6);
  press(2);
  g_key_mods = 1;
  g_key_mailbox = KEY_ENTER;
  EXPECT_EQ(run(), 1);
  g_key_mods = 0;
  EXPECT_EQ(g_grid[6] & 3, GRID_PLACED);
  // The placed 7 took its peers' 7s; other cells have every candidate.
  EXPECT_EQ(g_grid[1 * 9 + 6] & 3, 0);
  EXPECT_EQ(g_grid[4 * 81 + 4 * 9 + 6] & 3, GRID_LIVE);
  EXPECT_EQ(g_grid[4 * 81 + 4 * 9 + 0] & 3, GRID_LIVE);
  EXPECT_EQ(g_edit_mode, 0);
}

// Only a puzzle entered on a cleared grid is a new one: the loaded record is
// then no longer current. An edit of the loaded puzzle, or an escaped one,
// keeps it.
TEST_F(GridEdit, APuzzleEnteredOnAClearedGridLeavesTheLoadedRecord) {
  struct Case {
    int clear, key, cur_after;
  };
  const Case cases[] = {{1, KEY_ENTER, -1}, {1, KEY_ESC, 3}, {0, KEY_ENTER, 3}, {0, KEY_ESC, 3}};
  for (const Case& c : cases) {
    g_cur_case = 3;
    edit_grid_begin(c.clear);
    g_key_mailbox = c.key;
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(g_cur_case.load(), c.cur_after) << c.clear << " " << c.key;
    load_givens(kPuzzle);
  }
  g_cur_case = 0;
}

// Clicks quicker than the mode's poll: pressed and released before the loop
// looks, they act once through the press latch, where the pointer is then.
TEST_F(GridEdit, LatchedPressActsOnceWherePointerIs) {
  edit_grid_begin(0);
  const int k = 0 * 81 + 1 * 9 + 4;  // r1c2, candidate 5
  point(0, 1, 4);
  const u8 before = g_grid[k] & 3;
  g_mouse_presses = 1;
  run(1);
  const u8 after = g_grid[k] & 3;
  EXPECT_NE(after, before) << "the latched left press toggles the candidate";
  run(2);
  EXPECT_EQ(g_grid[k] & 3, after) << "a latch is taken once";
  // A press beside the board is dropped: it does not act when the pointer
  // comes in afterwards.
  g_mouse_x = x0 - 20;
  g_mouse_presses = 1;
  run(1);
  point(0, 1, 4);
  run(1);
  EXPECT_EQ(g_grid[k] & 3, after);
  // The right button's latch places the digit.
  g_mouse_presses = 2;
  run(1);
  EXPECT_EQ(g_grid[k] & 3, GRID_PLACED);
  g_key_mailbox = KEY_ESC;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(std::memcmp(start, g_grid, NCANDS), 0);
}

// A press the loop sees held has latched too: after its release the latch
// does not act a second time.
TEST_F(GridEdit, HeldPressIsNotTakenAgainFromItsLatch) {
  edit_grid_begin(0);
  const int k = 0 * 81 + 1 * 9 + 4;
  point(0, 1, 4);
  const u8 before = g_grid[k] & 3;
  g_mouse_buttons = 1;
  g_mouse_presses = 1;
  std::thread release([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    g_mouse_buttons = 0;
  });
  run(1);
  release.join();
  const u8 after = g_grid[k] & 3;
  EXPECT_NE(after, before);
  run(2);
  EXPECT_EQ(g_grid[k] & 3, after);
  g_key_mailbox = KEY_ESC;
  run();
}

TEST_F(GridEdit, HandOverGivesUpWhenTheGuiNeverDraws) {
  stop = true;
  gui.join();
  gui = std::thread([] {});
  g_board_posted = 1;
  auto t0 = std::chrono::steady_clock::now();
  board_handover(0);
  auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(waited, std::chrono::milliseconds(HANDOVER_TIMEOUT_MS - 50));
  g_board_posted = 0;
}

}  // namespace
