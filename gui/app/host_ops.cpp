// The engine's calls into the main window (engine/host.h), each run on the
// GUI thread through run_on_gui.
#include <wx/numdlg.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/loop/command_loop.h"
#include "engine/core/path_store.h"
#include "engine/host.h"
#include "gui/app/bridge.h"
#include "gui/app/frame.h"
#include "gui/app/panel.h"
#include "gui/app/pending_engine.h"
#include "gui/app/resources.h"

enum : int { TOP_MENU_COUNT = 11 };

static i32 g_cursor_hold = 0;

static void enable_menu_item(int id, bool on) {
  wxMenuBar* bar = g_main_frame ? g_main_frame->GetMenuBar() : nullptr;
  if (bar && bar->FindItem(id)) bar->Enable(id, on);
}

static void set_button_bitmap(BmpBut* b, int index) {
  if (!b || index < 0 || index >= BITMAP_COUNT || !g_toolbar_bitmaps[index]) return;
  if (g_toolbar_bitmaps[index]->IsOk()) b->SetBitmapLabel(*g_toolbar_bitmaps[index]);
  b->Refresh();
}

static void enable_button(int slot, bool on) {
  BmpBut* b = g_toolbar_buttons[slot];
  if (!b) return;
  b->Enable(on);
  b->Refresh();
}

void update_board_cursor(int mode) {
  run_on_gui([mode]() {
    VekPanel* panel = m_panel.load();
    if (!panel) return;
    bool pick = true;
    if (mode == 1) {
      g_cursor_hold = 1;
      panel->SetCursor(wxCursor(wxCURSOR_ARROWWAIT));
      pick = false;
    } else if (mode == 2) {
      g_cursor_hold = 0;
    } else if (g_cursor_hold) {
      panel->SetCursor(wxCursor(wxCURSOR_ARROWWAIT));
      pick = false;
    }
    if (pick) {
      wxStockCursor id = wxCURSOR_ARROW;
      bool custom = false;
      if (g_engine_keys) id = (g_key_mods & 1) ? wxCURSOR_SPRAYCAN : wxCURSOR_CROSS;
      else if (g_pick_state == 1) id = wxCURSOR_HAND;
      else if (g_logic_opts & LOGIC_COVER_GROUPS) id = wxCURSOR_MAGNIFIER;
      else if (g_logic_opts & LOGIC_CAND_ENTRY) id = wxCURSOR_RIGHT_ARROW;
      else if ((g_view_opts & VIEW_HIDE_ALL) == VIEW_HIDE_ALL) id = wxCURSOR_PENCIL;
      else if (g_cursor_mode) custom = true;
      if (custom && g_board_cursor.IsOk()) panel->SetCursor(g_board_cursor);
      else panel->SetCursor(wxCursor(id));
    }
    if (mode != 0) panel->WarpPointer(g_mouse_x, g_mouse_y);
    g_redraw_request = 2;
  });
}

void enable_top_menus(int mask, int values) {
  run_on_gui([mask, values]() {
    wxMenuBar* bar = g_main_frame ? g_main_frame->GetMenuBar() : nullptr;
    if (!bar) return;
    for (int i = 0; i < TOP_MENU_COUNT && i < (int)bar->GetMenuCount(); i++)
      if ((mask >> i) & 1) bar->EnableTop(i, (values >> i) & 1);
  });
}

void enable_candidate_editor_items(int editing) {
  run_on_gui([editing]() {
    enable_menu_item(54, editing == 0);
    enable_menu_item(55, editing == 0);
    enable_menu_item(57, editing != 0);
    enable_menu_item(58, editing != 0);
    enable_menu_item(56, editing != 0);
  });
}

void reset_toolbar_buttons(int mode) {
  run_on_gui([mode]() {
    g_digit_filter = 0;
    g_filter_digit = 0;
    for (int i = 0; i < TOOLBAR_BUTTON_COUNT; i++) {
      set_button_bitmap(g_toolbar_buttons[i], toolbar_button_table[i].bitmap_normal);
      toolbar_button_table[i].state = 0;
    }
    u32 mask = (u32)mode;
    if (mask == 0) {
      g_toolbar_enable_mask = TOOLBAR_DEFAULT_MASK;
      mask = TOOLBAR_DEFAULT_MASK;
    }
    set_toolbar_enable(mask);
  });
}

void enable_toolbar_buttons(int mask) {
  run_on_gui([mask]() {
    for (int i = 0; i < TOOLBAR_BUTTON_COUNT; i++)
      if (((u32)mask >> i) & 1) enable_button(i, true);
  });
}

void disable_toolbar_buttons(int mask) {
  run_on_gui([mask]() {
    for (int i = 0; i < TOOLBAR_BUTTON_COUNT; i++)
      if (((u32)mask >> i) & 1) enable_button(i, false);
  });
}

