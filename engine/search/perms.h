// The permutation engine's results that the core reads and clears.
#pragma once
#include "engine/core/grid.h"
#include "engine/core/types.h"

// Per candidate the current logic's verdict: 1 eliminated by a link, 3 a truth
// candidate in no permutation, 4 assigned, 9 a removed candidate eliminated again.
extern u8 g_logic_marks[NCANDS];
// Eliminations and assignments of the current logic.
extern i32 g_kill;
extern i32 g_assign_count;
