// Set bits of a word counted in registers. The build targets every x86-64,
// where __builtin_popcount is a library call that costs more than the rest of
// a finder's inner loop; this form compiles to a few shifts and one multiply.
#pragma once
#include "engine/core/types.h"

inline int bit_count32(u32 x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0f0f0f0fu;
  return (int)((x * 0x01010101u) >> 24);
}

inline int bit_count64(u64 x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return (int)((x * 0x0101010101010101ull) >> 56);
}

// Digits set in a nine-bit digit mask; bits above bit 8 do not count.
inline int popcount9(u32 m) { return bit_count32(m & 0x1FFu); }
