// Backtracking solver over the public 17-clue puzzles, and random grids.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/solver/count_kernel.h"
#include "tests/data_file.h"
#include "tests/fast_fixture.h"

static const std::vector<std::string>& puzzles() {
  static std::vector<std::string> list = read_lines(data_file("puzzles-17clue.txt"), true);
  return list;
}

// The first range(0) puzzles of the list (0: all); 0 with the benchmark
// skipped when there are none.
static size_t puzzles_to_run(benchmark::State& state, const std::vector<std::string>& list) {
  if (list.empty()) {
    state.SkipWithError("puzzles-17clue.txt not found");
    return 0;
  }
  size_t n = state.range(0) ? (size_t)state.range(0) : list.size();
  return n > list.size() ? list.size() : n;
}

// The counters of a run over n puzzles.
static void report_puzzles(benchmark::State& state, size_t n, long unique, u64 checksum) {
  state.counters["puzzles"] = (double)n;
  state.counters["unique"] = (double)unique;
  state.counters["checksum"] = (double)checksum;
  state.counters["puzzles_per_s"] =
      benchmark::Counter((double)n, benchmark::Counter::kIsIterationInvariantRate);
}

// Solves the first range(0) puzzles (0: all) with limit 2; the checksum sums
// every solution digit weighted by its cell, so a wrong answer shows.
static void BM_Solve17Clue(benchmark::State& state) {
  const std::vector<std::string>& list = puzzles();
  const size_t n = puzzles_to_run(state, list);
  if (n == 0) return;
  long unique = 0;
  u64 checksum = 0, calls = 0;
  for (auto _ : state) {
    unique = 0;
    checksum = 0;
    calls = 0;
    for (size_t i = 0; i < n; i++) {
      if (bt_solve_string(list[i].c_str()) == 1) unique++;
      calls += (u64)g_bt_calls;
      for (int c = 0; c < 81; c++) checksum += (u64)(c + 1) * (u64)g_bt_solutions[0][c];
    }
  }
  report_puzzles(state, n, unique, checksum);
  state.counters["levels"] = (double)calls;
}
BENCHMARK(BM_Solve17Clue)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond);

// The same puzzles through the counting search (as the clue tests of the
// generator call it); the checksum equals BM_Solve17Clue's.
static void BM_Count17Clue(benchmark::State& state) {
  const std::vector<std::string>& list = puzzles();
  const size_t n = puzzles_to_run(state, list);
  if (n == 0) return;
  long unique = 0;
  u64 checksum = 0;
  for (auto _ : state) {
    unique = 0;
    checksum = 0;
    for (size_t i = 0; i < n; i++) {
      for (int c = 0; c < 81; c++) g_clue_digits[c] = (char)(list[i][c] - '0');
      if (count_solutions_clues() == 1) unique++;
      for (int c = 0; c < 81; c++) checksum += (u64)(c + 1) * (u64)g_bt_solutions[0][c];
    }
  }
  report_puzzles(state, n, unique, checksum);
}
BENCHMARK(BM_Count17Clue)->Arg(1000)->Arg(0)->Unit(benchmark::kMillisecond);

