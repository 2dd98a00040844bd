// Developer tool: paints a puzzle headless and writes what the main panel
// would show (the view image with the board picture over it) as a PNG.
//
//   quelt_render_png [-u unit] [-l line] [-p cands] PUZZLE|FILE OUT.png
//
// PUZZLE is 81 characters (digits, '.' or '0' for empty); FILE holds such
// lines, -l picks one (1-based). -p lists candidates to mark as the shown
// path, "r1c2d3,r4c4d9", drawn in candidate entry mode. Run it from the build
// directory: the fonts are read from ./gfonts.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"

static bool read_puzzle(const char* arg, int line, char out[82]) {
  if (std::strlen(arg) == 81) {
    std::memcpy(out, arg, 82);
    return true;
  }
  FILE* f = std::fopen(arg, "r");
  if (!f) return false;
  char buf[512];
  bool ok = false;
  for (int n = 1; std::fgets(buf, sizeof buf, f); n++) {
    if (n != line) continue;
    buf[strcspn(buf, "\r\n")] = 0;
    if (std::strlen(buf) >= 81) {
      std::memcpy(out, buf, 81);
      out[81] = 0;
      ok = true;
    }
    break;
  }
  std::fclose(f);
  return ok;
}

// Givens into the grid, with every candidate a given sees removed.
static void load_grid(const char* p) {
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (p[i] >= '1' && p[i] <= '9') ? (u8)(p[i] - '0') : 0;
  digits_to_grid();
  for (int cell = 0; cell < 81; cell++) {
    int d = g_cell_digits[cell];
    if (!d) continue;
    int r = cell / 9, c = cell % 9;
    for (int k = 0; k < 729; k++) {
      int kr = k / 81, kc = k / 9 % 9, kd = k % 9;
      bool peer = kr == r || kc == c || box_of(kr, kc) == box_of(r, c);
      if (peer && kd == d - 1 && !(kr == r && kc == c)) g_grid[k] = 0;
    }
  }
}

static void mark_path(const char* list) {
  for (const char* s = list; *s;) {
    int r, c, d, used = 0;
    if (std::sscanf(s, "r%dc%dd%d%n", &r, &c, &d, &used) == 3 && r >= 1 && r <= 9 && c >= 1 &&
        c <= 9 && d >= 1 && d <= 9) {
      u8& b = g_grid[(r - 1) * 81 + (c - 1) * 9 + d - 1];
      if (b & GRID_LIVE) b |= GRID_PATH;
      s += used;
    } else {
      s++;
    }
    if (*s == ',') s++;
  }
}

static bool write_png(const char* path, const u8* rgb, int w, int h) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; y++) png_write_row(png, const_cast<u8*>(rgb + (long)y * w * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

int main(int argc, char** argv) {
  int unit = 12, line = 1;
  const char* path_list = nullptr;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    if (!std::strcmp(argv[i], "-u")) unit = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "-l")) line = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "-p")) path_list = argv[i + 1];
  }
  if (argc - i != 2 || (unit != 10 && unit != 11 && unit != 12 && unit != 14)) {
    std::fprintf(stderr, "usage: %s [-u 10|11|12|14] [-l line] [-p r1c2d3,...] PUZZLE|FILE OUT.png\n",
                 argv[0]);
    return 2;
  }
  char puzzle[82];
  if (!read_puzzle(argv[i], line, puzzle)) {
    std::fprintf(stderr, "no puzzle in %s\n", argv[i]);
    return 1;
  }
  g_cell_unit = unit;
  layout_for_cell_unit();
  init_view();
  init_colour_ramps(3);
  load_grid(puzzle);
  if (path_list) {
    g_logic_opts = 0x4000000;
    mark_path(path_list);
  }
  // The panel's layout: the board centred in the view region.
  int px = g_board_px;
  g_view_x = 0;
  g_view_y = 0;
  g_pan_x = 0;
  g_pan_y = 0;
  clear_frame_depth();
  fill_frame(g_board_colour);
  paint_view(1);
  blit_board();
  blit_view();
  // The panel draws the board picture at this place of the view image.
  std::vector<u8> out(g_view_image, g_view_image + VIEW_WIDTH * VIEW_HEIGHT * 3);
  int n = g_board_image_size, bx = px / 2 - 60, by = px / 2 - 64;
  for (int y = 0; y < n; y++)
    for (int x = 0; x < n; x++) {
      int vx = bx + x, vy = by + y;
      if (vx < 0 || vy < 0 || vx >= VIEW_WIDTH || vy >= VIEW_HEIGHT) continue;
      std::memcpy(&out[((long)vy * VIEW_WIDTH + vx) * 3], &g_board_copy[((long)y * n + x) * 3], 3);
    }
  if (!write_png(argv[i + 1], out.data(), VIEW_WIDTH, VIEW_HEIGHT)) {
    std::fprintf(stderr, "cannot write %s\n", argv[i + 1]);
    return 1;
  }
  return 0;
}
