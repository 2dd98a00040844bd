// CPU use of an idle engine thread: starts the engine headless, lets it poll
// for the benchmark's time, and reports process CPU per wall second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "engine/engine.h"

static double cpu_seconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

static void BM_IdleEngine(benchmark::State& state) {
  std::memset(g_grid, 2, sizeof g_grid);
  rabcode(1);
  while (!g_engine_idle) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    double c0 = cpu_seconds();
    auto w0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    cpu += cpu_seconds() - c0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
  }
  rabcode(2);
  state.counters["core_percent"] = 100.0 * cpu / wall;
  state.counters["passes"] = (double)g_pass_count.load();
}
BENCHMARK(BM_IdleEngine)->Iterations(2)->Unit(benchmark::kMillisecond);
