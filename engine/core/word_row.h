// A row of ten 32-bit words (a FastBits or a CandBits) in registers, combined
// whole: the words past those in use are zero in every set, peer row and
// perm, so no loop over the words in use is needed.
#pragma once
#include <emmintrin.h>

#include <cstring>

#include "engine/core/types.h"

struct WordRow {
  __m128i a, b;
  u64 c;
};

[[gnu::always_inline]] inline WordRow row_load(const u32* p) {
  WordRow r;
  r.a = _mm_loadu_si128((const __m128i*)p);
  r.b = _mm_loadu_si128((const __m128i*)(p + 4));
  std::memcpy(&r.c, p + 8, 8);
  return r;
}
[[gnu::always_inline]] inline void row_store(u32* p, const WordRow& r) {
  _mm_storeu_si128((__m128i*)p, r.a);
  _mm_storeu_si128((__m128i*)(p + 4), r.b);
  std::memcpy(p + 8, &r.c, 8);
}
[[gnu::always_inline]] inline WordRow row_or(const WordRow& x, const WordRow& y) {
  return {_mm_or_si128(x.a, y.a), _mm_or_si128(x.b, y.b), x.c | y.c};
}
[[gnu::always_inline]] inline WordRow row_and(const WordRow& x, const WordRow& y) {
  return {_mm_and_si128(x.a, y.a), _mm_and_si128(x.b, y.b), x.c & y.c};
}
// x & ~y
[[gnu::always_inline]] inline WordRow row_andnot(const WordRow& x, const WordRow& y) {
  return {_mm_andnot_si128(y.a, x.a), _mm_andnot_si128(y.b, x.b), x.c & ~y.c};
}
[[gnu::always_inline]] inline bool row_any(const WordRow& x) {
  const __m128i o = _mm_or_si128(x.a, x.b);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(o, _mm_setzero_si128())) != 0xffff || x.c;
}
// The union of four rows, stored at out.
[[gnu::always_inline]] inline void row_or4(u32* out, const u32* a, const u32* b, const u32* c, const u32* d) {
  row_store(out, row_or(row_or(row_load(a), row_load(b)), row_or(row_load(c), row_load(d))));
}
