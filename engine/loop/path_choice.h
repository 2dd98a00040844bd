// Which stored path is shown and with what logic: show_path re-evaluates a
// path when it is new or marked for it, then hands it to the cube scene.
#pragma once
#include <atomic>

#include "engine/core/types.h"

// show_path flags.
enum : int { SHOW_PATH_DRAW_ONLY = 0x2 };

// Set by the solver window when the user picks a step or path line;
// show_path clears it when a fresh display starts. Both threads write it.
extern std::atomic<i32> g_list_pick_pending;
// The path evaluated and the path selected last by show_path (-1: none).
extern i32 g_last_evaluated_path;
extern i32 g_last_selected_path;
// Number of re-evaluations show_path has run.
extern i32 g_show_path_evals;
// Asks run_path_solvers for mode 3 on the next re-evaluation.
extern i32 g_path_solver_request;

void show_path(int path, int flags);
