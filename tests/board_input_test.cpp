#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/test_puzzle.h"
#include "tests/kept_words.h"

namespace {

// A flat board at cell unit 14 (pitch 56) with its origin where the hit test
// puts it, and every candidate live unless a test loads a puzzle.
class BoardInput : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  int x0 = 0, y0 = 0, pitch = 0;
  void SetUp() override {
    headless_reset();
    g_cell_unit = 14;
    layout_for_cell_unit();
    g_view_x = 0;
    g_view_y = 0;
    g_pan_x = 0;
    g_pan_y = 0;
    g_spread_layout = 0;
    g_spinning = 0;
    x0 = g_board_px / 2 - 60;
    y0 = g_board_px / 2 - 60;
    pitch = 56;
    std::memset(g_grid, GRID_LIVE, sizeof g_grid);
    rebuild_model();
    reset_paths();
    reset_edit_buffer();
    new_path(1);
    clear_selections(1);
    reset_last_click();
    g_hit_cand = -1;
    g_pick_cand = 0;
    g_pick_active = 0;
    g_select_box = 0;
    g_pick_state = 0;
    g_engine_keys = 0;
    g_logic_opts = LOGIC_TRUTH_ENTRY;
    g_view_opts = 0;
    g_layout_opts = 0;
    g_key_mods = 0;
    g_request_a = 0;
    g_solver_busy = 0;
    g_solution_count = 0;
    std::memset(g_solution, 0, sizeof g_solution);
    std::memset(g_check_marks, 0, sizeof g_check_marks);
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    g_cursor_mode = 0;
  }
  void TearDown() override {
    reset_paths();
    reset_edit_buffer();
    g_request_a = 0;
    g_stop_request = 1;
    g_cell_unit = 12;
    layout_for_cell_unit();
  }
  // Points at the centre of digit d's place (all 0-based) in cell (r, c).
  void point(int r, int c, int d) {
    g_mouse_x = x0 + c * pitch + (d % 3) * pitch / 3 + pitch / 6;
    g_mouse_y = y0 + r * pitch + (d / 3) * pitch / 3 + pitch / 6;
  }
  void left(int r, int c, int d, int mods = 0) {
    point(r, c, d);
    g_key_mods = mods;
    board_left_down();
  }
  static std::vector<int> truths() {
    std::vector<int> out;
    for (int s = 0; s < NSETS; s++)
      if (setbit_test(g_base_bits, s)) out.push_back(s);
    return out;
  }
};

TEST_F(BoardInput, FlatHitFindsColumnRowAndDigitPosition) {
  // 19 pixels right of the cell's left edge and 40 below its top.
  g_mouse_x = x0 + 2 * pitch + 19;
  g_mouse_y = y0 + 3 * pitch + 40;
  int c, r, p;
  ASSERT_EQ(hit_test_2d(&c, &r, &p), 1);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(p, 7);
}

TEST_F(BoardInput, FlatHitOutsideTheBoardGivesColumnMinusOne) {
  struct Case {
    int dx;
    int col;
  } cases[] = {{-1, -1}, {0, 0}, {9 * 56 - 1, 8}, {9 * 56, -1}};
  for (const Case& k : cases) {
    g_mouse_x = x0 + k.dx;
    g_mouse_y = y0 + 5;
    int c, r, p;
    hit_test_2d(&c, &r, &p);
    EXPECT_EQ(c, k.col) << "dx " << k.dx;
  }
}

TEST_F(BoardInput, HitUpdateRecordsTheCellMask) {
  g_grid[3 * 81 + 2 * 9 + 4] = GRID_PLACED;
  g_grid[3 * 81 + 2 * 9 + 0] = 0;
  point(3, 2, 7);
  ASSERT_EQ(hit_test_update(), 1);
  EXPECT_EQ(g_pick_cand, 3 * 81 + 2 * 9 + 7);
  EXPECT_EQ(g_pick_valid, 1);
  u32 live = 0x1ff & ~0x11u;
  EXPECT_EQ(g_pick_cell_mask, (live << 2) | (1u << (4 + 18)));
  g_mouse_x = x0 - 5;
  EXPECT_EQ(hit_test_update(), 0);
  EXPECT_EQ(g_pick_valid, 0);
}

