// Developer tool: paints a puzzle headless and writes what the main panel
// would show (the view image with the board picture over it) as a PNG, with
// the program's own layout for the cell unit.
//
//   quelt_render_png [-u 10|11|12|14] [-l line] [-p r1c2d3,...] [-t R17,C27,...]
//                    [-k R17,C27,...] [-e r1c2d3,...] [-a r1c2d3,...]
//                    [-c ax,ay] [-d 0|1|2] PUZZLE|FILE OUT.png
//
// PUZZLE is 81 characters (digits, '.' or '0' for empty); FILE holds such
// lines, -l picks one (1-based). A puzzle file of the program (found by its
// first record's magic, whatever its name, or by the name ".sud") is read
// from a copy, so the file stays as it was: -l picks its record (1-based),
// which is drawn after the program's first pass (peers of the givens removed);
// a record that saved its logic shows it as the path. -p lists candidates to
// mark as the shown path, drawn in candidate entry mode. -t and -k give the
// shown path's truths and links as set names; -e and -a the candidates its
// logic eliminates and assigns. -u is the cell unit (12 by default; 14 is
// the program's own). -c tilts the view into the cube by the two camera
// angles (radians); -d draws the logic diagram in that size mode. With -c or
// -d the shown path is evaluated and named as the program does. The fonts are
// read from gfonts/ beside the executable, or else from the working directory.
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"

static const char USAGE[] =
    "usage: %s [-u 10|11|12|14] [-l line] [-p r1c2d3,...] [-t R17,C27,...] [-k R17,C27,...]\n"
    "       [-e r1c2d3,...] [-a r1c2d3,...] [-c ax,ay] [-d 0|1|2] PUZZLE|FILE OUT.png\n";

// The main panel's layout for each cell unit (its layout table's normal rows):
// layout bits, board origin, view place, frame size, legend and caption places.
struct PanelLayout {
  int unit;
  u32 layout_bits;
  int c[10];
};
static const PanelLayout PANEL_LAYOUTS[] = {
    {14, 0x0000, {0, 40, 160, 0, 920, 768, 0, 383, 289, 747}},
    {12, 0x2000, {54, 94, 160, 0, 812, 660, 54, 280, 330, 720}},
    {11, 0x0200, {82, 122, 160, 0, 756, 596, 82, 235, 350, 690}},
    {10, 0x2200, {110, 150, 160, 0, 700, 540, 128, 190, 380, 660}},
};

static const PanelLayout* layout_for(int unit) {
  for (const PanelLayout& l : PANEL_LAYOUTS)
    if (l.unit == unit) return &l;
  return nullptr;
}

// The words the panel's layout sets, with the legend beside the board.
static void apply_panel_layout(const PanelLayout& l) {
  g_layout_opts = l.layout_bits | LAYOUT_LEGEND;
  g_cell_unit = l.unit;
  layout_for_cell_unit();
  const int* c = l.c;
  int d = 36 * (l.unit - 12);
  int shift = l.unit <= 11 ? 20 : 0;  // room for the legend at the small units
  g_pan_x = c[0] + d + shift;
  g_pan_y = c[1] + d;
  g_view_x = c[2];
  g_view_y = c[3];
  g_legend_x = c[4] + c[6] + (l.unit == 11 ? 10 : 0);
  g_legend_y = c[5] - c[7];
  g_caption_x = c[8] + shift;
  g_caption_y = c[9];
}

