// Drawing primitives over plain 3-byte-per-pixel buffers (blue, green, red of
// a colour 0xRRGGBB): one current draw target, pixels, lines, rectangles,
// bevels, the cursor cross and bitmap-font text. Engine thread only.
//
// Every primitive clips to its target, so coordinates from a puzzle file or a
// stale layout can never write outside a buffer.
#pragma once
#include "engine/core/types.h"

// Background colour that leaves the pixels under a glyph untouched.
enum : u32 { COLOUR_TRANSPARENT = 0x80000000u };

extern u8* g_draw_buf;
extern int g_draw_width;
// Rows of the current target; pixels at or below it are not drawn.
extern int g_draw_height;
extern i16 g_cursor_x;
extern i16 g_cursor_y;

// A target of width x height pixels.
void set_draw_target(u8* buf, int width, int height);
// The frame (1250 wide) or the board image; the height is the buffer's own.
// Any other buffer needs the three-argument form and draws nothing here.
void set_draw_target(u8* buf, int width);

void set_pixel(int x, int y, u32 colour);
// Bresenham line, both ends included. buf and width are the current target's.
void draw_line(u8* buf, int x0, int y0, int x1, int y1, int width, u32 colour);
void fill_rect(int x0, int y0, int x1, int y1, u32 colour);
void draw_rect(int x0, int y0, int x1, int y1, u32 colour);
void draw_bevel(int x, int y, int w, int h, int depth, int raised);
void draw_frame_stack(int x, int y, int w, int h, int depth);

void draw_cursor_cross();
void set_cursor(i16 x, i16 y, int mode);

int draw_glyph(int ch, int x, int y, u32 fg, u32 bg, int font);
int draw_text(int x, int y, const char* s, u32 fg, u32 bg, int font);
int draw_text_vertical(int x, int y, const char* s, u32 fg, u32 bg, int font);
int draw_glyph_shadowed(int ch, int x, int y, u32 fg, u32 shadow, u32 bg, int font);

// Background shapes of the decorated glyphs, for a glyph at (x, y).
void draw_round_square(int x, int y, u32 fill);
void draw_octagon(int x, int y, u32 fill);
int draw_glyph_round(int ch, int x, int y, u32 fg, u32 fill, int font);
int draw_glyph_octagon(int ch, int x, int y, u32 fg, u32 fill, int font);
int draw_glyph_sunken(int ch, int x, int y, u32 fg, u32 fill, int font);
int draw_glyph_raised(int ch, int x, int y, u32 fg, u32 fill, int font);