static void BM_RandomGrid(benchmark::State& state) {
  seed_random(1);
  long grids = 0, attempts = 0;
  for (auto _ : state) {
    attempts++;
    grids += make_random_grid();
  }
  state.counters["grids"] = (double)grids;
  state.counters["attempts"] = (double)attempts;
  state.counters["grids_per_s"] = benchmark::Counter((double)grids, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomGrid);

// The candidate grid's count with limit 2, over the first 1000 puzzles
// (grids built beforehand: only the count is timed).
static void BM_CountSolutionsGrid(benchmark::State& state) {
  const std::vector<std::string>& list = puzzles();
  if (list.empty()) {
    state.SkipWithError("puzzles-17clue.txt not found");
    return;
  }
  size_t n = list.size() < 1000 ? list.size() : 1000;
  std::vector<std::string> grids;
  for (size_t i = 0; i < n; i++) {
    for (int c = 0; c < 81; c++) g_cell_digits[c] = (u8)(list[i][c] - '0');
    digits_to_grid();
    remove_peers_all();
    grids.emplace_back((const char*)g_grid, 729);
  }
  long unique = 0;
  for (auto _ : state) {
    unique = 0;
    for (const std::string& g : grids) {
      std::memcpy(g_grid, g.data(), 729);
      unique += count_solutions(2) == 1;
    }
  }
  state.counters["puzzles"] = (double)n;
  state.counters["unique"] = (double)unique;
  state.counters["puzzles_per_s"] =
      benchmark::Counter((double)n, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CountSolutionsGrid)->Unit(benchmark::kMillisecond);

// Accepting a 17-clue puzzle: the count and the minimality test of each clue.
static void BM_AcceptGrid17(benchmark::State& state) {
  static const char* p =
      "000000010400000000020000000000050604008000300001090000300400200050100000000807000";
  for (int c = 0; c < 81; c++) g_cell_digits[c] = (u8)(p[c] - '0');
  digits_to_grid();
  remove_peers_all();
  for (auto _ : state) accept_grid(3);
  state.counters["solutions"] = g_solution_count;
  state.counters["clues"] = g_nasa;
}
BENCHMARK(BM_AcceptGrid17);

// Clue sets with several solutions, as the generator meets them: a 17-clue
// puzzle with one or two clues taken away (every 7th of the list).
static const std::vector<std::string>& several_solution_clues() {
  static std::vector<std::string> list = [] {
    std::vector<std::string> out;
    const std::vector<std::string>& all = puzzles();
    for (size_t i = 0; i < all.size() && out.size() < 2000; i += 7) {
      std::string p = all[i];
      int taken = 0;
      for (size_t c = (i * 13) % 81, k = 0; k < 81 && taken < 1 + (int)(i % 2); k++, c = (c + 29) % 81)
        if (p[c] != '0') {
          p[c] = '0';
          taken++;
        }
      for (int c = 0; c < 81; c++) g_clue_digits[c] = (char)(p[c] - '0');
      if (count_solutions_clues() == 2) out.push_back(p);
    }
    return out;
  }();
  return list;
}

// Counts every clue set of the list once through the count-only entry; the
// checksum sums the counts, and the counters give the clues and the kernel's
// search levels per grid.
static u64 count_list(const std::vector<std::string>& list, u64* levels, u64* clues, bool alone = true) {
  u64 checksum = 0;
  *levels = *clues = 0;
  for (const std::string& p : list) {
    for (int c = 0; c < 81; c++) {
      g_clue_digits[c] = (char)(p[c] - '0');
      *clues += p[c] != '0';
    }
    checksum += (u64)(alone ? count_clues_only() : count_solutions_clues());
    *levels += (u64)g_bt_count_levels;
  }
  return checksum;
}

static void report_grids(benchmark::State& state, const std::vector<std::string>& list, u64 checksum, u64 levels,
                         u64 clues) {
  const double n = (double)list.size();
  state.counters["grids"] = n;
  state.counters["checksum"] = (double)checksum;
  state.counters["clues"] = (double)clues / n;
  state.counters["levels"] = (double)levels / n;
  state.counters["grids_per_s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
}

// Counting to 2 on those clue sets with the listing count (range(0) 0) or
// the count alone (1); the checksum sums the counts. levels is the count
// alone's search levels per grid.
static void BM_CountToTwoSeveral(benchmark::State& state) {
  const std::vector<std::string>& list = several_solution_clues();
  if (list.empty()) {
    state.SkipWithError("puzzles-17clue.txt not found");
    return;
  }
  const bool alone = state.range(0) != 0;
  u64 checksum = 0, levels = 0, clues = 0;
  for (auto _ : state) checksum = count_list(list, &levels, &clues, alone);
  count_list(list, &levels, &clues);
  state.SetLabel(alone ? "count alone" : "with listing");
  report_grids(state, list, checksum, levels, clues);
}
BENCHMARK(BM_CountToTwoSeveral)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same on unique 17-clue puzzles, for comparison: range(0) 0 the first
// 2,000 of the list, 1 the puzzles the clue sets above came from.
static void BM_CountToTwoUnique(benchmark::State& state) {
  const std::vector<std::string>& all = puzzles();
  if (all.empty()) {
    state.SkipWithError("puzzles-17clue.txt not found");
    return;
  }
  std::vector<std::string> list;
  const size_t step = state.range(0) ? 7 : 1;
  for (size_t i = 0; i < all.size() && list.size() < 2000; i += step) list.push_back(all[i]);
  u64 checksum = 0, levels = 0, clues = 0;
  for (auto _ : state) checksum = count_list(list, &levels, &clues);
  report_grids(state, list, checksum, levels, clues);
}
BENCHMARK(BM_CountToTwoUnique)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Like with like, as the generator and the minimality test meet them: minimal
// puzzles thinned from random grids (unique, range(0) 0), and the same
// puzzles with one clue taken away (several solutions, range(0) 1).
static const std::vector<std::string>& thinned_clues(bool less_one) {
  static std::vector<std::string> lists[2];
  if (lists[0].empty()) {
    init_bt_tables();
    g_rng_state = 0x7417ed5eedull;
    while (lists[0].size() < 1000) {
      CorpusPuzzle p;
      if (!thinned_random_grid(0, &p)) continue;
      std::string less = p.givens;
      for (size_t c = (lists[0].size() * 29) % 81;; c = (c + 1) % 81)
        if (less[c] != '0') {
          less[c] = '0';
          break;
        }
      lists[0].push_back(p.givens);
      lists[1].push_back(less);
    }
  }
  return lists[less_one ? 1 : 0];
}

static void BM_CountToTwoThinned(benchmark::State& state) {
  const std::vector<std::string>& list = thinned_clues(state.range(0) != 0);
  u64 checksum = 0, levels = 0, clues = 0;
  for (auto _ : state) checksum = count_list(list, &levels, &clues);
  state.SetLabel(state.range(0) ? "one clue less" : "minimal");
  report_grids(state, list, checksum, levels, clues);
}
BENCHMARK(BM_CountToTwoThinned)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
