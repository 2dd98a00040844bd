// The application's key handlers: keys typed anywhere in the main window
// reach the board's key mailbox (and the chain recorder while it runs).

#include <mutex>

#include "engine/host.h"
#include "engine/loop/chain_record.h"
#include "engine/loop/keys.h"
#include "gui/app/app.h"
#include "gui/frame/frame.h"
#include "gui/panel/board_input.h"

// A released key leaves only the modifiers still held, also while a dialog
// blocks the keys: a load started later must not find a stale control.
void MyApp::OnKeyUp(wxKeyEvent& event) {
  {
    std::lock_guard<std::mutex> hold(g_input_lock);
    g_key_mods = event_mods(event) & ~modifier_key_bit(event.GetKeyCode());
  }
  event.Skip();
}

// Keys that a tool window's controls leave alone (the solver's trees, the
// explorer's lists, the navigator's fields, F10 opening a menu bar) still
// come up to the application object; they are the window's own and never
// reach the board. Keys of the main frame, its context menus (no window)
// and its controls go on as before.
static bool typed_in_tool_window(const wxKeyEvent& event) {
  wxWindow* w = wxDynamicCast(event.GetEventObject(), wxWindow);
  if (!w || !g_main_frame) return false;
  wxWindow* top = wxGetTopLevelParent(w);
  return top && top != g_main_frame;
}

void MyApp::OnKeyDown(wxKeyEvent& event) {
  if (typed_in_tool_window(event)) {
    event.Skip();
    return;
  }
  int code = event.GetKeyCode();
  const int stored = store_key(event);
  if (stored < 0) return;
  movie_key(g_main_frame, stored);
  // The chain recorder takes the input lock itself.
  if (!g_engine_keys || event.ControlDown()) {
    event.Skip();
    return;
  }
  int used = 0;
  engine_input_call([&] { used = chain_key(code); });
  if (!used) event.Skip();
}
