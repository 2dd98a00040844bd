/*
 * Keeps the mark and colour layers beside g_grid and turns evaluation verdicts into candidate
 * colours. merge_logic_marks adds g_logic_marks to g_kill_marks, which accumulate until
 * clear_kill_marks, and draw_dead_marks paints them into g_cand_colours. Each layer is cleared
 * separately, so painted colours outlast clear_kill_marks.
 */
#include "engine/core/marks.h"

#include <cstring>

#include "engine/core/log.h"

u8 g_cell_colours[NCELLS];
u8 g_check_marks[NCELLS];
u8 g_cand_colours[NCANDS];
u8 g_kill_marks[NCANDS];
u8 g_cell_draw_flags[NCELLS];
u8 g_logic_marks[NCANDS];
i32 g_kill;
i32 g_assign_count;

void clear_cell_colours() { std::memset(g_cell_colours, 0, sizeof g_cell_colours); }
void clear_check_marks() { std::memset(g_check_marks, 0, sizeof g_check_marks); }
void clear_cand_colours() { std::memset(g_cand_colours, 0, sizeof g_cand_colours); }
void clear_cell_draw_flags() { std::memset(g_cell_draw_flags, 0, sizeof g_cell_draw_flags); }

void clear_temp_marks() { clear_grid_flags(GRID_TEMP); }

void clear_grid_flags(int bits) {
  // The value bits are never flags: clearing them would wipe the puzzle.
  u8 keep = (u8)~(bits & 0xfc);
  for (int k = 0; k < NCANDS; k++) g_grid[k] &= keep;
}

void clear_kill_marks() {
  std::memset(g_kill_marks, 0, sizeof g_kill_marks);
  g_kill = 0;
  g_assign_count = 0;
}

void merge_logic_marks() {
  for (int k = 0; k < NCANDS; k++) {
    u8 m = g_logic_marks[k];
    // Verdict 9 belongs to a removed candidate; without the live test its bit 0 would count as
    // KILL_OUTSIDE.
    if (!m || !(g_grid[k] & GRID_LIVE)) continue;
    if (m & 4) {
      // The order matters: verdict 3 has bits 0 and 1 set and must become KILL_INSIDE, not
      // KILL_OUTSIDE.
      g_kill_marks[k] |= KILL_ASSIGNED;
    } else if (m & 2) {
      g_kill_marks[k] |= KILL_INSIDE;
    } else if (m & 1) {
      g_kill_marks[k] |= KILL_OUTSIDE;
    }
  }
}

void draw_dead_marks() {
  console_trace("! tsiv/DRAW THE DEAD FROM the grave");
  for (int k = 0; k < NCANDS; k++) {
    u8 m = g_kill_marks[k];
    // Several merges can leave more than one bit on a candidate; assigned wins over inside, and
    // inside over outside.
    if (m & KILL_ASSIGNED) {
      g_cand_colours[k] = DEAD_COLOUR_ASSIGNED;
    } else if (m & KILL_INSIDE) {
      g_cand_colours[k] = DEAD_COLOUR_INSIDE;
    } else if (m & KILL_OUTSIDE) {
      g_cand_colours[k] = DEAD_COLOUR_OUTSIDE;
    }
  }
}
