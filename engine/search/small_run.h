// A run over few rows without a matrix: their perms taken straight from the
// truths (see truth_perms.h), left as DLX_run leaves a run's.
#pragma once

#include "engine/core/path_store.h"
#include "engine/core/types.h"

enum : i32 {
  // The rows are more than this run takes: nothing has changed.
  SMALL_RUN_TOO_LARGE = -2,
};

// For run rows as verify_sets lists them, in a run no option widens
// (assumption marks, strong links, unique rectangles, the virtual set):
// pushes the perms into the ring and returns 0, or DLX_RESULT_NO_PERM.
i32 small_run(const i16* rows, int nrows, PathRecord* path);
