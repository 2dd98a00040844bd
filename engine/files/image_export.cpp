#include "engine/files/image_export.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/defs_record.h"
#include "engine/core/dump_files.h"
#include "engine/core/engine_lock.h"
#include "engine/core/log.h"
#include "engine/core/name_text.h"
#include "engine/files/file_io.h"
#include "engine/host.h"
#include "engine/render/logic_diagram.h"
#include "engine/render/palette.h"
#include "engine/render/view_handover.h"

std::atomic<i32> g_movie_mode{0};
char g_image_dir[IMAGE_DIR_SIZE];
i32 g_image_url_on = 1;
char g_image_host[64] = "i.imgur.com";
int (*g_image_unlink)(const char* path) = unlink;

namespace {

const u32 kBackgrounds[4] = {0xECEAE0, 0xFFFFFC, 0xEFEFEC, 0xDEE3E8};
u32 s_last_background;
bool s_have_background;

void put16(u8* b, int v) {
  b[0] = (u8)v;
  b[1] = (u8)(v >> 8);
}
void put32(u8* b, u32 v) {
  for (int i = 0; i < 4; i++) b[i] = (u8)(v >> (8 * i));
}
u32 get32(const u8* b) { return b[0] | b[1] << 8 | b[2] << 16 | (u32)b[3] << 24; }
u16 get16(const u8* b) { return (u16)(b[0] | b[1] << 8); }

int row_bytes(int width) { return (width * 3 + 3) & ~3; }

void bmp_header(u8* h, int width, int height) {
  std::memset(h, 0, BMP_HEADER_SIZE);
  h[0] = 'B';
  h[1] = 'M';
  put32(h + 2, (u32)(BMP_HEADER_SIZE + row_bytes(width) * height));
  put32(h + 10, BMP_HEADER_SIZE);
  put32(h + 14, 40);
  put32(h + 18, (u32)width);
  put32(h + 22, (u32)height);
  put16(h + 26, 1);
  put16(h + 28, 24);
}

bool write_all(int fd, const void* data, size_t n) {
  const u8* p = (const u8*)data;
  while (n) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= (size_t)w;
  }
  return true;
}

// The palette the image is painted with, and the words it replaces.
struct SavedPalette {
  u32 board, board_dark, shade_light, shade_dark;
};

SavedPalette image_palette_on() {
  SavedPalette s{g_board_colour, g_board_colour_dark, g_shade_light, g_shade_dark};
  u32 c;
  int bg = g_defs.image_background;
  if (bg >= 0 && bg < 4) c = kBackgrounds[bg];
  else c = s_have_background ? s_last_background : kBackgrounds[0];
  s_last_background = c;
  s_have_background = true;
  g_board_colour = c;
  g_shade_light = c;
  g_board_colour_dark = colour_sub(c, 0x080808);
  g_shade_dark = colour_sub(c, 0x080808);
  g_view_writeback = 1;
  rabcode(3);
  return s;
}

void image_palette_off(const SavedPalette& s) {
  g_board_colour = s.board;
  g_board_colour_dark = s.board_dark;
  g_shade_light = s.shade_light;
  g_shade_dark = s.shade_dark;
  g_view_writeback = 0;
}

// Thumbnail BMP: the thumb itself, or centred on the equal square.
bool write_thumb(int fd, const u8* thumb, int tw, int th, int trow, bool equal, u32 background) {
  int ow = equal ? EQUAL_THUMB_SIDE : tw, oh = equal ? EQUAL_THUMB_SIDE : th;
  int orow = row_bytes(ow);
  u8 header[BMP_HEADER_SIZE];
  bmp_header(header, ow, oh);
  if (!write_all(fd, header, sizeof header)) return false;
  u8* line = (u8*)std::calloc((size_t)orow, 1);
  if (!line) return false;
  int left = (ow - tw) / 2, bottom = (oh - th) / 2;
  bool ok = true;
  for (int y = 0; y < oh && ok; y++) {
    std::memset(line, 0, (size_t)orow);
    if (equal)
      for (int x = 0; x < ow; x++) {
        line[x * 3] = (u8)background;
        line[x * 3 + 1] = (u8)(background >> 8);
        line[x * 3 + 2] = (u8)(background >> 16);
      }
    int ty = y - bottom;
    if (ty >= 0 && ty < th) {
      for (int x = 0; x < ow; x++) {
        int tx = x - left;
        if (tx < 0 || tx >= tw) continue;
        const u8* q = thumb + (long)ty * trow + tx * 3;
        // The first and last rows have no row beyond them; a first or last
        // column pixel takes its side neighbours from the bytes around it.
        if (ty == 0 || ty == th - 1) std::memcpy(line + x * 3, q, 3);
        else sharpen_pixel(line + x * 3, q, trow);
      }
    }
    ok = write_all(fd, line, (size_t)orow);
  }
  std::free(line);
  return ok;
}

