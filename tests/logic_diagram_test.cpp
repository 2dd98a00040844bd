#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/files/le_bytes.h"
#include "headless/headless_host.h"
#include "tests/board_fixture.h"

namespace {

class Diagram : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    rebuild_model();
    reset_paths();
    std::memset(g_set_flags, 0, sizeof g_set_flags);
    g_npo = 0;
    g_kill = 0;
    g_interface_level = 3;
    g_diag_mode = 2;
    g_diag_dragging = 0;
    g_saved_row_count = g_saved_col_count = 0;
    g_diag_cmp = 0;
    g_diag_just_saved = 0;
    g_mouse_rotate = 0;
    // The press tests count what a press selects.
    clear_selections(1);
    headless_reset();
  }
  void TearDown() override {
    reset_paths();
    std::memset(g_set_flags, 0, sizeof g_set_flags);
    g_saved_row_count = g_saved_col_count = 0;
    g_diag_row_count = g_diag_col_count = 0;
    g_diag_dragging = 0;
  }
  static std::vector<int> live_members(int set) {
    std::vector<int> v;
    for (int i = 0; i < 9; i++) {
      int k = g_sets[set].cands[i];
      if (g_grid[k] & GRID_LIVE) v.push_back(k);
    }
    return v;
  }
  // A row set and the box set of its digit that share at least two live
  // candidates.
  static bool row_and_box(int* row, int* box) {
    for (int r = 0; r < 81; r++) {
      auto m = live_members(r);
      for (int b = 243; b < 324; b++) {
        if (b % 9 != r % 9) continue;
        int shared = 0;
        for (int k : m) shared += g_cands[k].sets[3] == b;
        if (shared >= 2 && (int)live_members(b).size() > shared && (int)m.size() > shared) {
          *row = r;
          *box = b;
          return true;
        }
      }
    }
    return false;
  }
  // A fixed 3 x 4 diagram with one candidate per cell.
  static void small_diagram() {
    g_diag_row_count = 3;
    g_diag_col_count = 4;
    for (int r = 0; r < 3; r++) g_diag_rows[r] = (i16)r;
    for (int c = 0; c < 4; c++) g_diag_cols[c] = (i16)(81 + c);
    std::memset(g_diag_cells, 0, sizeof g_diag_cells);
    for (int r = 0; r < 3; r++)
      for (int c = 0; c < 4; c++) g_diag_cells[r][c].slot[0] = (i16)(1 + r * 10 + c);
  }
};

TEST_F(Diagram, TruthsWithoutLinksGetOneCandidateColumnPerMemberAllStarred) {
  int row = -1, col = -1;
  for (int s = 0; s < 81 && row < 0; s++)
    if (live_members(s).size() >= 2) row = s;
  for (int s = 81; s < 162 && col < 0; s++) {
    bool apart = true;
    for (int k : live_members(s))
      for (int j : live_members(row)) apart &= k != j;
    if (apart && live_members(s).size() >= 2) col = s;
  }
  ASSERT_GE(col, 0);
  i16 t[] = {(i16)row, (i16)col};
  ASSERT_EQ(add_path(t, nullptr, 2, 0, 0), PATH_STORED);
  GBg(&g_paths[0], SETF_COVER);
  diagram_build(&g_paths[0]);
  ASSERT_EQ(g_diag_row_count, 2);
  int members = (int)(live_members(row).size() + live_members(col).size());
  EXPECT_EQ(g_diag_col_count, members);
  for (int c = 0; c < g_diag_col_count; c++) {
    EXPECT_TRUE(g_diag_cols[c] & DIAG_CAND_COL) << c;
    int k = g_diag_cols[c] & 0xFFF;
    EXPECT_EQ(g_diag_letters[k + 1], '*') << k;
  }
}

TEST_F(Diagram, SharedCandidatesAreLetteredInCandidateOrder) {
  int row, box;
  ASSERT_TRUE(row_and_box(&row, &box));
  i16 t[] = {(i16)row, (i16)box};
  ASSERT_EQ(add_path(t, nullptr, 2, 0, 0), PATH_STORED);
  GBg(&g_paths[0], SETF_COVER);
  diagram_build(&g_paths[0]);
  std::vector<int> shared;
  for (int k : live_members(row))
    if (g_cands[k].sets[3] == box) shared.push_back(k);
  ASSERT_GE(shared.size(), 2u);
  EXPECT_EQ(g_diag_letters[shared[0] + 1], 'A');
  EXPECT_EQ(g_diag_letters[shared[1] + 1], 'B');
  for (int k : live_members(row))
    if (g_cands[k].sets[3] != box) {
      EXPECT_EQ(g_diag_letters[k + 1], '*');
    }
  EXPECT_TRUE(diag_is_letter('A'));
  EXPECT_FALSE(diag_is_letter('*'));
  EXPECT_FALSE(diag_is_letter(' '));
}

