// Step classifier. Until the recognisers are in, every path is named as
// unrecognised logic so that no path keeps an earlier path's name.
#include "engine/solver/classifier.h"

#include <cstdio>

#include "engine/search/exact_cover.h"

i32 g_method_id = 0;

int classify_path(int path, int max_rank, int mode) {
  (void)path;
  (void)max_rank;
  (void)mode;
  std::snprintf(g_logic_name, sizeof g_logic_name, "%s", "Complex Logic");
  g_method_id = 0;
  return 0;
}
