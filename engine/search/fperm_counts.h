// FPERM's level counts and set masks: how many perms of a level leave a
// member open, the pairs of perm and member a set would make, and per set its
// members outside what every perm kills, kept as bytes and as set masks.
// Only the search includes it: every kernel is inlined into its levels.
#pragma once
#include <emmintrin.h>

#include <cstring>

#include "engine/core/word_row.h"
#include "engine/search/fperm_work.h"

static inline bool mask_test(const u64* m, int s) { return (m[s >> 6] >> (s & 63)) & 1; }

static_assert(sizeof(FastBits) == 40, "a WordRow covers a FastBits");

// Levels of more perms than this keep their open counts.
enum : int { FPERM_COUNTS_KEPT = 4 };

// A new level of perms in [start, end) at M.
static inline void new_level_counts(FpermWork& W, int M, int start, int end) {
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
static inline void small_sets(const u8* outside, int most, u64* small) {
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
