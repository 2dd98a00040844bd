#include "engine/render/view_handover.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/core/engine_lock.h"
#include "engine/core/selection.h"
#include "engine/host.h"
#include "engine/render/camera.h"

u8 g_view_image[VIEW_WIDTH * VIEW_HEIGHT * 3];
u8 g_board_copy[BOARD_ALPHA_SIZE * 3];
int g_view_writeback;
std::atomic<i32> g_board_posted{0};
i32 g_last_region[4];
std::mutex g_image_lock;

static int clamp_int(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Top-left corner of the view region. The shading reads one pixel round the
// region, so the corner is kept a pixel inside the frame whatever the layout says.
static void view_origin(int* x0, int* y0) {
  *x0 = clamp_int(685 + g_pan_x - g_board_px, 1, FRAME_WIDTH - VIEW_WIDTH - 1);
  *y0 = clamp_int(535 + g_pan_y - g_board_px, 1, FRAME_HEIGHT - VIEW_HEIGHT - 1);
}

void panel_to_frame(int x, int y, int* fx, int* fy) {
  int x0, y0;
  view_origin(&x0, &y0);
  *fx = x - g_view_x + x0;
  *fy = y - (g_view_y + VIEW_PANEL_DY) + y0;
}

void shown_view_box(int* x0, int* y0, int* x1, int* y1) {
  int right = g_view_x + VIEW_WIDTH, bottom = g_view_y + VIEW_PANEL_DY + VIEW_HEIGHT;
  if (g_panel_width > 0 && g_panel_width < right) right = g_panel_width;
  if (g_panel_height > 0 && g_panel_height < bottom) bottom = g_panel_height;
  panel_to_frame(g_view_x, g_view_y + VIEW_PANEL_DY, x0, y0);
  panel_to_frame(right, bottom, x1, y1);
}

void shown_board_place(int* x, int* y) {
  // The panel draws the board image at (view x + px / 2 - 60 - pan x,
  // view y + px / 2 - 60 - pan y).
  panel_to_frame(g_view_x + g_board_px / 2 - 60 - g_pan_x, g_view_y + g_board_px / 2 - 60 - g_pan_y,
                 x, y);
}

// Red and blue swapped over a run of pixels. The SSSE3 form shuffles five
// pixels per 16-byte load (the 16th byte is rewritten by the next step); any
// x86-64 without it takes the byte loop.
static void swap_rb_bytes(const u8* src, u8* dst, long pixels) {
  for (long i = 0; i < pixels; i++, src += 3, dst += 3) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

#if defined(__x86_64__)
__attribute__((target("ssse3"))) static void swap_rb_ssse3(const u8* src, u8* dst, long pixels) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  long i = 0;
  for (; i + 6 <= pixels; i += 5) {
    __m128i v = _mm_loadu_si128((const __m128i*)(src + 3 * i));
    _mm_storeu_si128((__m128i*)(dst + 3 * i), _mm_shuffle_epi8(v, order));
  }
  swap_rb_bytes(src + 3 * i, dst + 3 * i, pixels - i);
}

static void swap_rb(const u8* src, u8* dst, long pixels) {
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3)
    swap_rb_ssse3(src, dst, pixels);
  else
    swap_rb_bytes(src, dst, pixels);
}
#else
static void swap_rb(const u8* src, u8* dst, long pixels) { swap_rb_bytes(src, dst, pixels); }
#endif

static void copy_row_plain(const u8* src, u8* dst) { swap_rb(src, dst, VIEW_WIDTH); }

static inline u8 scale_channel(int v, double f) {
  int s = (int)(v * f);
  return (u8)(s < 255 ? s : 255);  // f > 0, so never below 0
}

// Per frame row of the view (and the rows above and below it): whether its
// pixels from one left of the region to one right of it are one colour.
static u8 s_row_uniform[VIEW_HEIGHT + 2];

static void mark_uniform_rows(const u8* origin) {
  const long stride = FRAME_WIDTH * 3;
  const long n = (VIEW_WIDTH + 2) * 3;
  for (int i = 0; i < VIEW_HEIGHT + 2; i++) {
    const u8* r = origin + (i - 1) * stride - 3;
    s_row_uniform[i] = std::memcmp(r, r + 3, n - 3) == 0;
  }
}

