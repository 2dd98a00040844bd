// PSTEP and PRANK: truths placed one level at a time, each level's
// eliminations propagated to the next.
#include <cstring>

#include "engine/core/path_store.h"
#include "engine/host.h"
#include "engine/search/exact_cover.h"
#include "engine/search/finder_call.h"

enum : int { PRANK_MAX_OPEN = 5 };

static bool s_rank_kernel;
static FastBits s_elim[FINDER_MAX_LEVELS + 1];
static FastBits s_front[FINDER_MAX_LEVELS + 1];
static FastBits s_used[FINDER_MAX_LEVELS + 1];
static FastBits s_taken[FINDER_MAX_LEVELS + 1];
// PSTEP pending pair: count, members (compressed) and their joint peers.
static int s_pend[FINDER_MAX_LEVELS + 1];
static int s_pair_a[FINDER_MAX_LEVELS + 1], s_pair_b[FINDER_MAX_LEVELS + 1];
static FastBits s_pend_cands[FINDER_MAX_LEVELS + 1];
// PRANK: a level whose allowance is set works with the two open entries
// the pair of the truth before it left. Only a pair grants an allowance and
// the level after it uses it up, so the entries are always one pair.
static int s_allow[FINDER_MAX_LEVELS + 1];
static int s_entry_cand[FINDER_MAX_LEVELS + 1][2];
i32 g_prank_kinds[PRANK_KINDS];
static u64 s_tried[FINDER_MAX_LEVELS][SET_MASK_WORDS];

// Eliminations of a truth while a pair {a, b} is pending: in either case of
// the pair, a candidate that sees the true pair member or every open member
// the pair member leaves possible is false; it must also see the first open
// member of the truth.
static void pending_link(int a, int b, const FastBits& open, FastBits& link) {
  int first = fast_next_bit(open.w, 0);
  fcopy(link, peers_of(first));
  for (int p : {a, b}) {
    FastBits acc;
    for (int w = 0; w < FAST_WORDS; w++) acc.w[w] = ~0u;
    const u32* pp = peers_of(p);
    for (int o = first; o >= 0; o = fast_next_bit(open.w, o + 1)) {
      if (fb_test(pp, o)) continue;
      const u32* po = peers_of(o);
      for (int w = 0; w < g_fast_words; w++) acc.w[w] &= po[w];
    }
    for (int w = 0; w < g_fast_words; w++) link.w[w] &= pp[w] | acc.w[w];
  }
}

// PRANK: the open members of a truth against the pair {a, b} before it.
// Each member is matched with the entry sharing most of its remaining houses
// (the first on ties), which narrows the entry to the shared houses. Exactly
// one entry is true; a member seen by its entry is false when that entry is.
// - both entries matched: the houses of the entries narrowed to one house
//   hold a true candidate either way, so the rest of them is eliminated;
// - one entry unmatched: were the other true, the truth would be empty, so
//   the unmatched entry is true and its peers are eliminated (an open entry
//   is no contradiction);
// - one member seeing no entry: either it is true or one of the above
//   holds, so only the candidates both eliminate go, and its peers are the
//   next frontier.
// Returns false when the truth is refused.
static bool rank_link(int M, const FastBits& open, const FastBits& used, FastBits& link, FastBits& front,
                      int& kind) {
  const int* entry = s_entry_cand[M];
  u8 mask[2] = {REL_ROW | REL_COL | REL_CELL | REL_BOX, REL_ROW | REL_COL | REL_CELL | REL_BOX};
  bool joined[2] = {};
  int unmatched = -1;
  for (int o = fast_next_bit(open.w, 0); o >= 0; o = fast_next_bit(open.w, o + 1)) {
    int best = -1, best_bits = 0;
    for (int e = 0; e < 2; e++) {
      int shared = g_cand_relation[g_fast_cand[o]][g_fast_cand[entry[e]]] & mask[e] & 0xf0;
      int bits = g_pop9[shared >> 4];
      if (bits > best_bits) {
        best = e;
        best_bits = bits;
      }
    }
    if (best < 0) {
      if (unmatched >= 0) return false;
      unmatched = o;
      continue;
    }
    mask[best] &= g_cand_relation[g_fast_cand[o]][g_fast_cand[entry[best]]] & 0xf0;
    joined[best] = true;
  }
  // Both entries left open exceed the allowance of one.
  if (!joined[0] && !joined[1]) return false;
  fz(link);
  bool closed = joined[0] && joined[1];
  if (closed) {
    for (int e = 0; e < 2; e++) {
      int m = mask[e] >> 4;
      if (g_pop9[m] != 1) continue;
      const u32* house = g_fast_set_bits[g_cand_sets4[g_fast_cand[entry[e]]][__builtin_ctz(m)]];
      for (int w = 0; w < g_fast_words; w++) link.w[w] |= house[w] & ~used.w[w];
    }
  } else {
    const u32* p = peers_of(entry[joined[0] ? 1 : 0]);
    for (int w = 0; w < g_fast_words; w++) link.w[w] = p[w] & ~used.w[w];
  }
  if (unmatched < 0) {
    kind = closed ? PRANK_CLOSED : PRANK_FORCED;
    front = link;
    return true;
  }
  kind = closed ? PRANK_UNMATCHED : PRANK_UNMATCHED_FORCED;
  const u32* pu = peers_of(unmatched);
  for (int w = 0; w < g_fast_words; w++) {
    link.w[w] &= pu[w];
    front.w[w] = pu[w] & ~used.w[w];
  }
  return true;
}

