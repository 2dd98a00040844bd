/*
 * Converts packed colour rows into cairo's 32-bit pixels, makes the surfaces that hold them, and
 * paints one surface onto another or onto a device context. Both paint_surface_rect overloads end
 * in paint_on, which does the drawing. A surface made here belongs to the caller, who gives it
 * back through release_surface. Creation failures come out as null, because usable filters them.
 */
#include "gui/panel/view_surface.h"

#include <cairo.h>
#include <gdk/gdk.h>
#include <wx/graphics.h>

#include <cstdint>
#include <cstring>

// Both strides count bytes, so a row may end in padding. The bytes 0x12, 0x34, 0x56 become the
// word 0xff123456.
void copy_rgb_to_xrgb(const u8* src, int src_stride, int width, int height, u8* dst,
                      int dst_stride) {
  for (int y = 0; y < height; y++) {
    const u8* s = src + (long)y * src_stride;
    uint32_t* d = reinterpret_cast<uint32_t*>(dst + (long)y * dst_stride);
    for (int x = 0; x < width; x++, s += 3)
      d[x] = 0xff000000u | (uint32_t)s[0] << 16 | (uint32_t)s[1] << 8 | s[2];
  }
}

// Gives c * a / 255 rounded to nearest without a division. For c = 200 and a = 128, t is 25728, t
// >> 8 is 100, and (100 + 25728) >> 8 is 100; the exact quotient is 100.39.
static inline uint32_t premultiply(uint32_t c, uint32_t a) {
  uint32_t t = c * a + 0x80;
  return ((t >> 8) + t) >> 8;
}

void copy_rgba_to_premultiplied(const u8* rgb, const u8* alpha, int width, int height, u8* dst,
                                int dst_stride) {
  for (int y = 0; y < height; y++) {
    const u8* s = rgb + (long)y * width * 3;
    const u8* a = alpha + (long)y * width;
    uint32_t* d = reinterpret_cast<uint32_t*>(dst + (long)y * dst_stride);
    for (int x = 0; x < width; x++, s += 3) {
      const uint32_t k = a[x];
      d[x] = k << 24 | premultiply(s[0], k) << 16 | premultiply(s[1], k) << 8 |
             premultiply(s[2], k);
    }
  }
}

// Cairo reports a failed creation as a surface in an error state, not as null. Such a surface is
// destroyed here, so callers need test only for null.
static cairo_surface_t* usable(cairo_surface_t* s) {
  if (s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
  if (s) cairo_surface_destroy(s);
  return nullptr;
}

cairo_surface_t* ensure_image_surface(cairo_surface_t*& surface, GdkWindow* window,
                                      bool with_alpha, int width, int height) {
  // An existing surface comes back whatever its size or format, so a change of either needs
  // release_surface first.
  if (surface) return surface;
  const cairo_format_t format = with_alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
  if (window) {
    cairo_surface_t* s =
        usable(gdk_window_create_similar_image_surface(window, format, width, height, 1));
    // GDK may return another surface type, whose pixels can't be reached through
    // cairo_image_surface_get_data.
    if (s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE) surface = s;
    else if (s) cairo_surface_destroy(s);
  }
  if (!surface) surface = usable(cairo_image_surface_create(format, width, height));
  return surface;
}

// This wipes the picture, so it belongs before the first copy into the surface. Direct writes need
// the flush before them and the dirty mark after them, or cairo may work from stale contents.
void touch_image_surface(cairo_surface_t* surface) {
  if (!surface) return;
  cairo_surface_flush(surface);
  const size_t bytes =
      (size_t)cairo_image_surface_get_stride(surface) * cairo_image_surface_get_height(surface);
  std::memset(cairo_image_surface_get_data(surface), 0, bytes);
  cairo_surface_mark_dirty(surface);
}

cairo_surface_t* make_backing_surface(GdkWindow* window, int width, int height, u8 red, u8 green,
                                      u8 blue) {
  cairo_surface_t* s = nullptr;
  if (window)
    s = usable(gdk_window_create_similar_surface(window, CAIRO_CONTENT_COLOR, width, height));
  if (!s) s = usable(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (!s) return nullptr;
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, red / 255.0, green / 255.0, blue / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return s;
}

static void paint_on(cairo_t* cr, cairo_surface_t* src, int src_x, int src_y, int x, int y,
                     int width, int height) {
  cairo_save(cr);
  cairo_set_source_surface(cr, src, src_x, src_y);
  if (width > 0 && height > 0) {
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
  } else {
    // An empty size means the whole clip here; the overload for a destination surface returns
    // before it gets this far.
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

void paint_surface_rect(cairo_surface_t* dst, cairo_surface_t* src, int src_x, int src_y, int x,
                        int y, int width, int height) {
  if (!dst || !src || width <= 0 || height <= 0) return;
  cairo_t* cr = cairo_create(dst);
  paint_on(cr, src, src_x, src_y, x, y, width, height);
  cairo_destroy(cr);
}

void paint_surface_rect(wxDC& dc, cairo_surface_t* src, int src_x, int src_y, int x, int y,
                        int width, int height) {
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  // The cairo context belongs to the graphics context, so it is borrowed and not destroyed.
  cairo_t* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
  if (!cr || !src) return;
  paint_on(cr, src, src_x, src_y, x, y, width, height);
}

u32 surface_pixel(cairo_surface_t* surface, int x, int y) {
  cairo_surface_t* one = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  // Shifting the source by (-x, -y) brings the wanted pixel to (0, 0). A null surface leaves the
  // fresh pixel at 0.
  paint_surface_rect(one, surface, -x, -y, 0, 0, 1, 1);
  cairo_surface_flush(one);
  const u32 v = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(one)) & 0xffffff;
  cairo_surface_destroy(one);
  return v;
}

void release_surface(cairo_surface_t*& surface) {
  if (surface) cairo_surface_destroy(surface);
  surface = nullptr;
}