// "%s/%s<suffix>" into out, refused when it would not fit.
bool image_path(char* out, const char* dir, const char* name, const char* suffix) {
  int n = std::snprintf(out, IMAGE_PATH_MAX, "%s/%s%s", dir, name, suffix);
  return n > 0 && n < IMAGE_PATH_MAX;
}

// libpng's output: the bytes go to the descriptor in order; the first
// failure is kept and the rest dropped.
struct PngSink {
  int fd;
  long off;
  int err;
};

void png_sink_write(png_structp png, png_bytep data, png_size_t n) {
  PngSink* sink = (PngSink*)png_get_io_ptr(png);
  if (sink->err) return;
  errno = 0;
  if (!write_at(sink->fd, data, n, sink->off)) sink->err = errno ? errno : ENOSPC;
  sink->off += (long)n;
}

// The rows of a bottom-up pixel store as an RGB PNG; false on a libpng error.
bool encode_png(PngSink* sink, u8* pixels, int width, int height, int row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(png ? &png : nullptr, nullptr);
    return false;
  }
  // libpng reports its errors by a long jump back here.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, png_sink_write, nullptr);
  png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = height - 1; y >= 0; y--) png_write_row(png, pixels + (size_t)y * row);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// One file name inside the image folder: no '/', not "." or "..".
bool plain_image_name(const char* name) {
  return *name && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

}  // namespace

int thumb_block_mean(const u8* p, int row_size) {
  int sum = 0;
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 3; x++) sum += p[y * row_size + x * 3];
  return sum / 9;
}

void sharpen_pixel(u8* out, const u8* q, int S) {
  int n = q[-S - 1] + q[-S + 3] + q[-1] + q[0] + q[2] + q[3] + q[S - 1] + q[S + 3] +
          2 * (q[-S] + q[-S + 2] + q[1] + q[S] + q[S + 2]) + 3 * (q[-S + 1] + q[S + 1]);
  int c = q[0] + q[1] + q[2];
  if (c == 0) {
    out[0] = out[1] = out[2] = 0;
    return;
  }
  float ratio = (float)n / (float)c;
  float factor = (float)(1.0 + 1.5 * (1.0 - ratio * 0.125));
  if (factor < 0.3f) factor = 0.3f;
  for (int i = 0; i < 3; i++) {
    int v = (int)(q[i] * factor);
    out[i] = (u8)(v > 255 ? 255 : v);
  }
}

