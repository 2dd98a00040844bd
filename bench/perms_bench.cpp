// The permutation ring: one generation growing to a million perms, the
// result of a million-entry ring, and the mask step with the full duplicate
// test on a ring of 37,500 perms.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>

#include "engine/engine.h"

static double peak_rss_mib() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return (double)ru.ru_maxrss / 1024.0;
}

// Digit 1 only, row r live in the first widths[r] columns (a sparse fish).
static void fish_grid(const int* widths, int rows) {
  std::memset(g_grid, 0, sizeof g_grid);
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < widths[r]; c++) g_grid[r * 81 + c * 9] = 2;
  // A few digit-2 candidates whose cells are links of the logic.
  for (int r = 0; r < rows; r++) g_grid[r * 81 + 1] = 2;
  rebuild_model();
}

static const int kMillion[9] = {5, 5, 5, 5, 5, 5, 4, 4, 4};  // 5^6 * 4^3 perms
static const i16 kRows[9] = {0, 9, 18, 27, 36, 45, 54, 63, 72};

static void BM_GrowToAMillion(benchmark::State& state) {
  fish_grid(kMillion, 9);
  g_stop_request = 0;
  long added = 0;
  for (auto _ : state) {
    g_perm_wrap = 0;
    if (perms_from_set_list(kRows, 9) != 0) state.SkipWithError("set list failed");
    added += perm_count();
  }
  state.counters["perms_per_s"] = benchmark::Counter((double)added, benchmark::Counter::kIsRate);
  state.counters["last_generation"] = (double)perm_count();
  state.counters["peak_MiB"] = peak_rss_mib();
  g_stop_request = 1;
}
BENCHMARK(BM_GrowToAMillion)->Unit(benchmark::kMillisecond);

// The million-perm fish plus one more truth, row 1 digit 3 with only r1c6 3,
// which every perm holds (an assignment); column 6 digit 3 as a link also
// holds r2c6 3, which every perm then sees (an elimination).
static void BM_ResultOfAMillion(benchmark::State& state) {
  const int single = 0 * 81 + 5 * 9 + 2, seen = 1 * 81 + 5 * 9 + 2;
  fish_grid(kMillion, 9);
  g_grid[single] = 2;
  g_grid[seen] = 2;
  rebuild_model();
  const int row_set = 2, col_set = 81 + 9 * 5 + 2;
  i16 truths[10];
  std::memcpy(truths, kRows, sizeof kRows);
  truths[9] = (i16)row_set;
  g_perm_wrap = 0;
  perms_from_set_list(truths, 10);
  std::memset(g_set_role, 0, sizeof g_set_role);
  cb_zero(g_truth_footprint);
  cb_zero(g_link_footprint);
  for (int r = 0; r < 10; r++)
    for (int q = 0; q < 5; q++) g_truth_footprint.q[q] |= g_set_bits[truths[r]].q[q];
  for (int r = 0; r < 9; r++) {
    int cell = 162 + 9 * r;  // N r1 c1: holds digits 1 and 2
    g_set_role[cell] = ROLE_LINK;
    for (int q = 0; q < 5; q++) g_link_footprint.q[q] |= g_set_bits[cell].q[q];
  }
  g_set_role[col_set] = ROLE_LINK;
  for (int q = 0; q < 5; q++) g_link_footprint.q[q] |= g_set_bits[col_set].q[q];
  reset_paths();
  new_path(1);
  long perms = 0;
  for (auto _ : state) {
    perms_result(0, 0);
    perms += perm_count();
  }
  state.counters["perms"] = perm_count();
  state.counters["perms_read_per_s"] =
      benchmark::Counter((double)perms, benchmark::Counter::kIsRate);
  state.counters["assignments"] = g_assign_count;
  state.counters["eliminations"] = g_kill;
  state.counters["peak_MiB"] = peak_rss_mib();
}
BENCHMARK(BM_ResultOfAMillion)->Unit(benchmark::kMillisecond);

static void BM_AddMaskWithDuplicateTest(benchmark::State& state) {
  static const int widths[8] = {5, 5, 5, 5, 5, 4, 3, 4};  // 37,500 perms, then 4 more
  fish_grid(widths, 8);
  g_stop_request = 0;
  g_chaos_flags = CHAOS_FULL_DUP_TEST;
  CandBits all;
  std::memset(&all, 0xff, sizeof all);
  long added = 0;
  u32 ring = 0;
  for (auto _ : state) {
    state.PauseTiming();
    g_perm_wrap = 0;
    perms_from_set_list(kRows, 7);
    ring = perm_count();
    state.ResumeTiming();
    perms_add_mask(&g_set_bits[kRows[7]], &all);
    added += perm_count();
  }
  state.counters["ring"] = ring;
  state.counters["perms_per_s"] = benchmark::Counter((double)added, benchmark::Counter::kIsRate);
  state.counters["new_perms"] = (double)perm_count();
  state.counters["peak_MiB"] = peak_rss_mib();
  g_chaos_flags = 0;
  g_stop_request = 1;
}
BENCHMARK(BM_AddMaskWithDuplicateTest)->Unit(benchmark::kMillisecond);
