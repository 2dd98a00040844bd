// Waiting in tests for what the engine thread does.
#pragma once
#include <chrono>
#include <thread>

// Polls cond every 10 ms for up to two minutes: a loaded machine, or one
// running the ThreadSanitizer build, can be many times slower than an idle
// one. The limit only ends a wait whose condition never comes.
template <class F>
bool wait_for(F cond) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return cond();
}
