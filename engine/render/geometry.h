// The engine's image buffers, the board's size and place, and the one-time
// view set-up. The GUI sets the cell unit and calls layout_for_cell_unit.
#pragma once
#include <atomic>

#include "engine/core/types.h"

constexpr int FRAME_WIDTH = 1250;
constexpr int FRAME_HEIGHT = 950;
constexpr int FRAME_PIXELS = FRAME_WIDTH * FRAME_HEIGHT;
// Largest board image: cell unit 14 gives a 504-pixel board plus its edge.
constexpr int BOARD_IMAGE_MAX = 505;
constexpr int BOARD_ALPHA_SIZE = BOARD_IMAGE_MAX * BOARD_IMAGE_MAX;
constexpr int DEPTH_CLEAR = 10000;

extern u8 g_frame_rgb[FRAME_PIXELS * 3];
extern int g_frame_depth[FRAME_PIXELS];
extern u8 g_board_rgb[BOARD_ALPHA_SIZE * 3];
extern u8 g_board_alpha[BOARD_ALPHA_SIZE];

// Written by layout_for_cell_unit, which the GUI thread also calls.
extern std::atomic<i32> g_cube_pitch;
extern std::atomic<i32> g_cube_half_pitch;
extern std::atomic<i32> g_board_px;
extern std::atomic<i32> g_board_image_size;
extern std::atomic<i32> g_board_level_z;
extern std::atomic<i32> g_cube_digit_font;
extern int g_board_x;
extern int g_board_y;

// Cube scene sizes.
extern int g_cand_size;
extern int g_cube_set_size;
extern int g_cube_set_offset;

void init_view();
void layout_for_cell_unit();
void select_draw_target(int board);
void set_board_in_frame();
void set_board_origin(int x, int y);
void draw_board_outline(u32 colour);
void set_glyph_layout();

// Fills the whole frame with one colour, and the depth buffer with DEPTH_CLEAR.
void fill_frame(u32 colour);
void clear_frame_depth();
