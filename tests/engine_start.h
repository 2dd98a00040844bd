// Starting the engine thread for a fixture.
#pragma once
#include <cstring>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/wait_for.h"

// Fresh host, no request pending, an empty grid; true once the engine idles.
inline bool start_engine_empty() {
  fill_engine_hooks();
  headless_reset();
  fill_engine_hooks();
  g_request_a = 0;
  g_request_b = 0;
  g_restart = 0;
  std::memset(g_grid, 2, sizeof g_grid);
  rabcode(1);
  return wait_for([] { return g_engine_idle.load() == 1; });
}
