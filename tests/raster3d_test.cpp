/*
 * Drives the software 3D rasteriser and reads the result back from the global colour and depth
 * frames. The fixture puts the view, the camera and the options into a known state and clears both
 * frames, so a pixel counts as painted when it differs from the background. A test may plant
 * depths, board pixels or junk first, then draws and compares exact colours, pixel counts and
 * stored depths. Both frames are shared globals, so what one draw leaves in them decides whether a
 * later draw in the same test shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"

namespace {

const u32 BACK = 0x102030;

class Raster3d : public ::testing::Test {
  // As a member it is constructed before SetUp runs and destroyed after TearDown, so it spans the
  // global writes of both.
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    g_cell_unit = 12;
    // Must follow the assignment of g_cell_unit, the value the layout is made for.
    layout_for_cell_unit();
    g_view_flags = VFLAG_BOARD_TOP;
    g_view_opts = 0;
    g_spinning = 0;
    g_render_opts = 0;
    g_draw_alpha = 0.5f;
    g_view_angle_x = g_view_angle_y = g_view_angle_z = 0;
    camera_set_rotation(&g_camera, 0, 0, 0);
    clear_frame(g_frame_rgb, g_frame_depth, BACK);
  }
  void TearDown() override {
    g_view_flags = VFLAG_INITIAL;
    g_spinning = 0;
    camera_set_rotation(&g_camera, 0, 0, 0);
  }
  static u32 px(int x, int y) {
    // Three bytes a pixel, lowest colour byte first, so a stored 0x30 0x20 0x10 reads back as
    // 0x102030.
    const u8* p = g_frame_rgb + ((long)y * FRAME_WIDTH + x) * 3;
    return p[0] | p[1] << 8 | p[2] << 16;
  }
  // Returns a reference so that a test can plant a depth before drawing as well as read one
  // afterwards.
  static int& depth(int x, int y) { return g_frame_depth[y * FRAME_WIDTH + x]; }
  // Both corners are inclusive. A pixel drawn in exactly the BACK colour is not counted, so shapes
  // must use another colour.
  static int painted(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) n += px(x, y) != BACK;
    return n;
  }
};

TEST_F(Raster3d, ClearFrameFillsColourAndFarDepth) {
  clear_frame(g_frame_rgb, g_frame_depth, 0xFF8001);
  EXPECT_EQ(px(0, 0), 0xFF8001u);
  EXPECT_EQ(px(FRAME_WIDTH - 1, FRAME_HEIGHT - 1), 0xFF8001u);
  EXPECT_EQ(depth(FRAME_WIDTH - 1, FRAME_HEIGHT - 1), DEPTH_FAR);
  // A null colour buffer leaves the colours alone: the pixel still shows the value of the earlier
  // clear, not 0.
  clear_frame(nullptr, g_frame_depth, 0);
  EXPECT_EQ(px(3, 3), 0xFF8001u);
}

TEST_F(Raster3d, LineShapesAndTheBlackRightHandEnd) {
  draw_depth_line(100, 100, 0, 100, 100, 0, 0xFF0000);
  // A line whose ends coincide still paints its one pixel.
  EXPECT_EQ(painted(90, 90, 110, 110), 1);
  // x-major, drawn right to left: the right-hand end is black.
  draw_depth_line(220, 105, 0, 200, 100, 0, 0x00FF00);
  EXPECT_EQ(px(200, 100), 0x00FF00u);
  EXPECT_EQ(px(220, 105), 0x000000u);
  // One pixel for each column from 200 to 220 makes 21. The black end differs from BACK, so it is
  // counted too.
  EXPECT_EQ(painted(195, 95, 225, 110), 21);
  // Steep: every pixel in the colour, both ends.
  draw_depth_line(300, 100, 0, 303, 120, 0, 0x0000FF);
  EXPECT_EQ(px(300, 100), 0x0000FFu);
  EXPECT_EQ(px(303, 120), 0x0000FFu);
  // A steep line paints one pixel a row: rows 100 to 120 make 21.
  EXPECT_EQ(painted(295, 95, 310, 125), 21);
  // A horizontal line keeps its colour to the end.
  draw_depth_line(400, 100, 0, 410, 100, 0, 0x0000FF);
  EXPECT_EQ(px(410, 100), 0x0000FFu);
}

TEST_F(Raster3d, DepthRulesOfLineSpanAndPoint) {
  // Line: equal depth paints.
  depth(50, 50) = 7;
  draw_depth_line(50, 50, 7, 50, 50, 7, 0xFF0000);
  EXPECT_EQ(px(50, 50), 0xFF0000u);
  // Span: equal depth does not, nearer does and stores.
  depth(60, 50) = 7;
  depth_span(60, 50, 7, 60, 50, 7, 0x00FF00);
  EXPECT_EQ(px(60, 50), BACK);
  depth_span(60, 50, 6, 60, 50, 6, 0x00FF00);
  EXPECT_EQ(px(60, 50), 0x00FF00u);
  EXPECT_EQ(depth(60, 50), 6);
  // Point: one unit behind still paints.
  depth(PROJ_CENTRE_X, PROJ_CENTRE_Y) = 4;
  plot_3d_point(0x0000FF, 0, 0, 5);
  EXPECT_EQ(px(PROJ_CENTRE_X, PROJ_CENTRE_Y), 0x0000FFu);
  plot_3d_point(0xFFFFFF, 0, 0, 7);
  EXPECT_EQ(px(PROJ_CENTRE_X, PROJ_CENTRE_Y), 0x0000FFu);
  // A span whose right end is left of its left end draws nothing.
  depth_span(80, 50, 0, 79, 50, 0, 0x00FF00);
  EXPECT_EQ(painted(78, 50, 81, 50), 0);
}

TEST_F(Raster3d, BlendedSpanNeverStoresDepth) {
  depth_span_blend(10, 20, 100, 19, 20, 100, 0.5f, 0xFFFFFF);
  EXPECT_EQ(depth(15, 20), DEPTH_FAR);
  u32 blended = px(15, 20);
  EXPECT_NE(blended, BACK);
  // Each channel c + floor((old - c) * 128 / 256).
  EXPECT_EQ(blended, 0x878F97u);
  // Depth 500 lies behind the blended span's 100, yet it paints, because the blend left the far
  // depth in place.
  depth_span(10, 20, 500, 19, 20, 500, 0x00FF00);
  EXPECT_EQ(px(15, 20), 0x00FF00u);
}

TEST_F(Raster3d, QuadOutsideTheFrameDrawsNothing) {
  Vec3 q[4] = {{5000, 5000, 0}, {5100, 5000, 0}, {5100, 4900, 0}, {5000, 4900, 0}};
  draw_3d_quad(&q[0], &q[1], &q[2], &q[3], 0xFF0000, FILL_OUTLINE);
  EXPECT_EQ(painted(0, 0, FRAME_WIDTH - 1, FRAME_HEIGHT - 1), 0);
}

TEST_F(Raster3d, PolygonFarTallerThanTheFrameFillsOnlyItsRows) {
  // Rows clamp to the frame: nothing is written outside it.
  int xs[4] = {-10, 10, 10, -10}, ys[4] = {1000, 1000, -1000, -1000}, zs[4] = {0, 0, 0, 0};
  fill_polygon4(PROJ_CENTRE_X, PROJ_CENTRE_Y, xs, ys, zs, 0xFF0000, 0);
  // The edge scanner stops at its capacity: the right edge reaches every
  // frame row, the left one none of them.
  EXPECT_EQ(px(PROJ_CENTRE_X + 10, 0), 0xFF0000u);
  EXPECT_EQ(px(PROJ_CENTRE_X + 10, FRAME_HEIGHT - 1), 0xFF0000u);
  EXPECT_EQ(px(PROJ_CENTRE_X, FRAME_HEIGHT / 2), BACK);
  // Spans 40001 rows, far more than the first polygon. No pixel is checked afterwards; the call
  // has to survive the size.
  int big[4] = {-100, 100, 100, -100}, tall[4] = {20000, 20000, -20000, -20000};
  fill_polygon4(PROJ_CENTRE_X, PROJ_CENTRE_Y, big, tall, zs, 0x00FF00, 0);
}

TEST_F(Raster3d, QuadFillsBetweenItsEdgesWithOutlineRules) {
  Vec3 q[4] = {{-20, 20, 0}, {20, 20, 0}, {20, -20, 0}, {-20, -20, 0}};
  draw_3d_quad(&q[0], &q[1], &q[2], &q[3], 0x808080, FILL_OUTLINE);
  EXPECT_EQ(px(PROJ_CENTRE_X, PROJ_CENTRE_Y), 0x808080u);
  // Outline: the colour darkened by 30/256.
  EXPECT_EQ(px(PROJ_CENTRE_X, PROJ_CENTRE_Y - 20), 0x717171u);
  // The corners at -20 and 20 are both painted, which gives 41 pixels each way, outline included.
  EXPECT_EQ(painted(PROJ_CENTRE_X - 25, PROJ_CENTRE_Y - 25, PROJ_CENTRE_X + 25, PROJ_CENTRE_Y + 25),
            41 * 41);
  clear_frame(g_frame_rgb, g_frame_depth, BACK);
  Vec3 r[4] = {{-20, 20, 0}, {20, 20, 0}, {20, -20, 0}, {-20, -20, 0}};
  draw_3d_quad(&r[0], &r[1], &r[2], &r[3], 0xE0E0E0, FILL_OUTLINE);
  // A bright fill follows another rule: darkening by 30/256 would give 0xC6, but the outline is
  // 0xA0A0A0.
  EXPECT_EQ(px(PROJ_CENTRE_X, PROJ_CENTRE_Y - 20), 0xA0A0A0u);
}

TEST_F(Raster3d, BoardTexturedPixelOffTheBoardIsBlendedPurple) {
  // With opacity 0 the expected colour is the plain purple, with no share of the background in it.
  g_logic_opacity = 0.0f;
  // A span far to the left of the board image samples outside it.
  depth_span_board(10, 10, 0, 12, 10, 0, 0.0f);
  EXPECT_EQ(px(11, 10), 0xA05090u);
  EXPECT_EQ(depth(11, 10), DEPTH_FAR);
  g_logic_opacity = 0.9f;
}

TEST_F(Raster3d, BoardTexturedSolidPixelPaintsAndStoresDepth) {
  int n = g_board_image_size, half = g_board_px / 2;
  // The middle of the board image is the texel that the projection centre samples, so planting it
  // here controls the one pixel drawn below.
  u8* p = g_board_rgb + ((long)half * n + half) * 3;
  p[0] = 0x13;  // tag 3: solid
  p[1] = 0x22;
  p[2] = 0x44;
  depth_span_board(PROJ_CENTRE_X, PROJ_CENTRE_Y, 5, PROJ_CENTRE_X, PROJ_CENTRE_Y, 5, 0.5f);
  EXPECT_EQ(px(PROJ_CENTRE_X, PROJ_CENTRE_Y), 0x442213u);
  EXPECT_EQ(depth(PROJ_CENTRE_X, PROJ_CENTRE_Y), 5);
}

TEST_F(Raster3d, LitCuboidFaceColoursUnderIdentityAndTiltedCamera) {
  g_render_opts = RENDER_LIT_FACES;
  g_spinning = 1;
  const u32 c = 0xC04080;
  set_light_levels(0, 0);
  // Angles 0: L0 = 255, so the near face (z = -1) shows c at full light.
  draw_cuboid(-30, -30, -30, 30, 30, 30, 0, c, BOX_LIT);
  EXPECT_EQ(g_face_light[0], 255);
  EXPECT_EQ(px(PROJ_CENTRE_X, PROJ_CENTRE_Y), lit_colour(c, 255));
  // Full light is 255, not 256, so the lit colour falls slightly short of c: 0xC0 becomes 0xBF and
  // 0x80 becomes 0x7F.
  EXPECT_EQ(lit_colour(c, 255), 0xBF407Fu);
  // Tilted: the visible faces take their own light levels.
  clear_frame(g_frame_rgb, g_frame_depth, BACK);
  g_view_angle_x = -0.6f;
  g_view_angle_y = -0.5f;
  camera_set_rotation(&g_camera, g_view_angle_x, g_view_angle_y, 0);
  // The light levels are set again after the turn, since those of the untilted view would no
  // longer fit the faces.
  set_light_levels(0, 0);
  draw_cuboid(-60, -60, -60, 60, 60, 60, 0, c, BOX_LIT);
  std::set<u32> allowed;
  for (int f = 0; f < NFACES; f++) allowed.insert(lit_colour(c, g_face_light[f]));
  std::set<u32> seen;
  for (int y = PROJ_CENTRE_Y - 120; y <= PROJ_CENTRE_Y + 120; y++)
    for (int x = PROJ_CENTRE_X - 120; x <= PROJ_CENTRE_X + 120; x++)
      if (px(x, y) != BACK && px(x, y) & 3) seen.insert(px(x, y));
  // A box tilted about two axes shows three faces, each with its own light level, hence at least
  // three colours.
  EXPECT_GE(seen.size(), 3u);
  for (u32 s : seen) EXPECT_TRUE(allowed.count(s)) << std::hex << s;
  g_view_angle_x = g_view_angle_y = 0;
}

TEST_F(Raster3d, NegativeGrowShrinksTheCuboidByOneOnEverySide) {
  draw_cuboid(-10, -10, -10, 10, 10, 10, -1, 0xFF0000, 0);
  EXPECT_EQ(painted(PROJ_CENTRE_X - 15, PROJ_CENTRE_Y - 15, PROJ_CENTRE_X + 15, PROJ_CENTRE_Y + 15),
            19 * 19);
  EXPECT_EQ(px(PROJ_CENTRE_X - 9, PROJ_CENTRE_Y - 9), 0xFF0000u);
  EXPECT_EQ(px(PROJ_CENTRE_X - 10, PROJ_CENTRE_Y), BACK);
}

TEST_F(Raster3d, DigitGlyphIgnoresLeftOverScratchPixels) {
  if (!g_font_glyphs[1]) loadfont();
  g_spinning = 1;
  draw_3d_digit(4, 4, 4, 0, 0, DIGIT_SMALL);
  int clean = painted(300, 200, 950, 750);
  // Without this check, a digit that draws nothing would make the comparison below pass with 0 on
  // both sides.
  ASSERT_GT(clean, 0);
  clear_frame(g_frame_rgb, g_frame_depth, BACK);
  // Junk in the scratch corner must not become points.
  for (int y = 0; y < DIGIT_SCRATCH; y++) std::memset(g_frame_rgb + y * FRAME_WIDTH * 3, 0xFF, DIGIT_SCRATCH * 3);
  draw_3d_digit(4, 4, 4, 0, 0, DIGIT_SMALL);
  EXPECT_EQ(painted(300, 200, 950, 750), clean);
}

TEST_F(Raster3d, TopLevelDigitIsDrawnOncePerCell) {
  if (!g_font_glyphs[1]) loadfont();
  g_spinning = 1;
  // The done marks outlive a single draw, so they are cleared to let the first digit through.
  std::memset(g_digit_done, 0, sizeof g_digit_done);
  draw_3d_digit(0, 0, 3, 0, 0, DIGIT_SMALL | DIGIT_TOP);
  // Counting starts below the scratch rows, so glyph pixels left there do not count as part of the
  // digit.
  int once = painted(0, DIGIT_SCRATCH, FRAME_WIDTH - 1, FRAME_HEIGHT - 1);
  // Only the third argument differs, 5 after 3. The cell is already marked, so nothing may be
  // added to the count.
  draw_3d_digit(0, 0, 5, 0, 0, DIGIT_SMALL | DIGIT_TOP);
  EXPECT_EQ(painted(0, DIGIT_SCRATCH, FRAME_WIDTH - 1, FRAME_HEIGHT - 1), once);
  EXPECT_EQ(g_digit_done[0], 1);
}

}  // namespace
