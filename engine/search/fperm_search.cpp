// FPERM's search: per level the perms of the truths placed so far, kept
// while some member of the next truth stays open.
#include <emmintrin.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/core/stopwatch.h"
#include "engine/core/word_row.h"
#include "engine/search/fperm_counts.h"
#include "engine/search/fperm_work.h"
#include "engine/search/perms.h"

// The kills of the search levels' perms (their candidates are not kept: the
// final evaluation enumerates them again). Zeroed storage: pages are only
// made resident as perms are written.
static FastBits s_level_kills[FPERM_TABLE_SIZE];

static FpermWork s_engine_work;
thread_local constinit FpermWork* t_fw = &s_engine_work;

// The clock is read at the first set and then every this many: a read
// costs as much as a set.
enum : u32 { FPERM_CLOCK_EVERY = 256 };

static inline bool fperm_truth_allowed(FpermWork& W, int s) { return mask_test(W.allowed, s); }

// The truths allowed change only with the filters, the target's digit where
// it counts and the sets' members.
static void find_allowed_truths(FpermWork& W) {
  const int d = g_finder_single_digit ? cand_digit(s_cand) : -1;
  if (W.allowed_epoch == g_fast_epoch && W.allowed_sizes == g_finder_truth_sizes &&
      W.allowed_exclude == g_finder_truth_exclude && W.allowed_digit == d)
    return;
  W.allowed_epoch = g_fast_epoch;
  W.allowed_sizes = g_finder_truth_sizes;
  W.allowed_exclude = g_finder_truth_exclude;
  W.allowed_digit = d;
  std::memset(W.allowed, 0, sizeof W.allowed);
  for (int k = 0; k < NHOUSES; k++)
    if (truth_allowed(k)) W.allowed[k >> 6] |= 1ull << (k & 63);
}

// A set of the last level M, listed with outside of its members open in
// some perm: counted unless it needs more pairs than the budget, and the
// end of a path when it has no open member. False when the call ends.
[[gnu::always_inline]] static inline bool last_level_set(FpermWork& W, int M, int s, int start, int end, int outside,
                                                      const FastBits& common) {
  if (fperm_stop()) {
    s_abort = true;
    return false;
  }
  if (mask_test(s_in_path, s) || mask_test(W.target_sets, s)) return true;
  if (!fperm_truth_allowed(W, s)) return true;
  if (outside > W.new_cands) return true;
  if (outside) {
    const int limit = W.budget[M] < FPERM_PAIRS ? W.budget[M] : FPERM_PAIRS;
    if (pairs_within(W, M, s, start, end, outside, common, limit)) W.steps++;
    return true;
  }
  W.steps++;
  // No way to fill the truths while x is true.
  W.truths[M] = (i16)s;
  W.pending[M] = 0;
  fperm_final(W);
  return !s_abort;
}

