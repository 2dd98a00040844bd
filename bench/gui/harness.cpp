#include "bench/gui/harness.h"

namespace gui_bench {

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

void print_figure(const char* name, const Figures& f, const char* extra) {
  if (f.v.empty()) {
    std::printf("%s none (no sample) %s\n", name, extra);
  } else {
    std::printf("%s %.2f (n=%zu, median; min %.2f, p90 %.2f, max %.2f)%s%s\n", name, f.pct(0.5),
                f.v.size(), f.pct(0.0), f.pct(0.9), f.pct(1.0), extra[0] ? " " : "", extra);
  }
  std::fflush(stdout);
}

void note(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vprintf(fmt, ap);
  va_end(ap);
  std::fflush(stdout);
}

static std::mutex s_paint_mutex;
static std::condition_variable s_paint_cv;
static PaintRecord s_paint;

static std::atomic<u64> s_status_events{0};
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

}  // namespace gui_bench
