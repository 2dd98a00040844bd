/*
 * Holds the frame and board images and derives the board's pixel sizes and place from one cell
 * unit. init_view loads fonts and palette, outlines the board image and leaves the frame as draw
 * target, while layout_for_cell_unit recomputes the sizes for a new unit. The target and the board
 * origin are shared state, so select_draw_target or set_board_in_frame has to run before code that
 * draws relative to the board.
 */
#include "engine/render/geometry.h"

#include <cstring>

#include "engine/host.h"
#include "engine/render/fonts.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"

u8 g_frame_rgb[FRAME_PIXELS * 3];
int g_frame_depth[FRAME_PIXELS];
u8 g_board_rgb[BOARD_ALPHA_SIZE * 3];
u8 g_board_alpha[BOARD_ALPHA_SIZE];

// Until the GUI lays the board out, the geometry is that of the default unit 12.
std::atomic<i32> g_cube_pitch{48};
std::atomic<i32> g_cube_half_pitch{24};
std::atomic<i32> g_board_px{432};
std::atomic<i32> g_board_image_size{433};
std::atomic<i32> g_board_level_z{219};
std::atomic<i32> g_cube_digit_font{4};
int g_board_x;
int g_board_y;

int g_cand_size = 8;
int g_cube_set_size = 6;
int g_cube_set_offset;

// The board image never grows past its buffer, whatever unit the GUI sets.
static int board_image_size() {
  int n = g_board_image_size;
  if (n < 0) return 0;
  return n > BOARD_IMAGE_MAX ? BOARD_IMAGE_MAX : n;
}

void init_view() {
  loadfont();
  init_board_palette();
  set_draw_target(g_board_rgb, board_image_size());
  std::memset(g_board_alpha, 255, sizeof g_board_alpha);
  set_board_origin(0, 0);
  draw_board_outline(0x00FF00);
  set_draw_target(g_frame_rgb, FRAME_WIDTH);
}

void layout_for_cell_unit() {
  int unit = g_cell_unit;
  g_cube_digit_font = (g_layout_opts & LAYOUT_GRID_SIZE_LO) ? 5 : 4;
  g_cube_pitch = 4 * unit;
  g_cube_half_pitch = 2 * unit;
  int px = 36 * unit;
  g_board_px = px;
  g_board_image_size = px + 1;
  // At unit 12 px is 432 and the level 432 - 216 + 3 = 219, the default above.
  g_board_level_z = px - px / 2 + 3;
  g_redraw_request = 1;
}

// Values other than 0 and 1 leave target and origin as they are.
void select_draw_target(int board) {
  if (board == 1) {
    set_draw_target(g_board_rgb, board_image_size());
    set_board_origin(0, 0);
  } else if (board == 0) {
    set_board_in_frame();
  }
}

void set_board_in_frame() {
  set_draw_target(g_frame_rgb, FRAME_WIDTH);
  g_board_x = g_view_x + g_board_px / 2 - 60;
  g_board_y = g_view_y;
}

void set_board_origin(int x, int y) {
  g_board_x = x;
  g_board_y = y;
}

void draw_board_outline(u32 colour) {
  int px = g_board_px;
  draw_rect(g_board_x, g_board_y, g_board_x + px, g_board_y + px, colour);
}

void set_glyph_layout() {
  u32 v = g_view_opts;
  g_cand_size = 8;
  g_cube_set_size = 6;
  const u32 thin = VIEW_BARS_PLAIN | VIEW_BARS_OUTLINED, thick = VIEW_BARS_UNBLENDED | VIEW_BARS_BLENDED;
  if (!(v & thin) && (v & thick)) {
    g_cube_set_size = 12;
    g_cube_set_offset = 26;
  }
  if (v & VIEW_SIZE_LARGE) {
    g_cube_set_size += 1;
    g_cand_size = 9;
  }
  if (v & VIEW_SIZE_SMALL) {
    g_cand_size -= 1;
    g_cube_set_size -= 1;
  }
  // Tested last because unit 11, with a pitch of only 44 pixels, overrides the bar and size
  // options.
  if (g_cell_unit == 11) {
    g_cand_size = 7;
    g_cube_set_size = 5;
  }
}

void fill_frame(u32 colour) {
  // Pixels are stored blue first: 0x112233 becomes the bytes 33, 22, 11.
  u8 b = (u8)colour, g = (u8)(colour >> 8), r = (u8)(colour >> 16);
  u8* p = g_frame_rgb;
  for (int i = 0; i < FRAME_PIXELS; i++, p += 3) {
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
}

void clear_frame_depth() {
  for (int i = 0; i < FRAME_PIXELS; i++) g_frame_depth[i] = DEPTH_CLEAR;
}
