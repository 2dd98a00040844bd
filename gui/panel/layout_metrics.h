// The main frame's layout metrics for each grid size and the large layout:
// the board's place, the view's place, the frame's size, the legend's and the
// caption's places, the puzzle list's place. Plain code without the toolkit.
#pragma once
#include <atomic>

#include "engine/core/types.h"

enum : int {
  LAYOUT_ROWS = 8,
  LAYOUT_COLS = 12,
};

extern const i16 layout_table[LAYOUT_ROWS][LAYOUT_COLS];
extern std::atomic<i32> g_board_origin_x, g_board_origin_y, g_caption_x, g_caption_y;
extern i32 g_frame_width, g_frame_height;
extern i32 g_combo_x, g_combo_width, g_combo_widen, g_toolbar_right_offset;

// Row of layout_table for the layout word.
int layout_row(u32 layout_opts);
// The board's, view's, legend's and caption's metrics and the frame size for
// the layout word (and the spinning cube in the large layout).
void compute_board_layout();
// The puzzle list's and the toolbar's metrics for the layout word.
void apply_layout_metrics();
