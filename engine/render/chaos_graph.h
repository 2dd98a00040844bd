// The graph of a chaotic search drawn over the board: perms per step, the
// eliminations and assignments found so far and where each new candidate
// came in. Engine thread only; the chaotic scan reaches it through the hook
// table.
#pragma once
#include "engine/core/types.h"

void draw_chaos_graph(int start, u32 colour);