TEST(ProjectedHit, TenPixelsIsNoHitNineIsAndTheFirstWinsATie) {
  static i16 xs[NCANDS], ys[NCANDS];
  for (int k = 0; k < NCANDS; k++) xs[k] = ys[k] = CAND_NOT_DRAWN;
  xs[40] = 100;
  ys[40] = 200;
  EXPECT_EQ(nearest_projected_cand(xs, ys, 110, 200), -1);
  EXPECT_EQ(nearest_projected_cand(xs, ys, 109, 200), 40);
  xs[30] = 118;
  ys[30] = 200;
  EXPECT_EQ(nearest_projected_cand(xs, ys, 110, 200), 30);
  xs[20] = 100;
  ys[20] = 200;
  EXPECT_EQ(nearest_projected_cand(xs, ys, 104, 200), 20);
}

// The tilted cube as the view loop draws it, a few candidates live. A drawn
// candidate is found on the frame by drawing it alone; the panel point over
// it is where the view picture (frame corner 685 + pan - board, 535 + pan -
// board, shown at view x, view y + 4) puts that frame pixel.
class CubeHit : public BoardInput {
 protected:
  static constexpr u32 BACKGROUND = 0x102030;
  const int picks[4] = {0 * 81 + 0 * 9 + 0, 4 * 81 + 4 * 9 + 4, 8 * 81 + 2 * 9 + 6, 2 * 81 + 7 * 9 + 8};
  void SetUp() override {
    BoardInput::SetUp();
    g_view_x = 10;
    g_view_y = 20;
    g_pan_x = 40;
    g_pan_y = 30;
    g_view_flags = VFLAG_BOARD_TOP;
    std::memset(g_grid, 0, sizeof g_grid);
    for (int k : picks) g_grid[k] = GRID_LIVE;
    rebuild_model();
    g_view_angle_x = -0.6f;
    g_view_angle_y = -0.4f;
    update_spin_state();
    camera_set_rotation(&g_camera, g_view_angle_x, g_view_angle_y, 0);
  }
  void TearDown() override {
    g_spinning = 0;
    g_view_flags = VFLAG_INITIAL;
    g_view_angle_x = g_view_angle_y = 0;
    camera_set_rotation(&g_camera, 0, 0, 0);
    BoardInput::TearDown();
  }
  // Draws the scene with only the given candidates live.
  void draw(const std::vector<int>& live) {
    std::memset(g_grid, 0, sizeof g_grid);
    for (int k : live) g_grid[k] = GRID_LIVE;
    clear_frame(g_frame_rgb, g_frame_depth, BACKGROUND);
    set_draw_target(g_frame_rgb, FRAME_WIDTH);
    draw_candidate_cubes();
  }
  // The panel point over the middle (the median pixel) of what candidate k
  // alone adds to the empty scene; the frame's top-left corner, where the
  // digits' glyphs are drawn first, does not count.
  bool drawn_point(int k, int* px, int* py) {
    static u8 empty[FRAME_PIXELS * 3];
    draw({});
    std::memcpy(empty, g_frame_rgb, sizeof empty);
    draw({k});
    std::vector<int> xs, ys;
    for (int y = 0; y < FRAME_HEIGHT; y++)
      for (int x = 0; x < FRAME_WIDTH; x++) {
        const long i = ((long)y * FRAME_WIDTH + x) * 3;
        if (x < 64 && y < 64) continue;
        if (std::memcmp(g_frame_rgb + i, empty + i, 3) == 0) continue;
        xs.push_back(x);
        ys.push_back(y);
      }
    if (xs.size() < 20) return false;
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    const int fx = xs[xs.size() / 2], fy = ys[ys.size() / 2];
    *px = g_view_x + fx - (685 + g_pan_x - g_board_px);
    *py = g_view_y + 4 + fy - (535 + g_pan_y - g_board_px);
    return true;
  }
};

