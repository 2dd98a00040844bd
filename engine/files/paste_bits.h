// What the set and chain pastes share: candidate bit sets over houses, the
// characters of a node, and the collected lists' bookkeeping.
#pragma once
#include <cstring>

#include "engine/core/grid.h"
#include "engine/files/set_paste.h"

enum : int { CHAIN_BUF = 4096, NODE_MAX = 97 };

inline const char* const kChainChars = "rcnba123456789";

inline bool in_class(char c, const char* cls) { return c && std::strchr(cls, c) != nullptr; }
inline bool is_digit19(char c) { return c >= '1' && c <= '9'; }

inline bool set_live(int s) {
  for (int p = 0; p < 9; p++)
    if (cand_live(house_cand(s, p))) return true;
  return false;
}

inline void bit_on(CandSet* b, int c) { b->w[c >> 6] |= 1ull << (c & 63); }
inline int bit_count(const CandSet& b) {
  int n = 0;
  for (u64 x : b.w) n += __builtin_popcountll(x);
  return n;
}
inline bool bits_empty(const CandSet& b) { return bit_count(b) == 0; }

// The live members of house s as bits.
inline CandSet set_bits(int s) {
  CandSet b{};
  for (int p = 0; p < 9; p++) {
    int c = house_cand(s, p);
    if (cand_live(c)) bit_on(&b, c);
  }
  return b;
}

inline CandSet bits_and(const CandSet& a, const CandSet& b) {
  CandSet r{};
  for (int i = 0; i < 12; i++) r.w[i] = a.w[i] & b.w[i];
  return r;
}
inline CandSet bits_minus(const CandSet& a, const CandSet& b) {
  CandSet r{};
  for (int i = 0; i < 12; i++) r.w[i] = a.w[i] & ~b.w[i];
  return r;
}
inline CandSet bits_or(const CandSet& a, const CandSet& b) {
  CandSet r{};
  for (int i = 0; i < 12; i++) r.w[i] = a.w[i] | b.w[i];
  return r;
}
inline bool bits_equal(const CandSet& a, const CandSet& b) { return std::memcmp(&a, &b, sizeof a) == 0; }


// The lists' bookkeeping, kept by set_paste.cpp: clears the lists for a new
// paste, adds a truth once, makes the lists the only path, and tells whether
// a list overflowed.
void paste_reset_counts();
bool paste_add_truth(int s);
void paste_store_sets(u32 flags);
bool paste_overflowed();
