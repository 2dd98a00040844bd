#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"

namespace {

void put(int x, int y, u8 r, u8 g, u8 b) {
  u8* p = g_frame_rgb + ((long)y * FRAME_WIDTH + x) * 3;
  p[0] = b, p[1] = g, p[2] = r;
}

const u8* view_px(int x, int y) { return g_view_image + ((long)y * VIEW_WIDTH + x) * 3; }

// The relief the slow way: pixel by pixel, each neighbour read from the frame.
void reference_view(int x0, int y0, bool still, std::vector<u8>& out) {
  out.assign(VIEW_WIDTH * VIEW_HEIGHT * 3, 0);
  for (int y = 0; y < VIEW_HEIGHT; y++) {
    for (int x = 0; x < VIEW_WIDTH; x++) {
      const u8* p = g_frame_rgb + ((long)(y0 + y) * FRAME_WIDTH + x0 + x) * 3;
      u8* o = &out[((long)y * VIEW_WIDTH + x) * 3];
      if (!still || y == 0) {
        o[0] = p[2], o[1] = p[1], o[2] = p[0];
        continue;
      }
      int s = 0;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
          if (!dx && !dy) continue;
          const u8* q = g_frame_rgb + ((long)(y0 + y + dy) * FRAME_WIDTH + x0 + x + dx) * 3;
          s += q[0] + q[1] + q[2];
        }
      int t = p[0] + p[1] + p[2];
      if (t == 0) continue;
      double f = 1 + 0.2 * (1 - (double)((float)s / (float)t) * 0.125);
      f = std::fmin(1.5, std::fmax(0.5, f));
      for (int c = 0; c < 3; c++) {
        int v = (int)(p[2 - c] * f);
        o[c] = (u8)(v > 255 ? 255 : v);
      }
    }
  }
}

class ViewHandover : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    g_board_px = 432;
    g_pan_x = 0;
    g_pan_y = 0;
    g_spinning = 0;
    g_view_writeback = 0;
  }
  // With no pan the region starts at (685 - 432, 535 - 432).
  int x0 = 253, y0 = 103;
};

TEST_F(ViewHandover, ShadedViewMatchesTheReference) {
  u64 s = 12345;
  for (int i = 0; i < FRAME_PIXELS * 3; i++) {
    s = s * 6364136223846793005ull + 1;
    g_frame_rgb[i] = (u8)(s >> 56);
  }
  // Some black pixels, which stay black.
  for (int x = 300; x < 320; x++) put(x, 200, 0, 0, 0);
  std::vector<u8> ref;
  reference_view(x0, y0, true, ref);
  blit_view();
  EXPECT_EQ(std::memcmp(ref.data(), g_view_image, ref.size()), 0);
  EXPECT_EQ(headless_call_count("gui_callback"), 1);
  EXPECT_EQ(headless_calls().back().args, (std::vector<long>{101, 0}));

  g_spinning = 1;
  g_pan_x = -40;
  g_pan_y = 25;
  reference_view(x0 - 40, y0 + 25, false, ref);
  blit_view();
  EXPECT_EQ(std::memcmp(ref.data(), g_view_image, ref.size()), 0);
}

TEST_F(ViewHandover, MostlyFlatViewMatchesTheReference) {
  // Flat rows take a short cut; pixels just outside the region and in the
  // rows above and below must still shade their neighbours.
  fill_frame(0xECEAD8);
  u64 s = 777;
  for (int y = 300; y < 340; y++)
    for (int x = 500; x < 560; x++) {
      s = s * 6364136223846793005ull + 1;
      put(x, y, (u8)(s >> 56), (u8)(s >> 48), (u8)(s >> 40));
    }
  put(x0 - 1, y0 + 50, 0, 0, 0);
  put(x0 + VIEW_WIDTH, y0 + 60, 255, 255, 255);
  put(x0 + 400, y0 + VIEW_HEIGHT, 10, 20, 30);
  put(x0 + 200, y0 + 99, 200, 0, 0);
  std::vector<u8> ref;
  reference_view(x0, y0, true, ref);
  blit_view();
  EXPECT_EQ(std::memcmp(ref.data(), g_view_image, ref.size()), 0);
  const u8* edge = view_px(0, 50);  // beside the black margin pixel: brightened
  EXPECT_GT(edge[0], 0xEC);
}

