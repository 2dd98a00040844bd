// FPERM: per level the perms of the truths placed so far, kept while some
// member of the next truth stays open, and the final evaluation of a path.
#include <emmintrin.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/core/stopwatch.h"
#include "engine/core/word_row.h"
#include "engine/search/fperm_work.h"
#include "engine/search/perms.h"

// The kills of the search levels' perms (their candidates are not kept: the
// final evaluation enumerates them again) and the ring of the final
// evaluation. Zeroed storage: pages are only made resident as perms are
// written.
static FastBits s_level_kills[FPERM_TABLE_SIZE];
static FastBits s_ring_cands[FPERM_TABLE_SIZE];
static FastBits s_ring_kills[FPERM_TABLE_SIZE];

static FpermWork s_engine_work;
thread_local constinit FpermWork* t_fw = &s_engine_work;

// A path of s_size levels is complete: the engine thread reports it, a
// sweep worker hands it over.
static void fperm_report(FpermWork& W, u32 flags) {
  if (t_target) {
    sweep_hand_over(W, flags);
    return;
  }
  report_found(W, s_size, flags);
  W.steps = 0;
}

// The clock is read at the first set and then every this many: a read
// costs as much as a set.
enum : u32 { FPERM_CLOCK_EVERY = 256 };

static inline bool mask_test(const u64* m, int s) { return (m[s >> 6] >> (s & 63)) & 1; }

static_assert(sizeof(FastBits) == 40, "a WordRow covers a FastBits");

// Levels of more perms than this keep their open counts.
enum : int { FPERM_COUNTS_KEPT = 4 };

// A new level of perms in [start, end) at M.
static void new_level_counts(FpermWork& W, int M, int start, int end) {
  if (end - start <= FPERM_COUNTS_KEPT) return;
  if (++W.open_stamp_last == 0) {
    std::memset(W.open_stamp, 0, sizeof W.open_stamp);
    W.open_stamp_last = 1;
  }
  W.open_level_stamp[M] = W.open_stamp_last;
}

// The perms in [start, end) of level M, a level that keeps its counts, that
// leave member m open.
[[gnu::always_inline]] static inline int open_perms(FpermWork& W, int M, int m, int start, int end) {
  if (W.open_stamp[M][m] == W.open_level_stamp[M]) return W.open_perms[M][m];
  const int w = m >> 5;
  const u32 bit = 1u << (m & 31);
  // Four counts at a time: the perms are independent.
  int c0 = 0, c1 = 0, c2 = 0, c3 = 0, p = start;
  for (; p + 4 <= end; p += 4) {
    c0 += !(W.kills[p].w[w] & bit);
    c1 += !(W.kills[p + 1].w[w] & bit);
    c2 += !(W.kills[p + 2].w[w] & bit);
    c3 += !(W.kills[p + 3].w[w] & bit);
  }
  for (; p < end; p++) c0 += !(W.kills[p].w[w] & bit);
  const int c = c0 + c1 + c2 + c3;
  W.open_perms[M][m] = (i16)c;
  W.open_stamp[M][m] = W.open_level_stamp[M];
  return c;
}

// The pairs of perm and member of set s open in it, over the level's perms
// in [start, end) (each perm kills the level's common kills): with few perms
// each perm's open members counted by the word, with many member by member
// from the kept counts.
[[gnu::always_inline]] static inline int set_pairs(FpermWork& W, int M, int s, int start, int end,
                                                 const FastBits& common) {
  const u32* S = g_fast_set_bits[s];
  const int lo = g_fast_set_word_lo[s], hi = g_fast_set_word_hi[s];
  int npairs = 0;
  if (end - start <= FPERM_COUNTS_KEPT) {
    for (int p = start; p < end; p++)
      for (int w = lo; w <= hi; w++) npairs += __builtin_popcount(S[w] & ~W.kills[p].w[w]);
    return npairs;
  }
  for (int w = lo; w <= hi; w++)
    for (u32 b = S[w] & ~common.w[w]; b; b &= b - 1) npairs += open_perms(W, M, 32 * w + __builtin_ctz(b), start, end);
  return npairs;
}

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