// Sets of the next level: the node lists of the new candidates, disjoint
// from the truths, meeting what every perm kills but no truth holds. common
// holds what every perm of the next level kills. With walk set the next
// level is the last and each set is tried as it is listed.
[[gnu::always_inline]] static inline void next_level_list(FpermWork& W, int M, const int* newc, int nnew, int start,
                                                        int end, const FastBits& common, bool walk) {
  const FastBits& used = W.used[M + 1];
  // Sets must meet the uncovered kills, those of every perm outside the
  // truths, when there are any.
  const bool test_uncovered = !g_finder_internal_loops && row_any(row_andnot(row_load(common.w), row_load(used.w)));
  int nlink = g_finder_new_cands_link ? g_finder_new_cands_link : 1;
  if (nlink > nnew) nlink = nnew;
  // Only several node lists can repeat a set; each list runs in set order.
  // A set missing the used candidates meets the uncovered ones where it
  // meets the common kills.
  const u8* outside_of = W.outside[M + 1];
  const SetMasks& masks = W.masks[M + 1];
  u64 seen[SET_MASK_WORDS] = {}, take[SET_MASK_WORDS];
  for (int q = 0; q < SET_MASK_WORDS; q++) take[q] = masks.small[q] & ~masks.meets[q];
  int len = 0;
  i16* list = W.list[M + 1];
  if (walk) {
    if (fperm_stop()) {
      s_abort = true;
      return;
    }
    // Sets refused as truths are left out; a single node list needs no
    // record of the sets seen.
    for (int q = 0; q < SET_MASK_WORDS; q++) take[q] &= W.allowed[q] & ~(s_in_path[q] | W.target_sets[q]);
    const int limit = W.budget[M + 1] < FPERM_PAIRS ? W.budget[M + 1] : FPERM_PAIRS;
    const int perms = end - start;
    if (nlink == 1 && W.new_cands * perms <= limit) {
      // Every small set with members outside is within the budget: such
      // sets are counted by the word, and only those with none outside are
      // tried one by one, in order (the call may end at one of them).
      const u64* nodes = g_fast_node_mask[newc[0]];
      for (int q = 0; q < SET_MASK_WORDS; q++) {
        const u64 sets = nodes[q] & take[q] & ~(test_uncovered ? masks.full[q] : 0);
        u64 counted = sets & ~masks.zero[q];
        for (u64 tried = sets & masks.zero[q]; tried; tried &= tried - 1) {
          const int b = __builtin_ctzll(tried);
          const u64 below = (1ull << b) - 1;
          W.steps += (u64)__builtin_popcountll(counted & below);
          counted &= ~below;
          if (!last_level_set(W, M + 1, 64 * q + b, start, end, 0, common)) return;
        }
        W.steps += (u64)__builtin_popcountll(counted);
      }
      return;
    }
    for (int c = 0; c < nlink; c++) {
      const u64* nodes = g_fast_node_mask[newc[c]];
      for (int q = 0; q < SET_MASK_WORDS; q++) {
        u64 bits = nodes[q] & take[q];
        if (nlink > 1) {
          bits &= ~seen[q];
          seen[q] |= nodes[q];
        }
        for (; bits; bits &= bits - 1) {
          const int s = 64 * q + __builtin_ctzll(bits);
          const int outside = outside_of[s];
          // Most sets are counted at once by their bound; the rest (none
          // outside, or pairs to count) branch off.
          const bool skip = test_uncovered & (outside == g_fast_set_sizes[s]);
          const bool bound = (outside != 0) & (outside * perms <= limit);
          W.steps += (u64)(!skip & bound);
          if (__builtin_expect(skip | bound, 1)) continue;
          if (!outside) {
            if (!last_level_set(W, M + 1, s, start, end, 0, common)) return;
          } else if (pairs_within(W, M + 1, s, start, end, outside, common, limit)) {
            W.steps++;
          }
        }
      }
    }
    return;
  }
  // Sets with no member inside the common kills miss the uncovered ones.
  if (test_uncovered)
    for (int q = 0; q < SET_MASK_WORDS; q++) take[q] &= ~masks.full[q];
  // One node list, neither trimmed nor taken over, is walked in set order
  // straight from its mask.
  W.list_is_mask[M + 1] = nlink == 1 && !g_finder_no_complex_links && !g_fperm_als_stage;
  if (W.list_is_mask[M + 1]) {
    const u64* nodes = g_fast_node_mask[newc[0]];
    for (int q = 0; q < SET_MASK_WORDS; q++) W.list_mask[M + 1][q] = nodes[q] & take[q];
    return;
  }
  for (int c = 0; c < nlink; c++) {
    const u64* nodes = g_fast_node_mask[newc[c]];
    for (int q = 0; q < SET_MASK_WORDS; q++) {
      u64 bits = nodes[q] & ~seen[q] & take[q];
      seen[q] |= nodes[q];
      for (; bits; bits &= bits - 1) list[len++] = (i16)(64 * q + __builtin_ctzll(bits));
    }
  }
  if (g_finder_no_complex_links && len > 4) {
    long total = 0;
    for (int i = 0; i < len; i++) {
      const int e = set_pairs(W, M + 1, list[i], start, end, common);
      W.ext[i] = e;
      total += e;
    }
    int kept = 0;
    for (int i = 0; i < len; i++)
      if ((long)W.ext[i] * len <= total) list[kept++] = list[i];
    len = kept;
  }
  W.list_len[M + 1] = len;
  W.list_at[M + 1] = list;
}