TEST_F(CubeHit, PointerOverADrawnCandidatePicksIt) {
  for (u32 opts : {(u32)VIEW_CANDS_3D, (u32)(VIEW_CANDS_3D | VIEW_PERSPECTIVE)}) {
    g_view_opts = opts;
    int px[4], py[4];
    for (int i = 0; i < 4; i++) ASSERT_TRUE(drawn_point(picks[i], &px[i], &py[i])) << i;
    draw({picks[0], picks[1], picks[2], picks[3]});
    ASSERT_EQ(g_spinning, 1);
    for (int i = 0; i < 4; i++) {
      g_mouse_x = px[i];
      g_mouse_y = py[i];
      ASSERT_EQ(hit_test_update(), 1) << "opts " << opts << " candidate " << picks[i];
      EXPECT_EQ(g_pick_cand, picks[i]) << "opts " << opts;
      EXPECT_EQ(g_pick_row, cand_row(picks[i]));
      EXPECT_EQ(g_pick_col, cand_col(picks[i]));
      EXPECT_EQ(g_pick_digit, cand_digit(picks[i]));
    }
    // Far from every drawn candidate: no hit.
    g_mouse_x = px[0] + 40;
    g_mouse_y = py[0] - 40;
    EXPECT_EQ(hit_test_update(), 0);
    EXPECT_EQ(g_pick_valid, 0);
  }
}

TEST_F(CubeHit, ALeftClickInTheTiltedCubeSelectsTheCandidateAndAMissClearsIt) {
  g_view_opts = VIEW_CANDS_3D;
  int x, y;
  ASSERT_TRUE(drawn_point(picks[1], &x, &y));
  draw({picks[0], picks[1], picks[2], picks[3]});
  g_mouse_x = x;
  g_mouse_y = y;
  board_left_down();
  EXPECT_EQ(g_cand_sel[picks[1]], 1);
  EXPECT_EQ(count_selected_cands(), 1);
  g_mouse_x = x + 60;
  g_mouse_y = y + 60;
  board_left_down();
  EXPECT_EQ(count_selected_cands(), 0);
}

// Two left clicks in truth entry, the first selecting its candidate: the set
// their places choose becomes a truth.
TEST_F(BoardInput, TwoClicksChooseRowColumnCellOrBoxSet) {
  struct Case {
    int r1, c1, d1, r2, c2, d2, mods;
    int set;
  } cases[] = {
      {0, 1, 4, 0, 6, 4, 0, 4},        // same row: R15
      {0, 1, 4, 5, 1, 4, 0, 81 + 13},  // same column: C25
      {0, 1, 4, 0, 1, 6, 0, 163},      // same cell: N12
      {0, 1, 4, 1, 2, 4, 0, 247},      // other row and column, one box: B15
      {0, 1, 4, 0, 2, 4, 2, 247},      // same row with alt: the box
      {0, 1, 4, 4, 1, 4, 2, -1},       // same column with alt, other box
      {0, 1, 4, 4, 6, 4, 0, -1},       // other box
      {0, 1, 4, 0, 6, 5, 0, -1},       // other digit, other cell
  };
  for (const Case& k : cases) {
    SetUp();
    left(k.r1, k.c1, k.d1);
    ASSERT_EQ(count_selected_cands(), 1);
    left(k.r2, k.c2, k.d2, k.mods);
    std::vector<int> want;
    if (k.set >= 0) want.push_back(k.set);
    EXPECT_EQ(truths(), want) << "second click r" << k.r2 << "c" << k.c2 << " d" << k.d2;
    if (k.set >= 0) {
      EXPECT_EQ(g_request_a.load(), (u32)REQA_GRID_EDITED);
      EXPECT_EQ(count_selected_cands(), 0);
      EXPECT_EQ(g_last_click_row, CLICK_RESET);
    }
  }
}

TEST_F(BoardInput, CustomCursorModeMakesTheChosenSetALink) {
  // A truth through the first candidate keeps the new link in use.
  toggle_set(162 + 1, 0);
  g_cursor_mode = 1;
  left(0, 1, 4);
  left(0, 6, 4);
  EXPECT_TRUE(setbit_test(g_cover_bits, 4));
  EXPECT_FALSE(setbit_test(g_base_bits, 4));
}

TEST_F(BoardInput, ClickOutsideClearsSelections) {
  left(2, 2, 2);
  g_cell_sel[5] = 1;
  g_mouse_x = x0 - 10;
  board_left_down();
  EXPECT_EQ(count_selected_cands() + count_selected_cells(), 0);
  EXPECT_EQ(g_last_click_row, CLICK_OUTSIDE);
  EXPECT_EQ(g_pick_active, 0);
}

