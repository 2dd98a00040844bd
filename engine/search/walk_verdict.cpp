#include "engine/search/walk_verdict.h"

#include <cstring>

#include "engine/core/cand_bitset.h"
#include "engine/core/grid.h"
#include "engine/core/path_store.h"
#include "engine/host.h"
#include "engine/search/cand_bits.h"
#include "engine/search/exact_cover.h"
#include "engine/search/fast_index.h"
#include "engine/search/perms.h"
#include "engine/search/truth_perms.h"

namespace {

// The reference's part in the run: its candidates among the truths, and
// the candidates of the links outside them.
struct Logic {
  TruthPerms t;
  // Truth candidates the reference eliminates or assigns.
  u64 ref_elims = 0, ref_assigns = 0;
  // The reference's eliminations outside the truths that lie in a link: a
  // perm leaving all their links open lets one be true.
  int open_elims = 0;
  u64 open_fills[TruthPerms::MAX_ITEMS];
  // Each is eliminated when every perm holds one of its link partners (those
  // among the truths); those that are neither partnered nor eliminated by
  // the reference are left out.
  int outside = 0;
  int outside_bit[TruthPerms::MAX_ITEMS];
  u64 partners[TruthPerms::MAX_ITEMS];
  u64 has_partners = 0;
};

struct Perms {
  const Logic& L;
  int total = 0;
  // Perms holding no eliminated and every assigned reference candidate: a
  // run stopped at a conflict has counted at most these (a perm that only
  // leaves an eliminated candidate's links open is counted before the
  // solution that takes it).
  int clean = 0;
  bool conflict = false, over = false;
  u64 seen = 0, every = ~0ull, eliminated;

  explicit Perms(const Logic& l) : L(l), eliminated(l.has_partners) {}

  bool operator()(u64 chosen, u64 filled) {
    if (++total > TruthPerms::MAX_PERMS) {
      over = true;
      return false;
    }
    const bool held = (chosen & L.ref_elims) || (L.ref_assigns & ~chosen);
    bool breaks = held;
    for (int e = 0; e < L.open_elims && !breaks; e++) breaks = !(L.open_fills[e] & filled);
    conflict |= breaks;
    clean += !held;
    seen |= chosen;
    every &= chosen;
    for (u64 left = eliminated; left; left &= left - 1) {
      const int c = __builtin_ctzll(left);
      if (!(chosen & L.partners[c])) eliminated &= ~(1ull << c);
    }
    return true;
  }
};

// A walk's run that only enumerates its rows.
bool plain_run(int mode) {
  if ((mode & ~(int)VERIFY_REQUIRE_COVER) != VERIFY_CHECK_REF) return false;
  return !g_stop_request.load() && plain_run_options();
}

// The truth candidates of house h.
u64 truth_cands_of(const TruthPerms& t, int h) {
  u64 m = 0;
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    for (u64 w = g_set_bits[h].q[q] & t.truths.q[q]; w; w &= w - 1) m |= 1ull << t.number[q * 64 + __builtin_ctzll(w)];
  return m;
}

// The reference's part; false when it is beyond this file.
bool read_reference(Logic& L) {
  const TruthPerms& t = L.t;
  for (int j = 0; j < t.cands; j++) {
    if (cb_test(g_ref_elims, t.bit[j])) L.ref_elims |= 1ull << j;
    if (cb_test(g_ref_assigns, t.bit[j])) L.ref_assigns |= 1ull << j;
  }
  // A reference assignment outside the truths would break every perm.
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    if (g_ref_assigns.q[q] & ~t.truths.q[q]) return false;
  const int limit = g_bit_count > MAX_CANDS ? MAX_CANDS : g_bit_count;
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    for (u64 w = t.linked.q[q] & ~t.truths.q[q]; w; w &= w - 1) {
      const int bit = q * 64 + __builtin_ctzll(w);
      if (bit >= limit) continue;
      // Its link partners among the truths: the truth candidates of its
      // houses that are links. Without one it is never eliminated (there is
      // a perm), and only matters if the reference eliminates it.
      u64 partners = 0;
      const int cand = g_bit_cand[bit];
      for (int k = 0; k < 4; k++) {
        const int h = g_cand_sets4[cand][k];
        if (g_set_role[h] & ROLE_LINK) partners |= truth_cands_of(t, h);
      }
      const bool ref_elim = cb_test(g_ref_elims, bit);
      if (!partners && !ref_elim) continue;
      if (L.outside == TruthPerms::MAX_ITEMS) return false;
      const int c = L.outside++;
      L.outside_bit[c] = bit;
      L.partners[c] = partners;
      if (partners) L.has_partners |= 1ull << c;
      if (!ref_elim) continue;
      u64 in = 0;
      for (int l = 0; l < t.links; l++)
        if (cb_test(g_set_bits[t.link_set[l]], bit)) in |= 1ull << l;
      L.open_fills[L.open_elims++] = in;
    }
  return true;
}

}  // namespace