int bmp_to_png(const char* bmp_path, const char* png_path) {
  // A regular file only: a pipe of that name would wait for a writer.
  int in = open_regular(bmp_path, O_RDONLY);
  if (in < 0) {
    std::fprintf(stderr, "Cannot open BMP file: %s\n", bmp_path);
    return 0;
  }
  u8 h[BMP_HEADER_SIZE];
  if (read_at(in, h, sizeof h, 0) != (long)sizeof h || h[0] != 'B' || h[1] != 'M' ||
      get16(h + 28) != 24 || get32(h + 30) != 0) {
    std::fprintf(stderr, "Invalid or unsupported BMP: %s\n", bmp_path);
    close(in);
    return 0;
  }
  i32 width = (i32)get32(h + 18), height = (i32)get32(h + 22);
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > 100000 || height > 100000) {
    std::fprintf(stderr, "Invalid or unsupported BMP: %s\n", bmp_path);
    close(in);
    return 0;
  }
  int row = row_bytes(width);
  size_t total = (size_t)row * (size_t)height;
  u8* pixels = (u8*)std::malloc(total);
  if (!pixels || read_at(in, pixels, total, BMP_HEADER_SIZE) != (long)total) {
    std::fprintf(stderr, "Failed to read BMP pixels: %s\n", bmp_path);
    std::free(pixels);
    close(in);
    return 0;
  }
  close(in);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      u8* p = pixels + (size_t)y * row + x * 3;
      u8 t = p[0];
      p[0] = p[2];
      p[2] = t;
    }
  // Written beside the PNG and renamed over it: a failure leaves an older
  // PNG as it was.
  ReplaceWriter out;
  if (out.open(png_path, false) != REPLACE_OK) {
    std::fprintf(stderr, "Cannot open PNG file: %s\n", png_path);
    std::free(pixels);
    return 0;
  }
  PngSink sink{out.fd(), 0, 0};
  bool ok = encode_png(&sink, pixels, width, height, row);
  std::free(pixels);
  if (ok && sink.err) ok = false, out.fail(sink.err);
  if (ok && out.commit() != REPLACE_OK) ok = false;
  if (!ok) {
    std::fprintf(stderr, "Failed to write PNG file: %s\n", png_path);
    return 0;
  }
  return 1;
}

