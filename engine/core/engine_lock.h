// The one engine lock. The engine thread holds it except while it sleeps
// between polls; GUI-thread calls into the engine take it with a try-lock and
// do nothing when the engine is busy.
#pragma once
#include <atomic>
#include <mutex>

#include "engine/core/types.h"

extern std::mutex g_engine_lock;

// Sleeps ms milliseconds with the engine lock released (engine thread only).
void engine_sleep_ms(int ms);
// Sleeps begun by engine_sleep_ms and engine_idle_sleep_ms.
extern std::atomic<u32> g_engine_sleeps;

// The idle poll's bell. The GUI rings it after it has stored input for the
// engine (request words, mouse and key words) and let go of the lock; the
// engine reads the ring count before it looks at the words, and its idle
// sleep ends at once when the count has moved since then, so a ring that
// comes between the look and the sleep is never lost.
u32 engine_wake_count();
// As engine_sleep_ms, but ends early once the ring count differs from seen
// (engine thread only).
void engine_idle_sleep_ms(int ms, u32 seen);
// Rings the bell (any thread).
void engine_wake();

// Try-lock for GUI-thread calls: owns() tells whether the call may go on.
class EngineTryLock {
 public:
  EngineTryLock() : held_(g_engine_lock.try_lock()) {}
  ~EngineTryLock() {
    if (held_) g_engine_lock.unlock();
  }
  EngineTryLock(const EngineTryLock&) = delete;
  EngineTryLock& operator=(const EngineTryLock&) = delete;
  bool owns() const { return held_; }

 private:
  bool held_;
};
