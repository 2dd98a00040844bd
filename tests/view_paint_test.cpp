/*
 * Starts the engine for each test and checks the pictures and status texts it hands to the GUI.
 * The fixture sets the engine words first, then starts it and waits until it reports idle.
 * Painting runs on the engine's own thread, so the tests poll the recorded callbacks instead of
 * expecting them at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/wait_for.h"
#include "tests/kept_words.h"

namespace {

int callbacks(long code, long arg) {
  int n = 0;
  for (const HostCall& c : headless_calls())
    if (c.name == "gui_callback" && c.args == std::vector<long>{code, arg}) n++;
  return n;
}

class EngineView : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    g_request_a = 0;
    g_request_b = 0;
    g_restart = 0;
    g_spinning = 0;
    g_cell_unit = 12;
    g_pan_x = g_pan_y = 0;
    // Differs from the 0 the start-up test expects, so that value must come from the engine's run.
    g_status_mode = -1;
    g_board_colour = 0xECEAD8;
    g_view_writeback = 0;
    g_digit_filter = 4;
    g_view_opts = 0;
    g_layout_opts = 0;
    // Nine bytes per cell, all 2 where no digit is set.
    std::memset(g_grid, 2, sizeof g_grid);
    std::memset(g_view_image, 0, sizeof g_view_image);
    rabcode(1);
    ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  }
  void TearDown() override { rabcode(2); }
};

TEST_F(EngineView, StartUpPaintsAndHandsTheImagesOver) {
  ASSERT_TRUE(wait_for([] { return callbacks(101, 0) >= 1 && callbacks(102, 3) >= 1; }));
  EXPECT_GE(callbacks(104, 2), 1);  // the solution-view labels
  EXPECT_EQ(headless_log_text().find("loadfont"), std::string::npos);  // every font was found
  {
    // blit_view takes this lock too, so the picture cannot change between the reads.
    std::lock_guard<std::mutex> gui(g_image_lock);
    // The view shows the frame colour, in red, green, blue order.
    EXPECT_EQ(g_view_image[0], 0xEC);
    EXPECT_EQ(g_view_image[1], 0xEA);
    EXPECT_EQ(g_view_image[2], 0xD8);
    // The board picture: an empty grid, so every cell holds candidate ink.
    int ink = 0;
    for (int i = 0; i < g_board_image_size * g_board_image_size; i++)
      ink += g_board_copy[i * 3] == 0x50 && g_board_copy[i * 3 + 1] == 0x50 && g_board_copy[i * 3 + 2] == 0x53;
    // 81 cells of nine candidates at over ten pixels each on average: more than 7290.
    EXPECT_GT(ink, 81 * 9 * 10);
  }
  EXPECT_STREQ(g_status_labels[0], "Filter Mode");
  EXPECT_STREQ(g_status_labels[2], "Solutions");
  EXPECT_EQ(g_status_mode, 0);
  // The puzzle start leaves one path, which the view shows.
  if (g_path_count > 0)
    EXPECT_STREQ(g_status_bar_texts[0], ("Path 1/" + std::to_string(g_path_count)).c_str());
  else
    EXPECT_STREQ(g_status_bar_texts[0], "No paths");
  EXPECT_NE(g_status_dirty.load() & STATUS_BAR, 0);
  EXPECT_EQ(g_heat_ramp[0], 0x0006DDu);
}

TEST_F(EngineView, RedrawRequestPaintsAgain) {
  ASSERT_TRUE(wait_for([] { return callbacks(101, 0) >= 1; }));
  // Counted before the request, since the repaint may follow at once.
  int before = callbacks(101, 0);
  g_redraw_request = 1;
  EXPECT_TRUE(wait_for([&] { return callbacks(101, 0) > before; }));
  EXPECT_TRUE(wait_for([] { return g_redraw_request.load() == 0; }));
}

}  // namespace
