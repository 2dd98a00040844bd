// The main frame's status bar, its menu-open and idle handlers, the puzzle
// list's widening over the toolbar, and the opening of a puzzle's web page.
#pragma once
#include <atomic>

#include "engine/core/types.h"

extern const int g_status_widths2[2];
extern const int g_status_widths3[3];
// A menu of the menu bar is open.
extern i32 g_frame_menu_open;
// The puzzle list is widened over the toolbar now.
extern i32 g_combo_widened;

// Writes the engine's status texts 0-2 into the fields: with 2 fields,
// texts 0 and 2.
void update_status_texts();
// Three fields with g_status_widths3; returns 3.
int show_three_status_fields();
// Hidden toolbar buttons for a widening of widen pixels (slots 16 down).
int widen_hidden_buttons(int widen);
// Puts the widened puzzle list back in place and shows its buttons again.
void restore_puzzle_combo();

// 1 while a board pop-up menu is open.
extern i32 g_menu_open;
