/*
 * Carries clicks on the toolbar's selectors into the option words or the engine, and keeps button
 * pictures, menu checks and the puzzle list in step with them. The filter and the digits share
 * g_digit_filter: select_filter replaces its low three bits, while set_digit sets or clears one
 * bit per digit. Both change their pictures through show_bitmap, which needs the bitmaps loaded
 * first. The puzzle list goes another way: fill_puzzle_list moves to the GUI thread and either
 * holds the engine's state or queues the work, then fill_puzzle_list_now rebuilds the lines and
 * the shown text.
 */
#include "gui/frame/puzzle_list.h"

#include <cstdio>
#include <cstring>

#include "engine/core/path_store.h"
#include "engine/engine.h"
#include "engine/host.h"
#include "engine/loop/command_loop.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/control_state.h"
#include "gui/frame/tool_windows.h"
#include "engine/loop/keys.h"
#include "engine/render/status_panel.h"
#include "gui/panel/board_input.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"
#include "gui/frame/resources.h"
#include "gui/frame/command_ids.h"
#include "gui/frame/menu_items.h"

// Indexed by the filter number, so the order must match the rows of filter_button_table.
const char* const filter_names[FILTER_COUNT] = {"Cell", "Hatch", "Hide", "Truth"};
i32 g_filter_index = 0;

static const int WHEEL_STEP = 3;
// Menu items checked by the show/hide bits.
static const int ITEM_HIDE_LOGIC = 100;
static const int ITEM_HIDE_CANDIDATES = 138;

// A turn moves three entries whatever its size: rotation 120 with delta 120 takes entry 7 to 4,
// and entry 1 to 0 rather than -2. An empty list gives -1, which the caller must not select.
int combo_wheel_target(int selection, int count, int rotation, int delta) {
  if (count <= 0) return -1;
  int s = selection < 0 ? 0 : selection;
  int q = delta ? rotation / delta : rotation;
  int n = s + (q > 0 ? -WHEEL_STEP : WHEEL_STEP);
  if (n < 0) n = 0;
  if (n > count - 1) n = count - 1;
  return n;
}

// The event is not skipped, so the control's own wheel handling does not move the selection a
// second time.
void OnPuzzleComboWheel(wxMouseEvent& event) {
  wxOwnerDrawnComboBox* combo = g_puzzle_combo;
  if (!combo) return;
  int s = combo->GetSelection();
  if (s == wxNOT_FOUND) s = 0;
  int n = combo_wheel_target(s, (int)combo->GetCount(), event.GetWheelRotation(),
                             event.GetWheelDelta());
  if (n >= 0 && n != s) combo->SetSelection(n);
}

// An entry is null until the bitmaps are loaded and invalid when its file could not be read; in
// both cases the button keeps its old picture.
static void show_bitmap(BmpBut* b, int index) {
  if (!b || index < 0 || index > MAX_BITMAP_INDEX || !g_toolbar_bitmaps[index]) return;
  if (g_toolbar_bitmaps[index]->IsOk()) b->SetBitmapLabel(*g_toolbar_bitmaps[index]);
  b->Refresh();
}

void select_filter(int f) {
  if (f < 0 || f >= FILTER_COUNT) return;
  for (int i = 0; i < FILTER_BUTTON_COUNT; i++) {
    const ToolbarButtonDef& row = filter_button_table[i];
    show_bitmap(g_filter_buttons[i], i == f ? row.bitmap_selected : row.bitmap_normal);
  }
  u32 w = g_digit_filter;
  // The digit bits survive a change of filter: 0x41 (digit 1, filter 1) with f = 2 becomes 0x42.
  g_digit_filter = (w & ~(u32)FILTER_MODE_MASK) | (u32)f;
  std::snprintf(g_status_values[0], STATUS_TEXT_SIZE, "%s", filter_names[f]);
  if (g_status_value_ctrls[0]) {
    g_status_value_ctrls[0]->SetLabel(filter_names[f]);
    g_status_value_ctrls[0]->Refresh();
  }
  if (BmpBut* icon = g_toolbar_buttons[0]) {
    show_bitmap(icon, filter_button_table[f].bitmap_selected);
    icon->SetToolTip(wxString::FromUTF8(filter_button_table[f].tooltip));
  }
  g_filter_index = f;
  g_redraw_request = 14;
}

