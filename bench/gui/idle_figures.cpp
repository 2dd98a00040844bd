// idle_cpu: the process's CPU while idle, in the view loop and in the grid
// edit mode.
#include "bench/gui/harness.h"

namespace gui_bench {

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

}  // namespace gui_bench
