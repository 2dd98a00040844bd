// SOLVE as the program runs it (the staged finder) over 17-clue puzzles and
// over minimal puzzles thinned from random grids: per puzzle the steps, the
// hardest step's truths and the time; in total the mean and largest time,
// the share solved to "Solution", the solver's own stopwatch against the
// wall clock, and the peak resident memory. FIND on a hard puzzle in paths
// per second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/fast_fixture.h"

namespace {

double peak_rss_mib() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return (double)ru.ru_maxrss / 1024.0;
}

void solver_setup(int finder) {
  headless_reset();
  // The engine measures the counter at its start; without it g_solve_ms
  // would use the lowest clamp and read far above the wall time.
  static const u64 ticks_per_ms = calibrate_ticks(read_tick, monotonic_us, 20000);
  g_ticks_per_ms = ticks_per_ms;
  init_fast_tables();
  g_search_mem_ready = 1;
  defs_set_defaults(g_defs);
  fill_default_selectors();
  build_method_index();
  build_method_order();
  g_shs_active_options = 0;
  g_truth_sizes = TRUTH_SIZES_AUTO;
  g_solver_open = 1;
  g_finder_mode = finder;
}

void load(const std::string& givens) {
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(givens[i] - '0');
  digits_to_grid();
  remove_peers_all();
  g_solution_count = count_solutions(2);
  if (g_solution_count == 1)
    std::memcpy(g_solution, g_bt_solutions[0], sizeof g_solution);
  else
    std::memset(g_solution, 0, sizeof g_solution);
  rebuild_model();
  step_set_top(0);
}

// Minimal puzzles: random complete grids with givens taken out in a random
// order while the puzzle stays unique.
std::vector<CorpusPuzzle> minimal_puzzles(int count) {
  std::vector<CorpusPuzzle> out;
  init_bt_tables();
  g_rng_state = 0x50175eedull;
  while ((int)out.size() < count) {
    CorpusPuzzle p;
    if (thinned_random_grid(0, &p)) out.push_back(p);
  }
  return out;
}

void solve_all(benchmark::State& state, const std::vector<CorpusPuzzle>& list, bool print) {
  solver_setup(0);
  int solved = 0, runs = 0;
  double total_ms = 0, max_ms = 0, stopwatch_ms = 0;
  long steps_total = 0;
  for (auto _ : state) {
    for (const CorpusPuzzle& p : list) {
      load(p.givens);
      auto t0 = std::chrono::steady_clock::now();
      solve_driver(1);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      int hardest = 0;
      for (int s = 0; s < g_step_top; s++)
        if (g_step_panels[s].truths > hardest) hardest = g_step_panels[s].truths;
      bool ok = g_solve_end == SOLVE_END_SOLUTION;
      solved += ok;
      runs++;
      steps_total += g_step_top;
      total_ms += ms;
      stopwatch_ms += g_solve_ms;
      if (ms > max_ms) max_ms = ms;
      if (print)
        std::printf("%s steps %3d hardest %2d %8.2f ms %s\n", p.givens.c_str(), g_step_top, hardest, ms,
                    ok ? "Solution" : "unsolved");
    }
  }
  state.counters["puzzles"] = runs;
  state.counters["mean_ms"] = runs ? total_ms / runs : 0.0;
  state.counters["max_ms"] = max_ms;
  state.counters["solved_share"] = runs ? (double)solved / runs : 0.0;
  state.counters["steps"] = (double)steps_total;
  // The solver's stopwatch counts finders and singles only: it stays below
  // the wall time, and far above zero.
  state.counters["stopwatch_share"] = total_ms > 0 ? stopwatch_ms / total_ms : 0.0;
  state.counters["peak_MiB"] = peak_rss_mib();
  g_solver_open = 0;
  g_stop_request = 1;
}

void BM_Solve17Clue(benchmark::State& state) {
  solve_all(state, read_corpus((int)state.range(0)), true);
}
BENCHMARK(BM_Solve17Clue)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SolveMinimal(benchmark::State& state) {
  solve_all(state, minimal_puzzles((int)state.range(0)), true);
}
BENCHMARK(BM_SolveMinimal)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);

// FIND in auto mode with the staged finder on the hardest-rated minimal
// puzzle of a small sample.
void BM_FindHard(benchmark::State& state) {
  std::vector<CorpusPuzzle> list = minimal_puzzles(20);
  solver_setup(0);
  const CorpusPuzzle* hard = &list[0];
  double best = -1;
  for (const CorpusPuzzle& p : list) {
    load(p.givens);
    double r = rate_puzzle(p.solution.c_str());
    if (r > best) {
      best = r;
      hard = &p;
    }
  }
  long paths = 0;
  double ms = 0;
  g_defs.shs_options |= SHS_AUTO;
  for (auto _ : state) {
    load(hard->givens);
    auto t0 = std::chrono::steady_clock::now();
    solve_driver(0);
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    paths += g_shs_found_count;
  }
  state.counters["rating"] = best;
  state.counters["paths"] = (double)paths;
  state.counters["paths_per_s"] = ms > 0 ? paths * 1000.0 / ms : 0.0;
  state.counters["peak_MiB"] = peak_rss_mib();
  g_solver_open = 0;
  g_stop_request = 1;
}
BENCHMARK(BM_FindHard)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
