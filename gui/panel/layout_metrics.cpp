/*
 * Turns the layout word into pixel positions and sizes. Its option bits pick one row of a shared
 * table, and the columns are spread over the globals for the board, view, frame, legend, caption
 * and panel, or for the puzzle list and toolbar. Both passes read the word afresh, so both must
 * run again after it changes.
 */
#include "gui/panel/layout_metrics.h"

#include "engine/core/option_bits.h"
#include "engine/host.h"
#include "engine/render/camera.h"

std::atomic<i32> g_board_origin_x{0}, g_board_origin_y{0};  // the caption place is the engine's (host.h)
i32 g_frame_width, g_frame_height;
i32 g_combo_x, g_combo_width, g_combo_widen, g_toolbar_right_offset = 357;

const i16 layout_table[LAYOUT_ROWS][LAYOUT_COLS] = {
    {0, 40, 160, 0, 920, 768, 0, 383, 289, 747, 422, 265},
    {54, 94, 160, 0, 812, 660, 54, 280, 330, 720, 413, 237},
    {82, 122, 160, 0, 756, 596, 82, 235, 350, 690, 413, 181},
    {110, 150, 160, 0, 700, 540, 128, 190, 380, 660, 413, 125},
    {70, 85, 0, 0, 615, 680, 240, 400, 349, 735, 413, 50},
    {70, 122, 0, 0, 615, 592, 240, 150, 349, 696, 413, 50},
    {70, 148, 0, 0, 615, 556, 240, 200, 349, 680, 413, 50},
    {70, 183, 0, 0, 615, 492, 240, 150, 349, 658, 413, 50},
};
static const int cell_units[4] = {14, 12, 11, 10};

int layout_row(u32 layout_opts) {
  // Three separate bits give 0 to 7, so the row always lies inside the table: 0x800 with 0x2000
  // gives 4 + 1 = 5.
  return ((layout_opts & 0x200) ? 2 : 0) + ((layout_opts & 0x2000) ? 1 : 0) +
         ((layout_opts & 0x800) ? 4 : 0);
}

void compute_board_layout() {
  u32 opts = g_layout_opts;
  int r = layout_row(opts);
  int u = cell_units[r % 4];
  // The pan moves 36 pixels for each unit away from 12: unit 14 gives 72, unit 10 gives -72.
  int d = 36 * (u - 12);
  // A spinning cube in the large layout takes a smaller cell, but r is kept, so the table columns
  // stay the same.
  if ((opts & 0x800) && g_spinning) {
    if (u == 14) {
      u = 12;
      d = 0;
    } else if (u == 12) {
      u = 11;
      d = -36;
    }
  }
  g_cell_unit = u;
  const i16* c = layout_table[r];
  g_board_origin_x = c[0];
  g_board_origin_y = c[1];
  g_pan_x = c[0] + d;
  g_pan_y = c[1] + d;
  g_view_x = c[2];
  g_view_y = c[3];
  g_frame_width = c[4];
  g_frame_height = c[5];
  g_legend_x = c[4] + c[6];
  g_legend_y = c[5] - c[7];
  g_caption_x = c[8];
  g_caption_y = c[9];
  // The panel fills the frame's client area, inside a one-pixel border on
  // each side, and stands 100 pixels shorter than the frame.
  g_panel_width = c[4] - 2;
  g_panel_height = c[5] - 100;
  if (opts & 0x8000) {
    if (u == 11) {
      g_board_origin_x += 20;
      g_pan_x += 20;
      g_caption_x += 20;
      g_legend_x += 10;
    } else if (u <= 10) {
      g_board_origin_x += 20;
      g_pan_x += 20;
      g_caption_x += 20;
    }
  }
}

void apply_layout_metrics() {
  const i16* c = layout_table[layout_row(g_layout_opts)];
  g_combo_x = c[10];
  g_combo_width = c[11];
  // 265 is the widest list in the table: a 237-pixel list can widen by 28.
  g_combo_widen = 265 - c[11];
  g_toolbar_right_offset = (g_layout_opts & LAYOUT_LARGE) ? 57 : c[11] - 18;
}

