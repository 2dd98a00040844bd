// The application object: start-up checks, settings, main window, engine.
#pragma once
#include <wx/timer.h>
#include <wx/wx.h>

#include "engine/core/types.h"
#include "gui/frame/tool_windows.h"

class MyApp : public wxApp {
 public:
  ~MyApp() override;
  bool OnInit() override;
  int OnExit() override;
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnMouseWheel(wxMouseEvent& event);
  // Closes the main frame after SIGTERM, SIGINT or SIGHUP.
  void OnSignalTimer(wxTimerEvent& event);
  // Builds the solver window ahead, hidden, once the first board shows.
  void OnIdle(wxIdleEvent& event);
  // Notes every event that may leave input for the engine (note_engine_input).
  int FilterEvent(wxEvent& event) override;

 private:
  // Set once this run's settings are read: a run that never got that far
  // (no display, a start-up error) writes no settings file at its end.
  bool m_defs_loaded = false;
  DECLARE_EVENT_TABLE()
};

DECLARE_APP(MyApp)

enum : int {
  SIGNAL_TIMER_ID = 7990,
  // How often the GUI thread looks for a caught close signal.
  SIGNAL_POLL_MS = 100,
};


// Clamps a saved frame position to the screen (each coordinate at least 0,
// at most the screen size - 40).
void clamp_frame_position(int* x, int* y, int screen_w, int screen_h);
