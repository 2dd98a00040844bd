// GUI benchmarks: the real program (application object, main frame, menus,
// engine thread) under an X server, driven from a second thread as a user
// would drive it. Each figure is printed with the work behind it; nothing is
// asserted. Run it through bench/gui_bench.sh, which makes a scratch home
// and an Xvfb display.
//
//   menu_to_board     a view-setting menu command until the board panel has
//                     drawn the changed picture (and the X server has it)
//   menu_sync         the GUI thread's sync of the bar with the option words
//   click_to_board    a mouse press on a candidate, delivered to the panel,
//                     until the changed picture is drawn
//   click_to_screen   a real pointer click (XTest) until the cell's pixels
//                     on the screen change
//   idle_cpu          the process's CPU while idle, in the view loop and in
//                     the grid edit mode
//   solver_open       the solver window's menu command until its first
//                     paint of the settled picture (and the handler's time)
//   update_display    UpdateDisplay(0) with 256 steps and 99 paths
//   status_flood      a fake finder bumping the progress counter 100,000
//                     times a second while the solver window is open
//   nav_scan          a navigator button until the chaotic search runs, the
//                     status refreshes while it runs, and the Stop button
//
// Usage: quelt_gui_bench [--idle-seconds N] [--only NAME[,NAME...]]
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
#include "gui/app/bridge.h"
#include "gui/app/frame.h"
#include "gui/app/panel.h"
#include "gui/app/resources.h"
#include "gui/commands/control_state.h"
#include "gui/commands/dispatcher.h"
#include "gui/commands/frame_services.h"
#include "gui/commands/menu_sync.h"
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

IMPLEMENT_APP_NO_MAIN(MyApp)

using Clock = std::chrono::steady_clock;