// Level M's list becomes level M - 1's; returns its length.
static int take_over_list(FpermWork& W, int M) {
  const i16* from = W.list_at[M - 1];
  int n = W.list_len[M - 1];
  if (n > FPERM_LIST_SIZE) n = FPERM_LIST_SIZE;
  if (n < 0) n = 0;
  W.list_at[M] = from;
  W.list_len[M] = n;
  return n;
}

// Added candidates the last level's closing test compares pairwise.
enum : int { FEW_ADDED = 4 };

// Whether the last level, listed from the node lists of set s's new
// candidates (its nnew members outside common), holds a set with no member outside what every perm of the
// last level kills (ncommon): only such a set ends a path there, the others
// are only counted. It is one of the level below's sets with none outside
// (masks.zero; any_zero when there is one), or a set of the candidates added
// to the common kills that loses as many members as it had outside
// (outside_of). The last level's sets miss the truths, their reach, the
// target's sets and the refused ones.
[[gnu::always_inline]] static inline bool last_level_may_close(FpermWork& W, int s, int nnew, const WordRow& ncommon,
                                                             const FastBits& common, const u8* outside_of,
                                                             const SetMasks& masks, bool any_zero, bool disjoint) {
  const WordRow added_row = row_andnot(ncommon, row_load(common.w));
  if (!any_zero && !row_any(added_row)) return false;
  FastBits added;
  row_store(added.w, added_row);
  u64 longs[FAST_WORDS / 2];
  std::memcpy(longs, added.w, sizeof longs);
  // Up to four added candidates (most often): a set of theirs holds as many
  // of them as share it in the same place of their four sets (a candidate's
  // four sets are of four kinds, always in that order), and loses all its
  // members outside the common kills when that is its count outside. Only
  // then are the sets counted below.
  int nadded = 0;
  for (int q = 0; q < FAST_WORDS / 2; q++) nadded += __builtin_popcountll(longs[q]);
  if (nadded <= FEW_ADDED && !any_zero) {
    __m128i sets[FEW_ADDED], outs[FEW_ADDED];
    int f = 0;
    for (int q = 0; q < FAST_WORDS / 2 && f < nadded; q++)
      for (u64 b = longs[q]; b; b &= b - 1, f++) {
        const i32* a = g_fast_sets4[64 * q + __builtin_ctzll(b)];
        sets[f] = _mm_loadu_si128((const __m128i*)a);
        outs[f] = _mm_setr_epi32(outside_of[a[0]], outside_of[a[1]], outside_of[a[2]], outside_of[a[3]]);
      }
    __m128i lose = _mm_setzero_si128();
    for (int i = 0; i < f; i++) {
      // Each equal lane counts one, the candidate's own included.
      __m128i held = _mm_setzero_si128();
      for (int j = 0; j < f; j++) held = _mm_sub_epi32(held, _mm_cmpeq_epi32(sets[i], sets[j]));
      lose = _mm_or_si128(lose, _mm_cmpeq_epi32(held, outs[i]));
    }
    if (!_mm_movemask_epi8(lose)) return false;
  }
  // Each added candidate was outside the common kills in its four sets, so
  // a set's count of added members reaches its outside count only when it
  // loses them all. That is rare: the sets are marked only when it happens.
  u8* lost = W.lost;
  const i32* touched[MAX_FAST_CANDS];
  int n = 0;
  bool gone = false;
  for (int q = 0; q < FAST_WORDS / 2; q++)
    for (u64 b = longs[q]; b; b &= b - 1) {
      const i32* sets = touched[n++] = g_fast_sets4[64 * q + __builtin_ctzll(b)];
      for (int k = 0; k < 4; k++) gone |= ++lost[sets[k]] == outside_of[sets[k]];
    }
  u64 zero[SET_MASK_WORDS];
  for (int q = 0; q < SET_MASK_WORDS; q++) zero[q] = masks.zero[q];
  if (gone)
    for (int i = 0; i < n; i++)
      for (int k = 0; k < 4; k++) {
        const int t = touched[i][k];
        zero[t >> 6] |= (u64)(lost[t] == outside_of[t]) << (t & 63);
      }
  for (int i = 0; i < n; i++) {
    const i32* sets = touched[i];
    lost[sets[0]] = lost[sets[1]] = lost[sets[2]] = lost[sets[3]] = 0;
  }
  if (!gone && !any_zero) return false;
  const u64* reach = disjoint ? fast_set_reach(s) : nullptr;
  int nlink = g_finder_new_cands_link ? g_finder_new_cands_link : 1;
  if (nlink > nnew) nlink = nnew;
  // The new candidates whose node lists the last level takes: the set's
  // first members outside the common kills.
  int newc[9];
  for (int k = 0, c = 0; c < nlink; k++) {
    const int m = g_fast_set_members[s][k];
    if (!fb_test(common.w, m)) newc[c++] = m;
  }
  for (int q = 0; q < SET_MASK_WORDS; q++) {
    if (!zero[q]) continue;
    u64 listed = 0;
    for (int c = 0; c < nlink; c++) listed |= g_fast_node_mask[newc[c]][q];
    u64 left = zero[q] & listed & W.allowed[q] & ~(s_in_path[q] | W.target_sets[q] | masks.meets[q]);
    if (reach) left &= ~reach[q];
    if (q == s >> 6) left &= ~(1ull << (s & 63));
    if (left) return true;
  }
  return false;
}

