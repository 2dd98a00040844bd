// Engine names the desktop uses that the engine does not define yet. Each one
// is declared here with its owner-to-be; delete a line when the owner lands
// and include the owner's header instead.
#pragma once
#include "engine/core/types.h"
#include "engine/engine.h"

// engine/render/status_panel.h: non-zero while a temporary path is evaluated.
extern i32 g_status_hold;
// Board edits and selections (engine/core, the board-input work). The menus
// call these; until the owner lands, pending_engine.cpp holds weak stand-ins
// that the owner's definitions replace at link time.
extern u32 g_pick_cell_mask;
void clear_selections(int flags);
int count_selected_cells();
int count_selected_cands();
int count_cells_of_colour(int value);
void truth_link_selected(int mode);
void begin_select_box();
void assign_picked_digit();
void restore_picked_cand();
void clear_picked_cand(int mode);
void edit_selected_cands(int mode);
void toggle_true_mark(int mode);
int delete_logic_cands(int flag);
void colour_selected_cells(int colour);
void colour_selected_houses(int colour);
void uncolour_selected_cells();
void clear_picked_colour();
// Grid transforms: transposes the grid and its steps.
void transpose_command();

// Desktop operations of the status bar, puzzle list and toolbar selectors
// built beside the menus.
class wxWindow;
void toggle_show_candidates(int mode);
void set_button_image(int slot, int bitmap, int tooltip_mode);
int show_three_status_fields();
