// The board's colours, the digit colours and the heat ramp. The GUI's colour
// commands change the base colours and call init_board_palette.
#pragma once
#include <atomic>

#include "engine/core/types.h"

enum : int { NDIGIT_COLOURS = 9, HEAT_RAMP_SIZE = 128, NMARK_COLOURS = 14 };

extern std::atomic<u32> g_board_colour;
extern std::atomic<u32> g_board_colour_dark;
extern std::atomic<u32> g_shade_light;
extern std::atomic<u32> g_shade_dark;
extern std::atomic<u32> g_line_thin;
extern std::atomic<u32> g_line_thick;
extern std::atomic<u32> g_line_dark;
extern std::atomic<u32> g_colour_grey;
extern std::atomic<u32> g_colour_ink;
extern std::atomic<u32> g_image_colour;
extern std::atomic<i32> g_highlight_intensity;
extern const u32 g_digit_colours[NDIGIT_COLOURS];
extern std::atomic<u32> g_digit_soft[NDIGIT_COLOURS];
// The board painter's marking colours, indexed by a candidate's colour mark.
extern const u32 g_mark_colours[NMARK_COLOURS];
extern std::atomic<const u32*> g_mark_palette;
extern u32 g_heat_ramp[HEAT_RAMP_SIZE];

void init_board_palette();
u32 colour_blend(u32 target, u32 base, int weight);
u32 colour_sub(u32 a, u32 b);
void set_image_palette();
void restore_board_palette(int flag);
void init_colour_ramps(int mode);
