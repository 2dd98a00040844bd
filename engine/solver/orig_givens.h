// The original givens of a puzzle as nine decimal rows (column 1 the lowest
// digit), stored with its settings: set from the grid, put back into it, and
// compared with it.
#pragma once
#include "engine/core/types.h"

// Largest row value: nine digits.
enum : i32 { GIVENS_ROW_MAX = 999999999 };

extern i32 g_orig_givens[9];

void encode_givens();
void decode_givens();
// The givens as 81 digits into out (82 bytes); returns how many of them the
// grid no longer holds.
int compare_givens(char* out);