// True when view row y and its two neighbours are one colour: every factor
// is then exactly 1.
static bool flat_rows(const u8* frame_row, int y) {
  const long stride = FRAME_WIDTH * 3;
  if (!s_row_uniform[y] || !s_row_uniform[y + 1] || !s_row_uniform[y + 2]) return false;
  const u8* mid = frame_row - 3;
  return std::memcmp(mid - stride, mid, 3) == 0 && std::memcmp(mid + stride, mid, 3) == 0;
}

// Relief of one row: each pixel against the sum of its eight neighbours. The
// factors are computed for the whole row first, which the compiler vectorises.
// The body is compiled twice, for AVX2 (four doubles to an operation) and for
// any x86-64; both do the same IEEE operations (no fused multiply-add), so the
// bytes are the same.
__attribute__((always_inline)) static inline void shade_row_body(const u8* frame_row, u8* dst) {
  const int stride = FRAME_WIDTH * 3;
  // Column sums of the three rows, from the pixel left of the region to the one right of it.
  static int col_sum[VIEW_WIDTH + 2];
  static int own[VIEW_WIDTH];
  static double factor[VIEW_WIDTH];
  // Byte columns first (a straight loop), then three bytes to a pixel.
  static u16 byte_sum[(VIEW_WIDTH + 2) * 3];
  const u8* p = frame_row - 3;
  for (int i = 0; i < (VIEW_WIDTH + 2) * 3; i++)
    byte_sum[i] = (u16)(p[i - stride] + p[i] + p[i + stride]);
  for (int i = 0; i < VIEW_WIDTH + 2; i++)
    col_sum[i] = byte_sum[3 * i] + byte_sum[3 * i + 1] + byte_sum[3 * i + 2];
  const u8* src = frame_row;
  for (int x = 0; x < VIEW_WIDTH; x++, src += 3) own[x] = src[0] + src[1] + src[2];
  for (int x = 0; x < VIEW_WIDTH; x++) {
    int t = own[x];
    int s = col_sum[x] + col_sum[x + 1] + col_sum[x + 2] - t;
    // A black pixel (t = 0) stays black whatever its factor.
    float q = (float)s / (float)(t | (t == 0));
    double f = 1.0 + 0.2 * (1.0 - (double)q * 0.125);
    factor[x] = std::min(std::max(f, 0.5), 1.5);
  }
  // The swapped row scaled byte by byte, each byte by its pixel's factor: one
  // straight loop the compiler vectorises. A factor of exactly 1 gives the
  // plain copy, so no pixel needs a branch.
  static u8 plain[VIEW_ROW_BYTES];
  static double byte_factor[VIEW_ROW_BYTES];
  swap_rb(frame_row, plain, VIEW_WIDTH);
  for (int x = 0; x < VIEW_WIDTH; x++)
    byte_factor[3 * x] = byte_factor[3 * x + 1] = byte_factor[3 * x + 2] = factor[x];
  for (int i = 0; i < VIEW_ROW_BYTES; i++) dst[i] = scale_channel(plain[i], byte_factor[i]);
}

static void shade_row_generic(const u8* frame_row, u8* dst) { shade_row_body(frame_row, dst); }

#if defined(__x86_64__)
__attribute__((target("avx2"))) static void shade_row_avx2(const u8* frame_row, u8* dst) {
  shade_row_body(frame_row, dst);
}

static void shade_row(const u8* frame_row, u8* dst) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    shade_row_avx2(frame_row, dst);
  else
    shade_row_generic(frame_row, dst);
}
#else
static void shade_row(const u8* frame_row, u8* dst) { shade_row_generic(frame_row, dst); }
#endif

