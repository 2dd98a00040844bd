#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/engine_lock.h"
#include "tests/wait_for.h"

namespace {

// Far longer than any wait of the test: a sleep that ends while the test
// waits has been ended by the bell.
const int LONG_SLEEP_MS = 30000;

// The engine's side on a thread of its own, holding the engine lock as the
// engine thread does, with one idle sleep in the middle.
struct SleepingEngine {
  std::atomic<int> state{0};  // 1 looked at the words, 2 woke up
  std::atomic<bool> release{false};
  std::thread t;
  explicit SleepingEngine(bool ring_after_look) {
    t = std::thread([this, ring_after_look] {
      std::lock_guard<std::mutex> hold(g_engine_lock);
      const u32 seen = engine_wake_count();
      // The GUI stores its input and rings between the look and the sleep.
      if (ring_after_look) engine_wake();
      state = 1;
      engine_idle_sleep_ms(LONG_SLEEP_MS, seen);
      state = 2;
      while (!release) std::this_thread::yield();
    });
  }
  ~SleepingEngine() {
    release = true;
    engine_wake();
    t.join();
  }
};

bool gui_try_lock() {
  EngineTryLock lock;
  return lock.owns();
}

TEST(EngineWake, RingEndsTheIdleSleep) {
  struct Case {
    const char* name;
    bool ring_after_look;
  } cases[] = {{"ring during the sleep", false}, {"ring before the sleep", true}};
  for (const Case& c : cases) {
    SleepingEngine engine(c.ring_after_look);
    ASSERT_TRUE(wait_for([&] { return engine.state.load() >= 1; })) << c.name;
    if (!c.ring_after_look) {
      // Asleep once the lock is free.
      ASSERT_TRUE(wait_for(gui_try_lock)) << c.name;
      engine_wake();
    }
    EXPECT_TRUE(wait_for([&] { return engine.state.load() == 2; })) << c.name;
  }
}

TEST(EngineWake, IdleSleepFreesTheLockAndTakesItBack) {
  SleepingEngine engine(false);
  ASSERT_TRUE(wait_for([&] { return engine.state.load() >= 1; }));
  // The GUI's try-lock succeeds while the engine sleeps ...
  EXPECT_TRUE(wait_for(gui_try_lock));
  EXPECT_EQ(engine.state.load(), 1);
  engine_wake();
  ASSERT_TRUE(wait_for([&] { return engine.state.load() == 2; }));
  // ... and fails once it has woken to work.
  EXPECT_FALSE(gui_try_lock());
}

TEST(EngineWake, EveryRingMovesTheCount) {
  const u32 before = engine_wake_count();
  engine_wake();
  engine_wake();
  EXPECT_EQ(engine_wake_count(), before + 2);
}

}  // namespace
