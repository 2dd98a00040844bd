// Temporary stand-ins for engine code being written elsewhere (see
// pending_engine.h). Each stays only until its owner lands.
#include "gui/app/pending_engine.h"

#include "engine/host.h"

u8 g_board_alpha[BOARD_ALPHA_SIZE];      // engine/render/geometry.cpp
std::atomic<i32> g_board_px{432};        // engine/render/geometry.cpp
std::atomic<i32> g_board_image_size{433};  // engine/render/geometry.cpp
// engine/render/geometry.cpp
void layout_for_cell_unit() {
  g_board_px = 36 * g_cell_unit;
  g_board_image_size = g_board_px + 1;
  g_redraw_request = 1;
}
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
