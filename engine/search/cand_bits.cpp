#include "engine/search/cand_bits.h"

i32 g_bit_count;
i16 g_bit_cand[NCANDS];
i16 g_cand_bit[NCANDS];
i32 g_bit_words;
CandBits g_set_bits[NSETS];
u8 g_set_size[NSETS];

int popcount_bits(const CandBits* bits) {
  int n = g_bit_count > MAX_CANDS ? MAX_CANDS : g_bit_count;
  int whole = n >> 3, count = 0;
  for (int i = 0; i < whole; i++) count += __builtin_popcount(bits->b[i]);
  if ((n & 7) && whole < CANDBITS_BYTES)
    count += __builtin_popcount(bits->b[whole] & ((1u << (n & 7)) - 1));
  return count;
}

int next_bit(const CandBits* bits, int from) {
  if (from < 0) from = 0;
  int words = g_bit_words > CANDBITS_WORDS ? CANDBITS_WORDS : g_bit_words;
  for (int w = from >> 5; w < words; w++) {
    u32 v = bits->w[w];
    if (w == from >> 5) v &= ~0u << (from & 31);
    if (v) return w * 32 + __builtin_ctz(v);
  }
  return -1;
}
