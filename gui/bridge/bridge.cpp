#include "gui/bridge/bridge.h"

#include <wx/timer.h>

#include <cstdio>
#include <deque>

#include "engine/host.h"

const wxEventType EVT_ENGINE_MESSAGE = wxNewEventType();
const wxEventType EVT_ENGINE_STATUS = wxNewEventType();
const wxEventType EVT_ENGINE_BOARD = wxNewEventType();
const wxEventType EVT_ENGINE_VIEW = wxNewEventType();
const wxEventType EVT_ENGINE_SYNC = wxNewEventType();
const wxEventType EVT_ENGINE_LOG = wxNewEventType();
std::atomic<wxEvtHandler*> g_engine_event_target{nullptr};
std::recursive_mutex g_engine_event_gate;
void (*g_engine_busy_notice)() = nullptr;

void show_engine_busy() {
  if (g_engine_busy_notice) g_engine_busy_notice();
}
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

void post_engine_event(int code, int value, long extra) {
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
  std::lock_guard<std::recursive_mutex> gate(g_engine_event_gate);
  wxEvtHandler* target = g_engine_event_target.load();
  if (!target) return;
  wxCommandEvent event(type, 0);
  event.SetInt(value);
  event.SetExtraLong(extra);
  wxPostEvent(target, event);
}
