// The dense numbering of the live candidates and the bitsets over it: the
// bitset type, the bit of each candidate and the candidate of each bit, one
// bitset per set, and the plain bit operations. The set engine fills the
// tables on each model rebuild. Engine thread only.
#pragma once
#include "engine/core/bit_count.h"
#include "engine/core/grid.h"
#include "engine/core/types.h"

enum : int {
  // Live candidates that get a bit; past it setup_set_engine writes "Edit
  // only for %d cand." to g_trace_line, leaves its tables empty and returns 0.
  MAX_CANDS = 320,
  CANDBITS_WORDS = 10,
  CANDBITS_QWORDS = 5,
  CANDBITS_BYTES = 40,
  // g_cand_bit of a candidate that is not live.
  NO_BIT = 730,
};

// 320 bits over the live-candidate numbering, read as u32 words, u64 words or
// bytes (little-endian). Bits from g_bit_count on are always 0. Bit i is
//   w[i / 32] bit i % 32    w[0] bits 0-31, w[1] 32-63, ... w[9] 288-319
//   q[i / 64] bit i % 64    q[0] = w[0] | w[1] << 32, ... q[4] 256-319
//   b[i / 8]  bit i % 8     b[0] bits 0-7, ... b[39] 312-319
union CandBits {
  u32 w[CANDBITS_WORDS];
  u64 q[CANDBITS_QWORDS];
  u8 b[CANDBITS_BYTES];
};
static_assert(sizeof(CandBits) == CANDBITS_BYTES && 4 * CANDBITS_WORDS == CANDBITS_BYTES &&
                  8 * CANDBITS_QWORDS == CANDBITS_BYTES,
              "the three views cover the same 40 bytes");
static_assert(8 * CANDBITS_BYTES == MAX_CANDS, "a CandBits holds every numbered candidate");

extern i32 g_bit_count;
extern i16 g_bit_cand[NCANDS];
extern i16 g_cand_bit[NCANDS];
extern i32 g_bit_words;
extern CandBits g_set_bits[NSETS];

inline bool cb_test(const CandBits& b, int bit) { return (b.w[bit >> 5] >> (bit & 31)) & 1; }
inline void cb_set(CandBits& b, int bit) { b.w[bit >> 5] |= 1u << (bit & 31); }
inline void cb_clear(CandBits& b, int bit) { b.w[bit >> 5] &= ~(1u << (bit & 31)); }
inline void cb_zero(CandBits& b) {
  for (u64& q : b.q) q = 0;
}
inline void cb_or(CandBits& a, const CandBits& b) {
  for (int q = 0; q < CANDBITS_QWORDS; q++) a.q[q] |= b.q[q];
}
inline bool cb_any_and(const CandBits& a, const CandBits& b) {
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    if (a.q[q] & b.q[q]) return true;
  return false;
}
inline int cb_and_count(const CandBits& a, const CandBits& b) {
  int n = 0;
  for (int q = 0; q < CANDBITS_QWORDS; q++) n += bit_count64(a.q[q] & b.q[q]);
  return n;
}

// Number of set bits among bits 0..g_bit_count-1.
int popcount_bits(const CandBits* bits);
// Lowest set bit at or above from, -1 when there is none.
int next_bit(const CandBits* bits, int from);
