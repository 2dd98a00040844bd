// The candidate bitset model: the live candidates renumbered into dense bits,
// one bitset per set with its size and member list, the peers of every
// candidate, the virtual set V, the user's truth/link assumption marks, and
// the small bit operations every search uses. Engine thread only.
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
  // Members a set bit list holds.
  BITLIST_MAX = 10,
  // Grid candidates with the user mark handed to the unique-rectangle setup.
  MAX_UR_MARKERS = 64,
  TRACE_LINE_SIZE = 300,
};

// Search flags of g_set_search_flags.
enum : u8 { SETS_EMPTY = 0x01, SETS_NEEDED = 0x02, SETS_NOT_NEEDED = 0x04 };

// 320 bits over the live-candidate numbering, read as u32 words, u64 words or
// bytes (little-endian). Bits from g_bit_count on are always 0.
union CandBits {
  u32 w[CANDBITS_WORDS];
  u64 q[CANDBITS_QWORDS];
  u8 b[CANDBITS_BYTES];
};

// A set's bits as (word, single-bit mask) pairs, ascending.
struct SetBitList {
  u32 word[BITLIST_MAX];
  u32 mask[BITLIST_MAX];
  u32 count;
};

extern i32 g_bit_count;
extern i16 g_bit_cand[NCANDS];
extern i16 g_cand_bit[NCANDS];
extern i32 g_placed_count;
extern i32 g_bit_words;
extern CandBits g_set_bits[NSETS];
extern u8 g_set_size[NSETS];
extern SetBitList g_set_bitlist[NSETS];
extern u8 g_set_search_flags[NSETS];
extern CandBits g_peer_bits[NCANDS];
extern i32 g_vset_count;
extern i32 g_live_set_count;
extern i32 g_no_cands;
extern CandBits g_truth_marks;
extern CandBits g_link_marks;
extern i32 g_tl_state;
extern i32 g_truth_mark_cands[MAX_CANDS];
extern i32 g_truth_mark_count;
extern i32 g_link_mark_cands[MAX_CANDS];
extern i32 g_link_mark_count;
extern char g_trace_line[TRACE_LINE_SIZE];

inline bool cb_test(const CandBits& b, int bit) { return (b.w[bit >> 5] >> (bit & 31)) & 1; }
inline void cb_set(CandBits& b, int bit) { b.w[bit >> 5] |= 1u << (bit & 31); }
inline void cb_clear(CandBits& b, int bit) { b.w[bit >> 5] &= ~(1u << (bit & 31)); }
inline void cb_zero(CandBits& b) {
  for (u64& q : b.q) q = 0;
}

// Rebuilds the whole model from g_grid; returns the live count, or 0 when it
// passes 320 (the tables are then left empty).
int setup_set_engine();
int build_cand_bits();
void count_set_sizes();
void build_set_bitlist(int set);
void build_peer_bits();
void build_vset_from_marks();
// Number of set bits among bits 0..g_bit_count-1.
int popcount_bits(const CandBits* bits);
// Lowest set bit at or above from, -1 when there is none.
int next_bit(const CandBits* bits, int from);
// Appends "%c%d%d%d " for each of the first count bits of bits to dst, a text
// of dst_size bytes; stops before the text would not fit. Returns the length.
int append_cand_tags(char* dst, int dst_size, int ch, int count, const CandBits* bits);
// a = 8 steps none -> false -> true -> none; 0 clears; < 0 false; > 0 true.
void set_truthlink_mark(int cand, int a);
void clear_truthlink_marks();
int selected_cands_bits(CandBits* out);