static void fperm_final(FpermWork& W);

// A set mask from a comparison of 16 sets' bytes at a time: bit s is byte s
// of the comparison at s / 16.
template <class Compare>
[[gnu::always_inline]] static inline void set_mask(Compare compare, u64* mask) {
  static_assert(FPERM_SET_BYTES == 21 * 16, "five full words and one of sixteen bits");
#pragma GCC unroll 5
  for (int q = 0; q < 5; q++)
    mask[q] = (u64)(u32)_mm_movemask_epi8(compare(4 * q)) |
              (u64)(u32)_mm_movemask_epi8(compare(4 * q + 1)) << 16 |
              (u64)(u32)_mm_movemask_epi8(compare(4 * q + 2)) << 32 |
              (u64)(u32)_mm_movemask_epi8(compare(4 * q + 3)) << 48;
  mask[5] = (u32)_mm_movemask_epi8(compare(20));
}

// One level's outside counts copied to another, sixteen sets at a time.
[[gnu::always_inline]] static inline void copy_outside(u8* __restrict to, const u8* __restrict from) {
#pragma GCC unroll 21
  for (int k = 0; k < FPERM_SET_BYTES / 16; k++)
    _mm_store_si128((__m128i*)to + k, _mm_load_si128((const __m128i*)from + k));
}

// The sets with at most most members outside the common kills.
static void small_sets(const u8* outside, int most, u64* small) {
  const __m128i lim = _mm_set1_epi8((char)(u8)(most > 255 ? 255 : most));
  set_mask(
      [&](int i) {
        const __m128i o = _mm_load_si128((const __m128i*)outside + i);
        return _mm_cmpeq_epi8(_mm_min_epu8(o, lim), o);
      },
      small);
}

// Each set's members outside the root's kills, the target's peers: each
// peer takes one from its four sets.
[[gnu::always_inline]] static inline void root_outside(const FpermWork& W, u8* outside) {
  std::memcpy(outside, g_fast_set_sizes, NHOUSES);
  std::memset(outside + NHOUSES, 0, (size_t)FPERM_SET_BYTES - NHOUSES);
  u64 longs[FAST_WORDS / 2];
  std::memcpy(longs, W.common[0].w, sizeof longs);
  for (int q = 0; q < FAST_WORDS / 2; q++)
    for (u64 b = longs[q]; b; b &= b - 1) {
      const i32* sets = g_fast_sets4[64 * q + __builtin_ctzll(b)];
      outside[sets[0]]--;
      outside[sets[1]]--;
      outside[sets[2]]--;
      outside[sets[3]]--;
    }
}

// The candidates in bits join what every perm kills: their sets' outside
// counts drop by one each; a set whose count falls to W.new_cands becomes
// small, one whose count falls to zero is zero, and a set with a count
// dropped is no longer full.
[[gnu::always_inline]] static inline void outside_less(FpermWork& W, u8* __restrict outside, SetMasks& __restrict m,
                                                     const u32* __restrict bits) {
  const int small = W.new_cands;
  // Read as five long words (those past the words in use are zero): fewer
  // empty words to branch over.
  u64 longs[FAST_WORDS / 2];
  std::memcpy(longs, bits, sizeof longs);
#pragma GCC unroll 5
  for (int q = 0; q < FAST_WORDS / 2; q++)
    for (u64 b = longs[q]; b; b &= b - 1) {
      const i32* sets = g_fast_sets4[64 * q + __builtin_ctzll(b)];
      const int s0 = sets[0], s1 = sets[1], s2 = sets[2], s3 = sets[3];
      const int n0 = --outside[s0], n1 = --outside[s1], n2 = --outside[s2], n3 = --outside[s3];
      // Without branches: which set becomes small is not predictable.
      m.small[s0 >> 6] |= (u64)(n0 == small) << (s0 & 63);
      m.small[s1 >> 6] |= (u64)(n1 == small) << (s1 & 63);
      m.small[s2 >> 6] |= (u64)(n2 == small) << (s2 & 63);
      m.small[s3 >> 6] |= (u64)(n3 == small) << (s3 & 63);
      m.zero[s0 >> 6] |= (u64)(n0 == 0) << (s0 & 63);
      m.zero[s1 >> 6] |= (u64)(n1 == 0) << (s1 & 63);
      m.zero[s2 >> 6] |= (u64)(n2 == 0) << (s2 & 63);
      m.zero[s3 >> 6] |= (u64)(n3 == 0) << (s3 & 63);
      m.full[s0 >> 6] &= ~(1ull << (s0 & 63));
      m.full[s1 >> 6] &= ~(1ull << (s1 & 63));
      m.full[s2 >> 6] &= ~(1ull << (s2 & 63));
      m.full[s3 >> 6] &= ~(1ull << (s3 & 63));
    }
}

