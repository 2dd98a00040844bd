/*
 * Consumes a pending short-load mode when a stored, non-temporary path is current; otherwise the
 * mode stays pending. The stop request is lowered just for the solver run.
 */
#include "engine/loop/short_load.h"

#include "engine/core/path_store.h"
#include "engine/files/puzzle_file.h"
#include "engine/host.h"
#include "engine/search/path_ops.h"
#include "engine/search/reduction.h"

int run_short_load_solvers() {
  int mode = g_short_load_mode;
  if (!mode || g_temp_path_shown || g_cur_path < 0 || g_cur_path >= g_path_count) return 0;
  g_short_load_mode = 0;
  g_stop_request = 0;
  run_path_solvers(g_cur_path, mode == 1 ? PATH_SOLVE_TRUTHS | PATH_SOLVE_COVERS : 0, 0);
  g_stop_request = 1;
  return 1;
}
