// The calls through which lower floors show progress, repaint or hand a result
// up. The loop fills the table at start and tests fill what they need; a null
// entry does nothing, so a search runs the same with no painter behind it.
#pragma once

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
