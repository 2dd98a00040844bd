// The explorer's tree listing over a big directory tree, its rebuild after a
// rename, and the case list of a full file.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

// 200 directories holding 250 files each that are no puzzle files, and one
// puzzle file per directory, made once.
struct BigTree {
  std::string root;
  // mkdtemp replaces the six X's in place, so the template has to be a writable array. The files
  // are created empty, and one that can't be opened is passed over silently.
  BigTree() {
    char tmpl[] = "/tmp/quelt_pfe_bench_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    root = tmpl;
    char path[512];
    for (int d = 0; d < 200; d++) {
      std::snprintf(path, sizeof path, "%s/dir%03d", root.c_str(), d);
      mkdir(path, 0755);
      for (int f = 0; f < 250; f++) {
        std::snprintf(path, sizeof path, "%s/dir%03d/note%03d.txt", root.c_str(), d, f);
        if (FILE* fp = std::fopen(path, "w")) std::fclose(fp);
      }
      std::snprintf(path, sizeof path, "%s/dir%03d/p.sud", root.c_str(), d);
      if (FILE* fp = std::fopen(path, "w")) std::fclose(fp);
    }
  }
  // Runs at normal process exit, because the one instance is a static local of big_tree().
  ~BigTree() {
    std::string cmd = "rm -rf '" + root + "'";
    if (std::system(cmd.c_str()) != 0) std::fputs("cleanup failed\n", stderr);
  }
};

// The tree is built on the first call and then shared. Callers take root before their timing loop,
// so the cost of making about 50,000 files stays out of the measurement.
BigTree& big_tree() {
  static BigTree t;
  return t;
}

void BM_ScanTree(benchmark::State& state) {
  const std::string& root = big_tree().root;
  std::vector<PfeEntry> entries;
  for (auto _ : state) {
    pfe_scan_tree(root.c_str(), &entries);
    benchmark::DoNotOptimize(entries.data());
  }
  state.counters["items"] = (double)entries.size();
}
BENCHMARK(BM_ScanTree)->Unit(benchmark::kMillisecond);

// Each iteration renames one directory with the clock paused, then times the scan. The name
// alternates: the first pass turns dir000 into dir000x, the second turns it back.
void BM_ScanTreeAfterRename(benchmark::State& state) {
  const std::string& root = big_tree().root;
  std::vector<PfeEntry> entries;
  const std::string a = root + "/dir000", b = root + "/dir000x";
  bool flip = false;
  for (auto _ : state) {
    state.PauseTiming();
    std::rename(flip ? b.c_str() : a.c_str(), flip ? a.c_str() : b.c_str());
    flip = !flip;
    state.ResumeTiming();
    pfe_scan_tree(root.c_str(), &entries);
    benchmark::DoNotOptimize(entries.data());
  }
  // After an odd number of iterations the directory is still called dir000x. Restoring the name
  // matters because the tree is shared and the next run again starts by renaming dir000.
  if (flip) std::rename(b.c_str(), a.c_str());
  state.counters["items"] = (double)entries.size();
}
BENCHMARK(BM_ScanTreeAfterRename)->Unit(benchmark::kMillisecond);

void BM_CaseLines(benchmark::State& state) {
  // Static because g_case_names keeps pointers into this array after the function returns.
  static char names[MAX_PUZZLES][32];
  for (int i = 0; i < MAX_PUZZLES; i++) {
    std::snprintf(names[i], sizeof names[i], "Case number %d", i);
    g_case_names[i] = names[i];
    g_case_url_flags[i] = (u8)(i % 7 == 0);
  }
  size_t lines = 0;
  for (auto _ : state) {
    // The list and its mirror in the other pane.
    std::vector<std::string> a = pfe_case_lines(MAX_PUZZLES, true, 3, true);
    // The copy duplicates every string and is timed along with the build, so the lines counter
    // covers both lists.
    std::vector<std::string> b = a;
    lines = a.size() + b.size();
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["lines"] = (double)lines;
}
BENCHMARK(BM_CaseLines)->Unit(benchmark::kMicrosecond);

// A directory of 1,000 files copied and then deleted, as the explorer's tree
// copy and delete do. The window repaints at each progress call, so the
// longest stretch between two calls (start and end included) is how long the
// window would go without repainting.
using Clock = std::chrono::steady_clock;
Clock::time_point s_last;
double s_gap_ms = 0;
int s_calls = 0;

// Keeps the longest time between successive calls. With calls 3, 5 and 12 ms after s_last was set,
// the gaps are 3, 2 and 7, so s_gap_ms ends at 7.
void note_progress(int) {
  const Clock::time_point now = Clock::now();
  s_gap_ms = std::max(s_gap_ms, std::chrono::duration<double, std::milli>(now - s_last).count());
  s_last = now;
  s_calls++;
}

void BM_CopyAndDeleteThousandFiles(benchmark::State& state) {
  char tmpl[] = "/tmp/quelt_pfe_copy_XXXXXX";
  if (!mkdtemp(tmpl)) std::abort();
  const std::string root = tmpl, src = root + "/src", dst = root + "/dst";
  mkdir(src.c_str(), 0755);
  char path[512];
  for (int f = 0; f < 1000; f++) {
    std::snprintf(path, sizeof path, "%s/case%04d.sud", src.c_str(), f);
    if (FILE* fp = std::fopen(path, "w")) {
      std::fputs("a small puzzle file of a few bytes\n", fp);
      std::fclose(fp);
    }
  }
  g_pfe_walk_progress = note_progress;
  double copy_gap = 0, delete_gap = 0;
  int copy_calls = 0, delete_calls = 0, failures = 0;
  for (auto _ : state) {
    s_gap_ms = 0;
    s_calls = 0;
    // Set last before the copy, so the first gap runs from the start of the copy to its first
    // progress call.
    s_last = Clock::now();
    if (sud_copy_dir(src.c_str(), dst.c_str(), SUD_COPY, SUD_IS_DIR) != SUD_DONE) failures++;
    // Closes the final stretch, from the last progress call to the return. This extra call is also
    // counted, hence the minus one below.
    note_progress(0);
    copy_gap = std::max(copy_gap, s_gap_ms);
    copy_calls = s_calls - 1;
    s_gap_ms = 0;
    s_calls = 0;
    s_last = Clock::now();
    // Deleting the copy also lets the next iteration start without dst.
    if (sud_copy_dir(dst.c_str(), nullptr, SUD_DELETE, SUD_IS_DIR | SUD_FORCED) != SUD_DONE) failures++;
    note_progress(0);
    delete_gap = std::max(delete_gap, s_gap_ms);
    delete_calls = s_calls - 1;
  }
  // Unhooked so that later directory walks in this process no longer call note_progress.
  g_pfe_walk_progress = nullptr;
  // The entry counts come from the last iteration, while the gaps are maxima over all of them.
  state.counters["copy_entries"] = copy_calls;
  state.counters["delete_entries"] = delete_calls;
  state.counters["copy_max_gap_ms"] = copy_gap;
  state.counters["delete_max_gap_ms"] = delete_gap;
  state.counters["failures"] = failures;
  std::string cmd = "rm -rf '" + root + "'";
  if (std::system(cmd.c_str()) != 0) std::fputs("cleanup failed\n", stderr);
}
BENCHMARK(BM_CopyAndDeleteThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace
