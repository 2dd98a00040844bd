#include "engine/render/board_painter.h"

#include "engine/core/grid.h"
#include "engine/host.h"
#include "engine/render/fonts.h"
#include "engine/render/geometry.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/render/shared_counters.h"

int g_spread_layout;
int g_cand_style = 1;
int g_cand_font = 2;

const u32 g_cell_pattern_colours[16] = {
    0x000000, 0xA0A0A0, 0x709070, 0x7088A0, 0xFFA093, 0xFFFF93, 0xE0A0A3, 0xE0E0A3,
    0x8080A0, 0x80A080, 0x909091, 0xA89091, 0x90A891, 0x9090A9, 0xA8A891, 0x90A89D};
const u32 g_cand_box_colours[9] = {0xDCDC01, 0x6EDC01, 0x00DCDD, 0x4A4ADD, 0xDC6E01,
                                   0x00DC6D, 0xB84AB9, 0x006EDD, 0xDC4A49};
const u32 g_filter_digit_colours[9] = {0xFFFF01, 0x80FF01, 0x00FFFD, 0x5555FD, 0xFF8001,
                                       0x00FF81, 0xD555D5, 0x0080FD, 0xFF2B29};

static const int SLOT_COL[10] = {1, 0, 1, 2, 0, 1, 2, 0, 1, 2};
static const int SLOT_ROW[10] = {1, 0, 0, 0, 1, 1, 1, 2, 2, 2};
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

