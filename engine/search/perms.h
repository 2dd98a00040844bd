// The permutation engine: a ring of permutations (every way of filling each
// truth with exactly one true candidate), grown one truth at a time, and the
// eliminations and assignments a finished ring implies. Engine thread only.
#pragma once
#include "engine/core/found_path.h"
#include "engine/core/grid.h"
#include "engine/core/marks.h"
#include "engine/core/types.h"
#include "engine/search/cand_bits.h"
#include "engine/search/cover_search.h"

enum : u32 {
  // Entries of the perm ring, one static array of 40-byte perms: 320 MiB.
  // An extension that would reach the generation it reads stops there with
  // result 1; the exact-cover enumeration ends with DLX_RESULT_LIMIT past
  // MAXPERMS - 2 perms.
  MAXPERMS = 0x800000,
  // Last index before the ring wraps to g_perm_wrap.
  PERM_LAST = MAXPERMS - 1,
  // New perms one perms_add_set may make (8/9 of MAXPERMS, rounded down);
  // past it the extension keeps what it made and returns 1, which its
  // callers take as failure.
  MAX_NEW_PERMS = 7456540,
  // Ring size up to which perms_add_mask compares a new perm with all others
  // made for the same candidate (with CHAOS_FULL_DUP_TEST); larger rings
  // only drop a perm equal to the last one.
  FULL_DUP_TEST_PERMS = 39998,
};
static_assert(MAX_NEW_PERMS == MAXPERMS / 9 * 8 + MAXPERMS % 9 * 8 / 9, "8/9 of the ring");
static_assert(sizeof(CandBits) * MAXPERMS == 320ull << 20, "the ring takes 320 MiB");

enum : int {
  // Listed eliminations of perms_result; more are marked in g_logic_marks
  // and set 325 but not listed, and g_kill stays at it.
  MAX_ELIM_LIST = 300,
  // Listed assignments (from index 1); more are marked in g_logic_marks
  // but not listed, and g_assign_count stays at it.
  MAX_ASSIGN_LIST = 81,
  // Sets perms_from_set_list takes; a longer list returns -2 at once.
  MAX_SET_LIST = 256,
  // perms_result mode that only counts.
  PERMS_COUNT_ONLY = 3333,
  // g_set_role bit of a link.
  ROLE_LINK = 0x08,
};

// perms_add_mask results.
enum : int { PERMS_STOPPED = 90, PERMS_TIME_LIMIT = 42 };
// recheck_sets results.
enum : int { RECHECK_FAILED = 38, RECHECK_STOPPED = 88 };

extern CandBits g_perm_ring[MAXPERMS];
extern u32 g_perm_head;
extern u32 g_perm_tail;
extern u32 g_perm_wrap;
extern u32 g_perm_prev_head;
extern CandBits g_perm_footprint;
extern CandBits g_perm_union;
extern CandBits g_perm_inter;
extern CandBits g_perm_missed;
extern CandBits g_cover_once;
extern CandBits g_cover_twice;
extern CandBits g_cover_thrice;
extern i32 g_perm_new_count;
extern i32 g_perm_new_max;
extern i32 g_perm_elim_count;
extern i32 g_perm_assign_count;
// V test results and the bitset V stands for.
extern i32 g_vset_state;
extern i32 g_vset_min_true;
extern i32 g_vset_min_false;
extern CandBits* g_vset_bits;
// Inputs of perms_result, filled by the exact-cover clients.
extern CandBits g_truth_footprint;
extern CandBits g_link_footprint;
extern u8 g_set_role[NSETS];
// Outputs of perms_result: the verdicts in g_logic_marks with their counts
// g_kill and g_assign_count (marking layers), and the lists.
extern i16 g_elim_list[MAX_ELIM_LIST];
// Entries 1..g_assign_count.
extern i16 g_assign_list[MAX_ASSIGN_LIST + 1];
// The result lists where a finder or an evaluation leaves them.
inline ResultLists result_lists() { return {g_elim_list, g_kill, g_assign_list + 1, g_assign_count}; }
extern i32 g_npo;
extern CandBits g_link_elims;


// Index after i in the ring.
inline u32 perm_next(u32 i) { return i < PERM_LAST ? i + 1 : g_perm_wrap; }
// Perms from head up to tail.
u32 perm_count();

void reset_perm_search(int keep);
int perm_push_with_cand(int bit, int hold);
int perms_add_set(int set);
int perms_add_mask(const CandBits* add, const CandBits* keep);
u32 perms_result(int path, int mode);
int count_perm_results(int match);
void perms_summary();
i16 perm_set_hits(const i16* sets, int count);
void perm_vset_test(int set);
int perms_from_set_list(const i16* sets, int count);
int recheck_sets();
int perm_cand_in_set(int offset, int set);