TEST_F(ViewHandover, ReliefCases) {
  fill_frame(0x406080);
  // A white pixel among black ones, and a grey one among white ones.
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++) put(x0 + 10 + dx, y0 + 10 + dy, 0, 0, 0);
  put(x0 + 10, y0 + 10, 255, 255, 255);
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++) put(x0 + 20 + dx, y0 + 10 + dy, 255, 255, 255);
  put(x0 + 20, y0 + 10, 64, 64, 64);
  // Row 0 of the view is copied plainly whatever its neighbours.
  put(x0 + 30, y0, 200, 10, 10);
  blit_view();
  const u8* flat = view_px(100, 100);
  EXPECT_EQ(flat[0], 0x40);
  EXPECT_EQ(flat[1], 0x60);
  EXPECT_EQ(flat[2], 0x80);
  const u8* white = view_px(10, 10);
  EXPECT_EQ(white[0], 255);
  EXPECT_EQ(white[2], 255);
  const u8* grey = view_px(20, 10);
  EXPECT_EQ(grey[0], 32);
  EXPECT_EQ(grey[1], 32);
  EXPECT_EQ(grey[2], 32);
  const u8* top = view_px(30, 0);
  EXPECT_EQ(top[0], 200);
  EXPECT_EQ(top[1], 10);
  EXPECT_EQ(top[2], 10);
}

TEST_F(ViewHandover, WritebackPutsTheShadedViewIntoTheFrame) {
  fill_frame(0x406080);
  put(x0 + 20, y0 + 10, 64, 64, 64);
  g_view_writeback = 1;
  blit_view();
  const u8* p = g_frame_rgb + ((long)(y0 + 10) * FRAME_WIDTH + x0 + 20) * 3;
  const u8* v = view_px(20, 10);
  EXPECT_EQ(p[2], v[0]);
  EXPECT_EQ(p[1], v[1]);
  EXPECT_EQ(p[0], v[2]);
  EXPECT_NE(v[0], 64);
  g_view_writeback = 0;
}

TEST_F(ViewHandover, RegionOutsideTheFrameIsKeptInside) {
  // A pan that would put the region past the frame's corners reads only the frame.
  g_pan_x = 5000;
  g_pan_y = 5000;
  blit_view();
  g_pan_x = -5000;
  g_pan_y = -5000;
  blit_view();
  EXPECT_EQ(headless_call_count("gui_callback"), 2);
  // The later painters' tests take the pan as it rests.
  g_pan_x = 0;
  g_pan_y = 0;
}

TEST_F(ViewHandover, ViewWaitsForTheImageLock) {
  fill_frame(0x010203);
  std::memset(g_view_image, 0xEE, sizeof g_view_image);
  std::thread engine;
  {
    std::lock_guard<std::mutex> gui(g_image_lock);
    engine = std::thread(blit_view);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(g_view_image[0], 0xEE);  // the GUI still wraps the old picture
    EXPECT_EQ(headless_call_count("gui_callback"), 0);
  }
  engine.join();
  EXPECT_EQ(g_view_image[0], 0x01);  // red first
  EXPECT_EQ(headless_call_count("gui_callback"), 1);
}

TEST_F(ViewHandover, BoardCopyOfEverySizeSwapsEveryPixelAndNothingBeyond) {
  // Sizes whose pixel counts leave every tail length of the five-pixel steps.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 11, 432, 505}) {
    g_board_image_size = n;
    for (int i = 0; i < BOARD_ALPHA_SIZE * 3; i++) g_board_rgb[i] = (u8)(i * 7 + n);
    std::memset(g_board_copy, 0xEE, sizeof g_board_copy);
    blit_board();
    for (int i = 0; i < n * n; i++)
      for (int c = 0; c < 3; c++)
        ASSERT_EQ(g_board_copy[i * 3 + c], g_board_rgb[i * 3 + 2 - c]) << n << " " << i;
    for (int i = n * n * 3; i < BOARD_ALPHA_SIZE * 3; i++) ASSERT_EQ(g_board_copy[i], 0xEE) << n;
  }
  g_board_image_size = 433;
}

