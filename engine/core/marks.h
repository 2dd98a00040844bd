// Marking layers beside the candidate grid: cell colours, wrong-entry check
// marks, candidate colours, the accumulated dead candidates of the logic shown
// so far, and the cube scene's per-cell drawing flags.
#pragma once
#include "engine/core/grid.h"
#include "engine/core/types.h"

enum : u8 {
  // Kill-mark bits, in the codes of the logic marks.
  KILL_OUTSIDE = 1,
  KILL_INSIDE = 2,
  KILL_ASSIGNED = 4,
  // Candidate colours drawn from the kill marks.
  DEAD_COLOUR_INSIDE = 3,
  DEAD_COLOUR_ASSIGNED = 4,
  DEAD_COLOUR_OUTSIDE = 5,
  // Check marks.
  CHECK_CAND_REMOVED = 70,
  CHECK_WRONG_DIGIT = 135,
};

// Cell layers are indexed column*9 + row.
extern u8 g_cell_colours[NCELLS];
extern u8 g_check_marks[NCELLS];
extern u8 g_cand_colours[NCANDS];
extern u8 g_kill_marks[NCANDS];
extern u8 g_cell_draw_flags[NCELLS];
// Verdicts of the last evaluation, per candidate: 1 eliminated by a link,
// 3 a truth candidate in no permutation, 4 assigned, 9 a removed candidate
// eliminated again; with the numbers of eliminations and assignments.
extern u8 g_logic_marks[NCANDS];
extern i32 g_kill;
extern i32 g_assign_count;

void clear_cell_colours();
void clear_check_marks();
void clear_cand_colours();
void clear_cell_draw_flags();
// Clears the temporary flag 0x40 in every grid byte.
void clear_temp_marks();
// Clears the given flag bits in every grid byte; the value bits 0-1 stay.
void clear_grid_flags(int bits);
// Kill marks and the counts of the current logic to 0.
void clear_kill_marks();
// Folds the current logic marks of the live candidates into the kill marks.
void merge_logic_marks();
// Gives every killed candidate its candidate colour.
void draw_dead_marks();
