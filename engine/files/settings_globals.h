// Words of the path store, marking layers, 3D view, raster, chaotic search,
// logic diagram and palette that the puzzle settings block and the defs record
// store. They live here until the code that owns them exists.
#pragma once
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/types.h"

enum : int { DIAG_SAVED_MAX = 100, IMAGE_DIR_SIZE = 200 };

extern u8 g_perm_view_opts;

// 3D view and renderer.
extern float g_logic_opacity;
extern float g_view_angle_x;
extern float g_view_angle_y;
extern float g_view_angle_z;
extern u32 g_render_opts;
extern i16 g_cursor_x;
extern i16 g_cursor_y;

// Chaotic search settings.
extern u32 g_chaos_flags;
extern i32 g_chaos_max_perms;
extern u32 g_chaos_retrace_max_perms;
extern i16 g_chaos_time;
extern u16 g_chaos_retrace_time;
extern i16 g_chaos_max_sets;
extern u16 g_chaos_retrace_max_sets;
extern i16 g_chaos_cand_1;
extern i16 g_chaos_cand_n;
extern i16 g_chaos_start_set;
extern i16 g_chaos_end_set;
extern u8 g_chaos_range_order;
extern u32 g_chaos_opts;
extern u8 g_chaos_retrace_mode;
extern u8 g_chaos_retrace_nodes;

// Logic diagram: size mode and the saved reference order.
extern i32 g_diag_mode;
extern i32 g_saved_row_count;
extern i32 g_saved_col_count;
extern i32 g_diag_cmp;
extern i16 g_saved_rows[DIAG_SAVED_MAX];
extern i16 g_saved_cols[DIAG_SAVED_MAX];
extern i32 g_diag_just_saved;

// Palette and image export words copied into the defs record.
extern i32 g_image_colour;
extern char g_image_dir[IMAGE_DIR_SIZE];
extern i32 g_highlight_intensity;