namespace {

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void sleep_ms(double ms) {
  std::this_thread::sleep_for(std::chrono::microseconds((long)(ms * 1000)));
}

double cpu_seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// ---- Figures -----------------------------------------------------------------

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
void print_figure(const char* name, const Figures& f, const char* extra = "") {
  if (f.v.empty()) {
    std::printf("%s none (no sample) %s\n", name, extra);
  } else {
    std::printf("%s %.2f (n=%zu, median; min %.2f, p90 %.2f, max %.2f)%s%s\n", name, f.pct(0.5),
                f.v.size(), f.pct(0.0), f.pct(0.9), f.pct(1.0), extra[0] ? " " : "", extra);
  }
  std::fflush(stdout);
}

void note(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void note(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vprintf(fmt, ap);
  va_end(ap);
  std::fflush(stdout);
}

// ---- Calls onto the GUI thread -------------------------------------------------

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

// ---- What the panel drew -------------------------------------------------------

struct PaintRecord {
  u64 count = 0;
  u64 hash = 0;
  Clock::time_point at;
};
std::mutex s_paint_mutex;
std::condition_variable s_paint_cv;
PaintRecord s_paint;

std::atomic<u64> s_status_events{0};
std::mutex s_status_mutex;
std::vector<Clock::time_point> s_status_times;
std::atomic<bool> s_record_status{false};

u64 hash_bytes(const u8* p, size_t n, u64 h) {
  size_t words = n / 8;
  for (size_t i = 0; i < words; i++) {
    u64 w;
    std::memcpy(&w, p + i * 8, 8);
    h = (h ^ w) * 0x100000001b3ull;
  }
  for (size_t i = words * 8; i < n; i++) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// The view and board pictures as the panel has just drawn them.
u64 picture_hash() {
  std::lock_guard<std::mutex> g(g_image_lock);
  u64 h = hash_bytes(g_view_image, sizeof g_view_image, 0xcbf29ce484222325ull);
  int n = std::clamp((int)g_board_image_size, 0, (int)BOARD_IMAGE_MAX);
  return hash_bytes(g_board_copy, (size_t)n * n * 3, h);
}

// The engine's view hand-over draws the view and the board over it: the
// panel's own handler runs, the X server is synced (the pixels are in its
// frame buffer then), and the time and picture are recorded.
void hook_panel() {
  VekPanel* panel = m_panel.load();
  panel->Bind(wxEventTypeTag<wxCommandEvent>(EVT_ENGINE_VIEW), [panel](wxCommandEvent& ev) {
    panel->OnEngineView(ev);
    gdk_display_sync(gdk_display_get_default());
    const Clock::time_point at = Clock::now();
    const u64 h = picture_hash();
    {
      std::lock_guard<std::mutex> g(s_paint_mutex);
      s_paint.count++;
      s_paint.hash = h;
      s_paint.at = at;
    }
    s_paint_cv.notify_all();
  });
  panel->Bind(wxEventTypeTag<wxCommandEvent>(EVT_ENGINE_STATUS), [panel](wxCommandEvent& ev) {
    panel->OnEngineStatus(ev);
    s_status_events++;
    if (s_record_status) {
      std::lock_guard<std::mutex> g(s_status_mutex);
      s_status_times.push_back(Clock::now());
    }
  });
}

PaintRecord last_paint() {
  std::lock_guard<std::mutex> g(s_paint_mutex);
  return s_paint;
}

// Waits for a drawn picture other than `before` after paint number `count`;
// false after timeout_ms.
bool wait_new_picture(u64 count, u64 before, int timeout_ms, PaintRecord* out) {
  std::unique_lock<std::mutex> lk(s_paint_mutex);
  bool ok = s_paint_cv.wait_for(lk, std::chrono::milliseconds(timeout_ms), [&] {
    return s_paint.count > count && s_paint.hash != before;
  });
  if (ok) *out = s_paint;
  return ok;
}

// The repaint that answers an input: the first drawn picture other than
// `before` after paint number `count`; when the input's repaint shows the
// same picture (a click that changes nothing visible), that repaint. False
// when nothing was drawn within timeout_ms.
bool wait_repaint(const PaintRecord& before, int timeout_ms, PaintRecord* out, bool* same) {
  PaintRecord first;
  {
    std::unique_lock<std::mutex> lk(s_paint_mutex);
    if (!s_paint_cv.wait_for(lk, std::chrono::milliseconds(timeout_ms),
                             [&] { return s_paint.count > before.count; }))
      return false;
    first = s_paint;
  }
  *same = first.hash == before.hash;
  if (!*same) {
    *out = first;
    return true;
  }
  if (wait_new_picture(first.count - 1, before.hash, 300, out)) {
    *same = false;
    return true;
  }
  *out = first;
  return true;
}

// Waits until nothing has been drawn for quiet_ms (at most timeout_ms).
void wait_quiet(int quiet_ms, int timeout_ms) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  u64 seen = last_paint().count;
  Clock::time_point since = Clock::now();
  while (Clock::now() < end) {
    sleep_ms(5);
    const u64 now_count = last_paint().count;
    if (now_count != seen) {
      seen = now_count;
      since = Clock::now();
    } else if (ms_between(since, Clock::now()) >= quiet_ms && g_engine_idle) {
      return;
    }
  }
}

// A pause of 0 to 60 ms between samples, so that they fall on every phase of
// the engine's idle poll.
double next_pause(u32* seed) {
  *seed = *seed * 1103515245u + 12345u;
  return (double)((*seed >> 8) % 61);
}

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

// ---- Menu commands ---------------------------------------------------------------

// A menu command as the toolkit delivers it: the check item flips, then the
// frame's handler runs. Returns the handler's own time in ms. GUI thread.
double run_menu_command(int id, Clock::time_point* t0) {
  wxMenuItem* item = g_menu_bar ? g_menu_bar->FindItem(id) : nullptr;
  bool checked = false;
  if (item && item->IsCheckable()) {
    checked = !item->IsChecked();
    item->Check(checked);
  }
  wxCommandEvent ev(wxEVT_MENU, id);
  ev.SetInt(checked ? 1 : 0);
  ev.SetEventObject(g_main_frame);
  *t0 = Clock::now();
  g_main_frame->GetEventHandler()->ProcessEvent(ev);
  return ms_between(*t0, Clock::now());
}

double menu_command(int id, Clock::time_point* t0) {
  return on_gui([id, t0] { return run_menu_command(id, t0); });
}

void bench_menu_to_board() {
  // View settings that end in a repaint: Hide Assigned Values, Lite Assigned
  // Values, Cell Tiles, Axis Labels.
  const int ids[] = {136, 137, 201, 205};
  const int rounds = 12;
  RepaintTimes run;
  u32 seed = 7;
  wait_quiet(300, 3000);
  for (int r = 0; r < rounds; r++)
    for (int id : ids)
      for (int flip = 0; flip < 2; flip++)
        time_to_repaint(run, &seed, [id](Clock::time_point* t0) { return menu_command(id, t0); });
  char extra[200];
  std::snprintf(extra, sizeof extra,
                "commands %zu over ids 136 137 201 205, each on then off; %d showed the same picture, %d none",
                run.handler.v.size(), run.same, run.none);
  print_figure("menu_to_board_ms", run.total, extra);
  print_figure("menu_handler_ms", run.handler, "(GUI thread, inside the command handler)");
}

void bench_menu_sync() {
  Figures partial, full;
  for (int i = 0; i < 40; i++) {
    on_gui([&] {
      Clock::time_point t0 = Clock::now();
      sync_controls_with_options(1);
      Clock::time_point t1 = Clock::now();
      sync_controls_with_options(0);
      Clock::time_point t2 = Clock::now();
      partial.add(ms_between(t0, t1));
      full.add(ms_between(t1, t2));
    });
    sleep_ms(5);
  }
  print_figure("menu_sync_partial_ms", partial, "(sync after every engine pass)");
  print_figure("menu_sync_full_ms", full, "(full sync: settings commands, loads)");
}

// ---- Clicks --------------------------------------------------------------------------

struct Target {
  int x, y;        // the candidate's centre in panel pixels
  int cell_x, cell_y, pitch;  // its cell in panel pixels
  int row, col, digit;
};

// A live candidate of a cell of row 1 with two or more candidates.
bool find_target_once(Target* t) {
  return on_gui([t] {
    bool found = false;
    with_engine([&] {
      const int half = g_board_px / 2;
      const int x0 = g_view_x + half - g_pan_x - 60, y0 = g_view_y + half - g_pan_y - 60;
      const int pitch = 4 * g_cell_unit;
      for (int c = 0; c < 9 && !found; c++) {
        int live = 0, first = -1;
        for (int d = 0; d < 9; d++)
          if ((g_grid[c * 9 + d] & 3) == GRID_LIVE) {
            live++;
            if (first < 0) first = d;
          }
        if (live < 2) continue;
        t->row = 0;
        t->col = c;
        t->digit = first;
        t->pitch = pitch;
        t->cell_x = x0 + c * pitch;
        t->cell_y = y0;
        t->x = t->cell_x + (first % 3) * pitch / 3 + pitch / 6;
        t->y = t->cell_y + (first / 3) * pitch / 3 + pitch / 6;
        found = true;
      }
    });
    return found;
  });
}

// The grid is read under the engine's try-lock: a few tries while it works.
bool find_target(Target* t) {
  for (int i = 0; i < 50; i++) {
    if (find_target_once(t)) return true;
    sleep_ms(20);
  }
  return false;
}

void send_mouse(wxEventType type, const Target& t, bool left_down) {
  VekPanel* panel = m_panel.load();
  wxMouseEvent ev(type);
  ev.SetPosition(wxPoint(t.x, t.y));
  ev.SetLeftDown(left_down);
  ev.SetEventObject(panel);
  ev.SetId(panel->GetId());
  panel->GetEventHandler()->ProcessEvent(ev);
}

void bench_click_to_board(const Target& t) {
  RepaintTimes run;
  u32 seed = 11;
  on_gui([&] { send_mouse(wxEVT_MOTION, t, false); });
  wait_quiet(300, 3000);
  const int clicks = 60;
  for (int i = 0; i < clicks; i++)
    time_to_repaint(run, &seed, [&t](Clock::time_point* t0) {
      return on_gui([&] {
        *t0 = Clock::now();
        send_mouse(wxEVT_LEFT_DOWN, t, true);
        send_mouse(wxEVT_LEFT_UP, t, false);
        return ms_between(*t0, Clock::now());
      });
    });
  char extra[200];
  std::snprintf(extra, sizeof extra,
                "left clicks %d on r%dc%d digit %d (select, clear, select...); %d showed the same picture, %d none",
                clicks, t.row + 1, t.col + 1, t.digit + 1, run.same, run.none);
  print_figure("click_to_board_ms", run.total, extra);
  print_figure("click_handler_ms", run.handler, "(GUI thread, press and release handlers)");
}

#ifdef QUELT_HAVE_XTEST
std::vector<u8> grab(Display* x, int sx, int sy, int w, int h) {
  XImage* img = XGetImage(x, DefaultRootWindow(x), sx, sy, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  std::vector<u8> out;
  if (!img) return out;
  out.assign((u8*)img->data, (u8*)img->data + (size_t)img->bytes_per_line * h);
  XDestroyImage(img);
  return out;
}

void bench_click_to_screen(const Target& t) {
  Display* x = XOpenDisplay(nullptr);
  int ev_base, err_base, major, minor;
  if (!x || !XTestQueryExtension(x, &ev_base, &err_base, &major, &minor)) {
    note("click_to_screen_ms none (no XTest on the display)\n");
    if (x) XCloseDisplay(x);
    return;
  }
  wxPoint at, cell;
  on_gui([&] {
    VekPanel* panel = m_panel.load();
    at = panel->ClientToScreen(wxPoint(t.x, t.y));
    cell = panel->ClientToScreen(wxPoint(t.cell_x, t.cell_y));
  });
  XTestFakeMotionEvent(x, -1, at.x, at.y, 0);
  XFlush(x);
  wait_quiet(300, 3000);
  Figures total;
  int unchanged = 0;
  u32 seed = 13;
  const int clicks = 30;
  for (int i = 0; i < clicks; i++) {
    // Apart by more than the double-click time: each is a single click.
    sleep_ms(500 + next_pause(&seed));
    wait_quiet(100, 1000);
    const std::vector<u8> ref = grab(x, cell.x, cell.y, t.pitch, t.pitch);
    const Clock::time_point t0 = Clock::now();
    XTestFakeButtonEvent(x, 1, True, 0);
    XTestFakeButtonEvent(x, 1, False, 0);
    XFlush(x);
    bool changed = false;
    while (ms_between(t0, Clock::now()) < 1000) {
      if (grab(x, cell.x, cell.y, t.pitch, t.pitch) != ref) {
        changed = true;
        break;
      }
      sleep_ms(0.2);
    }
    if (changed) total.add(ms_between(t0, Clock::now()));
    else unchanged++;
  }
  XCloseDisplay(x);
  char extra[200];
  std::snprintf(extra, sizeof extra,
                "real clicks %d at screen %d,%d through the X server; %d left the cell's pixels as they were "
                "(screen polled every 0.2 ms)",
                clicks, at.x, at.y, unchanged);
  print_figure("click_to_screen_ms", total, extra);
}
#endif

// ---- Idle CPU ----------------------------------------------------------------------

struct CpuShare {
  double process, gui, engine;
};

// CPU of the process, the GUI thread and the engine thread over `seconds`,
// in percent of one core.
CpuShare cpu_share(double seconds) {
  clockid_t gui{}, engine{};
  on_gui([&] { pthread_getcpuclockid(pthread_self(), &gui); });
  const bool have_engine = g_cpu_running[ENGINE_CPU_SLOT] &&
                           pthread_getcpuclockid(g_cpu_thread[ENGINE_CPU_SLOT], &engine) == 0;
  const double p0 = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID), g0 = cpu_seconds(gui),
               e0 = have_engine ? cpu_seconds(engine) : 0;
  const Clock::time_point t0 = Clock::now();
  sleep_ms(seconds * 1000);
  const double span = ms_between(t0, Clock::now()) / 1000.0;
  CpuShare c;
  c.process = 100.0 * (cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - p0) / span;
  c.gui = 100.0 * (cpu_seconds(gui) - g0) / span;
  c.engine = have_engine ? 100.0 * (cpu_seconds(engine) - e0) / span : -1;
  return c;
}

void send_key(int code) {
  on_gui([code] {
    wxKeyEvent ev(wxEVT_KEY_DOWN);
    ev.m_keyCode = code;
    ev.SetEventObject(g_main_frame);
    g_main_frame->GetEventHandler()->ProcessEvent(ev);
  });
}

void bench_idle(double seconds) {
  wait_quiet(500, 5000);
  const CpuShare view = cpu_share(seconds);
  note("idle_cpu_view_percent %.2f (%.0f s in the view loop, whole process, of one core; GUI thread %.2f, "
       "engine thread %.2f)\n",
       view.process, seconds, view.gui, view.engine);
  Clock::time_point t0;
  menu_command(54, &t0);  // Quick edit: the grid edit mode
  bool in_mode = false;
  for (int i = 0; i < 300 && !in_mode; i++) {
    sleep_ms(10);
    in_mode = g_edit_mode != 0;
  }
  if (!in_mode) {
    note("idle_cpu_grid_edit_percent none (the grid edit mode did not start)\n");
    return;
  }
  sleep_ms(1000);
  const CpuShare edit = cpu_share(seconds);
  note("idle_cpu_grid_edit_percent %.2f (%.0f s in the grid edit mode, whole process, of one core; GUI thread "
       "%.2f, engine thread %.2f)\n",
       edit.process, seconds, edit.gui, edit.engine);
  send_key(WXK_ESCAPE);  // leave it, discarding
  for (int i = 0; i < 300 && g_edit_mode; i++) sleep_ms(10);
  if (g_edit_mode) note("(the grid edit mode did not end on ESC)\n");
  wait_quiet(300, 5000);
}

// ---- Solver window --------------------------------------------------------------------

// Runs the event loop's pending work: true once the GUI thread has gone idle
// (a call queued behind everything has run).
void settle_gui() {
  for (int i = 0; i < 3; i++) {
    on_gui([] {});
    sleep_ms(20);
  }
}

void close_solver() {
  on_gui([] {
    if (g_shs_live_window) g_shs_live_window->Close(true);
  });
  for (int i = 0; i < 200 && on_gui([] { return g_shs_live_window != nullptr; }); i++) sleep_ms(10);
  settle_gui();
}

// The solver window's paints while it opens. After each frame of its top
// level the X server is synced and the window's pixels on the screen are
// hashed; the grab's own time is kept, to be taken off the later paints.
struct OpenPaint {
  Clock::time_point at;
  u64 hash;
  double grab_ms;
};
std::vector<OpenPaint> s_open_paints;  // GUI thread
GtkWidget* s_open_widget = nullptr;

u64 grab_window_hash(GtkWidget* widget) {
  GdkWindow* gw = gtk_widget_get_window(widget);
  if (!gw) return 0;
  Display* x = gdk_x11_display_get_xdisplay(gdk_window_get_display(gw));
  int ox = 0, oy = 0;
  gdk_window_get_origin(gw, &ox, &oy);
  const int sw = WidthOfScreen(DefaultScreenOfDisplay(x)), sh = HeightOfScreen(DefaultScreenOfDisplay(x));
  const int x0 = std::max(ox, 0), y0 = std::max(oy, 0);
  const int x1 = std::min(ox + gdk_window_get_width(gw), sw), y1 = std::min(oy + gdk_window_get_height(gw), sh);
  if (x1 <= x0 || y1 <= y0) return 0;
  gdk_x11_display_error_trap_push(gdk_window_get_display(gw));
  XImage* img = XGetImage(x, DefaultRootWindow(x), x0, y0, (unsigned)(x1 - x0), (unsigned)(y1 - y0), AllPlanes,
                          ZPixmap);
  gdk_x11_display_error_trap_pop_ignored(gdk_window_get_display(gw));
  if (!img) return 0;
  const u64 h = hash_bytes((const u8*)img->data, (size_t)img->bytes_per_line * img->height,
                           0xcbf29ce484222325ull ^ (u64)((x1 - x0) * 65536 + (y1 - y0)));
  XDestroyImage(img);
  return h;
}

void after_open_paint(GdkFrameClock*, gpointer) {
  if (!s_open_widget) return;
  gdk_display_sync(gdk_display_get_default());
  const Clock::time_point at = Clock::now();
  const u64 h = grab_window_hash(s_open_widget);
  s_open_paints.push_back({at, h, ms_between(at, Clock::now())});
}

// Waits until the solver window has not painted for quiet_ms (at most
// timeout_ms); returns its paints.
std::vector<OpenPaint> open_paints_when_quiet(int quiet_ms, int timeout_ms) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  size_t seen = 0;
  Clock::time_point since = Clock::now();
  while (Clock::now() < end) {
    sleep_ms(10);
    const size_t n = on_gui([] { return s_open_paints.size(); });
    if (n != seen) {
      seen = n;
      since = Clock::now();
    } else if (n && ms_between(since, Clock::now()) >= quiet_ms) {
      break;
    }
  }
  return on_gui([] { return s_open_paints; });
}

void bench_solver_open() {
  Figures to_paint, to_first, handler, paints;
  std::vector<u64> pictures;
  int unpainted = 0;
  const int opens = 12;
  // No caret blink: the settled picture is one picture.
  on_gui([] { g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr); });
  for (int i = 0; i < opens; i++) {
    wait_quiet(200, 3000);
    Clock::time_point t0;
    gulong hook = 0;
    const double h = on_gui([&] {
      s_open_paints.clear();
      const double ms = run_menu_command(70, &t0);
      // Still inside the handler's turn of the loop: no frame has run yet.
      if (g_shs_live_window) {
        s_open_widget = g_shs_live_window->GetHandle();
        if (GdkFrameClock* clock = gtk_widget_get_frame_clock(s_open_widget))
          hook = g_signal_connect(clock, "after-paint", G_CALLBACK(after_open_paint), nullptr);
      }
      return ms;
    });
    handler.add(h);
    if (!on_gui([] { return g_shs_live_window != nullptr && g_shs_live_window->IsShown(); })) {
      note("solver_open: the window did not open\n");
      return;
    }
    const std::vector<OpenPaint> seen = open_paints_when_quiet(300, 3000);
    on_gui([&] {
      if (hook && s_open_widget)
        if (GdkFrameClock* clock = gtk_widget_get_frame_clock(s_open_widget)) g_signal_handler_disconnect(clock, hook);
      s_open_widget = nullptr;
    });
    if (seen.empty()) {
      unpainted++;
    } else {
      // The first complete paint: the first whose picture is the settled one.
      const u64 last = seen.back().hash;
      double grabs = 0;
      for (const OpenPaint& p : seen) {
        if (p.hash == last) {
          to_paint.add(ms_between(t0, p.at) - grabs);
          break;
        }
        grabs += p.grab_ms;
      }
      to_first.add(ms_between(t0, seen.front().at));
      paints.add((double)seen.size());
      pictures.push_back(last);
    }
    if (i + 1 < opens) close_solver();
  }
  char extra[200];
  std::snprintf(extra, sizeof extra,
                "(menu command 70 until the first paint showing the settled picture; %d opens, %d unpainted)", opens,
                unpainted);
  print_figure("solver_open_ms", to_paint, extra);
  print_figure("solver_open_first_paint_ms", to_first, "(until its first paint of any picture)");
  print_figure("solver_open_handler_ms", handler, "(inside the command: construction, trees, settings, Show)");
  print_figure("solver_open_paints", paints, "(frames painted until 300 ms without one)");
  // The first opening of a run shows the time of the search before it.
  int differing = 0;
  for (size_t k = 1; k < pictures.size(); k++) differing += pictures[k] != pictures.back();
  note("solver_open_picture %016llx (hash of the settled window, last open; %d of the opens after the first "
       "differ)\n",
       pictures.empty() ? 0ull : (unsigned long long)pictures.back(), differing);
}

