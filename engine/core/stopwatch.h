// Stopwatches over the processor's time-stamp counter.
#pragma once
#include "engine/core/types.h"

// Cost of one counter read, taken off every elapsed count.
enum : int { TICK_READ_COST = 13 };

extern u64 g_tick_start;
extern u64 g_tick_start2;
extern u64 g_tick_start_gui;
extern u64 g_ticks_per_ms;
// When set, the counter the stopwatches read instead of the processor's
// (tests count ticks with it).
extern u64 (*g_tick_source)();

u64 read_tick();
void tick_start();
u64 tick_elapsed();
void tick_start2();
u64 tick_elapsed2();
void tick_start_gui();
u64 tick_elapsed_gui();

// Ticks per millisecond from a counter delta over elapsed_us microseconds,
// clamped to 200,000..9,000,000.
u64 ticks_per_ms_from(u64 ticks, u64 elapsed_us);

// Measures g_ticks_per_ms: spins until wait_us microseconds of now_us() have
// passed and counts tick() over that time. The sources are injectable for tests.
u64 calibrate_ticks(u64 (*tick)(), u64 (*now_us)(), u64 wait_us);

// The same measurement in two halves: work done between them counts towards
// the wait, and the end spins only for what is left of it.
struct TickCalibration {
  u64 tick0;
  u64 us0;
};
TickCalibration calibration_begin(u64 (*tick)(), u64 (*now_us)());
u64 calibration_end(const TickCalibration& begun, u64 (*tick)(), u64 (*now_us)(), u64 wait_us);
// Monotonic clock in microseconds.
u64 monotonic_us();
