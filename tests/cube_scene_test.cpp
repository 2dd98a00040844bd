#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/board_fixture.h"
#include "tests/cand_index.h"

namespace {

class CubeScene : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    rebuild_model();
    reset_paths();
    g_view_flags = VFLAG_BOARD_TOP;
    g_render_opts = RENDER_LIT_FACES;
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    std::memset(g_cand_sel, 0, sizeof g_cand_sel);
    g_show_path_evals = 0;
    g_last_evaluated_path = g_last_selected_path = -1;
    clear_frame(g_frame_rgb, g_frame_depth, 0x102030);
  }
  void TearDown() override {
    // The houses a scene drew stay marked in the set records, which later
    // board paints read.
    for (SetRecord& r : g_sets) r.highlight = 0;
    std::memset(g_house_done, 0, sizeof g_house_done);
    g_spinning = 0;
    g_view_flags = VFLAG_INITIAL;
    g_view_angle_x = g_view_angle_y = 0;
    camera_set_rotation(&g_camera, 0, 0, 0);
    reset_paths();
  }
  void tilt() {
    g_view_angle_x = -0.6f;
    g_view_angle_y = -0.4f;
    update_spin_state();
    camera_set_rotation(&g_camera, g_view_angle_x, g_view_angle_y, 0);
    set_light_levels(0, 0);
  }
  // A box set of digit d whose box has a live candidate of d.
  static int live_box_set(int d, int skip = -1) {
    for (int b = 0; b < 9; b++) {
      int s = 243 + b * 9 + d;
      if (s != skip && g_sets[s].live_count > 0) return s;
    }
    return -1;
  }
  static int live_row_set() {
    for (int s = 0; s < 81; s++)
      if (g_sets[s].live_count >= 2) return s;
    return -1;
  }
};

// The row and column labels of the tilted cube lie on its board level and
// turn with it; without the option nothing is drawn.
TEST_F(CubeScene, AxisLabelsTurnWithTheTiltedBoard) {
  auto label_pixels = [] {
    clear_frame(g_frame_rgb, g_frame_depth, 0x102030);
    draw_axis_labels();
    std::vector<int> at;
    for (int i = 0; i < FRAME_PIXELS; i++) {
      const u8* p = g_frame_rgb + i * 3;
      if ((p[0] | p[1] << 8 | p[2] << 16) == (u32)AXIS_LABEL_COLOUR) at.push_back(i);
    }
    return at;
  };
  tilt();
  g_layout_opts = 0;
  EXPECT_TRUE(label_pixels().empty());
  g_layout_opts = LAYOUT_AXIS_LABELS;
  const std::vector<int> first = label_pixels();
  EXPECT_GT(first.size(), 100u);
  g_view_angle_x = -0.9f;
  camera_set_rotation(&g_camera, g_view_angle_x, g_view_angle_y, 0);
  const std::vector<int> turned = label_pixels();
  EXPECT_GT(turned.size(), 100u);
  EXPECT_NE(first, turned);
  g_layout_opts = 0;
}

TEST_F(CubeScene, FlatViewDrawsNoCubesAndKeepsThePositions) {
  g_spinning = 0;
  g_cand_screen_x[5] = 123;
  g_view_opts = VIEW_CANDS_3D;
  draw_candidate_cubes();
  EXPECT_EQ(g_cand_screen_x[5], 123);
}

TEST_F(CubeScene, TiltedSceneRecordsLiveCandidatesAndLeavesOthersNotDrawn) {
  g_view_opts = VIEW_CANDS_3D;
  tilt();
  ASSERT_EQ(g_spinning, 1);
  draw_candidate_cubes();
  int live = 0;
  for (int k = 0; k < NCANDS; k++) {
    if (!(g_grid[k] & GRID_LIVE)) {
      EXPECT_EQ(g_cand_screen_x[k], NOT_DRAWN) << k;
      continue;
    }
    live++;
    Vec3 o;
    camera_transform(&g_camera, &o, (float)cube_x_of_col(cand_col(k)), (float)cube_y_of_row(cand_row(k)),
                     (float)cube_z_of_digit(cand_digit(k)));
    EXPECT_EQ(g_cand_screen_x[k], (int)o.x) << k;
    EXPECT_EQ(g_cand_screen_y[k], (int)o.y) << k;
  }
  EXPECT_GT(live, 0);
}

