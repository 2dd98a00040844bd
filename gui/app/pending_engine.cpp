// Temporary stand-ins for engine code being written elsewhere (see
// pending_engine.h). Each stays only until its owner lands.
#include "gui/app/pending_engine.h"

i32 g_status_hold = 0;             // engine/render/status_panel.cpp
