#include "engine/files/settings_globals.h"

u8 g_perm_view_opts;

float g_logic_opacity = 0.9f;
float g_view_angle_x;
float g_view_angle_y;
float g_view_angle_z;
u32 g_render_opts;

i32 g_diag_mode;
i32 g_saved_row_count;
i32 g_saved_col_count;
i32 g_diag_cmp;
i16 g_saved_rows[DIAG_SAVED_MAX];
i16 g_saved_cols[DIAG_SAVED_MAX];
i32 g_diag_just_saved;

char g_image_dir[IMAGE_DIR_SIZE];
