// Path evaluation through exact cover on logics of about a thousand, a
// hundred thousand and 800,000 permutations, with the process's peak memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/engine.h"

static double peak_kib() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %lf", &kib) == 1) break;
  std::fclose(f);
  return kib;
}

// Cells on the diagonal with widths[i] digits each as truths; row i digit 1
// as a cover holding the cell's first digit and one candidate outside. One
// more truth, r1c9 holding only 9, lies in every perm (an assignment); its
// cover, row 1 digit 9, also holds r1c4 9, which every perm then sees (an
// elimination), so the result step does real work without changing the perms.
static const int kSingleCell = 8, kSeenCell = 3;
static void diagonal_path(const std::vector<int>& widths) {
  std::memset(g_grid, 0, sizeof g_grid);
  int n = (int)widths.size();
  for (int i = 0; i < n; i++) {
    for (int d = 0; d < widths[i]; d++) g_grid[81 * i + 9 * i + d] = 2;
    g_grid[81 * i + 9 * ((i + 4) % 9)] = 2;
  }
  g_grid[9 * kSingleCell + 8] = 2;
  g_grid[9 * kSeenCell + 8] = 2;
  g_grid[9 * kSeenCell + 1] = 2;
  rebuild_model();
  reset_paths();
  PathRecord& p = g_paths[0];
  std::memset(&p, 0, sizeof p);
  p.base_list = PATH_LIST_START;
  p.cover_list = PATH_LIST_START;
  p.base_count = (i16)(n + 1);
  p.cover_count = (i16)(n + 1);
  for (int i = 0; i < n; i++) {
    g_base_lists[PATH_LIST_START + i] = (i16)(162 + 9 * i + i);
    g_cover_lists[PATH_LIST_START + i] = (i16)(9 * i);
    g_set_flags[9 * i] |= SETF_COVER;
  }
  g_base_lists[PATH_LIST_START + n] = (i16)(162 + kSingleCell);
  g_cover_lists[PATH_LIST_START + n] = (i16)8;
  g_set_flags[8] |= SETF_COVER;
}

static void run_evaluation(benchmark::State& state, const std::vector<int>& widths) {
  diagonal_path(widths);
  g_stop_request = 0;
  g_logic_opts = 0;
  g_vset_rank = 0;
  long perms = 0;
  for (auto _ : state) {
    if (evaluate_path(0, 9) != 0) state.SkipWithError("evaluation failed");
    perms += d_perms;
  }
  state.counters["perms"] = (double)d_perms;
  state.counters["elims"] = (double)g_kill;
  state.counters["assigns"] = (double)g_assign_count;
  state.counters["perms_per_s"] = benchmark::Counter((double)perms, benchmark::Counter::kIsRate);
  state.counters["peak_KiB"] = peak_kib();
  g_stop_request = 1;
}

// 4^5 = 1,024 perms.
static void BM_EvaluateThousand(benchmark::State& state) {
  run_evaluation(state, {4, 4, 4, 4, 4});
}
BENCHMARK(BM_EvaluateThousand)->Unit(benchmark::kMicrosecond);

// 4^6 * 5^2 = 102,400 perms.
static void BM_EvaluateHundredThousand(benchmark::State& state) {
  run_evaluation(state, {4, 4, 4, 4, 4, 4, 5, 5});
}
BENCHMARK(BM_EvaluateHundredThousand)->Unit(benchmark::kMillisecond);

// 4^4 * 5^5 = 800,000 perms.
static void BM_EvaluateEightHundredThousand(benchmark::State& state) {
  run_evaluation(state, {4, 4, 4, 4, 5, 5, 5, 5, 5});
}
BENCHMARK(BM_EvaluateEightHundredThousand)->Unit(benchmark::kMillisecond);
