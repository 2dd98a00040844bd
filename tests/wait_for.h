// Waiting in tests for what the engine thread does.
#pragma once
#include <chrono>
#include <thread>

// Polls cond every 10 ms for up to five seconds.
template <class F>
bool wait_for(F cond) {
  for (int i = 0; i < 500; i++) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return cond();
}
