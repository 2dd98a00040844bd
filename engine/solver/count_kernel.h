// Solution count up to a limit, with more propagation than bt_solve.
#pragma once
#include "engine/core/types.h"

// Counts the solutions of g_bt_digits/g_bt_masks up to limit (1 to 99).
// g_bt_solution_count and g_bt_solutions come out as bt_solve leaves them: a
// unique grid's solution is stored, and a grid with several is searched again
// by bt_solve for them in its order. Without that second search g_bt_digits
// and g_bt_masks keep what they held.
int bt_count(int limit);
// The same for g_bt_digits alone, every cell open to the digits its peers
// leave; g_bt_masks is written only for that second search.
int bt_count_digits(int limit);
// The count alone, for callers that only ask how many: the same result as
// bt_count and bt_count_digits, a unique grid's solution stored as there, but
// a grid with several solutions is not searched again, so g_bt_solution_count
// is 0 and g_bt_digits and g_bt_masks keep what they held.
int bt_count_only(int limit);
int bt_count_digits_only(int limit);
// Search levels (settled boards) of the kernel's last count.
extern i32 g_bt_count_levels;
