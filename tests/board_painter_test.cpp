#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/board_fixture.h"

namespace {

class BoardPainter : public BoardFixture {
 protected:
  // Pixels of one colour inside a cell, as a mask over the cell's square.
  std::vector<bool> cell_mask(int col, int row, u32 colour) const {
    int p = g_cube_pitch;
    std::vector<bool> m(p * p);
    for (int y = 0; y < p; y++)
      for (int x = 0; x < p; x++) m[y * p + x] = at(col * p + x, row * p + y) == colour;
    return m;
  }
  // What draw_glyph puts into an empty board image, as the same kind of mask.
  std::vector<bool> glyph_mask(int col, int row, int ch, int x, int y, int font) {
    std::vector<u8> scratch(n * n * 3, 0);
    set_draw_target(scratch.data(), n, n);
    draw_glyph(ch, x, y, 0xFFFFFF, COLOUR_TRANSPARENT, font);
    int p = g_cube_pitch;
    std::vector<bool> m(p * p);
    for (int yy = 0; yy < p; yy++)
      for (int xx = 0; xx < p; xx++) m[yy * p + xx] = scratch[((row * p + yy) * n + col * p + xx) * 3] == 0xFF;
    return m;
  }
  static int count(const std::vector<bool>& m) {
    int k = 0;
    for (bool b : m) k += b;
    return k;
  }
};

TEST_F(BoardPainter, GivensShowAtTheCellCentreInGrey) {
  paint_view(1);
  // Row-major givens: (row 0, column 7) holds 1; (row 7, column 0) is empty.
  const struct {
    int row, col, digit;
  } givens[] = {{0, 7, 1}, {1, 0, 4}, {2, 1, 2}, {4, 2, 8}, {8, 5, 7}};
  for (auto g : givens) {
    int x, y;
    set_board_origin(0, 0);
    cand_slot_position(g.col, g.row, 0, &x, &y);
    std::vector<bool> expect = glyph_mask(g.col, g.row, '0' + g.digit, x - 3, y - 7, 4);
    std::vector<bool> got = cell_mask(g.col, g.row, 0x606063);
    EXPECT_GT(count(expect), 30);
    EXPECT_EQ(got, expect) << "row " << g.row << " col " << g.col;
  }
  EXPECT_EQ(count(cell_mask(0, 7, 0x606063)), 0);
}

TEST_F(BoardPainter, LiveCandidatesAreDrawnAndRemovedOnesAbsent) {
  paint_view(1);
  // Row 0, column 0: the 1 (column 7's given), 2 (row 2's box) and 4 (column 0) are removed.
  int p = g_cube_pitch;
  for (int d = 1; d <= 9; d++) {
    bool live = (g_grid[0 * 81 + 0 * 9 + d - 1] & GRID_LIVE) != 0;
    int x, y;
    set_board_origin(0, 0);
    cand_slot_position(0, 0, d, &x, &y);
    std::vector<bool> expect = glyph_mask(0, 0, '0' + d, x, y, 2);
    std::vector<bool> ink = cell_mask(0, 0, 0x505053);
    // Restrict the cell's ink to this slot's 14-pixel square.
    std::vector<bool> slot(p * p), want(p * p);
    for (int yy = 0; yy < p; yy++)
      for (int xx = 0; xx < p; xx++) {
        bool inside = xx >= x - 2 && xx < x + 12 && yy >= y && yy < y + 14;
        slot[yy * p + xx] = inside && ink[yy * p + xx];
        want[yy * p + xx] = inside && expect[yy * p + xx];
      }
    if (live) {
      EXPECT_GT(count(want), 10) << "digit " << d;
      EXPECT_EQ(slot, want) << "digit " << d;
    }
    else
      EXPECT_EQ(count(slot), 0) << "digit " << d;
  }
  EXPECT_FALSE(g_grid[0] & GRID_LIVE);
  EXPECT_TRUE(g_grid[4] & GRID_LIVE);
}

TEST_F(BoardPainter, PathCandidateTakesItsMarkingColourInCandidateEntry) {
  // Row 1, column 4, digit 7 is a candidate of the shown path.
  const int cand = 1 * 81 + 4 * 9 + 6;
  ASSERT_TRUE(g_grid[cand] & GRID_LIVE);
  g_grid[cand] |= GRID_PATH;
  g_logic_opts = 0x4000000;
  paint_view(1);
  int x, y;
  set_board_origin(0, 0);
  cand_slot_position(4, 1, 7, &x, &y);
  int marked = 0, elsewhere = 0;
  for (int yy = 0; yy < n; yy++)
    for (int xx = 0; xx < n; xx++) {
      if (at(xx, yy) != 0x777777) continue;
      bool near = xx >= x - 3 && xx <= x + 8 && yy >= y && yy <= y + 12;
      (near ? marked : elsewhere)++;
    }
  EXPECT_GT(marked, 60);
  EXPECT_EQ(elsewhere, 0);
  // Outside candidate entry the same candidate is an ordinary one.
  g_logic_opts = 0x8000;
  paint_view(1);
  int grey = 0;
  for (int i = 0; i < n * n; i++) grey += at(i % n, i / n) == 0x777777;
  EXPECT_EQ(grey, 0);
}

TEST_F(BoardPainter, ChequeredBoxesAndGridLines) {
  paint_view(1);
  int p = g_cube_pitch;
  EXPECT_EQ(at(p * 0 + 2, 2), 0xECEAD8u);        // box 0: light
  EXPECT_EQ(at(p * 3 + 2, 2), 0xE4E2D0u);        // box 1: dark
  EXPECT_EQ(at(p * 4 + 2, p * 4 + 2), 0xECEAD8u);  // box 4: light
  EXPECT_EQ(at(p * 1, 20), 0xC0C0CCu);           // thin line
  EXPECT_EQ(at(p * 3, 20), 0x90909Cu);           // box edge
  EXPECT_EQ(at(20, p * 6), 0x90909Cu);
  EXPECT_EQ(at(0, 20), 0xECEAD8u);  // outline in the board colour
}

TEST_F(BoardPainter, CellFilterShadesCellsBySelectedDigits) {
  g_digit_filter = 0 | (1u << (6 + 4));  // Cell filter, digit 5
  paint_view(1);
  int p = g_cube_pitch;
  auto inner = [&](int col, int row) { return at(col * p + 4, row * p + 4); };
  // Row 0, column 0 holds 5 among other candidates; row 3, column 4 holds the given 5.
  ASSERT_TRUE(g_grid[0 * 81 + 0 * 9 + 4] & GRID_LIVE);
  EXPECT_EQ(inner(0, 0), 0x707071u);
  EXPECT_EQ(inner(4, 3), 0xECEAD8u);  // a placed digit is not shaded in the Cell filter
  // A cell whose only candidate is the selected digit turns black.
  for (int d = 0; d < 9; d++) g_grid[8 * 81 + 8 * 9 + d] = d == 4 ? 2 : 0;
  paint_view(1);
  EXPECT_EQ(inner(8, 8), 0x000001u);
  // Shift turns the Cell filter into None: one selected digit in the cell gives its colour.
  g_key_mods = 1;
  paint_view(1);
  EXPECT_EQ(inner(0, 0), 0xFF8001u);  // digit 5's filter colour
  g_key_mods = 0;
}

TEST_F(BoardPainter, HatchFilterMarksThePeersOfPlacedDigits) {
  g_digit_filter = 1 | (1u << (6 + 0));  // Hatch, digit 1
  paint_view(1);
  int p = g_cube_pitch;
  auto inner = [&](int col, int row) { return at(col * p + 4, row * p + 4); };
  // The given 1 at row 0, column 7 hatches its row, column and box.
  EXPECT_EQ(inner(7, 0), 0xFFFF01u);  // the placed 1 itself in digit 1's colour
  EXPECT_EQ(inner(0, 0), 0x404041u);
  EXPECT_EQ(inner(7, 5), 0x404041u);
  EXPECT_EQ(inner(8, 2), 0x404041u);
  EXPECT_EQ(inner(6, 6), 0xECEAD8u);  // row 6, column 6: no 1 sees it (box 8 light)
}

TEST_F(BoardPainter, MarkedSetsAreOutlinedAndTheirBitsCleared) {
  g_sets[0].highlight = 0x08;  // row 0 set
  g_sets[162 + 9 * 4 + 4].highlight = 0x04;  // cell r5c5, sunken
  paint_view(1);
  int p = g_cube_pitch;
  EXPECT_EQ(at(10, 1), 0xFFFFFFu);           // raised: white top at inset 1
  EXPECT_EQ(at(10, p - 1), 0x808083u);       // dark bottom
  EXPECT_EQ(at(4 * p + 10, 4 * p + 2), 0x808083u);  // sunken: dark top at inset 2
  EXPECT_EQ(g_sets[0].highlight, 0);
  EXPECT_EQ(g_sets[162 + 40].highlight, 0);
}

TEST_F(BoardPainter, HiddenPlacedDigitsLeaveOnlyTheFlaggedOneInTheCheckColour) {
  // Row 0, column 7 holds the given 1; row 1, column 0 the given 4.
  const int flagged = 7 * 9 + 0;  // cell layers run column by row
  struct Case {
    u32 view_opts;
    u32 other_grey;  // pixels of the unflagged given in grey: 0 means none
  } cases[] = {{0, 1}, {0x800000, 0}};
  for (const Case& c : cases) {
    clear_check_marks();
    g_check_marks[flagged] = 0x46;
    g_view_opts = c.view_opts;
    paint_view(1);
    int x, y;
    set_board_origin(0, 0);
    cand_slot_position(7, 0, 0, &x, &y);
    std::vector<bool> expect = glyph_mask(7, 0, '1', x - 3, y - 7, 4);
    EXPECT_GT(count(expect), 30);
    EXPECT_EQ(cell_mask(7, 0, 0xE06063), expect) << std::hex << c.view_opts;
    EXPECT_EQ(count(cell_mask(7, 0, 0x606063)), 0) << std::hex << c.view_opts;
    int grey = count(cell_mask(0, 1, 0x606063));
    if (c.other_grey)
      EXPECT_GT(grey, 30) << std::hex << c.view_opts;
    else
      EXPECT_EQ(grey, 0) << std::hex << c.view_opts;
  }
  clear_check_marks();
  g_view_opts = 0;
}

class Legend : public BoardFixture {
 protected:
  static constexpr int X = 900, Y = 100;
  void SetUp() override {
    BoardFixture::SetUp();
    clear_cand_colours();
    // No path and empty shown sets: the legend lists only the tests' marks.
    reset_paths();
    g_base_bits = g_edit_base_bits.bytes;
    g_cover_bits = g_edit_cover_bits.bytes;
    std::memset(g_base_bits, 0, SETBITS_BYTES);
    std::memset(g_cover_bits, 0, SETBITS_BYTES);
    g_layout_opts = 0x8000;
    g_set_entry_legend = 1;
    g_legend_x = X;
    g_legend_y = Y;
  }
  void TearDown() override {
    clear_cand_colours();
    g_set_entry_legend = 0;
    g_layout_opts = 0;
    g_legend_x = 0;
    g_legend_y = 0;
  }
  static u32 frame_at(int x, int y) {
    const u8* p = g_frame_rgb + ((long)y * FRAME_WIDTH + x) * 3;
    return p[0] | p[1] << 8 | p[2] << 16;
  }
  static int frame_pixels(int x0, int y0, int x1, int y1, u32 colour) {
    int k = 0;
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) k += frame_at(x, y) == colour;
    return k;
  }
  // Black pixels of a legend line's text area.
  static std::vector<bool> text_mask(int line) {
    int top = Y + 22 + 16 * line;
    std::vector<bool> m;
    for (int y = top; y < top + 16; y++)
      for (int x = X + 18; x < X + 140; x++) m.push_back(frame_at(x, y) == 0x000000);
    return m;
  }
  // The same area with only the text drawn.
  static std::vector<bool> expected_text(int line, const char* text) {
    fill_frame(0xFFFFFF);
    set_draw_target(g_frame_rgb, FRAME_WIDTH);
    draw_text(X + 20, Y + 22 + 16 * line + 2, text, 0x000000, COLOUR_TRANSPARENT, 0);
    return text_mask(line);
  }
};

