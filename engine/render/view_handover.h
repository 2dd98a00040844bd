// Hands finished pictures to the GUI: the view region of the frame (with a
// relief shading while the view stands still), the board image, and regions
// of the frame saved as image files.
#pragma once
#include <atomic>
#include <mutex>

#include "engine/core/types.h"
#include "engine/render/geometry.h"

constexpr int VIEW_WIDTH = 839;
constexpr int VIEW_HEIGHT = 669;
constexpr int VIEW_ROW_BYTES = VIEW_WIDTH * 3;
// The panel shows the view image this far below the view position.
constexpr int VIEW_PANEL_DY = 4;

extern u8 g_view_image[VIEW_WIDTH * VIEW_HEIGHT * 3];
extern u8 g_board_copy[BOARD_ALPHA_SIZE * 3];
extern int g_view_writeback;
extern std::atomic<i32> g_board_posted;
// Rectangle of the last region picture: x0, x1, y0, y1 in frame pixels.
extern i32 g_last_region[4];
// Held while the view image or the board copy is written, and by the GUI
// while it wraps them; never held while waiting for the GUI.
extern std::mutex g_image_lock;

void blit_view();
void blit_board();

// The frame pixel that the panel shows at panel point (x, y).
void panel_to_frame(int x, int y, int* fx, int* fy);
// Top-left frame pixel of the flat board as the panel shows it over the view.
void shown_board_place(int* x, int* y);
// The frame pixels the window shows: the view region, cut where the panel
// ends (g_panel_width, g_panel_height). (x0, y0) the first pixel, (x1, y1)
// one past the last.
void shown_view_box(int* x0, int* y0, int* x1, int* y1);

// A rectangle of the frame to be saved.
struct FrameRegion {
  int x, y, width, height;
};
// The rectangle that copy_frame_region (image export) saves for a type, clamped to the
// frame; 0 when nothing is to be saved. Types 1 and 4 update the stored
// region and the selection box.
int frame_region_for(int type, FrameRegion* out);
// The pixels the window shows for a frame rectangle (B, G, R, rows of
// r.width pixels): the view image where it reaches, the board image over it
// while the flat board shows, the frame elsewhere.
void shown_pixels(const FrameRegion& r, u8* out);
