// Storing a full path store through add_path with its duplicate test.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/engine.h"

// Fixed pseudo-random truth lists of 4 to 8 sets, the same on every run.
static i16 s_truths[MAX_PATHa][8];
static int s_counts[MAX_PATHa];

static void make_lists() {
  u64 state = 12345;
  for (int p = 0; p < MAX_PATHa; p++) {
    if (p % 10 == 9) {
      // Every tenth list repeats an earlier one, so the test refuses some.
      s_counts[p] = s_counts[p - 5];
      std::memcpy(s_truths[p], s_truths[p - 5], sizeof s_truths[p]);
      continue;
    }
    state = state * 6364136223846793005ull + 1;
    s_counts[p] = 4 + (int)((state >> 33) % 5);
    for (int k = 0; k < s_counts[p]; k++) {
      state = state * 6364136223846793005ull + 1;
      s_truths[p][k] = (i16)((state >> 33) % NHOUSES);
    }
  }
}

static void BM_StoreFullPathStore(benchmark::State& state) {
  make_lists();
  std::memset(g_grid, 2, sizeof g_grid);
  rebuild_model();
  long stored = 0, refused = 0;
  for (auto _ : state) {
    reset_paths();
    for (int p = 0; p < MAX_PATHa; p++) {
      int r = add_path(s_truths[p], nullptr, s_counts[p], 0, 2);
      if (r == PATH_STORED) {
        stored++;
      } else {
        refused++;
      }
    }
  }
  state.counters["paths_per_s"] =
      benchmark::Counter((double)(stored + refused), benchmark::Counter::kIsRate);
  state.counters["stored"] = (double)stored / (double)state.iterations();
  state.counters["refused"] = (double)refused / (double)state.iterations();
  g_stop_request = 1;
}
BENCHMARK(BM_StoreFullPathStore)->Unit(benchmark::kMillisecond);