// The window's pixels once it has settled, after a change of its controls.
u64 settled_solver_picture() {
  sleep_ms(500);
  settle_gui();
  return on_gui([] { return g_shs_live_window ? grab_window_hash(g_shs_live_window->GetHandle()) : 0; });
}

// The pictures of the manual mode (the Auto box cleared) and of the right
// pane, printed to compare builds: a change that keeps them shows the same.
void bench_solver_pictures() {
  if (!on_gui([] { return g_shs_live_window != nullptr; })) return;
  auto flip_auto = [] {
    on_gui([] {
      wxCheckBox* box = g_shs_live_window->m_autoCheck;
      box->SetValue(!box->GetValue());
      wxCommandEvent ev(wxEVT_CHECKBOX, box->GetId());
      ev.SetInt(box->GetValue());
      ev.SetEventObject(box);
      box->GetEventHandler()->ProcessEvent(ev);
    });
  };
  auto flip_pane = [] {
    on_gui([] {
      wxCommandEvent ev(wxEVT_BUTTON, ID_SHS_PANE_BUTTON);
      ev.SetEventObject(g_shs_live_window);
      g_shs_live_window->GetEventHandler()->ProcessEvent(ev);
    });
  };
  const u64 opened = settled_solver_picture();
  flip_auto();
  const u64 manual = settled_solver_picture();
  flip_pane();
  const u64 both = settled_solver_picture();
  flip_auto();
  const u64 pane = settled_solver_picture();
  flip_pane();
  const u64 back = settled_solver_picture();
  note("solver_pictures opened %016llx manual %016llx manual+pane %016llx pane %016llx back %016llx%s\n",
       (unsigned long long)opened, (unsigned long long)manual, (unsigned long long)both, (unsigned long long)pane,
       (unsigned long long)back, back == opened ? "" : " (back differs from opened)");
}

