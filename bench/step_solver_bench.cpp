// SOLVE as the program runs it (the staged finder) over 17-clue puzzles and
// over minimal puzzles thinned from random grids: per puzzle the steps, the
// hardest step's truths and the time; in total the mean and largest time,
// the share solved to "Solution", the solver's own stopwatch against the
// wall clock, and the peak resident memory. Per band of difficulty (the
// largest step's truths) the median and mean time over a sample of the
// 17-clue set and over minimal puzzles. FIND on a hard puzzle in paths per
// second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <time.h>

#include <algorithm>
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

// The truths of the last solve's largest step.
int largest_step_truths() {
  int h = 0;
  for (int s = 0; s < g_step_top; s++) h = std::max(h, (int)g_step_panels[s].truths);
  return h;
}

// sum with the last solve's steps (truths and covers) and its end folded in:
// a change that keeps the steps keeps the checksum.
u64 fold_solve(u64 sum) {
  for (int s = 0; s < g_step_top; s++)
    sum = sum * 31 + (u64)g_step_panels[s].truths * 7 + (u64)g_step_panels[s].covers;
  return sum * 131 + (u64)g_solve_end;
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
      const int hardest = largest_step_truths();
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

double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Every step-th puzzle of the 17-clue set.
std::vector<CorpusPuzzle> corpus_sample(int step) {
  std::vector<CorpusPuzzle> all = read_corpus(1 << 30), out;
  for (size_t i = 0; i < all.size(); i += (size_t)step) out.push_back(all[i]);
  return out;
}

struct Band {
  const char* name;
  int lo, hi;  // largest step's truths
};
const Band kBands[] = {{"1-2", 0, 2}, {"3-4", 3, 4}, {"5+", 5, 1 << 20}};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double mean(const std::vector<double>& v) {
  double t = 0;
  for (double x : v) t += x;
  return v.empty() ? 0 : t / v.size();
}

// Each puzzle solved range(1) times, its time the least (wall and thread
// CPU); per band and over all: puzzles, median, mean, and the mean of the
// slowest tenth. A checksum of the steps shows that a change keeps them.
// range(2) FPERM sweep workers.
void solve_bands(benchmark::State& state, const char* label, const std::vector<CorpusPuzzle>& list) {
  solver_setup(0);
  int rounds = (int)state.range(1);
  g_finder_workers = (int)state.range(2);
  // The first step shows path 0's counts as the last run left them.
  std::memset(&g_paths[0], 0, sizeof g_paths[0]);
  size_t n = list.size();
  std::vector<double> wall(n, 1e300), cpu(n, 1e300);
  std::vector<int> hardest(n, 0);
  u64 sum = 0;
  for (auto _ : state) {
    for (int r = 0; r < rounds; r++)
      for (size_t i = 0; i < n; i++) {
        load(list[i].givens);
        double c0 = thread_cpu_ms();
        auto t0 = std::chrono::steady_clock::now();
        solve_driver(1);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        double cms = thread_cpu_ms() - c0;
        wall[i] = std::min(wall[i], ms);
        cpu[i] = std::min(cpu[i], cms);
        hardest[i] = largest_step_truths();
        if (r == 0) sum = fold_solve(sum);
      }
  }
  auto report = [&](const char* band, const std::vector<double>& w, const std::vector<double>& c) {
    std::vector<double> slow = w;
    std::sort(slow.begin(), slow.end(), std::greater<double>());
    slow.resize((slow.size() + 9) / 10);
    std::printf("%-8s band %-4s puzzles %4zu  median %7.3f ms  mean %7.3f ms  slowest tenth %8.3f ms"
                "  (CPU median %7.3f mean %7.3f)\n",
                label, band, w.size(), median(w), mean(w), mean(slow), median(c), mean(c));
  };
  for (const Band& b : kBands) {
    std::vector<double> w, c;
    for (size_t i = 0; i < n; i++)
      if (hardest[i] >= b.lo && hardest[i] <= b.hi) {
        w.push_back(wall[i]);
        c.push_back(cpu[i]);
      }
    report(b.name, w, c);
    state.counters[std::string("median_ms_") + b.name] = median(w);
    state.counters[std::string("mean_ms_") + b.name] = mean(w);
  }
  report("all", wall, cpu);
  state.counters["median_ms"] = median(wall);
  state.counters["mean_ms"] = mean(wall);
  state.counters["checksum"] = (double)(sum % 1000000007ull);
  g_solver_open = 0;
  g_stop_request = 1;
  g_finder_workers = 0;
}

// Every 98th puzzle of the set (502 puzzles), each solved 3 times.
void BM_SolveBands17Clue(benchmark::State& state) {
  solve_bands(state, "17-clue", corpus_sample((int)state.range(0)));
}
BENCHMARK(BM_SolveBands17Clue)
    ->Args({98, 3, 0})
    ->Args({98, 3, 3})
    ->Args({98, 3, 5})
    ->Args({98, 3, 7})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Minimal puzzles thinned from random grids, each solved 3 times.
void BM_SolveBandsMinimal(benchmark::State& state) {
  solve_bands(state, "minimal", minimal_puzzles((int)state.range(0)));
}
BENCHMARK(BM_SolveBandsMinimal)
    ->Args({300, 3, 0})
    ->Args({300, 3, 3})
    ->Args({300, 3, 5})
    ->Args({300, 3, 7})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The solves of one pass over the list; kept out of line so that callgrind
// can count them alone (--toggle-collect='*solve_listed*').
[[gnu::noinline]] u64 solve_listed(const std::vector<CorpusPuzzle>& list) {
  // The first step shows path 0's counts as the last solve left them: each
  // pass starts from the same.
  std::memset(&g_paths[0], 0, sizeof g_paths[0]);
  u64 sum = 0;
  for (const CorpusPuzzle& p : list) {
    load(p.givens);
    solve_driver(1);
    sum = fold_solve(sum);
  }
  return sum;
}

// The middle half of the minimal puzzles' 3-4 band, the puzzles its median
// falls among. They are ordered by counts of their solve (steps of three or
// more truths, then all steps), not by time, so every build and machine
// takes the same puzzles. range(0) minimal puzzles, range(1) passes.
void BM_SolveMinimalBandMiddle(benchmark::State& state) {
  std::vector<CorpusPuzzle> all = minimal_puzzles((int)state.range(0));
  solver_setup(0);
  struct Ranked {
    int hard_steps, steps;
    size_t index;
  };
  std::vector<Ranked> band;
  for (size_t i = 0; i < all.size(); i++) {
    load(all[i].givens);
    solve_driver(1);
    const int hardest = largest_step_truths();
    int hard_steps = 0;
    for (int s = 0; s < g_step_top; s++) hard_steps += g_step_panels[s].truths >= 3;
    if (hardest >= 3 && hardest <= 4) band.push_back({hard_steps, g_step_top, i});
  }
  std::sort(band.begin(), band.end(), [](const Ranked& a, const Ranked& b) {
    if (a.hard_steps != b.hard_steps) return a.hard_steps < b.hard_steps;
    if (a.steps != b.steps) return a.steps < b.steps;
    return a.index < b.index;
  });
  std::vector<CorpusPuzzle> middle;
  for (size_t k = band.size() / 4; k < band.size() * 3 / 4; k++) middle.push_back(all[band[k].index]);
  const int passes = (int)state.range(1);
  u64 sum = 0;
  double ms = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < passes; r++) sum = solve_listed(middle);
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  const double solves = (double)middle.size() * passes * (double)state.iterations();
  state.counters["puzzles"] = (double)middle.size();
  state.counters["mean_ms"] = solves > 0 ? ms / solves : 0.0;
  state.counters["checksum"] = (double)(sum % 1000000007ull);
  g_solver_open = 0;
  g_stop_request = 1;
}
BENCHMARK(BM_SolveMinimalBandMiddle)->Args({300, 10})->Args({300, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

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
