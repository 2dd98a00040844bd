// Random complete grids: three shuffled diagonal boxes, the rest filled
// from them with the fewest-candidate cell first.
#pragma once
#include "engine/core/types.h"

extern i32 g_gen_masks[81];
extern i32 g_gen_placed;

// Draws a permutation of 1-9 into the box's cells of g_cell_digits.
void shuffle_box(int box);
// Places digit and, recursively, every forced cell of its row and column
// outside the diagonal boxes. Returns 0.
int gen_place(int row, int col, int digit);
// 1 with a complete grid in g_cell_digits and g_grid, 0 at a dead end.
int make_random_grid();
