/*
 * Paints the flat 9x9 board: backgrounds, grid lines, digits, candidates, house outlines, a small
 * map of the sets and the legend. paint_view is the full pass: it picks the draw target, lays the
 * grid if asked, runs paint_board and adds the legend when the layout wants it. mark_path_colours
 * draws nothing; it leaves colour indexes in g_cand_colours and highlight bits in g_sets for
 * paint_board, which clears the highlights at its end. Cell positions derive from g_board_x,
 * g_board_y and g_cube_pitch, and digit positions add g_cell_unit through cand_slot_position.
 */
#include "engine/render/board_painter.h"

#include "engine/render/camera.h"
#include "engine/render/cube_scene.h"

#include "engine/core/grid.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/search/cand_bits.h"
#include "engine/search/chaos_settings.h"
#include "engine/search/perms.h"
#include "engine/solver/backtrack.h"
#include "engine/host.h"
#include "engine/render/fonts.h"
#include "engine/render/geometry.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/solver/classifier.h"
#include "engine/solver/puzzle_checks.h"

int g_spread_layout;
int g_edit_mode;
// Multiplies a candidate's score before it becomes an index into the heat ramp.
float g_score_scale = 1.0f;
i32 g_set_entry_legend;
// Style 0 draws bare glyphs and is what the grid editor switches to; other values use the shaped
// and coloured glyphs.
int g_cand_style = 1;
int g_cand_font = 2;

// Indexed by the low four bits of a cell's check mark, and used when one of its top two bits is
// set.
const u32 g_cell_pattern_colours[16] = {
    0x000000, 0xA0A0A0, 0x709070, 0x7088A0, 0xFFA093, 0xFFFF93, 0xE0A0A3, 0xE0E0A3,
    0x8080A0, 0x80A080, 0x909091, 0xA89091, 0x90A891, 0x9090A9, 0xA8A891, 0x90A89D};
const u32 g_cand_box_colours[9] = {0xDCDC01, 0x6EDC01, 0x00DCDD, 0x4A4ADD, 0xDC6E01,
                                   0x00DC6D, 0xB84AB9, 0x006EDD, 0xDC4A49};
const u32 g_filter_digit_colours[9] = {0xFFFF01, 0x80FF01, 0x00FFFD, 0x5555FD, 0xFF8001,
                                       0x00FF81, 0xD555D5, 0x0080FD, 0xFF2B29};

// Slot 0 is the middle of the cell, where a placed digit goes. Slots 1 to 9 run row by row, so
// slot 6 is column 2, row 1 of the cell.
static const int SLOT_COL[10] = {1, 0, 1, 2, 0, 1, 2, 0, 1, 2};
static const int SLOT_ROW[10] = {1, 0, 0, 0, 1, 1, 1, 2, 2, 2};
// Shifts for the spread layout. The horizontal shift follows the slot's row and the vertical one
// its column, which slants the block instead of just widening it: slot 1 moves 4 left and 4 down,
// slot 3 moves 4 left and 4 up.
static const int SKEW_X[10] = {0, -4, -4, -4, 0, 0, 0, 4, 4, 4};
static const int SKEW_Y[10] = {0, -4, 0, 4, -4, 0, 4, -4, 0, 4};

// Marking colours that select a glyph style of their own.
static const u32 COLOUR_KILLED = 0x8000000;
static const u32 COLOUR_GREY_CAND = 0xA880E3;
static const u32 COLOUR_SHADOWED = 0xE06063;

static int unit() { return g_cell_unit; }
static int pitch() { return g_cube_pitch; }
static int cell_x(int col) { return g_board_x + col * pitch(); }
static int cell_y(int row) { return g_board_y + row * pitch(); }

// A slot is one unit plus two pixels wide. With unit 12 and the board at 0,0, slot 6 of the first
// cell gives x = 28 + 6 + 1 = 35 and y = 14 + 6 - 3 = 17. A slot outside 0 to 9 is treated as 0.
void cand_slot_position(int col, int row, int slot, int* x, int* y) {
  if (slot < 0 || slot >= 10) slot = 0;
  int u = unit();
  int gx = cell_x(col) + (u + 2) * SLOT_COL[slot] + u / 2 + 1 + (u == 14 ? 1 : 0);
  int gy = cell_y(row) + (u + 2) * SLOT_ROW[slot] + u / 2 - 3;
  if (g_spread_layout && slot >= 1) {
    gx += SKEW_X[slot];
    gy -= SKEW_Y[slot];
  }
  *x = gx;
  *y = gy;
}

// The octagon at the smaller units, the rounded square at 14.
static void glyph_on_shape(int ch, int x, int y, u32 fg, u32 fill) {
  if (unit() <= 12)
    draw_glyph_octagon(ch, x, y, fg, fill, g_cand_font);
  else
    draw_glyph_round(ch, x, y, fg, fill, g_cand_font);
}

