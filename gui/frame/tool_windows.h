// The tool windows (solver window, puzzle file explorer, navigator): one
// instance each, held as a pointer and a flag, and the hooks through which
// the frame and its commands make and refresh them. Each tool window's
// module fills its hooks when the program starts. An unset maker logs that
// the window is not available; any other unset hook does nothing.
#pragma once
#include <atomic>

#include "engine/core/types.h"

class wxWindow;

// The puzzle and library roots the explorer opens, found at start-up.
enum : int { ROOT_PATH_SIZE = 300, PUZZLE_ROOT_SIZE = 320 };
extern char g_library_root[ROOT_PATH_SIZE];
extern char g_puzzle_root[PUZZLE_ROOT_SIZE];

enum : int {
  PFE_CLOSED = 0,
  PFE_PUZZLES = 1,
  PFE_SAMPLES = 2,
  PFE_EDIT_LIBRARY = 3,
  // Holds the puzzle root or the library root whole.
  PFE_ROOT_SIZE = 320,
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
// A notice to the solver window, as the engine's shs_notify gives it.
extern int (*g_solver_notify)(int kind, int value, int flag);
// The explorer's case list after the puzzle list was filled (its mode).
extern void (*g_explorer_refresh_cases)(int mode);
