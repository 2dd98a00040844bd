// Unique rectangles and AURs: deadly patterns marked by the user (grid flag
// 0x10). Up to nine markers are read in pairs, each pair spanning a
// rectangle; ten or more form one arbitrary pattern tested by exact cover.
// Each record holds the most of its candidates that one perm may hold; the
// permutation engine and the exact-cover runs drop perms that exceed it. The
// records themselves are kept in engine/core/ur_records.h.
// Engine thread only.
#pragma once
#include "engine/core/types.h"
#include "engine/core/ur_records.h"
#include "engine/search/cand_bits.h"

enum : int {
  // Most distinct sets an AUR may touch; one more logs "MAX_AUSET" and
  // check_aur_set gives 0.
  MAX_AUSET = 200,
  // Markers that make one AUR instead of rectangle pairs.
  AUR_MIN_MARKERS = 10,
  // Candidates of a rectangle's deadly pattern one perm may hold.
  UR_LIMIT = 3,
};

// g_ur_result values (the low byte), plus UR_RESULT_NO_COVER.
enum : i32 {
  UR_RESULT_RECTS = 1,
  UR_RESULT_AUR_FORMS = 2,
  UR_RESULT_PMUG_FORMS = 3,
  UR_RESULT_BIVALUE = 4,
  UR_RESULT_ALL_CELLS = 5,
  // The exact-cover tests found no filling.
  UR_RESULT_NO_COVER = 0x100,
};

extern CandBits g_ur_bits[MAX_URS];
extern i32 g_ur_result;

void setup_urs(const int* markers, int count);
void clear_urs();
// Result of the exact-cover tests for the AUR in record (0 when the pattern
// is ruled out before them); when they give a verdict (g_ur_result set) the
// record's limit is their bound less one.
i32 check_aur_set(UrRecord* record);
// 1 when some record meets bits in more candidates than a perm may hold of it
// (at most three), so that each perm must be tested.
int perm_hits_ur(const CandBits* bits);
// 1 when bits holds more candidates of some record than its limit.
int perm_breaks_ur(const CandBits* bits);
