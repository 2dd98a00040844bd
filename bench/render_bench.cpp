// The view hand-over: the shaded copy of the view region (the still view) and
// the plain copy (the turning cube), and the board image hand-over.
#include <benchmark/benchmark.h>

#include <cstring>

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

static double board_copy_checksum() {
  u64 sum = 0;
  for (long i = 0; i < (long)g_board_image_size * g_board_image_size * 3; i++)
    sum = sum * 31 + g_board_copy[i];
  return (double)(sum % 1000000007ull);
}

static double frame_checksum() {
  u64 sum = 0;
  for (long i = 0; i < (long)FRAME_PIXELS * 3; i++) sum = sum * 31 + g_frame_rgb[i];
  return (double)(sum % 1000000007ull);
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
  for (int i = 0; i < BOARD_ALPHA_SIZE * 3; i++) g_board_rgb[i] = (u8)(i * 7 + i / 1000);
  for (auto _ : state) blit_board();
  state.counters["pixels"] = (double)g_board_image_size * g_board_image_size;
  state.counters["checksum"] = board_copy_checksum();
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
  state.counters["checksum"] = frame_checksum();
}
BENCHMARK(BM_PaintView)->Unit(benchmark::kMillisecond);

// paint_view(1) of a full board with a shown path: two truths, two links,
// eliminations and an assignment as candidate colours, the legend drawn.
static void BM_PaintViewWithPath(benchmark::State& state) {
  g_cell_unit = 12;
  layout_for_cell_unit();
  init_view();
  for (int k = 0; k < 729; k++) g_grid[k] = 2;
  rebuild_model();
  reset_paths();
  new_path(1);
  setbit_on(g_base_bits, 4);        // row 1, digit 5
  setbit_on(g_base_bits, 81 + 22);  // column 3, digit 5
  setbit_on(g_cover_bits, 243 + 4);
  setbit_on(g_cover_bits, 18 + 4);
  int marked = 0;
  for (int k = 0; k < 729; k += 37, marked++) g_logic_marks[k] = 1;
  g_logic_marks[728] = 4;
  g_layout_opts = 0x8000;
  g_legend_x = 900;
  g_legend_y = 100;
  int coloured = 0;
  for (auto _ : state) {
    clear_cand_colours();
    mark_path_colours();
    paint_view(1);
  }
  for (int k = 0; k < 729; k++) coloured += g_cand_colours[k] != 0;
  g_layout_opts = 0;
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  reset_paths();
  state.counters["candidates"] = 729;
  state.counters["checksum"] = frame_checksum();
  state.counters["coloured"] = coloured;
  state.counters["eliminations"] = marked;
}
BENCHMARK(BM_PaintViewWithPath)->Unit(benchmark::kMillisecond);
