// The fast finders: a PSTEP rating (the generator's inner loop) over 17-clue
// puzzles and over random grids thinned to 20, 25 and 30 clues, truths placed
// per second by PSTEP and PRANK, the rebuild of the compressed index with its
// node list, and FPERM sweeps with the resident memory they leave.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "tests/fast_fixture.h"

namespace {

struct Puzzle {
  std::string givens, solution;
};

std::vector<Puzzle> corpus_17(int count) {
  std::vector<Puzzle> out;
  std::ifstream p(data_file("puzzles-17clue.txt"));
  std::ifstream s(data_file("puzzles-17clue.solutions.txt"));
  std::string a, b;
  while ((int)out.size() < count && std::getline(p, a) && std::getline(s, b))
    if (a.size() >= 81 && b.size() >= 81) out.push_back({a.substr(0, 81), b.substr(0, 81)});
  return out;
}

// Random complete grids thinned toward `clues` givens in a random cell
// order, a given going only while the puzzle stays unique (the rating needs
// one solution), so the lowest targets stop a few clues above.
std::vector<Puzzle> thinned(int clues, int count, double* clue_avg) {
  std::vector<Puzzle> out;
  init_bt_tables();
  g_rng_state = 0x5eed0000ull + (u64)clues;
  long total = 0;
  while ((int)out.size() < count) {
    CorpusPuzzle p;
    int left = thinned_random_grid(clues, &p);
    if (left == 0) continue;
    total += left;
    out.push_back({p.givens, p.solution});
  }
  *clue_avg = (double)total / count;
  return out;
}

struct RateTotals {
  long puzzles = 0, skipped = 0, steps = 0, hardest_sum = 0;
};

// The rating's loop: singles, then for sizes 1 to 30 the first candidate
// false in the solution that PSTEP proves false with that many truths; it is
// removed and the loop goes on. Returns the hardest step, or -1 when the
// grid does not fit the index.
int rate_like(const Puzzle& p, RateTotals& t) {
  g_record_mode = RECORD_RATING;
  g_finder_truth_exclude = 0;
  g_finder_single_digit = 0;
  g_pstep_group_links = g_pstep_internal_loops = g_pstep_overlap_truths = 0;
  g_singles_pending = 0;
  solver_from_text(p.givens.c_str());
  compress_candidates(0);
  g_finder_truth_sizes = 60;
  int r = fast_singles();
  if (r < 0 || r == 81) return 0;
  if (compress_candidates(0) < 0) return -1;
  int hardest = 0;
  for (g_solve_step = 0; g_solve_step < 255; g_solve_step++) {
    int found = 0, target = -1;
    for (int s = 1; s <= 30 && !found; s++)
      for (int i = 0; i < g_fast_count && !found; i++) {
        int x = g_fast_cand[i];
        if (!(g_fast_masks[x / 9] >> (x % 9) & 1) || p.solution[x / 9] - '1' == x % 9) continue;
        found = search_pstep(i, s, 1);
        if (found) target = x;
      }
    if (!found) return 0;
    t.steps++;
    if (found > hardest) hardest = found;
    g_singles_pending = 0;
    remove_candidate(target);
    if (g_singles_pending) {
      if (fast_singles() < 0) return 0;
      if (compress_candidates(0) < 0) return -1;
    }
    if (g_fast_placed == 81) break;
  }
  return hardest;
}

void rate_all(benchmark::State& state, const std::vector<Puzzle>& list) {
  init_fast_tables();
  g_search_mem_ready = 1;
  g_stop_request = 0;
  RateTotals t;
  g_finder_steps = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const Puzzle& p : list) {
      int h = rate_like(p, t);
      if (h < 0) {
        t.skipped++;
        continue;
      }
      t.puzzles++;
      t.hardest_sum += h;
    }
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  state.counters["ms_per_puzzle"] = t.puzzles ? ms / (double)t.puzzles : 0.0;
  state.counters["puzzles"] = (double)t.puzzles;
  state.counters["too_many_cands"] = (double)t.skipped;
  state.counters["steps"] = (double)t.steps;
  state.counters["truths"] = (double)g_finder_steps;
  state.counters["hardest_sum"] = (double)t.hardest_sum;
  g_record_mode = 0;
  g_stop_request = 1;
}

