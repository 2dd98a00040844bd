// Loading and indexing a full 2000-record puzzle file.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/engine.h"

namespace {

// A 2000-record file in a fresh directory, made once for all benchmarks.
struct BenchFile {
  std::string dir;
  BenchFile() {
    char tmpl[] = "/tmp/quelt_bench_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = tmpl;
    // The engine's path globals now point into the new directory, so a benchmark has to call
    // bench_file() before it loads or indexes.
    snprintf(g_home_dir, sizeof g_home_dir, "%s", dir.c_str());
    snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", dir.c_str());
    snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "bench.sud");
    u8* img = g_puzzle_out;
    std::memset(img, 0, PUZZLE_IMAGE_SIZE);
    // The record count is stored low byte first: 2000 is 0x7d0, giving 0xd0 and then 0x07.
    img[0] = (u8)(MAX_PUZZLES & 0xff);
    img[1] = (u8)(MAX_PUZZLES >> 8);
    img[8] = 1;
    for (int i = 0; i < MAX_PUZZLES; i++) {
      // Each record a different grid: one clue per row, shifted by the index.
      std::memset(g_grid, 2, sizeof g_grid);
      for (int r = 0; r < 9; r++) {
        // Record 3, r = 2 gives c = 5 and d = 2, so digit 3 at r3c6, grid index 162 + 45 + 2 =
        // 209.
        int c = (r + i) % 9, d = (r * 4 + i) % 9;
        std::memset(g_grid + r * 81 + c * 9, 0, 9);
        g_grid[r * 81 + c * 9 + d] = 1;
      }
      char name[32];
      snprintf(name, sizeof name, "Bench %d", i);
      build_puzzle_record(img + PUZZLE_HEADER_SIZE + PUZZLE_RECORD_SIZE * i, name,
                          PUZZLE_ID_VALID, 100000 + i);
    }
    std::string path = dir + "/bench.sud";
    FILE* f = std::fopen(path.c_str(), "wb");
    // With an item size of 1 fwrite returns bytes, so a short write aborts before anything is
    // measured.
    if (!f || std::fwrite(img, 1, PUZZLE_IMAGE_SIZE, f) != (size_t)PUZZLE_IMAGE_SIZE) std::abort();
    std::fclose(f);
  }
  ~BenchFile() {
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::perror("cleanup");
  }
};

BenchFile& bench_file() {
  // Built on the first call and kept for later ones; its destructor removes the directory at
  // normal exit.
  static BenchFile f;
  return f;
}

void BM_LoadEveryRecord(benchmark::State& state) {
  // Called ahead of the timed loop, so writing the file is not measured.
  bench_file();
  long loaded = 0, clues = 0;
  char name[CASE_NAME_SIZE];
  for (auto _ : state) {
    for (int i = 0; i < MAX_PUZZLES; i++) {
      loaded += load_puzzle(i, name, 1);
      // Checks one clue per record, in row i % 9, with the constructor's formulas: i = 10 gives r
      // = 1, c = 2, d = 5, index 104.
      clues += g_grid[i % 9 * 81 + (i % 9 + i) % 9 * 9 + (i % 9 * 4 + i) % 9] == 1;
    }
  }
  state.counters["records_per_s"] = benchmark::Counter((double)loaded, benchmark::Counter::kIsRate);
  state.counters["records_per_pass"] = (double)loaded / (double)state.iterations();
  state.counters["clues_found"] = (double)clues / (double)state.iterations();
}
BENCHMARK(BM_LoadEveryRecord)->Unit(benchmark::kMillisecond);

void BM_IndexFile(benchmark::State& state) {
  bench_file();
  long indexed = 0;
  for (auto _ : state) indexed += read_puzzle_index();
  state.counters["records_per_s"] = benchmark::Counter((double)indexed, benchmark::Counter::kIsRate);
  // Divided by the iterations, so the figure doesn't depend on how many passes the library chose.
  state.counters["records_per_pass"] = (double)indexed / (double)state.iterations();
}
BENCHMARK(BM_IndexFile)->Unit(benchmark::kMillisecond);

}  // namespace