// Chooses the glyph style from the colour value, and the first matching test wins. Placed digits
// and the bare style leave early; then come the score heat, the special marking colours, and last
// the general shape with a contrasting digit. A new special colour must be tested before the
// general case.
void draw_cand_glyph(int digit, int col, int row, int slot, u32 colour, u32 cell_bg) {
  int x, y;
  cand_slot_position(col, row, slot, &x, &y);
  int ch = '0' + digit;
  if (slot == 0 || slot >= 10) {
    if (g_layout_opts & LAYOUT_GRID_SIZE_LO) {
      y -= 2;
      x += 1;
    } else {
      y -= 7;
    }
    if (cell_bg == 0xFFFFFFFFu)
      draw_glyph_shadowed(ch, x - 4, y, colour, 0x000000, COLOUR_TRANSPARENT, g_cube_digit_font);
    else
      draw_glyph(ch, x - 3, y, colour, COLOUR_TRANSPARENT, g_cube_digit_font);
    return;
  }
  if (g_cand_style == 0) {
    // The same mix of board colours that edit_grid_begin gives to absent candidates. It is
    // replaced by the cell background, so drawing such a digit wipes out the glyph that stood
    // there.
    u32 faint = ((g_board_colour / 2) + g_board_colour_dark) / 2;
    if (colour == cell_bg || colour == faint) colour = cell_bg;
    draw_glyph(ch, x, y, colour, COLOUR_TRANSPARENT, 6);
    return;
  }
  // The background colour stands for nothing to draw; paint_board relies on this for candidates
  // that are gone.
  if (colour == cell_bg) return;
  if (g_chaos_mode == 1 && digit >= 1 && digit <= 9 && col >= 0 && col < 9 && row >= 0 && row < 9) {
    // A score that scales to 0, such as 0.6 at scale 1, falls through to the ordinary styles.
    // Negative values use the bottom of the ramp and 200 is held at 126.
    int k = (int)(g_cand_scores[cand_at(row, col, digit - 1)] * g_score_scale);
    if (k != 0) {
      if (k < 0) k = 0;
      glyph_on_shape(ch, x, y, 0xFFFFFF, g_heat_ramp[k > 126 ? 126 : k] | 3);
      return;
    }
  }
  if (colour == COLOUR_KILLED) {
    draw_glyph(ch, x, y, 0xCC0003, COLOUR_TRANSPARENT, g_cand_font);
    return;
  }
  if (colour == g_colour_ink) {
    u32 fg = 0x505053;
    // In the check view the ink colour is only a placeholder: the candidate's check bits pick the
    // real colour, and GRID_CHECK_B wins when both are set.
    if (g_view_opts & VIEW_CHECK) {
      u8 b = g_grid[cand_at(row, col, digit - 1 >= 0 && digit - 1 < 9 ? digit - 1 : 0)];
      fg = (b & GRID_CHECK_B) ? 0x0000F3 : (b & GRID_CHECK_A) ? 0xF30003 : 0xFFFFFF;
    }
    draw_glyph(ch, x, y, fg, COLOUR_TRANSPARENT, g_cand_font);
    return;
  }
  if (colour == CAND_PATH) {
    glyph_on_shape(ch, x, y, 0xFFFFFF, 0x777777);
    return;
  }
  if (colour == COLOUR_GREY_CAND) {
    glyph_on_shape(ch, x, y, 0x000003, COLOUR_GREY_CAND);
    return;
  }
  u32 rgb = colour & 0xFFFFFF;
  // Decides between a white and a near-black digit. Red and blue count with their low six bits,
  // green in full: 0x0381FF gives 3 + 129 + 63 = 195 and a white digit, 0xDFDF03 gives 31 + 223 +
  // 3 = 257 and a dark one.
  int weight = (int)((rgb >> 16) & 0x3F) + (int)((rgb >> 8) & 0xFF) + (int)(rgb & 0x3F);
  u32 fg = weight < 205 ? 0xFFFFFF : 0x000003;
  if (colour == COLOUR_SHADOWED)
    draw_glyph_shadowed(ch, x, y, colour, 0x000003, COLOUR_TRANSPARENT, g_cand_font);
  else if (colour & CAND_SUNKEN)
    draw_glyph_sunken(ch, x, y, fg, rgb, g_cand_font);
  else if (colour & CAND_RAISED)
    draw_glyph_raised(ch, x, y, fg, rgb, g_cand_font);
  else
    glyph_on_shape(ch, x, y, fg, rgb);
}

// Stays one pixel inside the cell so that the grid lines along its edges survive.
void fill_cell(int col, int row, u32 colour) {
  int x = cell_x(col), y = cell_y(row), p = pitch();
  fill_rect(x + 1, y + 1, x + p - 1, y + p - 1, colour);
}

// The answer holds for the whole board: one coloured cell changes the inner inset and the colour
// drawing of all cells, which keeps them alike.
static bool any_cell_colour() {
  for (int i = 0; i < NCELLS; i++)
    if (g_cell_colours[i] & 0x0F) return true;
  return false;
}

// Inset of the inner fill and of the user colour frame.
static int user_inset() { return unit() == 11 ? 6 : 7; }

void fill_cell_inner(int col, int row, u32 colour) {
  int x = cell_x(col), y = cell_y(row), p = pitch();
  // With user colours in use the fill shrinks to leave room for the colour frame, 7 pixels in, or
  // 6 at unit 11, instead of 3.
  int g = any_cell_colour() ? user_inset() : 3;
  fill_rect(x + g, y + g, x + p - g, y + p - g, colour);
}

void draw_cell_colour(int col, int row, u32 colour) {
  int x = cell_x(col), y = cell_y(row), p = pitch();
  u32 c = (colour & 0xFFFFFCu) | 1;
  if (any_cell_colour()) {
    // A frame, so the cell's own fill and candidates stay readable inside.
    for (int i = 2; i < user_inset(); i++) draw_rect(x + i, y + i, x + p - i, y + p - i, c);
    // A sunken edge outside and a raised one inside make the ring between them look like a groove.
    draw_cell_bevel(col, row, 0, 2);
    draw_cell_bevel(col, row, 1, user_inset());
  } else {
    fill_rect(x + 2, y + 2, x + p - 2, y + p - 2, c);
    draw_cell_bevel(col, row, 0, 2);
  }
}