TEST_F(Legend, TrueCandidatesGetARaisedYellowLineAfterTheEliminations) {
  const int elim = 0 * 81 + 0 * 9 + 4, truth = 0 * 81 + 1 * 9 + 2;  // r1c1 5, r1c2 3
  ASSERT_TRUE(g_grid[elim] & GRID_LIVE);
  ASSERT_TRUE(g_grid[truth] & GRID_LIVE);
  g_cand_colours[truth] = 10;
  fill_frame(0xFFFFFF);
  paint_view(1);
  // Alone it is the first line.
  EXPECT_GT(frame_pixels(X, Y + 22, X + 17, Y + 37, 0xDFDF03), 40);
  std::vector<bool> got = text_mask(0);
  EXPECT_EQ(got, expected_text(0, "True Cand."));
  // After an elimination it moves to the second line.
  g_cand_colours[elim] = 2;
  fill_frame(0xFFFFFF);
  paint_view(1);
  EXPECT_GT(frame_pixels(X, Y + 22, X + 17, Y + 37, 0xFF5703), 40);
  EXPECT_EQ(frame_pixels(X, Y + 22, X + 17, Y + 37, 0xDFDF03), 0);
  EXPECT_GT(frame_pixels(X, Y + 38, X + 17, Y + 53, 0xDFDF03), 40);
  got = text_mask(1);
  EXPECT_EQ(got, expected_text(1, "True Cand."));
  // Without the mark the line is gone.
  g_cand_colours[truth] = 0;
  fill_frame(0xFFFFFF);
  paint_view(1);
  EXPECT_EQ(frame_pixels(X, Y + 22, X + 140, Y + 70, 0xDFDF03), 0);
}