// Every shared candidate gets a mark of its own: 'A'-'Z', 'a'-'z', then the
// codes after 'z' that the diagram's fonts draw (DEL, the C1 controls, the
// no-break space and the soft hyphen are blank there), up to the byte's
// last, which the rest share.
TEST_F(Diagram, LettersRunPastZThroughTheCodesThatFollow) {
  std::memset(g_diag_letters, 0, sizeof g_diag_letters);
  const int shared = 200;
  for (int i = 1; i <= shared; i++) g_diag_letters[i] = 2;
  g_diag_letters[shared + 1] = 1;
  diagram_marks_from_counts();
  std::string want;
  for (int c = 'A'; c <= 'Z'; c++) want += (char)c;
  for (int c = 'a'; c <= 0xff; c++)
    if (c < 0x7f || (c > 0xa0 && c != 0xad)) want += (char)c;
  ASSERT_EQ(want.size(), 150u);
  for (int i = 1; i <= 150; i++) {
    EXPECT_EQ(g_diag_letters[i], (u8)want[i - 1]) << i;
    EXPECT_TRUE(diag_is_letter(g_diag_letters[i])) << i;
  }
  EXPECT_EQ(g_diag_letters[56], '~');
  EXPECT_EQ(g_diag_letters[57], 0xa1);
  for (int i = 151; i <= shared; i++) EXPECT_EQ(g_diag_letters[i], 0xff) << i;
  EXPECT_EQ(g_diag_letters[shared + 1], '*');
  EXPECT_EQ(g_diag_letters[shared + 2], ' ');
}

TEST_F(Diagram, CellKeepsThreeSlotsButCountsEveryUse) {
  // The virtual row holds every live candidate of one column set: all of
  // them meet in that column's cell.
  int col = -1;
  for (int s = 81; s < 162 && col < 0; s++)
    if (live_members(s).size() >= 5) col = s;
  ASSERT_GE(col, 0);
  auto m = live_members(col);
  cb_zero(g_set_bits[SET_V2]);
  for (int k : m) cb_set(g_set_bits[SET_V2], g_cand_bit[k]);
  g_set_flags[col] = SETF_COVER;
  std::memset(g_diag_letters, 0, sizeof g_diag_letters);
  std::memset(g_diag_cells, 0, sizeof g_diag_cells);
  g_diag_col_count = 0;
  ASSERT_EQ(diagram_add_row(SET_V2, 0, 1), 0);
  int c = -1;
  for (int i = 0; i < g_diag_col_count; i++)
    if (g_diag_cols[i] == col) c = i;
  ASSERT_GE(c, 0);
  for (int s = 0; s < DIAG_SLOTS; s++) EXPECT_NE(g_diag_cells[0][c].slot[s], 0);
  for (int k : m) EXPECT_GE(g_diag_letters[k + 1], 1) << k;
  cb_zero(g_set_bits[SET_V2]);
}

TEST_F(Diagram, SaveUpToOneHundredAndRefuseMore) {
  g_diag_row_count = 100;
  g_diag_col_count = 100;
  for (int i = 0; i < 100; i++) g_diag_rows[i] = g_diag_cols[i] = (i16)i;
  EXPECT_EQ(save_diagram(), 1);
  EXPECT_EQ(g_saved_row_count, 100);
  EXPECT_EQ(g_diag_cmp, DIAG_SAME);
  g_diag_row_count = 101;
  EXPECT_EQ(save_diagram(), 0);
  EXPECT_EQ(headless_log_text(), "Save diagram too big\n");
  EXPECT_EQ(g_saved_row_count, 100);
}

TEST_F(Diagram, DragColumnThreeOntoOneMovesItsCellsAndComparesAsSameSets) {
  small_diagram();
  ASSERT_EQ(save_diagram(), 1);
  g_mouse_x = (DIAG_PANEL_X + 40) + 3 * 16 + 5;
  g_mouse_y = (DIAG_PANEL_Y + 30) + 1 * 16 + 5;
  ASSERT_EQ(diagram_drag(0), 1);
  g_mouse_x = (DIAG_PANEL_X + 40) + 1 * 16 + 5;
  set_draw_target(g_frame_rgb, FRAME_WIDTH);
  draw_diagram(DIAG_PANEL_X, DIAG_PANEL_Y);
  diagram_drag(1);
  const i16 want[] = {81, 84, 82, 83};
  for (int c = 0; c < 4; c++) EXPECT_EQ(g_diag_cols[c], want[c]) << c;
  for (int r = 0; r < 3; r++) {
    EXPECT_EQ(g_diag_cells[r][1].slot[0], 1 + r * 10 + 3) << r;
    EXPECT_EQ(g_diag_cells[r][2].slot[0], 1 + r * 10 + 1) << r;
  }
  diagram_compare_state();
  EXPECT_EQ(g_diag_cmp, DIAG_SAME_SETS);
  // The saved order comes back through the comparison.
  recompare_diagram();
  for (int c = 0; c < 4; c++) EXPECT_EQ(g_diag_cols[c], 81 + c);
  EXPECT_EQ(g_diag_cells[2][3].slot[0], 1 + 20 + 3);
  diagram_compare_state();
  EXPECT_EQ(g_diag_cmp, DIAG_SAME);
}

