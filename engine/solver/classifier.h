// Names a stored path after a method of the catalogue.
#pragma once
#include "engine/core/types.h"

// Method id written by the last classification (0 when none was set).
extern i32 g_method_id;

// Classifies path `path`: writes g_logic_name, g_method_id and the path's
// classification fields. Paths above max_rank stay unclassified. mode bit 0:
// interactive call from the display; bit 1: call from path recording.
// Returns 1 when the path was classified, 0 otherwise.
int classify_path(int path, int max_rank, int mode);
