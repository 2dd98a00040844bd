#include "gui/app/bridge.h"

#include <wx/timer.h>

#include <cstdio>
#include <deque>

#include "engine/host.h"
#include "gui/app/frame.h"
#include "gui/app/panel.h"
#include "gui/app/resources.h"
#include "gui/commands/control_state.h"

char g_callback_text[4];
int g_serving_engine_call = 0;

static bool s_engine_input = false;

void note_engine_input() { s_engine_input = true; }

void ring_engine_if_input() {
  if (!s_engine_input) return;
  s_engine_input = false;
  engine_wake();
}

// The ordered calls wait here, run by a timer in their order.
enum : int { ORDERED_CALL_RETRY_MS = 10 };
static std::deque<std::function<void()>> s_ordered_calls;

// A load the engine was asked for and has not begun: the engine reads the
// current file when it takes it up.
static bool load_pending() { return g_restart != 0; }

static bool run_ordered_calls();

// The lock only: a call made while the engine waits on the GUI waits too.
static bool try_engine(const std::function<void()>& fn) {
  EngineTryLock lock;
  if (!lock.owns()) return false;
  fn();
  return true;
}

class OrderedCallTimer : public wxTimer {
 public:
  void Notify() override {
    if (!run_ordered_calls()) StartOnce(ORDERED_CALL_RETRY_MS);
  }
};
static OrderedCallTimer* s_ordered_timer = nullptr;

// Runs the waiting calls while the engine lets them; true when none is left.
static bool run_ordered_calls() {
  while (!s_ordered_calls.empty()) {
    if (g_gui_closing) {
      s_ordered_calls.clear();
      return true;
    }
    if (load_pending() || !try_engine(s_ordered_calls.front())) return false;
    s_ordered_calls.pop_front();
    note_engine_input();
  }
  return true;
}

bool engine_call_in_order(std::function<void()> fn) {
  const bool first = s_ordered_calls.empty();
  s_ordered_calls.push_back(std::move(fn));
  if (first && run_ordered_calls()) return true;
  if (!s_ordered_timer) s_ordered_timer = new OrderedCallTimer;
  if (!s_ordered_timer->IsRunning()) s_ordered_timer->StartOnce(ORDERED_CALL_RETRY_MS);
  return false;
}

bool engine_calls_waiting() { return !s_ordered_calls.empty(); }

void gui_callback(int code, int arg) { gui_callback_text(code, arg, g_callback_text); }

void gui_callback_code(int code) { gui_callback_text(code, 0, g_callback_text); }

void gui_callback_text(int code, int arg, const char* text) {
  switch (code) {
    case 101:
    case 102:
    case 104:
    case 109:
      post_engine_event(m_panel.load(), code, arg, text);
      return;
    case 14:
    case 16:
      // Colour scheme and log clearing act at once, on the GUI thread only.
      if (!wxThread::IsMain()) break;
      if (code == 16) {
        VekPanel* p = m_panel.load();
        if (p && p->m_log) p->m_log->Clear();
      } else {
        apply_colour_scheme();
      }
      return;
    default:
      break;
  }
  char line[100];
  std::snprintf(line, sizeof line, "No callback=%d,%d!\n", code, arg);
  log_text(line, wxThread::IsMain() ? 3 : 0x1003);
}

void post_engine_event(wxWindow* window, int code, int value, const char* text) {
  (void)window;
  (void)text;
  wxEventType type;
  switch (code) {
    case 101: type = EVT_ENGINE_VIEW; break;
    case 102: type = EVT_ENGINE_BOARD; break;
    case 104: type = EVT_ENGINE_STATUS; break;
    case 106: type = EVT_ENGINE_MESSAGE; break;
    case 109: type = EVT_ENGINE_SYNC; break;
    case 110: type = EVT_ENGINE_LOG; break;
    default: return;
  }
  std::lock_guard<std::recursive_mutex> gate(g_panel_gate);
  VekPanel* panel = m_panel.load();
  if (!panel) return;
  wxCommandEvent event(type, 0);
  event.SetInt(value);
  // The sender is the engine holding its lock (or a GUI call it waits for).
  if (code == 109) event.SetExtraLong(pack_engine_counts(take_engine_counts()));
  wxPostEvent(panel, event);
}
