// click_to_board and click_to_screen: a click on a candidate until the panel
// has drawn it, and (XTest) until the cell's pixels change on the screen.
#include "bench/gui/harness.h"

namespace gui_bench {

// A live candidate of a cell of row 1 with two or more candidates.
bool find_target_once(Target* t) {
  // Runs on the GUI thread, so the driver thread waits here. The result stays false unless the
  // lambda given to with_engine ran and met a fitting cell.
  return on_gui([t] {
    bool found = false;
    with_engine([&] {
      const int half = g_board_px / 2;
      const int x0 = g_view_x + half - g_pan_x - 60, y0 = g_view_y + half - g_pan_y - 60;
      const int pitch = 4 * g_cell_unit;
      for (int c = 0; c < 9 && !found; c++) {
        int live = 0, first = -1;
        // Row 1 is row index 0, so its candidates start at grid index 0 and c * 9 + d needs no row
        // term; the low two bits hold the state.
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
        // Digits sit in a 3 by 3 block, and pitch / 6 moves from a sub-square's corner to its
        // centre. With pitch 36 and first = 5 (digit 6), x is 24 + 6 = 30 and y is 12 + 6 = 18
        // from the cell's corner.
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
  // The sleeps add up to about a second, which is also spent when no cell fits, as both cases
  // return false.
  for (int i = 0; i < 50; i++) {
    if (find_target_once(t)) return true;
    sleep_ms(20);
  }
  return false;
}

// Call on the GUI thread: ProcessEvent runs the handlers before it returns, which is what lets a
// caller time them.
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
  // Moves the pointer in first and lets the drawing settle, so a repaint caused by the motion is
  // not taken for the first click's.
  on_gui([&] { send_mouse(wxEVT_MOTION, t, false); });
  wait_quiet(300, 3000);
  const int clicks = 60;
  for (int i = 0; i < clicks; i++)
    time_to_repaint(run, &seed, [&t](Clock::time_point* t0) {
      return on_gui([&] {
        *t0 = Clock::now();
        // The clock starts on the GUI thread, so the wait in the event queue is not counted.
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
// Gives the raw image bytes, or an empty vector when the server returns no image.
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
  // The button events below carry no position, so each click lands where this motion leaves the
  // pointer.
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
    // Taken afresh for each click, since the last click may have changed the cell.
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
    // The time includes the grab that saw the change; clicks without a change within a second are
    // only counted.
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

}  // namespace gui_bench
