// The cube view: one frame of the tilted cube with every candidate, its small
// digits and a shown path of ten truths; the frame clear alone; and the logic
// diagram of a path of 161 truths.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/engine.h"

static double frame_checksum() {
  u64 sum = 0;
  for (long i = 0; i < (long)FRAME_PIXELS * 3; i += 7) sum = sum * 31 + g_frame_rgb[i];
  return (double)(sum % 1000000007ull);
}

static void all_candidates_live() {
  g_cell_unit = 12;
  layout_for_cell_unit();
  init_view();
  std::memset(g_cell_digits, 0, sizeof g_cell_digits);
  for (int k = 0; k < NCANDS; k++) g_grid[k] = GRID_LIVE;
  rebuild_model();
  reset_paths();
}

static void tilt_view() {
  g_view_angle_x = -0.7f;
  g_view_angle_y = -0.5f;
  g_view_flags = VFLAG_BOARD_TOP;
  update_spin_state();
  camera_set_rotation(&g_camera, g_view_angle_x, g_view_angle_y, 0.0f);
  set_light_levels(0.0f, 0.0f);
}

static void BM_TiltedCubeFrame(benchmark::State& state) {
  all_candidates_live();
  // Ten row truths of digit 1..5, two rows each, and the columns as links.
  i16 truths[10], covers[10];
  for (int i = 0; i < 10; i++) {
    truths[i] = (i16)((i % 9) * 9 + i / 2);
    covers[i] = (i16)(81 + i * 9 + i / 2 % 9);
  }
  add_path(truths, covers, 10, 9, 0);
  g_cur_path = 0;
  select_path(&g_paths[0], 1);
  for (int i = 0; i < 9; i++) g_set_flags[covers[i]] |= SETF_COVER;
  for (int k = 0; k < NCANDS; k += 23) g_logic_marks[k] = 2;
  g_view_opts = VIEW_CANDS_3D | VIEW_CAND_LABELS | VIEW_BOARD_LID;
  g_render_opts = RENDER_LIT_FACES;
  tilt_view();
  for (auto _ : state) {
    clear_frame(g_frame_rgb, g_frame_depth, g_board_colour);
    draw_cube_frame();
    draw_candidate_cubes();
    show_path(0, SHOW_PATH_DRAW_ONLY);
    draw_board_plane();
  }
  int drawn = 0;
  for (int k = 0; k < NCANDS; k++) drawn += g_cand_screen_x[k] != NOT_DRAWN;
  state.counters["cubes"] = drawn;
  state.counters["checksum"] = frame_checksum();
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  g_spinning = 0;
  g_view_opts = 0;
  reset_paths();
}
BENCHMARK(BM_TiltedCubeFrame)->Unit(benchmark::kMillisecond);

static void BM_ClearFrame(benchmark::State& state) {
  for (auto _ : state) {
    clear_frame(g_frame_rgb, g_frame_depth, 0xECEAD8);
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = FRAME_PIXELS;
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMillisecond);

// 81 cell truths and 80 row truths: every candidate is used twice.
static void BM_DiagramBuild161(benchmark::State& state) {
  all_candidates_live();
  i16 truths[DIAG_MAX_ROWS], covers[81];
  int n = 0;
  for (int s = 162; s < 243; s++) truths[n++] = (i16)s;
  for (int s = 0; s < 80; s++) truths[n++] = (i16)s;
  for (int c = 0; c < 81; c++) covers[c] = (i16)(81 + c);
  add_path(truths, covers, n, 81, 0);
  select_path(&g_paths[0], 1);
  for (auto _ : state) diagram_build(&g_paths[0]);
  state.counters["rows"] = g_diag_row_count;
  state.counters["cols"] = g_diag_col_count;
  reset_paths();
}
BENCHMARK(BM_DiagramBuild161)->Unit(benchmark::kMillisecond);
