/*
 * Gives the tool-window state and hooks their storage and starting values. Each window pointer and
 * hook starts null and each flag at zero, so until a module stores its functions here the frame
 * finds nothing to call.
 */
#include "gui/frame/tool_windows.h"

#include "engine/engine.h"

char g_library_root[ROOT_PATH_SIZE];
char g_puzzle_root[PUZZLE_ROOT_SIZE];

wxWindow* g_solver_window = nullptr;
i32 g_solver_raised = 0;
wxWindow* g_nav_frame = nullptr;
std::atomic<i32> g_nav_open{0};
wxWindow* g_pfe_frame = nullptr;
i32 g_pfe_state = PFE_CLOSED;
i32 g_pfe_library_mode = 0;
i32 g_pfe_two_panes = 0;
// A row takes a root of up to 319 characters and its terminator; the assertion below stops the
// build if either root buffer outgrows it.
char g_pfe_roots[2][PFE_ROOT_SIZE];
static_assert((int)PFE_ROOT_SIZE >= (int)PUZZLE_ROOT_SIZE && (int)PFE_ROOT_SIZE >= (int)ROOT_PATH_SIZE);

wxWindow* (*g_make_solver_window)(wxWindow* parent) = nullptr;
wxWindow* (*g_make_explorer)(wxWindow* parent) = nullptr;
wxWindow* (*g_make_navigator)(wxWindow* parent) = nullptr;
void (*g_solver_refresh_settings)() = nullptr;
void (*g_solver_apply_interface_level)() = nullptr;
void (*g_solver_discard_kept)() = nullptr;
bool (*g_build_solver_ahead)(wxWindow* parent) = nullptr;
void (*g_nav_update_controls)() = nullptr;
int (*g_solver_notify)(int kind, int value, int flag) = nullptr;
void (*g_explorer_refresh_cases)(int mode) = nullptr;
