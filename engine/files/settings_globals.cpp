/*
 * Stores the view and render option words and the image directory.
 */
#include "engine/files/settings_globals.h"

u8 g_perm_view_opts;

u32 g_render_opts;


char g_image_dir[IMAGE_DIR_SIZE];