void blit_view() {
  int x0, y0;
  view_origin(&x0, &y0);
  const u8* origin = g_frame_rgb + ((long)y0 * FRAME_WIDTH + x0) * 3;
  bool still = g_spinning == 0;
  {
    std::lock_guard<std::mutex> hold(g_image_lock);
    if (still) mark_uniform_rows(origin);
    for (int y = 0; y < VIEW_HEIGHT; y++) {
      const u8* src = origin + (long)y * FRAME_WIDTH * 3;
      u8* dst = g_view_image + (long)y * VIEW_ROW_BYTES;
      if (!still || y == 0 || flat_rows(src, y))
        copy_row_plain(src, dst);
      else
        shade_row(src, dst);
    }
  }
  if (still && g_view_writeback) {
    for (int y = 0; y < VIEW_HEIGHT; y++) {
      const u8* src = g_view_image + (long)y * VIEW_ROW_BYTES;
      u8* dst = g_frame_rgb + ((long)(y0 + y) * FRAME_WIDTH + x0) * 3;
      copy_row_plain(src, dst);
    }
  }
  gui_callback(101, 0);
}

void blit_board() {
  int n = clamp_int(g_board_image_size, 0, BOARD_IMAGE_MAX);
  {
    std::lock_guard<std::mutex> hold(g_image_lock);
    swap_rb(g_board_rgb, g_board_copy, (long)n * n);
  }
  g_board_posted = 1;
  gui_callback(102, 3);
}

// Cuts a rectangle down to the frame; false when nothing of it is left.
static bool clamp_to_frame(int x, int y, int w, int h, FrameRegion* out) {
  int x1 = x + w, y1 = y + h;
  x = clamp_int(x, 0, FRAME_WIDTH);
  y = clamp_int(y, 0, FRAME_HEIGHT);
  x1 = clamp_int(x1, 0, FRAME_WIDTH);
  y1 = clamp_int(y1, 0, FRAME_HEIGHT);
  if (x1 <= x || y1 <= y) return false;
  *out = FrameRegion{x, y, x1 - x, y1 - y};
  return true;
}

int frame_region_for(int type, FrameRegion* out) {
  int px = g_board_px;
  // The flat board is its own image over the view: its pictures are cut
  // where the panel shows it, the whole image with its closing lines.
  int bx = 625 - px / 2, by = 475 - px / 2, side = px;
  if (!g_spinning) {
    shown_board_place(&bx, &by);
    side = clamp_int(g_board_image_size, 0, BOARD_IMAGE_MAX);
  }
  switch (type) {
    case 2:
      return clamp_to_frame(bx, by, side, side, out);
    case 3:
      return clamp_to_frame(bx - 4, by - 4, side + 8, side + 8, out);
    case 4:
      if (g_select_rect[0] == g_select_rect[1] || g_select_rect[2] == g_select_rect[3]) return 0;
      std::memcpy(g_last_region, g_select_rect, sizeof g_last_region);
      [[fallthrough]];
    case 1: {
      i32* r = g_last_region;
      if (r[0] > r[1]) std::swap(r[0], r[1]);
      if (r[2] > r[3]) std::swap(r[2], r[3]);
      std::memcpy(g_select_rect, g_last_region, sizeof g_select_rect);
      return clamp_to_frame(r[0], r[2], r[1] - r[0], r[3] - r[2], out);
    }
    default:
      return 0;
  }
}

void shown_pixels(const FrameRegion& r, u8* out) {
  int x0, y0;
  view_origin(&x0, &y0);
  int bx = 0, by = 0, n = 0;
  if (!g_spinning) {
    shown_board_place(&bx, &by);
    n = clamp_int(g_board_image_size, 0, BOARD_IMAGE_MAX);
  }
  std::lock_guard<std::mutex> hold(g_image_lock);
  for (int y = r.y; y < r.y + r.height; y++) {
    for (int x = r.x; x < r.x + r.width; x++, out += 3) {
      if (x >= bx && x < bx + n && y >= by && y < by + n) {
        std::memcpy(out, g_board_rgb + ((long)(y - by) * n + (x - bx)) * 3, 3);
      } else if (x >= x0 && x < x0 + VIEW_WIDTH && y >= y0 && y < y0 + VIEW_HEIGHT) {
        const u8* v = g_view_image + (long)(y - y0) * VIEW_ROW_BYTES + (x - x0) * 3;
        out[0] = v[2];
        out[1] = v[1];
        out[2] = v[0];
      } else {
        std::memcpy(out, g_frame_rgb + ((long)y * FRAME_WIDTH + x) * 3, 3);
      }
    }
  }
}
