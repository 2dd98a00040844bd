// The fast candidate index of the step solver and the rating: a solver grid
// of cell masks, the live candidates renumbered densely with per-set member
// lists and bitsets and per-candidate peers, the 730 x 730 relation table,
// the node list that seeds each finder call, fixed lookup tables, placement,
// removal and singles. Engine thread only.
#pragma once
#include <atomic>

#include "engine/core/grid.h"
#include "engine/core/types.h"
#include "engine/search/finder_params.h"

// A fast bitset is FAST_WORDS u32 words over the compressed numbering;
// compressed candidate i is bit i % 32 of word i / 32:
//   word 0  bit 0 = candidate 0 ... bit 31 = candidate 31
//   word 1  bit 0 = candidate 32 ... bit 31 = candidate 63
//   ...
//   word 9  bit 0 = candidate 288 ... bit 31 = candidate 319
// Only the first g_fast_words words are in use. g_fast_set_bits,
// g_fast_peers and FastBits (fast_finders.h) are laid out so.
enum : int {
  // Words of one fast bitset; the compressed numbering holds 32 * 10 bits.
  FAST_WORDS = 10,
  // Live candidates the compressed numbering holds; with more,
  // compress_candidates logs "compress_candidates: %d live candidates> %d"
  // and returns COMPRESS_TOO_MANY.
  MAX_FAST_CANDS = 320,
  // g_fast_index of a candidate that is not live (one past the relation
  // table's rows).
  FAST_NONE = 730,
  // Rows and columns of g_cand_relation: the 729 candidates and a row 729
  // that stays 0; 532,900 bytes.
  RELATION_SIZE = 730,
  // Entries of the node list of all candidates; the lists stop at
  // FAST_NODES_MAX sets, logging "Limit nodes", and the candidates after
  // the one cut get empty lists.
  FAST_NODES_SIZE = 90000,
  FAST_NODES_MAX = 89999,
  // compress_candidates flag: build the node list too.
  COMPRESS_NODES = 2,
  // compress_candidates result when the live candidates do not fit.
  COMPRESS_TOO_MANY = -1,
  // fast_singles result on a contradiction or a stop request.
  SINGLES_FAILED = -1,
  // Truth sizes 1 to 6, the sizes init_fast_tables allows.
  TRUTH_SIZES_AUTO = 126,
  // Sizes 0 and 1 left out when single-candidate truths are skipped.
  TRUTH_SIZES_NO_SINGLES = 0xffc,
  // Bytes of the four FPERM perm tables reported at start-up (640 MiB).
  FRATE_MEMORY_BYTES = 0x28000000,
};
static_assert(MAX_FAST_CANDS == 32 * FAST_WORDS, "a fast bitset holds every compressed candidate");
static_assert(FAST_NODES_MAX < FAST_NODES_SIZE, "the node list keeps within its array");

// Relation code of candidates x and y, g_cand_relation[x][y]:
//   bit 7  REL_BOX   a common box-digit set
//   bit 6  REL_CELL  the same cell
//   bit 5  REL_COL   a common column-digit set
//   bit 4  REL_ROW   a common row-digit set
//   bit 3  0
//   bits 2-0         5 a row-box intersection, 6 a column-box one, else 0
// x == y gives REL_SAME (0xf5).
enum : u8 {
  REL_ROW = 0x10,
  REL_COL = 0x20,
  REL_CELL = 0x40,
  REL_BOX = 0x80,
  // Low three bits: a line-box intersection through a row (5) or a column (6).
  REL_LINE_MASK = 0x07,
  REL_ROW_BOX = 5,
  REL_COL_BOX = 6,
  REL_SAME = 0xf5,
};

// Truth families excluded by g_finder_truth_exclude.
enum : int {
  EXCLUDE_ROW_DIGIT = 1,
  EXCLUDE_COL_DIGIT = 2,
  EXCLUDE_CELL = 4,
  EXCLUDE_BOX_DIGIT = 8,
};

// g_record_mode bits.
enum : int {
  RECORD_REFINE = 0x01,
  RECORD_RATING = 0x02,
  RECORD_SET_STEP = 0x10,
};

// Solver grid: placed digit 1-9 per cell (0 empty), 9-bit candidate mask per
// cell (bit d for digit d + 1, 0 once placed), placed cells.
extern char g_fast_digits[NCELLS];
extern u16 g_fast_masks[NCELLS];
extern i32 g_fast_placed;