static bool is_puzzle_text(const char* s) {
  if (std::strlen(s) != 81) return false;
  for (int i = 0; i < 81; i++)
    if (!((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) return false;
  return true;
}

// A path the working directory is about to stop meaning.
static std::string absolute(const char* path, const std::string& cwd) {
  if (path[0] == '/' || cwd.empty()) return path;
  return cwd + "/" + path;
}

// Makes the directory of the fonts the working directory: the executable's,
// else the current one. False, with what is missing said, when neither has them.
static bool enter_data_dir(const char* program) {
  char exe[HOME_DIR_SIZE] = {0};
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    exe[n] = 0;
    if (char* slash = std::strrchr(exe, '/')) *slash = 0;
    std::string fonts = std::string(exe) + "/gfonts";
    if (access(fonts.c_str(), R_OK | X_OK) == 0 && chdir(exe) == 0) {
      std::snprintf(g_home_dir, sizeof g_home_dir, "%s", exe);
      return true;
    }
  }
  if (access("gfonts", R_OK | X_OK) == 0) {
    if (!getcwd(g_home_dir, sizeof g_home_dir)) g_home_dir[0] = 0;
    return true;
  }
  std::fprintf(stderr, "%s: cannot open the font directory %s/gfonts (nor ./gfonts): %s\n",
               program, n > 0 ? exe : "?", std::strerror(errno));
  return false;
}

static bool read_puzzle(const char* arg, int line, char out[82]) {
  if (is_puzzle_text(arg)) {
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

// A puzzle file of the program: its first record starts with the magic.
static bool is_puzzle_file(const char* path) {
  if (ends_with(path, ".sud")) return true;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  u8 head[PUZZLE_HEADER_SIZE + 4];
  bool ok = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  if (!ok) return false;
  const u8* m = head + PUZZLE_HEADER_SIZE;
  return (i32)(m[0] | m[1] << 8 | m[2] << 16 | (u32)m[3] << 24) == PUZZLE_MAGIC;
}

// What the program's first pass does to a loaded grid before it is drawn:
// the grid check with its solution count, then the basic check, which
// removes the peers of the givens (and places singles when the layout asks).
static void first_pass() {
  accept_grid(0);
  rebuild_model();
  if (g_solution_count != 0 && basic_check((g_layout_opts & LAYOUT_SOLVE_SINGLES) ? 0xf : 0)) rebuild_model();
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
      first_pass();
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
  fill_engine_hooks();  // the floors below answer as in the program
  int unit = 12, line = 1;
  const char* path_list = nullptr;
  const char *truths = nullptr, *links = nullptr, *elims = nullptr, *assigns = nullptr;
  const char* tilt = nullptr;
  int diagram = -1;
  int i = 1;
  bool bad = false;
  for (; i + 1 < argc && argv[i][0] == '-' && !is_puzzle_text(argv[i]); i += 2) {
    if (!std::strcmp(argv[i], "-u")) unit = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "-l")) line = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "-p")) path_list = argv[i + 1];
    else if (!std::strcmp(argv[i], "-t")) truths = argv[i + 1];
    else if (!std::strcmp(argv[i], "-k")) links = argv[i + 1];
    else if (!std::strcmp(argv[i], "-e")) elims = argv[i + 1];
    else if (!std::strcmp(argv[i], "-a")) assigns = argv[i + 1];
    else if (!std::strcmp(argv[i], "-c")) tilt = argv[i + 1];
    else if (!std::strcmp(argv[i], "-d")) diagram = std::atoi(argv[i + 1]);
    else bad = true;
  }
  const PanelLayout* layout = layout_for(unit);
  float ax = 0, ay = 0;
  if (tilt && std::sscanf(tilt, "%f,%f", &ax, &ay) != 2) bad = true;
  if (diagram > 2) bad = true;
  if (bad || argc - i != 2 || !layout || line < 1) {
    std::fprintf(stderr, USAGE, argv[0]);
    return 2;
  }
  char cwd[HOME_DIR_SIZE];
  const std::string here = getcwd(cwd, sizeof cwd) ? cwd : "";
  const bool text = is_puzzle_text(argv[i]);
  const std::string input = text ? argv[i] : absolute(argv[i], here);
  const std::string output = absolute(argv[i + 1], here);
  if (!text && access(input.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "%s: cannot open %s: %s\n", argv[0], input.c_str(), std::strerror(errno));
    return 1;
  }
  if (!enter_data_dir(argv[0])) return 1;
  apply_panel_layout(*layout);
  init_view();
  if (headless_log_text().find("can't open") != std::string::npos) {
    std::fprintf(stderr, "%s: cannot open the fonts in %s/gfonts\n", argv[0], g_home_dir);
    return 1;
  }
  init_colour_ramps(3);
  reset_paths();
  reset_edit_buffer();
  if (!text && is_puzzle_file(input.c_str())) {
    if (!load_sud(input.c_str(), line)) {
      std::fprintf(stderr, "no record %d in %s\n", line, input.c_str());
      return 1;
    }
  } else {
    char puzzle[82];
    if (!read_puzzle(input.c_str(), line, puzzle)) {
      std::fprintf(stderr, "no puzzle in %s\n", input.c_str());
      return 1;
    }
    load_grid(puzzle);
    rebuild_model();
  }
  if (path_list) {
    g_logic_opts = LOGIC_CAND_ENTRY;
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
  bool shown = g_cur_path >= 0 && g_cur_path < g_path_count;
  const bool cube = tilt || diagram >= 0;
  if (cube) {
    g_view_flags = VFLAG_BOARD_TOP;
    g_view_angle_x = ax;
    g_view_angle_y = ay;
    update_spin_state();
    g_view_opts.fetch_or(VIEW_CANDS_3D | VIEW_BOARD_LID | VIEW_BARS_PLAIN);
    g_render_opts |= RENDER_LIT_FACES;
    camera_update_frame();
    if (shown) {
      GBg(&g_paths[g_cur_path], SETF_COVER);
      reevaluate_path(g_cur_path, 0);
      classify_path(g_cur_path, RANK_UNRATED, 1);
      std::printf("logic: %s\n", g_logic_name);
    }
  }
  if (elims) each_cand(elims, [](int k) { g_logic_marks[k] = 1; });
  if (assigns) each_cand(assigns, [](int k) { g_logic_marks[k] = 4; });
  clear_frame(g_frame_rgb, g_frame_depth, g_board_colour);
  clear_cand_colours();
  draw_candidate_cubes();
  if (shown) {
    PathRecord* p = &g_paths[g_cur_path];
    GBg(p, cube ? SETF_COVER : 0);
    route_clear();
    route_path_sets(p);
    if (cube)
      draw_path_scene(p, 1);
    else
      mark_path_colours();
  }
  paint_view(1);
  if (g_spinning) draw_board_plane();
  if (diagram >= 0 && shown) {
    g_diag_mode = diagram;
    diagram_build(&g_paths[g_cur_path]);
    int dx, dy;
    diagram_frame_origin(&dx, &dy);
    set_draw_target(g_frame_rgb, FRAME_WIDTH);
    draw_diagram(dx, dy);
  }
  if (shown) {
    const PathRecord& p = g_paths[g_cur_path];
    path_caption(g_cur_path, g_cover_lists + p.cover_list, p.cover_count);
    std::printf("%s  %s  %s\n", g_status_bar_texts[0], g_status_bar_texts[1], g_status_bar_texts[2]);
  }
  blit_board();
  blit_view();
  // The panel draws the view image at (view x, view y + 4) and the board
  // picture at (view x + px / 2 - 60 - pan x, view y + px / 2 - 60 - pan y).
  int px = g_board_px, n = g_board_image_size;
  int bx = px / 2 - 60 - g_pan_x, by = px / 2 - 64 - g_pan_y;
  std::printf("board %dx%d at (%d,%d) of %dx%d\n", n, n, bx, by, VIEW_WIDTH, VIEW_HEIGHT);
  std::vector<u8> out(g_view_image, g_view_image + VIEW_WIDTH * VIEW_HEIGHT * 3);
  for (int y = 0; y < n && !g_spinning; y++)
    for (int x = 0; x < n; x++) {
      int vx = bx + x, vy = by + y;
      if (vx < 0 || vy < 0 || vx >= VIEW_WIDTH || vy >= VIEW_HEIGHT) continue;
      std::memcpy(&out[((long)vy * VIEW_WIDTH + vx) * 3], &g_board_copy[((long)y * n + x) * 3], 3);
    }
  if (!write_png(output.c_str(), out.data(), VIEW_WIDTH, VIEW_HEIGHT)) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], output.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
