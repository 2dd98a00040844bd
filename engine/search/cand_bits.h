// The candidate bitset model: the live candidates renumbered into dense bits,
// one bitset per set, and the small bit operations every search uses.
#pragma once
#include "engine/core/grid.h"
#include "engine/core/types.h"

enum : int {
  MAX_CANDS = 320,
  CANDBITS_WORDS = 10,
  CANDBITS_QWORDS = 5,
  CANDBITS_BYTES = 40,
  // g_cand_bit of a candidate that is not live.
  NO_BIT = 730,
};

// 320 bits over the live-candidate numbering, read as u32 words, u64 words or
// bytes (little-endian). Bits from g_bit_count on are always 0.
union CandBits {
  u32 w[CANDBITS_WORDS];
  u64 q[CANDBITS_QWORDS];
  u8 b[CANDBITS_BYTES];
};

extern i32 g_bit_count;
extern i16 g_bit_cand[NCANDS];
extern i16 g_cand_bit[NCANDS];
extern i32 g_bit_words;
extern CandBits g_set_bits[NSETS];
extern u8 g_set_size[NSETS];

// Number of set bits among bits 0..g_bit_count-1.
int popcount_bits(const CandBits* bits);
// Lowest set bit at or above from, -1 when there is none.
int next_bit(const CandBits* bits, int from);
