// Engine names the desktop uses that the engine does not define yet. Each one
// is declared here with its owner-to-be; delete a line when the owner lands
// and include the owner's header instead.
#pragma once
#include <atomic>
#include <mutex>

#include "engine/core/types.h"

// engine/files/defs_file.h
enum : int { DEFS_RECORD_SIZE = 808, DEFS_MAIN_FRAME_X = 752, DEFS_MAIN_FRAME_Y = 754 };
struct DefsRecord {
  u8 bytes[DEFS_RECORD_SIZE];
};
extern DefsRecord g_defs;
int load_defs();
void save_defs();
// engine/files/puzzle_file.h
int create_default_puzzle_file(const char* dir);
extern char g_puzzle_file[300];
extern char g_puzzle_dir[320];
extern i32 g_puzzle_count;
extern char* g_case_names[2000];
// engine/render/board_geometry.h
extern i32 g_board_px;
extern i32 g_board_image_size;
extern i32 g_highlight_intensity;
extern i32 g_spinning;
void layout_for_cell_unit();
void init_board_palette();
// engine/render/view_handover.h
enum : int { VIEW_IMAGE_W = 839, VIEW_IMAGE_H = 669, BOARD_IMAGE_MAX = 505 };
extern u8 g_view_image[VIEW_IMAGE_W * VIEW_IMAGE_H * 3];
extern u8 g_board_copy[BOARD_IMAGE_MAX * BOARD_IMAGE_MAX * 3];
extern u8 g_board_alpha[BOARD_IMAGE_MAX * BOARD_IMAGE_MAX];
extern std::atomic<i32> g_board_posted;
extern std::mutex g_image_lock;
// engine/render/status_panel.h
extern char g_status_labels[11][40];
extern char g_status_values[11][40];
extern std::atomic<i32> g_status_dirty;
extern i32 g_status_hold;
// engine/render/cube_view.h
extern float g_logic_opacity;
extern float g_chaos_visibility;
// engine/solver/chaos.h
extern i32 g_chaos_mode;
// engine/core/board_click.h (the board cursor mode)
extern i32 g_cursor_mode;
// engine/render/status_panel.h
extern char g_status_bar_texts[5][250];
