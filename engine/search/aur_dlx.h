// The two exact-cover questions of the AUR analysis: does a pattern fill its
// sets in one size only (check_aur_dlx), and is a marked footprint a partial
// minimal unavoidable set (DLXAUR)? Both push every filling, cut to the
// footprint, into the perm ring. Engine thread only.
#pragma once
#include "engine/core/types.h"
#include "engine/search/cand_bits.h"

enum : i32 {
  // check_aur_dlx: fillings of more than one size; the matrix failed.
  AUR_MIXED_SIZES = -1,
  AUR_BUILD_FAILED = -3,
  // DLXAUR: fillings of more than one size; a footprint signature seen once.
  PMUG_MULTIPLE_FORMS = -1,
  PMUG_OPEN_FOOTPRINT = -2,
  // Either test: more fillings than the perm ring holds; no verdict.
  AUR_PERM_LIMIT = -4,
  // DLXAUR: bit sets a signature word holds (one u64); more log
  // "DLXAUR:Bit Limit Over!" and give 0.
  PMUG_MAX_BIT_SETS = 64,
  // DLXAUR: footprint signatures kept; at the last the enumeration ends with
  // "DLXAUR:max_footprint" and no verdict on repeats.
  PMUG_MAX_SIGNATURES = 4000,
};

// Fillings of the listed sets inside footprint: sets reaching outside it are
// links that must take exactly one candidate. Returns the number of
// fillings with their common size in *size.
i32 check_aur_dlx(const i16* sets, int count, i32* size, const CandBits* footprint);
// family_counts[4]: listed sets per family (row, column, cell, box); sets of
// a family above min_count are bit sets, which may stay empty. Returns the
// number of fillings, with the footprint size of the first in *size.
i32 DLXAUR(const i16* sets, int count, i32* size, const u8* family_counts, int min_count,
           const CandBits* footprint);
