// Path evaluation commands: shrink the truths or the links of the current
// path, turn everything into truths and shrink, or reduce the whole logic,
// and keep the verdicts in the path's SetBits. Engine thread only.
#pragma once
#include "engine/core/path_store.h"
#include "engine/core/types.h"

enum : int {
  PATH_OP_REDUCE_TRUTHS = 1,
  PATH_OP_ALL_AS_TRUTHS = 2,
  PATH_OP_REDUCE_LINKS = 4,
  PATH_OP_LINKS_THEN_GROUPS = 5,
  PATH_OP_REDUCE_LOGIC = 7,
  // Paths with more truths than this show the busy cursor while reduced.
  PATH_OP_BUSY_TRUTHS = 12,
  // Path solvers: bit 1 the truth reduction, bit 2 the cover reduction.
  PATH_SOLVE_TRUTHS = 1,
  PATH_SOLVE_COVERS = 2,
};

// GBg flag: list the sets in descending order.
enum : u32 { GBG_DESCENDING = 0x10000000 };

// Runs op 1, 2, 4, 5 or 7 on the current path; returns the reduction's
// result (DLX_FAILED on failure or stop), 0 when there is no path.
i32 path_operation(int op);
void set_roles_from_path(PathRecord* record);
void covers_to_truths(PathRecord* record);
// Reduces path, then with which bit 1 its truths and with bit 2 its covers,
// applying the verdicts; returns the last reduction's result.
i32 run_path_solvers(int path, int which, int mode);
