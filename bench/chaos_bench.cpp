// Chaotic set search: a set scan over sets 0..323 on three hard puzzles, and
// the retrace of the stored results.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/search/chaos_search.h"
#include "tests/data_file.h"

namespace {

// The first three 17-clue puzzles whose live candidates fit the bitset model.
const std::vector<std::string>& hard_puzzles() {
  // Read once and kept in a function static, so both benchmarks see the same puzzles. If the file
  // cannot be opened, the first getline fails and the list stays empty, which callers must test
  // for.
  static std::vector<std::string> list = [] {
    std::vector<std::string> out;
    std::ifstream in(data_file("puzzles-17clue.txt"));
    std::string line;
    while (out.size() < 3 && std::getline(in, line)) {
      // The file may have CRLF line ends; without this the line would be 82 characters long and
      // fail the length test below.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() == 81) out.push_back(line);
    }
    return out;
  }();
  return list;
}

// Builds the whole global state for one puzzle, in dependency order: digits, candidate grid, peer
// removal, solution, then the model the searches read. Returns false unless the puzzle has exactly
// one solution and the model holds at least one candidate, so callers must not search after a
// false result.
bool load(const std::string& givens) {
  std::memset(g_grid, 0, sizeof g_grid);
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(givens[i] - '0');
  digits_to_grid();
  remove_peers_all();
  // Limit 2 is enough to tell a unique puzzle from one with several solutions.
  g_solution_count = count_solutions(2);
  if (g_solution_count != 1) return false;
  for (int i = 0; i < 81; i++) g_solution[i] = g_bt_solutions[0][i];
  basic_check(0xf);
  rebuild_model();
  return g_bit_count > 0;
}

// The high-water mark of the whole process, so it includes whatever ran earlier. The label
// "VmHWM:" is 6 characters long, and atol skips the blanks after it and stops at the unit. Gives 0
// where /proc has no such line.
long peak_rss_kb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

void settings() {
  static bool calibrated = false;
  if (!calibrated) {
    g_ticks_per_ms = calibrate_ticks(read_tick, monotonic_us, 20000);
    calibrated = true;
  }
  g_logic_opts = 0;
  g_chaos_flags = CHAOS_TIME_LIMIT | CHAOS_PERM_LIMIT | CHAOS_TMARKS | CHAOS_MULTI_PICK;
  g_chaos_time = 500;
  g_chaos_max_perms = 200000;
  g_chaos_opts = 0;
  g_chaos_retrace_mode = 0;
  g_chaos_retrace_nodes = CHAOS_ALL_NODES;
  g_stop_request = 0;
}

}  // namespace

// One set search from every set 0..323 with live candidates, per puzzle.
static void BM_ChaosScanAllSets(benchmark::State& state) {
  const std::vector<std::string>& list = hard_puzzles();
  if (list.size() < 3) {
    state.SkipWithError("puzzles-17clue.txt not found");
    return;
  }
  settings();
  long searches = 0, found = 0, peak = 0;
  for (auto _ : state) {
    // Reset on every pass, so the counters describe one pass and not a sum.
    searches = found = peak = 0;
    for (const std::string& p : list) {
      if (!load(p)) continue;
      for (int s = 0; s < NHOUSES; s++) {
        // Sets without live candidates are not searched and do not count towards the rate.
        if (!g_set_size[s]) continue;
        searches++;
        if (set_search(s, 0) == CHAOS_FOUND) found++;
        if (g_chaos_peak_perms > peak) peak = g_chaos_peak_perms;
      }
    }
  }
  state.counters["searches"] = (double)searches;
  state.counters["found"] = (double)found;
  state.counters["searches/s"] =
      benchmark::Counter((double)searches, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_perms"] = (double)peak;
  state.counters["peak_rss_kb"] = (double)peak_rss_kb();
}
BENCHMARK(BM_ChaosScanAllSets)->Unit(benchmark::kMillisecond)->Iterations(1);

// Scan and retrace of the first puzzle; the time per retraced result.
static void BM_ChaosRetrace(benchmark::State& state) {
  const std::vector<std::string>& list = hard_puzzles();
  if (list.empty() || !load(list[0])) {
    state.SkipWithError("puzzles-17clue.txt not found");
    return;
  }
  settings();
  long results = 0, kept = 0;
  u64 retrace_ticks = 0;
  for (auto _ : state) {
    g_chaos_mode = CHAOS_MODE_SCAN;
    chaos_search(0, NHOUSES - 1, 1);
    results = g_chaos_result_count;
    chaos_results_pick();
    kept = 0;
    // The ticks cover the loop over the picked results alone; the benchmark's own time also
    // includes the scan.
    u64 t0 = read_tick();
    for (int i = 0; i < g_chaos_pick_count; i++) {
      ChaosResult* r = chaos_result_load(i);
      if (!r || trace_set_list(r->set_count)) continue;
      if (backtrack_min_sets(r->set_count, (int)g_chaos_retrace_nodes) == RETRACE_DONE) kept++;
    }
    retrace_ticks = read_tick() - t0;
  }
  state.counters["results"] = (double)results;
  state.counters["retraced"] = (double)kept;
  double ms = (double)retrace_ticks / (double)g_ticks_per_ms;
  // Entries that are skipped or not finished still add to the ticks, but the divisor is the
  // finished retraces: 600 ms with 30 kept gives 20 ms each.
  state.counters["per_retrace_ms"] = kept ? ms / (double)kept : 0;
}
BENCHMARK(BM_ChaosRetrace)->Unit(benchmark::kMillisecond)->Iterations(1);
