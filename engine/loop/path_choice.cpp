#include "engine/loop/path_choice.h"

#include <cstdio>
#include <cstring>

#include "engine/core/grid.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/undo_ring.h"
#include "engine/host.h"
#include "engine/search/path_ops.h"
#include "engine/render/board_painter.h"
#include "engine/render/cube_scene.h"
#include "engine/render/logic_diagram.h"
#include "engine/render/route_grid.h"
#include "engine/render/set_router.h"
#include "engine/render/status_panel.h"
#include "engine/search/cover_groups.h"
#include "engine/search/reduction.h"
#include "engine/solver/classifier.h"
#include "engine/solver/path_record.h"
#include "engine/solver/puzzle_checks.h"

std::atomic<i32> g_list_pick_pending{0};
i32 g_last_evaluated_path = -1;
i32 g_last_selected_path = -1;
i32 g_show_path_evals;
i32 g_path_solver_request;

// The logic of a path about to be shown, rebuilt by the first that applies:
// a pending path-solver request, the candidate marks, the reduction; else the
// path (or the active cover group) is only selected. True when a solver step
// was saved for it.
static bool reevaluate_logic(int n, PathRecord* p, bool by_flags, bool solver) {
  i32 request = g_path_solver_request;
  if (request) {
    g_path_solver_request = 0;
    run_path_solvers(n, 0, request == 1 ? 3 : 0);
    return false;
  }
  if (g_logic_opts & LOGIC_CAND_ENTRY) {
    path_mask_to_grid(n);
    reduce_from_marks(n);
    return false;
  }
  if (((g_logic_opts & LOGIC_TRUTH_ENTRY) && by_flags) || (g_logic_opts & LOGIC_AUTO)) {
    // Every stored path's lists share one start: list this path's sets
    // before the reduction reads them.
    select_path(p, 1);
    if (solver) shs_notify(SHS_LINK_STATUS, g_step_shown, 1);
    reduce_path(n, 1);
    p->flags &= ~(u32)PATH_REEVALUATE;
    if (solver) shs_notify(SHS_LINK_STATUS, -1, 0);
    if (solver && n == 0) {
      step_save(0);
      return true;
    }
    return false;
  }
  if ((g_logic_opts & LOGIC_COVER_GROUPS) && g_cover_group_count > 0)
    mark_cover_group(g_cover_group_cur);
  else
    select_path(p, 1);
  return false;
}

void show_path(int n, int flags) {
  clear_cell_draw_flags();
  std::memset(g_house_done, 0, sizeof g_house_done);
  std::memset(g_marker_done, 0, sizeof g_marker_done);
  clear_cand_colours();
  for (int k = 0; k < NCANDS; k++) g_logic_marks[k] &= (u8)~0x40;
  g_list_pick_pending = 0;
  if (g_path_count <= 0 || n < 0 || n >= g_path_count) return;
  PathRecord* p = &g_paths[n];
  g_cur_mask = p->cand_mask;
  if (flags & SHOW_PATH_DRAW_ONLY) {
    draw_path_scene(p, 1);
    return;
  }
  // The pair may have moved since (a puzzle load points it at the edit
  // buffer, a step load cuts the store): edits must reach the shown path.
  if (n != g_last_selected_path || g_base_bits != g_path_setbits + p->base_bits) {
    select_path_bits(n);
    g_last_selected_path = n;
  }
  bool solver = g_solver_open != 0;
  bool again_by_flags = (p->flags & PATH_REEVALUATE) || ((p->flags & 0x14400) == 0x14000 && solver);
  bool again = n != g_last_evaluated_path || again_by_flags;
  if (again) {
    g_stop_request = 0;
    g_show_path_evals++;
    g_last_evaluated_path = n;
    bool saved_step = reevaluate_logic(n, p, again_by_flags, solver);
    i32 r = reevaluate_path(n, 0);
    if (r != -999999 && r != -9) {
      classify_path(n, RANK_UNRATED, 1);
      std::snprintf(g_path_names[n], PATH_NAME_SIZE, "%s", g_logic_name);
      diagram_build(p);
      path_rating_key(p);
      if (solver && saved_step && step_matches_path(n)) {
        char caption[sizeof g_step_panel.title + PATH_NAME_SIZE + 16];
        std::snprintf(caption, sizeof caption, "%s[%d] %s. ", "path", (int)p->base_count, g_logic_name);
        std::snprintf(g_step_panel.title, sizeof g_step_panel.title, "%.199s", caption);
        shs_notify(SHS_REFRESH, SHS_UPDATE_PATH_SHOWN, 0);
      }
    }
    p->stage_short = (i16)g_step_shown;
    if (g_diag_first_show) recompare_diagram();
    if ((g_logic_opts & (LOGIC_CAND_ENTRY | LOGIC_TRUTH_ENTRY)) == (LOGIC_CAND_ENTRY | LOGIC_TRUTH_ENTRY))
      path_lists_to_edit_buffer(n);
    g_status_dirty.fetch_or(STATUS_VALUES);
    set_status_values(0);
  }
  g_logic_restored = 0;
  PathRecord* shown = &g_paths[g_cur_path >= 0 && g_cur_path < g_path_count ? g_cur_path : n];
  GBg(shown, 0);
  route_clear();
  route_path_sets(p);
  mark_path_routes(p);
  draw_path_scene(shown, (g_view_opts & VIEW_HIDE_LOGIC) ? 0 : 1);
  g_stop_request = 1;
  g_diag_first_show = 0;
}
