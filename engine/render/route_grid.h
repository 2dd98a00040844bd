// The route grid of the set-line router: 81 route positions each way, nine
// per cell, so that the lines of different digits never share a track.
#pragma once
#include "engine/core/types.h"

enum : int { ROUTE_SIZE = 81, ROUTE_HORIZONTAL = 256, ROUTE_VERTICAL = 512 };

extern i8 g_route_grid[ROUTE_SIZE * ROUTE_SIZE];
extern const u8 ROUTE_ROW_OFFSET[9];
extern const u8 ROUTE_COL_OFFSET[9];

void route_clear();
void route_mark(int a, int b, int pos, int c, int d, int off, int kind);
int route_load(int a, int b, int pos, int c, int d, int off, int kind);
