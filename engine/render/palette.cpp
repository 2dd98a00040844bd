/*
 * Keeps the board, line and digit colours as 0xRRGGBB values and derives the dependent ones.
 * init_board_palette works out the shades and the soft digit colours from g_board_colour, so it
 * has to run again after that base changes. set_image_palette swaps four board colours for image
 * ones and restore_board_palette swaps them back through the shared s_saved_ values.
 * init_colour_ramps fills the heat ramp on its own.
 */
#include "engine/render/palette.h"

#include "engine/core/settings_ranges.h"
#include "engine/host.h"
#include "engine/render/board_painter.h"

std::atomic<u32> g_board_colour{0xECEAD8};
std::atomic<u32> g_board_colour_dark{0xE4E2D0};
std::atomic<u32> g_shade_light{0xECEAD8};
std::atomic<u32> g_shade_dark{0xE4E2D0};
std::atomic<u32> g_line_thin{0xC0C0CC};
std::atomic<u32> g_line_thick{0x90909C};
std::atomic<u32> g_line_dark{0x100800};
std::atomic<u32> g_colour_grey{0x606063};
std::atomic<u32> g_colour_ink{0x000003};
std::atomic<u32> g_image_colour{0xCCCCC8};
std::atomic<i32> g_highlight_intensity{RANGE_HIGHLIGHT.def};

const u32 g_digit_colours[NDIGIT_COLOURS] = {0x000000, 0xFF3939, 0x39FF39, 0x3939FD, 0xFFFF39,
                                             0x39FFFD, 0xFF39FD, 0xFF9C39, 0xBD7BFD};
std::atomic<u32> g_digit_soft[NDIGIT_COLOURS];

// Bit 0x10000000 asks for the raised box style.
const u32 g_mark_colours[NMARK_COLOURS] = {
    0,          0x0381FF, 0xFF5703, 0xFF0303, 0x03D503, 0xFF5703,   0x575757,
    0x10C060F3, 0xFF03FF, 0x505053, 0x10DFDF03, 0xFFDDBF, 0x666666, 0xEE9943};
std::atomic<const u32*> g_mark_palette{g_mark_colours};

u32 g_heat_ramp[HEAT_RAMP_SIZE];

// The four colours that the image palette replaces, kept for the way back.
static u32 s_saved_board, s_saved_board_dark, s_saved_light, s_saved_dark;

// Moves each channel of base towards target by weight / 256: 0 gives base, 256 gives target. Black
// blended to 0xE0DDD4 with weight 212 gives 0xB9B7AF; for red, 224 * 212 >> 8 is 185.
u32 colour_blend(u32 target, u32 base, int weight) {
  u32 out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int t = (int)((target >> shift) & 0xFF);
    int b = (int)((base >> shift) & 0xFF);
    // Arithmetic shift: the floor, also for a darker target.
    int v = b + (((t - b) * weight) >> 8);
    out |= (u32)(v & 0xFF) << shift;
  }
  return out;
}

// Subtracts channel by channel and stops at 0, so no borrow reaches the next channel: 0xECEAD8
// less 0x080808 is 0xE4E2D0.
u32 colour_sub(u32 a, u32 b) {
  u32 out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int v = (int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF);
    out |= (u32)(v < 0 ? 0 : v) << shift;
  }
  return out;
}

void init_board_palette() {
  int intensity = g_highlight_intensity;
  if (!RANGE_HIGHLIGHT.holds(intensity)) g_highlight_intensity = RANGE_HIGHLIGHT.def;
  u32 base = g_board_colour;
  if (g_edit_mode) {
    g_shade_light = base;
    g_shade_dark = (base - 0x0A0A0C) & 0xFFFFFF;
    g_line_thin = 0xC0C0C0;
    g_line_thick = 0xC0C0C0;
    g_line_dark = 0xC0C0C0;
  } else {
    // Clears the two low bits of blue, which depth_span_board reads as a material tag when a
    // colour comes from the board image.
    g_shade_light = base & 0xFFFFFC;
    g_board_colour_dark = colour_sub(base, 0x080808);
    g_shade_dark = g_board_colour_dark.load();
    g_line_thin = 0xC0C0CC;
    g_line_thick = 0x90909C;
    g_line_dark = 0x100800;
  }
  g_colour_grey = 0x606063;
  g_colour_ink = 0x000003;
  g_mark_palette = g_mark_colours;
  for (int i = 0; i < NDIGIT_COLOURS; i++) g_digit_soft[i] = colour_blend(0xE0DDD4, g_digit_colours[i], 212);
}

void set_image_palette() {
  // Must not run twice without a restore between, or the image colours are saved over the
  // originals.
  s_saved_board = g_board_colour;
  s_saved_board_dark = g_board_colour_dark;
  s_saved_light = g_shade_light;
  s_saved_dark = g_shade_dark;
  u32 light, dark;
  if (g_pfe_kind != 0) {
    light = 0xE8F0F4;
    dark = 0xE0E8EC;
  } else {
    u32 c = g_image_colour;
    light = c & 0xFFFFFC;
    dark = (((c & 0xFF0000) - 0x080000) & 0xFF0000) | (((c & 0xFF00) - 0x0800) & 0xFF00) |
           (((c & 0xFC) - 8) & 0xFF);
  }
  g_board_colour = light;
  g_shade_light = light;
  g_board_colour_dark = dark;
  g_shade_dark = dark;
}

void restore_board_palette(int flag) {
  if (flag) {
    set_image_palette();
    return;
  }
  g_board_colour = s_saved_board;
  g_board_colour_dark = s_saved_board_dark;
  g_shade_light = s_saved_light;
  g_shade_dark = s_saved_dark;
}

void init_colour_ramps(int mode) {
  (void)mode;  // every caller asks for the one ramp there is
  for (int k = 0; k < HEAT_RAMP_SIZE; k++) {
    int r, g, b;
    if (k < 32) {
      r = 255, g = 8 * k, b = 0;
    } else if (k < 64) {
      r = 256 - 8 * (k - 32), g = 255, b = 0;
    } else if (k < 96) {
      r = 0, g = 255, b = 8 * (k - 64);
    } else {
      r = 0, g = 256 - 8 * (k - 96), b = 255;
    }
    // Scaling by 222 / 256 also brings the 256 reached at k = 32 and k = 96 down to 222, so each
    // channel fits its byte before packing.
    r = r * 222 / 256;
    g = g * 222 / 256;
    b = b * 222 / 256;
    // Filled backwards: entry 127 is red, 0xDD0000, and entry 0 is blue, 0x0006DD.
    g_heat_ramp[127 - k] = (u32)r << 16 | (u32)g << 8 | (u32)b;
  }
}
