/*
 * Fills the shared g_hooks table so that solver and search code can reach painting, status and the
 * view loop through pointers.
 */
#include "engine/loop/engine_hooks.h"

#include "engine/core/hooks.h"
#include "engine/loop/command_loop.h"
#include "engine/render/board_painter.h"
#include "engine/render/camera.h"
#include "engine/render/chaos_graph.h"
#include "engine/render/geometry.h"
#include "engine/render/status_panel.h"
#include "engine/render/view_handover.h"
#include "engine/solver/path_record.h"

// The order matters: the filled grid covers the old picture, the contents go on top, and the blit
// comes last.
static void repaint_board() {
  draw_board_grid(1);
  paint_board();
  blit_board();
}

void fill_engine_hooks() {
  // Solver and generator.
  g_hooks.status_labels = set_status_labels;
  g_hooks.status_values = set_status_values;
  g_hooks.reset_path_display = reset_path_display;
  g_hooks.select_draw_target = select_draw_target;
  g_hooks.repaint_board = repaint_board;
  g_hooks.board_posted = [] { return (int)g_board_posted.load(); };
  g_hooks.stop_spinning = [] { g_spinning = 0; };
  // Search.
  g_hooks.view_step = view_loop;
  g_hooks.progress_begin = progress_begin;
  g_hooks.progress_set = progress_set;
  g_hooks.progress_end = progress_end;
  // The mode is read when the hook runs, so a refresh follows the current g_status_mode.
  g_hooks.status_refresh = [] { set_status_values(g_status_mode); };
  g_hooks.finder_report = record_path;
  g_hooks.chaos_graph = draw_chaos_graph;
}