// The top and left edges take the light colour and the others the dark one; for a sunken look the
// two are exchanged. A larger inset draws the bevel further inside the cell.
void draw_cell_bevel(int col, int row, int raised, int inset) {
  int x0 = cell_x(col) + inset, y0 = cell_y(row) + inset;
  int x1 = cell_x(col) + pitch() - inset, y1 = cell_y(row) + pitch() - inset;
  u32 light = raised ? 0xFFFFFF : 0x808083;
  u32 dark = raised ? 0x808083 : 0xFFFFFF;
  draw_line(g_draw_buf, x0, y0, x1, y0, g_draw_width, light);
  draw_line(g_draw_buf, x0, y0, x0, y1, g_draw_width, light);
  draw_line(g_draw_buf, x0, y1, x1, y1, g_draw_width, dark);
  draw_line(g_draw_buf, x1, y0, x1, y1, g_draw_width, dark);
}

static int clamp_to(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The square of a candidate slot, one unit wide, kept on the board.
static void slot_box(int col, int row, int slot, int grow, int* x0, int* y0, int* x1, int* y1) {
  // The glyph origin is not the corner of its square, hence the fixed offsets. With unit 12 and a
  // glyph at 35,17 the box runs from 32,18 to 44,30; a grow of 1 widens it to 31,17 and 45,31.
  // Clamping keeps boxes at the rim from painting outside the board.
  int x, y;
  cand_slot_position(col, row, slot, &x, &y);
  int u = unit(), px = g_board_px;
  *x0 = clamp_to(x - 3 - grow, g_board_x, g_board_x + px);
  *y0 = clamp_to(y + 1 - grow, g_board_y, g_board_y + px);
  *x1 = clamp_to(x - 3 + u + grow, g_board_x, g_board_x + px);
  *y1 = clamp_to(y + 1 + u + grow, g_board_y, g_board_y + px);
}

void draw_cand_box(int col, int row, int slot, u32 colour) {
  int x0, y0, x1, y1;
  slot_box(col, row, slot, 0, &x0, &y0, &x1, &y1);
  fill_rect(x0, y0, x1, y1, colour & 0xFFFFFF);
  draw_rect(x0, y0, x1, y1, 0xFFFFFF);
}

void draw_true_frame(int col, int row, int slot) {
  int x0, y0, x1, y1;
  slot_box(col, row, slot, 1, &x0, &y0, &x1, &y1);
  draw_rect(x0, y0, x1, y1, 0x777777);
  // The largest unit gets a second ring one pixel further out, so the frame is two pixels thick
  // there.
  if (unit() == 14) {
    slot_box(col, row, slot, 2, &x0, &y0, &x1, &y1);
    draw_rect(x0, y0, x1, y1, 0x777777);
  }
}

// The flags are bits of the grid byte. For 0x40 the X is drawn twice, one pixel apart, to make it
// bolder; 0x10 adds a thin bar at the right of the slot, and both can appear together.
void draw_kill_mark(int col, int row, int slot, int flags) {
  int x, y;
  cand_slot_position(col, row, slot, &x, &y);
  if (flags & 0x40) {
    draw_glyph('X', x, y + 3, 0x0000A3, COLOUR_TRANSPARENT, 0);
    draw_glyph('X', x + 1, y + 3, 0x0000A3, COLOUR_TRANSPARENT, 0);
  }
  if (flags & 0x10) fill_rect(x + unit() - 3, y + 3, x + unit() - 2, y + unit() - 1, 0xFF0003);
}

// Cells of a house as a rectangle of columns c0..c1 and rows r0..r1.
static bool set_cells(int set, int* c0, int* r0, int* c1, int* r1) {
  // A set number is family times 81 plus an index. Set 100 is family 1, index 19, and 19 / 9 = 2
  // makes it column 2. Set 300 is family 3, index 57, so box 6: rows 6 to 8, columns 0 to 2.
  // Numbers outside the houses are refused.
  if (set < 0 || set >= NHOUSES) return false;
  int k = set % 81;
  switch (set / 81) {
    case 0:  // row r, digit d: 9r + d
      *r0 = *r1 = k / 9, *c0 = 0, *c1 = 8;
      return true;
    case 1:  // column c
      *c0 = *c1 = k / 9, *r0 = 0, *r1 = 8;
      return true;
    case 2:  // cell: 9r + c
      *r0 = *r1 = k / 9, *c0 = *c1 = k % 9;
      return true;
    default:  // box b
      *r0 = k / 9 / 3 * 3, *c0 = k / 9 % 3 * 3, *r1 = *r0 + 2, *c1 = *c0 + 2;
      return true;
  }
}

void outline_set(int set) {
  if (g_view_opts & VIEW_CELL_TILES) return;
  int c0, r0, c1, r1;
  if (!set_cells(set, &c0, &r0, &c1, &r1)) return;
  bool sunken = (g_sets[set].highlight & 0x04) != 0;
  // Sunken outlines lie one pixel further in than raised ones, so two sets that share an edge can
  // both be seen.
  int inset = sunken ? 2 : 1;
  int x0 = cell_x(c0) + inset, y0 = cell_y(r0) + inset;
  int x1 = cell_x(c1) + pitch() - inset, y1 = cell_y(r1) + pitch() - inset;
  u32 light = sunken ? 0x808083 : 0xFFFFFF;
  u32 dark = sunken ? 0xFFFFFF : 0x808083;
  draw_line(g_draw_buf, x0, y0, x1, y0, g_draw_width, light);
  draw_line(g_draw_buf, x0, y0, x0, y1, g_draw_width, light);
  draw_line(g_draw_buf, x0, y1, x1, y1, g_draw_width, dark);
  draw_line(g_draw_buf, x1, y0, x1, y1, g_draw_width, dark);
}

void outline_marked_sets() {
  // Rows and columns first, then boxes, then cells.
  static const int ORDER[4] = {0, 1, 3, 2};
  for (int f : ORDER)
    for (int s = f * 81; s < f * 81 + 81; s++)
      if (g_sets[s].highlight & 0x0C) outline_set(s);
}

static bool use_image_palette() { return (g_layout_opts & LAYOUT_CUSTOM_COLOUR) || g_pfe_kind != 0; }

static u32 box_shade(int row, int col) {
  // Boxes alternate like a chessboard: the four corner boxes and the middle one are light, so row
  // 0, column 4 is dark and row 4, column 4 is light.
  return ((row / 3) % 2 == (col / 3) % 2) ? g_shade_light.load() : g_shade_dark.load();
}

void draw_board_grid(int fill) {
  bool image = use_image_palette();
  // The two palette calls form a pair around the drawing. A return added between them would leave
  // the first one's palette in force.
  if (image) restore_board_palette(1);
  int p = pitch(), px = g_board_px;
  if (fill) {
    for (int row = 0; row < 9; row++)
      for (int col = 0; col < 9; col++)
        fill_rect(cell_x(col), cell_y(row), cell_x(col) + p - 1, cell_y(row) + p - 1,
                  box_shade(row, col));
  }
  for (int i = 1; i <= 8; i++) {
    u32 c = (i % 3 == 0) ? g_line_thick.load() : g_line_thin.load();
    draw_line(g_draw_buf, g_board_x + i * p, g_board_y, g_board_x + i * p, g_board_y + px,
              g_draw_width, c);
    draw_line(g_draw_buf, g_board_x, g_board_y + i * p, g_board_x + px, g_board_y + i * p,
              g_draw_width, c);
  }
  if (g_edit_mode)
    draw_rect(g_board_x, g_board_y, g_board_x + px, g_board_y + px, 0x000000);
  else if (fill)
    draw_rect(g_board_x, g_board_y, g_board_x + px, g_board_y + px, g_board_colour);
  if (image) restore_board_palette(0);
}

// Digit-filter mode: 0 Cell, 1 Hatch, 2 Hide, 3 Truth, 4 None.
static int filter_mode() {
  // Bit 4 beats the two low bits. In mode 0 the lowest modifier bit switches to mode 4 for as long
  // as it is set.
  u32 f = g_digit_filter;
  int mode = (f & 4) ? 4 : (int)(f & 3);
  if (mode == 0 && (g_key_mods & 1)) mode = 4;
  return mode;
}

// Digits 1..9 of a mask that keeps digit d at bit d.
static int digit_bit_count(u32 m) { return __builtin_popcount(m & 0x3FE); }

// The mask must not be zero, since counting trailing zeros of 0 is undefined; callers first make
// sure that one digit is left.
static int single_digit(u32 m) { return __builtin_ctz(m); }

static u32 mark_colour(int index) {
  // The palette pointer is loaded once, so the null test and the lookup see the same table even if
  // it is swapped meanwhile.
  const u32* pal = g_mark_palette.load();
  if (!pal) pal = g_mark_colours;
  return (index > 0 && index < NMARK_COLOURS) ? pal[index] : 0;
}

// Digit of the shown backtracking solution in a cell, 0 when none is shown.
// Path 0 stays the logic; path i + 1 holds solution i.
static int shown_solution_digit(int cell) {
  if (g_saved_solutions <= 0) return 0;
  int i = g_cur_path - 1;
  if (i < 0 || i >= g_saved_solutions || i >= g_bt_solution_count) return 0;
  int d = g_bt_solutions[i][cell];
  return (d >= 1 && d <= 9) ? d : 0;
}

static int solution_digit(int cell) {
  int d = g_solution[cell];
  return (d >= 1 && d <= 9) ? d : 0;
}

// The virtual set takes part in the search: in the truths, with members,
// and allowed by the logic options.
static bool vset_in_search() {
  return (g_logic_opts & LOGIC_USE_VSET) && g_vset_count > 0 && g_base_bits &&
         setbit_test(g_base_bits, SET_V1);
}

// Either of the two low flag bits takes precedence over the next two; with none of the four set
// the colour is grey.
u32 vset_colour() {
  u16 f = g_set_flags[SET_V1];
  if (f & 0x3) return 0x10FF8883;
  if (f & 0xC) return 0x1088CCFF;
  return 0x10AAAAAF;
}

static bool assumed(const CandBits& bits, int cand) {
  // Candidates are numbered compactly for the search, and a negative number means this one has no
  // bit. Bit 70 is found in word 2 at position 6.
  int b = g_cand_bit[cand];
  if (b < 0 || b >= MAX_CANDS || b >= g_bit_count) return false;
  return (bits.w[b >> 5] >> (b & 31)) & 1;
}

// The 'Z', '1' or 'O' beside a candidate assumed true, false or both.
static void draw_assumption(int col, int row, int slot, int ch, u32 colour) {
  int x, y;
  cand_slot_position(col, row, slot, &x, &y);
  x += unit() - 3;
  y -= 3;
  static const int AROUND[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  // Four white copies around the letter give it an outline, so it stays readable over a coloured
  // candidate.
  for (auto& o : AROUND) draw_glyph(ch, x + o[0], y + o[1], 0xFFFFFF, COLOUR_TRANSPARENT, 0);
  draw_glyph(ch, x, y, colour, COLOUR_TRANSPARENT, 0);
}

// Tinted fill and raised bevel of a selected cell.
static void draw_selected_cell(int col, int row, u32 bg) {
  fill_cell(col, row, (colour_blend(bg, 0x0000FF, 180) & 0xFFFFFCu) | 1);
  draw_cell_bevel(col, row, 1, 2);
}

static u32 user_colour_of(int ci) {
  // Value 0 means no user colour, so the colours start at value 1, and values beyond the table
  // wrap round.
  int v = g_cell_colours[ci] & 0x0F;
  return v ? g_digit_colours[(v - 1) % NDIGIT_COLOURS] : 0;
}

// Paints cell contents over a grid that is already laid down; plain backgrounds are not refilled
// here. Within an open cell the layers go check colour, filter fill, ALS fill, user colour,
// selection and then candidates, so a later layer hides an earlier one. House outlines come after
// the cells so that no cell fill covers them.
void paint_board() {
  int mode = filter_mode();
  // Digit d sits at bit d + 5 of the filter word. A word of 0x140 shifts down to 10, bits 1 and 3,
  // so digits 1 and 3 are filtered.
  u32 digits = (g_digit_filter >> 5) & 0x3FE;  // digit d as bit d
  bool check_view = (g_view_opts & VIEW_CHECK) != 0;
  bool cand_entry = (g_logic_opts & LOGIC_CAND_ENTRY) != 0;
  bool hatch[NCELLS] = {};
  if (mode == 1) {
    for (int cell = 0; cell < NCELLS; cell++) {
      int v = g_cell_digits[cell];
      if (v < 1 || v > 9 || !(digits & (1u << v))) continue;
      int r = cell / 9, c = cell % 9;
      // A placed digit that is in the filter shades its whole row, column and box: the cells where
      // it can no longer go.
      for (int k = 0; k < NCELLS; k++)
        if (k / 9 == r || k % 9 == c || box_of(k / 9, k % 9) == box_of(r, c)) hatch[k] = true;
    }
  }
  if (g_view_opts & VIEW_KILL_MARKS) draw_dead_marks();
  bool image = use_image_palette();
  if (image) restore_board_palette(1);
  bool vset = vset_in_search();
  bool pick = g_pick_active != 0;
  for (int row = 0; row < 9; row++) {
    for (int col = 0; col < 9; col++) {
      int cell = row * 9 + col;
      int ci = col * 9 + row;  // cell layers run column by row
      u32 bg = box_shade(row, col);
      if (g_layout_opts & LAYOUT_WARN_ERRORS) {
        u8 cm = g_check_marks[ci];
        if (cm & 0xC0) {
          bg = g_cell_pattern_colours[cm & 0x0F];
          fill_cell(col, row, bg);
        }
      }
      const u8* b = &g_grid[cand_at(row, col, 0)];
      u32 live = 0;
      int placed = 0;
      for (int d = 0; d < 9; d++) {
        if ((b[d] & 3) == GRID_PLACED && !placed) placed = d + 1;
        if (b[d] & GRID_LIVE) live |= 1u << (d + 1);
      }
      bool cell_selected = pick && g_cell_sel[ci];
      u32 user = user_colour_of(ci);
      if (!placed) {
        u32 fill = bg;
        if (mode == 1 && hatch[cell]) {
          fill = 0x404041;
        } else if ((mode == 0 || mode == 4) && !check_view && (live & digits)) {
          // With digits 1 and 3 filtered, a cell holding exactly 1 and 3 turns almost black, and
          // one holding 1, 3 and 5 turns grey. A cell with 1 and 5 keeps its background in mode 0,
          // which wants the full filter, but takes the colour of digit 1 in mode 4.
          u32 hit = live & digits;
          if (live == digits)
            fill = 0x000001;
          else if (mode == 0)
            fill = (live & digits) == digits ? 0x707071
                   : digit_bit_count(digits) == 1  ? g_filter_digit_colours[single_digit(digits) - 1]
                                             : bg;
          else
            fill = digit_bit_count(hit) == 1 ? g_filter_digit_colours[single_digit(hit) - 1] : 0x707071;
        }
        if (fill != bg) fill_cell_inner(col, row, fill);
        int als = g_als_cell_number[ci];
        if ((g_view_opts & VIEW_ALS_HIGHLIGHT) && !check_view && als)
          fill_cell_inner(col, row, g_digit_colours[(als - 1) % NDIGIT_COLOURS]);
        if (user) draw_cell_colour(col, row, user);
        if (cell_selected) draw_selected_cell(col, row, bg);
        int sol = shown_solution_digit(cell);
        for (int d = 1; d <= 9; d++) {
          int k = cand_at(row, col, d - 1);
          u8 gb = b[d - 1];
          bool live_cand = (gb & GRID_LIVE) != 0;
          // Starting from the background colour means a candidate that no rule below picks is not
          // drawn.
          u32 colour = bg;
          if (check_view) {
            if (gb & (GRID_CHECK_A | GRID_CHECK_B)) colour = g_colour_ink;
          } else if (live_cand) {
            // The colour is settled by rank: the shown solution's digit, then the marking colour,
            // then the path mark in candidate entry, and plain ink last.
            int cc = g_cand_colours[k];
            if (sol == d)
              colour = mark_colour(6);
            else if (cc > 0 && cc < NMARK_COLOURS)
              colour = mark_colour(cc);
            else if (cand_entry && (gb & GRID_PATH))
              colour = CAND_PATH;
            else
              colour = g_colour_ink;
            if (pick && g_cand_sel[k]) {
              // Plain ink has no fill to brighten, so a selected candidate in ink borrows marking
              // colour 11; other colours are blended towards white. On a selected cell, itself
              // drawn raised, the candidate is sunken to stand apart.
              u32 lit = colour == g_colour_ink ? mark_colour(11)
                                               : (colour_blend(colour & 0xFFFFFF, 0xFFFFFF, 150) &
                                                  0xFFFFFCu) | 3;
              colour = (lit & 0xFFFFFF) | (cell_selected ? CAND_SUNKEN : CAND_RAISED);
            }
            // While the virtual set takes part in the search, true candidates show it by colour;
            // otherwise they get a frame, drawn before the glyph.
            if (gb & GRID_TRUE) {
              if (vset)
                colour = cc == 10 ? (mark_colour(10) | CAND_RAISED) : vset_colour();
              else
                draw_true_frame(col, row, d);
            }
          } else {
            // A solution digit that has been removed from a flagged cell is shown shadowed. The
            // elimination zone colour replaces it when both apply.
            if ((g_check_marks[ci] & 0x80) && solution_digit(cell) == d) colour = COLOUR_SHADOWED;
            if ((g_view_opts & VIEW_MARK_LOGIC) && (g_logic_marks[k] & 0x08)) colour = mark_colour(13);
          }
          // The box has to go down before the glyph, or it would cover the digit.
          if (!check_view && mode == 2 && (digits & (1u << d)))
            draw_cand_box(col, row, d, g_cand_box_colours[d - 1]);
          draw_cand_glyph(d, col, row, d, colour, bg);
          if (g_tl_state && live_cand) {
            bool t = assumed(g_truth_marks, k), f = assumed(g_link_marks, k);
            u32 ink = (gb & GRID_TEMP) ? 0xF00063 : 0x000003;
            if (t && f)
              draw_assumption(col, row, d, 'Z', ink);
            else if (t)
              draw_assumption(col, row, d, '1', ink);
            else if (f)
              draw_assumption(col, row, d, 'O', ink);
          } else if (gb & (GRID_TEMP | GRID_USER)) {
            draw_kill_mark(col, row, d, gb & (GRID_TEMP | GRID_USER));
          }
        }
      } else {
        if (cell_selected)
          draw_selected_cell(col, row, bg);
        else if (g_view_opts & VIEW_CELL_TILES)
          draw_cell_bevel(col, row, 1, 2);
        int k = cand_at(row, col, placed - 1);
        int cc = g_cand_colours[k];
        u32 colour;
        // A digit the checks flag stays visible even while placed digits are hidden.
        if (g_check_marks[ci] & 0x40) {
          // Leaving the cell here also skips its user colour and filter fill, so the shadowed
          // digit stands on the cell as painted so far.
          draw_cand_glyph(placed, col, row, 0, COLOUR_SHADOWED, bg);
          continue;
        }
        if (g_view_opts & VIEW_HIDE_ASSIGNED) continue;
        if (cc > 0 && cc < NMARK_COLOURS)
          colour = mark_colour(cc);
        else
          colour = (g_view_opts & VIEW_LITE_ASSIGNED) ? 0x606061 : g_colour_grey.load();
        if (mode == 1 && hatch[cell])
          fill_cell_inner(col, row,
                          (digits & (1u << placed)) ? g_filter_digit_colours[placed - 1] : 0x404041);
        else if (check_view && mode == 0 && (digits & (1u << placed)))
          fill_cell_inner(col, row, g_filter_digit_colours[placed - 1]);
        if (user) draw_cell_colour(col, row, user);
        // Cutting off the bits above the colour drops raised and sunken styles, which belong to
        // small candidates.
        draw_cand_glyph(placed, col, row, 0, colour & 0xFFFFFF, bg);
      }
    }
  }
  if (g_morph_pick_state != 0) {
    int r = g_pick_row, c = g_pick_col, d = g_pick_digit;
    if (r >= 0 && r < 9 && c >= 0 && c < 9 && d >= 0 && d < 9) {
      // Row, column and cell set of the picked candidate: row 2, column 5, digit index 3 gives
      // sets 21, 129 and 185. With the highlight cleared, outline_set draws them raised.
      for (int s : {9 * r + d, 81 + 9 * c + d, 162 + 9 * r + c}) {
        g_sets[s].highlight = 0;
        outline_set(s);
      }
    }
  } else {
    outline_marked_sets();
  }
  // Highlights last for one paint, so mark_path_colours or another marker has to set them again
  // before the next.
  for (int s = 0; s < NHOUSES; s++) g_sets[s].highlight = 0;
  if (image) restore_board_palette(0);
}

// SetBits of the shown path, else the current pair.
static bool shown_setbits(const u8** base, const u8** cover) {
  int n = g_cur_path;
  if (n >= 0 && n < g_path_count && n < MAX_PATHa) {
    const PathRecord& p = g_paths[n];
    // Both offsets must leave room for a whole bit set inside the store. If not, the current pair
    // is used, and it counts only when neither pointer is null.
    if (p.base_bits >= 0 && p.base_bits + SETBITS_BYTES <= (int)sizeof g_path_setbits &&
        p.cover_bits >= 0 && p.cover_bits + SETBITS_BYTES <= (int)sizeof g_path_setbits) {
      *base = g_path_setbits + p.base_bits;
      *cover = g_path_setbits + p.cover_bits;
      return true;
    }
  }
  *base = g_base_bits;
  *cover = g_cover_bits;
  return g_base_bits && g_cover_bits;
}

// Must run before paint_board, which uses up the highlights. A set that is both truth and link
// counts as a truth.
void mark_path_colours() {
  const u8 *base, *cover;
  if (!shown_setbits(&base, &cover)) return;
  for (int s = 0; s < NHOUSES; s++) {
    bool truth = setbit_test(base, s);
    bool link = !truth && setbit_test(cover, s);
    if (!truth && !link) continue;
    // Truths stand out raised, links sunken.
    g_sets[s].highlight |= truth ? 0x08 : 0x04;
    if (!truth) continue;
    const SetRecord& sr = g_sets[s];
    int n = sr.live_count > 9 ? 9 : sr.live_count;
    for (int i = 0; i < n; i++) {
      int k = sr.member_cands[i];
      // Truth members receive colour 1 only where no colour is set yet, so earlier markings are
      // kept.
      if (k >= 0 && k < NCANDS && !g_cand_colours[k]) g_cand_colours[k] = 1;
    }
  }
  for (int k = 0; k < NCANDS; k++) {
    if (!(g_grid[k] & GRID_LIVE)) continue;
    u8 m = g_logic_marks[k];
    // These marks overwrite the truth colour. Bit 4 wins over the rest: a mark of 7 gives colour
    // 4, a mark of 3 gives colour 3, and 1 or 2 alone gives colour 2.
    if (m & 4)
      g_cand_colours[k] = 4;
    else if ((m & 3) == 3)
      g_cand_colours[k] = 3;
    else if (m & 3)
      g_cand_colours[k] = 2;
  }
}

// A plain picture without marks, filters or selection: a placed digit takes the whole cell,
// otherwise the live candidates are drawn in ink.
void draw_all_candidates(int fill) {
  if (fill) draw_board_grid(1);
  for (int row = 0; row < 9; row++)
    for (int col = 0; col < 9; col++) {
      const u8* b = &g_grid[cand_at(row, col, 0)];
      u32 bg = box_shade(row, col);
      int placed = 0;
      for (int d = 0; d < 9 && !placed; d++)
        if ((b[d] & 3) == GRID_PLACED) placed = d + 1;
      if (placed) {
        draw_cand_glyph(placed, col, row, 0, g_colour_grey, bg);
        continue;
      }
      for (int d = 1; d <= 9; d++)
        if (b[d - 1] & GRID_LIVE) draw_cand_glyph(d, col, row, d, g_colour_ink, bg);
    }
}

void draw_one_candidate(int col, int row, int digit, u32 colour) {
  if (col < 0 || col > 8 || row < 0 || row > 8 || digit < 1 || digit > 9) return;
  draw_cand_glyph(digit, col, row, digit, colour, box_shade(row, col));
}

// Family order of the minimap and its colours: rows, columns, cells, boxes.
static const u32 FAMILY_COLOURS[4] = {0xC04080, 0x309060, 0x4080C0, 0xAF8073};
static const u32 FAMILY_NAME_COLOURS[4] = {0xAA0000, 0x008800, 0x0000AA, 0x880044};

void draw_sets_minimap(int x, int y) {
  static const char* NAMES[4] = {"Rows RN", "Cols CN", "Cells CR", "Boxes BN"};
  draw_text(x + 8, y - 26, "Sets", 0x000000, COLOUR_TRANSPARENT, 0);
  for (int f = 0; f < 4; f++) {
    int t = y + 82 * f;
    draw_text(x, t - 12, NAMES[f], FAMILY_NAME_COLOURS[f], COLOUR_TRANSPARENT, 0);
    fill_rect(x - 1, t - 1, x + 63, t + 63, 0x606060);
    draw_rect(x - 1, t - 1, x + 63, t + 63, 0x999999);
    for (int j = 0; j < 9; j++)
      for (int k = 0; k < 9; k++) {
        int set = f * 81 + 9 * j + k;
        // Cell sets are laid out like the board, column across and row down. The other families
        // put the house across and its second index down. Cell set 193, row 3, column 4, lands 28
        // pixels right and 21 down.
        int sx = f == 2 ? x + 7 * k : x + 7 * j;
        int sy = f == 2 ? t + 7 * j : t + 7 * k;
        u32 c = (g_set_flags[set] & SETF_SELECTED) ? FAMILY_COLOURS[f]
                : ((j / 3) % 2 == (k / 3) % 2)     ? 0xE4E2D7
                                                    : g_board_colour.load();
        fill_rect(sx, sy, sx + 5, sy + 5, c);
      }
  }
}

// One legend swatch: glyph '8' in the swatch colour's style.
static void legend_swatch(int x, int y, u32 colour, bool black) {
  u32 rgb = colour & 0xFFFFFF;
  // The same contrast rule as in draw_cand_glyph; the two must stay alike for the legend to match
  // the board.
  int weight = (int)((rgb >> 16) & 0x3F) + (int)((rgb >> 8) & 0xFF) + (int)(rgb & 0x3F);
  u32 fg = black ? 0x000003 : (weight < 205 ? 0xFFFFFF : 0x000003);
  if (colour & CAND_RAISED)
    draw_glyph_raised('8', x, y, fg, rgb, 2);
  else if (unit() >= 13)
    draw_glyph_round('8', x, y, fg, rgb, 2);
  else
    draw_glyph_octagon('8', x, y, fg, rgb, 2);
}

// Legend beside the board: what the shown markings mean. The truth and link
// families are named here; their 3D bar swatches belong to the cube raster.
static void draw_legend() {
  // An entry appears only when its marking is in use, so the colours in g_cand_colours are
  // collected first.
  bool used[NMARK_COLOURS] = {};
  for (int k = 0; k < NCANDS; k++)
    if (g_cand_colours[k] < NMARK_COLOURS) used[g_cand_colours[k]] = true;
  bool zone = false;
  if (g_view_opts & VIEW_MARK_LOGIC)
    for (int k = 0; k < NCANDS && !zone; k++)
      zone = !(g_grid[k] & GRID_LIVE) && (g_logic_marks[k] & 0x08);
  bool fam_truth[4] = {}, fam_link[4] = {};
  const u8 *base, *cover;
  if (shown_setbits(&base, &cover))
    for (int s = 0; s < NHOUSES; s++) {
      // Truths are tested first, as in mark_path_colours, so a set in both lists is named once.
      if (setbit_test(base, s))
        fam_truth[s / 81] = true;
      else if (setbit_test(cover, s))
        fam_link[s / 81] = true;
    }
  bool truths = used[1] || fam_truth[0] || fam_truth[1] || fam_truth[2] || fam_truth[3];
  struct Line {
    bool on;
    u32 colour;
    const char* text;
    bool black;
  };
  const Line lines[] = {
      {truths, 0x0381FF, "Candidate", false},
      {used[2] || used[5], 0xFF5703, "Eliminate", false},
      {used[3], 0xFF0303, "Cannibal", false},
      {used[4], 0x03D503, "Assignment", false},
      {zone, 0xEE9943, "Elim. Zone", true},
      {used[6], 0x575757, "AUR Cand.", false},
      {used[10], 0x10DFDF03, "True Cand.", false},
      {used[7], 0x10C060F3, "Fish Fin", false},
      {vset_in_search(), vset_colour(), "Virt. SIS", false},
  };
  int x = g_legend_x, y = g_legend_y + 22;
  // Beside the smaller grids the solution grid reaches down into the
  // column: the legend then starts below it.
  int gx0, gy0, gx1, gy1;
  if (solution_grid_box(&gx0, &gy0, &gx1, &gy1) && gx1 >= x - 4 && gx0 < x + LEGEND_COLUMN_WIDTH &&
      y < gy1 + LEGEND_GRID_GAP)
    y = gy1 + LEGEND_GRID_GAP;
  for (const Line& l : lines) {
    if (!l.on) continue;
    legend_swatch(x, y, l.colour, l.black);
    draw_text(x + 20, y + 2, l.text, 0x000000, COLOUR_TRANSPARENT, 0);
    // The position moves on only for entries that were drawn, which leaves no gaps in the list.
    y += 16;
  }
  struct Family {
    bool on;
    const char* text;
    u32 colour;
  };
  const Family truth_fams[] = {{fam_truth[0], "Row", 0xC04080},
                               {fam_truth[1], "Col", 0x309060},
                               {fam_truth[3], "Box", 0xAF8073},
                               {fam_truth[2], "Cell", 0x4080C0}};
  // Row and column links share one entry because they share one colour.
  const Family link_fams[] = {{fam_link[0] || fam_link[1], "R/C", 0x808080},
                              {fam_link[3], "Box", 0xC0907C},
                              {fam_link[2], "Cell", 0x808080}};
  // Works on y by reference, so the links start below the last truth line. A group with no family
  // in use prints nothing, not even its title.
  auto heading = [&](const char* name, const Family* fams, int n) {
    bool any = false;
    for (int i = 0; i < n; i++) any |= fams[i].on;
    if (!any) return;
    y += 4;
    draw_text(x, y, name, 0x707073, COLOUR_TRANSPARENT, 2);
    y += 18;
    for (int i = 0; i < n; i++) {
      if (!fams[i].on) continue;
      draw_legend_swatch_3d(x + 2, y + 3, fams[i].colour);
      draw_text(x + 20, y, fams[i].text, fams[i].colour, COLOUR_TRANSPARENT, 0);
      y += 16;
    }
  };
  heading("Truths", truth_fams, 4);
  heading("Links", link_fams, 3);
}

void paint_view(int fill) {
  // The target is chosen first because the drawing below goes to whichever buffer is current.
  select_draw_target(1);
  if (fill) draw_board_grid(1);
  paint_board();
  set_board_in_frame();
  if (!(g_layout_opts & LAYOUT_LEGEND) || g_spinning) return;
  if (g_path_count <= 0 && !g_set_entry_legend) return;
  // A large layout with units of 12 or more is painted without the legend.
  if (g_cell_unit >= 12 && (g_layout_opts & LAYOUT_LARGE)) return;
  draw_legend();
}
