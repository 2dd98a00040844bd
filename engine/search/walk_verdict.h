// One test of a reduction's walk over its links, decided without building
// an exact-cover matrix where the logic is small: its perms are enumerated
// from the truths' candidates and the links each one fills.
#pragma once

#include "engine/core/types.h"

enum : int {
  // Run exact cover: the logic is too large, or an option changes the run.
  WALK_RUN = -1,
  // The link just dropped is needed: a perm breaks the reference, or the
  // result changed.
  WALK_KEEP = 0,
  // The result is the same without it.
  WALK_DROP = 1,
};

// The verdict of verify_sets(path, sets, count, mode) in a walk checking
// against the reference run (mode holds VERIFY_CHECK_REF). What a run would
// leave that outlasts the walk is left as it would: the path's counts, the
// last run's perm counts and the largest perm count. On WALK_DROP the
// caller puts the reference's results back, as they are the run's; on
// WALK_RUN nothing has changed.
int walk_verdict(int path, const i16* sets, int count, int mode);
