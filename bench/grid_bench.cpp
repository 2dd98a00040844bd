// Rebuild of the candidate model on an empty grid and on a typical puzzle.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/engine.h"

static const char* kPuzzle =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";

static void load_givens(const char* p) {
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(p[i] - '0');
  digits_to_grid();
  remove_peers_all();
}

static void BM_RebuildEmpty(benchmark::State& state) {
  std::memset(g_grid, 2, sizeof g_grid);
  long links = 0;
  for (auto _ : state) {
    rebuild_model();
    links += g_cands[0].link_count;
  }
  state.counters["candidates"] = g_grid_cand_count;
  state.counters["links_of_first"] = (double)links / (double)state.iterations();
}
BENCHMARK(BM_RebuildEmpty);

static void BM_RebuildPuzzle(benchmark::State& state) {
  load_givens(kPuzzle);
  for (auto _ : state) rebuild_model();
  state.counters["candidates"] = g_grid_cand_count;
}
BENCHMARK(BM_RebuildPuzzle);
