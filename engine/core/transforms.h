// Grid transforms: transpose the grid, or exchange two rows or columns (or
// their bands or stacks) picked on the board, carrying the solution, cell
// colours, check marks, stored URs, every path's truths and links and, with
// the solver window open, every saved step along.
#pragma once
#include "engine/core/types.h"

enum : int { SET_MAP_SIZE = 324 };

// New index of each set for the move being made.
extern u16 g_set_map[SET_MAP_SIZE];
// While set, the moves touch only the grid.
extern i32 g_grid_only;

void transpose_command();
int morph_command();
int morph(int log);
void transpose_grid();
void swap_rows(int a, int b);
void swap_cols(int a, int b);
void swap_ur_rows(int a, int b);
void swap_ur_cols(int a, int b);
void remap_path_sets();
void transform_steps(int transpose);
