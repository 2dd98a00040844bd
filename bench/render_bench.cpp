// The view hand-over: the shaded copy of the view region (the still view) and
// the plain copy (the turning cube), and the board image hand-over.
#include <benchmark/benchmark.h>

#include "engine/engine.h"

static void fill_test_frame() {
  u64 s = 99;
  for (int i = 0; i < FRAME_PIXELS * 3; i++) {
    s = s * 6364136223846793005ull + 1;
    g_frame_rgb[i] = (u8)(s >> 56);
  }
}

// Sum of the view image, so a copy that does nothing shows in the counters.
static double view_checksum() {
  u64 sum = 0;
  for (int i = 0; i < VIEW_WIDTH * VIEW_HEIGHT * 3; i++) sum += g_view_image[i];
  return (double)sum;
}

static void BM_BlitViewShaded(benchmark::State& state) {
  fill_test_frame();
  g_spinning = 0;
  for (auto _ : state) blit_view();
  state.counters["pixels"] = VIEW_WIDTH * VIEW_HEIGHT;
  state.counters["checksum"] = view_checksum();
}
BENCHMARK(BM_BlitViewShaded)->Unit(benchmark::kMillisecond);

static void BM_BlitViewPlain(benchmark::State& state) {
  fill_test_frame();
  g_spinning = 1;
  for (auto _ : state) blit_view();
  g_spinning = 0;
  state.counters["pixels"] = VIEW_WIDTH * VIEW_HEIGHT;
  state.counters["checksum"] = view_checksum();
}
BENCHMARK(BM_BlitViewPlain)->Unit(benchmark::kMillisecond);

static void BM_BlitBoard(benchmark::State& state) {
  g_cell_unit = 14;
  layout_for_cell_unit();
  for (auto _ : state) blit_board();
  state.counters["pixels"] = (double)g_board_image_size * g_board_image_size;
}
BENCHMARK(BM_BlitBoard)->Unit(benchmark::kMillisecond);

// A flat-board repaint with its hand-over, as the view loop does it for one
// frame: frame fill, board painter, board copy and shaded view.
static void BM_FlatBoardRepaint(benchmark::State& state) {
  static const char* puzzle =
      "000000010400000000020000000000050604008000300001090000300400200050100000000807000";
  g_cell_unit = 12;
  layout_for_cell_unit();
  init_view();
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(puzzle[i] - '0');
  digits_to_grid();
  int live = 0;
  for (int k = 0; k < 729; k++) live += (g_grid[k] & GRID_LIVE) != 0;
  for (auto _ : state) {
    clear_frame_depth();
    fill_frame(g_board_colour);
    paint_view(1);
    blit_board();
    blit_view();
  }
  state.counters["candidates"] = live;
  state.counters["checksum"] = view_checksum();
}
BENCHMARK(BM_FlatBoardRepaint)->Unit(benchmark::kMillisecond);

static void BM_PaintView(benchmark::State& state) {
  g_cell_unit = 12;
  layout_for_cell_unit();
  init_view();
  for (int k = 0; k < 729; k++) g_grid[k] = 2;
  for (auto _ : state) paint_view(1);
  state.counters["candidates"] = 729;
}
BENCHMARK(BM_PaintView)->Unit(benchmark::kMillisecond);
