// A path's evaluation by exact cover: its truths and allowed covers as the
// rows of a matrix (or a small run where the logic is few plain rows), the
// perms' verdict, and the marks and counts the path keeps.
#include <cstdio>

#include "engine/core/path_store_access.h"
#include "engine/host.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"
#include "engine/search/small_run.h"
#include "engine/search/unique_rects.h"

// A path's evaluation without a matrix where its logic is few plain rows:
// small_run over its truths and allowed covers, SMALL_RUN_TOO_LARGE otherwise.
static i32 small_evaluation(const i16* truths, int nb, const i16* covers, int nc, PathRecord& p) {
  // As any run, it ends what a repeat could take again.
  dlx_forget_last_run();
  // SMALL_RUN_TOO_LARGE is no failure here: evaluate_path takes it as the sign to build the matrix
  // instead.
  if (!plain_run_options()) return SMALL_RUN_TOO_LARGE;
  i16 rows[MAX_RUN_ROWS];
  int nrows = 0;
  for (int k = 0; k < nb; k++) {
    // The low nine bits hold the set number. Entries that fail valid_set take no row, so they
    // don't count towards MAX_RUN_ROWS.
    const int s = truths[k] & 0x1ff;
    if (!valid_set(s)) continue;
    if (nrows == MAX_RUN_ROWS) return SMALL_RUN_TOO_LARGE;
    rows[nrows++] = (i16)(s | RUN_ROW_TRUTH);
  }
  for (int k = 0; k < nc; k++) {
    const int s = covers[k] & 0x1ff;
    if (!allowed_cover(s)) continue;
    if (nrows == MAX_RUN_ROWS) return SMALL_RUN_TOO_LARGE;
    rows[nrows++] = (i16)s;
  }
  return small_run(rows, nrows, &p);
}

