/*
 * Counts ticks between a start and an elapsed call and measures how many make a millisecond. Each
 * stopwatch keeps its start in a global, so its start call must come first and a new one replaces
 * the old. Calibration pairs a tick reading with a clock reading, waits, and scales the
 * difference.
 */
#include "engine/core/stopwatch.h"

#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

u64 g_tick_start;
u64 g_tick_start2;
u64 g_tick_start_gui;
u64 g_ticks_per_ms = 200000;
u64 (*g_tick_source)() = nullptr;

u64 monotonic_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (u64)ts.tv_sec * 1000000u + (u64)ts.tv_nsec / 1000u;
}

u64 read_tick() {
  if (g_tick_source) return g_tick_source();
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  // Here a tick is a nanosecond, so a millisecond has 1,000,000, within the clamp.
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (u64)ts.tv_sec * 1000000000u + (u64)ts.tv_nsec;
#endif
}

void tick_start() { g_tick_start = read_tick(); }
u64 tick_elapsed() { return read_tick() - g_tick_start - TICK_READ_COST; }
void tick_start2() { g_tick_start2 = read_tick(); }
u64 tick_elapsed2() { return read_tick() - g_tick_start2 - TICK_READ_COST; }
void tick_start_gui() { g_tick_start_gui = read_tick(); }
u64 tick_elapsed_gui() { return read_tick() - g_tick_start_gui - TICK_READ_COST; }

// 12,000,000 ticks over 4,000 microseconds give 3,000,000. Zero elapsed time returns the lower
// limit instead of dividing by zero.
u64 ticks_per_ms_from(u64 ticks, u64 elapsed_us) {
  if (elapsed_us == 0) return 200000;
  // 128-bit product: a fast counter over a long wait must not overflow.
  unsigned __int128 per = (unsigned __int128)ticks * 1000u / elapsed_us;
  if (per <= 199999) return 200000;
  if (per > 9000000) return 9000000;
  return (u64)per;
}

TickCalibration calibration_begin(u64 (*tick)(), u64 (*now_us)()) {
  TickCalibration c;
  c.tick0 = tick();
  c.us0 = now_us();
  return c;
}

u64 calibration_end(const TickCalibration& begun, u64 (*tick)(), u64 (*now_us)(), u64 wait_us) {
  u64 t1 = now_us();
  while (t1 - begun.us0 < wait_us) t1 = now_us();
  u64 delta = tick() - begun.tick0;
  // The counts are unsigned, so a tiny delta must stop at 0, not wrap.
  delta = delta > TICK_READ_COST ? delta - TICK_READ_COST : 0;
  return ticks_per_ms_from(delta, t1 - begun.us0);
}

u64 calibrate_ticks(u64 (*tick)(), u64 (*now_us)(), u64 wait_us) {
  return calibration_end(calibration_begin(tick, now_us), tick, now_us, wait_us);
}
