// Little-endian field access at byte offsets of a file image.
#pragma once
#include <cstring>

#include "engine/core/types.h"

// Builds and splits values byte by byte with shifts, so neither host byte order nor alignment of p
// matters; no length is checked, so the caller bounds the offset.
inline u16 get_u16(const u8* p) { return (u16)(p[0] | p[1] << 8); }
inline u32 get_u32(const u8* p) {
  // Widened before the shift: as a promoted int, a top byte of 0x80 or more would reach the sign
  // bit.
  return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}
inline u64 get_u64(const u8* p) { return (u64)get_u32(p) | (u64)get_u32(p + 4) << 32; }
inline i16 get_i16(const u8* p) { return (i16)get_u16(p); }
inline i32 get_i32(const u8* p) { return (i32)get_u32(p); }
inline i64 get_i64(const u8* p) { return (i64)get_u64(p); }
inline float get_f32(const u8* p) {
  u32 v = get_u32(p);
  float f;
  // Copies the bits, where a cast would convert the number: 0x3F800000 reads as 1.0f.
  std::memcpy(&f, &v, 4);
  return f;
}

inline void put_u16(u8* p, u16 v) {
  p[0] = (u8)v;
  p[1] = (u8)(v >> 8);
}
inline void put_u32(u8* p, u32 v) {
  // 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; i++) p[i] = (u8)(v >> (8 * i));
}
inline void put_u64(u8* p, u64 v) {
  put_u32(p, (u32)v);
  put_u32(p + 4, (u32)(v >> 32));
}
inline void put_i16(u8* p, i16 v) { put_u16(p, (u16)v); }
inline void put_i32(u8* p, i32 v) { put_u32(p, (u32)v); }
inline void put_i64(u8* p, i64 v) { put_u64(p, (u64)v); }
inline void put_f32(u8* p, float f) {
  u32 v;
  std::memcpy(&v, &f, 4);
  put_u32(p, v);
}