TEST_F(CubeScene, BoxDigitMeanDecidesTheFinDirection) {
  int row = live_row_set();
  ASSERT_GE(row, 0);
  i16 none[] = {(i16)row};
  ASSERT_EQ(add_path(none, nullptr, 1, 0, 0), PATH_STORED);
  GBg(&g_paths[0], 0);
  box_digit_mean(&g_paths[0], 1, nullptr, 0);
  EXPECT_TRUE(std::isnan(g_box_digit_mean));

  int b2 = live_box_set(2), b4 = live_box_set(4);
  ASSERT_GE(b2, 0);
  ASSERT_GE(b4, 0);
  i16 one[] = {(i16)b2};
  ASSERT_EQ(add_path(one, nullptr, 1, 0, 0), PATH_STORED);
  GBg(&g_paths[1], 0);
  box_digit_mean(&g_paths[1], 1, nullptr, 0);
  EXPECT_FLOAT_EQ(g_box_digit_mean, 9.9f);

  i16 cover[] = {(i16)b4};
  box_digit_mean(&g_paths[1], 1, cover, 1);
  EXPECT_NEAR(g_box_digit_mean, 3.001f, 1e-6);
  EXPECT_LT(g_box_digit_mean, 5.0f);
  EXPECT_GT(g_box_digit_mean, 3.0f);
}

TEST_F(CubeScene, SecondShowOfTheSamePathIsNotEvaluatedAgain) {
  int row = live_row_set();
  ASSERT_GE(row, 0);
  i16 t[] = {(i16)row};
  ASSERT_EQ(add_path(t, nullptr, 1, 0, 0), PATH_STORED);
  g_cur_path = 0;
  show_path(0, 0);
  EXPECT_EQ(g_show_path_evals, 1);
  show_path(0, 0);
  EXPECT_EQ(g_show_path_evals, 1);
  // Asked for by the path's flags: evaluated again.
  g_paths[0].flags |= 0x1000;
  show_path(0, 0);
  EXPECT_EQ(g_show_path_evals, 2);
  g_paths[0].flags &= ~0x1000u;
  // Drawing only never evaluates.
  g_last_evaluated_path = -1;
  show_path(0, SHOW_PATH_DRAW_ONLY);
  EXPECT_EQ(g_show_path_evals, 2);
}

TEST_F(CubeScene, TruthMembersGetTheirDisplayCodes) {
  int row = live_row_set();
  ASSERT_GE(row, 0);
  i16 t[] = {(i16)row};
  ASSERT_EQ(add_path(t, nullptr, 1, 0, 0), PATH_STORED);
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  clear_cand_colours();
  int first = -1;
  for (int i = 0; i < 9; i++) {
    int k = g_sets[row].cands[i];
    if (g_grid[k] & GRID_LIVE) {
      if (first < 0) first = k;
    }
  }
  g_logic_marks[first] = 2;
  GBg(&g_paths[0], 0);
  draw_truth_set(&g_paths[0], row, -1, 1, 1);
  EXPECT_EQ(g_cand_colours[first], SHOW_ELIM);
  for (int i = 0; i < 9; i++) {
    int k = g_sets[row].cands[i];
    if (k != first && (g_grid[k] & GRID_LIVE)) {
      EXPECT_EQ(g_cand_colours[k], SHOW_TRUTH) << k;
    }
  }
}

TEST_F(CubeScene, TiltedPathSceneDrawsBarsAndCubes) {
  g_view_opts = VIEW_CANDS_3D;
  tilt();
  int row = live_row_set();
  i16 t[] = {(i16)row};
  ASSERT_EQ(add_path(t, nullptr, 1, 0, 0), PATH_STORED);
  clear_frame(g_frame_rgb, g_frame_depth, 0x102030);
  GBg(&g_paths[0], 0);
  draw_path_scene(&g_paths[0], 1);
  int n = 0;
  for (int i = 0; i < FRAME_PIXELS; i++)
    n += (g_frame_rgb[3 * i] | g_frame_rgb[3 * i + 1] << 8 | g_frame_rgb[3 * i + 2] << 16) != 0x102030;
  EXPECT_GT(n, 500);
}