static void report_propagation() {
  g_finder_depth = s_size - 1;
  single_elim_result();
  after_report(report_path(s_cand, 0));
}

static void propagate_level(int M) {
  const FastBits& E = s_elim[M];
  const FastBits& U = s_used[M];
  std::memset(s_tried[M], 0, sizeof s_tried[M]);
  bool last = M == s_size - 1;
  for (int f = fast_next_bit(s_front[M].w, 0); f >= 0; f = fast_next_bit(s_front[M].w, f + 1)) {
    for (int k = 0; k < 4; k++) {
      if (g_stop_request.load(std::memory_order_relaxed)) {
        s_abort = true;
        return;
      }
      int s = g_cand_sets4[g_fast_cand[f]][k];
      if ((s_tried[M][s >> 6] >> (s & 63)) & 1) continue;
      s_tried[M][s >> 6] |= 1ull << (s & 63);
      if (set_in_path(s) || !truth_allowed(s)) continue;
      const u32* S = g_fast_set_bits[s];
      if (fb_test(S, s_target) || set_meets(s, U.w)) continue;
      FastBits open;
      fz(open);
      for (int w = 0; w < g_fast_words; w++) open.w[w] = S[w] & ~E.w[w];
      int n = fcount(open.w);
      if (n == 0) {
        // The truth has no place left: x is false, or this branch is a
        // shorter path than the one asked for.
        g_finder_steps++;
        if (last) {
          g_finder_truths[M] = (i16)s;
          g_finder_link_cand[M] = g_finder_link_aux[M] = g_finder_link_aux2[M] = -1;
          g_finder_pending[M] = 0;
          fz(s_rep_open[M]);
          report_propagation();
        }
        return;
      }
      if (last || n > PRANK_MAX_OPEN) continue;
      int first = fast_next_bit(open.w, 0);
      FastBits link, used;
      fz(link);
      fcopy(used, U.w);
      const u32* adds = g_pstep_overlap_truths ? open.w : S;
      for (int w = 0; w < g_fast_words; w++) used.w[w] |= adds[w];
      bool pair = false;
      int kind = -1;
      FastBits rank_front;
      i16 lc = (i16)first, la = -1, la2 = -1;
      if (s_pend[M]) {
        if (n > 3) continue;
        bool inside = true;
        for (int w = 0; w < g_fast_words; w++) inside &= !(open.w[w] & ~s_pend_cands[M].w[w]);
        if (!inside) continue;
        pending_link(s_pair_a[M], s_pair_b[M], open, link);
      } else if (s_allow[M]) {
        if (!rank_link(M, open, used, link, rank_front, kind)) continue;
      } else if (n == 1) {
        fcopy(link, peers_of(first));
        if (g_pstep_overlap_truths && M > 0) {
          bool retaken = false;
          for (int w = 0; w < g_fast_words; w++) retaken |= (link.w[w] & S[w] & s_taken[M].w[w]) != 0;
          if (retaken) continue;
        }
      } else {
        int house = -1;
        if (n <= 3 && g_pstep_group_links && (s < 162 || s >= 243)) house = cand_relation(s, first, n, open.w);
        if (house >= 0) {
          const u32* h = g_fast_set_bits[house];
          for (int w = 0; w < g_fast_words; w++) link.w[w] = h[w] & ~open.w[w];
          la = -2;
          la2 = (i16)house;
        } else if (n == 2) {
          pair = true;
          la = (i16)fast_next_bit(open.w, first + 1);
        } else {
          continue;
        }
      }
      FastBits& nextE = s_elim[M + 1];
      FastBits& nextF = s_front[M + 1];
      s_pend[M + 1] = 0;
      s_allow[M + 1] = 0;
      if (pair) {
        int a = first, b = la;
        const u32 *pa = peers_of(a), *pb = peers_of(b);
        for (int w = 0; w < FAST_WORDS; w++) link.w[w] = pa[w] | pb[w];
        nextE = E;
        for (int w = 0; w < FAST_WORDS; w++) nextF.w[w] = link.w[w] & ~used.w[w];
        if (s_rank_kernel) {
          s_allow[M + 1] = 1;
          s_entry_cand[M + 1][0] = a;
          s_entry_cand[M + 1][1] = b;
        } else {
          s_pend[M + 1] = 1;
          s_pair_a[M + 1] = a;
          s_pair_b[M + 1] = b;
          s_pend_cands[M + 1] = link;
        }
      } else if (kind == PRANK_UNMATCHED || kind == PRANK_UNMATCHED_FORCED) {
        // Only what holds whether or not the unmatched member is true is
        // eliminated; its peers lead on.
        for (int w = 0; w < FAST_WORDS; w++) {
          nextE.w[w] = E.w[w] | link.w[w];
          nextF.w[w] = rank_front.w[w];
        }
      } else {
        bool fresh = false;
        for (int w = 0; w < FAST_WORDS; w++) {
          u32 nw = link.w[w] & ~E.w[w] & ~used.w[w];
          fresh |= nw != 0;
          nextF.w[w] = g_pstep_internal_loops ? link.w[w] & ~used.w[w] : nw;
          nextE.w[w] = E.w[w] | link.w[w];
        }
        if (!fresh && !g_pstep_internal_loops) continue;
      }
      if (kind >= 0) g_prank_kinds[kind]++;
      s_used[M + 1] = used;
      s_taken[M + 1] = s_taken[M];
      if (n == 1 && !pair)
        for (int w = 0; w < g_fast_words; w++) s_taken[M + 1].w[w] |= link.w[w] & U.w[w];
      g_finder_steps++;
      g_finder_truths[M] = (i16)s;
      g_finder_link_cand[M] = lc;
      g_finder_link_aux[M] = la;
      g_finder_link_aux2[M] = la2;
      g_finder_pending[M] = s_pend[M + 1];
      s_rep_open[M] = open;
      s_rep_link[M + 1] = link;
      mark_in_path(s, true);
      propagate_level(M + 1);
      mark_in_path(s, false);
      if (s_abort) return;
    }
  }
}

static int search_propagation(int target, int size, int budget, bool rank, const char* label) {
  if (!begin_call(target, size, budget)) return 0;
  s_rank_kernel = rank;
  g_report_style = 1;
  const u32* px = g_fast_peers[s_cand];
  fcopy(s_elim[0], px);
  fcopy(s_front[0], px);
  fcopy(s_rep_link[0], px);
  fz(s_used[0]);
  fz(s_taken[0]);
  s_pend[0] = s_allow[0] = 0;
  propagate_level(0);
  if (!s_abort) write_status(label);
  return g_finder_max_len;
}

int search_pstep(int target, int size, int budget) {
  return search_propagation(target, size, budget, false, "PSTEP");
}

int search_prank(int target, int size, int budget) {
  return search_propagation(target, size, budget, true, "PRANK");
}
