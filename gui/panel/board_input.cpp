#include "gui/panel/board_input.h"

#include <chrono>
#include <cstring>
#include <mutex>

#include "engine/host.h"
#include "engine/loop/board_input.h"
#include "engine/loop/chain_record.h"
#include "engine/loop/keys.h"
#include "engine/render/board_painter.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"
#include "gui/frame/status_bar.h"
#include "gui/frame/control_state.h"

BoardHooks g_board_hooks;

int clamp_key_code(int code) {
  if (code >= KEY_SPECIAL && (code < KEY_LEFT || code > KEY_DOWN)) return 0;
  return code;
}

int event_mods(const wxKeyboardState& state) {
  return (state.ShiftDown() ? 1 : 0) | (state.AltDown() ? 2 : 0) | (state.ControlDown() ? 4 : 0);
}

int modifier_key_bit(int code) {
  if (code == WXK_SHIFT) return 1;
  if (code == WXK_ALT) return 2;
  if (code == WXK_CONTROL) return 4;
  return 0;
}

bool engine_input_try(void (*fn)(void*), void* arg) {
  if (g_serving_engine_call) {
    fn(arg);
    return true;
  }
  EngineTryLock lock;
  if (!lock.owns()) return false;
  // The lock is this thread's now: an engine call that reaches the GUI and
  // comes back (a relayout, a cursor) runs inline instead of failing.
  int outer = g_serving_engine_call;
  g_serving_engine_call = 1;
  fn(arg);
  g_serving_engine_call = outer;
  return true;
}

bool engine_input_call(void (*fn)(void*), void* arg) {
  if (engine_input_try(fn, arg)) return true;
  show_engine_busy();
  return false;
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

// A mouse event as the panel got it.
struct HeldMouse {
  wxEventType type;
  i32 x, y, mods, buttons;
};

// Button events that found the engine lock taken, and every mouse event
// after them, in order. The engine holds the lock for a few milliseconds at
// a time between its polls (a repaint after the pointer moved): a press then
// waits here, on no lock, and the panel's retry timer runs it once the lock
// is free. An engine busy for longer drops them with "Engine busy".
static HeldMouse s_held[HELD_MOUSE_MAX];
static int s_held_count = 0;
static std::chrono::steady_clock::time_point s_held_since;

static void store_pointer(const HeldMouse& m) {
  g_mouse_x = m.x;
  g_mouse_y = m.y;
  g_key_mods = m.mods;
  g_mouse_buttons = m.buttons;
}

// The engine's part of a button event; false when the engine lock was taken.
static bool run_button(const HeldMouse& m) {
  ClickFn fn = click_for(m.type, m.mods);
  int menu = 0, flags = 0, region = -1;
  std::function<void()> popup;
  const bool ran = engine_input_try([&] {
    // The grid edit mode reads the buttons itself.
    if (g_edit_mode) return;
    if (m.type == wxEVT_RIGHT_DOWN && g_select_box) {
      // The box's right click ends it at the pointer and saves it.
      region = end_select_box();
    } else if (fn) {
      fn();
    }
    menu = take_popup_request(&flags);
    // The menu shows the click's state: the engine goes on once the lock is
    // let go, while the menu is open.
    if (menu && g_board_hooks.prepare_popup) popup = g_board_hooks.prepare_popup(flags);
  });
  if (!ran) return false;
  if (region == 0) log_text("Region has no size, nothing saved\n", 3);
  if (region == 1 && g_board_hooks.save_image) g_board_hooks.save_image(g_main_frame, IMAGE_SELECTED_REGION);
  if (menu) {
    if (popup) popup();
    engine_input_call([] { context_menu_closed(); });
  }
  return true;
}

static void hold_mouse(VekPanel* panel, const HeldMouse& m) {
  if (s_held_count == 0) {
    s_held_since = std::chrono::steady_clock::now();
    panel->m_input_retry.StartOnce(MOUSE_RETRY_MS);
  }
  // Only the last of a run of moves matters.
  if (m.type == wxEVT_MOTION && s_held_count > 0 && s_held[s_held_count - 1].type == wxEVT_MOTION) {
    s_held[s_held_count - 1] = m;
    return;
  }
  if (s_held_count == HELD_MOUSE_MAX) {
    s_held_count = 0;
    show_engine_busy();
    return;
  }
  s_held[s_held_count++] = m;
}

void VekPanel::OnInputRetry(wxTimerEvent& event) {
  (void)event;
  // A pop-up opened by a held press runs its own event loop, where this
  // timer may fire again: the outer run goes on with the events after it.
  static bool running = false;
  if (running) return;
  running = true;
  while (s_held_count > 0) {
    const HeldMouse m = s_held[0];
    store_pointer(m);
    if (m.type != wxEVT_MOTION && !run_button(m)) break;
    s_held_count--;
    std::memmove(s_held, s_held + 1, sizeof(HeldMouse) * (size_t)s_held_count);
  }
  running = false;
  note_engine_input();
  if (s_held_count == 0) return;
  const auto waited = std::chrono::steady_clock::now() - s_held_since;
  if (waited > std::chrono::milliseconds(MOUSE_HOLD_MS)) {
    s_held_count = 0;
    show_engine_busy();
    return;
  }
  m_input_retry.StartOnce(MOUSE_RETRY_MS);
}

// Bits of g_mouse_presses for a press event.
static int press_bits(wxEventType t) {
  if (t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_DCLICK) return 1;
  if (t == wxEVT_RIGHT_DOWN || t == wxEVT_RIGHT_DCLICK) return 2;
  return 0;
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
    if (s_held_count > 0) {
      show_engine_busy();
      return;
    }
    const int rotation = event.GetWheelRotation();
    // Shift with the wheel steps the puzzles: the notch's own modifiers.
    g_key_mods = event_mods(event);
    int acted = 0;
    if (!engine_input_call([&] { acted = board_wheel(rotation); })) return;
    if (!acted) event.Skip();
    return;
  }
  const HeldMouse m{t, event.GetX(), event.GetY(), event_mods(event),
                    (event.LeftIsDown() ? 1 : 0) | (event.RightIsDown() ? 2 : 0)};
  // The grid edit mode polls the buttons: a press is latched for it at once.
  if (const int bits = press_bits(t)) g_mouse_presses.fetch_or(bits);
  if (s_held_count > 0) {
    hold_mouse(this, m);
  } else {
    store_pointer(m);
    if (t != wxEVT_MOTION && !run_button(m)) hold_mouse(this, m);
  }
  if (m.buttons && g_main_frame) g_main_frame->SetFocus();
}

int store_key(wxKeyEvent& event) {
  std::lock_guard<std::mutex> hold(g_input_lock);
  if (g_keys_blocked) {
    event.Skip();
    return -1;
  }
  // A key with control held is a menu shortcut (Ctrl-C copies): the engine's
  // letter keys never see it. Its modifiers are still stored, so that the
  // load that Ctrl-O starts finds control held and asks for the case number.
  const int code = event.ControlDown() ? 0 : clamp_key_code(event.GetKeyCode());
  g_key_mailbox = code;
  g_key_mods = event_mods(event) | modifier_key_bit(event.GetKeyCode());
  return code;
}

// In movie mode '.' saves the next frame. It runs after the input lock is
// let go: the save waits for the engine lock, which the engine may hold while
// it blocks the keys.
void movie_key(wxWindow* window, int code) {
  if (g_movie_mode != 0 && code == '.' && g_board_hooks.save_image)
    g_board_hooks.save_image(window, IMAGE_MOVIE_FRAME | IMAGE_BOARD_BORDER);
}
