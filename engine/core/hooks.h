// The calls through which lower floors show progress, repaint or hand a result
// up. The loop fills the table at start and tests fill what they need; a null
// entry does nothing, so a search runs the same with no painter behind it.
#pragma once
#include "engine/core/found_path.h"
#include "engine/core/types.h"

struct EngineHooks {
  // Solver and generator: the status panel, the path display and the board.
  void (*status_labels)(int mode);
  void (*status_values)(int mode);
  void (*reset_path_display)();
  void (*select_draw_target)(int board);
  // Draws the board grid and its contents into the board image and posts it.
  void (*repaint_board)();
  // Non-zero while the GUI has not yet taken the last posted board.
  int (*board_posted)();
  void (*stop_spinning)();
  // The search floor's: one frame of the view loop (a reduction's tested
  // set), the progress bar, the status panel's values shown again in its
  // mode, a found path handed to the path record, a chaos search's graph.
  int (*view_step)(int mode);
  int (*progress_begin)(int total, int segments);
  void (*progress_set)(int n);
  void (*progress_end)();
  void (*status_refresh)();
  int (*finder_report)(const FoundPath& path);
  void (*chaos_graph)(int start, u32 colour);
};

extern EngineHooks g_hooks;

inline void hook_status_labels(int mode) { if (g_hooks.status_labels) g_hooks.status_labels(mode); }
inline void hook_status_values(int mode) { if (g_hooks.status_values) g_hooks.status_values(mode); }
inline void hook_reset_path_display() { if (g_hooks.reset_path_display) g_hooks.reset_path_display(); }
inline void hook_select_draw_target(int board) {
  if (g_hooks.select_draw_target) g_hooks.select_draw_target(board);
}
inline void hook_repaint_board() { if (g_hooks.repaint_board) g_hooks.repaint_board(); }
inline int hook_board_posted() { return g_hooks.board_posted ? g_hooks.board_posted() : 0; }
inline void hook_stop_spinning() { if (g_hooks.stop_spinning) g_hooks.stop_spinning(); }
inline int hook_view_step(int mode) { return g_hooks.view_step ? g_hooks.view_step(mode) : 0; }
inline int hook_progress_begin(int total, int segments) {
  return g_hooks.progress_begin ? g_hooks.progress_begin(total, segments) : 0;
}
inline void hook_progress_set(int n) {
  if (g_hooks.progress_set) g_hooks.progress_set(n);
}
inline void hook_progress_end() {
  if (g_hooks.progress_end) g_hooks.progress_end();
}
inline void hook_status_refresh() {
  if (g_hooks.status_refresh) g_hooks.status_refresh();
}
// 0, as for a path the record refused, when nobody takes it.
inline int hook_finder_report(const FoundPath& path) {
  return g_hooks.finder_report ? g_hooks.finder_report(path) : 0;
}
inline void hook_chaos_graph(int start, u32 colour) {
  if (g_hooks.chaos_graph) g_hooks.chaos_graph(start, colour);
}