TEST_F(ViewHandover, BoardCopyIsRedGreenBlue) {
  g_board_image_size = 433;
  const int n = 433;
  for (int i = 0; i < n * n; i++) {
    g_board_rgb[i * 3] = (u8)i;
    g_board_rgb[i * 3 + 1] = (u8)(i >> 8);
    g_board_rgb[i * 3 + 2] = 0x5A;
  }
  g_board_posted = 0;
  blit_board();
  for (int i = 0; i < n * n; i++) {
    ASSERT_EQ(g_board_copy[i * 3], 0x5A) << i;
    ASSERT_EQ(g_board_copy[i * 3 + 1], (u8)(i >> 8)) << i;
    ASSERT_EQ(g_board_copy[i * 3 + 2], (u8)i) << i;
  }
  EXPECT_EQ(g_board_posted.load(), 1);
  EXPECT_EQ(headless_calls().back().args, (std::vector<long>{102, 3}));
  // A size past the buffer is cut to the largest board.
  g_board_image_size = 2000;
  blit_board();
  g_board_image_size = 433;
}

class FrameRegions : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    g_board_px = 432;
    g_board_image_size = 433;
    g_spinning = 1;  // the cube's board is drawn in the frame
    set_box(0, 0, 0, 0);
    std::memset(g_last_region, 0, sizeof g_last_region);
  }
  // The board's size and place are put back: a later test paints the board
  // where the engine's start puts it.
  void TearDown() override {
    g_board_px = board_px_, g_board_image_size = board_image_size_;
    g_pan_x = pan_x_, g_pan_y = pan_y_, g_view_x = view_x_, g_view_y = view_y_;
    g_spinning = spinning_;
  }
  const int board_px_ = g_board_px, board_image_size_ = g_board_image_size;
  const int pan_x_ = g_pan_x, pan_y_ = g_pan_y, view_x_ = g_view_x, view_y_ = g_view_y;
  const int spinning_ = g_spinning;
  void set_box(int x0, int x1, int y0, int y1) {
    g_select_rect[0] = x0, g_select_rect[1] = x1, g_select_rect[2] = y0, g_select_rect[3] = y1;
  }
};

TEST_F(FrameRegions, BoardAndBoardWithMargin) {
  FrameRegion r;
  ASSERT_EQ(frame_region_for(2, &r), 1);
  EXPECT_EQ(r.x, 625 - 216);
  EXPECT_EQ(r.y, 475 - 216);
  EXPECT_EQ(r.width, 432);
  EXPECT_EQ(r.height, 432);
  ASSERT_EQ(frame_region_for(3, &r), 1);
  EXPECT_EQ(r.x, 621 - 216);
  EXPECT_EQ(r.y, 471 - 216);
  EXPECT_EQ(r.width, 440);
  EXPECT_EQ(r.height, 440);
  EXPECT_EQ(frame_region_for(5, &r), 0);
  EXPECT_EQ(frame_region_for(0, &r), 0);
}

TEST_F(FrameRegions, FlatBoardIsCutWhereThePanelShowsIt) {
  g_spinning = 0;
  g_board_px = 504, g_board_image_size = 505;
  g_pan_x = 72, g_pan_y = 112, g_view_x = 160, g_view_y = 0;
  // The panel draws the board image at (280, 80), the view image at (160, 4)
  // showing the frame from (253, 143).
  int bx, by;
  shown_board_place(&bx, &by);
  EXPECT_EQ(bx, 253 + 280 - 160);
  EXPECT_EQ(by, 143 + 80 - 4);
  int fx, fy;
  panel_to_frame(160, 4, &fx, &fy);
  EXPECT_EQ(fx, 253);
  EXPECT_EQ(fy, 143);
  FrameRegion r;
  ASSERT_EQ(frame_region_for(2, &r), 1);
  EXPECT_EQ(r.x, bx);
  EXPECT_EQ(r.y, by);
  EXPECT_EQ(r.width, 505);  // the whole image, with its closing lines
  ASSERT_EQ(frame_region_for(3, &r), 1);
  EXPECT_EQ(r.x, bx - 4);
  EXPECT_EQ(r.y, by - 4);
  EXPECT_EQ(r.height, 513);
  g_pan_x = 0, g_pan_y = 0, g_view_x = 0;
}

