// The compact result notation of marked eliminations and assignments
// ("r1c23<>4, r5c6=7"), for path records and the clipboard.
#pragma once
#include "engine/core/types.h"

enum : int {
  // Room for the compact result text of every candidate marked.
  COMPACT_TEXT_MAX = 12000,
  // Flags of compact_result_text.
  COMPACT_ELIMS = 1,
  COMPACT_ASSIGNS = 2,
  COMPACT_BREAKS = 4,
};

// The eliminations (flag 1) and assignments (flag 2) marked in image, in
// groups; flag 4 breaks long lines. Returns the number of candidates written,
// or -1 with out empty when the text would not fit out_size bytes.
int compact_result_text(const u8* image, char* out, int flags, int out_size = COMPACT_TEXT_MAX);
// Over the live candidates of image with a mark in mask, the house (row-digit
// 0..80, column-digit 81..161 or cell 162..242) holding the most; -1 for none.
int best_mark_group(const u8* image, int mask);
