/*
 * Lists the fillings of a small set of rows and leaves the run globals describing them. small_run
 * reads the rows, each_truth_perm hands the fillings to Push one by one, and Push writes each into
 * a ring slot; the counts and the last perm's bits are set only once the listing is complete.
 */
#include "engine/search/small_run.h"

#include "engine/host.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"
#include "engine/search/truth_perms.h"

namespace {

struct Push {
  const TruthPerms& t;
  int count = 0;
  u64 last = 0;

  bool operator()(u64 chosen, u64) {
    if (++count > TruthPerms::MAX_PERMS) return false;
    CandBits& slot = g_perm_ring[g_perm_tail];
    cb_zero(slot);
    for (u64 m = chosen; m; m &= m - 1) cb_set(slot, t.bit[__builtin_ctzll(m)]);
    g_perm_tail = perm_next(g_perm_tail);
    last = chosen;
    return true;
  }
};

}  // namespace

i32 small_run(const i16* rows, int nrows, PathRecord* path) {
  if (g_stop_request.load()) return SMALL_RUN_TOO_LARGE;
  static TruthPerms s_t;
  TruthPerms& t = s_t;
  if (!read_truth_perms(rows, nrows, t) || t.rows == 0) return SMALL_RUN_TOO_LARGE;
  const u32 tail = g_perm_tail;
  Push push{t};
  if (!each_truth_perm(t, push)) {
    // Putting the tail back gives up the slots already written. The run's counts are still
    // untouched here, so the caller can go on to another kind of run.
    g_perm_tail = tail;
    return SMALL_RUN_TOO_LARGE;
  }
  g_dlx_depth_limit = 0;
  g_ur_kept_count = 0;
  // The matrix's columns: one for each truth candidate, one slack for each link.
  d_cans = t.cands + t.links;
  d_sets = nrows;
  d_perms = push.count;
  if (d_perms > g_dlx_perm_max) g_dlx_perm_max = d_perms;
  g_dlx_last_perms = d_perms;
  if (d_perms == 0) return DLX_RESULT_NO_PERM;
  cb_zero(g_sol_bits);
  for (u64 m = push.last; m; m &= m - 1) cb_set(g_sol_bits, t.bit[__builtin_ctzll(m)]);
  g_last_perm_count = d_perms;
  if (path) path->perm_count = d_perms;
  return 0;
}
