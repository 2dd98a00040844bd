// Mouse rotation of the 3D view through the engine thread: the pointer moves
// one step each time a frame has been handed over, as a steady drag does.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/engine_start.h"

namespace {

std::atomic<long> s_frames{0};

void count_frame(const HostCall& c) {
  if (c.name == "gui_callback" && !c.args.empty() && c.args[0] == 101) s_frames++;
}

// Runs fn as a GUI call does, once the engine lets go of its lock.
template <class F>
bool gui_call(F fn) {
  for (int i = 0; i < 5000; i++) {
    EngineTryLock lock;
    if (lock.owns()) {
      fn();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Waits for the frame after seen; false after a second without one.
bool next_frame(long seen) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (s_frames.load() <= seen) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

// Frames per second of a mouse rotation over range(0) pointer steps a
// round; the checksum sums the view angles at the end of a round.
static void BM_MouseRotationFrames(benchmark::State& state) {
  if (!start_engine_empty()) {
    state.SkipWithError("engine did not start");
    return;
  }
  headless_set_call_hook(count_frame);
  if (!gui_call([] {
        if (g_view_flags_req & VFLAG_BOARD) toggle_cube_view();
        g_mouse_rotate = 1;
      })) {
    state.SkipWithError("engine lock not free");
    return;
  }
  const int steps = (int)state.range(0);
  long frames = 0;
  double checksum = 0.0;
  for (auto _ : state) {
    int x = 500, dir = 1;
    for (int i = 0; i < steps; i++) {
      long seen = s_frames.load();
      x += 4 * dir;
      if (x > 800 || x < 300) dir = -dir;
      g_mouse_buttons = 1;
      g_mouse_x = x;
      g_mouse_y = 400 + (x & 63);
      engine_wake();
      if (!next_frame(seen)) {
        state.SkipWithError("no frame after a pointer step");
        break;
      }
      frames++;
    }
    checksum = (double)g_view_angle_x + (double)g_view_angle_y;
  }
  g_mouse_buttons = 0;
  gui_call([] { g_mouse_rotate = 0; });
  headless_set_call_hook(nullptr);
  rabcode(2);
  state.counters["frames"] = (double)frames;
  state.counters["checksum"] = checksum;
  state.counters["frames_per_s"] = benchmark::Counter((double)frames, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MouseRotationFrames)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
