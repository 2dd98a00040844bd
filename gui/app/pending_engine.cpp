// Temporary stand-ins for engine code being written elsewhere (see
// pending_engine.h). Each stays only until its owner lands.
#include "gui/app/pending_engine.h"

#include <cstdio>
#include <cstring>

#include "engine/host.h"

// engine/files/defs_file.cpp: 808-byte record, "quelt.dfs" then "queltbak.dfs".
DefsRecord g_defs;
int load_defs() {
  const char* names[2] = {"quelt.dfs", "queltbak.dfs"};
  for (const char* name : names) {
    char path[HOME_DIR_SIZE + 16];
    std::snprintf(path, sizeof path, "%s/%s", g_home_dir, name);
    FILE* f = std::fopen(path, "rb");
    if (!f) continue;
    size_t n = std::fread(g_defs.bytes, 1, DEFS_RECORD_SIZE, f);
    (void)n;
    std::fclose(f);
    g_layout_opts = (u32)(g_defs.bytes[2] | (g_defs.bytes[3] << 8));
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
  const u32 layout = g_layout_opts;
  g_defs.bytes[2] = (u8)layout;
  g_defs.bytes[3] = (u8)(layout >> 8);
  const u32 tag = 0xC43A53E6;
  for (int i = 0; i < 4; i++) g_defs.bytes[208 + i] = (u8)(tag >> (8 * i));
  std::memset(g_defs.bytes + 768, 0, DEFS_RECORD_SIZE - 768);
  std::fwrite(g_defs.bytes, 1, DEFS_RECORD_SIZE, f);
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
  for (int i = 0; i < 20; i++) {
    size_t n = std::fread(block, 1, sizeof block, in);
    std::fwrite(block, 1, n, out);
    if (n < sizeof block) {
      ok = 1;
      break;
    }
  }
  std::fclose(in);
  std::fclose(out);
  return ok;
}
char g_puzzle_file[300];  // engine/files/puzzle_file.cpp
char g_puzzle_dir[320];   // engine/files/puzzle_file.cpp
i32 g_puzzle_count = 0;   // engine/files/puzzle_file.cpp
char* g_case_names[2000];  // engine/files/puzzle_file.cpp
i32 g_board_px = 432;            // engine/render/board_geometry.cpp
i32 g_board_image_size = 433;    // engine/render/board_geometry.cpp
i32 g_highlight_intensity = 205;  // engine/render/board_geometry.cpp
i32 g_spinning = 0;               // engine/render/cube_view.cpp
// engine/render/board_geometry.cpp
void layout_for_cell_unit() {
  g_board_px = 36 * g_cell_unit;
  g_board_image_size = g_board_px + 1;
  g_redraw_request = 1;
}
// engine/render/board_geometry.cpp
void init_board_palette() {
  if (g_highlight_intensity < 130 || g_highlight_intensity > 230) g_highlight_intensity = 205;
}
u8 g_view_image[VIEW_IMAGE_W * VIEW_IMAGE_H * 3];              // engine/render/view_handover.cpp
u8 g_board_copy[BOARD_IMAGE_MAX * BOARD_IMAGE_MAX * 3];        // engine/render/view_handover.cpp
u8 g_board_alpha[BOARD_IMAGE_MAX * BOARD_IMAGE_MAX];           // engine/render/view_handover.cpp
std::atomic<i32> g_board_posted{0};                            // engine/render/view_handover.cpp
std::mutex g_image_lock;                                       // engine/render/view_handover.cpp
char g_status_labels[11][40];                                  // engine/render/status_panel.cpp
char g_status_values[11][40];                                  // engine/render/status_panel.cpp
std::atomic<i32> g_status_dirty{0};                            // engine/render/status_panel.cpp
i32 g_status_hold = 0;                                         // engine/render/status_panel.cpp
float g_logic_opacity = 0.9f;                                  // engine/render/cube_view.cpp
float g_chaos_visibility = 1.0f;                               // engine/render/cube_view.cpp
i32 g_chaos_mode = 0;                                          // engine/solver/chaos.cpp
i32 g_cursor_mode = 0;                                         // engine/core/board_click.cpp
char g_status_bar_texts[5][250];                               // engine/render/status_panel.cpp
