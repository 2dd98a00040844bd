// Temporary stand-ins for engine code being written elsewhere (see
// pending_engine.h). Each stays only until its owner lands.
#include "gui/app/pending_engine.h"

i32 g_status_hold = 0;             // engine/render/status_panel.cpp
// Weak stand-ins: each gives way to its owner's definition once that lands.
#define QUELT_STAND_IN __attribute__((weak))
#include <cstring>

#include "engine/render/shared_counters.h"
#include "gui/app/frame.h"
#include "gui/app/resources.h"

QUELT_STAND_IN u32 g_pick_cell_mask = 0;

QUELT_STAND_IN void clear_selections(int flags) {
  if (!(flags & 1)) return;
  std::memset(g_cell_sel, 0, sizeof g_cell_sel);
  std::memset(g_cand_sel, 0, sizeof g_cand_sel);
}
QUELT_STAND_IN int count_selected_cells() {
  int n = 0;
  for (u8 b : g_cell_sel) n += b != 0;
  return n;
}
QUELT_STAND_IN int count_selected_cands() {
  int n = 0;
  for (u8 b : g_cand_sel) n += b != 0;
  return n;
}
QUELT_STAND_IN int count_cells_of_colour(int value) {
  int n = 0;
  for (u8 b : g_cell_colours) n += b == value;
  return n;
}
QUELT_STAND_IN void truth_link_selected(int) {}
QUELT_STAND_IN void begin_select_box() {}
QUELT_STAND_IN void assign_picked_digit() {}
QUELT_STAND_IN void restore_picked_cand() {}
QUELT_STAND_IN void clear_picked_cand(int) {}
QUELT_STAND_IN void edit_selected_cands(int) {}
QUELT_STAND_IN void toggle_true_mark(int) {}
QUELT_STAND_IN int delete_logic_cands(int) { return 0; }
QUELT_STAND_IN void colour_selected_cells(int) {}
QUELT_STAND_IN void colour_selected_houses(int) {}
QUELT_STAND_IN void uncolour_selected_cells() {}
QUELT_STAND_IN void clear_picked_colour() {}
QUELT_STAND_IN void transpose_command() { log_text("Transpose Grid: not available\n", 3); }
QUELT_STAND_IN void set_button_image(int slot, int bitmap, int tooltip_mode) {
  if (slot < 0 || slot >= TOOLBAR_BUTTON_COUNT || bitmap < 0 || bitmap >= BITMAP_COUNT) return;
  BmpBut* b = g_toolbar_buttons[slot];
  if (!b || !g_toolbar_bitmaps[bitmap] || !g_toolbar_bitmaps[bitmap]->IsOk()) return;
  if (tooltip_mode == 1) b->SetToolTip(wxString::FromUTF8(toolbar_button_table[slot].tooltip));
  else if (tooltip_mode == 2)
    b->SetToolTip(wxString::FromUTF8(toolbar_button_table[slot].alt_tooltip));
  b->SetBitmapLabel(*g_toolbar_bitmaps[bitmap]);
  b->Refresh();
}
QUELT_STAND_IN void toggle_show_candidates(int mode) {
  if (mode == 1) g_view_opts.fetch_xor(VIEW_CHECK);
  else if (mode == 2) {
    if (g_view_opts & VIEW_CHECK) g_view_opts.fetch_and(~(u32)VIEW_HIDE_ALL);
    else g_view_opts.fetch_or(VIEW_HIDE_ALL);
  }
  wxMenuBar* bar = g_main_frame ? g_main_frame->GetMenuBar() : nullptr;
  for (int id : {100, 138}) {
    wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
    const u32 bit = id == 100 ? VIEW_HIDE_LOGIC : VIEW_CHECK;
    if (item && item->IsCheckable()) item->Check((g_view_opts & bit) != 0);
  }
}
QUELT_STAND_IN int show_three_status_fields() {
  if (g_status_bar && g_status_fields != 3) {
    const int widths[3] = {90, 120, -1};
    g_status_bar->SetFieldsCount(3, widths);
    g_status_fields = 3;
    g_status_bar->Refresh();
  }
  return 3;
}
