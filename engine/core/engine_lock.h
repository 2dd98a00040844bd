// The one engine lock. The engine thread holds it except while it sleeps
// between polls; GUI-thread calls into the engine take it with a try-lock and
// do nothing when the engine is busy.
#pragma once
#include <atomic>
#include <mutex>
#include <type_traits>

#include "engine/core/types.h"

extern std::mutex g_engine_lock;

enum : int {
  // Result of a gui_ entry point while the engine holds its lock.
  ENGINE_BUSY = -1,
};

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
  EngineTryLock() : held_(g_engine_lock.try_lock()) {
    if (held_) held_depth()++;
  }
  ~EngineTryLock() {
    if (!held_) return;
    held_depth()--;
    g_engine_lock.unlock();
  }
  EngineTryLock(const EngineTryLock&) = delete;
  EngineTryLock& operator=(const EngineTryLock&) = delete;
  bool owns() const { return held_; }
  // True while the calling thread holds the lock through an EngineTryLock: a
  // GUI call made inside another may read the engine's state, and must not
  // try the lock again.
  static bool held_here() { return held_depth() > 0; }

 private:
  static int& held_depth() {
    static thread_local int depth = 0;
    return depth;
  }
  bool held_;
};

// The body of every gui_ entry point: runs fn(args...) under a try-lock and
// returns its result (0 for a void fn), or ENGINE_BUSY with nothing run.
template <class F, class... A>
int gui_entry(F fn, A... args) {
  EngineTryLock hold;
  if (!hold.owns()) return ENGINE_BUSY;
  if constexpr (std::is_void_v<std::invoke_result_t<F, A...>>) {
    fn(args...);
    return 0;
  } else {
    return fn(args...);
  }
}
