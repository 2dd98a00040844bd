/*
 * Holds the board's selection and pick state and recolours cells from it. Cell arrays are indexed
 * column * 9 + row, and the colour edits change only a cell's low nibble, keeping the upper one.
 */
#include "engine/core/selection.h"

#include <cstring>

#include "engine/core/marks.h"

u8 g_cell_sel[NCELLS];
u8 g_cand_sel[NCANDS];
i32 g_pick_row;
i32 g_pick_col;
i32 g_pick_digit;
i32 g_pick_valid;
i32 g_pick_cand;
u32 g_pick_cell_mask;
i32 g_hit_cand = -1;
i32 g_pick_active;
i32 g_click_button;
i32 g_last_click_row = CLICK_RESET;
i32 g_last_click_col;
i32 g_last_click_digit = -1;
i32 g_select_box;
i32 g_select_rect[4];
i32 g_morph_pick_state;
i32 g_morph_pick_row;
i32 g_morph_pick_col;
i32 g_morph_pick_digit;
i32 g_wrong_entries;
std::atomic<i32> g_cursor_mode{0};

void clear_selections(int flags) {
  if (!(flags & 1)) return;
  std::memset(g_cell_sel, 0, sizeof g_cell_sel);
  std::memset(g_cand_sel, 0, sizeof g_cand_sel);
}

void clear_cand_sel() { std::memset(g_cand_sel, 0, sizeof g_cand_sel); }

// Column 0 is a valid column, so the reset shows in the row and digit.
void reset_last_click() {
  g_last_click_row = CLICK_RESET;
  g_last_click_col = 0;
  g_last_click_digit = -1;
}

int count_selected_cells() {
  int n = 0;
  for (u8 s : g_cell_sel) n += s != 0;
  return n;
}

int count_selected_cands() {
  int n = 0;
  for (u8 s : g_cand_sel) n += s != 0;
  return n;
}

// Compares the whole byte, so the upper nibble counts too, unlike in clear_picked_colour.
int count_cells_of_colour(int v) {
  int n = 0;
  for (u8 c : g_cell_colours) n += c == v;
  return n;
}

static void set_low_nibble(int i, int c) {
  g_cell_colours[i] = (u8)((g_cell_colours[i] & 0xf0) | (c & 0x0f));
}

void colour_selected_houses(int c) {
  // Marks first, so that a cell two selected houses share is coloured once.
  u8 in_house[NCELLS] = {};
  for (int col = 0; col < 9; col++)
    for (int row = 0; row < 9; row++) {
      if (!g_cell_sel[col * 9 + row]) continue;
      for (int k = 0; k < 9; k++) {
        in_house[col * 9 + k] = 1;
        in_house[k * 9 + row] = 1;
        // k walks the nine cells of the box: for row 4, column 7 and k = 5, br is 3 + 1 = 4 and bc
        // is 6 + 2 = 8.
        int br = row / 3 * 3 + k / 3, bc = col / 3 * 3 + k % 3;
        in_house[bc * 9 + br] = 1;
      }
    }
  for (int i = 0; i < NCELLS; i++) {
    if (!in_house[i]) continue;
    int old = g_cell_colours[i] & 0x0f;
    // Colour 5 on an uncoloured cell gives 5, on a cell of colour 3 it gives CELL_COLOUR_MIXED.
    set_low_nibble(i, (old == 0 || old == (c & 0x0f)) ? c : CELL_COLOUR_MIXED);
  }
}

void colour_selected_cells(int c) {
  for (int i = 0; i < NCELLS; i++)
    if (g_cell_sel[i]) set_low_nibble(i, c);
}

void uncolour_selected_cells() { colour_selected_cells(0); }

// Takes the colour of the last picked cell off the whole board, selected or not; a pick out of
// range or without colour changes nothing.
void clear_picked_colour() {
  if (g_pick_row < 0 || g_pick_row > 8 || g_pick_col < 0 || g_pick_col > 8) return;
  int colour = g_cell_colours[g_pick_col * 9 + g_pick_row] & 0x0f;
  if (!colour) return;
  for (int i = 0; i < NCELLS; i++)
    if ((g_cell_colours[i] & 0x0f) == colour) set_low_nibble(i, 0);
}
