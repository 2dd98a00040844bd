// The toolbar's selectors: the puzzle list (its lines, filled from the
// engine's index of the file, and its wheel), the filter buttons and filter
// icon, the digit buttons, and the two toolbar bitmap swaps.
#pragma once
#include <wx/wx.h>

#include "engine/core/types.h"

enum : int {
  FILTER_COUNT = 4,
  // Selector word: bits 0-2 the filter, digit k (1-9) at bit k + 5.
  FILTER_MODE_MASK = 0x7,
  FILTER_DIGIT_SHIFT = 5,
  // Toolbar slot and bitmaps of the show/hide button.
  SHOW_HIDE_SLOT = 10,
  BITMAP_CANDS_SHOWN = 56,
  BITMAP_CANDS_HIDDEN = 57,
  MAX_BITMAP_INDEX = 115,
};

extern const char* const filter_names[FILTER_COUNT];
extern i32 g_filter_index;

// The selection after a wheel turn over a list of count entries.
int combo_wheel_target(int selection, int count, int rotation, int delta);
void OnPuzzleComboWheel(wxMouseEvent& event);
void select_filter(int filter);
// The digit buttons' states after a click on digit k (control: toggle alone).
void click_digit(int k, bool control);
void set_button_image(int slot, int bitmap, int tooltip_mode);
void toggle_show_candidates(int mode);
