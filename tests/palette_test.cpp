/*
 * Each test writes engine-wide words, calls the set-up function that derives others from them, and
 * compares the results with numbers worked out by hand. Colours are packed as 0xRRGGBB, while the
 * pixel buffers hold three bytes per pixel, blue first. Because the words outlive a test, the
 * palette tests share a fixture that puts its inputs back, and the geometry tests that read sizes
 * first set the cell unit and run the layout. The last tests treat the route grid as 81 by 81
 * entries, nine each way per cell, and clear it before use.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"

namespace {

// SetUp fixes the five inputs that the palette code reads here, so a case changes only the ones it
// is about.
class Palette : public ::testing::Test {
 protected:
  void SetUp() override {
    g_board_colour = 0xECEAD8;
    g_image_colour = 0xCCCCC8;
    g_highlight_intensity = 205;
    g_edit_mode = 0;
    g_pfe_kind = 0;
  }
  // Resetting the inputs alone would leave the derived shades of the last case in place, so the
  // palette is built again from them.
  void TearDown() override { SetUp(); init_board_palette(); }
};

TEST_F(Palette, IntensityOutsideItsRangeIsReset) {
  // The range is inclusive: 130 and 230 stay, while their neighbours 129 and 231 fall back to 205
  // and are not clamped to the nearer end.
  const struct {
    int in, out;
  } cases[] = {{129, 205}, {231, 205}, {130, 130}, {230, 230}, {0, 205}, {-5, 205}};
  for (auto c : cases) {
    g_highlight_intensity = c.in;
    init_board_palette();
    EXPECT_EQ(g_highlight_intensity.load(), c.out) << c.in;
  }
}

TEST_F(Palette, BlendAndSubtractPerChannel) {
  // The weight counts 256ths of the first colour: 255 * 128 / 256 = 127.5, floored to 0x7F. Weight
  // 0 therefore gives the second colour exactly.
  EXPECT_EQ(colour_blend(0xFFFFFF, 0x000000, 128), 0x7F7F7Fu);
  EXPECT_EQ(colour_blend(0x123456, 0xABCDEF, 0), 0xABCDEFu);
  // A darker target floors towards the target: 0x10 + floor(-16 * 128 / 256) = 8.
  EXPECT_EQ(colour_blend(0x000000, 0x101010, 128), 0x080808u);
  // Flooring a negative step shows even at weight 1: 1 + floor(-1 / 256) = 0, where truncation
  // would leave 1.
  EXPECT_EQ(colour_blend(0x000000, 0x010101, 1), 0x000000u);
  // Each channel stops at zero without borrowing from its neighbour: 05 - 08 gives 00, 0A - 08
  // gives 02 and 10 - 08 gives 08.
  EXPECT_EQ(colour_sub(0x050A10, 0x080808), 0x000208u);
  EXPECT_EQ(colour_sub(0xFFFFFF, 0x080808), 0xF7F7F7u);
}

TEST_F(Palette, BoardShadesAndLines) {
  g_board_colour = 0xECEAD9;
  init_board_palette();
  // The light shade loses the low two bits of the whole word, so only blue changes, D9 to D8. The
  // dark shade is taken from the unrounded colour: D9 - 08 = D1.
  EXPECT_EQ(g_shade_light.load(), 0xECEAD8u);
  EXPECT_EQ(g_board_colour_dark.load(), 0xE4E2D1u);
  EXPECT_EQ(g_shade_dark.load(), 0xE4E2D1u);
  EXPECT_EQ(g_line_thin.load(), 0xC0C0CCu);
  EXPECT_EQ(g_line_thick.load(), 0x90909Cu);
  EXPECT_EQ(g_line_dark.load(), 0x100800u);
  EXPECT_EQ(g_colour_grey.load(), 0x606063u);
  EXPECT_EQ(g_colour_ink.load(), 0x000003u);
  EXPECT_EQ(g_mark_palette.load()[2], 0xFF5703u);
  for (int i = 0; i < NDIGIT_COLOURS; i++)
    EXPECT_EQ(g_digit_soft[i].load(), colour_blend(0xE0DDD4, g_digit_colours[i], 212)) << i;
  // A dark base does not wrap below black.
  g_board_colour = 0x050A10;
  init_board_palette();
  EXPECT_EQ(g_board_colour_dark.load(), 0x000208u);
}

TEST_F(Palette, EditModeShadesAndGreyLines) {
  g_edit_mode = 1;
  g_board_colour = 0xECEAD8;
  // A marker value that the palette code would not produce from this base, so the last check can
  // tell an untouched word from a rewritten one.
  g_board_colour_dark = 0x111111;
  init_board_palette();
  EXPECT_EQ(g_shade_light.load(), 0xECEAD8u);
  EXPECT_EQ(g_shade_dark.load(), 0xECEAD8u - 0x0A0A0Cu);
  EXPECT_EQ(g_line_thin.load(), 0xC0C0C0u);
  EXPECT_EQ(g_line_thick.load(), 0xC0C0C0u);
  EXPECT_EQ(g_line_dark.load(), 0xC0C0C0u);
  EXPECT_EQ(g_board_colour_dark.load(), 0x111111u);  // left alone in edit mode
}

TEST_F(Palette, ImagePaletteAndBack) {
  init_board_palette();
  // These four words are the ones the image palette replaces, so they are what restoring must
  // bring back.
  u32 before[4] = {g_board_colour, g_board_colour_dark, g_shade_light, g_shade_dark};
  g_image_colour = 0x4080FF;
  set_image_palette();
  // Blue FF is rounded down to FC, and the dark shade is 08 less in each channel: 40 80 FC becomes
  // 38 78 F4.
  EXPECT_EQ(g_board_colour.load(), 0x4080FCu);
  EXPECT_EQ(g_shade_light.load(), 0x4080FCu);
  EXPECT_EQ(g_board_colour_dark.load(), 0x3878F4u);
  EXPECT_EQ(g_shade_dark.load(), 0x3878F4u);
  restore_board_palette(0);
  u32 after[4] = {g_board_colour, g_board_colour_dark, g_shade_light, g_shade_dark};
  for (int i = 0; i < 4; i++) EXPECT_EQ(after[i], before[i]) << i;

  // With this kind set, argument 1 selects another pair of shades, again 08 apart per channel;
  // argument 0 still returns to the board's own.
  g_pfe_kind = 1;
  restore_board_palette(1);
  EXPECT_EQ(g_shade_light.load(), 0xE8F0F4u);
  EXPECT_EQ(g_shade_dark.load(), 0xE0E8ECu);
  restore_board_palette(0);
  EXPECT_EQ(g_shade_light.load(), before[2]);
  EXPECT_EQ(g_image_colour.load(), 0x4080FFu);
}

// Unlike the board's dark shade, which stops at black, the image's wraps modulo 256: 00 - 08 = F8,
// with no borrow into the next channel.
TEST_F(Palette, ImagePaletteDarkWrapsInsideEachChannel) {
  g_image_colour = 0x000000;
  set_image_palette();
  EXPECT_EQ(g_shade_dark.load(), 0xF8F8F8u);
  restore_board_palette(0);
}

TEST(HeatRamp, RunsFromBlueToRed) {
  init_colour_ramps(3);
  EXPECT_EQ(g_heat_ramp[0], 0x0006DDu);
  EXPECT_EQ(g_heat_ramp[127], 0xDD0000u);
  // Full channels are scaled by 222 / 256, so 255 becomes 221 (0xDD). Thirty-one entries below the
  // red end green is 31 * 8 = 248 before scaling and 215 after it.
  EXPECT_EQ(g_heat_ramp[127 - 31], (u32)(255 * 222 / 256) << 16 | (u32)(248 * 222 / 256) << 8);
  EXPECT_EQ(g_heat_ramp[127 - 64], (u32)(255 * 222 / 256) << 8);  // pure green
}

TEST(Geometry, FollowsTheCellUnit) {
  const struct {
    // With unit u the pitch is 4u, the board nine pitches, the image one pixel more and the level
    // 18u + 3. For u = 12 that is 48, 432, 433 and 219.
    int unit, pitch, board, image, level;
  } cases[] = {{10, 40, 360, 361, 183}, {11, 44, 396, 397, 201}, {12, 48, 432, 433, 219},
               {14, 56, 504, 505, 255}};
  for (auto c : cases) {
    g_cell_unit = c.unit;
    g_redraw_request = 0;
    layout_for_cell_unit();
    EXPECT_EQ(g_cube_pitch.load(), c.pitch);
    EXPECT_EQ(g_cube_half_pitch.load(), c.pitch / 2);
    EXPECT_EQ(g_board_px.load(), c.board);
    EXPECT_EQ(g_board_image_size.load(), c.image);
    EXPECT_EQ(g_board_level_z.load(), c.level);
    EXPECT_EQ(g_redraw_request.load(), 1);
  }
  // The loop ends on unit 14, the largest case, so this checks the alpha buffer against an image
  // of 505 by 505.
  EXPECT_LE(g_board_image_size * g_board_image_size, BOARD_ALPHA_SIZE);
  g_layout_opts = 0x200;
  layout_for_cell_unit();
  EXPECT_EQ(g_cube_digit_font.load(), 5);
  g_layout_opts = 0;
  g_cell_unit = 12;
  layout_for_cell_unit();
  EXPECT_EQ(g_cube_digit_font.load(), 4);
}

TEST(Geometry, BoardTargets) {
  g_cell_unit = 12;
  layout_for_cell_unit();
  g_view_x = 100;
  g_view_y = 30;
  select_draw_target(1);
  EXPECT_EQ(g_draw_buf, g_board_rgb);
  EXPECT_EQ(g_draw_width, 433);
  EXPECT_EQ(g_draw_height, 433);
  EXPECT_EQ(g_board_x, 0);
  EXPECT_EQ(g_board_y, 0);
  select_draw_target(0);
  EXPECT_EQ(g_draw_buf, g_frame_rgb);
  EXPECT_EQ(g_draw_width, 1250);
  EXPECT_EQ(g_draw_height, 950);
  // The 216 is half of the 432-pixel board at unit 12. Only x is shifted; y is the view's own
  // value.
  EXPECT_EQ(g_board_x, 100 + 216 - 60);
  EXPECT_EQ(g_board_y, 30);
  g_view_x = g_view_y = 0;
}

TEST(Geometry, ViewSetUpOutlinesTheBoardImage) {
  headless_reset();
  g_cell_unit = 12;
  layout_for_cell_unit();
  // Starting from black lets the check at (1, 1) show that only the outline was drawn, not a
  // filled square.
  std::memset(g_board_rgb, 0, sizeof g_board_rgb);
  init_view();
  EXPECT_EQ(g_draw_buf, g_frame_rgb);
  EXPECT_EQ(g_board_alpha[0], 255);
  EXPECT_EQ(g_board_alpha[BOARD_ALPHA_SIZE - 1], 255);
  // Green outline from (0, 0) to (432, 432) in rows of 433 pixels.
  const int n = 433;
  auto px = [&](int x, int y) {
    const u8* p = g_board_rgb + (y * n + x) * 3;
    return (u32)(p[0] | p[1] << 8 | p[2] << 16);
  };
  EXPECT_EQ(px(0, 0), 0x00FF00u);
  EXPECT_EQ(px(432, 0), 0x00FF00u);
  EXPECT_EQ(px(0, 432), 0x00FF00u);
  EXPECT_EQ(px(432, 432), 0x00FF00u);
  EXPECT_EQ(px(1, 1), 0u);
  EXPECT_EQ(headless_log_text(), "");
}

TEST(Geometry, GlyphLayoutFromTheViewOptions) {
  KeptEngineWords kept;
  const struct {
    u32 opts;
    int unit, cand, set, offset;
  } cases[] = {{0, 12, 8, 6, -1},         {0x80000, 12, 8, 12, 26}, {0x80000 | 0x40000, 12, 8, 6, -1},
               {0x2000, 12, 9, 7, -1},    {0x8000, 12, 7, 5, -1},   {0x2000, 11, 7, 5, -1}};
  for (auto c : cases) {
    g_view_opts = c.opts;
    g_cell_unit = c.unit;
    // Preset on every pass, so the 26 from the second case cannot carry over into the third, which
    // expects -1.
    g_cube_set_offset = -1;
    set_glyph_layout();
    EXPECT_EQ(g_cand_size, c.cand) << c.opts;
    EXPECT_EQ(g_cube_set_size, c.set) << c.opts;
    EXPECT_EQ(g_cube_set_offset, c.offset) << c.opts;
  }
}

TEST(Frame, FillAndDepthClearCoverTheWholeBuffers) {
  fill_frame(0x102030);
  EXPECT_EQ(g_frame_rgb[0], 0x30);
  EXPECT_EQ(g_frame_rgb[1], 0x20);
  EXPECT_EQ(g_frame_rgb[2], 0x10);
  EXPECT_EQ(g_frame_rgb[FRAME_PIXELS * 3 - 1], 0x10);
  clear_frame_depth();
  EXPECT_EQ(g_frame_depth[0], 10000);
  EXPECT_EQ(g_frame_depth[FRAME_PIXELS - 1], 10000);
}

TEST(RouteGrid, OffsetsKeepDigitsApart) {
  EXPECT_EQ(ROUTE_ROW_OFFSET[4], 4);
  EXPECT_EQ(ROUTE_COL_OFFSET[4], 4);
  EXPECT_EQ(ROUTE_COL_OFFSET[1], 3);
  // Dividing an offset by 3 gives the digit's third of the cell, as in a 3 by 3 pencil-mark
  // layout: digit 5 lies in row third 1 and column third 2.
  for (int d = 0; d < 9; d++) {
    EXPECT_EQ(ROUTE_ROW_OFFSET[d] / 3, d / 3) << d;  // inside the digit's third
    EXPECT_EQ(ROUTE_COL_OFFSET[d] / 3, d % 3) << d;
  }
}

TEST(RouteGrid, MarkAndLoadASpan) {
  route_clear();
  // Digit 4 along row 2 from column 1 to column 5.
  route_mark(1, 2, 4, 5, 2, 4, ROUTE_HORIZONTAL);
  const int row = 9 * 2 + 4;
  // The span runs from 9 * 1 + 4 = 13 to 9 * 5 + 4 = 49, which is 37 entries of 2, with a -1 just
  // outside each end.
  for (int c = 13; c <= 49; c++) EXPECT_EQ(g_route_grid[row * 81 + c], 2) << c;
  EXPECT_EQ(g_route_grid[row * 81 + 12], -1);
  EXPECT_EQ(g_route_grid[row * 81 + 50], -1);
  EXPECT_EQ(g_route_grid[(row + 1) * 81 + 20], 0);
  // The load is the sum over the same span, 37 * 2 = 74, without the -1 end marks. An unknown
  // direction gives 0.
  EXPECT_EQ(route_load(1, 2, 4, 5, 2, 4, ROUTE_HORIZONTAL), 2 * 37);
  EXPECT_EQ(route_load(1, 2, 4, 5, 2, 4, 7), 0);
  // A vertical line of digit 0 down column 8 meets the bottom edge: no entry past it.
  route_mark(8, 0, 0, 8, 8, 0, ROUTE_VERTICAL);
  // Digit 0 sits at row offset 2, so the line covers rows 2 to 8 * 9 + 2 = 74 and its end marks
  // fall on 1 and 75.
  const int col = 72 + 0;
  EXPECT_EQ(g_route_grid[1 * 81 + col], -1);  // just above its first row, 2
  EXPECT_EQ(g_route_grid[2 * 81 + col], 2);
  EXPECT_EQ(g_route_grid[74 * 81 + col], 2);
  EXPECT_EQ(g_route_grid[75 * 81 + col], -1);
  // Out-of-range digits change nothing.
  route_mark(0, 0, 9, 8, 0, 0, ROUTE_HORIZONTAL);
  EXPECT_EQ(route_load(0, 0, 9, 8, 0, 0, ROUTE_HORIZONTAL), 0);
  route_clear();
}

}  // namespace
