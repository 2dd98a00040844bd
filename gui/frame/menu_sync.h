// The menu bar's check marks, radio choices and enables set from the option
// words (GUI thread only; the engine posts EVT_ENGINE_SYNC instead).
#pragma once
#include "engine/core/types.h"

// 0 until the first sync, which is always full.
extern i32 g_first_sync_done;

// partial 1: only the states that follow the puzzle and the edit mode.
// The toolbar's engine counts are read as update_apply_button reads them, or
// given (those a sync notice of the engine carried).
void sync_controls_with_options(int partial);
struct EngineCounts;
void sync_controls_with_options(int partial, const EngineCounts& counts);

// The slider position of a visibility 0..1, rounded.
int visibility_percent(float visibility);
// The radio item of a maker level (0 when no radio matches), of the grid-size
// bits of the layout word, and of the 3D size bits of the view word.
int maker_level_item(u32 level);
int grid_size_item(u32 layout);
int cube_size_item(u32 view);
