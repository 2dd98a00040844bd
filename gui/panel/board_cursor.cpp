// The board cursor the engine asks for (engine/host.h): chosen from the words
// that stand at the call, set on the GUI thread behind the calls before it.

#include <wx/wx.h>

#include "engine/engine.h"
#include "engine/host.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/resources.h"
#include "gui/panel/panel.h"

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