TEST_F(Diagram, ModeMarkerPressAndTheLargeLayoutIgnoringPresses) {
  small_diagram();
  g_mouse_x = DIAG_PANEL_X + 5;
  g_mouse_y = DIAG_PANEL_Y + 4;
  EXPECT_EQ(diagram_drag(0), 2);
  g_layout_opts = LAYOUT_LARGE;
  EXPECT_EQ(diagram_drag(0), 0);
  g_layout_opts = 0;
}

// The board's mouse handlers reach the diagram: a double click on the mode
// marker cycles the mode, a press on a cell drags, the release ends it; a
// single click on the marker and a press in the drag are the diagram's alone.
TEST_F(Diagram, BoardHandlersCycleTheModeAndDragRowsAndColumns) {
  small_diagram();
  g_solver_busy = 0;
  g_select_box = 0;
  g_cell_sel[0] = 1;
  g_mouse_x = DIAG_PANEL_X + 5;
  g_mouse_y = DIAG_PANEL_Y + 4;
  g_diag_mode = 0;
  for (int want : {1, 2, 0, 1}) {
    board_left_dclick();
    EXPECT_EQ(g_diag_mode, want);
  }
  board_left_down();
  board_left_up();
  EXPECT_EQ(g_diag_mode, 1);
  EXPECT_EQ(g_cell_sel[0], 1) << "the marker's click reached the board";
  // Mode 1 (8-pixel cells): row 2 onto row 0, column 0 onto column 2.
  g_mouse_x = (DIAG_PANEL_X + 40) + 0 * 8 + 3;
  g_mouse_y = (DIAG_PANEL_Y + 30) + 2 * 8 + 3;
  board_left_down();
  EXPECT_EQ(g_diag_dragging, 1);
  EXPECT_EQ(g_cell_sel[0], 1);
  g_mouse_x = (DIAG_PANEL_X + 40) + 2 * 8 + 3;
  g_mouse_y = (DIAG_PANEL_Y + 30) + 0 * 8 + 3;
  set_draw_target(g_frame_rgb, FRAME_WIDTH);
  draw_diagram(DIAG_PANEL_X, DIAG_PANEL_Y);
  board_left_up();
  EXPECT_EQ(g_diag_dragging, 0);
  const i16 rows[] = {2, 0, 1}, cols[] = {82, 83, 81, 84};
  for (int r = 0; r < 3; r++) EXPECT_EQ(g_diag_rows[r], rows[r]) << r;
  for (int c = 0; c < 4; c++) EXPECT_EQ(g_diag_cols[c], cols[c]) << c;
  EXPECT_EQ(g_diag_cells[0][2].slot[0], 1 + 20 + 0);
  // Beside the cells the click is the board's: a miss clears the selection.
  g_mouse_x = (DIAG_PANEL_X + 40) + 4 * 8 + 3;
  board_left_down();
  board_left_up();
  EXPECT_EQ(g_diag_dragging, 0);
  EXPECT_EQ(g_cell_sel[0], 0);
  g_diag_mode = 2;
}

// The flat board's picture covers the diagram's cells where they meet: a
// press there picks the board's candidate; in the cube view the diagram,
// drawn over the cube, takes it.
TEST_F(Diagram, APressWhereTheFlatBoardCoversTheDiagramIsTheBoards) {
  small_diagram();
  g_diag_row_count = 12;
  for (int r = 0; r < 12; r++) g_diag_rows[r] = (i16)r;
  g_solver_busy = 0;
  g_select_box = 0;
  g_view_x = g_view_y = g_pan_x = g_pan_y = 0;
  g_mouse_x = (DIAG_PANEL_X + 40) + 1 * 16 + 5;
  g_mouse_y = (DIAG_PANEL_Y + 30) + 10 * 16 + 5;
  int c, r, p;
  ASSERT_EQ(hit_test_2d(&c, &r, &p), 1) << "the cell is not on the board";
  board_left_down();
  EXPECT_EQ(g_diag_dragging, 0);
  EXPECT_EQ(count_selected_cands() + count_selected_cells(), 1);
  board_left_up();
  clear_selections(1);
  g_spinning = 1;
  board_left_down();
  EXPECT_EQ(g_diag_dragging, 1);
  board_left_up();
  g_spinning = 0;
  EXPECT_EQ(g_diag_dragging, 0);
}