// Digit k is also its toolbar slot and table row. Digit 3 owns bit 8, so switching it on sets
// 0x100.
static void set_digit(int k, bool on) {
  ToolbarButtonDef& row = toolbar_button_table[k];
  row.state = on ? 1 : 0;
  show_bitmap(g_toolbar_buttons[k], on ? row.bitmap_selected : row.bitmap_normal);
  const u32 bit = 1u << (k + FILTER_DIGIT_SHIFT);
  if (on) g_digit_filter.fetch_or(bit);
  else g_digit_filter.fetch_and(~bit);
  g_filter_digit = on ? k : 0;
}

void click_digit(int k, bool control) {
  if (k < 1 || k > 9) return;
  if (control) {
    set_digit(k, toolbar_button_table[k].state != 1);
    return;
  }
  // A plain click leaves k alone selected, or nothing if k already was the only one. With 3 and 5
  // on, a click on 5 clears 3 and keeps 5; a second click clears 5.
  bool only = toolbar_button_table[k].state == 1;
  for (int j = 1; j <= 9; j++) {
    if (j == k || toolbar_button_table[j].state != 1) continue;
    only = false;
    set_digit(j, false);
  }
  // Comes after the others are cleared, because each set_digit call overwrites g_filter_digit.
  set_digit(k, !only);
}

void VekFrame::OnDigitButton(wxCommandEvent& event) {
  const int id = event.GetId();
  const int shift = g_button_mods & 1;
  if (id == ID_BUTTON_PREV_PATH || id == ID_BUTTON_NEXT_PATH) {
    // Path and puzzle steps change engine state: under the try-lock.
    int puzzle = shift;
    auto step = [](void* p) {
      int* arg = static_cast<int*>(p);
      if (arg[1] == ID_BUTTON_PREV_PATH) prev_path(arg[0]);
      else next_path(arg[0]);
    };
    // The step gets a pointer to this local array, so it has to run before engine_input_call
    // returns.
    int args[2] = {puzzle, id};
    engine_input_call(step, args);
    if (BmpBut* b = g_toolbar_buttons[id == ID_BUTTON_PREV_PATH ? 21 : 22]) b->Refresh();
    g_redraw_request = 3;
    return;
  }
  if (id == ID_BUTTON_FILTER_CYCLE) {
    select_filter(g_filter_index + 1 >= FILTER_COUNT ? 0 : g_filter_index + 1);
  } else if (id >= ID_BUTTON_DIGIT_1 && id <= ID_BUTTON_DIGIT_9) {
    // The id's distance from ID_BUTTON_FILTER_CYCLE is the digit as well as the slot; slot 0 is
    // the filter icon.
    click_digit(id - ID_BUTTON_FILTER_CYCLE, (g_button_mods & 4) != 0);
  }
  if (id >= ID_BUTTON_FILTER_CYCLE && id <= ID_BUTTON_DIGITS_END) {
    if (BmpBut* b = g_toolbar_buttons[id - ID_BUTTON_FILTER_CYCLE]) b->Refresh();
    g_redraw_request = 3;
  }
}

// Tooltip mode 1 takes the row's first text, 2 the alternative, and other values leave the tooltip
// alone. A negative bitmap passes the check but show_bitmap ignores it, so the picture stays.
void set_button_image(int slot, int bitmap, int tooltip_mode) {
  if (bitmap > MAX_BITMAP_INDEX || slot < 0 || slot >= TOOLBAR_BUTTON_COUNT) return;
  BmpBut* b = g_toolbar_buttons[slot];
  if (!b) return;
  const ToolbarButtonDef& row = toolbar_button_table[slot];
  if (tooltip_mode == 1) b->SetToolTip(wxString::FromUTF8(row.tooltip));
  else if (tooltip_mode == 2) b->SetToolTip(wxString::FromUTF8(row.alt_tooltip));
  show_bitmap(b, bitmap);
}

