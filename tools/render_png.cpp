// Developer tool: paints a puzzle headless and writes what the main panel
// would show (the view image with the board picture over it) as a PNG.
//
//   quelt_render_png [-u unit] [-l line] [-p cands] [-t sets] [-k sets]
//                    [-e cands] [-a cands] PUZZLE|FILE|FILE.sud OUT.png
//
// PUZZLE is 81 characters (digits, '.' or '0' for empty); FILE holds such
// lines, -l picks one (1-based). A name ending in ".sud" is a puzzle file:
// -l picks its record (1-based), read from a copy so the file stays as it
// was; a record that saved its logic shows it as the path. -p lists
// candidates to mark as the shown path, "r1c2d3,r4c4d9", drawn in candidate
// entry mode. -t and -k give the shown path's truths and links as set names
// ("R17,C27"); -e and -a the candidates its logic eliminates and assigns.
// Run it from the build directory: the fonts are read from ./gfonts.
#include <png.h>
#include <unistd.h>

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
  remove_peers_all();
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

// Calls f(candidate) for each "r1c2d3" of a comma list.
template <class F>
static void each_cand(const char* list, F f) {
  for (const char* s = list; *s;) {
    int r, c, d, used = 0;
    if (std::sscanf(s, "r%dc%dd%d%n", &r, &c, &d, &used) == 3 && r >= 1 && r <= 9 && c >= 1 &&
        c <= 9 && d >= 1 && d <= 9) {
      f((r - 1) * 81 + (c - 1) * 9 + d - 1);
      s += used;
    } else {
      s++;
    }
    if (*s == ',') s++;
  }
}

// Sets of a comma list of set names into one side of the current pair.
static void put_sets(const char* list, u8* bits) {
  char name[16];
  for (const char* s = list; *s;) {
    size_t n = std::strcspn(s, ",");
    if (n > 0 && n < sizeof name) {
      std::memcpy(name, s, n);
      name[n] = 0;
      int set = parse_set_name(name, nullptr, '1');
      if (set >= 0 && set < NHOUSES)
        setbit_on(bits, set);
      else
        std::fprintf(stderr, "not a set name: %s\n", name);
    }
    s += n;
    if (*s == ',') s++;
  }
}

static bool ends_with(const char* s, const char* tail) {
  size_t a = std::strlen(s), b = std::strlen(tail);
  return a >= b && std::strcmp(s + a - b, tail) == 0;
}

// Loads record `line` of a copy of a .sud file into the grid.
static bool load_sud(const char* file, int line) {
  char dir[] = "/tmp/quelt_png_XXXXXX";
  if (!mkdtemp(dir)) return false;
  std::string copy = std::string(dir) + "/view.sud";
  FILE* in = std::fopen(file, "rb");
  FILE* out = std::fopen(copy.c_str(), "wb");
  bool ok = in && out;
  char buf[65536];
  size_t n;
  while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0) ok = std::fwrite(buf, 1, n, out) == n;
  if (in) std::fclose(in);
  if (out) std::fclose(out);
  if (ok) {
    std::snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", dir);
    std::snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "view.sud");
    char name[CASE_NAME_SIZE + 300];
    ok = read_puzzle_index() > 0 && load_puzzle(line - 1, name, 1) == 1;
    if (ok) {
      std::printf("record %d: %s\n", line, name);
      rebuild_model();
    }
  }
  std::remove(copy.c_str());
  rmdir(dir);
  return ok;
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
  const char *truths = nullptr, *links = nullptr, *elims = nullptr, *assigns = nullptr;
  int i = 1;
  for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
    if (!std::strcmp(argv[i], "-u")) unit = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "-l")) line = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "-p")) path_list = argv[i + 1];
    else if (!std::strcmp(argv[i], "-t")) truths = argv[i + 1];
    else if (!std::strcmp(argv[i], "-k")) links = argv[i + 1];
    else if (!std::strcmp(argv[i], "-e")) elims = argv[i + 1];
    else if (!std::strcmp(argv[i], "-a")) assigns = argv[i + 1];
  }
  if (argc - i != 2 || (unit != 10 && unit != 11 && unit != 12 && unit != 14)) {
    std::fprintf(stderr, "usage: %s [-u 10|11|12|14] [-l line] [-p r1c2d3,...] PUZZLE|FILE OUT.png\n",
                 argv[0]);
    return 2;
  }
  g_cell_unit = unit;
  layout_for_cell_unit();
  init_view();
  init_colour_ramps(3);
  reset_paths();
  reset_edit_buffer();
  if (ends_with(argv[i], ".sud")) {
    if (!load_sud(argv[i], line)) {
      std::fprintf(stderr, "no record %d in %s\n", line, argv[i]);
      return 1;
    }
  } else {
    char puzzle[82];
    if (!read_puzzle(argv[i], line, puzzle)) {
      std::fprintf(stderr, "no puzzle in %s\n", argv[i]);
      return 1;
    }
    load_grid(puzzle);
    rebuild_model();
  }
  if (path_list) {
    g_logic_opts = 0x4000000;
    mark_path(path_list);
  }
  // The shown path: the record's saved logic, or the sets given here.
  if (truths || links || g_logic_restored) {
    add_edit_path(0, 1);
    g_cur_path = 0;
    select_path_bits(0);
    if (truths) put_sets(truths, g_base_bits);
    if (links) put_sets(links, g_cover_bits);
  }
  if (elims) each_cand(elims, [](int k) { g_logic_marks[k] = 1; });
  if (assigns) each_cand(assigns, [](int k) { g_logic_marks[k] = 4; });
  // The panel's layout: the board centred in the view region.
  int px = g_board_px;
  g_view_x = 0;
  g_view_y = 0;
  g_pan_x = 0;
  g_pan_y = 0;
  g_layout_opts = g_layout_opts | 0x8000;  // the legend beside the board
  // Frame places of the view image's board corner, right edge and foot.
  int vx0 = 685 - px, vy0 = 535 - px, bx = px / 2 - 60, by = px / 2 - 64;
  g_legend_x = vx0 + bx + px + 20;
  g_legend_y = vy0 + by - 22;
  g_caption_x = vx0 + bx;
  g_caption_y = vy0 + by + px + 16;
  clear_frame_depth();
  fill_frame(g_board_colour);
  clear_cand_colours();
  bool shown = g_cur_path >= 0 && g_cur_path < g_path_count;
  if (shown) {
    PathRecord* p = &g_paths[g_cur_path];
    GBg(p, 0);
    route_clear();
    route_path_sets(p);
    mark_path_colours();
  }
  paint_view(1);
  if (shown) {
    const PathRecord& p = g_paths[g_cur_path];
    path_caption(g_cur_path, g_cover_lists + p.cover_list, p.cover_count);
    std::printf("%s  %s  %s\n", g_status_bar_texts[0], g_status_bar_texts[1], g_status_bar_texts[2]);
  }
  blit_board();
  blit_view();
  // The panel draws the board picture at this place of the view image.
  std::vector<u8> out(g_view_image, g_view_image + VIEW_WIDTH * VIEW_HEIGHT * 3);
  int n = g_board_image_size;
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