// Returns 0 after a verdict, the path's flags when it has no truths, DLX_FAILED for a limit, bad
// assumption or illegal logic, and dlx_stop_value() for a stopped run. Bit 0 of flags asks for
// marks, which also need VIEW_MARK_LOGIC.
i32 evaluate_path(int path, int flags) {
  if (path < 0 || path >= MAX_PATHa) return DLX_FAILED;
  PathRecord& p = g_paths[path];
  g_dlx_path = &p;
  int nb = clamp_list(p.base_list, p.base_count, BASE_LISTS_SIZE);
  int nc = clamp_list(p.cover_list, p.cover_count, COVER_LISTS_SIZE);
  const i16* truths = nb ? &g_base_lists[p.base_list] : nullptr;
  const i16* covers = nc ? &g_cover_lists[p.cover_list] : nullptr;
  const int mark = (flags & 1) && (g_view_opts & VIEW_MARK_LOGIC) ? 1 : 0;
  dlx_begin(1);
  if (nb == 0) {
    p.flags |= PATH_EVALUATED;
    return (i32)p.flags;
  }
  dlx_raise_stamp();
  p.eval_values[1] = 0;
  const bool urs_on = g_ur_count > 0 && (g_logic_opts & LOGIC_USE_URS);
  // Truths that touch no cover and no other truth are left out, but only on lopsided paths: 9
  // truths with 3 covers qualify (9 - 3 = 6), 8 with 3 do not.
  const bool isolated = nb > 7 && nb - nc >= 6 && !urs_on;
  if (isolated) {
    cb_zero(g_cover_union);
    for (int k = 0; k < nc; k++) {
      int s = covers[k] & 0x1ff;
      if (allowed_cover(s)) cb_or(g_cover_union, g_set_bits[s]);
    }
  }
  // A candidate in two truths is counted twice, so the sum is never below the number of distinct
  // members. Truths of 3 and 4 members with 2 covers give 6 rows and 11 columns.
  int sum = 0;
  for (int k = 0; k < nb; k++) {
    int s = truths[k] & 0x1ff;
    if (valid_set(s)) sum += g_set_size[s];
  }
  d_rows = nb + nc + 2;
  d_cols = sum + nc + 2;
  // The small run takes every valid truth and has no test for unconnected ones, so isolated paths
  // go to the matrix.
  const i32 small = (flags & VERIFY_SMALL_RUN) && !isolated ? small_evaluation(truths, nb, covers, nc, p)
                                                             : SMALL_RUN_TOO_LARGE;
  const bool matrix = small == SMALL_RUN_TOO_LARGE;
  DlxMatrix* m = matrix ? dlx_new(d_rows, d_cols) : nullptr;
  bool limit = matrix && m == nullptr;
  if (limit) log_text("DLX A limit\n", LOG_NOTICE);
  int declared = 0;
  // This loop and the next also run without a matrix, since footprints, marks and roles are needed
  // either way.
  for (int k = 0; k < nb && !limit; k++) {
    int s = truths[k] & 0x1ff;
    if (!valid_set(s)) continue;
    if (isolated) {
      bool joined = cb_any_and(g_set_bits[s], g_cover_union);
      for (int j = 0; j < nb && !joined; j++) {
        int o = truths[j] & 0x1ff;
        if (j != k && valid_set(o)) joined = cb_any_and(g_set_bits[s], g_set_bits[o]);
      }
      if (!joined) continue;
    }
    if (matrix && dlx_add_set(m, s, DLX_KIND_TRUTH)) {
      log_text("DLX A limit\n", LOG_NOTICE);
      limit = true;
      break;
    }
    cb_or(g_truth_footprint, g_set_bits[s]);
    if (mark) dlx_mark_set_cands(s, 0x20);
    g_set_role[s] |= ROLE_TRUTH;
    declared++;
  }
  // With one connected truth or none left, the path ends as if it had hit the size limit.
  if (!limit && isolated && declared <= 1) limit = true;
  for (int k = 0; k < nc && !limit; k++) {
    int s = covers[k] & 0x1ff;
    if (!allowed_cover(s)) continue;
    cb_or(g_link_footprint, g_set_bits[s]);
    if (matrix && dlx_add_set(m, s, DLX_KIND_LINK)) {
      log_text("DLX A limit\n", LOG_NOTICE);
      limit = true;
      break;
    }
    g_set_role[s] |= (u8)(ROLE_LINK_ROW | (u8)ROLE_LINK);
    p.eval_values[1]++;
    if (mark) dlx_mark_set_cands(s, 0x10);
  }
  for (int k = 0; k < nc && !limit && matrix; k++) {
    int s = covers[k] & 0x1ff;
    if (!allowed_cover(s)) continue;
    if (add_link_slack(m, s)) {
      log_text("DLX A limit\n", LOG_NOTICE);
      limit = true;
    }
  }
  // Each limit above ends here, so the matrix is freed in one place; m is null when dlx_new gave
  // none.
  if (limit) {
    if (m) dlx_free(m);
    p.flags |= PATH_DLX_LIMIT | PATH_EVALUATED;
    return DLX_FAILED;
  }
  if (d_cans >= d_cols) log_text("d_cans>=d_cols", LOG_ERROR);
  if (d_sets >= d_rows) log_text("d_sets>=d_rows", LOG_ERROR);
  i32 r = small;
  if (matrix) {
    r = DLX_run(m, flags);
    dlx_free(m);
  }
  // A stopped run proved nothing: the path stays unevaluated.
  if (r == DLX_RESULT_STOPPED) return dlx_stop_value();
  if (r == DLX_RESULT_LIMIT) {
    log_text("DLX A limit\n", LOG_NOTICE);
    p.flags |= PATH_DLX_LIMIT | PATH_EVALUATED;
    return DLX_FAILED;
  }
  p.eval_values[2] = (i16)popcount_bits(&g_truth_footprint);
  // Stopped and limit results have already returned, so a negative value here means only a bad
  // assumption.
  if (r < 0) {
    log_text("Bad Assumption\n", LOG_NOTICE);
    p.flags |= PATH_BAD_ASSUMPTION;
    return DLX_FAILED;
  }
  if (r == DLX_RESULT_NO_PERM) {
    log_text("Illegal logic\n", LOG_NOTICE);
    std::snprintf(g_path_names[path], PATH_NAME_SIZE, "%s", "Illegal Logic");
    std::snprintf(g_logic_name, PATH_NAME_SIZE, "%s", "Illegal Logic");
    p.flags |= PATH_ILLEGAL;
    return DLX_FAILED;
  }
  g_ur_effect = 0;
  int kept = urs_on ? g_ur_kept_count : 0;
  i32 kill_with = 0, assign_with = 0;
  if (kept) {
    // The verdict as it would be with the breaking solutions as perms.
    u32 tail = g_perm_tail;
    // The kept solutions go in behind the tail until the ring is full, which is when the slot
    // after the tail is the head; the rest are left out of the comparison.
    for (int k = 0; k < kept && perm_next(g_perm_tail) != g_perm_head; k++) {
      g_perm_ring[g_perm_tail] = g_ur_kept[k];
      g_perm_tail = perm_next(g_perm_tail);
    }
    perms_result(path, PERMS_COUNT_ONLY);
    kill_with = g_kill;
    assign_with = g_assign_count;
    // Putting the tail back drops the added solutions, so the real verdict below sees only the
    // run's own perms.
    g_perm_tail = tail;
  }
  perms_result(path, mark);
  // Only counts are compared: 5 eliminations now against 2 with the breaking solutions sets
  // UR_EFFECT_ELIMS, while equal counts set nothing even if the lists differ.
  if (kept) {
    if (g_kill != kill_with) g_ur_effect |= UR_EFFECT_ELIMS;
    if (g_assign_count != assign_with) g_ur_effect |= UR_EFFECT_ASSIGNS;
  }
  // Flags of 1 run both steps, 9 only the hit count, 0 neither.
  if (flags) {
    p.eval_values[0] = perm_set_hits(covers, nc);
    if ((flags & 1) && !(flags & 8)) perm_vset_test(SET_V1);
  }
  p.flags |= PATH_EVALUATED;
  return 0;
}

// clear_stop is also passed on as the evaluation flags, so 1 asks for marks and the set test as
// well as clearing a pending stop.
i32 reevaluate_path(int n, int clear_stop) {
  if (clear_stop) g_stop_request = 0;
  reset_path_result(n);
  // The bit is cleared on all sets, not just this path's, so none carries over from an earlier
  // evaluation; the other bits stay.
  for (u16& f : g_set_flags) f &= (u16)~SETF_ALWAYS_FILLED;
  return evaluate_path(n, clear_stop);
}
