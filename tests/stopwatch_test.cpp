#include <gtest/gtest.h>

#include "engine/engine.h"

namespace {

struct RateCase {
  u64 ticks;
  u64 elapsed_us;
  u64 expected;
};

TEST(TickCalibration, ClampsAndScales) {
  const RateCase cases[] = {
      {79999999, 400000, 200000},      // below 200,000 per ms
      {80000000, 400000, 200000},      // exactly 200,000
      {80000400, 400000, 200001},
      {1200000000, 400000, 3000000},
      {3600000000, 400000, 9000000},
      {3600000400, 400000, 9000000},   // one past the top clamp
      {3600000800, 400000, 9000000},
      {3000000, 1000, 3000000},
      {0, 0, 200000},
  };
  for (const RateCase& c : cases)
    EXPECT_EQ(ticks_per_ms_from(c.ticks, c.elapsed_us), c.expected) << c.ticks << "/" << c.elapsed_us;
}

// Injected sources: a clock that advances 100 us a read and a counter that
// advances 3,000,000 ticks a read.
u64 s_fake_us, s_fake_ticks;
u64 fake_us() { return s_fake_us += 100; }
u64 fake_tick() { return s_fake_ticks += 3000000; }

TEST(TickCalibration, MeasuresWithInjectedSources) {
  s_fake_us = 0;
  s_fake_ticks = 0;
  // Counter reads: one at the start, one at the end; the clock is read 21 times.
  u64 rate = calibrate_ticks(fake_tick, fake_us, 2000);
  EXPECT_EQ(rate, (3000000u - 13) * 1000 / 2000);
}

// Work between the halves counts towards the wait: a long piece of work ends
// the measurement at once, a short one is topped up by the spin, and the rate
// is taken over the whole time.
struct SplitCase {
  u64 work_us;
  u64 clock_reads;  // by calibration_end
  u64 elapsed_us;
};

TEST(TickCalibration, WorkBetweenTheHalvesCountsTowardsTheWait) {
  const SplitCase cases[] = {
      {0, 20, 2000},
      {500, 15, 2000},
      {1950, 1, 2050},
      {1900, 1, 2000},
      {5000, 1, 5100},
  };
  for (const SplitCase& c : cases) {
    s_fake_us = 0;
    s_fake_ticks = 0;
    TickCalibration begun = calibration_begin(fake_tick, fake_us);
    s_fake_us += c.work_us;
    const u64 clock_before = s_fake_us;
    u64 rate = calibration_end(begun, fake_tick, fake_us, 2000);
    EXPECT_EQ((s_fake_us - clock_before) / 100, c.clock_reads) << c.work_us;
    EXPECT_EQ(rate, (3000000u - 13) * 1000 / c.elapsed_us) << c.work_us;
  }
}

TEST(TickCalibration, RealCounterGivesClampedRate) {
  u64 rate = calibrate_ticks(read_tick, monotonic_us, 2000);
  EXPECT_GE(rate, 200000u);
  EXPECT_LE(rate, 9000000u);
}

// A counter that advances 1000 ticks a read.
u64 s_counter;
u64 counter_tick() { return s_counter += 1000; }

struct StopwatchCase {
  const char* name;
  void (*start)();
  u64 (*elapsed)();
  const u64* start_word;
};

// Each stopwatch counts from its own start and takes the read cost off.
// The three start at different counts, so one that read another's start
// would be off by thousands.
TEST(Stopwatch, ElapsedSubtractsReadCost) {
  const StopwatchCase cases[] = {
      {"engine", tick_start, tick_elapsed, &g_tick_start},
      {"second", tick_start2, tick_elapsed2, &g_tick_start2},
      {"gui", tick_start_gui, tick_elapsed_gui, &g_tick_start_gui},
  };
  g_tick_source = counter_tick;
  s_counter = 0;
  for (const StopwatchCase& c : cases) c.start();
  for (size_t i = 0; i < 3; i++) EXPECT_EQ(*cases[i].start_word, 1000 * (i + 1)) << cases[i].name;
  // Reads 4, 5 and 6 of the counter.
  for (size_t i = 0; i < 3; i++) {
    u64 expected = 1000 * (i + 4) - 1000 * (i + 1) - TICK_READ_COST;
    EXPECT_EQ(cases[i].elapsed(), expected) << cases[i].name;
  }
  g_tick_source = nullptr;
  read_tick();
  EXPECT_EQ(s_counter, 6000u);  // the processor's counter is back
}

}  // namespace
