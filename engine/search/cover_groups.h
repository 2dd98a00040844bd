// Cover-set groups: subsets of a path's cover sets that together hold every
// candidate of its truths. A group of bases + r covers is logic of rank r.
// One depth-first search in three widths of group mask (64, 128 and 256
// covers) branches on the candidates that the fewest covers can still cover.
// Engine thread only; a search polls g_stop_request, so a caller clears it
// before it starts one.
#pragma once
#include "engine/core/path_store.h"
#include "engine/core/types.h"
#include "engine/search/cand_bits.h"

enum : int {
  // Cover groups stored; the group searches stop storing at it.
  PBC_MAX_GROUPS = 999,
  // Covers and bases GBc looks at.
  PBC_MAX_COVERS = 300,
  // Longest cover list of each width.
  PBC2_MAX_COVERS = 64,
  PBC4_MAX_COVERS = 128,
  PBC8_MAX_COVERS = 256,
  // A candidate lies in four houses and the two virtual sets, so one node
  // pushes at most six covers; the search never goes deeper than its list.
  PBC_STACK_SIZE = 6 * (PBC_MAX_COVERS + 8),
  PBC_NO_GROUP = 999,
  // g_pbc_max_steps unless changed: pushes a group search may make; past
  // them it logs its width's limit line and gives -1.
  PBC_DEFAULT_MAX_STEPS = 50000000,
  // GBc flags.
  GBC_FLAGGED_ONLY = 1,
  GBC_ALL_COVERS_GROUP = 2,
};

// One group: bit i means cover i of g_pbc_covers. The narrower widths use
// the low words.
struct CoverGroup {
  u64 w[4];
};

extern i16 g_pbc_covers[PBC_MAX_COVERS];
extern i32 g_pbc_cover_count;
// The found groups, and one more slot for the all-covers group.
extern CoverGroup g_cover_groups[PBC_MAX_GROUPS + 1];
extern i32 g_groups_stored;
// Group count of the last GBc run.
extern i32 g_cover_group_count;
// Groups the last call of a variant stored; negative when it failed.
extern i32 g_pbc_found;
// Pushes one search may make before it gives up, and those the last made.
extern i32 g_pbc_max_steps;
extern i32 g_pbc_pushes;

inline bool cover_group_has(const CoverGroup& g, int i) { return (g.w[i >> 6] >> (i & 63)) & 1; }

// Groups of sizes bases + r, r from r_from to r_to (negative: up to 2, ending
// at the first size with groups). Returns the number of groups found.
int GBc(int path, int flags, int r_from, int r_to);
// Groups of at most size covers among the first n of covers (the pieces are
// the covers' bitsets inside g_truth_footprint); stores new groups until max
// came from this call or PBC_MAX_GROUPS exist. Returns the smallest group
// size found (PBC_NO_GROUP when none), -1 after a stop request, the step
// limit or a full stack.
int PBC2(const i16* covers, int n, int size, int max);
int PBC4(const i16* covers, int n, int size, int max);
int PBC8(const i16* covers, int n, int size, int max);
// The smallest group for the fish analysis: the truth footprint is truths,
// sizes bases + r for r = r_from .. r_to. Returns the first size with a
// group, 0 when none, -1 when a search failed. bases < 0 takes the current
// path's truth count.
int cover_groups_for_fish(const CandBits* truths, const i16* covers, int n, int r_from, int r_to,
                          int bases = -1);
// Flag 0x8000 of g_set_flags on the covers of group g, off on the others.
void mark_cover_group(int g);
// Group g becomes the path's cover list (the current pair's cover bits); with
// no group the path keeps its flagged covers. Returns 1.
int fill_cover_sets(int path, int g);
// Leaves the cover-group view: request (the second request word) with
// REQB_EDIT_GROUP edits the path with group g, with REQB_EDIT_ALL_GROUPS
// makes one path per group.
void apply_cover_groups(int path, int g, u32 request);
