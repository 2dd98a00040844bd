// Runs the GUI thread's queues for a while inside a GUI test.
#pragma once
#include <wx/evtloop.h>
#include <wx/wx.h>

#include <chrono>
#include <thread>

// Dispatches pending events for ms milliseconds; with idle the idle handlers
// run after each round too.
inline void pump(int ms = 100, bool idle = false) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  while (std::chrono::steady_clock::now() < end) {
    while (loop && loop->Pending()) loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    if (idle) wxTheApp->ProcessIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
