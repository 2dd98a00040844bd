// A click on the flat board up to the repainted board image, engine side:
// the hit test, the click or edit, the model rebuild and wrong-entry check,
// the board painter and the hand-over of the board and view images.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/engine.h"

static const char* kPuzzle =
    "000000010400000000020000000000050604008000300001090000300400200050100000000807000";

static int g_x0 = 0, g_y0 = 0, g_pitch = 0;

static void board_setup() {
  g_cell_unit = 14;
  layout_for_cell_unit();
  init_view();
  g_view_x = g_view_y = g_pan_x = g_pan_y = 0;
  g_spread_layout = 0;
  g_spinning = 0;
  g_pitch = 4 * g_cell_unit;
  g_x0 = g_board_px / 2 - 60;
  g_y0 = g_board_px / 2 - 60;
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(kPuzzle[i] - '0');
  digits_to_grid();
  rebuild_model();
  reset_paths();
  new_path(1);
  clear_selections(1);
  reset_last_click();
  g_hit_cand = -1;
  g_logic_opts = LOGIC_TRUTH_ENTRY;
  g_view_opts = 0;
  g_layout_opts = 0;
  g_solver_busy = 0;
  g_key_mods = 0;
}

static void point_at(int r, int c, int d) {
  g_mouse_x = g_x0 + c * g_pitch + (d % 3) * g_pitch / 3 + g_pitch / 6;
  g_mouse_y = g_y0 + r * g_pitch + (d / 3) * g_pitch / 3 + g_pitch / 6;
}

// The first live candidate of the grid: row, column and digit.
static void first_live(int* r, int* c, int* d) {
  for (int k = 0; k < NCANDS; k++)
    if (g_grid[k] & GRID_LIVE) {
      *r = k / 81;
      *c = k / 9 % 9;
      *d = k % 9;
      return;
    }
  *r = *c = *d = 0;
}

static void repaint() {
  clear_frame_depth();
  fill_frame(g_board_colour);
  paint_view(1);
  blit_board();
  blit_view();
}

static double view_checksum() {
  u64 sum = 0;
  for (int i = 0; i < VIEW_WIDTH * VIEW_HEIGHT * 3; i++) sum += g_view_image[i];
  return (double)sum;
}

static void BM_HitTest2d(benchmark::State& state) {
  board_setup();
  int hits = 0, k = 0;
  for (auto _ : state) {
    point_at(k / 81, k / 9 % 9, k % 9);
    hits += hit_test_update();
    k = (k + 37) % NCANDS;
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_HitTest2d);

// A selecting left click, then the repaint that shows it.
static void BM_SelectClickToBoard(benchmark::State& state) {
  board_setup();
  int r, c, d;
  first_live(&r, &c, &d);
  point_at(r, c, d);
  for (auto _ : state) {
    board_left_down();
    repaint();
  }
  g_stop_request = 1;
  state.counters["checksum"] = view_checksum();
}
BENCHMARK(BM_SelectClickToBoard)->Unit(benchmark::kMillisecond);

// "Clear Candidate" on the clicked candidate and its restore: each edit is
// followed by the model rebuild, the wrong-entry check and the repaint.
static void BM_EditClickToBoard(benchmark::State& state) {
  board_setup();
  g_solution_count = 0;
  int r, c, d;
  first_live(&r, &c, &d);
  point_at(r, c, d);
  int edits = 0;
  for (auto _ : state) {
    hit_test_update();
    if (edits & 1) restore_picked_cand();
    else clear_picked_cand(0);
    edits++;
    rebuild_model();
    mark_wrong_entries();
    repaint();
  }
  undo_clear(0);
  state.counters["edits"] = edits;
  state.counters["checksum"] = view_checksum();
}
BENCHMARK(BM_EditClickToBoard)->Unit(benchmark::kMillisecond);