// Mode 2 sets or clears the whole VIEW_HIDE_ALL group, going by VIEW_CHECK; mode 1 flips
// VIEW_CHECK alone. Other modes change no bits and just bring the menu, button and cursor up to
// date.
void toggle_show_candidates(int mode) {
  if (mode == 2) {
    if (g_view_opts & VIEW_CHECK) {
      g_view_opts.fetch_and(~(u32)VIEW_HIDE_ALL);
      set_button_image(SHOW_HIDE_SLOT, BITMAP_CANDS_SHOWN, 1);
    } else {
      g_view_opts.fetch_or(VIEW_HIDE_ALL);
      set_button_image(SHOW_HIDE_SLOT, BITMAP_CANDS_HIDDEN, 2);
    }
  } else if (mode == 1) {
    g_view_opts.fetch_xor(VIEW_CHECK);
  }
  const u32 v = g_view_opts;
  if (g_main_frame)
    if (wxMenuBar* bar = g_main_frame->GetMenuBar()) {
      if (bar->FindItem(ITEM_HIDE_LOGIC)) bar->Check(ITEM_HIDE_LOGIC, (v & VIEW_HIDE_LOGIC) != 0);
      if (bar->FindItem(ITEM_HIDE_CANDIDATES)) bar->Check(ITEM_HIDE_CANDIDATES, (v & VIEW_CHECK) != 0);
    }
  // When some but not all bits of the group are set, neither branch runs and the button keeps its
  // picture.
  if ((v & VIEW_HIDE_ALL) == 0) set_button_image(SHOW_HIDE_SLOT, BITMAP_CANDS_SHOWN, 1);
  else if ((v & VIEW_HIDE_ALL) == VIEW_HIDE_ALL) set_button_image(SHOW_HIDE_SLOT, BITMAP_CANDS_HIDDEN, 2);
  update_board_cursor(0);
}

// Index n is the new-case line. With n = 5, g_cur_case = -1 and csel_number = 7, the index falls
// back to 5.
static void set_puzzle_list_text(int n) {
  int index = (g_cur_case >= 0 && g_cur_case < n) ? (int)g_cur_case : (int)csel_number;
  if (index < 0 || index > n) index = n;
  g_puzzle_combo->SetSelection(index);
  // Follows SetSelection, which puts the whole numbered line into the text field; this replaces it
  // with the bare name.
  if (index < n && g_case_names[index])
    g_puzzle_combo->SetValue(wxString::FromUTF8(g_case_names[index]));
  g_puzzle_combo->Refresh();
  colour_puzzle_list_text();
}

// The puzzle list: one line per record of the open file and a last line for a
// new case; returns how many puzzles it lists. The explorer's refresh joins
// with the explorer. It reads the engine's index of the file: the engine's own
// call waits for it, and a GUI call runs under the lock (behind the ordered
// calls, which may change the file, and later when the engine is busy, when
// it answers 0).
static int fill_puzzle_list_now(int mode);

int fill_puzzle_list(int mode) {
  return run_on_gui([mode]() -> int {
    if (engine_state_held_here()) return fill_puzzle_list_now(mode);
    if (!engine_calls_waiting()) {
      EngineTryLock lock;
      if (lock.owns()) return fill_puzzle_list_now(mode);
    }
    // The lambda copies mode because it may run after this call has returned.
    engine_call_in_order([mode] { fill_puzzle_list_now(mode); });
    return 0;
  });
}

static int fill_puzzle_list_now(int mode) {
  if (!g_puzzle_combo) return 0;
  // The explorer owns the case list while it is open.
  if (mode == 9 && g_pfe_state != PFE_CLOSED) return 0;
  int n;
  if (mode == 1 || mode == 9) {
    n = g_puzzle_count;
  } else {
    n = read_puzzle_index();
    if (mode == 2) g_cur_case = case_num;
    // With no current case in range, this makes set_puzzle_list_text choose the new-case line.
    if (mode == 13) csel_number = n;
  }
  if (n < 0) n = 0;
  if (n > MAX_PUZZLES) n = MAX_PUZZLES;
  g_puzzle_combo->Hide();
  g_puzzle_combo->Clear();
  for (int i = 1; i <= n; i++) {
    const char* name = g_case_names[i - 1] ? g_case_names[i - 1] : "";
    char line[150];
    // For case 7 named abc the line reads "7  *abc" when g_cur_case is -1, and "7  --> abc" when
    // it is 6.
    if (g_cur_case == -1) std::snprintf(line, sizeof line, "%-3d*%s", i, name);
    else if (g_cur_case == i - 1) std::snprintf(line, sizeof line, "%-3d--> %s", i, name);
    else std::snprintf(line, sizeof line, "%-3d %s", i, name);
    if (g_case_url_flags[i - 1]) {
      size_t len = std::strlen(line);
      // The marker takes four bytes with its terminator, so a line of up to 146 characters gets it
      // and a longer one goes without.
      if (len + 3 < sizeof line) std::memcpy(line + len, " &&", 4);
    }
    g_puzzle_combo->Append(wxString::FromUTF8(line));
  }
  g_puzzle_combo->Append(wxString::Format("<new case %d>", n + 1));
  g_puzzle_combo->Show();
  set_puzzle_list_text(n);
  if (g_explorer_refresh_cases) g_explorer_refresh_cases(mode);
  return n;
}