// What the truths of one level share: the level and its perms in
// [start, end), what they use and all kill, the sets' counts outside the
// common kills, and how the level is searched.
struct LevelScope {
  int M, start, end;
  const FastBits& used;
  const FastBits& common;
  const u8* outside_of;
  const SetMasks& masks;
  // Truths disjoint from the truths below (all but the fish stage).
  bool disjoint;
  // Some set has members and none outside the common kills.
  bool any_zero;
  // The last level: its sets close a path or are counted.
  bool last;
  // The level below the last, which lists the last level's sets itself (the
  // ALS stage may take over another list).
  bool last_own_list;
  bool one_perm;
  // Below the last level with one perm, or with few: the closing test comes
  // before the new perms.
  bool quick_close, few_below_last, close_first;
  // Above the root a level's budget falls to the pairs of a truth it takes,
  // down to floor.
  bool adapt;
  int floor;
};

// The pairs of perm and member of truth s open in it, each a perm of the
// next level. Below the last level with few perms, close_nc gets what the
// new perms would all kill, in the same pass.
[[gnu::always_inline]] static inline int truth_pairs(FpermWork& W, const LevelScope& L, int s, WordRow& close_nc) {
  if (L.few_below_last) {
    const u32* S = g_fast_set_bits[s];
    close_nc = {_mm_set1_epi32(-1), _mm_set1_epi32(-1), ~0ull};
    int npairs = 0;
    const int lo = g_fast_set_word_lo[s], hi = g_fast_set_word_hi[s];
    for (int p = L.start; p < L.end; p++) {
      const u32* K = W.kills[p].w;
      const WordRow kp = row_load(K);
      for (int w = lo; w <= hi; w++)
        for (u32 b = S[w] & ~K[w]; b; b &= b - 1, npairs++)
          close_nc = row_and(close_nc, row_or(kp, row_load(peers_of(32 * w + __builtin_ctz(b)))));
    }
    return npairs;
  }
  if (!L.one_perm) return set_pairs(W, L.M, s, L.start, L.end, L.common);
  return L.outside_of[s];
}

// The members of s outside the common kills, in order; written without
// branches, each member in the next free place.
[[gnu::always_inline]] static inline void list_new_cands(const LevelScope& L, int s, int* newc) {
  const i32* members = g_fast_set_members[s];
  for (int k = 0, c = 0, size = g_fast_set_sizes[s]; k < size; k++) {
    const int m = members[k];
    newc[c] = m;
    c += !((L.common.w[m >> 5] >> (m & 31)) & 1);
  }
}

// One perm below the last level: each new perm is it and one new candidate
// of s, so what they all kill is its kills and what every new candidate sees.
[[gnu::always_inline]] static inline WordRow one_perm_close_kills(const LevelScope& L, int s) {
  const u32* S = g_fast_set_bits[s];
  WordRow seen = {_mm_set1_epi32(-1), _mm_set1_epi32(-1), ~0ull};
  for (int w = g_fast_set_word_lo[s]; w <= g_fast_set_word_hi[s]; w++)
    for (u32 b = S[w] & ~L.common.w[w]; b; b &= b - 1)
      seen = row_and(seen, row_load(peers_of(32 * w + __builtin_ctz(b))));
  return row_or(row_load(L.common.w), seen);
}

