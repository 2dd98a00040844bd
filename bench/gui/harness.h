// The GUI benchmarks' harness: calls onto the GUI thread, the panel's drawn
// pictures and repaint waits, menu commands, and how a figure is printed;
// and the figure groups that drive() runs, one file each.
#pragma once
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/wx.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/host.h"
#include "engine/loop/command_loop.h"
#include "engine/loop/keys.h"
#include "gui/app/app.h"
#include "gui/bridge/bridge.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"
#include "gui/frame/resources.h"
#include "gui/frame/control_state.h"
#include "gui/commands/dispatcher.h"
#include "gui/commands/frame_services.h"
#include "gui/frame/menu_sync.h"
#include "gui/commands/menu_table.h"
#include "gui/navigator/nav_rules.h"
#include "gui/navigator/navigator.h"
#include "gui/solver/solver_window.h"
#include "tests/chaos_start.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#ifdef QUELT_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

using Clock = std::chrono::steady_clock;

namespace gui_bench {

double ms_between(Clock::time_point a, Clock::time_point b);
void sleep_ms(double ms);
double cpu_seconds(clockid_t clock);

struct Figures {
  std::vector<double> v;
  void add(double x) { v.push_back(x); }
  double pct(double p) const {
    if (v.empty()) return 0;
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    size_t i = (size_t)(p * (double)(s.size() - 1) + 0.5);
    return s[std::min(i, s.size() - 1)];
  }
};

// "name 4.2 (n=50, median; p90 6.1, max 9.0) extra"
void print_figure(const char* name, const Figures& f, const char* extra = "");
void note(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Runs fn on the GUI thread through the event queue and waits for it.
template <class F>
auto on_gui(F fn) -> decltype(fn()) {
  using R = decltype(fn());
  std::promise<R> done;
  auto result = done.get_future();
  wxTheApp->CallAfter([&] {
    if constexpr (std::is_void_v<R>) {
      fn();
      done.set_value();
    } else {
      done.set_value(fn());
    }
  });
  return result.get();
}


struct PaintRecord {
  u64 count = 0;
  u64 hash = 0;
  Clock::time_point at;
};
// Status events of the panel, and their times while s_record_status is set.
extern std::mutex s_status_mutex;
extern std::vector<Clock::time_point> s_status_times;
extern std::atomic<bool> s_record_status;

u64 hash_bytes(const u8* p, size_t n, u64 h);
// Hooks the panel's view and status events (before the event loop runs).
void hook_panel();
PaintRecord last_paint();
// The repaint that answers an input: the first drawn picture other than
// `before` after paint number `count`; when the input's repaint shows the
// same picture (a click that changes nothing visible), that repaint. False
// when nothing was drawn within timeout_ms.
bool wait_repaint(const PaintRecord& before, int timeout_ms, PaintRecord* out, bool* same);
// Waits until nothing has been drawn for quiet_ms (at most timeout_ms).
void wait_quiet(int quiet_ms, int timeout_ms);
// A pause of 0 to 60 ms between samples, so that they fall on every phase of
// the engine's idle poll.
double next_pause(u32* seed);

// Times from inputs to the board's repaint, the handlers' own times, and the
// inputs that showed the same picture or none.
struct RepaintTimes {
  Figures total, handler;
  int none = 0, same = 0;
};

// After a pause, one input: input(&t0) sets t0 as it starts and returns its
// handler's time in ms; the time to the next repaint joins run.
template <class Input>
void time_to_repaint(RepaintTimes& run, u32* seed, Input input) {
  sleep_ms(next_pause(seed));
  const PaintRecord before = last_paint();
  Clock::time_point t0;
  run.handler.add(input(&t0));
  PaintRecord after;
  bool unchanged = false;
  if (!wait_repaint(before, 1000, &after, &unchanged)) {
    run.none++;
    return;
  }
  run.total.add(ms_between(t0, after.at));
  run.same += unchanged;
}

// A menu command as the toolkit delivers it: the check item flips, then the
// frame's handler runs. Returns the handler's own time in ms. GUI thread.
double run_menu_command(int id, Clock::time_point* t0);
// The same from the driver's thread.
double menu_command(int id, Clock::time_point* t0);
// Runs the event loop's pending work.
void settle_gui();
void close_solver();

struct Target {
  int x, y;        // the candidate's centre in panel pixels
  int cell_x, cell_y, pitch;  // its cell in panel pixels
  int row, col, digit;
};

// The figure groups.
void bench_menu_to_board();
void bench_menu_sync();
bool find_target(Target* t);
void bench_click_to_board(const Target& t);
#ifdef QUELT_HAVE_XTEST
void bench_click_to_screen(const Target& t);
#endif
void bench_idle(double seconds);
void bench_solver_open();
void bench_solver_pictures();
void bench_update_display();
void bench_status_flood();
void bench_navigator();

}  // namespace gui_bench