// The morph command's two-point press in the cube view: on a diagram cell
// over a drawn candidate the diagram takes it (a drag, ended by the release)
// and no pick starts; beside the diagram the same candidate starts the pick.
TEST_F(Diagram, AMorphPickPressOnTheDiagramIsTheDiagrams) {
  small_diagram();
  g_view_x = g_view_y = g_pan_x = g_pan_y = 0;
  g_spinning = 1;
  g_pick_state = 0;
  const int cand = 4 * 81 + 4 * 9 + 4;
  struct Press {
    int x, y, dragging, pick_state;
  } presses[] = {
      {(DIAG_PANEL_X + 40) + 1 * 16 + 5, (DIAG_PANEL_Y + 30) + 1 * 16 + 5, 1, 0},
      {DIAG_PANEL_X - 100, DIAG_PANEL_Y + 200, 0, 1},
  };
  for (const Press& p : presses) {
    g_mouse_x = p.x;
    g_mouse_y = p.y;
    // The candidate's projected centre under the pointer.
    for (int k = 0; k < NCANDS; k++) g_cand_screen_x[k] = NOT_DRAWN;
    const int span = 2 * (g_board_px / 2);
    g_cand_screen_x[cand] = (i16)(p.x + g_pan_x - g_view_x - span + 60);
    g_cand_screen_y[cand] = (i16)(g_view_y + VIEW_PANEL_DY + span - g_pan_y - p.y - 60);
    g_morph_pick_state = 0;
    board_pick_drag(1);
    EXPECT_EQ(g_diag_dragging, p.dragging) << p.x;
    EXPECT_EQ(g_morph_pick_state, p.pick_state) << p.x;
    if (p.pick_state) {
      EXPECT_EQ(g_pick_cand, cand);
    }
    board_pick_drag(0);
    EXPECT_EQ(g_diag_dragging, 0) << p.x;
    EXPECT_EQ(g_morph_pick_state, 2 * p.pick_state) << p.x;
  }
  g_morph_pick_state = 0;
  g_spinning = 0;
  g_cand_screen_x[cand] = NOT_DRAWN;
}

TEST_F(Diagram, CompareAgainstOtherSetsLeavesTheDiagram) {
  small_diagram();
  ASSERT_EQ(save_diagram(), 1);
  g_diag_cols[2] = 200;
  EXPECT_EQ(diagram_compare(1), 0);
  EXPECT_EQ(headless_log_text(), "Cover sets are different.\n");
  EXPECT_EQ(g_diag_cols[2], 200);
  g_diag_row_count = 2;
  headless_reset();
  EXPECT_EQ(diagram_compare(1), 0);
  EXPECT_EQ(headless_log_text(), "Diagram out of date.\n");
}

TEST_F(Diagram, CraftedSettingsWithOneHundredFiftySavedSetsAreBounded) {
  small_diagram();
  u8 b[1033];
  encode_puzzle_settings(b);
  put_i32(b + 557, 150);
  put_i32(b + 561, 150);
  put_i32(b + 565, 1);
  decode_puzzle_settings(b);
  EXPECT_LE(g_saved_row_count, DIAG_SAVED_MAX);
  EXPECT_LE(g_saved_col_count, DIAG_SAVED_MAX);
  // Nothing reads past the saved arrays (ASan watches).
  diagram_compare_state();
  recompare_diagram();
  set_draw_target(g_frame_rgb, FRAME_WIDTH);
  draw_diagram(DIAG_PANEL_X, DIAG_PANEL_Y);
  EXPECT_EQ(g_diag_cols[3], 84);
}

TEST_F(Diagram, EveryModeDrawsInsideTheFrame) {
  small_diagram();
  set_draw_target(g_frame_rgb, FRAME_WIDTH);
  for (int mode = 0; mode < 3; mode++) {
    g_diag_mode = mode;
    clear_frame(g_frame_rgb, g_frame_depth, 0x102030);
    draw_diagram(DIAG_PANEL_X, DIAG_PANEL_Y);
    const u8* p = g_frame_rgb + ((DIAG_PANEL_Y + 2) * FRAME_WIDTH + DIAG_PANEL_X + 2) * 3;
    EXPECT_NE(p[0] | p[1] << 8 | p[2] << 16, 0x102030) << mode;
  }
}

}  // namespace