// The next level's perms from [end, ...): each perm of this level that
// leaves a new candidate open, with it placed. Returns what they all kill;
// there is at least one.
[[gnu::always_inline]] static inline WordRow make_new_perms(FpermWork& W, const LevelScope& L, const int* newc,
                                                          int nnew) {
  WordRow nc = {_mm_set1_epi32(-1), _mm_set1_epi32(-1), ~0ull};
  int q = L.end;
  for (int c = 0; c < nnew; c++) {
    const int m = newc[c];
    const int mw = m >> 5;
    const u32 mbit = 1u << (m & 31);
    const WordRow pm = row_load(peers_of(m));
    for (int p = L.start; p < L.end; p++) {
      const FastBits& ok = W.kills[p];
      if (ok.w[mw] & mbit) continue;
      const WordRow nk = row_or(row_load(ok.w), pm);
      row_store(W.kills[q].w, nk);
      nc = row_and(nc, nk);
      q++;
    }
  }
  return nc;
}

// Truth s taken at level M with its new perms made: the next level's used
// candidates, set masks and outside counts, its list, and its search (self),
// with s marked in the path meanwhile.
[[gnu::always_inline]] static inline void enter_next_level(FpermWork& W, const LevelScope& L, int s, const int* newc,
                                                         int nnew, int npairs, const WordRow& nc,
                                                         void (*self)(FpermWork&, int, int, int)) {
  const int M = L.M;
  const FastBits& ncommon = W.common[M + 1];
  const bool walk = L.last_own_list && !g_finder_no_complex_links;
  FastBits& nu = W.used[M + 1];
  SetMasks& nmasks = W.masks[M + 1];
  for (int q = 0; q < SET_MASK_WORDS; q++) {
    nmasks.meets[q] = L.masks.meets[q];
    nmasks.small[q] = L.masks.small[q];
    nmasks.zero[q] = L.masks.zero[q];
    nmasks.full[q] = L.masks.full[q];
  }
  if (L.disjoint) {
    row_store(nu.w, row_or(row_load(L.used.w), row_load(g_fast_set_bits[s])));
    const u64* reach = fast_set_reach(s);
    for (int q = 0; q < SET_MASK_WORDS; q++) nmasks.meets[q] |= reach[q];
  } else {
    nu = L.used;
  }
  // The next level's common kills hold this level's.
  u8* noutside = W.outside[M + 1];
  copy_outside(noutside, L.outside_of);
  FastBits added;
  row_store(added.w, row_andnot(nc, row_load(L.common.w)));
  outside_less(W, noutside, nmasks, added.w);
  W.truths[M] = (i16)s;
  W.pending[M] = nnew;
  W.link_cand[M] = (i16)newc[0];
  W.link_aux[M] = nnew > 1 ? (i16)newc[1] : -1;
  W.link_aux2[M] = -1;
  W.nnew[M] = nnew;
  new_level_counts(W, M + 1, L.end, L.end + npairs);
  // The last level is tried while its list is made, unless the list is
  // trimmed or taken over.
  mark_in_path(s, true);
  next_level_list(W, M, newc, nnew, L.end, L.end + npairs, ncommon, walk);
  if (!walk && !s_abort) self(W, M + 1, L.end, L.end + npairs);
  mark_in_path(s, false);
}

