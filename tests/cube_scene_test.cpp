#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/board_fixture.h"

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

}  // namespace
