// The engine as a desktop start leaves it for the step solver: headless host,
// fast tables, search memory, default defs, selectors and method order.
#pragma once
#include "engine/engine.h"
#include "headless/headless_host.h"

inline void solver_defaults() {
  headless_reset();
  init_fast_tables();
  g_search_mem_ready = 1;
  defs_set_defaults(g_defs);
  fill_default_selectors();
  build_method_index();
  build_method_order();
}
