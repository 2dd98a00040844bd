// The engine's calls into the main window (engine/host.h), each run on the
// GUI thread: through run_on_gui when the call needs the engine waiting, else
// posted with post_to_gui.
#include <wx/numdlg.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/loop/command_loop.h"
#include "engine/core/path_store.h"
#include "engine/engine.h"
#include "engine/host.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"
#include "gui/frame/resources.h"
#include "gui/frame/control_state.h"
#include "gui/commands/dispatcher.h"
#include "gui/explorer/explorer.h"

static i32 g_cursor_hold = 0;

// The words that choose the board cursor, as they stand when it is asked for.
struct BoardCursorState {
  int mode;
  i32 engine_keys, key_mods, pick_state, cursor_mode;
  u32 logic_opts, view_opts;
};

static void apply_board_cursor(const BoardCursorState& s) {
  VekPanel* panel = m_panel.load();
  if (!panel) return;
  bool pick = true;
  if (s.mode == 1) {
    g_cursor_hold = 1;
    panel->SetCursor(wxCursor(wxCURSOR_ARROWWAIT));
    pick = false;
  } else if (s.mode == 2) {
    g_cursor_hold = 0;
  } else if (g_cursor_hold) {
    panel->SetCursor(wxCursor(wxCURSOR_ARROWWAIT));
    pick = false;
  }
  if (pick) {
    wxStockCursor id = wxCURSOR_ARROW;
    bool custom = false;
    if (s.engine_keys) id = (s.key_mods & 1) ? wxCURSOR_SPRAYCAN : wxCURSOR_CROSS;
    else if (s.pick_state == 1) id = wxCURSOR_HAND;
    else if (s.logic_opts & LOGIC_COVER_GROUPS) id = wxCURSOR_MAGNIFIER;
    else if (s.logic_opts & LOGIC_CAND_ENTRY) id = wxCURSOR_RIGHT_ARROW;
    else if ((s.view_opts & VIEW_HIDE_ALL) == VIEW_HIDE_ALL) id = wxCURSOR_PENCIL;
    else if (s.cursor_mode) custom = true;
    if (custom && g_board_cursor.IsOk()) panel->SetCursor(g_board_cursor);
    else panel->SetCursor(wxCursor(id));
  }
  if (s.mode != 0) panel->WarpPointer(g_mouse_x, g_mouse_y);
}

// The engine does not wait for the cursor: the state is read at the call and
// the change is posted behind the calls before it.
void update_board_cursor(int mode) {
  const BoardCursorState s{mode,          g_engine_keys, g_key_mods,  g_pick_state,
                           g_cursor_mode, g_logic_opts,  g_view_opts};
  g_redraw_request = 2;
  post_to_gui([s]() { apply_board_cursor(s); });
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
  pfe_refresh_case_list(mode);
  return n;
}

