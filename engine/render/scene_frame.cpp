#include "engine/render/cube_scene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/grid.h"
#include "engine/core/option_bits.h"
#include "engine/host.h"
#include "engine/render/board_painter.h"
#include "engine/render/camera.h"
#include "engine/render/fonts.h"
#include "engine/render/geometry.h"
#include "engine/render/raster.h"
#include "engine/render/raster3d.h"
#include "engine/render/view_handover.h"
#include "engine/solver/puzzle_checks.h"

// The cube scene's frame: the board plane and the cube's edges, the axis
// labels, the toolbar's truth filter, the legend swatch and the small
// solution grid.

static bool tilted() { return g_spinning == 1; }
static int half_board() { return g_board_px / 2; }

void draw_board_plane() {
  float h = (float)half_board();
  Vec3 q[4] = {{-h, h, 0}, {h, h, 0}, {h, -h, 0}, {-h, -h, 0}};
  draw_3d_quad(&q[0], &q[1], &q[2], &q[3], 0, FILL_BOARD);
}

void draw_legend_swatch_3d(int x, int y, u32 colour) {
  // A short flat bar in frame pixels: depth 0 puts it in front of the scene.
  CameraMatrix saved = g_camera;
  camera_set_rotation(&g_camera, 0.0f, 0.0f, 0.0f);
  Vec3 q[4] = {{(float)(x - PROJ_CENTRE_X), (float)(PROJ_CENTRE_Y - y), 0},
               {(float)(x + 14 - PROJ_CENTRE_X), (float)(PROJ_CENTRE_Y - y), 0},
               {(float)(x + 14 - PROJ_CENTRE_X), (float)(PROJ_CENTRE_Y - y - 8), 0},
               {(float)(x - PROJ_CENTRE_X), (float)(PROJ_CENTRE_Y - y - 8), 0}};
  draw_3d_quad(&q[0], &q[1], &q[2], &q[3], colour, FILL_OUTLINE);
  g_camera = saved;
}

void draw_cube_frame() {
  if (!tilted() || !(g_view_flags & VFLAG_BOARD_TOP) || (g_view_flags & VFLAG_BOARD_BOTTOM)) return;
  int hp = g_cube_half_pitch, span = 9 * g_cube_pitch;
  int x0 = cube_x_of_col(0) - hp, x1 = x0 + span;
  int y1 = cube_y_of_row(0) + hp, y0 = y1 - span;
  int z0 = cube_z_of_digit(0) - hp, z1 = z0 + span;
  // Cell lines first, so the box lines and edges win where they meet.
  for (int pass = 0; pass < 2; pass++)
    for (int i = 1; i < 9; i++) {
      bool box = i % 3 == 0;
      if (box != (pass == 1)) continue;
      u32 c = box ? CUBE_BOX_LINE : CUBE_CELL_LINE;
      int x = x0 + i * g_cube_pitch, y = y1 - i * g_cube_pitch;
      draw_3d_segment(x, y0, z0, x, y1, z0, c);
      draw_3d_segment(x0, y, z0, x1, y, z0, c);
    }
  const int xs[2] = {x0, x1}, ys[2] = {y0, y1}, zs[2] = {z0, z1};
  for (int a = 0; a < 2; a++)
    for (int b = 0; b < 2; b++) {
      draw_3d_segment(x0, ys[a], zs[b], x1, ys[a], zs[b], CUBE_EDGE_COLOUR);
      draw_3d_segment(xs[a], y0, zs[b], xs[a], y1, zs[b], CUBE_EDGE_COLOUR);
      draw_3d_segment(xs[a], ys[b], z0, xs[a], ys[b], z1, CUBE_EDGE_COLOUR);
    }
}

void draw_filter_highlight() {
  if ((g_digit_filter & 7) != 3) return;
  u32 digits = (g_digit_filter >> 5) & 0x3FE;  // digit d as bit d
  float saved = g_draw_alpha;
  for (int d = 1; d <= 9; d++) {
    if (!(digits & (1u << d))) continue;
    for (int r = 0; r < 9; r++) draw_house(r * 9 + d - 1, 0);
  }
  g_draw_alpha = saved;
}

// Frame pixel of a point on the board level, projected as the board plane is.
static void board_level_point(float x, float y, int* fx, int* fy) {
  float z = (g_view_flags & VFLAG_BOARD_BOTTOM) ? (float)g_board_level_z : -(float)g_board_level_z;
  Vec3 o;
  if (tilted() && (g_view_opts & VIEW_PERSPECTIVE))
    camera_project(&g_camera, &o, x, y, z);
  else
    camera_transform(&g_camera, &o, x, y, z);
  *fx = PROJ_CENTRE_X + (int)o.x;
  *fy = PROJ_CENTRE_Y - (int)o.y;
}