int export_image(const char* name, const u8* pixels, int width, int height, int stride_px) {
  if (!name || !pixels || width <= 0 || height <= 0 || stride_px < width) return 0;
  if (!plain_image_name(name)) {
    log_fmt(LOG_ERROR, "Image name must be a file name without '/', '.' or '..': %s\n", name);
    return 0;
  }
  // The name goes into file names and into one line of the dump file, where
  // the forum reads brackets as its own tags.
  if (!name_text_ok(name) || std::strpbrk(name, "[]")) {
    log_text("Image name must be one line of UTF-8 text without control characters or '[', ']'\n",
             LOG_ERROR);
    return 0;
  }
  char png[IMAGE_PATH_MAX], tpng[IMAGE_PATH_MAX];
  if (!image_path(png, g_image_dir, name, ".png") || !image_path(tpng, g_image_dir, name, "t.png")) {
    log_text("export_image: image path too long\n", LOG_ERROR);
    return 0;
  }
  const bool thumbs = (g_layout_opts & LAYOUT_THUMBNAILS) != 0;
  const int tw = width / 3, th = height / 3;
  // Narrower or lower than a block has no thumbnail pixel.
  const bool thumb_written = thumbs && tw > 0 && th > 0;
  // Every file the export leaves, asked about first: nothing is written
  // until each is known to be replaceable and the user agreed. The BMPs are
  // steps towards the PNGs: they live under temporary names beside them and
  // never take a name of their own, so a stopped export leaves no picture
  // that looks finished.
  const char* outputs[] = {png, tpng};
  const int output_count = thumb_written ? 2 : 1;
  bool there[2] = {};
  for (int i = 0; i < output_count; i++)
    if (!replaceable_file(outputs[i], &there[i])) {
      log_text("Can't open output, check image directory setting\n", LOG_ERROR);
      return 0;
    }
  for (int i = 0; i < output_count; i++)
    if (g_movie_mode == 0 && there[i] && !confirm_overwrite(outputs[i])) return 0;
  ReplaceWriter out, tout;
  if (out.open(png, false) != REPLACE_OK || (thumb_written && tout.open(tpng, false) != REPLACE_OK)) {
    log_text("Can't open output, check image directory setting\n", LOG_ERROR);
    return 0;
  }
  const int fd = out.fd(), tfd = thumb_written ? tout.fd() : -1;
  SavedPalette saved = image_palette_on();
  u32 background = g_board_colour;
  int row = row_bytes(width);
  int trow = row_bytes(tw);
  // The sharpening of a first-column pixel reads one byte before its row
  // above: the store starts after a zero lead.
  u8* store = (u8*)std::calloc(THUMB_LEAD + (size_t)trow * (size_t)th + THUMB_SLACK, 1);
  u8* thumb = store ? store + THUMB_LEAD : nullptr;
  u8* rows = (u8*)std::calloc((size_t)row * 3, 1);
  bool ok = store && rows;
  if (!ok) log_text("can't malloc thumb\n", LOG_ERROR);
  bool written = ok;
  errno = 0;
  if (ok) {
    u8 header[BMP_HEADER_SIZE];
    bmp_header(header, width, height);
    ok = write_all(fd, header, sizeof header);
  }
  for (int i = 0; ok && i < height; i++) {
    int y = height - 1 - i;
    u8* buf = rows + (size_t)(i % 3) * row;
    std::memcpy(buf, pixels + (long)y * stride_px * 3, (size_t)width * 3);
    ok = write_all(fd, buf, (size_t)row);
    if (ok && i % 3 == 2 && width >= 3) {
      // Thumbnail rows are bottom-up too: row i / 3 from the bottom.
      u8* t = thumb + (size_t)(i / 3) * trow;
      for (int x = 0; x < tw; x++)
        for (int ch = 0; ch < 3; ch++) t[x * 3 + ch] = (u8)thumb_block_mean(rows + x * 9 + ch, row);
    }
  }
  // Each writer logs its own failure with the file and the reason.
  if (!ok && written) out.fail(errno);
  else if (ok && out.close_temp() != REPLACE_OK) ok = false;
  const bool bmp_made = ok;
  if (ok && thumb_written) {
    errno = 0;
    if (!write_thumb(tfd, thumb, tw, th, trow, (g_defs.interface_opts & INTERFACE_EQUAL_THUMBS) != 0,
                     background)) {
      ok = false;
      tout.fail(errno);
    } else if (tout.close_temp() != REPLACE_OK) {
      ok = false;
    }
  }
  const bool tbmp_made = ok && thumb_written;
  // A buffer that could not be had was logged already.
  if (!ok && written) log_text("Can't write image file\n", LOG_ERROR);
  g_redraw_request = 0;
  std::free(store);
  std::free(rows);
  rabcode(4);
  if (ok) {
    int converted = bmp_to_png(out.temp_name(), png);
    int tconverted = thumb_written ? bmp_to_png(tout.temp_name(), tpng) : 0;
    // A picture without its PNG is not saved.
    if (!converted || (thumb_written && !tconverted)) {
      log_fmt(LOG_ERROR, "Can't write image %s\n", !converted ? png : tpng);
      ok = false;
    }
  }
  if (ok) {
    char line[3 * IMAGE_PATH_MAX];
    const char* host = g_interface_level < 3 ? "ROOT" : g_image_host;
    int n;
    if (g_image_url_on) {
      if (thumb_written)
        n = std::snprintf(line, sizeof line, "[url=http://%s/%s.png][img]http://%s/%st.png[/img][/url]\n",
                          host, name, host, name);
      else
        n = std::snprintf(line, sizeof line, "[img]http://%s/%s.png[/img]", host, name);
      for (char* p = line; *p; p++)
        if (*p == '\\') *p = '/';
    } else {
      n = std::snprintf(line, sizeof line, "%s%s%s", png, thumb_written ? "\n" : "",
                        thumb_written ? tpng : "");
    }
    if (n > 0 && n < (int)sizeof line) dump_text(line, 1);
  }
  // The BMPs that were made; a failed write left none. Their writers remove
  // whatever is left of them.
  if (bmp_made) g_image_unlink(out.temp_name());
  if (tbmp_made) g_image_unlink(tout.temp_name());
  image_palette_off(saved);
  return ok ? 1 : 0;
}

int copy_frame_region(int type, const char* name) {
  int saved;
  {
    EngineTryLock lock;
    if (!lock.owns()) return -1;
    FrameRegion region;
    if (!frame_region_for(type, &region)) return 0;
    std::vector<u8> pixels((size_t)region.width * region.height * 3);
    shown_pixels(region, pixels.data());
    saved = export_image(name, pixels.data(), region.width, region.height, region.width);
  }
  // After the lock: the GUI reads the stored region for the menu item.
  if (type == 1 || type == 4) enable_region_image_item();
  return saved ? 1 : 0;
}
