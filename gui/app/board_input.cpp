#include "gui/app/board_input.h"

#include <mutex>

#include "engine/host.h"
#include "engine/loop/board_input.h"
#include "engine/loop/chain_record.h"
#include "engine/loop/keys.h"
#include "engine/render/shared_counters.h"
#include "gui/app/app.h"
#include "gui/app/bridge.h"
#include "gui/app/frame.h"
#include "gui/app/panel.h"
#include "gui/app/status_bar.h"
#include "gui/commands/control_state.h"

int clamp_key_code(int code) {
  if (code >= KEY_SPECIAL && (code < KEY_LEFT || code > KEY_DOWN)) return 0;
  return code;
}

int event_mods(const wxKeyboardState& state) {
  return (state.ShiftDown() ? 1 : 0) | (state.AltDown() ? 2 : 0) | (state.ControlDown() ? 4 : 0);
}

bool engine_input_call(void (*fn)(void*), void* arg) {
  return with_engine([fn, arg] {
    // The lock is this thread's now: an engine call that reaches the GUI and
    // comes back (a relayout, a cursor) runs inline instead of failing.
    int outer = g_serving_engine_call;
    g_serving_engine_call = 1;
    fn(arg);
    g_serving_engine_call = outer;
  });
}

template <class F>
static bool engine_do(F f) {
  return engine_input_call([](void* p) { (*static_cast<F*>(p))(); }, &f);
}

// The engine's click function for the event and modifiers, or null.
typedef void (*ClickFn)();
static void pick_start() { board_pick_drag(1); }
static void pick_finish() { board_pick_drag(0); }

static ClickFn click_for(wxEventType t, int mods) {
  if (mods == 0) {
    if (t == wxEVT_LEFT_DOWN) return board_left_down;
    if (t == wxEVT_LEFT_UP) return board_left_up;
    if (t == wxEVT_LEFT_DCLICK) return board_left_dclick;
    if (t == wxEVT_RIGHT_DOWN) return board_right_down;
    if (t == wxEVT_RIGHT_DCLICK) return toggle_cube_view;
    return nullptr;
  }
  if (mods == 1 || mods == 2 || mods == 4) {
    if (t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_DCLICK) return board_left_down;
    if (t == wxEVT_LEFT_UP) return board_left_up;
    if (t == wxEVT_RIGHT_DOWN) return board_right_down;
    return nullptr;
  }
  if (mods == 6) {
    if (t == wxEVT_LEFT_DOWN) return pick_start;
    if (t == wxEVT_LEFT_UP) return pick_finish;
  }
  return nullptr;
}

void VekPanel::OnMouse(wxMouseEvent& event) {
  if (g_combo_widened) restore_puzzle_combo();
  const wxEventType t = event.GetEventType();
  if (t == wxEVT_LEAVE_WINDOW) return;
  if (t == wxEVT_ENTER_WINDOW) {
    event.Skip();
    return;
  }
  if (event.GetWheelRotation() != 0) {
    const int rotation = event.GetWheelRotation();
    int acted = 0;
    if (!engine_do([&] { acted = board_wheel(rotation); })) return;
    if (!acted) event.Skip();
    return;
  }
  g_mouse_x = event.GetX();
  g_mouse_y = event.GetY();
  const int mods = event_mods(event);
  g_key_mods = mods;
  g_mouse_buttons = (event.LeftIsDown() ? 1 : 0) | (event.RightIsDown() ? 2 : 0);
  if (t != wxEVT_MOTION) {
    ClickFn fn = click_for(t, mods);
    int menu = 0, flags = 0;
    engine_do([&] {
      // The grid edit mode reads the buttons itself.
      if (g_edit_mode) return;
      if (t == wxEVT_RIGHT_DOWN && g_select_box) {
        // The box's right click ends it; the region picture joins with the
        // image commands.
        board_click(1);
      } else if (fn) {
        fn();
      }
      menu = take_popup_request(&flags);
    });
    if (menu) {
      open_popup_menu(flags, 0);
      engine_do([] { context_menu_closed(); });
    }
  }
  if (g_mouse_buttons && g_main_frame) g_main_frame->SetFocus();
}

// The modifiers a key leaves for the engine: none after a menu shortcut, so
// that Ctrl-O's control does not reach the puzzle start as a held key.
static int key_mods_of(const wxKeyEvent& event) {
  return event.ControlDown() ? 0 : event_mods(event);
}

// Steps 1 to 3 of both key handlers: false when the keys are blocked.
static bool store_key(wxKeyEvent& event) {
  if (g_keys_blocked) {
    event.Skip();
    return false;
  }
  // A key with control held is a menu shortcut (Ctrl-C copies): the engine's
  // letter keys never see it.
  g_key_mailbox = event.ControlDown() ? 0 : clamp_key_code(event.GetKeyCode());
  return true;
}

void VekFrame::OnKeyDown(wxKeyEvent& event) {
  std::lock_guard<std::mutex> hold(g_input_lock);
  if (!store_key(event)) return;
  // The movie frame of '.' joins with the image commands.
  g_key_mods = key_mods_of(event);
}

void MyApp::OnKeyDown(wxKeyEvent& event) {
  int code = event.GetKeyCode();
  {
    std::lock_guard<std::mutex> hold(g_input_lock);
    if (!store_key(event)) return;
    g_key_mods = key_mods_of(event);
  }
  // The chain recorder takes the input lock itself.
  if (!g_engine_keys || event.ControlDown()) {
    event.Skip();
    return;
  }
  int used = 0;
  engine_do([&] { used = chain_key(code); });
  if (!used) event.Skip();
}
