// menu_to_board and menu_sync: view-setting menu commands until the board is
// redrawn, and the toolbar's sync with the option words.
#include "bench/gui/harness.h"

namespace gui_bench {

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

}  // namespace gui_bench