int walk_verdict(int path, const i16* sets, int count, int mode) {
  if (path < 0 || path >= MAX_PATHa || count <= 0 || !plain_run(mode)) return WALK_RUN;
  PathRecord& p = g_paths[path];
  // The run's rows, as verify_sets takes them from the list.
  i16 rows[MAX_RUN_ROWS];
  int nrows = 0;
  bool any_truth = false;
  for (int k = 0; k < count; k++) {
    i16 row;
    if (!run_row_of(sets[k], row)) continue;
    if (nrows == MAX_RUN_ROWS) return WALK_RUN;
    any_truth |= (row & RUN_ROW_TRUTH) != 0;
    rows[nrows++] = row;
  }
  Logic L;
  if (!any_truth || !read_truth_perms(rows, nrows, L.t)) return WALK_RUN;
  const TruthPerms& t = L.t;
  // The truths outside the links: the run ends before any perm.
  if (mode & VERIFY_REQUIRE_COVER)
    for (int q = 0; q < CANDBITS_QWORDS; q++)
      if (t.truths.q[q] & ~t.linked.q[q]) {
        g_dlx_path = &p;
        return WALK_KEEP;
      }
  if (!read_reference(L)) return WALK_RUN;
  Perms perms(L);
  each_truth_perm(t, perms);
  if (perms.over || perms.total == 0) return WALK_RUN;
  // A run stops at the first perm that breaks the reference, having counted
  // fewer clean ones than there are.
  if (perms.conflict && perms.clean > g_dlx_perm_max) return WALK_RUN;
  g_dlx_path = &p;
  dlx_forget_last_run();
  if (perms.conflict) return WALK_KEEP;
  if (perms.total > g_dlx_perm_max) g_dlx_perm_max = perms.total;
  d_perms = g_dlx_last_perms = g_last_perm_count = p.perm_count = perms.total;
  // The perms' summary as the run leaves it.
  cb_zero(g_link_elims);
  cb_zero(g_perm_union);
  cb_zero(g_perm_inter);
  for (u64 e = perms.eliminated; e; e &= e - 1) cb_set(g_link_elims, L.outside_bit[__builtin_ctzll(e)]);
  for (int j = 0; j < t.cands; j++) {
    if ((perms.seen >> j) & 1) cb_set(g_perm_union, t.bit[j]);
    if ((perms.every >> j) & 1) cb_set(g_perm_inter, t.bit[j]);
  }
  CandBits& elims = g_set_bits[SET_V2];
  for (int q = 0; q < CANDBITS_QWORDS; q++) {
    g_perm_missed.q[q] = t.truths.q[q] & ~g_perm_union.q[q];
    elims.q[q] = g_link_elims.q[q] | g_perm_missed.q[q];
  }
  int kills = popcount_bits(&elims), assigned = popcount_bits(&g_perm_inter);
  if (kills > MAX_ELIM_LIST) kills = MAX_ELIM_LIST;
  if (assigned > MAX_ASSIGN_LIST) assigned = MAX_ASSIGN_LIST;
  g_npo = kills;
  p.elim_count = (i16)kills;
  p.assign_count = (i16)assigned;
  p.mark9_count = 0;
  if (kills) p.flags |= PATH_ELIMINATES;
  const bool same = std::memcmp(&elims, &g_ref_elims, sizeof elims) == 0 &&
                    std::memcmp(&g_perm_inter, &g_ref_assigns, sizeof g_perm_inter) == 0;
  return same ? WALK_DROP : WALK_KEEP;
}
