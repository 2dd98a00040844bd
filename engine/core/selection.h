// The board's selections and pick: the selected cells and candidates, the
// candidate under the last board hit, the previous selection click, the
// rubber-band box, the morph pick and the wrong-entry bits; with the
// selection counts and the cell-colour edits of the context menu.
// GUI-thread callers hold the engine lock (a try-lock) around every call.
#pragma once
#include <atomic>

#include "engine/core/grid.h"
#include "engine/core/types.h"

enum : i32 {
  // g_last_click_row after a reset, and after a click outside the board.
  CLICK_RESET = -1,
  CLICK_OUTSIDE = -2,
  // Cell colour 9: two colours met in one cell.
  CELL_COLOUR_MIXED = 9,
  // g_wrong_entries bits.
  WRONG_CAND_REMOVED = 0x46,
  WRONG_DIGIT_PLACED = 0x87,
  // g_pick_cell_mask: bit d + 2 live, bit d + 18 placed.
  PICK_MASK_LIVE_SHIFT = 2,
  PICK_MASK_PLACED_SHIFT = 18,
};

// Selected cells, indexed column*9 + row, and selected candidates.
extern u8 g_cell_sel[NCELLS];
extern u8 g_cand_sel[NCANDS];
// The last board hit: 0-based row, column and digit, its candidate number,
// whether it hit, and the hit cell's live and placed digits.
extern i32 g_pick_row;
extern i32 g_pick_col;
extern i32 g_pick_digit;
extern i32 g_pick_valid;
extern i32 g_pick_cand;
extern u32 g_pick_cell_mask;
// The candidate the last selection click or context menu used; -1 none.
extern i32 g_hit_cand;
// 1 while the hit candidate is highlighted (the painters read it).
extern i32 g_pick_active;
// Button of the last board click: 1 left, 2 right.
extern i32 g_click_button;
// The previous selection click; digit -1 for a cell click.
extern i32 g_last_click_row;
extern i32 g_last_click_col;
extern i32 g_last_click_digit;
// Rubber-band box: active flag and corners x0, x1, y0, y1 in frame pixels.
extern i32 g_select_box;
extern i32 g_select_rect[4];
// Morph pick: 0 none, 1 first point held, 2 ready; the first point.
extern i32 g_morph_pick_state;
extern i32 g_morph_pick_row;
extern i32 g_morph_pick_col;
extern i32 g_morph_pick_digit;
// Bits of the last wrong-entry check.
extern i32 g_wrong_entries;
// The custom cursor mode: set toggles then make links.
extern std::atomic<i32> g_cursor_mode;

// With bit 0 of flags: clear the cell and candidate selections.
void clear_selections(int flags);
void clear_cand_sel();
// Forgets the previous selection click.
void reset_last_click();
int count_selected_cells();
int count_selected_cands();
// Cells whose colour byte equals v.
int count_cells_of_colour(int v);

void colour_selected_houses(int c);
void colour_selected_cells(int c);
void uncolour_selected_cells();
void clear_picked_colour();