void update_filter_buttons() {
  run_on_gui([]() {
    for (int i = 0; i < FILTER_BUTTON_COUNT; i++)
      set_button_bitmap(g_filter_buttons[i], filter_button_table[i].bitmap_normal);
  });
}

void update_maker_button() {
  run_on_gui([]() {
    static const int by_level[16] = {92, 93, 94, 95, 96, 97, 98, 98,
                                     99, 99, 92, 92, 92, 92, 92, 92};
    u32 level = g_gen_opts & 0xffff;
    int bmp = level >= 16 ? 100 : by_level[level];
    toolbar_button_table[11].bitmap_normal = (i16)bmp;
    set_button_bitmap(g_toolbar_buttons[11], bmp);
  });
}

void enable_undo(int on) {
  run_on_gui([on]() {
    enable_menu_item(245, on != 0);
    enable_button(19, on != 0);
  });
}

void enable_redo(int on) {
  run_on_gui([on]() {
    enable_menu_item(246, on != 0);
    enable_button(20, on != 0);
  });
}

void enable_region_image_item() {
  // The stored region joins with the region-image command; none is stored yet.
  run_on_gui([]() { enable_menu_item(172, false); });
}

void refresh_tool_windows() {
  // No tool window exists yet; each refreshes itself here once it lands.
  run_on_gui([]() {});
}

void solver_window_notify() {
  run_on_gui([]() {
    if (g_solver_open) shs_notify('k', 1, 1);
  });
}

static void colour_puzzle_list_text() {
  g_puzzle_combo->SetBackgroundColour(csel_number == g_cur_case ? wxColour(238, 238, 238)
                                                                : wxColour(238, 204, 170));
  g_puzzle_combo->Refresh(false);
}

static void set_puzzle_list_text(int n) {
  int index = (g_cur_case >= 0 && g_cur_case < n) ? (int)g_cur_case : (int)csel_number;
  if (index < 0 || index > n) index = n;
  g_puzzle_combo->SetSelection(index);
  if (index < n && g_case_names[index])
    g_puzzle_combo->SetValue(wxString::FromUTF8(g_case_names[index]));
  g_puzzle_combo->Refresh();
  colour_puzzle_list_text();
}

// The puzzle list: one line per record of the open file and a last line for a
// new case. The explorer's refresh joins with the explorer.
void fill_puzzle_list(int mode) {
  run_on_gui([mode]() {
    if (!g_puzzle_combo) return;
    int n;
    if (mode == 1 || mode == 9) {
      n = g_puzzle_count;
    } else {
      n = read_puzzle_index();
      if (mode == 2) g_cur_case = case_num;
      if (mode == 13) csel_number = n;
    }
    if (n < 0) n = 0;
    if (n > MAX_PUZZLES) n = MAX_PUZZLES;
    g_puzzle_combo->Hide();
    g_puzzle_combo->Clear();
    for (int i = 1; i <= n; i++) {
      const char* name = g_case_names[i - 1] ? g_case_names[i - 1] : "";
      char line[150];
      if (g_cur_case == -1) std::snprintf(line, sizeof line, "%-3d*%s", i, name);
      else if (g_cur_case == i - 1) std::snprintf(line, sizeof line, "%-3d--> %s", i, name);
      else std::snprintf(line, sizeof line, "%-3d %s", i, name);
      if (g_case_url_flags[i - 1]) {
        size_t len = std::strlen(line);
        if (len + 3 < sizeof line) std::memcpy(line + len, " &&", 4);
      }
      g_puzzle_combo->Append(wxString::FromUTF8(line));
    }
    g_puzzle_combo->Append(wxString::Format("<new case %d>", n + 1));
    g_puzzle_combo->Show();
    set_puzzle_list_text(n);
  });
}

void leave_cover_group_if_active(int bits) {
  run_on_gui([bits]() {
    if (!(g_logic_opts & LOGIC_COVER_GROUPS)) return;
    g_request_b = (u32)bits;
    for (int id : {61, 62, 63, 64}) enable_menu_item(id, true);
    for (int id : {31, 30, 32}) enable_menu_item(id, false);
    g_logic_opts.fetch_and(~(u32)LOGIC_AUTO);
  });
}

void relayout_board() {
  run_on_gui([]() {
    compute_board_layout();
    with_engine([] { layout_for_cell_unit(); });
  });
}

void open_popup_menu(int flags, int cell) {
  // The board context menus join with their commands.
  (void)flags;
  (void)cell;
}

int shs_notify(int kind, int value, int flag) {
  // The solver window posts these once it exists.
  (void)kind;
  (void)value;
  (void)flag;
  return 0;
}

bool is_http_url(const char* text) {
  return text && std::strlen(text) > 4 && std::strchr(text, '.') && std::strstr(text, "http://");
}
