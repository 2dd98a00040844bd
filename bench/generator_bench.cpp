// Puzzle generator: iterations and ratings per second in free mode, the time
// to a first kept puzzle near 22 clues, and hard puzzles made per minute.
#include <benchmark/benchmark.h>

#include "engine/engine.h"

namespace {

int s_stop_after;
int s_seen;
bool s_stop_at_first_best;

void stop_hook() {
  ++s_seen;
  if (s_seen >= s_stop_after || (s_stop_at_first_best && g_gen_improvements > 0)) g_stop_request = 1;
}

void prepare() {
  init_bt_tables();
  init_box_tables();
  init_fast_tables();
  g_search_mem_ready = 1;
  static bool calibrated = false;
  if (!calibrated) {
    g_ticks_per_ms = calibrate_ticks(read_tick, monotonic_us, 20000);
    calibrated = true;
  }
  g_gen_iteration_hook = stop_hook;
}

int clues() {
  int n = 0;
  for (int k = 0; k < NCANDS; k++) n += (g_grid[k] & 3) == 1;
  return n;
}

}  // namespace

// A fixed number of iterations in free mode with target 20 and a fixed seed;
// the counters show the work (iterations, ratings, best rating) beside the
// share of time spent rating.
static void BM_GeneratorFreeIterations(benchmark::State& state) {
  prepare();
  int iterations = (int)state.range(0);
  double rating_share = 0, best = 0;
  long ratings = 0, improvements = 0;
  u64 total_ticks = 0;
  for (auto _ : state) {
    seed_random(12345);
    g_gen_opts = 20;
    s_seen = 0;
    s_stop_after = iterations;
    s_stop_at_first_best = false;
    u64 t0 = read_tick();
    generate_puzzle();
    u64 ticks = read_tick() - t0;
    total_ticks += ticks;
    ratings = g_gen_ratings;
    improvements = g_gen_improvements;
    best = g_best_rating;
    rating_share = ticks ? (double)g_gen_rating_ticks / (double)ticks : 0;
  }
  state.counters["iterations/s"] = benchmark::Counter((double)iterations, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ratings/s"] = benchmark::Counter((double)ratings, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["ratings"] = (double)ratings;
  state.counters["improvements"] = (double)improvements;
  state.counters["best"] = best;
  state.counters["rating_share"] = rating_share;
  (void)total_ticks;
  g_gen_iteration_hook = nullptr;
}
BENCHMARK(BM_GeneratorFreeIterations)->Arg(300)->Unit(benchmark::kMillisecond);

// Time to the first kept puzzle of a free run (22-23 clues), over ten seeds.
static void BM_GeneratorFirstPuzzle(benchmark::State& state) {
  prepare();
  long made = 0, clue_sum = 0;
  for (auto _ : state) {
    made = clue_sum = 0;
    for (int seed = 1; seed <= 10; seed++) {
      seed_random((u64)seed * 7919);
      g_gen_opts = 20;
      s_seen = 0;
      s_stop_after = 20000;
      s_stop_at_first_best = true;
      generate_puzzle();
      if (g_best_rating >= 0) {
        made++;
        clue_sum += clues();
      }
    }
  }
  state.counters["puzzles"] = (double)made;
  state.counters["mean_clues"] = made ? (double)clue_sum / (double)made : 0;
  state.counters["per_puzzle_s"] = benchmark::Counter(10.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
  g_gen_iteration_hook = nullptr;
}
BENCHMARK(BM_GeneratorFirstPuzzle)->Unit(benchmark::kMillisecond)->Iterations(1);

// Puzzles of rating 5 or more made per minute (each run capped at 3000
// iterations).
static void BM_GeneratorRating5(benchmark::State& state) {
  prepare();
  long made = 0, runs = 0;
  u64 ticks = 0;
  for (auto _ : state) {
    made = runs = 0;
    u64 t0 = read_tick();
    for (int seed = 1; seed <= 5; seed++) {
      seed_random((u64)seed * 104729);
      g_gen_opts = 5;
      s_seen = 0;
      s_stop_after = 3000;
      s_stop_at_first_best = false;
      generate_puzzle();
      runs++;
      if (g_best_rating >= 5) made++;
    }
    ticks = read_tick() - t0;
  }
  double minutes = g_ticks_per_ms ? (double)ticks / (double)g_ticks_per_ms / 60000.0 : 0;
  state.counters["runs"] = (double)runs;
  state.counters["rating5_made"] = (double)made;
  state.counters["per_minute"] = minutes > 0 ? (double)made / minutes : 0;
  g_gen_iteration_hook = nullptr;
}
BENCHMARK(BM_GeneratorRating5)->Unit(benchmark::kMillisecond)->Iterations(1);
