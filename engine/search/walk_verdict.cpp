#include "engine/search/walk_verdict.h"

#include <cstring>

#include "engine/core/cand_bitset.h"
#include "engine/core/grid.h"
#include "engine/core/option_bits.h"
#include "engine/core/path_store.h"
#include "engine/core/ur_records.h"
#include "engine/host.h"
#include "engine/search/cand_bits.h"
#include "engine/search/exact_cover.h"
#include "engine/search/fast_index.h"
#include "engine/search/perms.h"

namespace {

// Largest logic decided here: truth rows, truth candidates, link rows and
// candidates outside the truths, and the perms enumerated.
enum : int { MAX_TRUTH_ROWS = 16, MAX_ITEMS = 64, MAX_WALK_PERMS = 1024 };

// The run's rows as exact cover takes them: each truth row filled once by one
// of its candidates, each link row at most once. Truth candidates are
// numbered in row order; a candidate fills the links it lies in.
struct Logic {
  int rows = 0;
  u64 row_cands[MAX_TRUTH_ROWS] = {};
  int cands = 0;
  int bit[MAX_ITEMS] = {};
  u64 fills[MAX_ITEMS] = {};
  // Truth candidates the reference eliminates or assigns.
  u64 ref_elims = 0, ref_assigns = 0;
  // The reference's eliminations outside the truths that lie in a link: a
  // perm leaving all their links open lets one be true.
  int open_elims = 0;
  u64 open_fills[MAX_ITEMS] = {};
  // Candidates of the links outside the truths: each is eliminated when
  // every perm holds one of its link partners (those among the truths).
  int outside = 0;
  int outside_bit[MAX_ITEMS] = {};
  u64 partners[MAX_ITEMS] = {};
  u64 has_partners = 0;
  // The truths lie outside the links where the run requires them inside.
  bool uncovered = false;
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

