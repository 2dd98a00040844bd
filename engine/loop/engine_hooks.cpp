#include "engine/loop/engine_hooks.h"

#include "engine/core/hooks.h"
#include "engine/loop/command_loop.h"
#include "engine/render/chaos_graph.h"
#include "engine/render/status_panel.h"
#include "engine/solver/path_record.h"

void fill_engine_hooks() {
  g_hooks.view_step = view_loop;
  g_hooks.progress_begin = progress_begin;
  g_hooks.progress_set = progress_set;
  g_hooks.progress_end = progress_end;
  g_hooks.status_refresh = [] { set_status_values(g_status_mode); };
  g_hooks.finder_report = record_path;
  g_hooks.chaos_graph = draw_chaos_graph;
}
