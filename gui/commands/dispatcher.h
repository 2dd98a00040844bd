// The main frame's command handlers turn menu entries and toolbar buttons
// into request words for the engine or into tool windows. The tool windows
// (solver window, puzzle file explorer, navigator) are made through the
// factory hooks of gui/frame/tool_windows.h; an unset hook logs that the
// window is not available.
#pragma once
#include "engine/core/types.h"
#include "gui/frame/tool_windows.h"

class wxWindow;

enum : int {
  // Result of reload_last and reload_original for a valid puzzle index.
  RELOAD_VALID_INDEX = 14,
};


// What a command does with the mailbox: the word it stores (0 A, 1 B) and the
// value, and whether it first stops a running task. Exposed for the tests.
struct RequestCommand {
  int id;
  int word;  // 0 g_request_a, 1 g_request_b
  u32 value;
  int stop_first;
};
// The plain request commands of VekFrame::OnCommand; null when id is not one.
const RequestCommand* find_request_command(int id);
// Runs one id of VekFrame::OnCommand's table (no focus or selection work).
void run_frame_command(int id);

void raise_explorer(wxWindow* parent, int wanted_mode);
void finish_explorer_session(int restore);
// Opens a tool window through its hook, or logs that it is not available.
wxWindow* make_tool_window(wxWindow* (*maker)(wxWindow*), wxWindow* parent, const char* name);
// The common end of the main commands: selections cleared, focus to the frame.
void end_frame_command();
