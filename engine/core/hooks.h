// The calls through which lower floors show progress, repaint or hand a result
// up. The loop fills the table at start and tests fill what they need; a null
// entry does nothing, so a search runs the same with no painter behind it.
#pragma once

struct EngineHooks {
};

extern EngineHooks g_hooks;