TEST_F(FrameRegions, ShownPixelsAreTheBoardOverTheViewOverTheFrame) {
  g_spinning = 0;
  g_pan_x = 72, g_pan_y = 112, g_view_x = 160, g_view_y = 0;
  g_board_px = 504, g_board_image_size = 505;
  int bx, by, x0, y0;
  shown_board_place(&bx, &by);
  panel_to_frame(160, 4, &x0, &y0);
  for (int i = 0; i < 505 * 505; i++) {
    u8* p = g_board_rgb + i * 3;
    p[0] = 1, p[1] = 2, p[2] = 3;
  }
  std::memset(g_view_image, 0x40, sizeof g_view_image);
  g_view_image[0] = 9;  // red of the view's first pixel
  put(x0 - 1, y0, 7, 7, 7);  // the frame beside the view
  FrameRegion r{x0 - 1, y0, 3, 1};
  u8 out[9];
  shown_pixels(r, out);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[3], 0x40);  // blue, green, red of the view image
  EXPECT_EQ(out[5], 9);
  FrameRegion b{bx - 1, by, 2, 1};
  shown_pixels(b, out);
  EXPECT_EQ(out[0], 0x40);
  EXPECT_EQ(out[3], 1);
  EXPECT_EQ(out[5], 3);
  g_spinning = 1;  // no board over the cube
  shown_pixels(b, out);
  EXPECT_EQ(out[3], 0x40);
  g_pan_x = 0, g_pan_y = 0, g_view_x = 0;
}

TEST_F(FrameRegions, EmptySelectionSavesNothing) {
  g_last_region[0] = 10, g_last_region[1] = 20, g_last_region[2] = 30, g_last_region[3] = 40;
  set_box(100, 200, 50, 50);
  FrameRegion r;
  EXPECT_EQ(frame_region_for(4, &r), 0);
  EXPECT_EQ(g_last_region[0], 10);
  EXPECT_EQ(g_last_region[3], 40);
  EXPECT_EQ(copy_frame_region(4, "x"), 0);
  EXPECT_EQ(headless_call_count("enable_region_image_item"), 0);
}

TEST_F(FrameRegions, BoxDrawnEitherWaySavesTheSamePixels) {
  FrameRegion a, b;
  set_box(300, 120, 400, 250);  // bottom-right to top-left
  ASSERT_EQ(frame_region_for(4, &a), 1);
  EXPECT_EQ(g_last_region[0], 120);
  EXPECT_EQ(g_last_region[1], 300);
  EXPECT_EQ(g_last_region[2], 250);
  EXPECT_EQ(g_last_region[3], 400);
  EXPECT_EQ(g_select_rect[0], 120);  // the box takes the ordered region
  set_box(120, 300, 250, 400);
  ASSERT_EQ(frame_region_for(4, &b), 1);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.width, 180);
  EXPECT_EQ(a.height, 150);
  EXPECT_EQ(b.width, 180);
  EXPECT_EQ(b.height, 150);
  // Type 1 saves the last region again.
  FrameRegion c;
  ASSERT_EQ(frame_region_for(1, &c), 1);
  EXPECT_EQ(c.x, 120);
  EXPECT_EQ(c.width, 180);
}

TEST_F(FrameRegions, RectangleIsClampedToTheFrame) {
  set_box(-50, 100, 900, 2000);
  FrameRegion r;
  ASSERT_EQ(frame_region_for(4, &r), 1);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.width, 100);
  EXPECT_EQ(r.y, 900);
  EXPECT_EQ(r.height, 50);
  set_box(1300, 1400, 10, 20);  // wholly outside
  EXPECT_EQ(frame_region_for(4, &r), 0);
  g_board_px = 5000;  // a board larger than the frame
  ASSERT_EQ(frame_region_for(3, &r), 1);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.width, FRAME_WIDTH);
  EXPECT_EQ(r.height, FRAME_HEIGHT);
  g_board_px = 432;
}

TEST_F(FrameRegions, RegionPictureEnablesTheLastRegionCommand) {
  set_box(10, 20, 10, 20);
  copy_frame_region(4, "x");
  EXPECT_EQ(headless_call_count("enable_region_image_item"), 1);
  copy_frame_region(2, "x");
  EXPECT_EQ(headless_call_count("enable_region_image_item"), 1);
}

TEST_F(FrameRegions, BusyEngineSavesNothing) {
  std::atomic<bool> held{false}, release{false};
  std::thread engine([&] {
    std::lock_guard<std::mutex> hold(g_engine_lock);
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  set_box(10, 20, 10, 20);
  EXPECT_EQ(copy_frame_region(4, "x"), -1);
  release = true;
  engine.join();
  EXPECT_EQ(headless_call_count("enable_region_image_item"), 0);
  EXPECT_EQ(g_last_region[1], 0);  // nothing changed while busy
}

}  // namespace
