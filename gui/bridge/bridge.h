// The GUI-engine bridge: engine notices posted as events to the window that
// takes them, calls into the engine under its try-lock, and run_on_gui,
// which runs a GUI operation on the GUI thread.
#pragma once
#include <wx/app.h>
#include <wx/thread.h>

#include <chrono>
#include <condition_variable>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

#include "engine/core/engine_lock.h"
#include "gui/bridge/engine_thread.h"

class wxEvtHandler;

// The engine's notices as events, made in this order at static initialisation.
extern const wxEventType EVT_ENGINE_MESSAGE;
extern const wxEventType EVT_ENGINE_STATUS;
extern const wxEventType EVT_ENGINE_BOARD;
extern const wxEventType EVT_ENGINE_VIEW;
extern const wxEventType EVT_ENGINE_SYNC;
extern const wxEventType EVT_ENGINE_LOG;

// The window that takes the engine's notices (the board panel), null while
// there is none. Set and reset under g_engine_event_gate, which a thread other
// than the GUI's holds while it posts or queues for that window: an engine
// still running after the shut-down join never reaches a destroyed window.
// Recursive: a queued log line posts its event under it.
extern std::atomic<wxEvtHandler*> g_engine_event_target;
extern std::recursive_mutex g_engine_event_gate;
// Posts the notice of code (101 view, 102 board, 104 status, 106 message,
// 109 sync, 110 log) to the target, with value and the extra word.
void post_engine_event(int code, int value, long extra = 0);

// Non-zero while the GUI thread runs a call the engine thread waits for: the
// engine is parked then, so its state may be touched without the lock.
extern int g_serving_engine_call;
// Status-bar notice for a GUI call that found the engine busy, through the
// hook the main window sets.
void show_engine_busy();
extern void (*g_engine_busy_notice)();

// The engine's idle poll is woken by the GUI: an event being handled may
// store input for the engine (request, mouse, key or option words), and once
// the handlers have returned, and let go of the engine lock, the frame's idle
// handler rings the engine's bell. Idle time with no such event rings
// nothing. GUI thread only.
void note_engine_input();
void ring_engine_if_input();

// True where this thread may read the engine's state without the lock: the
// engine waits on a GUI call, or this thread holds the lock already.
inline bool engine_state_held_here() { return g_serving_engine_call || EngineTryLock::held_here(); }

// Runs fn, a GUI-thread call into the engine, when the engine lock is free
// (or the engine waits on the GUI, or this thread holds the lock already);
// otherwise says the engine is busy.
template <class F>
bool with_engine(F fn) {
  if (engine_state_held_here()) {
    fn();
    return true;
  }
  EngineTryLock lock;
  if (!lock.owns()) {
    show_engine_busy();
    return false;
  }
  fn();
  return true;
}

// Runs fn, a GUI-thread call into the engine that must not be lost (one that
// changes the current puzzle file or which puzzle the buffer holds), after
// the calls queued before it, once the engine lock is free and the engine
// has taken up any puzzle load it was asked for: at once when it can, else
// from a timer. True when it ran at once.
bool engine_call_in_order(std::function<void()> fn);
// True while such calls wait: a call that acts on the current file must not
// overtake them.
bool engine_calls_waiting();
// As with_engine, but says the engine is busy while ordered calls wait.
template <class F>
bool with_engine_after_waiting(F fn) {
  if (engine_calls_waiting()) {
    show_engine_busy();
    return false;
  }
  return with_engine(fn);
}

// How long the engine thread waits between looks at the shut-down word.
enum : int { GUI_CALL_POLL_MS = 10 };

namespace bridge_detail {
template <class R>
struct CallState {
  std::mutex m;
  std::condition_variable cv;
  bool started = false, done = false, abandoned = false;
  R result{};
};
struct Empty {};
}  // namespace bridge_detail

// Runs fn on the GUI thread and returns its result: inline when called there,
// otherwise queued with the toolkit's call-after while the caller waits. When
// the GUI shuts down before the call has started, or the application object
// is gone (an engine left running after the shut-down join), the call is
// dropped and `fallback` is returned: another thread never runs it itself.
template <class F, class R = std::invoke_result_t<F&>>
R run_on_gui(F fn, std::conditional_t<std::is_void_v<R>, bridge_detail::Empty, R> fallback = {}) {
  if (wxThread::IsMain()) {
    if constexpr (std::is_void_v<R>) {
      fn();
      return;
    } else {
      return fn();
    }
  }
  using Stored = std::conditional_t<std::is_void_v<R>, bridge_detail::Empty, R>;
  auto st = std::make_shared<bridge_detail::CallState<Stored>>();
  wxAppConsole* app = wxTheApp;
  if (g_gui_closing || !app) {
    if constexpr (std::is_void_v<R>) return;
    else return fallback;
  }
  app->CallAfter([st, fn]() mutable {
    {
      std::lock_guard<std::mutex> g(st->m);
      if (st->abandoned) return;
      st->started = true;
    }
    int outer = g_serving_engine_call;
    g_serving_engine_call = 1;
    if constexpr (std::is_void_v<R>) {
      fn();
    } else {
      st->result = fn();
    }
    g_serving_engine_call = outer;
    std::lock_guard<std::mutex> g(st->m);
    st->done = true;
    st->cv.notify_all();
  });
  std::unique_lock<std::mutex> lk(st->m);
  while (!st->done) {
    st->cv.wait_for(lk, std::chrono::milliseconds(GUI_CALL_POLL_MS));
    if (!st->done && !st->started && g_gui_closing) {
      st->abandoned = true;
      if constexpr (std::is_void_v<R>) return;
      else return fallback;
    }
  }
  if constexpr (std::is_void_v<R>) return;
  else return st->result;
}

// Queues fn, a GUI operation with no result that reads only its own copies,
// atomic words and GUI state, to run on the GUI thread without waiting for it
// (inline when called there). Calls keep their order with run_on_gui's, which
// goes through the same queue; once the GUI shuts down they are dropped.
template <class F>
void post_to_gui(F fn) {
  if (wxThread::IsMain()) {
    fn();
    return;
  }
  wxAppConsole* app = wxTheApp;
  if (g_gui_closing || !app) return;
  app->CallAfter([fn]() mutable {
    if (!g_gui_closing) fn();
  });
}