// Whether a set of level M with outside members open in some perm needs at
// most limit pairs. Each member is open in one perm at least and in every
// perm at most: the exact sum only where those bounds straddle the limit.
[[gnu::always_inline]] static inline bool pairs_within(FpermWork& W, int M, int s, int start, int end, int outside,
                                                    const FastBits& common, int limit) {
  if (outside > limit) return false;
  if (outside * (end - start) <= limit) return true;
  return set_pairs(W, M, s, start, end, common) <= limit;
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
  u64 seen[6] = {}, take[6];
  for (int q = 0; q < 6; q++) take[q] = masks.small[q] & ~masks.meets[q];
  int len = 0;
  i16* list = W.list[M + 1];
  if (walk) {
    if (fperm_stop()) {
      s_abort = true;
      return;
    }
    // Sets refused as truths are left out; a single node list needs no
    // record of the sets seen.
    for (int q = 0; q < 6; q++) take[q] &= W.allowed[q] & ~(s_in_path[q] | W.target_sets[q]);
    const int limit = W.budget[M + 1] < FPERM_PAIRS ? W.budget[M + 1] : FPERM_PAIRS;
    const int perms = end - start;
    if (nlink == 1 && W.new_cands * perms <= limit) {
      // Every small set with members outside is within the budget: such
      // sets are counted by the word, and only those with none outside are
      // tried one by one, in order (the call may end at one of them).
      const u64* nodes = g_fast_node_mask[newc[0]];
      for (int q = 0; q < 6; q++) {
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
      for (int q = 0; q < 6; q++) {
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
    for (int q = 0; q < 6; q++) take[q] &= ~masks.full[q];
  // One node list, neither trimmed nor taken over, is walked in set order
  // straight from its mask.
  W.list_is_mask[M + 1] = nlink == 1 && !g_finder_no_complex_links && !g_fperm_als_stage;
  if (W.list_is_mask[M + 1]) {
    const u64* nodes = g_fast_node_mask[newc[0]];
    for (int q = 0; q < 6; q++) W.list_mask[M + 1][q] = nodes[q] & take[q];
    return;
  }
  for (int c = 0; c < nlink; c++) {
    const u64* nodes = g_fast_node_mask[newc[c]];
    for (int q = 0; q < 6; q++) {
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

// The truth list enumerated again without assuming x: the perms' common
// kills are the eliminations, their common candidates the assignments.
static void fperm_final(FpermWork& W) {
  int L = s_size;
  // What report_path splits the truths' members by: each level's new
  // candidates and their peers.
  for (int M = 0; M + 1 < L; M++) {
    fz(W.rep_open[M]);
    fz(W.rep_link[M + 1]);
    for (int c = 0; c < W.nnew[M]; c++) {
      fb_set(W.rep_open[M].w, W.newc[M][c]);
      const u32* pc = peers_of(W.newc[M][c]);
      for (int w = 0; w < FAST_WORDS; w++) W.rep_link[M + 1].w[w] |= pc[w];
    }
  }
  fz(W.rep_open[L - 1]);
  u64 head = 0, tail = 1, count = 1;
  fz(W.ring_cands[0]);
  fz(W.ring_kills[0]);
  bool overflow = false;
  for (int i = 0; i < L && !overflow; i++) {
    int s = W.truths[i];
    u64 made = 0;
    for (u64 p = head; p < tail && !overflow; p++) {
      const FastBits& pc = W.ring_cands[p % FPERM_TABLE_SIZE];
      const FastBits& pk = W.ring_kills[p % FPERM_TABLE_SIZE];
      for (int k = 0; k < g_fast_set_sizes[s]; k++) {
        int m = g_fast_set_members[s][k];
        if (fb_test(pk.w, m)) continue;
        if (made >= FPERM_FINAL_MAX || (tail - head) + made >= FPERM_TABLE_SIZE) {
          overflow = true;
          break;
        }
        u64 q = (tail + made) % FPERM_TABLE_SIZE;
        FastBits& nc = W.ring_cands[q];
        FastBits& nk = W.ring_kills[q];
        const u32* pm = peers_of(m);
        for (int w = 0; w < FAST_WORDS; w++) {
          nc.w[w] = pc.w[w];
          nk.w[w] = pk.w[w] | pm[w];
        }
        fb_set(nc.w, m);
        made++;
      }
    }
    head = tail;
    tail += made;
    count = made;
  }
  u32 flags;
  if (overflow || count == 0) {
    W.kill = 1;
    W.elims[0] = (i16)s_cand;
    W.assigns = 0;
    W.report_elims = 1;
    W.report_assigns = 0;
    flags = overflow ? REPORT_OVERFLOW : REPORT_OWN_RESULT;
  } else {
    FastBits elim, asgn;
    fcopy(elim, W.ring_kills[head % FPERM_TABLE_SIZE].w);
    fcopy(asgn, W.ring_cands[head % FPERM_TABLE_SIZE].w);
    for (u64 p = head + 1; p < tail; p++)
      for (int w = 0; w < g_fast_words; w++) {
        elim.w[w] &= W.ring_kills[p % FPERM_TABLE_SIZE].w[w];
        asgn.w[w] &= W.ring_cands[p % FPERM_TABLE_SIZE].w[w];
      }
    W.kill = 0;
    for (int i = fast_next_bit(elim.w, 0); i >= 0 && W.kill < MAX_ELIM_LIST; i = fast_next_bit(elim.w, i + 1))
      W.elims[W.kill++] = g_fast_cand[i];
    W.assigns = 0;
    for (int i = fast_next_bit(asgn.w, 0); i >= 0 && W.assigns < MAX_ASSIGN_LIST;
         i = fast_next_bit(asgn.w, i + 1))
      W.assign_list[++W.assigns] = g_fast_cand[i];
    W.report_elims = W.kill;
    W.report_assigns = W.assigns;
    bool small = count < FPERM_SMALL_FINAL || (count < FPERM_MEDIUM_FINAL && W.kill > 1);
    flags = small ? REPORT_OWN_RESULT : REPORT_OWN_RESULT | REPORT_LARGE;
  }
  W.final_perms = (i32)count;
  if ((i32)count > W.max_final) W.max_final = (i32)count;
  W.rover = overflow;
  fperm_report(W, flags);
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
  u64 zero[6];
  for (int q = 0; q < 6; q++) zero[q] = masks.zero[q];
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
  for (int q = 0; q < 6; q++) {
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

// Level M: the perms of levels below lie in [start, end); the level
// below is self.
[[gnu::always_inline]] static inline void fperm_level(FpermWork& W, int M, int start, int end,
                                                    void (*self)(FpermWork&, int, int, int)) {
  const i16* list = W.list_at[M];
  int len = W.list_len[M];
  bool last = M == s_size - 1;
  const FastBits& used = W.used[M];
  const FastBits& common = W.common[M];
  const bool disjoint = !g_fperm_fish_stage;
  const u8* outside_of = W.outside[M];
  const SetMasks& masks = W.masks[M];
  const bool any_zero =
      (masks.zero[0] | masks.zero[1] | masks.zero[2] | masks.zero[3] | masks.zero[4] | masks.zero[5]) != 0;
  // The sets this level may take: few enough new candidates, none meeting
  // the used candidates, allowed, and not the target's nor in the path. The
  // path holds still here: deeper levels unmark what they mark.
  u64 may_take[6];
  for (int q = 0; q < 6; q++)
    may_take[q] = masks.small[q] & ~masks.meets[q] & W.allowed[q] & ~(s_in_path[q] | W.target_sets[q]);
  // The last level closes a path only at a set all of whose members every
  // perm kills: without one among the sets it would list (its own list;
  // the ALS stage may take over another), it is not searched.
  const bool last_own_list = M + 1 == s_size - 1 && !g_fperm_als_stage;
  const bool one_perm = end - start == 1;
  const bool quick_close = last_own_list && one_perm;
  const bool few_below_last = last_own_list && !one_perm && end - start <= FPERM_COUNTS_KEPT;
  // Below the last level the closing test comes before the new perms.
  const bool close_first = quick_close || few_below_last;
  // Above the root a level's budget falls to the pairs of a truth it takes,
  // down to a floor.
  const int mode = g_finder_mode.load();
  const bool adapt = M > 0 && (mode != 0 || g_finder_no_complex_search);
  int floor = g_finder_perm_min;
  if (mode != 0 && !g_finder_no_complex_search) floor = floor * 2 > 20 ? 20 : floor * 2;
  // Each member open in some perm is a new candidate; each pair of such a
  // perm and member a perm of the next level. Refused: too many new
  // candidates, or more pairs than the budget. False when the level ends.
  const auto visit = [&](int s) __attribute__((always_inline)) -> bool {
    const u32* S = g_fast_set_bits[s];
    const int nnew = outside_of[s];
    if (last) return last_level_set(W, M, s, start, end, nnew, common);
    const int limit = W.budget[M] < FPERM_PAIRS ? W.budget[M] : FPERM_PAIRS;
    // The pairs are counted before the members are listed, which a set over
    // the budget does not need. Below the last level, with few perms, what
    // the new perms would all kill is found in the same pass, and the perms
    // are made only when the last level may close after them.
    int npairs = nnew;
    WordRow close_nc;
    if (few_below_last) {
      close_nc = {_mm_set1_epi32(-1), _mm_set1_epi32(-1), ~0ull};
      npairs = 0;
      const int lo = g_fast_set_word_lo[s], hi = g_fast_set_word_hi[s];
      for (int p = start; p < end; p++) {
        const u32* K = W.kills[p].w;
        const WordRow kp = row_load(K);
        for (int w = lo; w <= hi; w++)
          for (u32 b = S[w] & ~K[w]; b; b &= b - 1, npairs++)
            close_nc = row_and(close_nc, row_or(kp, row_load(peers_of(32 * w + __builtin_ctz(b)))));
      }
    } else if (!one_perm) {
      npairs = set_pairs(W, M, s, start, end, common);
    }
    if (npairs > limit) return true;
    int* newc = W.newc[M];
    // The members outside the common kills, in order; written without
    // branches, each member in the next free place.
    const auto list_new = [&]() __attribute__((always_inline)) {
      const i32* members = g_fast_set_members[s];
      for (int k = 0, c = 0, size = g_fast_set_sizes[s]; k < size; k++) {
        const int m = members[k];
        newc[c] = m;
        c += !((common.w[m >> 5] >> (m & 31)) & 1);
      }
    };
    if (!close_first) list_new();
    W.steps++;
    if (npairs == 0) return true;
    if (npairs > W.growth) W.growth = npairs;
    if (adapt && npairs < W.budget[M] && npairs >= floor) W.budget[M] = npairs;
    if (W.clock_count++ % FPERM_CLOCK_EVERY == 0 && g_finder_clock() - W.start_tick > FPERM_TIME_CAP) {
      s_abort = true;
      return false;
    }
    if (end + npairs > FPERM_TABLE_SIZE) {
      W.max_perms = true;
      s_abort = true;
      return false;
    }
    if (end + npairs - 1 > W.max_index) W.max_index = end + npairs - 1;
    if (quick_close) {
      // One perm below the last level: each new perm is it and one new
      // candidate, so what they all kill is its kills and what every new
      // candidate sees.
      WordRow seen = {_mm_set1_epi32(-1), _mm_set1_epi32(-1), ~0ull};
      for (int w = g_fast_set_word_lo[s]; w <= g_fast_set_word_hi[s]; w++)
        for (u32 b = S[w] & ~common.w[w]; b; b &= b - 1)
          seen = row_and(seen, row_load(peers_of(32 * w + __builtin_ctz(b))));
      close_nc = row_or(row_load(common.w), seen);
    }
    // Most truths below the last level cannot close it; only those that may
    // have their perms made.
    if (close_first) {
      if (!last_level_may_close(W, s, nnew, close_nc, common, outside_of, masks, any_zero, disjoint)) return true;
      list_new();
    }
    // The common kills start full; there is at least one new perm.
    FastBits& ncommon = W.common[M + 1];
    WordRow nc = {_mm_set1_epi32(-1), _mm_set1_epi32(-1), ~0ull};
    int q = end;
    for (int c = 0; c < nnew; c++) {
      const int m = newc[c];
      const int mw = m >> 5;
      const u32 mbit = 1u << (m & 31);
      const WordRow pm = row_load(peers_of(m));
      for (int p = start; p < end; p++) {
        const FastBits& ok = W.kills[p];
        if (ok.w[mw] & mbit) continue;
        const WordRow nk = row_or(row_load(ok.w), pm);
        row_store(W.kills[q].w, nk);
        nc = row_and(nc, nk);
        q++;
      }
    }
    row_store(ncommon.w, nc);
    if (last_own_list && !close_first &&
        !last_level_may_close(W, s, nnew, nc, common, outside_of, masks, any_zero, disjoint))
      return true;
    const bool walk = last_own_list && !g_finder_no_complex_links;
    FastBits& nu = W.used[M + 1];
    SetMasks& nmasks = W.masks[M + 1];
    for (int q = 0; q < 6; q++) {
      nmasks.meets[q] = masks.meets[q];
      nmasks.small[q] = masks.small[q];
      nmasks.zero[q] = masks.zero[q];
      nmasks.full[q] = masks.full[q];
    }
    if (disjoint) {
      row_store(nu.w, row_or(row_load(used.w), row_load(S)));
      const u64* reach = fast_set_reach(s);
      for (int q = 0; q < 6; q++) nmasks.meets[q] |= reach[q];
    } else {
      nu = used;
    }
    // The next level's common kills hold this level's.
    u8* noutside = W.outside[M + 1];
    copy_outside(noutside, outside_of);
    FastBits added;
    row_store(added.w, row_andnot(nc, row_load(common.w)));
    outside_less(W, noutside, nmasks, added.w);
    W.truths[M] = (i16)s;
    W.pending[M] = nnew;
    W.link_cand[M] = (i16)newc[0];
    W.link_aux[M] = nnew > 1 ? (i16)newc[1] : -1;
    W.link_aux2[M] = -1;
    W.nnew[M] = nnew;
    new_level_counts(W, M + 1, end, end + npairs);
    // The last level is tried while its list is made, unless the list is
    // trimmed or taken over.
    mark_in_path(s, true);
    next_level_list(W, M, newc, nnew, end, end + npairs, ncommon, walk);
    if (!walk && !s_abort) self(W, M + 1, end, end + npairs);
    mark_in_path(s, false);
    return !s_abort;
  };
  if (W.list_is_mask[M]) {
    for (int q = 0; q < 6; q++)
      for (u64 b = W.list_mask[M][q] & may_take[q]; b; b &= b - 1) {
        if (fperm_stop()) {
          s_abort = true;
          return;
        }
        if (!visit(64 * q + __builtin_ctzll(b))) return;
      }
    return;
  }
  // The ALS stage: a level whose own list runs out takes over the previous
  // level's list, once per entry to the level.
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
    if (mask_test(may_take, s) && !visit(s)) return;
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
  for (int q = 0; q < 6; q++)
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
    W.ring_cands = s_ring_cands;
    W.ring_kills = s_ring_kills;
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
