// What the fast finders' kernels, sweeps and step report share: bitset
// helpers over the words in use, the state of the call a thread is making,
// and the call's common start, status line and end. Search floor only.
#pragma once
#include <cstring>

#include "engine/core/bit_count.h"
#include "engine/search/fast_finders.h"

inline void fz(FastBits& a) { std::memset(&a, 0, sizeof a); }
inline void fcopy(FastBits& a, const u32* b) { std::memcpy(a.w, b, sizeof a.w); }
// Whether set s meets b, over the words its members lie in.
inline bool set_meets(int s, const u32* b) {
  const u32* S = g_fast_set_bits[s];
  for (int w = g_fast_set_word_lo[s]; w <= g_fast_set_word_hi[s]; w++)
    if (S[w] & b[w]) return true;
  return false;
}
inline bool fempty(const u32* a) {
  for (int w = 0; w < g_fast_words; w++)
    if (a[w]) return false;
  return true;
}
inline int fcount(const u32* a) {
  int n = 0;
  for (int w = 0; w < g_fast_words; w++) n += bit_count32(a[w]);
  return n;
}
inline const u32* peers_of(int i) { return g_fast_peers[g_fast_cand[i]]; }

// Each searching thread has its own call (FPERM sweeps search on workers).
extern thread_local constinit int s_size;      // L
extern thread_local constinit int s_target;    // compressed index t
extern thread_local constinit int s_cand;      // candidate number x
extern thread_local constinit int s_budget;
extern thread_local constinit bool s_abort;    // the call ends: budget used, stop, full store, caps
extern thread_local constinit bool s_exhausted_status;

// Per level: what report_path splits each truth's members by.
extern FastBits s_rep_link[FINDER_MAX_LEVELS];
extern FastBits s_rep_open[FINDER_MAX_LEVELS];
extern thread_local constinit u64 s_in_path[SET_MASK_WORDS];

inline bool set_in_path(int s) { return (s_in_path[s >> 6] >> (s & 63)) & 1; }
inline void mark_in_path(int s, bool on) {
  if (on) s_in_path[s >> 6] |= 1ull << (s & 63);
  else s_in_path[s >> 6] &= ~(1ull << (s & 63));
}

// Size, family and digit filters of a truth.
bool truth_allowed(int s);
bool call_valid(int target, int size);
// Common start of a call; false when there is nothing to search.
bool begin_call(int target, int size, int budget);
void write_status(const char* label);
// After a path has been handed on: budget, full store and stop end the call.
void after_report(int taken);
void single_elim_result();