void draw_cand_glyph(int digit, int col, int row, int slot, u32 colour, u32 cell_bg) {
  int x, y;
  cand_slot_position(col, row, slot, &x, &y);
  int ch = '0' + digit;
  if (slot == 0 || slot >= 10) {
    if (g_layout_opts & 0x200) {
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
    u32 faint = ((g_board_colour / 2) + g_board_colour_dark) / 2;
    if (colour == cell_bg || colour == faint) colour = cell_bg;
    draw_glyph(ch, x, y, colour, COLOUR_TRANSPARENT, 6);
    return;
  }
  if (colour == cell_bg) return;
  if (colour == COLOUR_KILLED) {
    draw_glyph(ch, x, y, 0xCC0003, COLOUR_TRANSPARENT, g_cand_font);
    return;
  }
  if (colour == g_colour_ink) {
    u32 fg = 0x505053;
    if (g_view_opts & 0x8000000) {
      u8 b = g_grid[row * 81 + col * 9 + (digit - 1 >= 0 && digit - 1 < 9 ? digit - 1 : 0)];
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

void fill_cell(int col, int row, u32 colour) {
  int x = cell_x(col), y = cell_y(row), p = pitch();
  fill_rect(x + 1, y + 1, x + p - 1, y + p - 1, colour);
}

void fill_cell_inner(int col, int row, u32 colour) {
  int x = cell_x(col), y = cell_y(row), p = pitch();
  fill_rect(x + 3, y + 3, x + p - 3, y + p - 3, colour);
}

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
  if (unit() == 14) {
    slot_box(col, row, slot, 2, &x0, &y0, &x1, &y1);
    draw_rect(x0, y0, x1, y1, 0x777777);
  }
}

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
  if (g_view_opts & 0x40000000) return;
  int c0, r0, c1, r1;
  if (!set_cells(set, &c0, &r0, &c1, &r1)) return;
  bool sunken = (g_sets[set].highlight & 0x04) != 0;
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

static bool use_image_palette() { return (g_layout_opts & 0x20) || g_pfe_kind != 0; }

static u32 box_shade(int row, int col) {
  return ((row / 3) % 2 == (col / 3) % 2) ? g_shade_light.load() : g_shade_dark.load();
}

void draw_board_grid(int fill) {
  bool image = use_image_palette();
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
  u32 f = g_digit_filter;
  int mode = (f & 4) ? 4 : (int)(f & 3);
  if (mode == 0 && (g_key_mods & 1)) mode = 4;
  return mode;
}

static int popcount9(u32 m) { return __builtin_popcount(m & 0x3FE); }

static int single_digit(u32 m) { return __builtin_ctz(m); }

void paint_board() {
  int mode = filter_mode();
  u32 digits = (g_digit_filter >> 5) & 0x3FE;  // digit d as bit d
  bool check_view = (g_view_opts & 0x8000000) != 0;
  bool cand_entry = (g_logic_opts & 0x4000000) != 0;
  bool hatch[NCELLS] = {};
  if (mode == 1) {
    for (int cell = 0; cell < NCELLS; cell++) {
      int v = g_cell_digits[cell];
      if (v < 1 || v > 9 || !(digits & (1u << v))) continue;
      int r = cell / 9, c = cell % 9;
      for (int k = 0; k < NCELLS; k++)
        if (k / 9 == r || k % 9 == c || box_of(k / 9, k % 9) == box_of(r, c)) hatch[k] = true;
    }
  }
  bool image = use_image_palette();
  if (image) restore_board_palette(1);
  for (int row = 0; row < 9; row++) {
    for (int col = 0; col < 9; col++) {
      u32 bg = box_shade(row, col);
      const u8* b = &g_grid[row * 81 + col * 9];
      u32 live = 0;
      int placed = 0;
      for (int d = 0; d < 9; d++) {
        if ((b[d] & 3) == GRID_PLACED && !placed) placed = d + 1;
        if (b[d] & GRID_LIVE) live |= 1u << (d + 1);
      }
      int cell = row * 9 + col;
      if (!placed) {
        u32 fill = bg;
        if (mode == 1 && hatch[cell]) {
          fill = 0x404041;
        } else if ((mode == 0 || mode == 4) && !check_view && (live & digits)) {
          u32 hit = live & digits;
          if (live == digits)
            fill = 0x000001;
          else if (mode == 0)
            fill = (live & digits) == digits ? 0x707071
                   : popcount9(digits) == 1  ? g_filter_digit_colours[single_digit(digits) - 1]
                                             : bg;
          else
            fill = popcount9(hit) == 1 ? g_filter_digit_colours[single_digit(hit) - 1] : 0x707071;
        }
        if (fill != bg) fill_cell_inner(col, row, fill);
        for (int d = 1; d <= 9; d++) {
          u8 gb = b[d - 1];
          bool is_live = (gb & GRID_LIVE) != 0;
          u32 colour = bg;
          if (check_view) {
            if (gb & (GRID_CHECK_A | GRID_CHECK_B)) colour = g_colour_ink;
          } else if (is_live) {
            colour = (cand_entry && (gb & GRID_PATH)) ? (u32)CAND_PATH : g_colour_ink.load();
            if (gb & GRID_TRUE) draw_true_frame(col, row, d);
          }
          if (!check_view && mode == 2 && (digits & (1u << d)))
            draw_cand_box(col, row, d, g_cand_box_colours[d - 1]);
          draw_cand_glyph(d, col, row, d, colour, bg);
          if (gb & (GRID_TEMP | GRID_USER)) draw_kill_mark(col, row, d, gb & (GRID_TEMP | GRID_USER));
        }
      } else {
        if (g_view_opts & 0x40000000) draw_cell_bevel(col, row, 1, 2);
        if (g_view_opts & 0x800000) continue;
        if (mode == 1 && hatch[cell])
          fill_cell_inner(col, row,
                          (digits & (1u << placed)) ? g_filter_digit_colours[placed - 1] : 0x404041);
        else if (check_view && mode == 0 && (digits & (1u << placed)))
          fill_cell_inner(col, row, g_filter_digit_colours[placed - 1]);
        u32 colour = (g_view_opts & 0x20000) ? 0x606061 : g_colour_grey.load();
        draw_cand_glyph(placed, col, row, 0, colour, bg);
      }
    }
  }
  outline_marked_sets();
  for (int s = 0; s < NHOUSES; s++) g_sets[s].highlight = 0;
  if (image) restore_board_palette(0);
}

void paint_view(int fill) {
  select_draw_target(1);
  if (fill) draw_board_grid(1);
  paint_board();
  set_board_in_frame();
}
