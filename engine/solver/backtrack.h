// Backtracking solver on 9x9 digit grids with 9-bit candidate masks
// (bit k = digit k + 1), and the shared box and mask tables.
#pragma once
#include "engine/core/types.h"
#include "engine/search/fast_index.h"

enum : int {
  // Deepest search level + 1: every cell of a grid can be a branching level.
  BT_MAXLEVEL = 82,
  BT_MAXSOLUTIONS = 99,
};

// Results of bt_solve; BT_BRANCH marks a state that needs a branch.
enum : int {
  BT_SOLVED = 0x10000000,
  BT_FAIL = 0x20000000,
  BT_BRANCH = 0x40000000,
};

// Cells are numbered r*9 + c.
extern i32 g_box_start_of_cell[81];
extern i32 g_box_of_cell[81];

extern u8 g_mask_popcount[512];
extern u8 g_mask_lowest[512];
extern u8 g_mask_missing[512];
extern u8 g_bit_digit_index[512];

extern char g_bt_digits[81];
extern u16 g_bt_masks[81];
extern char g_bt_solutions[BT_MAXSOLUTIONS][81];
extern i32 g_bt_solution_count;
extern u8 g_bt_branching[81];
extern i32 g_bt_placed_pass;
extern i32 g_bt_calls;
extern i32 g_bt_max_level;

// Both run once at start-up (and again at load time, so the tables are
// ready before the engine thread starts); repeating them is harmless.
void init_bt_tables();
void init_box_tables();

void bt_reset();
// Places the digit of the single-bit mask bit; BT_FAIL when the cell holds
// another digit or bit is not a single digit.
int bt_place(int col, int row, u32 bit);
// Solves from g_bt_digits/g_bt_masks, storing up to limit (at most 99)
// solutions. At level 1 clashing digits give BT_FAIL and no solution.
int bt_solve(int level, int limit, int trace);
// 81 characters '0'-'9' or '.' (empty); the number of solutions, limit 2.
// Other text is refused with a log line and 0.
int bt_solve_string(const char* text);
// Solves every 81-character line of a file (LF or CRLF ends); returns the
// number of puzzles found unique, -1 when the file cannot be opened.
int bt_check_file(const char* path);
// Stores a time-stamp as the start of the main stopwatch.
void record_time(long ticks);