// 256 step records and 99 paths of realistic lengths, shown by UpdateDisplay(0).
void bench_update_display() {
  if (!on_gui([] { return g_shs_live_window != nullptr; })) {
    note("update_display_ms none (no solver window)\n");
    return;
  }
  Figures f;
  size_t text_bytes = 0;
  // The engine is held off for the run: the window reads the records as it
  // does while the engine waits on the GUI.
  std::lock_guard<std::mutex> hold(g_engine_lock);
  on_gui([&] {
    std::vector<StepPanel> steps(g_step_panels, g_step_panels + UNDO_SLOTS);
    const i32 shown = g_step_shown, total = g_step_total, paths = g_path_count, cur = g_cur_path;
    std::vector<std::string> names, descs;
    std::vector<i16> truths(g_path_truth_counts, g_path_truth_counts + 100);
    for (int j = 0; j < 100; j++) {
      names.emplace_back(g_path_names[j]);
      descs.emplace_back(g_path_desc[j]);
    }
    for (int k = 0; k < UNDO_SLOTS; k++) {
      StepPanel& r = g_step_panels[k];
      std::memset(&r, 0, sizeof r);
      std::snprintf(r.title, sizeof r.title, "Rank 0 Finned Swordfish %d", k);
      std::snprintf(r.description, sizeof r.description,
                    "3 Truths = {3C258} 3 Links = {3r1 3r4 3r7} => r5c3<>3, r6c3<>3 (step %d)", k);
      std::snprintf(r.text, sizeof r.text, "r%dc%d<>%d r%dc%d<>%d", k % 9 + 1, k / 9 % 9 + 1, k % 9 + 1,
                    (k + 3) % 9 + 1, (k + 5) % 9 + 1, (k + 7) % 9 + 1);
      r.truths = (i16)(k % 12 + 1);
      r.placed = (i16)(17 + k / 4);
      r.live = (i16)(240 - k / 2);
      r.perm_count = 100 + k;
      r.step = (i16)k;
    }
    g_step_total = UNDO_SLOTS - 1;
    g_step_shown = 128;
    g_path_count = 99;
    g_cur_path = 0;
    for (int j = 0; j < 99; j++) {
      std::snprintf(g_path_names[j], PATH_NAME_SIZE, "Almost Locked Set XZ %d", j);
      std::snprintf(g_path_desc[j], PATH_DESC_SIZE, "2 Truths = {5R3 7C6} 2 Links = {57b5} => r3c6<>5 (%d)", j);
      g_path_truth_counts[j] = (i16)(j % 7 + 1);
    }
    const int outer = g_serving_engine_call;
    g_serving_engine_call = 1;
    for (int i = 0; i < 20; i++) {
      const Clock::time_point t0 = Clock::now();
      g_shs_live_window->UpdateDisplay(0, 0);
      f.add(ms_between(t0, Clock::now()));
    }
    text_bytes = g_shs_live_window->m_doc.text.size();
    g_serving_engine_call = outer;
    std::copy(steps.begin(), steps.end(), g_step_panels);
    g_step_shown = shown;
    g_step_total = total;
    g_path_count = paths;
    g_cur_path = cur;
    for (int j = 0; j < 100; j++) {
      std::snprintf(g_path_names[j], PATH_NAME_SIZE, "%s", names[j].c_str());
      std::snprintf(g_path_desc[j], PATH_DESC_SIZE, "%s", descs[j].c_str());
      g_path_truth_counts[j] = truths[j];
    }
    g_shs_live_window->UpdateDisplay(0, 0);
  });
  char extra[120];
  std::snprintf(extra, sizeof extra, "(256 steps, 99 paths: %zu bytes of styled text a call)", text_bytes);
  print_figure("update_display_ms", f, extra);
}

