// Engine names the desktop uses that the engine does not define yet. Each one
// is declared here with its owner-to-be; delete a line when the owner lands
// and include the owner's header instead.
#pragma once
#include "engine/core/types.h"
#include "engine/engine.h"

// engine/render/status_panel.h: non-zero while a temporary path is evaluated.
extern i32 g_status_hold;