TEST_F(BoardInput, RightClickOnASelectedCandidateAsksForTheMenu) {
  left(2, 2, 2);
  point(4, 4, 4);
  board_left_down();
  point(4, 4, 4);
  g_key_mods = 4;
  board_right_down();
  int flags = -1;
  ASSERT_EQ(take_popup_request(&flags), 1);
  EXPECT_EQ(flags, GRID_LIVE);
  EXPECT_EQ(g_pick_active, 1);
  EXPECT_EQ(take_popup_request(&flags), 0);
  context_menu_closed();
  EXPECT_EQ(g_pick_active, 0);
}

// The right double click turns the cube view on with the mouse rotation (the
// word the camera follows); a right press stops it, a second press at the
// same place starts it again, a press elsewhere is a click on the cube.
TEST_F(BoardInput, RightPressesStopAndRestartTheMouseRotation) {
  g_view_flags_req = VFLAG_INITIAL;
  g_view_flags = VFLAG_INITIAL;
  g_mouse_rotate = 0;
  toggle_cube_view();
  EXPECT_EQ(g_view_flags_req & VFLAG_BOARD, 0u);
  EXPECT_EQ(g_spinning, 1);
  EXPECT_EQ(g_mouse_rotate, 1);
  g_view_flags = g_view_flags_req.load();
  g_mouse_x = 400;
  g_mouse_y = 300;
  board_right_down();
  EXPECT_EQ(g_mouse_rotate, 0);
  // The cursor cross goes where the press was, in frame pixels.
  EXPECT_EQ(g_cursor_x, 400 + 685 - g_board_px);
  EXPECT_EQ(g_cursor_y, 300 + 535 - g_board_px);
  // Within squared distance 30 of the stop: rotation again, no click.
  g_click_button = 0;
  g_mouse_x = 404;
  g_mouse_y = 303;
  board_right_down();
  EXPECT_EQ(g_mouse_rotate, 1);
  EXPECT_EQ(g_click_button, 0);
  board_right_down();
  EXPECT_EQ(g_mouse_rotate, 0);
  // Far from it: a right click on the cube, the rotation stays off.
  g_mouse_x = 404 + 6;
  board_right_down();
  EXPECT_EQ(g_mouse_rotate, 0);
  EXPECT_EQ(g_click_button, 2);
  g_view_flags = VFLAG_INITIAL;
  g_view_flags_req = VFLAG_INITIAL;
}

TEST_F(BoardInput, LeavingTheCubeViewFlattensUnlessFrozen) {
  struct Case {
    u32 layout;
    int rotate_on_entry;
    float angle_after;
  } cases[] = {{0, 1, 0.0f}, {LAYOUT_FREEZE_3D, 0, 0.5f}};
  for (const Case& c : cases) {
    g_layout_opts = c.layout;
    g_view_flags_req = VFLAG_INITIAL;
    g_mouse_rotate = 0;
    toggle_cube_view();
    EXPECT_EQ(g_mouse_rotate, c.rotate_on_entry);
    g_view_angle_x = 0.5f;
    g_view_angle_y = 0.5f;
    toggle_cube_view();
    EXPECT_NE(g_view_flags_req & VFLAG_BOARD, 0u);
    EXPECT_EQ(g_mouse_rotate, 0);
    EXPECT_EQ(g_spinning, 0);
    EXPECT_EQ(g_view_angle_x, c.angle_after);
    EXPECT_EQ(g_view_angle_y, c.angle_after);
  }
  g_view_angle_x = g_view_angle_y = 0.0f;
  g_view_flags_req = VFLAG_INITIAL;
}

TEST_F(BoardInput, CheckColourClicksFlipOneCheckBit) {
  g_view_opts = VIEW_CHECK;
  const int k = 2 * 81 + 3 * 9 + 1;
  left(2, 3, 1);
  EXPECT_EQ(g_grid[k], GRID_LIVE | GRID_CHECK_B);
  left(2, 3, 1, 1);
  EXPECT_EQ(g_grid[k], GRID_LIVE | GRID_CHECK_A);
  left(2, 3, 1, 1);
  EXPECT_EQ(g_grid[k], GRID_LIVE);
  // A cell with a placed digit keeps its bytes.
  g_grid[5 * 81 + 5 * 9 + 0] = GRID_PLACED;
  u8 before[9];
  std::memcpy(before, &g_grid[5 * 81 + 5 * 9], 9);
  left(5, 5, 3);
  EXPECT_EQ(std::memcmp(before, &g_grid[5 * 81 + 5 * 9], 9), 0);
  EXPECT_EQ(count_selected_cands(), 0);
}

