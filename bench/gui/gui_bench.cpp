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
#include "bench/gui/harness.h"

IMPLEMENT_APP_NO_MAIN(MyApp)

namespace gui_bench {
namespace {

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
}  // namespace gui_bench

using namespace gui_bench;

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
