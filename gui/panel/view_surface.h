// The panel's pictures as cairo surfaces kept for its life: the engine's
// handed-over view and board images, copied into client-side surfaces, and
// the backing picture, kept beside the window (on the display server where
// the toolkit allows), so that an expose is a copy that needs no upload.
#pragma once
#include <wx/dc.h>

#include "engine/core/types.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _GdkWindow GdkWindow;

// Rows of R, G, B bytes into cairo's native 32-bit xRGB words.
void copy_rgb_to_xrgb(const u8* src, int src_stride, int width, int height, u8* dst,
                      int dst_stride);
// R, G, B bytes with a separate alpha plane (both packed, width a row) into
// premultiplied ARGB words, rounded as the toolkit rounds a pixbuf.
void copy_rgba_to_premultiplied(const u8* rgb, const u8* alpha, int width, int height, u8* dst,
                                int dst_stride);

// An image surface of the format and size, made on first use: one the
// display server reads directly where the window allows, else a plain one;
// null when cairo could not make one.
cairo_surface_t* ensure_image_surface(cairo_surface_t*& surface, GdkWindow* window,
                                      bool with_alpha, int width, int height);
// Writes every byte of the surface once, so that its pages are in place
// before it is first needed.
void touch_image_surface(cairo_surface_t* surface);
// An opaque surface like the window's (an image surface without a window),
// filled with one colour; null when none could be made.
cairo_surface_t* make_backing_surface(GdkWindow* window, int width, int height, u8 red, u8 green,
                                      u8 blue);
// Draws the rectangle (x, y, width, height) of dst from src, whose origin lies
// at (src_x, src_y) in dst; the alpha of src blends over what dst holds.
void paint_surface_rect(cairo_surface_t* dst, cairo_surface_t* src, int src_x, int src_y, int x,
                        int y, int width, int height);
// The same onto a device context, inside its clip; with width 0 the whole clip.
void paint_surface_rect(wxDC& dc, cairo_surface_t* src, int src_x, int src_y, int x, int y,
                        int width, int height);
// The pixel at (x, y) as 0xRRGGBB, read back from any surface (for checks).
u32 surface_pixel(cairo_surface_t* surface, int x, int y);
void release_surface(cairo_surface_t*& surface);
