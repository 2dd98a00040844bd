// The cover search's choice of the next set over a ring of 10,000 perms, the
// cover-group search on a path of about 30 truths and 80 covers, and the
// reduction of a path of about 20 truths and 60 covers.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/engine.h"
#include "tests/path_fixture.h"

// Linux gives ru_maxrss in kilobytes. It is the peak of the whole process, so an earlier benchmark
// can set it.
static double peak_rss_mib() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return (double)ru.ru_maxrss / 1024.0;
}

static const char* kPuzzle =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";

static void load_givens(const char* p) {
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(p[i] - '0');
  digits_to_grid();
  remove_peers_all();
  rebuild_model();
}

// A ring of 10,000 perms of a few footprint candidates each, the footprint
// spread over the whole grid so that every set meets it.
static void BM_ChooseNextSet(benchmark::State& state) {
  load_givens(kPuzzle);
  reset_perm_search(0);
  // A fixed seed, with the raw generator output reduced by modulo, gives the same ring on every
  // run and with every standard library.
  std::mt19937 rng(103);
  for (int b = 0; b < g_bit_count; b += 2) cb_set(g_perm_footprint, b);
  std::vector<int> foot;
  for (int b = 0; b < g_bit_count; b += 2) foot.push_back(b);
  g_perm_wrap = 0;
  g_perm_head = g_perm_prev_head = 0;
  for (int i = 0; i < 10000; i++) {
    CandBits& p = g_perm_ring[i];
    cb_zero(p);
    // Drawn with replacement, so a perm holds at most 12 candidates and fewer when a draw repeats.
    for (int k = 0; k < 12; k++) cb_set(p, foot[rng() % foot.size()]);
  }
  // The entries from head 0 up to, but not including, the tail are the waiting perms, here 0 to
  // 9999.
  g_perm_tail = 10000;
  int mode = (int)state.range(0);
  int chosen = -1;
  for (auto _ : state) {
    chosen = choose_next_set(SETS_EMPTY, mode);
    benchmark::DoNotOptimize(chosen);
  }
  int touching = 0;
  // Counts the sets sharing a candidate with the footprint; the break keeps a set from counting
  // once per matching word.
  for (int s = 0; s < NHOUSES; s++)
    for (int q = 0; q < 5; q++)
      if (g_set_bits[s].q[q] & g_perm_footprint.q[q]) {
        touching++;
        break;
      }
  state.counters["sets_meeting_footprint"] = touching;
  state.counters["live"] = g_bit_count;
  state.counters["chosen"] = chosen;
  state.counters["peak_MiB"] = peak_rss_mib();
  // Head and tail are made equal again so that the 10,000 perms do not stay queued for a later
  // benchmark.
  g_perm_head = g_perm_tail = g_perm_prev_head = 0;
}
BENCHMARK(BM_ChooseNextSet)->Arg(0)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);


static bool meets(int a, int b) {
  for (int q = 0; q < 5; q++)
    if (g_set_bits[a].q[q] & g_set_bits[b].q[q]) return true;
  return false;
}

// The cells of the puzzle with the fewest candidates as truths.
static std::vector<int> fewest_cells(int n) {
  std::vector<int> cells;
  for (int s = 162; s < 243; s++)
    if (g_set_size[s] >= 2) cells.push_back(s);
  // The stable sort leaves cells of equal size in cell order, so the choice of truths is the same
  // on every run. Fewer than n cells come back when the puzzle has fewer with two or more
  // candidates.
  std::stable_sort(cells.begin(), cells.end(), [](int a, int b) { return g_set_size[a] < g_set_size[b]; });
  if ((int)cells.size() > n) cells.resize(n);
  return cells;
}

static std::vector<int> houses_meeting(const std::vector<int>& truths) {
  std::vector<int> out;
  for (int s = 0; s < NHOUSES; s++) {
    // Cell sets are left out: the truths are cells, and two different cells share no candidate, so
    // the only cells met would be the truths themselves.
    if (s >= 162 && s < 243) continue;
    for (int t : truths)
      if (meets(s, t)) {
        out.push_back(s);
        break;
      }
  }
  return out;
}

static void BM_CoverGroups(benchmark::State& state) {
  load_givens(kPuzzle);
  std::vector<int> truths = fewest_cells(30);
  std::vector<int> covers = houses_meeting(truths);
  // The covers are in ascending set order, so the cut drops box sets first and keeps the row sets.
  if (covers.size() > 80) covers.resize(80);
  path_of(truths, covers);
  int r = (int)state.range(0);
  g_stop_request = 0;
  long pushes = 0;
  int groups = 0;
  for (auto _ : state) {
    groups = GBc(0, 0, r, r);
    // Read after each call and summed over all iterations; the pushes counter below divides the
    // sum back to one search.
    pushes += g_pbc_pushes;
  }
  state.counters["pushes_per_s"] = benchmark::Counter((double)pushes, benchmark::Counter::kIsRate);
  state.counters["pushes"] = (double)pushes / (double)state.iterations();
  state.counters["groups"] = groups;
  state.counters["truths"] = (double)truths.size();
  state.counters["covers"] = (double)covers.size();
  state.counters["peak_MiB"] = peak_rss_mib();
  g_stop_request = 1;
}
BENCHMARK(BM_CoverGroups)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

static void BM_ReducePath(benchmark::State& state) {
  load_givens(kPuzzle);
  std::vector<int> truths = fewest_cells(20);
  g_stop_request = 0;
  g_logic_opts = LOGIC_TRUTH_ENTRY;
  int reachable = 0, kept = 0;
  i32 rank = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The reduction works on the path itself, so every iteration starts from a fresh one with the
    // truths alone, built while the timer is paused.
    path_of(truths, {});
    state.ResumeTiming();
    rank = reduce_path(0, 0);
    state.PauseTiming();
    kept = g_paths[0].cover_count;
    // The reduction's set count includes the truths, so they are subtracted: a count of 80 with 20
    // truths leaves 60 covers, reported below as 62 verifications.
    reachable = g_reduce_count - (int)truths.size();
    state.ResumeTiming();
  }
  // One verification of the whole logic, the reference run, then one per cover.
  state.counters["verifications"] = 2 + reachable;
  state.counters["truths"] = (double)truths.size();
  state.counters["covers_reachable"] = reachable;
  state.counters["covers_kept"] = kept;
  state.counters["rank"] = rank;
  state.counters["peak_MiB"] = peak_rss_mib();
  g_stop_request = 1;
}
BENCHMARK(BM_ReducePath)->Unit(benchmark::kMillisecond);