TEST(CandGlyph, TextColourFollowsTheMarkingColour) {
  g_cell_unit = 12;
  layout_for_cell_unit();
  std::vector<u8> buf(100 * 100 * 3, 0);
  set_draw_target(buf.data(), 100, 100);
  set_board_origin(0, 0);
  g_cand_style = 1;
  ASSERT_EQ(loadfont(), 0);
  auto has = [&](u32 c) {
    for (int i = 0; i < 100 * 100; i++)
      if ((u32)(buf[i * 3] | buf[i * 3 + 1] << 8 | buf[i * 3 + 2] << 16) == c) return true;
    return false;
  };
  draw_cand_glyph(8, 0, 0, 8, 0xFFFF93, 0xECEAD8);  // bright: near-black glyph
  EXPECT_TRUE(has(0x000003));
  std::fill(buf.begin(), buf.end(), 0);
  draw_cand_glyph(8, 0, 0, 8, 0x0381FF, 0xECEAD8);  // (0 + 129 + 63) < 205: white glyph
  EXPECT_TRUE(has(0x0381FF));
  int white = 0;
  for (int i = 0; i < 100 * 100; i++) white += buf[i * 3] == 0xFF && buf[i * 3 + 1] == 0xFF && buf[i * 3 + 2] == 0xFF;
  EXPECT_GT(white, 20);
  EXPECT_FALSE(has(0x000003));
  // A colour equal to the cell background draws nothing.
  std::fill(buf.begin(), buf.end(), 0);
  draw_cand_glyph(8, 0, 0, 8, 0xECEAD8, 0xECEAD8);
  for (u8 b : buf) ASSERT_EQ(b, 0);
}

TEST(CandGlyph, SlotPositionsAndTheWiderUnit) {
  set_board_origin(0, 0);
  g_spread_layout = 0;
  g_cell_unit = 12;
  layout_for_cell_unit();
  int x, y;
  cand_slot_position(1, 2, 5, &x, &y);  // slot 5: column 1, row 1
  EXPECT_EQ(x, 48 + 14 + 7);
  EXPECT_EQ(y, 96 + 14 + 3);
  g_cell_unit = 14;
  layout_for_cell_unit();
  cand_slot_position(0, 0, 1, &x, &y);
  EXPECT_EQ(x, 0 + 7 + 1 + 1);  // one pixel further right at unit 14
  EXPECT_EQ(y, 7 - 3);
  g_spread_layout = 1;
  cand_slot_position(0, 0, 3, &x, &y);  // skew x -4, skew y 4 (upwards)
  EXPECT_EQ(x, 16 * 2 + 9 - 4);
  EXPECT_EQ(y, 4 - 4);
  g_spread_layout = 0;
  g_cell_unit = 12;
  layout_for_cell_unit();
}

}  // namespace
