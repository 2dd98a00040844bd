/*
 * Handles the frame's status bar, its busy cursor and the puzzle list's growth over the toolbar.
 * Opening a menu folds the bar into one field, and closing it rebuilds two or three by the layout
 * and writes the texts again. A left click widens the puzzle list over neighbouring buttons, and
 * restore_puzzle_combo undoes that; both work from g_combo_x and g_combo_width, the unwidened
 * place.
 */
#include "gui/frame/status_bar.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/puzzle_settings.h"
#include "engine/host.h"
#include "engine/render/status_panel.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"

// A width of -1 takes whatever room the fixed fields leave.
const int g_status_widths2[2] = {30, -1};
const int g_status_widths3[3] = {90, 120, -1};
i32 g_frame_menu_open = 0;
i32 g_menu_open = 0;
i32 g_combo_widened = 0;

// Slots of the toolbar that the widened puzzle list may cover.
static const int WIDEN_FIRST_SLOT = 16;
static const int WIDEN_LAST_SLOT = 4;
static const int WIDEN_STEP_PX = 24;

void update_status_texts() {
  if (!g_status_bar || g_menu_open) return;
  int field = 0;
  for (int i = 0; i < 3; i++) {
    // With two fields text 1 is passed over but field does not advance, so text 2 lands in field
    // 1.
    if (i == 1 && g_status_fields == 2) continue;
    if (field >= g_status_bar->GetFieldsCount()) break;
    char text[STATUS_BAR_TEXT_SIZE];
    std::memcpy(text, g_status_bar_texts[i], STATUS_BAR_TEXT_SIZE - 1);
    text[STATUS_BAR_TEXT_SIZE - 1] = 0;
    g_status_bar->SetStatusText(wxString::FromUTF8(text), field++);
  }
  g_status_bar->Refresh();
}

int show_three_status_fields() {
  if (g_status_bar && g_status_bar->GetFieldsCount() != 3) {
    g_status_fields = 3;
    g_status_bar->SetFieldsCount(3, g_status_widths3);
    g_status_bar->Refresh();
  }
  return 3;
}

void VekFrame::OnMenuOpen(wxMenuEvent& event) {
  // g_status_fields keeps its value here, so update_status_texts relies on GetFieldsCount to stop
  // after the single field.
  if (!g_menu_open && g_status_bar) g_status_bar->SetFieldsCount(1);
  g_frame_menu_open = 1;
  event.Skip();
}

void VekFrame::OnMenuHighlight(wxMenuEvent& event) {
  // An event without an item ends here; the others go on to the toolkit, which shows the item's
  // help.
  if (event.GetId() == wxID_NONE) return;
  event.Skip();
}

void VekFrame::OnMenuClose(wxMenuEvent& event) {
  (void)event;
  g_frame_menu_open = 0;
  if (!g_status_bar) return;
  if (g_layout_opts & LAYOUT_LARGE) {
    g_status_bar->SetFieldsCount(2, g_status_widths2);
    g_status_fields = 2;
  } else {
    g_status_bar->SetFieldsCount(3, g_status_widths3);
    g_status_fields = 3;
  }
  update_status_texts();
}

void VekFrame::OnIconize(wxIconizeEvent& event) {
  g_frame_layout_state |= FRAME_ICONISED;
  event.Skip();
}

void VekFrame::OnIdle(wxIdleEvent& event) {
  ring_engine_if_input();
  keep_layout_size();
  // Idle events come again and again; busy_shown makes the cursor change only when the busy state
  // does.
  static bool started = false, busy_shown = false;
  const bool busy = g_engine_busy != 0;
  if (!started) {
    started = true;
    busy_shown = false;
    if (busy) {
      wxSetCursor(wxCursor(wxCURSOR_WAIT));
      busy_shown = true;
    }
  } else if (busy && !busy_shown) {
    wxSetCursor(wxCursor(wxCURSOR_WAIT));
    busy_shown = true;
  } else if (!busy && busy_shown) {
    wxSetCursor(wxCursor(wxCURSOR_ARROW));
    busy_shown = false;
  }
  event.Skip();
}

// One button more than the whole steps, at most 13: 60 pixels hide 60 / 24 + 1 = 3, and 400 would
// give 17 but hide 13.
int widen_hidden_buttons(int widen) {
  if (widen <= 0) return 0;
  int n = widen / WIDEN_STEP_PX + 1;
  int most = WIDEN_FIRST_SLOT - WIDEN_LAST_SLOT + 1;
  return n > most ? most : n;
}

void VekFrameEvt::OnLeftDown(wxMouseEvent& event) {
  if (g_combo_widen == 0 || !g_puzzle_combo) {
    event.Skip();
    return;
  }
  int hide = widen_hidden_buttons(g_combo_widen);
  for (int k = 0; k < hide; k++)
    if (BmpBut* b = g_toolbar_buttons[WIDEN_FIRST_SLOT - k]) b->Hide();
  int sel = g_puzzle_combo->GetSelection();
  wxPoint at = g_puzzle_combo->GetPosition();
  wxSize size = g_puzzle_combo->GetSize();
  // The left edge moves out by as much as the width grows, so the right edge stays: x 200, width
  // 100 and widening 60 give x 140, width 160.
  g_puzzle_combo->SetSize(g_combo_x - g_combo_widen, at.y, g_combo_width + g_combo_widen, size.y,
                          wxSIZE_FORCE);
  if (sel != wxNOT_FOUND) g_puzzle_combo->SetSelection(sel);
  // Passed on after the resize, so the control handles the click at its new size.
  event.Skip();
  g_combo_widened = 1;
}

void restore_puzzle_combo() {
  g_combo_widened = 0;
  if (!g_puzzle_combo) return;
  apply_layout_metrics();
  int sel = g_puzzle_combo->GetSelection();
  wxPoint at = g_puzzle_combo->GetPosition();
  wxSize size = g_puzzle_combo->GetSize();
  g_puzzle_combo->SetSize(g_combo_x, at.y, g_combo_width, size.y, wxSIZE_FORCE);
  if (sel != wxNOT_FOUND) g_puzzle_combo->SetSelection(sel);
  // Shows the whole range, since the number of buttons hidden is not remembered.
  for (int slot = WIDEN_LAST_SLOT; slot <= WIDEN_FIRST_SLOT; slot++)
    if (BmpBut* b = g_toolbar_buttons[slot]) b->Show();
}

void VekFrameEvt2::OnActivate(wxActivateEvent& event) {
  if (event.GetActive() && g_main_frame) g_main_frame->SetFocus();
}

// Not skipped, so the focus event goes no further than this handler.
void VekFrameEvt2::OnSetFocus(wxFocusEvent& event) { (void)event; }