// A finder that rewrites its progress line as the real one does.
void fake_finder_write(int n) {
  g_finder_status_seq.fetch_add(1);
  std::snprintf(g_finder_status, sizeof g_finder_status,
                "FPERM  L4  step 12 r5c3<>3(%3d,%3d) find 7  elim 2  asgn 0  max: Z %-6d P %-5d Q %-3d\n",
                n % 1000, n % 729, n, n / 7, n % 100);
  g_finder_status_seq.fetch_add(1);
  g_finder_status_count.fetch_add(1);
}

void bench_status_flood() {
  if (!on_gui([] { return g_shs_live_window != nullptr; })) {
    note("status_flood none (no solver window)\n");
    return;
  }
  clockid_t gui_clock{};
  std::atomic<long> idles{0}, updates{0};
  on_gui([&] {
    pthread_getcpuclockid(pthread_self(), &gui_clock);
    g_shs_live_window->Bind(wxEVT_IDLE, [&idles, &updates](wxIdleEvent& ev) {
      static wxString last;
      idles++;
      // The window's own idle handler runs after this one: a changed text
      // here is the previous idle's update.
      wxString now = g_shs_status_bar->GetStatusText(0);
      if (now != last) {
        updates++;
        last = now;
      }
      ev.Skip();
    });
  });
  const double seconds = 3.0;
  // Baseline: the same span without the finder.
  idles = updates = 0;
  const double b0 = cpu_seconds(gui_clock);
  sleep_ms(seconds * 1000);
  const double base_cpu = 100.0 * (cpu_seconds(gui_clock) - b0) / seconds;
  const long base_idles = idles;
  idles = updates = 0;
  std::atomic<bool> run{true};
  std::atomic<long> bumps{0};
  std::thread finder([&] {
    const Clock::time_point start = Clock::now();
    long n = 0;
    while (run) {
      // 100,000 a second: catch up to the clock, then yield a little.
      const long due = (long)(ms_between(start, Clock::now()) * 100.0);
      while (n < due) fake_finder_write((int)++n);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    bumps = n;
  });
  const double c0 = cpu_seconds(gui_clock);
  const Clock::time_point t0 = Clock::now();
  Figures round_trip;
  while (ms_between(t0, Clock::now()) < seconds * 1000) {
    const Clock::time_point q = Clock::now();
    on_gui([] {});
    round_trip.add(ms_between(q, Clock::now()));
    sleep_ms(50);
  }
  const double span = ms_between(t0, Clock::now()) / 1000.0;
  const double flood_cpu = 100.0 * (cpu_seconds(gui_clock) - c0) / span;
  run = false;
  finder.join();
  settle_gui();
  note("status_flood_bumps_per_s %.0f (%ld counter bumps in %.1f s)\n", bumps / span, (long)bumps, span);
  note("status_flood_updates %ld in %ld idle events (%.1f updates a second; at most one per idle)\n",
       (long)updates, (long)idles, updates / span);
  note("status_flood_gui_cpu_percent %.2f (GUI thread, of one core; %.2f without the finder, %ld idle events)\n",
       flood_cpu, base_cpu, base_idles);
  print_figure("status_flood_queue_round_trip_ms", round_trip,
               "(a call posted to the GUI thread during the flood: the queue does not grow)");
}

// ---- Navigator ---------------------------------------------------------------------------

void press(int id) {
  on_gui([id] {
    wxWindow* w = g_nav_frame ? g_nav_frame->FindWindow(id) : nullptr;
    if (!w) return;
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(ev);
  });
}

// A hard puzzle, pasted as "Paste Puzzle" hands it over once the user has
// confirmed the text (the clipboard and its question are left out): the
// scan on it takes seconds, long enough for its refreshes.
const char HARD_PUZZLE[] =
    "800000000003600000070090200050007000000045700000100030001000068008500010090000400";

bool paste_hard_puzzle() {
  const u32 passes = g_pass_count;
  on_gui([] {
    with_engine([] {
      std::snprintf(g_paste_buf, PASTE_BUF_SIZE, "%s", HARD_PUZZLE);
      g_request_a = REQA_PASTE_GRID;
    });
  });
  for (int i = 0; i < 500 && g_pass_count == passes; i++) sleep_ms(10);
  wait_quiet(300, 5000);
  bool same = true;
  on_gui([&] {
    with_engine([&] {
      for (int i = 0; i < 81; i++) {
        const int d = HARD_PUZZLE[i] - '0';
        if (d && (g_grid[i / 9 * 81 + i % 9 * 9 + d - 1] & 3) != GRID_PLACED) same = false;
      }
    });
  });
  return same;
}

void bench_navigator() {
  if (!paste_hard_puzzle()) note("nav_scan: the pasted puzzle did not arrive; the loaded one is scanned\n");
  Clock::time_point t0;
  menu_command(59, &t0);
  if (!on_gui([] { return g_nav_open != 0 && g_nav_frame != nullptr; })) {
    note("nav_scan none (the navigator did not open)\n");
    return;
  }
  // The settings a loaded puzzle brings (until the puzzle files carry them):
  // a scan over the column and box sets with the set, perm and time limits.
  on_gui([] {
    load_chaos_start_settings();
    refresh_navigator_if_open();
  });
  Figures start, gaps;
  double longest_run = 0;
  int runs = 0, stopped = 0;
  Figures stop_ms;
  for (int round = 0; round < 5; round++) {
    wait_quiet(300, 5000);
    if (g_stop_request != 1 || !g_engine_idle) {
      note("nav_scan: the engine is not idle before the press\n");
      continue;
    }
    {
      std::lock_guard<std::mutex> g(s_status_mutex);
      s_status_times.clear();
    }
    s_record_status = true;
    Clock::time_point pressed;
    on_gui([&] {
      wxWindow* w = g_nav_frame->FindWindow(NAV_ID_SCAN);
      wxCommandEvent ev(wxEVT_BUTTON, NAV_ID_SCAN);
      ev.SetEventObject(w);
      pressed = Clock::now();
      w->GetEventHandler()->ProcessEvent(ev);
    });
    // chaos_run clears the stop word as it starts its search.
    bool running = false;
    Clock::time_point seen;
    while (ms_between(pressed, Clock::now()) < 2000) {
      if (g_stop_request == 0) {
        seen = Clock::now();
        running = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    if (!running) {
      s_record_status = false;
      note("nav_scan: round %d: the search did not start within 2 s\n", round);
      continue;
    }
    runs++;
    start.add(ms_between(pressed, seen));
    // The refreshes while it runs, for at most 6 s; then the Stop button.
    Clock::time_point end = seen;
    while (ms_between(seen, Clock::now()) < 6000) {
      if (g_stop_request != 0) break;
      sleep_ms(1);
    }
    end = Clock::now();
    const bool still = g_stop_request == 0;
    if (still) {
      const Clock::time_point s0 = Clock::now();
      press(NAV_ID_RETRACE);  // any command button stops a running search
      while (!g_engine_idle && ms_between(s0, Clock::now()) < 5000) sleep_ms(1);
      stop_ms.add(ms_between(s0, Clock::now()));
      stopped++;
    }
    s_record_status = false;
    std::vector<Clock::time_point> marks{seen};
    {
      std::lock_guard<std::mutex> g(s_status_mutex);
      for (const Clock::time_point& t : s_status_times)
        if (t > seen && t < end) marks.push_back(t);
    }
    marks.push_back(end);
    double longest = 0;
    for (size_t i = 1; i < marks.size(); i++) longest = std::max(longest, ms_between(marks[i - 1], marks[i]));
    gaps.add(longest);
    longest_run = std::max(longest_run, ms_between(seen, end));
    note("nav_scan round %d: ran %.0f ms%s, %zu status refreshes, longest gap %.0f ms\n", round,
         ms_between(seen, end), still ? " (stopped)" : "", marks.size() - 2, longest);
  }
  print_figure("nav_press_to_running_ms", start, "(Scan button until chaos_run has cleared the stop word)");
  print_figure("nav_status_gap_ms", gaps,
               "(longest span without a status refresh while the search runs, per run; goal 1500)");
  if (stopped) print_figure("nav_stop_to_idle_ms", stop_ms, "(a command button while the search runs)");
  note("nav_scan runs %d, longest run %.0f ms\n", runs, longest_run);
  on_gui([] {
    if (g_nav_open && g_nav_frame) {
      g_nav_open = 0;
      g_nav_frame->Close(true);
    }
  });
  settle_gui();
}

// ---- Driver ------------------------------------------------------------------------

double s_idle_seconds = 30;
std::string s_only;

bool wanted(const char* name) {
  if (s_only.empty()) return true;
  std::string list = "," + s_only + ",";
  return list.find(std::string(",") + name + ",") != std::string::npos;
}

void drive() {
  // The engine has started, loaded the puzzle and drawn it.
  for (int i = 0; i < 1000 && !(g_engine_ready && g_engine_idle && last_paint().count > 0); i++) sleep_ms(10);
  if (!g_engine_ready) {
    note("the engine did not start\n");
  } else {
    wait_quiet(500, 5000);
    const std::string title = on_gui([] { return std::string(g_main_frame->GetTitle().utf8_str()); });
    note("gui_bench: %s; board %d px, cell unit %d\n", title.c_str(), (int)g_board_px, (int)g_cell_unit);
    if (wanted("menu_to_board")) bench_menu_to_board();
    if (wanted("menu_sync")) bench_menu_sync();
    Target t{};
    if ((wanted("click_to_board") || wanted("click_to_screen")) && !find_target(&t))
      note("no cell of row 1 with two candidates: no click figures\n");
    else {
      if (wanted("click_to_board")) bench_click_to_board(t);
#ifdef QUELT_HAVE_XTEST
      if (wanted("click_to_screen")) bench_click_to_screen(t);
#else
      if (wanted("click_to_screen")) note("click_to_screen_ms none (built without XTest)\n");
#endif
    }
    if (wanted("idle_cpu")) bench_idle(s_idle_seconds);
    if (wanted("solver_open") || wanted("update_display") || wanted("status_flood")) {
      bench_solver_open();
      if (wanted("solver_open")) bench_solver_pictures();
      if (wanted("update_display")) bench_update_display();
      if (wanted("status_flood")) bench_status_flood();
      close_solver();
    }
    if (wanted("nav_scan")) bench_navigator();
  }
  // Close as the close box does, without the question about changes.
  on_gui([] {
    g_exit_confirmed = 1;
    if (g_main_frame) g_main_frame->Close(true);
  });
}

void report_assert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg) {
  std::printf("wx assertion failed: %s:%d %s: %s %s\n", (const char*)file.utf8_str(), line,
              (const char*)func.utf8_str(), (const char*)cond.utf8_str(), (const char*)msg.utf8_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "--idle-seconds") && i + 1 < argc) s_idle_seconds = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) s_only = argv[++i];
    else rest.push_back(argv[i]);
  }
  if (XInitThreads() == 0) {
    std::fputs("XInitThreads failed\n", stderr);
    return 1;
  }
  setenv("GDK_BACKEND", "x11", 1);
  wxSetAssertHandler(report_assert);
  int n = (int)rest.size();
  if (!wxEntryStart(n, rest.data())) return 1;
  int rc = 1;
  if (wxTheApp->CallOnInit()) {
    hook_panel();
    std::thread driver(drive);
    rc = wxTheApp->OnRun();
    driver.join();
    wxTheApp->OnExit();
  }
  wxEntryCleanup();
  return rc;
}