// Set s tried as level M's truth. False when the level ends.
[[gnu::always_inline]] static inline bool level_truth(FpermWork& W, const LevelScope& L, int s,
                                                    void (*self)(FpermWork&, int, int, int)) {
  const int M = L.M;
  const int nnew = L.outside_of[s];
  // Step 1. The last level: the set closes a path or is counted.
  if (L.last) return last_level_set(W, M, s, L.start, L.end, nnew, L.common);

  // Step 2. Count the pairs before listing the members, which a set over
  // the budget does not need. Each member open in some perm is a new
  // candidate; each pair of such a perm and member a perm of the next level.
  const int limit = W.budget[M] < FPERM_PAIRS ? W.budget[M] : FPERM_PAIRS;
  WordRow close_nc;
  const int npairs = truth_pairs(W, L, s, close_nc);
  if (npairs > limit) return true;
  int* newc = W.newc[M];
  if (!L.close_first) list_new_cands(L, s, newc);
  W.steps++;
  if (npairs == 0) return true;

  // Step 3. Adapt the level's budget.
  if (npairs > W.growth) W.growth = npairs;
  if (L.adapt && npairs < W.budget[M] && npairs >= L.floor) W.budget[M] = npairs;

  // Step 4. The time cap and the room for the new perms.
  if (W.clock_count++ % FPERM_CLOCK_EVERY == 0 && g_finder_clock() - W.start_tick > FPERM_TIME_CAP) {
    s_abort = true;
    return false;
  }
  if (L.end + npairs > FPERM_TABLE_SIZE) {
    W.max_perms = true;
    s_abort = true;
    return false;
  }
  if (L.end + npairs - 1 > W.max_index) W.max_index = L.end + npairs - 1;

  // Step 5. Below the last level most truths cannot close it: the closing
  // test first, and only those that may close have their perms made.
  if (L.quick_close) close_nc = one_perm_close_kills(L, s);
  if (L.close_first) {
    if (!last_level_may_close(W, s, nnew, close_nc, L.common, L.outside_of, L.masks, L.any_zero, L.disjoint))
      return true;
    list_new_cands(L, s, newc);
  }

  // Step 6. The new perms and their common kills.
  const WordRow nc = make_new_perms(W, L, newc, nnew);
  row_store(W.common[M + 1].w, nc);

  // Step 7. The closing test from the made perms, where it did not come first.
  if (L.last_own_list && !L.close_first &&
      !last_level_may_close(W, s, nnew, nc, L.common, L.outside_of, L.masks, L.any_zero, L.disjoint))
    return true;

  // Step 8. The next level.
  enter_next_level(W, L, s, newc, nnew, npairs, nc, self);
  return !s_abort;
}

// Level M: the perms of levels below lie in [start, end); the level
// below is self. It walks its list (a set mask, or a written list the ALS
// stage may take over from the level below) and tries each set it may take.
[[gnu::always_inline]] static inline void fperm_level(FpermWork& W, int M, int start, int end,
                                                    void (*self)(FpermWork&, int, int, int)) {
  const SetMasks& masks = W.masks[M];
  const int mode = g_finder_mode.load();
  LevelScope L{.M = M,
               .start = start,
               .end = end,
               .used = W.used[M],
               .common = W.common[M],
               .outside_of = W.outside[M],
               .masks = masks,
               .disjoint = !g_fperm_fish_stage,
               .any_zero = (masks.zero[0] | masks.zero[1] | masks.zero[2] | masks.zero[3] | masks.zero[4] |
                            masks.zero[5]) != 0,
               .last = M == s_size - 1,
               .last_own_list = M + 1 == s_size - 1 && !g_fperm_als_stage,
               .one_perm = end - start == 1,
               .quick_close = false,
               .few_below_last = false,
               .close_first = false,
               .adapt = M > 0 && (mode != 0 || g_finder_no_complex_search),
               .floor = g_finder_perm_min};
  L.quick_close = L.last_own_list && L.one_perm;
  L.few_below_last = L.last_own_list && !L.one_perm && end - start <= FPERM_COUNTS_KEPT;
  L.close_first = L.quick_close || L.few_below_last;
  if (mode != 0 && !g_finder_no_complex_search) L.floor = L.floor * 2 > 20 ? 20 : L.floor * 2;
  // The sets this level may take: few enough new candidates, none meeting
  // the used candidates, allowed, and not the target's nor in the path. The
  // path holds still here: deeper levels unmark what they mark.
  u64 may_take[SET_MASK_WORDS];
  for (int q = 0; q < SET_MASK_WORDS; q++)
    may_take[q] = masks.small[q] & ~masks.meets[q] & W.allowed[q] & ~(s_in_path[q] | W.target_sets[q]);
  if (W.list_is_mask[M]) {
    for (int q = 0; q < SET_MASK_WORDS; q++)
      for (u64 b = W.list_mask[M][q] & may_take[q]; b; b &= b - 1) {
        if (fperm_stop()) {
          s_abort = true;
          return;
        }
        if (!level_truth(W, L, 64 * q + __builtin_ctzll(b), self)) return;
      }
    return;
  }
  // The ALS stage: a level whose own list runs out takes over the previous
  // level's list, once per entry to the level.
  const i16* list = W.list_at[M];
  int len = W.list_len[M];
  bool taken_over = false;
  for (int i = 0;; i++) {
    if (i >= len) {
      if (!g_fperm_als_stage || M == 0 || taken_over) break;
      taken_over = true;
      len = take_over_list(W, M);
      list = W.list_at[M];
      i = -1;
      continue;
    }
    if (fperm_stop()) {
      s_abort = true;
      return;
    }
    const int s = list[i];
    if (mask_test(may_take, s) && !level_truth(W, L, s, self)) return;
  }
}

