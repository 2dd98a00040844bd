/*
 * Draws lines, boxes, bevels and bitmap glyphs into the buffer that set_draw_target selected,
 * which must happen first. Rectangles, bevels, the cursor and the outlines of shapes are built
 * from draw_line, while glyphs go pixel by pixel through set_pixel. Both routes end in put, which
 * tests no bounds, so the callers of put have to do the clipping. The target's buffer, width and
 * height are shared globals that every later drawing call reads.
 */
#include "engine/render/raster.h"

#include <cstdlib>
#include <utility>

#include "engine/host.h"
#include "engine/render/fonts.h"
#include "engine/render/geometry.h"
#include "engine/search/cover_groups.h"

u8* g_draw_buf;
int g_draw_width;
int g_draw_height;
i16 g_cursor_x;
i16 g_cursor_y;

void set_draw_target(u8* buf, int width, int height) {
  // A size that is not positive becomes 0, and the bounds tests then reject every pixel.
  g_draw_buf = buf;
  g_draw_width = width > 0 ? width : 0;
  g_draw_height = height > 0 ? height : 0;
}

void set_draw_target(u8* buf, int width) {
  int height = 0;
  if (buf == g_frame_rgb && width == FRAME_WIDTH) height = FRAME_HEIGHT;
  // The board image holds rows of width pixels, at most BOARD_IMAGE_MAX of them.
  if (buf == g_board_rgb && width > 0 && width <= BOARD_IMAGE_MAX) height = width;
  set_draw_target(buf, width, height);
}

// Height of a buffer that draw_line is handed: only the current target is known.
static int height_of(const u8* buf, int width) {
  // A buffer or width that differs from the current target yields 0, which makes draw_line return
  // without drawing.
  return (buf == g_draw_buf && width == g_draw_width) ? g_draw_height : 0;
}

// Stores blue first, then green and red. The caller guarantees that x and y lie inside the buffer.
static inline void put(u8* buf, int width, int x, int y, u32 colour) {
  u8* p = buf + ((long)y * width + x) * 3;
  p[0] = (u8)colour;
  p[1] = (u8)(colour >> 8);
  p[2] = (u8)(colour >> 16);
}

static inline void plot(u8* buf, int width, int height, int x, int y, u32 colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  put(buf, width, x, y, colour);
}

void set_pixel(int x, int y, u32 colour) {
  if (!g_draw_buf) return;
  plot(g_draw_buf, g_draw_width, g_draw_height, x, y, colour);
}

