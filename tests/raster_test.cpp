/*
 * Pins down the 2D drawing primitives pixel by pixel: lines, rectangles, bevels, the cursor cross,
 * glyphs, text and button shapes. Fixtures point the engine's global draw target at a small buffer
 * of their own, the primitives write through that target, and the tests read the bytes back. A
 * helper collects the pixels that differ from the backdrop into a set, which lets a test compare a
 * whole shape at once. Glyph tests also swap hand-made glyphs into the global font table and put
 * the old pointers back afterwards. The draw target has to be set before anything is drawn.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"

namespace {

const u32 BACKDROP = 0x123456;

// A small target with guard bytes after it, so a write past the end shows.
class Canvas : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  // A row takes 60 bytes, so the guard holds about 68 further rows. The shapes here that overrun
  // the bottom by some tens of rows would still write inside it.
  static const int W = 20, H = 16, GUARD = 4096;
  std::vector<u8> mem;
  void SetUp() override { reset(); }
  // Also called in the middle of a test to start from a clean canvas.
  void reset() {
    mem.assign(W * H * 3 + GUARD, 0xAB);
    // The backdrop is written byte by byte, not through set_pixel, so the background does not
    // depend on the code being tested.
    for (int i = 0; i < W * H; i++) put_raw(i % W, i / W, BACKDROP);
    set_draw_target(mem.data(), W, H);
  }
  void put_raw(int x, int y, u32 c) {
    u8* p = &mem[(y * W + x) * 3];
    p[0] = (u8)c, p[1] = (u8)(c >> 8), p[2] = (u8)(c >> 16);
  }
  u32 at(int x, int y) const {
    const u8* p = &mem[(y * W + x) * 3];
    return p[0] | p[1] << 8 | p[2] << 16;
  }
  // Gives the (x, y) pairs that differ from the backdrop. A shape drawn in the backdrop colour
  // would not appear.
  std::set<std::pair<int, int>> painted() const {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++)
        if (at(x, y) != BACKDROP) s.insert({x, y});
    return s;
  }
  bool guard_intact() const {
    for (int i = W * H * 3; i < (int)mem.size(); i++)
      if (mem[i] != 0xAB) return false;
    return true;
  }
  // Takes the buffer and the width from the globals that set_draw_target filled, as the engine's
  // own callers must.
  void line(int x0, int y0, int x1, int y1, u32 c = 0xFF0000) {
    draw_line(g_draw_buf, x0, y0, x1, y1, g_draw_width, c);
  }
};

using P = std::set<std::pair<int, int>>;

TEST_F(Canvas, PixelIsStoredBlueGreenRed) {
  set_pixel(2, 1, 0x112233);
  const u8* p = &mem[(1 * W + 2) * 3];
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
}

// One line and the exact pixels it must paint. Cases that come in pairs with their ends exchanged
// list the same pixels, so the result must not depend on the drawing direction.
struct LineCase {
  int x0, y0, x1, y1;
  P pixels;
};

// For 0,0 to 4,2 the error starts at 2 * 2 - 4 = 0. That is not positive, so column 1 stays on row
// 0; adding 4 makes it positive and column 2 moves to row 1. From 0,0 to 2,4 the error also starts
// at 0, but there zero is enough to step, so row 1 is already in column 1.
TEST_F(Canvas, BresenhamEndPointsAndTieBreaks) {
  const LineCase cases[] = {
      // Shallow: a step only on a positive error, so the first tie stays on row 0.
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      // Steep: a step also on zero, so the first tie moves to column 1.
      {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {2, 4, 0, 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {5, 5, 5, 5, {{5, 5}}},
      {6, 3, 2, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {3, 2, 3, 5, {{3, 2}, {3, 3}, {3, 4}, {3, 5}}},
      {0, 4, 3, 1, {{0, 4}, {1, 3}, {2, 2}, {3, 1}}},
  };
  for (const LineCase& c : cases) {
    // Each case needs a clean canvas, or the pixels of the one before would join its set.
    reset();
    line(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(painted(), c.pixels) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
  }
}

TEST_F(Canvas, LinePastTheRightEdgeEndsInTheLastColumn) {
  line(15, 2, 40, 2);
  P expect;
  for (int x = 15; x < W; x++) expect.insert({x, 2});
  EXPECT_EQ(painted(), expect);
  reset();
  // The far end is pulled back to column 19 while its row stays 6. Cutting the line along its
  // slope would have left it in the last column on row 0 only.
  line(19, 0, 100, 6);  // both ends in the last column: a vertical run
  expect.clear();
  for (int y = 0; y <= 6; y++) expect.insert({W - 1, y});
  EXPECT_EQ(painted(), expect);
}

TEST_F(Canvas, PrimitivesClipToTheTarget) {
  line(-30, -7, 50, 40);
  line(-5, H + 3, 8, H + 3);
  line(-8, 3, -1, 3);
  // Painted after the lines, so it covers them, and before the outline, whose blue must remain on
  // top at 0,0.
  fill_rect(-10, -10, 50, 50, 0x00FF00);
  draw_rect(-4, -6, W + 9, H + 9, 0x0000FF);
  set_pixel(W, 0, 0xFFFFFF);
  // One row below the target is exactly where the guard begins, so an unchecked write here would
  // show.
  set_pixel(0, H, 0xFFFFFF);
  set_pixel(-1, 2, 0xFFFFFF);
  // The arms of the cross reach eight pixels from its centre, so here they pass the right and the
  // bottom edge.
  g_cursor_x = W - 2;
  g_cursor_y = H - 1;
  draw_cursor_cross();
  draw_bevel(W - 2, H - 2, 10, 10, 3, 1);
  EXPECT_TRUE(guard_intact());
  EXPECT_EQ(at(0, 0), 0x0000FFu);  // the outline's top, raised to row 0
  EXPECT_EQ(at(5, 5), 0x00FF00u);
}

TEST_F(Canvas, FillRectWithNegativeTopStartsAtRowZero) {
  // Both corners belong to the rectangle: columns 1 to 3, and rows 0 to 2 once the top is raised.
  fill_rect(1, -3, 3, 2, 0x00FF00);
  P expect;
  for (int y = 0; y <= 2; y++)
    for (int x = 1; x <= 3; x++) expect.insert({x, y});
  EXPECT_EQ(painted(), expect);
}

TEST_F(Canvas, RectWithYsExchangedDrawsTheSameOutline) {
  draw_rect(2, 3, 7, 9, 0xFF);
  P a = painted();
  reset();
  draw_rect(2, 9, 7, 3, 0xFF);
  EXPECT_EQ(painted(), a);
  // Two sides of six pixels, columns 2 to 7, and two of five, rows 4 to 8 between the corners,
  // make 22.
  EXPECT_EQ(a.size(), 2u * 6 + 2u * 5);
}

TEST_F(Canvas, BevelOfDepthThreeDrawsThreeOutlines) {
  const int x = 6, y = 6, w = 3, h = 2;
  draw_bevel(x, y, w, h, 3, 1);
  // The shades are listed from the innermost outline to the outermost and get lighter outwards.
  const u32 light[3] = {0xEEEEEE, 0xF6F6F6, 0xFEFEFE};
  const u32 dark[3] = {0x808080, 0xA0A0A0, 0xC0C0C0};
  size_t count = 0;
  for (int k = 0; k < 3; k++) {
    // The outline hugs the inclusive box from x to x + w. For k = 0 that is columns 5 to 10 and
    // rows 5 to 9 around the box of columns 6 to 9 and rows 6 to 8.
    int ax = x - 1 - k, ay = y - 1 - k, bx = x + w + 1 + k, by = y + h + 1 + k;
    EXPECT_EQ(at(ax + 1, ay), light[k]) << k;  // top
    EXPECT_EQ(at(ax, ay + 1), light[k]) << k;  // left
    EXPECT_EQ(at(ax + 1, by), dark[k]) << k;   // bottom
    EXPECT_EQ(at(bx, ay + 1), dark[k]) << k;   // right
    // Two full rows plus two columns without their corners: 18, 26 and 34 pixels for the three
    // outlines, 78 in all.
    count += 2 * (bx - ax + 1) + 2 * (by - ay - 1);
  }
  EXPECT_EQ(painted().size(), count);
  EXPECT_EQ(at(x, y), BACKDROP);
  EXPECT_EQ(at(x - 4, y - 4), BACKDROP);
  EXPECT_EQ(at(x + w + 4, y + h + 4), BACKDROP);

  reset();
  draw_bevel(x, y, w, h, 2, 0);  // sunken: dark above, light below
  // With depth 2 the second outline already has 0xC0C0C0, which depth 3 reaches only at its third.
  // The shades are spread over the depth asked for.
  EXPECT_EQ(at(x, y - 2), 0xC0C0C0u);
  EXPECT_EQ(at(x, y + h + 2), 0xFEFEFEu);
  reset();
  draw_bevel(x, y, w, h, 0, 1);
  EXPECT_TRUE(painted().empty());
}

TEST_F(Canvas, FrameStackIsSunkenOrStackedCards) {
  g_pfe_kind = 0;
  g_logic_opts = 0x8000;
  g_cover_group_count = 0;
  draw_frame_stack(8, 8, 2, 2, 2);
  EXPECT_EQ(at(8, 7), 0x808080u);  // sunken: dark top
  reset();
  g_logic_opts = 0x8000000;
  g_cover_group_count = 3;
  // Three cover groups give the main frame and two cards behind it.
  draw_frame_stack(6, 8, 2, 2, 2);
  // Depth 1 each: the main frame and the cards at +4 and +8 to the upper right.
  EXPECT_EQ(at(6, 7), 0xEEEEEEu);
  EXPECT_EQ(at(10, 3), 0xEEEEEEu);
  // The last card starts at 14,0, so its top edge would be on row -1, off the canvas. Its left
  // edge in column 13 is checked instead.
  EXPECT_EQ(at(13, 1), 0xEEEEEEu);
  EXPECT_EQ(at(6, 6), BACKDROP);  // no second outline
  g_logic_opts = 0x8000;
  g_cover_group_count = 0;
}

TEST(CursorCross, IsTwoLinesOfSeventeenPixels) {
  // The fill byte must differ from both line colours, 0x000000 and 0x000003, or untouched pixels
  // would be counted.
  std::vector<u8> big(40 * 40 * 3, 0xAB);
  set_draw_target(big.data(), 40, 40);
  g_cursor_x = 20;
  g_cursor_y = 20;
  draw_cursor_cross();
  int black = 0, ink = 0;
  for (int i = 0; i < 40 * 40; i++) {
    u32 c = big[i * 3] | big[i * 3 + 1] << 8 | big[i * 3 + 2] << 16;
    if (c == 0x000000) {
      black++;
      EXPECT_EQ(i / 40, 20);
    }
    if (c == 0x000003) {
      ink++;
      EXPECT_EQ(i % 40, 20);
    }
  }
  // Eight pixels to each side of the centre and the centre itself.
  EXPECT_EQ(ink, 17);
  EXPECT_EQ(black, 16);  // the vertical line is drawn last, over the centre
}

TEST(Cursor, PanelPositionAndFrameCentre) {
  g_pan_x = 5;
  g_pan_y = -3;
  g_view_x = 100;
  g_view_y = 40;
  g_board_px = 432;
  set_cursor(10, 20, 1);
  // Comes to 168 across; the line below comes to 80 down.
  EXPECT_EQ(g_cursor_x, 10 + 685 + 5 - 100 - 432);
  EXPECT_EQ(g_cursor_y, 20 + 535 - 3 - 40 - 432);
  set_cursor(0, 0, 2);
  // Kind 2 ignores the coordinates passed in and goes to the fixed centre.
  EXPECT_EQ(g_cursor_x, 625);
  EXPECT_EQ(g_cursor_y, 475);
  // An unknown kind leaves the cursor where it was.
  set_cursor(1, 1, 7);
  EXPECT_EQ(g_cursor_x, 625);
  g_pan_x = g_pan_y = g_view_x = g_view_y = 0;
}

// A font of our own in font slot 0 (8 x 8 cells), restored afterwards.
class GlyphFixture : public Canvas {
 protected:
  // Room for 128 glyphs of up to 256 bytes. An 8 x 8 cell uses only 64 of them, one code a pixel.
  // Zeroed glyphs consist of code 0, the background pixel.
  u8 store[128 * 256];
  u8* saved[NFONTS];
  void SetUp() override {
    Canvas::SetUp();
    std::memcpy(saved, g_font_glyphs, sizeof saved);
    std::memset(store, 0, sizeof store);
    g_font_glyphs[0] = store;
    g_font_glyphs[2] = store;
  }
  // The font table must get its old pointers back, since store ends with the fixture object and
  // the table outlives it.
  void TearDown() override { std::memcpy(g_font_glyphs, saved, sizeof saved); }
  // Writes one row of an 8 x 8 glyph. Code 7 paints the text colour, 0 the background and 8 ends
  // the row. Codes not given stay 9, so a row without an 8 is eight wide. More than eight codes
  // would run into the next row.
  void row(int ch, int r, std::initializer_list<u8> codes) {
    u8* p = store + ch * 64 + r * 8;
    std::memset(p, 9, 8);  // 9: a code that draws nothing
    int i = 0;
    for (u8 c : codes) p[i++] = c;
  }
};

TEST_F(GlyphFixture, RowEndCodeGivesTheRowWidth) {
  const int ch = 'A';
  for (int r = 0; r < 8; r++) row(ch, r, {8});  // empty rows of width 0
  row(ch, 0, {7, 0, 8, 7, 7});                  // width 2; the 7s after the 8 are not drawn
  row(ch, 1, {8, 7});
  // The width returned is that of the widest row, here row 0.
  EXPECT_EQ(draw_glyph(ch, 3, 4, 0xFF0000, 0x0000FF, 0), 2);
  EXPECT_EQ(at(3, 4), 0xFF0000u);
  EXPECT_EQ(at(4, 4), 0x0000FFu);
  EXPECT_EQ(at(5, 4), BACKDROP);
  EXPECT_EQ(at(6, 4), BACKDROP);
  EXPECT_EQ(at(3, 5), BACKDROP);
  EXPECT_EQ(painted().size(), 2u);
}

TEST_F(GlyphFixture, RowWithoutEndCodeIsCellWide) {
  const int ch = 'B';
  for (int r = 0; r < 8; r++) row(ch, r, {8});
  row(ch, 5, {9, 9, 9, 9, 9, 9, 9, 7});
  // One row without an end code makes the glyph eight wide, although seven of its pixels draw
  // nothing and the other rows are empty.
  EXPECT_EQ(draw_glyph(ch, 0, 0, 0xFF0000, COLOUR_TRANSPARENT, 0), 8);
  EXPECT_EQ(painted(), (P{{7, 5}}));
}

TEST_F(GlyphFixture, TransparentBackgroundLeavesBackPixels) {
  const int ch = 'C';
  for (int r = 0; r < 8; r++) row(ch, r, {0, 0, 7, 0, 8});
  draw_glyph(ch, 1, 1, 0x00FF00, COLOUR_TRANSPARENT, 0);
  P expect;
  for (int r = 0; r < 8; r++) expect.insert({3, 1 + r});
  EXPECT_EQ(painted(), expect);
  reset();
  draw_glyph(ch, 1, 1, 0x00FF00, 0x000000, 0);
  // Black is a real background colour, not the transparent one, so the four columns before the end
  // code are painted in each of the eight rows.
  EXPECT_EQ(painted().size(), 8u * 4);
  EXPECT_EQ(at(1, 1), 0x000000u);
}

TEST_F(GlyphFixture, RowsAboveTheTopAreSkippedAndNotMeasured) {
  const int ch = 'D';
  for (int r = 0; r < 8; r++) row(ch, r, {7, 8});
  row(ch, 0, {7, 7, 7, 7, 7, 8});  // the wide row lies above the target
  // Row 0 falls on -1 and is skipped, so its width of five does not count and the glyph measures
  // 1. The seven rows left are painted.
  EXPECT_EQ(draw_glyph(ch, 2, -1, 0xFF0000, COLOUR_TRANSPARENT, 0), 1);
  EXPECT_EQ(painted().size(), 7u);
  EXPECT_TRUE(guard_intact());
}

TEST_F(GlyphFixture, GlyphAtTheBottomRightIsClipped) {
  const int ch = 'E';
  for (int r = 0; r < 8; r++) row(ch, r, {7, 7, 7, 7, 7, 7, 7, 7});
  // Clipping at the right does not narrow the result: three columns fit, but the width returned is
  // still 8, so the advance of a text stays the same.
  EXPECT_EQ(draw_glyph(ch, W - 3, H - 2, 0xFF0000, 0, 0), 8);
  EXPECT_EQ(painted().size(), 3u * 2);
  EXPECT_TRUE(guard_intact());
}

TEST_F(GlyphFixture, CodesOutsideTheFontAreSkipped) {
  for (int r = 0; r < 8; r++) row('F', r, {7, 8});
  // Font 2 has 128 glyphs; a byte above 127 is a negative code as a signed char.
  EXPECT_EQ(draw_glyph(128, 0, 0, 0xFF0000, 0, 2), 0);
  EXPECT_EQ(draw_glyph(-3, 0, 0, 0xFF0000, 0, 0), 0);
  EXPECT_EQ(draw_glyph('F', 0, 0, 0xFF0000, 0, 9), 0);
  EXPECT_TRUE(painted().empty());
  // The literal is split because a hex escape takes in each hex digit that follows, and the second
  // F would become part of it. The bad byte advances by nothing, so the two glyphs land in columns
  // 0 and 1.
  EXPECT_EQ(draw_text(0, 0, "F\xC3" "F", 0xFF0000, COLOUR_TRANSPARENT, 0), 2);
  EXPECT_EQ(painted(), (P{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7},
                          {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}}));
}

TEST_F(GlyphFixture, TextAdvancesByGlyphWidths) {
  for (int r = 0; r < 8; r++) {
    row('a', r, {7, 8});
    row('b', r, {0, 0, 7, 8});
  }
  EXPECT_EQ(draw_text(0, 0, "", 0xFF0000, 0, 0), 0);
  EXPECT_TRUE(painted().empty());
  // Glyph b starts at column 1 + 1 = 2 and has its ink in its third column, so it paints column 4.
  // The result is the sum of the widths, 1 + 3.
  EXPECT_EQ(draw_text(1, 0, "ab", 0xFF0000, COLOUR_TRANSPARENT, 0), 4);
  EXPECT_EQ(at(1, 0), 0xFF0000u);
  EXPECT_EQ(at(4, 0), 0xFF0000u);
  EXPECT_EQ(painted().size(), 16u);
  reset();
  // Going down, the advance is the cell height, 8 for each glyph, and the result is a height.
  EXPECT_EQ(draw_text_vertical(2, 0, "aa", 0xFF0000, COLOUR_TRANSPARENT, 0), 16);
  EXPECT_EQ(painted().size(), 16u);
}

TEST_F(GlyphFixture, ShadowedGlyphDrawsShadowRightAndBelow) {
  for (int r = 0; r < 8; r++) row('s', r, {8});
  row('s', 0, {7, 8});
  // The shadow falls one pixel to the right and one below, not on the diagonal, and does not widen
  // the result.
  EXPECT_EQ(draw_glyph_shadowed('s', 4, 4, 0xFF0000, 0x0000FF, COLOUR_TRANSPARENT, 0), 1);
  EXPECT_EQ(painted(), (P{{4, 4}, {5, 4}, {4, 5}}));
  EXPECT_EQ(at(4, 4), 0xFF0000u);
  EXPECT_EQ(at(5, 4), 0x0000FFu);
  EXPECT_EQ(at(4, 5), 0x0000FFu);
}

// A black canvas large enough for a whole button shape, so a pixel that reads 0 is one the shape
// left alone.
class ShapeCanvas : public ::testing::Test {
 protected:
  std::vector<u8> mem = std::vector<u8>(40 * 40 * 3, 0);
  void SetUp() override { set_draw_target(mem.data(), 40, 40); }
  u32 at(int x, int y) const {
    const u8* p = &mem[(y * 40 + x) * 3];
    return p[0] | p[1] << 8 | p[2] << 16;
  }
};

TEST_F(ShapeCanvas, OctagonRowsAndEdges) {
  const int x = 10, y = 10;
  draw_octagon(x, y, 0x0381FF);
  for (int c = 0; c <= 6; c++) EXPECT_EQ(at(x + c, y), 0x606063u) << c;
  EXPECT_EQ(at(x - 1, y), 0u);
  EXPECT_EQ(at(x, y + 1), 0x0381FFu);
  EXPECT_EQ(at(x - 1, y + 1), 0x505053u);
  EXPECT_EQ(at(x + 7, y + 1), 0xFFFFFFu);
  // The widest rows fill from x - 3 to x + 8, twelve pixels, with the white edge just after them.
  EXPECT_EQ(at(x - 3, y + 6), 0x0381FFu);
  EXPECT_EQ(at(x - 4, y + 6), 0u);  // straight rows have no dark edge
  EXPECT_EQ(at(x + 9, y + 6), 0xFFFFFFu);
  for (int c = 0; c <= 6; c++) EXPECT_EQ(at(x + c, y + 12), 0xFFFFFFu) << c;
  EXPECT_EQ(at(x, y + 13), 0u);
}

TEST_F(ShapeCanvas, RoundSquareRowsAndEdges) {
  const int x = 10, y = 10;
  draw_round_square(x, y, 0xEE9943);
  EXPECT_EQ(at(x, y), 0u);
  EXPECT_EQ(at(x + 1, y + 1), 0xEE9943u);
  EXPECT_EQ(at(x + 5, y + 1), 0xEE9943u);
  EXPECT_EQ(at(x - 3, y + 7), 0xEE9943u);
  // The widest rows run from x - 3 to x + 9, thirteen pixels, as many as the rows from y + 1 to y
  // + 13.
  EXPECT_EQ(at(x + 9, y + 7), 0xEE9943u);
  EXPECT_EQ(at(x - 4, y + 7), 0x505053u);
  EXPECT_EQ(at(x + 10, y + 7), 0xFFFFFFu);
  EXPECT_EQ(at(x + 1, y + 13), 0xEE9943u);
  for (int c = 1; c <= 5; c++) EXPECT_EQ(at(x + c, y + 14), 0xFFFFFFu) << c;
}

TEST_F(ShapeCanvas, SunkenAndRaisedBoxes) {
  const int x = 10, y = 10;
  draw_glyph_sunken(-1, x, y, 0, 0x00FF00, 2);  // code -1: the box alone
  EXPECT_EQ(at(x - 4, y + 5), 0x000003u);       // left edge
  EXPECT_EQ(at(x + 2, y), 0x000003u);           // top edge
  EXPECT_EQ(at(x + 10, y + 5), 0xFFFFFFu);      // right edge
  EXPECT_EQ(at(x + 2, y + 14), 0xFFFFFFu);      // bottom edge
  EXPECT_EQ(at(x - 3, y + 1), 0x00FF00u);
  EXPECT_EQ(at(x + 9, y + 13), 0x00FF00u);
  // Drawn over the sunken box without clearing, so it has to repaint the edges with light and dark
  // exchanged.
  draw_glyph_raised(-1, x, y, 0, 0x00FF00, 2);
  EXPECT_EQ(at(x - 4, y + 5), 0xFFFFFFu);
  EXPECT_EQ(at(x + 2, y + 14), 0x000003u);
}

}  // namespace
