// The staged finder schedule of the native solver: stages of the FPERM
// finder (and one PSTEP stage) with their own parameters, swept size by size
// over the eligible candidates with path caps and a shrinking size limit.
#pragma once
#include "engine/core/types.h"

enum : int {
  STAGE_BASE_CAP = 10,
  STAGE_MORE_CAP = 100,
  STAGE_SMALL_CAP = 3,
  STAGE_SIZE_LIMIT = 50,
};

// Auto 1: FIND in auto mode; 0: one SOLVE step. Returns the path count.
int staged_find(int auto_mode);
// FIND with the staged finder and auto mode off.
int manual_find();
// One sweep over sizes first..last; returns the path count.
int find_for_all_cands(int first, int last);
