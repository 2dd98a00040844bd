// Words of the path store, marking layers, 3D view, raster, chaotic search,
// logic diagram and palette that the puzzle settings block and the defs record
// store. They live here until the code that owns them exists.
#pragma once
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/types.h"
#include "engine/render/camera.h"
#include "engine/render/logic_diagram.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/search/chaos_settings.h"

enum : int { IMAGE_DIR_SIZE = 200 };

extern u8 g_perm_view_opts;

// 3D view and renderer.
extern u32 g_render_opts;



// Palette and image export words copied into the defs record.
extern char g_image_dir[IMAGE_DIR_SIZE];
