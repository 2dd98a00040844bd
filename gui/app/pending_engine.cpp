// Temporary stand-ins for engine code being written elsewhere (see
// pending_engine.h). Each stays only until its owner lands.
#include "gui/app/pending_engine.h"

#include <cstdio>
#include <cstring>

#include "engine/host.h"

// engine/files/defs_file.cpp: keeps the record's bytes, decodes the layout
// word (+2) and the frame position (+752, +754).
DefsRecord g_defs;
static u8 s_defs_bytes[DEFS_SIZE];
static i16 get16(int at) { return (i16)(s_defs_bytes[at] | (s_defs_bytes[at + 1] << 8)); }
static void put16(int at, int v) {
  s_defs_bytes[at] = (u8)v;
  s_defs_bytes[at + 1] = (u8)((u16)v >> 8);
}
int load_defs() {
  for (const char* name : {"quelt.dfs", "queltbak.dfs"}) {
    char path[HOME_DIR_SIZE + 16];
    std::snprintf(path, sizeof path, "%s/%s", g_home_dir, name);
    FILE* f = std::fopen(path, "rb");
    if (!f) continue;
    size_t n = std::fread(s_defs_bytes, 1, DEFS_SIZE, f);
    (void)n;
    std::fclose(f);
    g_defs.g_layout_opts = (u16)get16(2);
    g_defs.main_frame_x = get16(752);
    g_defs.main_frame_y = get16(754);
    g_layout_opts = g_defs.g_layout_opts;
    return 1;
  }
  return 0;
}
// engine/files/defs_file.cpp: tag at 208, zeros at 768..807.
void save_defs() {
  FILE* f = std::fopen("quelt.dfs", "wb");
  if (!f) {
    log_text("Can't save defs file\n", LOG_ERROR);
    return;
  }
  put16(2, (int)(g_layout_opts & 0xffff));
  put16(752, g_defs.main_frame_x);
  put16(754, g_defs.main_frame_y);
  const u32 tag = 0xC43A53E6;
  for (int i = 0; i < 4; i++) s_defs_bytes[208 + i] = (u8)(tag >> (8 * i));
  std::memset(s_defs_bytes + 768, 0, DEFS_SIZE - 768);
  std::fwrite(s_defs_bytes, 1, DEFS_SIZE, f);
  std::fclose(f);
}
// engine/files/puzzle_file.cpp: copies "__xnew__.su_" to "duzudi.rir".
int create_default_puzzle_file(const char* dir) {
  char src[400], dst[400];
  std::snprintf(src, sizeof src, "%s/__xnew__.su_", dir);
  std::snprintf(dst, sizeof dst, "%s/duzudi.rir", dir);
  FILE* in = std::fopen(src, "rb");
  if (!in) return 0;
  FILE* out = std::fopen(dst, "wb");
  if (!out) {
    std::fclose(in);
    return 0;
  }
  char block[500];
  int ok = 0;
  for (int i = 0; i < 20 && !ok; i++) {
    size_t n = std::fread(block, 1, sizeof block, in);
    std::fwrite(block, 1, n, out);
    ok = n < sizeof block;
  }
  std::fclose(in);
  std::fclose(out);
  return ok;
}
char g_puzzle_dir[PUZZLE_DIR_SIZE];      // engine/files/puzzle_file.cpp
char g_puzzle_file[PUZZLE_FILE_SIZE];    // engine/files/puzzle_file.cpp
i32 g_puzzle_count = 0;                  // engine/files/puzzle_file.cpp
char* g_case_names[MAX_PUZZLES];         // engine/files/puzzle_file.cpp
float g_logic_opacity = 0.9f;            // engine/files/settings_globals.cpp
u8 g_board_alpha[BOARD_ALPHA_SIZE];      // engine/render/geometry.cpp
std::atomic<i32> g_board_px{432};        // engine/render/geometry.cpp
std::atomic<i32> g_board_image_size{433};  // engine/render/geometry.cpp
// engine/render/geometry.cpp
void layout_for_cell_unit() {
  g_board_px = 36 * g_cell_unit;
  g_board_image_size = g_board_px + 1;
  g_redraw_request = 1;
}
std::atomic<i32> g_highlight_intensity{205};  // engine/render/palette.cpp
// engine/render/palette.cpp
void init_board_palette() {
  if (g_highlight_intensity < 130 || g_highlight_intensity > 230) g_highlight_intensity = 205;
}
u8 g_view_image[VIEW_WIDTH * VIEW_HEIGHT * 3];                   // engine/render/view_handover.cpp
u8 g_board_copy[BOARD_ALPHA_SIZE * 3];                           // engine/render/view_handover.cpp
std::atomic<i32> g_board_posted{0};                              // engine/render/view_handover.cpp
std::mutex g_image_lock;                                         // engine/render/view_handover.cpp
char g_status_labels[NSTATUS_SLOTS][STATUS_TEXT_SIZE];           // engine/render/status_panel.cpp
char g_status_values[NSTATUS_SLOTS][STATUS_TEXT_SIZE];           // engine/render/status_panel.cpp
char g_status_bar_texts[NSTATUS_BAR_TEXTS][STATUS_BAR_TEXT_SIZE];  // engine/render/status_panel.cpp
std::atomic<i32> g_status_dirty{0};                              // engine/render/status_panel.cpp
i32 g_status_hold = 0;                                           // engine/render/status_panel.cpp
std::atomic<i32> g_spinning{0};                                  // engine/render/cube_view.cpp
float g_chaos_visibility = 1.0f;                                 // engine/render/cube_view.cpp
i32 g_chaos_mode = 0;                                            // engine/solver/chaos.cpp