// The search compiled four times: the set counts take one instruction where
// the processor has it, and the engine thread's search addresses its own
// working state directly.
static void fperm_level_plain(FpermWork& W, int M, int start, int end) {
  fperm_level(W, M, start, end, fperm_level_plain);
}
__attribute__((target("popcnt"))) static void fperm_level_popcnt(FpermWork& W, int M, int start, int end) {
  fperm_level(W, M, start, end, fperm_level_popcnt);
}
static void fperm_level_engine_plain(FpermWork&, int M, int start, int end) {
  fperm_level(s_engine_work, M, start, end, fperm_level_engine_plain);
}
__attribute__((target("popcnt"))) static void fperm_level_engine_popcnt(FpermWork&, int M, int start, int end) {
  fperm_level(s_engine_work, M, start, end, fperm_level_engine_popcnt);
}

// The target's root level, made again only when the fast structures have
// changed since; with masks, its zero and full masks as well (a set is zero
// with members and none outside, full with none inside).
static const FpermRoot& root_level(FpermWork& W, bool masks) {
  FpermRoot& R = W.roots[s_target];
  if (R.epoch != g_fast_epoch) {
    root_outside(W, R.outside);
    R.epoch = g_fast_epoch;
    R.small_cap = -1;
    R.masks_made = false;
  }
  if (R.small_cap != W.new_cands) {
    small_sets(R.outside, W.new_cands, R.small);
    R.small_cap = W.new_cands;
  }
  if (masks && !R.masks_made) {
    alignas(16) u8 sizes[FPERM_SET_BYTES] = {};
    std::memcpy(sizes, g_fast_set_sizes, NHOUSES);
    const __m128i none = _mm_setzero_si128();
    set_mask(
        [&](int i) {
          const __m128i o = _mm_load_si128((const __m128i*)R.outside + i);
          const __m128i n = _mm_load_si128((const __m128i*)sizes + i);
          return _mm_andnot_si128(_mm_cmpeq_epi8(n, none), _mm_cmpeq_epi8(o, none));
        },
        R.zero);
    set_mask(
        [&](int i) {
          const __m128i o = _mm_load_si128((const __m128i*)R.outside + i);
          const __m128i n = _mm_load_si128((const __m128i*)sizes + i);
          return _mm_cmpeq_epi8(o, n);
        },
        R.full);
    R.full[FPERM_SET_BYTES / 64] |= ~0ull << (FPERM_SET_BYTES % 64);
    R.masks_made = true;
  }
  return R;
}

// A call of one truth: the root level is the last and has one perm, so a
// set's members outside the root's kills (the target's peers) are its new
// candidates and its pairs. They are counted for all sets at once, each
// peer taking one from its four sets; then only the node list's sets of few
// enough new candidates that may be truths are walked, in set order.
[[gnu::always_inline]] static inline void fperm_one_level(FpermWork& W) {
  const FpermRoot& root = root_level(W, false);
  const u8* outside = root.outside;
  const u64* small = root.small;
  const u64* nodes = g_fast_node_mask[s_target];
  const int limit = W.budget[0] < FPERM_PAIRS ? W.budget[0] : FPERM_PAIRS;
  for (int q = 0; q < SET_MASK_WORDS; q++)
    for (u64 bits = nodes[q] & small[q] & W.allowed[q] & ~W.target_sets[q]; bits; bits &= bits - 1) {
      if (fperm_stop()) {
        s_abort = true;
        return;
      }
      const int s = 64 * q + __builtin_ctzll(bits);
      if (outside[s]) {
        if (outside[s] <= limit) W.steps++;
        continue;
      }
      W.steps++;
      W.truths[0] = (i16)s;
      W.pending[0] = 0;
      fperm_final(W);
      if (s_abort) return;
    }
}

