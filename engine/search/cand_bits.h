// The candidate bitset model: built over the dense numbering of
// engine/core/cand_bitset.h, each set's size and member list, the peers of
// every candidate, the virtual set V and the user's truth/link assumption
// marks, and the rebuild of the whole model. Engine thread only.
#pragma once
#include "engine/core/cand_bitset.h"
#include "engine/core/grid.h"
#include "engine/core/types.h"

enum : int {
  // Members a set bit list holds; a house has nine at most, and members of
  // a virtual set past it are left out of its list (not of its bitset).
  BITLIST_MAX = 10,
  // Grid candidates with the user mark handed to the unique-rectangle setup;
  // marks past it are not handed over.
  MAX_UR_MARKERS = 64,
  // Bytes of g_trace_line, the set engine's last trace text (snprintf cuts
  // it there).
  TRACE_LINE_SIZE = 300,
};

// Search flags of g_set_search_flags.
enum : u8 { SETS_EMPTY = 0x01, SETS_NEEDED = 0x02, SETS_NOT_NEEDED = 0x04 };

// A set's bits as (word, single-bit mask) pairs, ascending: member k is
// bit mask[k] of CandBits word w[word[k]], so bit 32 * word[k] + ctz(mask[k]).
struct SetBitList {
  u32 word[BITLIST_MAX];
  u32 mask[BITLIST_MAX];
  u32 count;
};

extern i32 g_placed_count;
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

// Recomputes the model from g_grid after a change of the grid: the candidate
// and set records with their links, the set engine, and (out of date until
// first read) the ALS list; the cube view's permutation goes back to 0.
void rebuild_model();
// rebuild_model with each candidate's links left until ensure_links asks
// for them (the step solver's rebuilds).
void rebuild_model_deferred_links();
// Rebuilds the whole model from g_grid; returns the live count, or 0 when it
// passes 320 (the tables are then left empty).
int setup_set_engine();
int build_cand_bits();
void count_set_sizes();
void build_set_bitlist(int set);
void build_peer_bits();
void build_vset_from_marks();
// Appends "%c%d%d%d " for each of the first count bits of bits to dst, a text
// of dst_size bytes; stops before the text would not fit. Returns the length.
int append_cand_tags(char* dst, int dst_size, int ch, int count, const CandBits* bits);
// a = 8 steps none -> false -> true -> none; 0 clears; < 0 false; > 0 true.
void set_truthlink_mark(int cand, int a);
void clear_truthlink_marks();
int selected_cands_bits(CandBits* out);
