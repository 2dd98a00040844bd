// The candidate grid: 729 candidate bytes, the 326 sets, one record per
// candidate with its links, and the placed digit of each cell.
#pragma once
#include "engine/core/types.h"

enum : int {
  NCANDS = 729,
  NCELLS = 81,
  NHOUSES = 324,
  NSETS = 326,
  SET_V1 = 324,
  SET_V2 = 325,
  // Links a candidate record holds: a candidate meets at most 8 others in
  // each of its four houses (32). makelink stores into the spare slot past
  // it first, then logs "makelink:links> MAXLINK" and cuts the count back.
  MAXLINK = 36,
};

// A mask over the sets, one bit a set in 64-bit words: set s is bit s % 64
// of word s / 64 (the last word holds sets 320-325).
enum : int { SET_MASK_WORDS = (NSETS + 63) / 64 };

inline bool valid_set(int s) { return s >= 0 && s < NSETS; }

// Grid byte: value in bits 0-1 (1 placed, 2 live, 0 removed) and flags.
enum : u8 {
  GRID_PLACED = 1,
  GRID_LIVE = 2,
  GRID_CHECK_A = 0x04,
  GRID_CHECK_B = 0x08,
  GRID_USER = 0x10,
  GRID_TRUE = 0x20,
  GRID_TEMP = 0x40,
  GRID_PATH = 0x80,
};

struct CandidateRecord {
  u8* grid_byte;
  CandidateRecord* links[MAXLINK + 1];
  i16 link_sets[MAXLINK + 1];
  i16 sets[4];
  i16 visit;
  i16 cand;
  u16 link_count;
  i32 stamp;
  u8 row, col, digit, box, box_pos;
};

struct SetRecord {
  u8 row;
  u8 col;
  u8 digit;
  u8 box;
  CandidateRecord* members[9];
  i16 cands[9];
  i16 member_cands[9];
  i16 highlight;
  i16 live_count;
};

extern u8 g_grid[NCANDS];
extern u8 g_cell_digits[NCELLS];
extern SetRecord g_sets[NSETS];
extern CandidateRecord g_cands[NCANDS];
extern u16 g_set_live_mask[NSETS];
extern i32 g_grid_cand_count;
// The puzzle's solution, one digit per cell, once it is known to be unique,
// else zeros (the puzzle checks fill it; undo states keep it).
extern char g_solution[NCELLS];
// Solutions the last puzzle check counted, up to the limit it was given.
extern i32 g_solution_count;
// Index of the permutation the cube view shows; reset by each rebuild.
extern i32 g_shown_perm;
// The cover group the status panel names and the cube scene marks; a new
// path store starts at the first.
extern i32 g_cover_group_cur;

// Candidate number of digit d (0-8) in row r, column c.
inline int cand_at(int r, int c, int d) { return r * 81 + c * 9 + d; }
inline int cand_row(int cand) { return cand / 81; }
inline int cand_col(int cand) { return cand / 9 % 9; }
inline int cand_digit(int cand) { return cand % 9; }
inline int box_of(int r, int c) { return r / 3 * 3 + c / 3; }
inline int box_pos_of(int r, int c) { return r % 3 * 3 + c % 3; }
// Candidate at position pos of house set (0-323: row-digit, column-digit,
// cell, box-digit), in the order of the set records.
inline int house_cand(int set, int pos) {
  int x = set % 81 / 9, y = set % 9;
  switch (set / 81) {
    case 0: return cand_at(x, pos, y);
    case 1: return cand_at(pos, x, y);
    case 2: return cand_at(x, y, pos);
    default: return cand_at(x / 3 * 3 + pos / 3, x % 3 * 3 + pos % 3, y);
  }
}
// A grid byte is read by its value bits; the flags above them do not count.
inline bool grid_byte_live(u8 b) { return (b & 3) == GRID_LIVE; }
inline bool grid_byte_placed(u8 b) { return (b & 3) == GRID_PLACED; }
inline bool cand_live(int cand) { return grid_byte_live(g_grid[cand]); }

void init_cand_records();
void init_set_cands();
int build_set_records();
void build_links();
// init_cand_records, build_set_records and build_links in one pass; the
// fields that never change are written only once. With defer_links each
// candidate's links are built from the grid of this rebuild when
// ensure_links first asks for them.
void rebuild_records(bool defer_links);
bool links_deferred(int cand);
void ensure_links_slow(int cand);
// Every reader of a candidate's links calls this first.
inline void ensure_links(int cand) {
  if (links_deferred(cand)) ensure_links_slow(cand);
}
void makelink(int a, int b, int x, int y, int family);
void digits_to_grid();
// Each cell takes the first digit whose byte is exactly 1, or 0.
void refresh_cell_digits();