// The call of one truth compiled twice, as the levels are.
static void fperm_one_level_plain(FpermWork& W) { fperm_one_level(W); }
__attribute__((target("popcnt"))) static void fperm_one_level_popcnt(FpermWork& W) { fperm_one_level(W); }

// Each level's perm budget, and the working cap on a truth's new candidates.
static int fperm_cap() {
  return g_finder_perm_max < 1 ? 1 : (g_finder_perm_max > FPERM_BUDGET_MAX ? FPERM_BUDGET_MAX : g_finder_perm_max);
}
int fperm_new_cands() {
  const int cap = fperm_cap();
  const int step = g_finder_new_cands_step ? g_finder_new_cands_step : 2;
  return cap < step ? cap : step;
}

// The search of one call after its checks; false after "max perms!".
bool fperm_search(FpermWork& W, int size) {
  if (!W.kills) {
    W.kills = s_level_kills;
    fperm_attach_ring(W);
  }
  W.max_perms = false;
  W.steps = 0;
  W.max_index = W.max_final = W.growth = 0;
  const int cap = fperm_cap();
  for (int M = 0; M <= size; M++) W.budget[M] = cap;
  W.new_cands = fperm_new_cands();
  std::memset(W.target_sets, 0, sizeof W.target_sets);
  for (int k = 0; k < 4; k++) {
    int s = g_cand_sets4[s_cand][k];
    W.target_sets[s >> 6] |= 1ull << (s & 63);
  }
  // The root perm: nothing placed, the target's peers killed.
  fcopy(W.kills[0], g_fast_peers[s_cand]);
  fcopy(W.rep_link[0], g_fast_peers[s_cand]);
  fz(W.used[0]);
  W.common[0] = W.kills[0];
  static const bool popcnt = __builtin_cpu_supports("popcnt");
  if (size == 1) {
    find_allowed_truths(W);
    (popcnt ? fperm_one_level_popcnt : fperm_one_level_plain)(W);
    return true;
  }
  // The stopwatch of the time cap: a call of one truth places no level.
  W.start_tick = g_finder_clock();
  W.clock_count = 0;
  // The root level's counts and masks.
  const FpermRoot& root = root_level(W, true);
  copy_outside(W.outside[0], root.outside);
  SetMasks& masks = W.masks[0];
  std::memset(masks.meets, 0, sizeof masks.meets);
  std::memcpy(masks.small, root.small, sizeof masks.small);
  std::memcpy(masks.zero, root.zero, sizeof masks.zero);
  std::memcpy(masks.full, root.full, sizeof masks.full);
  find_allowed_truths(W);
  // Level 0's list: the target's node list, walked from its mask unless
  // the ALS stage may take it over.
  W.list_is_mask[0] = !g_fperm_als_stage;
  if (W.list_is_mask[0]) {
    std::memcpy(W.list_mask[0], g_fast_node_mask[s_target], sizeof W.list_mask[0]);
  } else {
    W.list_at[0] = W.list[0];
    W.list_len[0] = write_node_list(s_target, W.list[0]);
  }
  const bool engine = &W == &s_engine_work;
  if (popcnt)
    (engine ? fperm_level_engine_popcnt : fperm_level_popcnt)(W, 0, 0, 1);
  else
    (engine ? fperm_level_engine_plain : fperm_level_plain)(W, 0, 0, 1);
  return !W.max_perms;
}

int search_fperm(int target, int size, int budget) {
  if (!begin_call(target, size, budget)) return 0;
  g_report_style = 2;
  g_fperm_new_cands = fperm_new_cands();
  FpermWork& W = *t_fw;
  bool ended = fperm_search(W, size);
  publish_counts(W.steps, W.max_index, W.max_final, W.growth);
  if (!ended) {
    log_text("max perms!\n", 4099);
    return 0;
  }
  write_status("FPERM");
  return g_finder_max_len;
}
