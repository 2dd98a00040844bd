// The one engine lock. The engine thread holds it except while it sleeps
// between polls; GUI-thread calls into the engine take it with a try-lock and
// do nothing when the engine is busy.
#pragma once
#include <mutex>

extern std::mutex g_engine_lock;

// Sleeps ms milliseconds with the engine lock released (engine thread only).
void engine_sleep_ms(int ms);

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
