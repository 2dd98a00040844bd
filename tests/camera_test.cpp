/*
 * Exercises the view code: building and inverting rotation matrices, perspective, turning pointer
 * drags into angles, deciding when a tilted view counts as spinning, and automatic rotation. Apart
 * from the plain matrix functions, the code under test communicates through globals, so a test
 * sets angles, flags or a pointer position, makes a call and reads the globals back. The fixture
 * starts each test from the same flat, unrotated view.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "headless/headless_host.h"

namespace {

class Camera : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_reset();
    g_cell_unit = 12;
    // Must follow the assignment of g_cell_unit. At unit 12 a cell is 48 pixels, giving the 9 * 48
    // = 432 pixel board edge used in the drag test.
    layout_for_cell_unit();
    g_view_flags = VFLAG_BOARD_TOP;
    g_view_angle_x = g_view_angle_y = g_view_angle_z = 0;
    g_spinning = 0;
    g_drag_sensitivity = 1.0f;
    g_auto_rotate = 0;
    g_auto_rotate_angle = 0;
    g_mouse_rotate = 0;
    g_light_drag = 0;
  }
  void TearDown() override {
    g_view_flags = VFLAG_INITIAL;
    g_spinning = 0;
    g_view_angle_x = g_view_angle_y = 0;
    g_auto_rotate = 0;
    g_auto_rotate_angle = 0;
    // g_camera outlives a test, so a rotation left in it would reach whatever draws next.
    camera_set_rotation(&g_camera, 0, 0, 0);
  }
};

TEST_F(Camera, ZeroAnglesGiveTheIdentityAndTheOriginLandsAtTheFrameCentre) {
  CameraMatrix m;
  camera_set_rotation(&m, 0, 0, 0);
  const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; i++) EXPECT_FLOAT_EQ(m.m[i], id[i]) << i;
  g_camera = m;
  clear_frame(g_frame_rgb, g_frame_depth, 0);
  plot_3d_point(0xABCDEF, 0, 0, 0);
  const u8* p = g_frame_rgb + (PROJ_CENTRE_Y * FRAME_WIDTH + PROJ_CENTRE_X) * 3;
  EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16, 0xABCDEF);
}

TEST_F(Camera, MatrixIsTheProductOfTheThreeAxisRotations) {
  float a = 0.3f, b = -0.7f, c = 1.1f;
  CameraMatrix m;
  camera_set_rotation(&m, a, b, c);
  // Rz(c) Ry(b) Rx(a) applied to the unit vectors.
  auto apply = [&](float x, float y, float z, float* o) {
    // The x rotation comes first, then y, then z; rotations do not commute, so another order gives
    // a different matrix.
    float y1 = std::cos(a) * y + std::sin(a) * z, z1 = -std::sin(a) * y + std::cos(a) * z;
    float x2 = std::cos(b) * x + std::sin(b) * z1, z2 = -std::sin(b) * x + std::cos(b) * z1;
    o[0] = std::cos(c) * x2 + std::sin(c) * y1;
    o[1] = -std::sin(c) * x2 + std::cos(c) * y1;
    o[2] = z2;
  };
  // A linear map is fixed by its images of the three unit vectors, so these cover the whole
  // matrix.
  for (int axis = 0; axis < 3; axis++) {
    float v[3] = {0, 0, 0}, want[3];
    v[axis] = 1;
    apply(v[0], v[1], v[2], want);
    Vec3 got;
    camera_transform(&m, &got, v[0], v[1], v[2]);
    EXPECT_NEAR(got.x, want[0], 1e-5);
    EXPECT_NEAR(got.y, want[1], 1e-5);
    EXPECT_NEAR(got.z, want[2], 1e-5);
  }
}

TEST_F(Camera, InverseUndoesTheTransform) {
  CameraMatrix m;
  camera_set_rotation(&m, -1.225f, -0.5f, 0.2f);
  Vec3 t, back;
  camera_transform(&m, &t, 120, -33, 75);
  camera_transform_inverse(&m, &back, t.x, t.y, t.z);
  EXPECT_NEAR(back.x, 120, 1e-3);
  EXPECT_NEAR(back.y, -33, 1e-3);
  EXPECT_NEAR(back.z, 75, 1e-3);
}

TEST_F(Camera, PerspectiveKeepsDepthZeroAndHalvesAtFourThousand) {
  CameraMatrix id;
  camera_set_rotation(&id, 0, 0, 0);
  Vec3 o;
  camera_project(&id, &o, 100, -60, 0);
  EXPECT_FLOAT_EQ(o.x, 100);
  EXPECT_FLOAT_EQ(o.y, -60);
  // Both results fit a scale of 4000 / (4000 + z): 1 at depth 0 and 1/2 here. The depth itself
  // passes through unchanged.
  camera_project(&id, &o, 100, -60, 4000);
  EXPECT_FLOAT_EQ(o.x, 50);
  EXPECT_FLOAT_EQ(o.y, -30);
  EXPECT_FLOAT_EQ(o.z, 4000);
}

// The t values are squared tilts. The low limit lies between 0.0029 and 0.004, the high one
// between 0.004 and 0.0061; in between, g_spinning keeps its earlier value. The last case shows
// that board mode stops the spin without zeroing the angle.
TEST_F(Camera, TiltSnapsFlatKeepsItsStateInTheDeadBandAndTiltsAbove) {
  struct Case {
    float t;
    int before, board, after;
    bool snapped;
  } cases[] = {
      {0.0029f, 1, 0, 0, true}, {0.004f, 1, 0, 1, false}, {0.004f, 0, 0, 0, false},
      {0.0061f, 0, 0, 1, false}, {0.0061f, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    g_view_flags = c.board ? (VFLAG_BOARD | VFLAG_BOARD_TOP) : VFLAG_BOARD_TOP;
    g_spinning = c.before;
    // With the y angle at 0, the sum of the squared angles is t.
    g_view_angle_x = std::sqrt(c.t);
    g_view_angle_y = 0;
    update_spin_state();
    EXPECT_EQ(g_spinning, c.after) << c.t;
    EXPECT_EQ(g_view_angle_x == 0.0f, c.snapped) << c.t;
  }
}

TEST_F(Camera, DragFarLeftIsClampedHorizontallyButNotVertically) {
  g_view_x = 160;
  g_view_y = 0;
  g_pan_x = 40;
  g_pan_y = 40;
  g_mouse_y = 700;
  g_mouse_x = 160;
  drag_rotation(0);
  float at_edge = g_view_angle_y, v1 = g_view_angle_x;
  // The pointer was already at g_view_x, so going further left must not change the horizontal
  // angle.
  g_mouse_x = -500;
  drag_rotation(0);
  EXPECT_FLOAT_EQ(g_view_angle_y, at_edge);
  g_mouse_y = 2000;
  drag_rotation(0);
  EXPECT_GT(g_view_angle_x, v1);
  // One radian per pi/9 of the board edge.
  float d = (float)(432 * 0.11111111f * M_PI);
  // The numerator is 2000 - 332 = 1668 and d is 48 pi, about 150.8, so the angle is about 11.06
  // radians, well past a full turn and still not clamped.
  EXPECT_NEAR(g_view_angle_x, (2000 - (0 + 432 - 60 - 40)) / d, 1e-4);
}

TEST_F(Camera, LightDragMovesTheLightNotTheView) {
  g_view_x = 160;
  g_mouse_x = 300;
  g_mouse_y = 100;
  drag_rotation(1);
  EXPECT_EQ(g_view_angle_x, 0.0f);
  EXPECT_NE(g_light_angle_x, 0.0f);
  // TearDown does not reset the light angles.
  g_light_angle_x = g_light_angle_y = 0;
}

TEST_F(Camera, OpacityStepsStopAtOneAndZero) {
  g_logic_opacity = 0.9f;
  const float up[] = {0.95f, 1.0f, 1.0f};
  for (float want : up) {
    step_logic_opacity(1);
    EXPECT_NEAR(g_logic_opacity, want, 1e-6);
  }
  g_logic_opacity = 0.1f;
  const float down[] = {0.05f, 0.0f, 0.0f};
  for (float want : down) {
    step_logic_opacity(0);
    EXPECT_NEAR(g_logic_opacity, want, 1e-6);
  }
  g_logic_opacity = 0.9f;
}

TEST_F(Camera, AutomaticRotationKeepsTurningWhileSpinning) {
  g_view_angle_x = -0.5f;
  g_view_angle_y = -0.4f;
  // The squared tilt is 0.25 + 0.16 = 0.41, far above the dead band, so spinning starts.
  update_spin_state();
  ASSERT_EQ(g_spinning, 1);
  g_auto_rotate = 1;
  camera_update_frame();
  CameraMatrix first = g_camera;
  camera_update_frame();
  EXPECT_NEAR(g_auto_rotate_angle, 2 * AUTO_ROTATE_STEP, 1e-6);
  EXPECT_NE(first.m[0], g_camera.m[0]);
  CameraMatrix want;
  // After two frames the drift has moved the angles to -0.49 and -0.41.
  camera_set_rotation(&want, -0.5f + 0.01f, -0.4f - 0.01f, 0);
  for (int i = 0; i < 9; i++) EXPECT_NEAR(g_camera.m[i], want.m[i], 1e-6);
}

TEST_F(Camera, BoardModeUsesTheIdentity) {
  g_view_flags = VFLAG_BOARD | VFLAG_BOARD_TOP;
  g_view_angle_x = -1.0f;
  camera_update_frame();
  // The diagonal is enough: a rotation matrix with three ones there can only be the identity.
  EXPECT_FLOAT_EQ(g_camera.m[0], 1);
  EXPECT_FLOAT_EQ(g_camera.m[4], 1);
  EXPECT_FLOAT_EQ(g_camera.m[8], 1);
}

}  // namespace