class CandidateEdits : public BoardInput {
 protected:
  void SetUp() override {
    BoardInput::SetUp();
    load_givens(kPuzzle);
    rebuild_model();
    for (int i = 0; i < 81; i++) g_solution[i] = (char)(kSolution[i] - '0');
    g_solution_count = 1;
    g_layout_opts = LAYOUT_WARN_ERRORS;
  }
  void pick(int r, int c, int d) {
    point(r, c, d);
    hit_test_update();
  }
};

TEST_F(CandidateEdits, AssignLogsTheCellAndAWrongDigit) {
  // r1c1 is 7 in the solution; 5 is live there.
  ASSERT_EQ(g_grid[4] & 3, GRID_LIVE);
  pick(0, 0, 4);
  assign_picked_digit();
  EXPECT_EQ(g_grid[4] & 3, GRID_PLACED);
  EXPECT_EQ(headless_log_text(), "Assign r1c1=5\nWrong Digit...\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_INFO);
  EXPECT_EQ(headless_log()[1].flags, LOG_ERROR);
  EXPECT_EQ(g_request_a.load(), (u32)REQA_GRID_EDITED);
  headless_reset();
  pick(0, 1, 8);  // r1c2 is 9
  assign_picked_digit();
  EXPECT_EQ(headless_log_text(), "Assign r1c2=9\n");
}

TEST_F(CandidateEdits, ClearLogsTheCandidateAndAWrongCandidate) {
  pick(0, 0, 6);  // the solution's 7 in r1c1
  clear_picked_cand(0);
  EXPECT_EQ(g_grid[6], 0);
  EXPECT_EQ(headless_log_text(), "Clear Candidate 7r1c1\nWrong Candidate...\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_NOTICE);
  headless_reset();
  pick(0, 0, 4);
  clear_picked_cand(0);
  EXPECT_EQ(headless_log_text(), "Clear Candidate 5r1c1\n");
  // Mode 1 only flips the temporary mark.
  pick(0, 0, 7);
  u8 b = g_grid[7];
  clear_picked_cand(1);
  EXPECT_EQ(g_grid[7], b ^ GRID_TEMP);
}

TEST_F(CandidateEdits, CheckViewLocksEditsAndAssignSaysImpossible) {
  g_view_opts = VIEW_CHECK;
  pick(0, 0, 4);
  clear_picked_cand(0);
  EXPECT_EQ(g_grid[4] & 3, GRID_LIVE);
  pick(0, 7, 0);  // a given: not live
  assign_picked_digit();
  EXPECT_EQ(headless_log_text(), "Impossible Digit\n");
}

TEST_F(CandidateEdits, WrongEntriesMarkColumnByRow) {
  // r2c5 (row 1, column 4): its solution digit 1 removed.
  g_grid[1 * 81 + 4 * 9 + 0] = 0;
  mark_wrong_entries();
  EXPECT_EQ(g_check_marks[4 * 9 + 1], CHECK_CAND_REMOVED);
  EXPECT_EQ(g_wrong_entries, WRONG_CAND_REMOVED);
  // A wrong digit placed in r3c7 (row 2, column 6).
  g_grid[2 * 81 + 6 * 9 + 0] = GRID_PLACED;
  mark_wrong_entries();
  EXPECT_EQ(g_check_marks[6 * 9 + 2], CHECK_WRONG_DIGIT);
  EXPECT_EQ(g_wrong_entries, 0xc7);
}

TEST_F(CandidateEdits, WrongEntryBitsResetWhenTheCheckDoesNotRun) {
  g_grid[1 * 81 + 4 * 9 + 0] = 0;
  mark_wrong_entries();
  ASSERT_NE(g_wrong_entries, 0);
  g_layout_opts = 0;
  mark_wrong_entries();
  EXPECT_EQ(g_wrong_entries, 0);
  g_layout_opts = LAYOUT_WARN_ERRORS;
  mark_wrong_entries();
  g_solution_count = 2;
  mark_wrong_entries();
  EXPECT_EQ(g_wrong_entries, 0);
}

TEST_F(CandidateEdits, DeleteLogicCandsCountsWithoutChanging) {
  g_logic_marks[4] = 1;
  g_logic_marks[5] = 2;
  g_logic_marks[6] = 4;
  pick(0, 0, 4);
  u8 before[NCANDS];
  std::memcpy(before, g_grid, NCANDS);
  int undo_cur = g_undo_cur;
  EXPECT_EQ(delete_logic_cands(0), 2);
  EXPECT_EQ(std::memcmp(before, g_grid, NCANDS), 0);
  EXPECT_EQ(g_undo_cur, undo_cur);
  EXPECT_EQ(delete_logic_cands(1), 2);
  EXPECT_EQ(g_grid[4], 0);
  EXPECT_EQ(g_grid[5], 0);
  EXPECT_EQ(g_grid[6] & 3, GRID_LIVE);
}

TEST_F(CandidateEdits, TrueMarksSetAndClear) {
  pick(0, 0, 4);
  g_cand_sel[3] = 1;
  g_cand_sel[5] = 1;
  toggle_true_mark(1);
  EXPECT_TRUE(g_grid[3] & GRID_TRUE);
  EXPECT_TRUE(g_grid[5] & GRID_TRUE);
  EXPECT_EQ(count_selected_cands(), 0);
  toggle_true_mark(0);
  EXPECT_TRUE(g_grid[4] & GRID_TRUE);
  toggle_true_mark(2);
  for (u8 b : g_grid) EXPECT_FALSE(b & GRID_TRUE);
}

TEST_F(BoardInput, WheelStepsPathsOnlyWithTwoOrMore) {
  EXPECT_EQ(board_wheel(-120), 0);
  EXPECT_EQ(g_wheel_step, 0);
  new_path(1);
  EXPECT_EQ(board_wheel(-120), 1);
  EXPECT_EQ(g_wheel_step, 1);
  g_wheel_step = 0;
  EXPECT_EQ(board_wheel(120), 1);
  EXPECT_EQ(g_wheel_step, -1);
  g_wheel_step = 0;
}

TEST_F(BoardInput, HousesTakeTheColourOrMixed) {
  g_cell_sel[0 * 9 + 0] = 1;  // r1c1
  colour_selected_houses(3);
  EXPECT_EQ(g_cell_colours[8 * 9 + 0], 3);  // r1c9
  EXPECT_EQ(g_cell_colours[0 * 9 + 8], 3);  // r9c1
  EXPECT_EQ(g_cell_colours[2 * 9 + 2], 3);  // r3c3, same box
  EXPECT_EQ(g_cell_colours[4 * 9 + 4], 0);
  clear_selections(1);
  g_cell_sel[8 * 9 + 8] = 1;  // r9c9
  colour_selected_houses(5);
  EXPECT_EQ(g_cell_colours[0 * 9 + 8], CELL_COLOUR_MIXED);
  EXPECT_EQ(count_cells_of_colour(CELL_COLOUR_MIXED), 2);
  std::memset(g_cell_colours, 0, sizeof g_cell_colours);
}

}  // namespace

namespace {

// The rubber-band box follows the pointer in frame pixels: the corner it
// draws is the frame pixel the panel shows under the pointer.
TEST_F(BoardInput, SelectBoxCornersLieUnderThePointer) {
  g_view_x = 160;
  g_pan_x = 72;
  g_pan_y = 112;
  g_mouse_x = 300;
  g_mouse_y = 200;
  begin_select_box();
  int fx, fy;
  panel_to_frame(300, 200, &fx, &fy);
  EXPECT_EQ(g_select_rect[0], fx);
  EXPECT_EQ(g_select_rect[2], fy);
  // The view image at panel (160, 4) shows the frame from its view corner.
  EXPECT_EQ(fx, 300 - 160 + (685 + 72 - g_board_px));
  EXPECT_EQ(fy, 200 - 4 + (535 + 112 - g_board_px));
  // A right click takes the pointer as the second corner and ends the box.
  g_mouse_x = 420;
  g_mouse_y = 260;
  EXPECT_EQ(end_select_box(), 1);
  EXPECT_EQ(g_select_box, 0);
  EXPECT_EQ(g_select_rect[1] - g_select_rect[0], 120);
  EXPECT_EQ(g_select_rect[3] - g_select_rect[2], 60);
  begin_select_box();
  EXPECT_EQ(end_select_box(), 0);  // no size
}

}  // namespace