void draw_line(u8* buf, int x0, int y0, int x1, int y1, int width, u32 colour) {
  int height = height_of(buf, width);
  if (!buf || width <= 0 || height <= 0) return;
  if (x0 >= width) x0 = width - 1;
  if (x1 >= width) x1 = width - 1;
  if (x0 == x1 && y0 == y1) {
    plot(buf, width, height, x0, y0, colour);
    return;
  }
  if (y0 == y1) {
    if (y0 < 0 || y0 >= height) return;
    int a = x0 < x1 ? x0 : x1;
    int b = x0 < x1 ? x1 : x0;
    // With a raised to 0 and both ends already limited to width - 1, the loop may use put
    // directly. A line wholly left of the target has b below 0, so nothing is drawn.
    if (a < 0) a = 0;
    for (int x = a; x <= b; x++) put(buf, width, x, y0, colour);
    return;
  }
  int dx = std::abs(x1 - x0);
  int dy = std::abs(y1 - y0);
  if (dy <= dx) {
    // Swapping the ends makes x rise, so a line covers the same pixels whichever end is given
    // first.
    if (x0 > x1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    int step = y0 < y1 ? 1 : -1;
    // The sign of err decides when y moves. From (0, 0) to (5, 2) it starts at -1 and the rows
    // come out as 0, 0, 1, 1, 2, 2.
    int err = 2 * dy - dx;
    int y = y0;
    plot(buf, width, height, x0, y, colour);
    for (int x = x0 + 1; x <= x1; x++) {
      if (err > 0) {
        y += step;
        err += 2 * (dy - dx);
      } else {
        err += 2 * dy;
      }
      plot(buf, width, height, x, y, colour);
    }
  } else {
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    int step = x0 < x1 ? 1 : -1;
    int err = 2 * dx - dy;
    int x = x0;
    plot(buf, width, height, x, y0, colour);
    for (int y = y0 + 1; y <= y1; y++) {
      // A tie steps sideways at once here, while the flatter branch waits one pixel. Changing
      // either test shifts the pixels of such lines.
      if (err >= 0) {
        x += step;
        err += 2 * (dx - dy);
      } else {
        err += 2 * dx;
      }
      plot(buf, width, height, x, y, colour);
    }
  }
}

// Both corners are included. Rows are clipped here and columns in draw_line; with a target height
// of 0 the last row is -1 and the loop does not run.
void fill_rect(int x0, int y0, int x1, int y1, u32 colour) {
  if (y0 > y1) std::swap(y0, y1);
  int top = y0 < 0 ? 0 : y0;
  int bottom = y1 < g_draw_height ? y1 : g_draw_height - 1;
  for (int y = top; y <= bottom; y++) draw_line(g_draw_buf, x0, y, x1, y, g_draw_width, colour);
}

void draw_rect(int x0, int y0, int x1, int y1, u32 colour) {
  if (y0 > y1) std::swap(y0, y1);
  if (y0 < 0) y0 = 0;
  draw_line(g_draw_buf, x0, y0, x1, y0, g_draw_width, colour);
  draw_line(g_draw_buf, x1, y0, x1, y1, g_draw_width, colour);
  draw_line(g_draw_buf, x1, y1, x0, y1, g_draw_width, colour);
  draw_line(g_draw_buf, x0, y1, x0, y0, g_draw_width, colour);
}

// Draws depth rings outside the rectangle, the first one pixel away: x = 10 and w = 20 give
// columns 9 to 31, then 8 to 32. The area from x to x + w stays untouched.
void draw_bevel(int x, int y, int w, int h, int depth, int raised) {
  if (depth <= 0) return;
  u32 light = 0xEEEEEE, dark = 0x808080;
  // Depths 2 and 3 both finish on 0xFEFEFE and 0xC0C0C0. Keep depth at 3 or less, since further
  // steps carry from one channel into the next.
  u32 light_step = depth == 3 ? 0x080808 : 0x101010;
  u32 dark_step = depth == 3 ? 0x202020 : 0x404040;
  for (int k = 0; k < depth; k++) {
    int ax = x - 1 - k, ay = y - 1 - k;
    int bx = x + w + 1 + k, by = y + h + 1 + k;
    u32 top_left = raised ? light : dark;
    u32 bottom_right = raised ? dark : light;
    draw_line(g_draw_buf, ax, ay, bx, ay, g_draw_width, top_left);
    draw_line(g_draw_buf, ax, ay, ax, by, g_draw_width, top_left);
    // Drawn after the top and left sides, so the two corners they share take the bottom-right
    // colour.
    draw_line(g_draw_buf, ax, by, bx, by, g_draw_width, bottom_right);
    draw_line(g_draw_buf, bx, ay, bx, by, g_draw_width, bottom_right);
    light += light_step;
    dark += dark_step;
  }
}

void draw_frame_stack(int x, int y, int w, int h, int depth) {
  if (g_pfe_kind != 0) {
    draw_bevel(x, y, w, h, depth, 1);
    return;
  }
  if ((g_logic_opts & LOGIC_COVER_GROUPS) && g_cover_group_count >= 2) {
    // The shifted frames come first so that the one at (x, y) lies in front. Two groups show two
    // frames, three or more show three, each one ring thinner than depth.
    int d = depth - 1;
    draw_bevel(x + 4, y - 4, w, h, d, 1);
    if (g_cover_group_count >= 3) draw_bevel(x + 8, y - 8, w, h, d, 1);
    draw_bevel(x, y, w, h, d, 1);
    return;
  }
  draw_bevel(x, y, w, h, depth, 0);
}

void draw_cursor_cross() {
  int x = g_cursor_x, y = g_cursor_y;
  draw_line(g_draw_buf, x - 8, y, x + 8, y, g_draw_width, 0x000000);
  draw_line(g_draw_buf, x, y - 8, x, y + 8, g_draw_width, 0x000003);
}

// Mode 0 draws the cross at the stored position and ignores x and y, mode 1 stores a position
// computed from them, and mode 2 stores the frame's centre. Other modes do nothing.
void set_cursor(i16 x, i16 y, int mode) {
  if (mode == 0) {
    draw_cursor_cross();
  } else if (mode == 1) {
    g_cursor_x = (i16)(x + 685 + g_pan_x - g_view_x - g_board_px);
    g_cursor_y = (i16)(y + 535 + g_pan_y - g_view_y - g_board_px);
  } else if (mode == 2) {
    g_cursor_x = FRAME_WIDTH / 2;
    g_cursor_y = FRAME_HEIGHT / 2;
  }
}

// Returns the widest row in pixels, which draw_text uses as the advance. An unknown font or
// character returns 0 and draws nothing.
int draw_glyph(int ch, int x, int y, u32 fg, u32 bg, int font) {
  if (font < 0 || font >= NFONTS || !g_font_glyphs[font]) return 0;
  const FontEntry& f = font_table[font];
  if (ch < 0 || ch >= f.glyphs) return 0;
  const u8* g = g_font_glyphs[font] + (long)ch * f.cell_width * f.rows;
  int widest = 0;
  for (int r = 0; r < f.rows; r++) {
    // Skipped before it is measured, so a glyph wholly above the target returns 0.
    if (y + r < 0) continue;
    const u8* row = g + (long)r * f.cell_width;
    int col = 0;
    for (; col < f.cell_width; col++) {
      u8 code = row[col];
      // The end code makes glyphs proportional; a row without one counts the full cell width.
      if (code == GLYPH_ROW_END) break;
      if (code == GLYPH_INK)
        set_pixel(x + col, y + r, fg);
      else if (code == GLYPH_BACK && bg != COLOUR_TRANSPARENT)
        set_pixel(x + col, y + r, bg);
    }
    if (col > widest) widest = col;
  }
  return widest;
}

int draw_text(int x, int y, const char* s, u32 fg, u32 bg, int font) {
  int total = 0;
  // A byte above 127 turns negative here, and draw_glyph rejects it with width 0. A null string
  // returns 0.
  for (; s && *s; s++) total += draw_glyph((signed char)*s, x + total, y, fg, bg, font);
  return total;
}

int draw_text_vertical(int x, int y, const char* s, u32 fg, u32 bg, int font) {
  if (font < 0 || font >= NFONTS) return 0;
  int step = font_table[font].line_height;
  int total = 0;
  for (; s && *s; s++) {
    draw_glyph((signed char)*s, x, y + total, fg, bg, font);
    // The step is added even when the character has no glyph, so the result depends only on the
    // length and the font.
    total += step;
  }
  return total;
}

int draw_glyph_shadowed(int ch, int x, int y, u32 fg, u32 shadow, u32 bg, int font) {
  // The shadow is the glyph drawn one pixel right and one pixel down. The last pass is transparent
  // so that its background does not wipe out the shadow.
  draw_glyph(ch, x + 1, y, shadow, bg, font);
  draw_glyph(ch, x, y + 1, shadow, bg, font);
  return draw_glyph(ch, x, y, fg, COLOUR_TRANSPARENT, font);
}

// Fill spans of the two shapes, rows y + 1 onwards: first and last column.
struct Span {
  i8 from, to;
};
static const Span ROUND_SPANS[] = {{1, 5},  {-1, 7}, {-2, 8}, {-2, 8}, {-3, 9}, {-3, 9}, {-3, 9},
                                   {-3, 9}, {-3, 9}, {-2, 8}, {-2, 8}, {-1, 7}, {1, 5}};
static const Span OCTAGON_SPANS[] = {{0, 6},  {-1, 7}, {-2, 8}, {-3, 8}, {-3, 8}, {-3, 8},
                                     {-3, 8}, {-3, 8}, {-2, 8}, {-1, 7}, {0, 6}};

static void hline(int xa, int xb, int y, u32 colour) {
  if (y < 0) return;
  draw_line(g_draw_buf, xa, y, xb, y, g_draw_width, colour);
}

void draw_round_square(int x, int y, u32 fill) {
  int n = sizeof ROUND_SPANS / sizeof ROUND_SPANS[0];
  for (int i = 0; i < n; i++) {
    int row = y + 1 + i;
    hline(x + ROUND_SPANS[i].from, x + ROUND_SPANS[i].to, row, fill);
    // A dark pixel on the left and a white one on the right of each row make the shape look
    // sunken.
    set_pixel(x + ROUND_SPANS[i].from - 1, row, 0x505053);
    set_pixel(x + ROUND_SPANS[i].to + 1, row, 0xFFFFFF);
  }
  hline(x + 1, x + 5, y + 14, 0xFFFFFF);
}

void draw_octagon(int x, int y, u32 fill) {
  int n = sizeof OCTAGON_SPANS / sizeof OCTAGON_SPANS[0];
  hline(x, x + 6, y, 0x606063);
  for (int i = 0; i < n; i++) {
    int row = y + 1 + i;
    hline(x + OCTAGON_SPANS[i].from, x + OCTAGON_SPANS[i].to, row, fill);
    // Rows 3 to 7 have no dark edge pixel because their fill already takes column x - 3, where the
    // edge of rows 2 and 8 lies.
    if (i < 3 || i >= 8) set_pixel(x + OCTAGON_SPANS[i].from - 1, row, 0x505053);
    set_pixel(x + OCTAGON_SPANS[i].to + 1, row, 0xFFFFFF);
  }
  hline(x, x + 6, y + 12, 0xFFFFFF);
}

int draw_glyph_round(int ch, int x, int y, u32 fg, u32 fill, int font) {
  draw_round_square(x, y, fill);
  return draw_glyph(ch, x, y, fg, COLOUR_TRANSPARENT, font);
}

int draw_glyph_octagon(int ch, int x, int y, u32 fg, u32 fill, int font) {
  draw_octagon(x, y, fill);
  // The glyph sits one row higher than in the round square, as the octagon is two rows shorter.
  return draw_glyph(ch, x, y - 1, fg, COLOUR_TRANSPARENT, font);
}

static int glyph_in_box(int ch, int x, int y, u32 fg, u32 fill, int font, u32 top_left,
                        u32 bottom_right) {
  draw_rect(x - 4, y, x + 8, y + 12, top_left);
  draw_rect(x - 2, y + 2, x + 10, y + 14, bottom_right);
  // The fill has to come last: it covers the inner sides of both rectangles, leaving the top and
  // left of the first and the right and bottom of the second.
  fill_rect(x - 3, y + 1, x + 9, y + 13, fill);
  return draw_glyph(ch, x, y, fg, COLOUR_TRANSPARENT, font);
}

int draw_glyph_sunken(int ch, int x, int y, u32 fg, u32 fill, int font) {
  return glyph_in_box(ch, x, y, fg, fill, font, 0x000003, 0xFFFFFF);
}

int draw_glyph_raised(int ch, int x, int y, u32 fg, u32 fill, int font) {
  return glyph_in_box(ch, x, y, fg, fill, font, 0xFFFFFF, 0x000003);
}