// The frame overlays of the view loop draw only under their conditions.
TEST_F(CubeScene, FrameOverlaysDrawOnlyWhenAsked) {
  auto frame = [] { return std::vector<u8>(g_frame_rgb, g_frame_rgb + FRAME_PIXELS * 3); };
  auto drew = [&](void (*draw)()) {
    clear_frame(g_frame_rgb, g_frame_depth, 0x102030);
    std::vector<u8> before = frame();
    draw();
    return frame() != before;
  };
  tilt();
  g_view_flags = VFLAG_BOARD_TOP;
  EXPECT_TRUE(drew(draw_cube_frame));
  g_view_flags = VFLAG_BOARD_BOTTOM;
  EXPECT_FALSE(drew(draw_cube_frame));
  g_view_flags = VFLAG_BOARD_TOP;

  g_digit_filter = 3 | (1u << (5 + 4));  // Truth filter, digit 4
  EXPECT_TRUE(drew(draw_filter_highlight));
  g_digit_filter = 0 | (1u << (5 + 4));  // Cell filter
  EXPECT_FALSE(drew(draw_filter_highlight));

  g_spinning = 0;
  camera_set_rotation(&g_camera, 0, 0, 0);
  EXPECT_FALSE(drew(draw_cube_frame));

  for (int i = 0; i < NCELLS; i++) g_solution[i] = (char)(1 + i % 9);
  g_solution_count = 1;
  g_layout_opts = LAYOUT_SHOW_SOLUTION;
  EXPECT_TRUE(drew(draw_solution_grid));
  // Drawn right of the board at its top, inside the part of the frame that
  // the panel shows, nowhere else.
  clear_frame(g_frame_rgb, g_frame_depth, 0x102030);
  draw_solution_grid();
  int bx, by, vx, vy;
  shown_board_place(&bx, &by);
  panel_to_frame(g_view_x, g_view_y + VIEW_PANEL_DY, &vx, &vy);
  const int gx = bx + g_board_image_size + SOLUTION_GRID_GAP, gy = by;
  EXPECT_GE(gx - 2, vx);
  EXPECT_GE(gy - 2, vy);
  EXPECT_LE(gx + 9 * SOLUTION_GRID_CELL + 2, vx + VIEW_WIDTH);
  EXPECT_LE(gy + 9 * SOLUTION_GRID_CELL + 2, vy + VIEW_HEIGHT);
  for (int y = 0; y < FRAME_HEIGHT; y += 3)
    for (int x = 0; x < FRAME_WIDTH; x += 3) {
      const u8* px = g_frame_rgb + (y * FRAME_WIDTH + x) * 3;
      bool inside = x >= gx - 2 && x <= gx + 9 * SOLUTION_GRID_CELL + 2 && y >= gy - 2 &&
                    y <= gy + 9 * SOLUTION_GRID_CELL + 2;
      if (!inside) {
        ASSERT_EQ(px[0] | px[1] << 8 | px[2] << 16, 0x102030u) << x << "," << y;
      }
    }
  g_layout_opts = LAYOUT_SHOW_SOLUTION | LAYOUT_LARGE;
  EXPECT_FALSE(drew(draw_solution_grid));
  g_layout_opts = LAYOUT_SHOW_SOLUTION;
  g_solution_count = 0;
  EXPECT_FALSE(drew(draw_solution_grid));
  g_layout_opts = 0;
  std::memset(g_solution, 0, sizeof g_solution);
}

// The logic a shown path is re-evaluated with: an X-wing of digit 1 in rows
// 1 and 5 whose path carries a wrong cover, so any reduction that runs shows
// as the columns taking its place.
class ShowPathLogic : public BoardFixture {
 protected:
  // The shown sets the tests mark, put back afterwards.
  u8* saved_base_ptr = nullptr;
  u8* saved_cover_ptr = nullptr;
  u8 saved_base[SETBITS_BYTES] = {}, saved_cover[SETBITS_BYTES] = {};
  u16 saved_set_flags[NSETS] = {};

  void SetUp() override {
    BoardFixture::SetUp();
    saved_base_ptr = g_base_bits;
    saved_cover_ptr = g_cover_bits;
    std::memcpy(saved_base, g_base_bits, SETBITS_BYTES);
    std::memcpy(saved_cover, g_cover_bits, SETBITS_BYTES);
    std::memcpy(saved_set_flags, g_set_flags, sizeof g_set_flags);
    g_logic_opts = 0;
    g_stop_request = 0;
    g_path_solver_request = 0;
    g_show_path_evals = 0;
    g_last_evaluated_path = g_last_selected_path = -1;
    clear_truthlink_marks();
    const int live[] = {cand(0, 0, 0), cand(0, 4, 0), cand(4, 0, 0), cand(4, 4, 0), cand(2, 0, 0),
                        cand(2, 4, 0), cand(6, 4, 0), cand(2, 7, 0), cand(1, 1, 0), cand(0, 0, 3),
                        cand(4, 4, 5)};
    std::memset(g_grid, 0, sizeof g_grid);
    for (int c : live) g_grid[c] = GRID_LIVE;
    rebuild_model();
    reset_paths();
    new_path(1);
    PathRecord& p = g_paths[0];
    // Not a chain: a new path keeps the chain flag of the record before it.
    p.chain_count = 0;
    p.base_list = p.cover_list = PATH_LIST_START;
    p.base_count = 2;
    p.cover_count = 1;
    g_base_lists[PATH_LIST_START] = 0;       // R1 digit 1
    g_base_lists[PATH_LIST_START + 1] = 36;  // R5 digit 1
    g_cover_lists[PATH_LIST_START] = 162;    // cell r1c1
    setbit_on(g_base_bits, 0);
    setbit_on(g_base_bits, 36);
    setbit_on(g_cover_bits, 162);
    g_set_flags[162] |= SETF_COVER;
    g_cur_path = 0;
  }
  void TearDown() override {
    g_logic_opts = 0;
    g_path_solver_request = 0;
    g_stop_request = 1;
    std::memset(g_set_role, 0, sizeof g_set_role);
    reset_paths();
    g_base_bits = saved_base_ptr;
    g_cover_bits = saved_cover_ptr;
    std::memcpy(g_base_bits, saved_base, SETBITS_BYTES);
    std::memcpy(g_cover_bits, saved_cover, SETBITS_BYTES);
    std::memcpy(g_set_flags, saved_set_flags, sizeof g_set_flags);
  }
  static std::vector<int> covers() {
    const PathRecord& p = g_paths[0];
    std::vector<int> v(g_cover_lists + p.cover_list, g_cover_lists + p.cover_list + p.cover_count);
    std::sort(v.begin(), v.end());
    return v;
  }
  const std::vector<int> kColumns = {81, 81 + 36};  // C1 and C5, digit 1
};

