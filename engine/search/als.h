// Almost locked sets: N cells of a house holding N + 1 digits, or N digits of
// a house confined to N + 1 cells. The list belongs to the last model
// rebuild; it is built from that rebuild's model when it is first read (most
// rebuilds are never classified), and read by the exact-cover clients and
// the classifier. Engine thread only.
#pragma once
#include "engine/core/types.h"
#include "engine/search/cand_bits.h"

enum : int {
  // ALSs the list holds; the search stops at it and logs "limit %d als
  // found".
  MAX_ALS = 799,
  // Searched groups: cells of rows, columns, boxes, then digits of the same.
  ALS_GROUPS = 54,
  // Members of a group: sets with this many live candidates.
  ALS_MIN_LIVE = 2,
  ALS_MAX_LIVE = 7,
  // Members of one ALS.
  ALS_MIN_MEMBERS = 2,
  ALS_MAX_MEMBERS = 6,
  // Locked subsets a group remembers; one more ends the group with nothing.
  ALS_MAX_LOCKED = 8,
};

// Group families, in search order.
enum : u8 {
  ALS_ROW_CELLS = 0,
  ALS_COL_CELLS = 1,
  ALS_BOX_CELLS = 2,
  ALS_ROW_DIGITS = 3,
  ALS_COL_DIGITS = 4,
  ALS_BOX_DIGITS = 5,
};

struct AlsInfo {
  u8 kind;
  u8 group;
  u8 member_count;
  u8 cands;
};

// A group's slice of the list. The count is 16-bit: a group of nine members
// has up to 465 subsets that can be ALSs.
struct AlsGroup {
  i16 first;
  u16 count;
};

extern i32 g_als_count;
extern CandBits g_als_bits[MAX_ALS];
extern u8 g_als_member_count[MAX_ALS + 1];
extern i16 g_als_member_sets[MAX_ALS][9];
extern u16 g_als_union[MAX_ALS];
extern u16 g_als_member_mask[MAX_ALS];
extern AlsInfo g_als_info[MAX_ALS];
extern AlsGroup g_als_groups[ALS_GROUPS];

// Rebuilds the whole list from the current model; returns g_als_count.
int enum_als();
// Called by each model rebuild: the list is out of date, to be built from
// this rebuild's model (its houses' live positions are kept for that).
void invalidate_als();
// Builds the list when a rebuild left it out of date; returns g_als_count.
// Every reader of the list calls it first.
int ensure_als();
// Searches one group of n members (set numbers with their positions in the
// house) and appends its ALSs; returns 1 when the list filled up.
int enum_als_group(int group, const i16* sets, const u8* positions, int n, int kind);
