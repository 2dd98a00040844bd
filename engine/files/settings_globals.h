// Words of the path store, marking layers, 3D view, raster, chaotic search,
// logic diagram and palette that the puzzle settings block and the defs record
// store. They live here until the code that owns them exists.
#pragma once
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/types.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/search/chaos_settings.h"

enum : int { DIAG_SAVED_MAX = 100, IMAGE_DIR_SIZE = 200 };

extern u8 g_perm_view_opts;

// 3D view and renderer.
extern float g_logic_opacity;
extern float g_view_angle_x;
extern float g_view_angle_y;
extern float g_view_angle_z;
extern u32 g_render_opts;


// Logic diagram: size mode and the saved reference order.
extern i32 g_diag_mode;
extern i32 g_saved_row_count;
extern i32 g_saved_col_count;
extern i32 g_diag_cmp;
extern i16 g_saved_rows[DIAG_SAVED_MAX];
extern i16 g_saved_cols[DIAG_SAVED_MAX];
extern i32 g_diag_just_saved;

// Palette and image export words copied into the defs record.
extern char g_image_dir[IMAGE_DIR_SIZE];
