// The engine's calls into the GUI that return nothing: from the engine thread
// they are posted and the engine goes on at once, their effects keep the order
// of the calls, and they use the engine's words as they were at the call.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/wx.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/engine.h"
#include "engine/host.h"
#include "engine/loop/command_loop.h"
#include "gui/bridge/bridge.h"
#include "gui/bridge/engine_thread.h"
#include "gui/frame/frame.h"
#include "gui/panel/panel.h"
#include "gui/commands/dispatcher.h"
#include "gui/commands/frame_services.h"
#include "tests/gui/gui_pump.h"

namespace {

// Runs fn on a second thread while the GUI thread serves nothing. True when
// it came back on its own; a call still waiting for the GUI after a minute
// is let go with the shut-down word, which drops it.
bool returns_without_the_gui(const std::function<void()>& fn) {
  std::atomic<bool> done{false};
  std::thread engine([&] {
    fn();
    done = true;
  });
  for (int i = 0; i < 3000 && !done; i++) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const bool unserved = done;
  if (!unserved) g_gui_closing = 1;
  engine.join();
  g_gui_closing = 0;
  return unserved;
}

void on_engine_thread(const std::function<void()>& fn) {
  std::thread engine(fn);
  engine.join();
}

GdkCursorType board_cursor_type() {
  GdkCursor* c = m_panel.load()->GetCursor().GetCursor();
  return c ? gdk_cursor_get_cursor_type(c) : GDK_BLANK_CURSOR;
}

GdkCursorType stock_cursor_type(wxStockCursor id) {
  wxCursor c(id);
  return c.GetCursor() ? gdk_cursor_get_cursor_type(c.GetCursor()) : GDK_BLANK_CURSOR;
}

struct NoWaitCase {
  const char* name;
  void (*call)();
};

TEST(EngineCalls, StartUpCallsWithNoResultDoNotWaitForTheGui) {
  ASSERT_EQ(g_nav_open.load(), 0);
  ASSERT_EQ(g_solver_open.load(), 0);
  const int layout_state = g_frame_layout_state;
  const NoWaitCase cases[] = {
      {"enable_candidate_editor_items", [] { enable_candidate_editor_items(0); }},
      {"relayout_frame", [] { relayout_frame(1); }},
      {"enable_top_menus", [] { enable_top_menus(4095, 4095); }},
      {"set_frame_title", [] { set_frame_title("", "duzudi.rir", 0); }},
      {"refresh_tool_windows", [] { refresh_tool_windows(); }},
      {"reset_toolbar_buttons", [] { reset_toolbar_buttons(0); }},
      {"update_filter_buttons", [] { update_filter_buttons(); }},
      {"update_board_cursor", [] { update_board_cursor(0); }},
      {"enable_undo", [] { enable_undo(0); }},
      {"solver_window_notify", [] { solver_window_notify(); }},
  };
  for (const NoWaitCase& c : cases) EXPECT_TRUE(returns_without_the_gui(c.call)) << c.name;
  pump(200);
  g_frame_layout_state = layout_state;
}

TEST(EngineCalls, AClosedToolWindowQueuesNothing) {
  pump(100);
  ASSERT_FALSE(wxTheApp->HasPendingEvents());
  EXPECT_TRUE(returns_without_the_gui([] {
    refresh_tool_windows();
    solver_window_notify();
  }));
  EXPECT_FALSE(wxTheApp->HasPendingEvents());
}

// The cursor follows the engine's pick state at the call, not when the GUI
// gets to it, and a busy cursor held by mode 1 stays until mode 2 lets go.
TEST(EngineCalls, BoardCursorKeepsTheStateAtTheCallAndTheOrderOfTheCalls) {
  const GdkCursorType hand = stock_cursor_type(wxCURSOR_HAND),
                      wait = stock_cursor_type(wxCURSOR_ARROWWAIT),
                      arrow = stock_cursor_type(wxCURSOR_ARROW);
  ASSERT_NE(hand, wait);
  ASSERT_NE(hand, arrow);
  ASSERT_NE(wait, arrow);
  const i32 pick = g_pick_state;
  const u32 logic = g_logic_opts, view = g_view_opts;
  g_logic_opts = 0;
  g_view_opts = 0;
  g_engine_keys = 0;
  g_cursor_mode = 0;
  on_engine_thread([] {
    g_pick_state = 1;
    update_board_cursor(0);
    g_pick_state = 0;
  });
  pump(100);
  EXPECT_EQ(board_cursor_type(), hand);

  on_engine_thread([] {
    update_board_cursor(1);
    update_board_cursor(0);
  });
  pump(100);
  EXPECT_EQ(board_cursor_type(), wait);
  on_engine_thread([] { update_board_cursor(2); });
  pump(100);
  EXPECT_EQ(board_cursor_type(), arrow);
  g_pick_state = pick;
  g_logic_opts = logic;
  g_view_opts = view;
}

}  // namespace
