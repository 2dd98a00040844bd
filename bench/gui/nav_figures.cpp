// nav_scan: a navigator button until the chaotic search runs, the status
// refreshes while it runs, and the Stop button.
#include "bench/gui/harness.h"

namespace gui_bench {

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

}  // namespace gui_bench
