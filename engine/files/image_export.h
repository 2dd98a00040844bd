// Image export: a region of the render frame as a 24-bit BMP (with a
// one-third thumbnail), each converted to PNG through libpng, the BMPs
// removed, and a BBCode line linking the PNGs appended to the dump file.
#pragma once
#include <atomic>

#include "engine/core/option_bits.h"
#include "engine/core/types.h"

enum : int {
  IMAGE_DIR_SIZE = 200,
  IMAGE_PATH_MAX = 300,
  BMP_HEADER_SIZE = 54,
  // "Equal Thumb Size": every thumbnail on a square of this side.
  EQUAL_THUMB_SIDE = 168,
  // Room past the thumbnail rows, and before them.
  THUMB_SLACK = 2000,
  THUMB_LEAD = 4,
};

// Equal Thumb Size is INTERFACE_EQUAL_THUMBS of the interface word.

// 0 off, 1 on with no frame saved yet, 2 a movie is being saved.
extern std::atomic<i32> g_movie_mode;
// The BBCode line names the image host (1) or lists the PNG paths (0).
extern i32 g_image_url_on;
// The image host the BBCode line names at the full interface level.
extern char g_image_host[64];

// The directory the images are written to, kept in the defs record.
extern char g_image_dir[IMAGE_DIR_SIZE];

// Removes the BMP files (under their temporary names) after their conversion;
// tests replace it to read them first.
extern int (*g_image_unlink)(const char* path);

// Writes pixels (B, G, R, rows top down, stride_px pixels a row) as the image
// name in the image directory. 1 written, 0 not.
int export_image(const char* name, const u8* pixels, int width, int height, int stride_px);
// A 24-bit BMP as an RGB PNG. 1 converted; 0 failed, leaving no PNG.
int bmp_to_png(const char* bmp_path, const char* png_path);
// One sharpened thumbnail pixel from its centre q in a store of row_size
// bytes a row.
void sharpen_pixel(u8* out, const u8* q, int row_size);
// Mean of one channel over the 3 x 3 pixel block at p.
int thumb_block_mean(const u8* p, int row_size);
// Saves the region as the window shows it as image file name: 1 saved, 0 not, -1 the engine is busy.
int copy_frame_region(int type, const char* name);
