// The solver window's figures: solver_open and solver_pictures (opening
// until the settled picture, and its hashes), update_display and status_flood.
#include "bench/gui/harness.h"

namespace gui_bench {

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
  // The first opening of the run builds the window and pays the toolkit's
  // first-time costs; the later ones reopen the kept window.
  double first_open = -1, first_handler = -1;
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
    if (i == 0) first_handler = h;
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
          if (i == 0) first_open = ms_between(t0, p.at) - grabs;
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
  if (first_open >= 0)
    note("solver_open_first_ms %.1f (the first opening of the run until its settled picture; the command alone "
         "%.1f ms)\n",
         first_open, first_handler);
  else
    note("solver_open_first_ms none (the first opening did not paint)\n");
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
      wxCheckBox* box = g_shs_live_window->AutoCheck();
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
    text_bytes = g_shs_live_window->Document().text.size();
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

// A finder that posts its progress line as the real one does.
void fake_finder_write(int n) {
  post_finder_status("FPERM", {4, 12, 4 * 81 + 2 * 9 + 2, n % 1000, n % 729, 7, 2, 0, n, n / 7, n % 100});
}

void bench_status_flood() {
  if (!on_gui([] { return g_shs_live_window != nullptr; })) {
    note("status_flood none (no solver window)\n");
    return;
  }
  clockid_t gui_clock{};
  std::atomic<long> idles{0}, updates{0};
  auto watch = [&idles, &updates](wxIdleEvent& ev) {
    static wxString last;
    idles++;
    // The window's own idle handler runs after this one: a changed text
    // here is the previous idle's update.
    wxString now = g_shs_live_window->GetStatusBar()->GetStatusText(0);
    if (now != last) {
      updates++;
      last = now;
    }
    ev.Skip();
  };
  on_gui([&] {
    pthread_getcpuclockid(pthread_self(), &gui_clock);
    g_shs_live_window->Bind(wxEVT_IDLE, watch);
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
  // The closed window is kept and still gets idle events, without a status bar.
  on_gui([&] {
    if (g_shs_live_window) g_shs_live_window->Unbind(wxEVT_IDLE, watch);
  });
  note("status_flood_bumps_per_s %.0f (%ld counter bumps in %.1f s)\n", bumps / span, (long)bumps, span);
  note("status_flood_updates %ld in %ld idle events (%.1f updates a second; at most one per idle)\n",
       (long)updates, (long)idles, updates / span);
  note("status_flood_gui_cpu_percent %.2f (GUI thread, of one core; %.2f without the finder, %ld idle events)\n",
       flood_cpu, base_cpu, base_idles);
  print_figure("status_flood_queue_round_trip_ms", round_trip,
               "(a call posted to the GUI thread during the flood: the queue does not grow)");
}

}  // namespace gui_bench