TEST_F(ShowPathLogic, WithoutReductionOptionsThePathIsOnlySelected) {
  show_path(0, 0);
  EXPECT_EQ(g_show_path_evals, 1);
  EXPECT_EQ(covers(), std::vector<int>{162});
  // Still named and rated, and its diagram built.
  EXPECT_TRUE(g_paths[0].flags & PATH_KEYED);
  EXPECT_EQ(g_diag_row_count, 2);
}

TEST_F(ShowPathLogic, PendingSolverRequestRunsThePathSolversOnce) {
  g_path_solver_request = 2;
  show_path(0, 0);
  EXPECT_EQ(g_path_solver_request, 0);
  EXPECT_EQ(covers(), kColumns);
  EXPECT_EQ(g_stop_request, 1);
}

TEST_F(ShowPathLogic, TruthEntryReducesOnlyWhenTheFlagsAsk) {
  g_logic_opts = LOGIC_TRUTH_ENTRY;
  show_path(0, 0);
  EXPECT_EQ(covers(), std::vector<int>{162});
  g_paths[0].flags |= PATH_REEVALUATE;
  show_path(0, 0);
  EXPECT_EQ(g_show_path_evals, 2);
  EXPECT_EQ(covers(), kColumns);
  EXPECT_FALSE(g_paths[0].flags & PATH_REEVALUATE);
  // Asked once: the next show is a redraw.
  show_path(0, 0);
  EXPECT_EQ(g_show_path_evals, 2);
}

TEST_F(ShowPathLogic, AutomaticModeReducesOnFirstShow) {
  g_logic_opts = LOGIC_AUTO;
  show_path(0, 0);
  EXPECT_EQ(covers(), kColumns);
  EXPECT_EQ(g_paths[0].eval_values[1], 2);
}

// With the solver window open, the reduced path 0 is saved as the step being
// shown, in place: showing an earlier step never cuts the later ones off.
TEST_F(ShowPathLogic, SolverStepSavedInPlaceKeepsTheLaterSteps) {
  g_solver_open = 1;
  step_set_top(0);
  for (int i = 0; i < 3; i++) step_save(1);
  ASSERT_EQ(g_step_top, 3);
  g_step_cur = 0;
  g_logic_opts = LOGIC_AUTO;
  show_path(0, 0);
  g_solver_open = 0;
  EXPECT_EQ(covers(), kColumns);
  EXPECT_EQ(g_step_top, 3);
  EXPECT_EQ(g_step_cur, 0);
  EXPECT_EQ(g_step_shown, 0);
  step_set_top(0);
}

TEST_F(ShowPathLogic, CandidateEntryRebuildsTheLogicFromTheMarks) {
  g_logic_opts = LOGIC_CAND_ENTRY | LOGIC_AUTO;
  // Marks of the X-wing's four corners: the rows and columns through them.
  PathRecord& p = g_paths[0];
  std::memset(p.cand_mask, 0, sizeof p.cand_mask);
  for (int c : {cand(0, 0, 0), cand(0, 4, 0), cand(4, 0, 0), cand(4, 4, 0)})
    p.cand_mask[c >> 5] |= 1u << (c & 31);
  show_path(0, 0);
  EXPECT_EQ(g_show_path_evals, 1);
  // Every set all of whose live candidates are marked is a truth now: the
  // rows, and the cells and boxes holding only marked candidates.
  const PathRecord& q = g_paths[0];
  std::vector<std::string> truths;
  for (int i = 0; i < q.base_count; i++) truths.push_back(set_name(g_base_lists[q.base_list + i]));
  std::sort(truths.begin(), truths.end());
  EXPECT_EQ(truths, (std::vector<std::string>{"B41", "B51", "N15", "N51", "R11", "R51"}));
  std::vector<int> links = covers();
  EXPECT_EQ(std::count(links.begin(), links.end(), 81), 1);
}

}  // namespace
