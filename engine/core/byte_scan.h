// Sixteen bytes tested at once: the mark scans pass over long runs of
// unmarked candidates.
#pragma once
#include "engine/core/types.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Bit i is set where p[i] & mask is non-zero, for the 16 bytes from p.
inline u32 bytes_with_bits16(const u8* p, u8 mask) {
#ifdef __SSE2__
  const __m128i v = _mm_and_si128(_mm_loadu_si128((const __m128i*)p), _mm_set1_epi8((char)mask));
  return ~(u32)_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) & 0xffff;
#else
  u32 m = 0;
  for (int i = 0; i < 16; i++) m |= (u32)((p[i] & mask) != 0) << i;
  return m;
#endif
}

// Bit i is set where p[i] == value, for the 16 bytes from p.
inline u32 bytes_equal16(const u8* p, u8 value) {
#ifdef __SSE2__
  const __m128i v = _mm_cmpeq_epi8(_mm_loadu_si128((const __m128i*)p), _mm_set1_epi8((char)value));
  return (u32)_mm_movemask_epi8(v) & 0xffff;
#else
  u32 m = 0;
  for (int i = 0; i < 16; i++) m |= (u32)(p[i] == value) << i;
  return m;
#endif
}
