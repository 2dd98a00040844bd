// The main frame's command handlers turn menu entries and toolbar buttons
// into request words for the engine or into tool windows. The tool windows
// (solver window, puzzle file explorer, navigator) are made by their own
// modules through the factory hooks below; an unset hook logs that the window
// is not available.
#pragma once
#include <atomic>

#include "engine/core/types.h"

class wxWindow;

enum : int {
  PFE_CLOSED = 0,
  PFE_PUZZLES = 1,
  PFE_SAMPLES = 2,
  PFE_EDIT_LIBRARY = 3,
  // Holds the puzzle root or the library root whole.
  PFE_ROOT_SIZE = 320,
  // Result of reload_last and reload_original for a valid puzzle index.
  RELOAD_VALID_INDEX = 14,
};

// Tool windows: one instance each, a pointer and a flag.
extern wxWindow* g_solver_window;
extern i32 g_solver_raised;
extern wxWindow* g_nav_frame;
// Read by the engine thread as well (refresh_tool_windows).
extern std::atomic<i32> g_nav_open;
extern wxWindow* g_pfe_frame;
extern i32 g_pfe_state;
extern i32 g_pfe_library_mode;
extern i32 g_pfe_two_panes;
extern char g_pfe_roots[2][PFE_ROOT_SIZE];
// The colours of user marks that "Clear ... User Marks" clears (12 all, 4 red,
// 8 blue) are the engine's g_grid_clear_mask.

// Factory hooks set by the tool windows' modules. Each maker creates and
// shows its window with parent and returns it.
extern wxWindow* (*g_make_solver_window)(wxWindow* parent);
extern wxWindow* (*g_make_explorer)(wxWindow* parent);
extern wxWindow* (*g_make_navigator)(wxWindow* parent);
// The solver window's settings refresh and interface-level adaptation, and
// the navigator's control refresh.
extern void (*g_solver_refresh_settings)();
extern void (*g_solver_apply_interface_level)();
// Lets go of the solver window kept hidden after a close, if any.
extern void (*g_solver_discard_kept)();
// Builds the solver window hidden for its first opening.
extern bool (*g_build_solver_ahead)(wxWindow* parent);
extern void (*g_nav_update_controls)();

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
