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