  void perm(u64 chosen, u64 filled) {
    if (++total > MAX_WALK_PERMS) {
      over = true;
      return;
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
  }

  void row(int i, u64 chosen, u64 filled) {
    if (over) return;
    if (i == L.rows) {
      perm(chosen, filled);
      return;
    }
    for (u64 m = L.row_cands[i]; m; m &= m - 1) {
      const int j = __builtin_ctzll(m);
      if (!(L.fills[j] & filled)) row(i + 1, chosen | 1ull << j, filled | L.fills[j]);
    }
  }
};

bool valid_set(int s) { return s >= 0 && s < NSETS; }

// Options under which a run does more than enumerate its rows.
bool plain_run(int mode) {
  if ((mode & ~(int)VERIFY_REQUIRE_COVER) != VERIFY_CHECK_REF) return false;
  if (g_tl_state || g_stop_request.load()) return false;
  const u32 logic = g_logic_opts.load();
  if (logic & LOGIC_STRONG_LINKS) return false;
  if (g_ur_count > 0 && (logic & LOGIC_USE_URS)) return false;
  if ((g_vset_rank.load() & 0xf) && g_vset_count && (logic & LOGIC_USE_VSET)) return false;
  return true;
}

int usable_bits() { return g_bit_count > MAX_CANDS ? MAX_CANDS : g_bit_count; }

void or_into(CandBits& to, const CandBits& from) {
  for (int q = 0; q < CANDBITS_QWORDS; q++) to.q[q] |= from.q[q];
}

bool inside(const CandBits& a, const CandBits& b) {
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    if (a.q[q] & ~b.q[q]) return false;
  return true;
}

bool empty(const CandBits& a) {
  for (u64 q : a.q)
    if (q) return false;
  return true;
}

// The four houses of the candidate at bit b that are links, without b.
CandBits link_partners_of(int b) {
  CandBits p;
  cb_zero(p);
  const int cand = g_bit_cand[b];
  for (int k = 0; k < 4; k++) {
    const int s = g_cand_sets4[cand][k];
    if (g_set_role[s] & ROLE_LINK)
      for (int q = 0; q < CANDBITS_QWORDS; q++) p.q[q] |= g_set_bits[s].q[q];
  }
  cb_clear(p, b);
  return p;
}

// Builds the logic of the run's rows; false when it is beyond this file.
bool build(const i16* sets, int count, int mode, Logic& L, CandBits& truths, CandBits& links) {
  cb_zero(truths);
  cb_zero(links);
  int link_sets[MAX_ITEMS], nlinks = 0;
  int truth_sets[MAX_TRUTH_ROWS];
  for (int k = 0; k < count; k++) {
    const int s = sets[k] & 0x1ff;
    if (!valid_set(s)) continue;
    const u8 role = g_set_role[s];
    if (role & ROLE_SKIP) continue;
    if (!(role & (ROLE_TRUTH | ROLE_LINK_ROW))) continue;
    if (s >= NHOUSES) return false;
    if (role & ROLE_TRUTH) {
      if (L.rows == MAX_TRUTH_ROWS) return false;
      truth_sets[L.rows++] = s;
      or_into(truths, g_set_bits[s]);
    } else {
      if (nlinks == MAX_ITEMS) return false;
      link_sets[nlinks++] = s;
      or_into(links, g_set_bits[s]);
    }
  }
  if (L.rows == 0) return false;
  if ((mode & VERIFY_REQUIRE_COVER) && !inside(truths, links)) {
    L.uncovered = true;
    return true;
  }
  // Truth candidates, each in one truth row.
  static i8 s_index[MAX_CANDS];
  std::memset(s_index, -1, sizeof s_index);
  bool fits = true;
  for (int i = 0; i < L.rows && fits; i++) {
    const CandBits& b = g_set_bits[truth_sets[i]];
    for (int bit = next_bit(&b, 0); bit >= 0 && bit < usable_bits(); bit = next_bit(&b, bit + 1)) {
      if (s_index[bit] >= 0 || L.cands == MAX_ITEMS) {
        fits = false;
        break;
      }
      s_index[bit] = (i8)L.cands;
      L.bit[L.cands] = bit;
      L.row_cands[i] |= 1ull << L.cands;
      if (cb_test(g_ref_elims, bit)) L.ref_elims |= 1ull << L.cands;
      if (cb_test(g_ref_assigns, bit)) L.ref_assigns |= 1ull << L.cands;
      L.cands++;
    }
  }
  // A reference assignment outside the truths would break every perm.
  for (int q = 0; q < CANDBITS_QWORDS && fits; q++) fits = !(g_ref_assigns.q[q] & ~truths.q[q]);
  // What each candidate fills; the candidates outside the truths.
  static i8 s_outside[MAX_CANDS];
  std::memset(s_outside, -1, sizeof s_outside);
  for (int l = 0; l < nlinks && fits; l++) {
    const CandBits& b = g_set_bits[link_sets[l]];
    for (int bit = next_bit(&b, 0); bit >= 0 && bit < usable_bits(); bit = next_bit(&b, bit + 1)) {
      if (s_index[bit] >= 0) {
        L.fills[s_index[bit]] |= 1ull << l;
        continue;
      }
      if (s_outside[bit] < 0) {
        if (L.outside == MAX_ITEMS) {
          fits = false;
          break;
        }
        s_outside[bit] = (i8)L.outside;
        L.outside_bit[L.outside++] = bit;
      }
    }
  }
  if (!fits) return false;
  for (int c = 0; c < L.outside; c++) {
    const int bit = L.outside_bit[c];
    const CandBits p = link_partners_of(bit);
    if (!empty(p)) L.has_partners |= 1ull << c;
    for (int j = 0; j < L.cands; j++)
      if (cb_test(p, L.bit[j])) L.partners[c] |= 1ull << j;
    if (!cb_test(g_ref_elims, bit)) continue;
    u64 in = 0;
    for (int l = 0; l < nlinks; l++)
      if (cb_test(g_set_bits[link_sets[l]], bit)) in |= 1ull << l;
    L.open_fills[L.open_elims++] = in;
  }
  return true;
}

}  // namespace

int walk_verdict(int path, const i16* sets, int count, int mode) {
  if (path < 0 || path >= MAX_PATHa || count <= 0 || !plain_run(mode)) return WALK_RUN;
  PathRecord& p = g_paths[path];
  Logic L;
  CandBits truths, links;
  if (!build(sets, count, mode, L, truths, links)) return WALK_RUN;
  // The truths outside the links: the run ends before any perm.
  if (L.uncovered) {
    g_dlx_path = &p;
    return WALK_KEEP;
  }
  Perms perms(L);
  perms.row(0, 0, 0);
  if (perms.over || perms.total == 0) return WALK_RUN;
  if (perms.conflict) {
    // The run stops at the first perm that breaks the reference, having
    // counted fewer clean ones than there are.
    if (perms.clean > g_dlx_perm_max) return WALK_RUN;
    g_dlx_path = &p;
    dlx_forget_last_run();
    return WALK_KEEP;
  }
  g_dlx_path = &p;
  dlx_forget_last_run();
  if (perms.total > g_dlx_perm_max) g_dlx_perm_max = perms.total;
  d_perms = g_dlx_last_perms = g_last_perm_count = p.perm_count = perms.total;
  // The perms' summary as the run leaves it.
  cb_zero(g_link_elims);
  cb_zero(g_perm_union);
  cb_zero(g_perm_inter);
  for (u64 e = perms.eliminated; e; e &= e - 1) cb_set(g_link_elims, L.outside_bit[__builtin_ctzll(e)]);
  for (int j = 0; j < L.cands; j++) {
    if ((perms.seen >> j) & 1) cb_set(g_perm_union, L.bit[j]);
    if ((perms.every >> j) & 1) cb_set(g_perm_inter, L.bit[j]);
  }
  CandBits& elims = g_set_bits[SET_V2];
  for (int q = 0; q < CANDBITS_QWORDS; q++) {
    g_perm_missed.q[q] = truths.q[q] & ~g_perm_union.q[q];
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
