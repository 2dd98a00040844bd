// The perms of a small logic of houses, taken straight from its rows: each
// truth row filled by one of its candidates, each link row at most once by
// the truth candidates in it. Candidates are numbered in row order, so a
// perm is a 64-bit mask of them and of the links it fills.
#pragma once

#include "engine/core/types.h"
#include "engine/search/cand_bits.h"

struct TruthPerms {
  // Most rows and items read, most perms a reader lists.
  enum : int { MAX_ROWS = 16, MAX_ITEMS = 64, MAX_PERMS = 1024 };
  int rows = 0, cands = 0, links = 0;
  u64 row_cands[MAX_ROWS];
  // Each candidate's bit and the links it lies in.
  int bit[MAX_ITEMS];
  u64 fills[MAX_ITEMS];
  i16 link_set[MAX_ITEMS];
  CandBits truths, linked;
  // A truth candidate's number by its bit, for the bits of truths.
  i8 number[MAX_CANDS];
};

// Reads run rows as verify_sets lists them (a truth row carries
// RUN_ROW_TRUTH); false when one is no house, a candidate lies in two
// truths, or the logic is larger than TruthPerms holds.
bool read_truth_perms(const i16* rows, int nrows, TruthPerms& t);

// Calls visit(chosen, filled) for each perm, in one fixed order, while it
// returns true; false when a visit stopped it.
template <class Visit>
bool each_truth_perm(const TruthPerms& t, Visit& visit, int row = 0, u64 chosen = 0, u64 filled = 0) {
  if (row == t.rows) return visit(chosen, filled);
  for (u64 m = t.row_cands[row]; m; m &= m - 1) {
    const int j = __builtin_ctzll(m);
    if (t.fills[j] & filled) continue;
    if (!each_truth_perm(t, visit, row + 1, chosen | 1ull << j, filled | t.fills[j])) return false;
  }
  return true;
}
