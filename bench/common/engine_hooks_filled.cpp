// Linked into every benchmark: the hook table as the engine's start fills it,
// so that the status panel, the painter and the path record answer the floors
// below as they do in the program.
#include "engine/loop/engine_hooks.h"

static const bool s_hooks_filled = (fill_engine_hooks(), true);
