// Engine names the desktop uses that the engine does not define yet. Each one
// is declared here with its owner-to-be; delete a line when the owner lands
// and include the owner's header instead.
#pragma once
#include <atomic>
#include <mutex>

#include "engine/core/types.h"
#include "engine/engine.h"

// engine/render/geometry.h
constexpr int BOARD_IMAGE_MAX = 505;
constexpr int BOARD_ALPHA_SIZE = BOARD_IMAGE_MAX * BOARD_IMAGE_MAX;
extern u8 g_board_alpha[BOARD_ALPHA_SIZE];
extern std::atomic<i32> g_board_px;
extern std::atomic<i32> g_board_image_size;
void layout_for_cell_unit();
// engine/render/palette.h
void init_board_palette();
// engine/render/view_handover.h
constexpr int VIEW_WIDTH = 839;
constexpr int VIEW_HEIGHT = 669;
extern u8 g_view_image[VIEW_WIDTH * VIEW_HEIGHT * 3];
extern u8 g_board_copy[BOARD_ALPHA_SIZE * 3];
extern std::atomic<i32> g_board_posted;
extern std::mutex g_image_lock;
// engine/render/status_panel.h
enum : int { NSTATUS_SLOTS = 11, STATUS_TEXT_SIZE = 40, NSTATUS_BAR_TEXTS = 5, STATUS_BAR_TEXT_SIZE = 250 };
extern char g_status_labels[NSTATUS_SLOTS][STATUS_TEXT_SIZE];
extern char g_status_values[NSTATUS_SLOTS][STATUS_TEXT_SIZE];
extern char g_status_bar_texts[NSTATUS_BAR_TEXTS][STATUS_BAR_TEXT_SIZE];
extern std::atomic<i32> g_status_dirty;
extern i32 g_status_hold;
// engine/render/cube_view.h (3D view state)
extern std::atomic<i32> g_spinning;
extern float g_chaos_visibility;