void BM_Rate17Clue(benchmark::State& state) { rate_all(state, corpus_17(50)); }
BENCHMARK(BM_Rate17Clue)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RateThinned(benchmark::State& state) {
  double clues = 0;
  std::vector<Puzzle> list = thinned((int)state.range(0), 10, &clues);
  rate_all(state, list);
  state.counters["clues_avg"] = clues;
}
BENCHMARK(BM_RateThinned)->Arg(20)->Arg(25)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every candidate false in the solution, sizes 1 to 4, one path each.
void sweep(benchmark::State& state, int kernel) {
  init_fast_tables();
  g_search_mem_ready = 1;
  g_stop_request = 0;
  g_record_mode = RECORD_RATING;
  g_finder_truth_sizes = TRUTH_SIZES_AUTO;
  g_finder_truth_exclude = 0;
  g_finder_perm_max = 30;
  g_finder_mode = kernel;
  std::vector<Puzzle> list = corpus_17(40);
  long found = 0, calls = 0;
  g_finder_steps = 0;
  for (auto _ : state) {
    for (const Puzzle& p : list) {
      solver_from_text(p.givens.c_str());
      compress_candidates(0);
      if (fast_singles() < 0 || compress_candidates(COMPRESS_NODES) < 0) continue;
      for (int i = 0; i < g_fast_count; i++) {
        int x = g_fast_cand[i];
        if (p.solution[x / 9] - '1' == x % 9) continue;
        for (int L = 1; L <= 4; L++) {
          calls++;
          int r = kernel == FINDER_PSTEP ? search_pstep(i, L, 1)
                  : kernel == FINDER_PRANK ? search_prank(i, L, 1)
                                           : search_fperm(i, L, 1);
          if (r) {
            found++;
            break;
          }
        }
      }
    }
  }
  state.counters["truths_per_s"] = benchmark::Counter((double)g_finder_steps, benchmark::Counter::kIsRate);
  state.counters["calls"] = (double)calls;
  state.counters["proved_false"] = (double)found;
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["peak_MiB"] = (double)ru.ru_maxrss / 1024.0;
  g_finder_mode = 0;
  g_record_mode = 0;
  g_stop_request = 1;
}

void BM_PstepSweep(benchmark::State& state) { sweep(state, FINDER_PSTEP); }
BENCHMARK(BM_PstepSweep)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_PrankSweep(benchmark::State& state) { sweep(state, FINDER_PRANK); }
BENCHMARK(BM_PrankSweep)->Unit(benchmark::kMillisecond)->Iterations(1);
// FPERM last: its peak shows how little of the 640 MiB of tables it touches.
void BM_FpermSweep(benchmark::State& state) { sweep(state, FINDER_FPERM); }
BENCHMARK(BM_FpermSweep)->Unit(benchmark::kMillisecond)->Iterations(1);

// One rebuild of the compressed index with its node list, as every solver
// step does.
void BM_CompressWithNodes(benchmark::State& state) {
  init_fast_tables();
  std::vector<Puzzle> list = corpus_17(1);
  solver_from_text(list[0].givens.c_str());
  compress_candidates(0);
  fast_singles();
  long nodes = 0, cands = 0;
  for (auto _ : state) {
    cands += compress_candidates(COMPRESS_NODES);
    nodes += g_fast_node_count;
  }
  state.counters["cands"] = (double)g_fast_count;
  state.counters["nodes"] = (double)g_fast_node_count;
  state.counters["rebuilds_per_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
  benchmark::DoNotOptimize(nodes + cands);
}
BENCHMARK(BM_CompressWithNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