// Fixed tables.
extern u8 g_cand_relation[RELATION_SIZE][RELATION_SIZE];
extern i32 g_cand_sets4[NCANDS][4];
extern u8 g_pop9[512];
extern u8 g_low_digit9[512];
extern i32 g_box_start[NCELLS];
// Initialised data shared with the backtracking solver.
extern i32 g_box_origins[9];
extern i32 g_box_offsets[9];
extern u8 g_pop16[65536];
extern u8 g_low_bit16[65536];
extern i32 g_fast_tables_ready;

// Compressed numbering.
extern i16 g_fast_index[NCANDS];
extern i16 g_fast_cand[MAX_FAST_CANDS];
// Each compressed candidate's four sets (g_cand_sets4 of its number).
extern i32 g_fast_sets4[MAX_FAST_CANDS][4];
extern i32 g_fast_count;
extern i32 g_fast_words;
extern u8 g_fast_set_sizes[NHOUSES];
extern i32 g_fast_set_members[NHOUSES][9];
extern u32 g_fast_set_bits[NHOUSES][FAST_WORDS];
// The words a set's bits lie in, as compressed (removals only narrow them);
// lo > hi for an empty set.
extern u8 g_fast_set_word_lo[NHOUSES];
extern u8 g_fast_set_word_hi[NHOUSES];
// Indexed by candidate number.
extern u32 g_fast_peers[NCANDS][FAST_WORDS];

// Node list: candidate j's sets lie at g_fast_node_start[j], written out by
// fast_node_list (on the engine thread).
extern i16 g_fast_nodes[FAST_NODES_SIZE];
extern i32 g_fast_node_start[MAX_FAST_CANDS];
extern i16 g_fast_node_len[MAX_FAST_CANDS];
extern i32 g_fast_node_count;
// Each candidate's node list as a mask of sets (the list is in set order).
extern u64 g_fast_node_mask[MAX_FAST_CANDS][SET_MASK_WORDS];
// Candidate j's node list, g_fast_node_len[j] sets.
const i16* fast_node_list(int j);
// Writes candidate j's node list from its mask into out; returns its length.
inline int write_node_list(int j, i16* out) {
  int n = 0;
  for (int q = 0; q < SET_MASK_WORDS; q++)
    for (u64 bits = g_fast_node_mask[j][q]; bits; bits &= bits - 1) out[n++] = (i16)(64 * q + __builtin_ctzll(bits));
  return n;
}
// Counts every change of the compressed sets' members.
extern u32 g_fast_epoch;
extern u8 g_box_line_twin[81];

extern std::atomic<i32> g_search_mem_init;
extern std::atomic<i32> g_search_mem_ready;


inline bool fb_test(const u32* b, int i) { return (b[i >> 5] >> (i & 31)) & 1; }
inline void fb_set(u32* b, int i) { b[i >> 5] |= 1u << (i & 31); }
inline void fb_clear(u32* b, int i) { b[i >> 5] &= ~(1u << (i & 31)); }

void init_fast_tables();
void build_relation_table();
// Returns g_fast_count, or COMPRESS_TOO_MANY (logged, every compressed
// structure left empty) when more than MAX_FAST_CANDS candidates are live.
int compress_candidates(int flags);
void build_nodes();
// The sets the members of set s lie in, as a mask of 324 sets; kept until
// the members change.
extern u64 g_fast_reach[NHOUSES][SET_MASK_WORDS];
extern u32 g_fast_reach_epoch[NHOUSES];
void make_set_reach(int s);
inline const u64* fast_set_reach(int s) {
  if (g_fast_reach_epoch[s] != g_fast_epoch) make_set_reach(s);
  return g_fast_reach[s];
}
// The lowest set bit at or above n among the g_fast_words words in use, -1
// when there is none.
inline int fast_next_bit(const u32* bits, int n) {
  if (n < 0) n = 0;
  int w = n >> 5;
  if (w >= g_fast_words) return -1;
  u32 word = bits[w] & (~0u << (n & 31));
  while (!word) {
    if (++w >= g_fast_words) return -1;
    word = bits[w];
  }
  return 32 * w + __builtin_ctz(word);
}
int fast_bits_count(const u16* bits);
// The other house of the open members of a truth: i and the next one (two
// when count is 3) of open_bits must share a line and a box; -1 otherwise.
int cand_relation(int set, int i, int count, const u32* open_bits);
int first_disjoint_set_type(const i16* sets, int count);
int fast_place(int col, int row, int mask);
void remove_candidate(int cand);
int fast_singles();
void init_search_memory();
void print_mem_usage();
// VmSize of a /proc status text in kB, 0 when there is no such line.
unsigned long vmsize_from_status(const char* path);
