// Fills the hook table through which the floors below show their progress,
// repaint and hand results up; the engine's start calls it before anything runs.
#pragma once

void fill_engine_hooks();