void draw_axis_labels() {
  if (!(g_layout_opts & LAYOUT_AXIS_LABELS)) return;
  const int font = g_cell_unit >= 12 ? 2 : 0;
  set_draw_target(g_frame_rgb, FRAME_WIDTH);
  if (tilted()) {
    // Half a cell outside the board plane's top and left edges, centred on
    // the column or row; they turn with the cube.
    const float out = (float)(half_board() + g_cube_half_pitch);
    for (int i = 0; i < 9; i++) {
      char s[3] = {'c', (char)('1' + i), 0};
      int x, y;
      board_level_point((float)cube_x_of_col(i), out, &x, &y);
      draw_text(x - 6, y - 6, s, AXIS_LABEL_COLOUR, COLOUR_TRANSPARENT, font);
      s[0] = 'r';
      board_level_point(-out, (float)cube_y_of_row(i), &x, &y);
      draw_text(x - 6, y - 6, s, AXIS_LABEL_COLOUR, COLOUR_TRANSPARENT, font);
    }
    return;
  }
  if (g_spinning) return;
  int bx, by;
  shown_board_place(&bx, &by);
  const int p = g_cube_pitch;
  for (int i = 0; i < 9; i++) {
    char s[3] = {'c', (char)('1' + i), 0};
    draw_text(bx + i * p + p / 2 - 6, by - AXIS_LABEL_GAP - 10, s, AXIS_LABEL_COLOUR,
              COLOUR_TRANSPARENT, font);
    s[0] = 'r';
    draw_text(bx - AXIS_LABEL_GAP - 14, by + i * p + p / 2 - 6, s, AXIS_LABEL_COLOUR,
              COLOUR_TRANSPARENT, font);
  }
}

bool solution_grid_box(int* x0, int* y0, int* x1, int* y1) {
  if (!(g_layout_opts & LAYOUT_SHOW_SOLUTION) || (g_layout_opts & LAYOUT_LARGE) || !g_solution_count)
    return false;
  // Right of the board, at its top. Where the window shows too little of the
  // frame there, the cells and the gap get smaller, down to the smallest cell
  // that still holds a digit.
  int bx, by, vx0, vy0, vx1, vy1;
  shown_board_place(&bx, &by);
  shown_view_box(&vx0, &vy0, &vx1, &vy1);
  int cell = SOLUTION_GRID_CELL;
  for (;; cell--) {
    *x0 = bx + g_board_image_size + SOLUTION_GRID_GAP - (SOLUTION_GRID_CELL - cell) - 2;
    *x1 = *x0 + 9 * cell + 4;
    if (*x1 < vx1 || cell == SOLUTION_GRID_MIN_CELL) break;
  }
  *y0 = by - 2;
  *y1 = *y0 + 9 * cell + 4;
  return true;
}

void draw_solution_grid() {
  int x0, y0, x1, y1;
  if (!solution_grid_box(&x0, &y0, &x1, &y1)) return;
  const int cell = (x1 - x0 - 4) / 9;
  const int x = x0 + 2, y = y0 + 2;
  set_draw_target(g_frame_rgb, FRAME_WIDTH);
  fill_rect(x0, y0, x1, y1, 0xF0F0E8);
  for (int i = 0; i <= 9; i++) {
    u32 c = i % 3 == 0 ? 0x404040 : 0xB0B0B0;
    draw_line(g_frame_rgb, x + i * cell, y, x + i * cell, y + 9 * cell, FRAME_WIDTH, c);
    draw_line(g_frame_rgb, x, y + i * cell, x + 9 * cell, y + i * cell, FRAME_WIDTH, c);
  }
  // The small font's digits are 6 pixels wide: centred across the cell, a
  // pixel below its top line.
  const int dx = (cell - 6) / 2;
  for (int cellno = 0; cellno < NCELLS; cellno++) {
    int d = (unsigned char)g_solution[cellno];
    if (d < 1 || d > 9) continue;
    char s[2] = {(char)('0' + d), 0};
    u32 fg = g_cell_digits[cellno] ? 0x000000 : 0x2040C0;
    draw_text(x + (cellno % 9) * cell + dx, y + (cellno / 9) * cell + 1, s, fg, COLOUR_TRANSPARENT,
              0);
  }
}
