// Clipboard and image export: 2,000 pasted puzzle lines (each its own paste,
// as the paste buffer holds one text), the set paste of a logic of 300 sets,
// and the image export of the whole board with its thumbnail as PNGs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/engine.h"
#include "engine/files/paste.h"
#include "engine/files/set_paste.h"
#include "engine/files/image_export.h"
#include "headless/headless_host.h"
#include "tests/test_puzzle.h"

enum { PASTE_LINES = 2000 };

// The shared puzzle with its digits renamed: 2,000 different lines, each
// with one solution.
static std::vector<std::string> puzzle_lines() {
  std::vector<std::string> lines;
  int perm[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  while ((int)lines.size() < PASTE_LINES) {
    std::string s(kPuzzle);
    for (char& c : s)
      if (c != '0') c = (char)('1' + perm[c - '1']);
    lines.push_back(s);
    // Next permutation in lexicographic order.
    int i = 7;
    while (i >= 0 && perm[i] > perm[i + 1]) i--;
    int j = 8;
    while (perm[j] < perm[i]) j--;
    std::swap(perm[i], perm[j]);
    for (int a = i + 1, b = 8; a < b; a++, b--) std::swap(perm[a], perm[b]);
  }
  return lines;
}

static void BM_PastePuzzleLines(benchmark::State& state) {
  const std::vector<std::string> lines = puzzle_lines();
  int loaded = 0;
  for (auto _ : state) {
    loaded = 0;
    for (const std::string& line : lines) {
      std::snprintf(g_paste_buf, PASTE_BUF_SIZE, "%s", line.c_str());
      loaded += paste_grid_puzzle();
    }
    state.PauseTiming();
    headless_reset();
    reset_paths();
    state.ResumeTiming();
  }
  state.counters["loaded"] = loaded;
  state.counters["lines/s"] =
      benchmark::Counter(PASTE_LINES, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PastePuzzleLines)->Unit(benchmark::kMillisecond);

// 150 truths (72 row sets, 72 box sets, 6 column sets) and 150 links (72
// column sets, 72 cell sets, 6 row sets) in one braced group.
static const char kLogic300[] =
    "{12345678R123456789 123456789B12345678 123456C1 "
    "12345678c123456789 123456789n12345678 123456r9}";

static void BM_SetPaste300(benchmark::State& state) {
  for (int k = 0; k < NCANDS; k++) g_grid[k] = GRID_LIVE;
  rebuild_model();
  int ok = 0;
  for (auto _ : state) {
    state.PauseTiming();
    reset_paths();
    new_path(1);
    headless_reset();
    std::snprintf(g_paste_buf, PASTE_BUF_SIZE, "%s", kLogic300);
    state.ResumeTiming();
    ok = paste_sets(0);
  }
  state.counters["accepted"] = ok;
  state.counters["truths"] = g_paste_truth_count;
  state.counters["links"] = g_paste_link_count;
  reset_paths();
}
BENCHMARK(BM_SetPaste300)->Unit(benchmark::kMillisecond);

// The painted board at the default cell unit, saved as the board region with
// its thumbnail; the PNGs are removed between runs so no overwrite question
// comes up.
static void BM_ExportBoardImage(benchmark::State& state) {
  char tmpl[] = "/tmp/quelt_bench_img_XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string dir = tmpl;
  std::snprintf(g_image_dir, IMAGE_DIR_SIZE, "%s", dir.c_str());
  std::snprintf(g_home_dir, HOME_DIR_SIZE, "%s", dir.c_str());
  g_cell_unit = 12;
  layout_for_cell_unit();
  init_view();
  for (int k = 0; k < NCANDS; k++) g_grid[k] = GRID_LIVE;
  rebuild_model();
  paint_view(1);
  g_layout_opts.fetch_or(LAYOUT_THUMBNAILS);
  g_movie_mode = 0;
  g_dump_fd = 0;
  const std::string png = dir + "/board.png", tpng = dir + "/boardt.png";
  int saved = 0;
  for (auto _ : state) {
    saved = copy_frame_region(2, "board");
    state.PauseTiming();
    unlink(png.c_str());
    unlink(tpng.c_str());
    state.ResumeTiming();
  }
  state.counters["saved"] = saved;
  state.counters["side"] = static_cast<double>(g_board_px.load());
  g_layout_opts.fetch_and(~(u32)LAYOUT_THUMBNAILS);
  if (g_dump_fd > 0) close(g_dump_fd);
  g_dump_fd = 0;
  std::string dump = dir + "/xdump.txt";
  unlink(dump.c_str());
  rmdir(dir.c_str());
}
BENCHMARK(BM_ExportBoardImage)->Unit(benchmark::kMillisecond);
