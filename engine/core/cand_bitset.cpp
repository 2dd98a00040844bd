/*
 * Counts and walks the set bits of a CandBits, bounded by the current numbering and the 320-bit
 * capacity.
 */
#include "engine/core/cand_bitset.h"

#include "engine/core/bit_count.h"

i32 g_bit_count;
i16 g_bit_cand[NCANDS];
i16 g_cand_bit[NCANDS];
i32 g_bit_words;
CandBits g_set_bits[NSETS];

int popcount_bits(const CandBits* bits) {
  // Only the first 320 candidates of the numbering have a place in a CandBits.
  int n = g_bit_count > MAX_CANDS ? MAX_CANDS : g_bit_count;
  int whole = n >> 5, count = 0;
  for (int i = 0; i < whole; i++) count += bit_count32(bits->w[i]);
  // With 70 candidates, whole is 2 and only the low 6 bits of w[2] count.
  if ((n & 31) && whole < CANDBITS_WORDS) count += bit_count32(bits->w[whole] & ((1u << (n & 31)) - 1));
  return count;
}

int next_bit(const CandBits* bits, int from) {
  if (from < 0) from = 0;
  int words = g_bit_words > CANDBITS_WORDS ? CANDBITS_WORDS : g_bit_words;
  for (int w = from >> 5; w < words; w++) {
    u32 v = bits->w[w];
    // From 37, bits 0-4 of w[1] are dropped; later words are scanned whole.
    if (w == from >> 5) v &= ~0u << (from & 31);
    if (v) return w * 32 + __builtin_ctz(v);
  }
  return -1;
}
