// FPERM's working state, shared by its search and the sweeps that run it on
// worker threads: what a path carries from the search to report_path, and
// how a reported path becomes the engine's words.
#pragma once
#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/host.h"
#include "engine/search/exact_cover.h"
#include "engine/search/finder_call.h"
#include "engine/search/perms.h"

// Bytes of a per-set count row (outside, lost): one a set, NSETS rounded up
// to whole 16-byte loads; the bytes of sets 324-335 stay 0.
enum : int { FPERM_SET_BYTES = 336 };
static_assert(FPERM_SET_BYTES == (NSETS + 15) / 16 * 16, "one byte a set in whole 16-byte loads");
static_assert(FPERM_SET_BYTES <= 64 * SET_MASK_WORDS, "a count row's compares fill the set masks");

// Set masks made from a count row, SET_MASK_WORDS u64 words each:
//   word 0  bits 0-63   sets   0-63    row-digit 0-63
//   word 1  bits 0-63   sets  64-127   row-digit 64-80, column-digit 0-46
//   word 2  bits 0-63   sets 128-191   column-digit 47-80, cell 0-29
//   word 3  bits 0-63   sets 192-255   cell 30-80, box-digit 0-12
//   word 4  bits 0-63   sets 256-319   box-digit 13-76
//   word 5  bits 0-15   sets 320-335   box-digit 77-80, 324-335 no house
// Bits 16-63 of word 5 are 0, but set in full (no count row byte backs them).
struct SetMasks {
  u64 meets[SET_MASK_WORDS];
  u64 small[SET_MASK_WORDS];
  // Sets with no member outside the common kills, and with none inside.
  u64 zero[SET_MASK_WORDS];
  u64 full[SET_MASK_WORDS];
};

// A target's root level, kept while the fast structures hold still: the
// sets' members outside the target's peers, and the set masks made from
// them (small for the new-candidate cap it was made for).
struct FpermRoot {
  u32 epoch;
  i32 small_cap;
  bool masks_made;
  alignas(16) u8 outside[FPERM_SET_BYTES];
  u64 small[SET_MASK_WORDS], zero[SET_MASK_WORDS], full[SET_MASK_WORDS];
};

// Levels a path that a sweep worker hands over may have; sweeps of more
// than SWEEP_MAX_LEVELS - 2 truths run call by call on the engine thread.
enum : int { SWEEP_MAX_LEVELS = 52 };

// A path's levels as report_path reads them: truths, links and how each
// truth's members are split.
template <int LEVELS>
struct FpermLevels {
  i16 truths[LEVELS];
  i32 pending[LEVELS];
  i16 link_cand[LEVELS], link_aux[LEVELS], link_aux2[LEVELS];
  FastBits rep_open[LEVELS], rep_link[LEVELS];
};

// The result of a path's final evaluation, and what the search counted
// since the last report.
struct FpermOutcome {
  i32 kill, assigns;
  i16 elims[MAX_ELIM_LIST];
  i16 assign_list[MAX_ASSIGN_LIST + 1];
  i32 report_elims, report_assigns, final_perms;
  u64 steps;
  i32 max_index, max_final, growth;
  bool rover;
};

// What one reported path carries to report_path.
struct FpermPath : FpermLevels<SWEEP_MAX_LEVELS>, FpermOutcome {
  u32 flags;
  i32 levels;
};

// The search's own state in an FPERM call.
struct FpermSearch {
  FastBits* kills;
  FastBits* ring_cands;
  FastBits* ring_kills;
  i16 list[FINDER_MAX_LEVELS][FPERM_LIST_SIZE];
  int list_len[FINDER_MAX_LEVELS];
  // Where each level's list lies: its own row, or a list it took over.
  const i16* list_at[FINDER_MAX_LEVELS];
  // Or a level's list as a set mask, walked in set order.
  bool list_is_mask[FINDER_MAX_LEVELS];
  u64 list_mask[FINDER_MAX_LEVELS][SET_MASK_WORDS];
  int budget[FINDER_MAX_LEVELS + 1];
  FastBits used[FINDER_MAX_LEVELS + 1];
  // Per level: what every perm of the level kills. A member outside it is
  // open in at least one perm.
  FastBits common[FINDER_MAX_LEVELS + 1];
  // Per level and member, on levels of many perms: how many of the level's
  // perms leave the member open, valid where the stamp is the level's.
  i16 open_perms[FINDER_MAX_LEVELS + 1][MAX_FAST_CANDS];
  u32 open_stamp[FINDER_MAX_LEVELS + 1][MAX_FAST_CANDS];
  u32 open_level_stamp[FINDER_MAX_LEVELS + 1];
  u32 open_stamp_last;
  // Truth filters of the call: the sets allowed, and what they were made
  // from.
  u64 allowed[SET_MASK_WORDS];
  u32 allowed_epoch;
  int allowed_sizes, allowed_exclude, allowed_digit;
  // The target's sets.
  u64 target_sets[SET_MASK_WORDS];
  // Per level: the new candidates of its truth.
  int newc[FINDER_MAX_LEVELS][9];
  int nnew[FINDER_MAX_LEVELS];
  // Per level: how many members of each set lie outside what every perm
  // kills; as set masks, the sets that meet the used candidates and those
  // with at most new_cands members outside the common kills.
  alignas(16) u8 outside[FINDER_MAX_LEVELS + 1][FPERM_SET_BYTES];
  SetMasks masks[FINDER_MAX_LEVELS + 1];
  // Per set: members of a last level's new common kills, zero between uses.
  u8 lost[FPERM_SET_BYTES];
  // Per target: its root level, which every size of a sweep starts from.
  FpermRoot roots[MAX_FAST_CANDS];
  int ext[FPERM_LIST_SIZE];
  u64 start_tick;
  u32 clock_count;
  bool max_perms;
  int new_cands;
};

// The working state of FPERM calls, one per searching thread. What a call
// finds (the path being built, the last final evaluation, the statistics and
// the truths placed since the last report) is kept here too and handed to the
// engine's words only by the thread that reports it.
struct FpermWork : FpermSearch, FpermLevels<FINDER_MAX_LEVELS>, FpermOutcome {};

extern thread_local constinit FpermWork* t_fw;

struct SweepTarget;
// A sweep worker's target: where its paths go. The stop a search polls: the
// engine's, or on a worker its target's own, which the engine thread sets.
extern thread_local constinit SweepTarget* t_target;
extern thread_local constinit const std::atomic<i32>* t_stop;

inline bool fperm_stop() { return t_stop->load(std::memory_order_relaxed) != 0; }

template <class T>
void copy_levels(T& to, const FpermWork& from, int levels) {
  for (int M = 0; M < levels; M++) {
    to.truths[M] = from.truths[M];
    to.pending[M] = from.pending[M];
    to.link_cand[M] = from.link_cand[M];
    to.link_aux[M] = from.link_aux[M];
    to.link_aux2[M] = from.link_aux2[M];
    to.rep_open[M] = from.rep_open[M];
    to.rep_link[M] = from.rep_link[M];
  }
}

// The engine's words from a path a search reported (its levels, result and
// counts), as the search itself would have written them.
template <class T>
void publish_path(const T& P, int levels) {
  if (P.rover)
    std::printf("\n#### ROVER ####> FELIM(%d) id_targ=%d kill=%d live=%d ret=%04x\n", g_solve_step, s_cand,
                g_kill, g_assign_count, 8192);
  for (int M = 0; M < levels; M++) {
    g_finder_truths[M] = P.truths[M];
    g_finder_pending[M] = P.pending[M];
    g_finder_link_cand[M] = P.link_cand[M];
    g_finder_link_aux[M] = P.link_aux[M];
    g_finder_link_aux2[M] = P.link_aux2[M];
    s_rep_open[M] = P.rep_open[M];
    s_rep_link[M] = P.rep_link[M];
  }
  g_kill = P.kill;
  std::memcpy(g_elim_list, P.elims, sizeof(i16) * (size_t)P.kill);
  g_assign_count = P.assigns;
  std::memcpy(g_assign_list + 1, P.assign_list + 1, sizeof(i16) * (size_t)P.assigns);
  g_report_elims = P.report_elims;
  g_report_assigns = P.report_assigns;
  g_fperm_final_perms = P.final_perms;
  g_finder_depth = levels - 1;
}

// What a call counted, added to the engine's counts.
inline void publish_counts(u64 steps, i32 max_index, i32 max_final, i32 growth) {
  g_finder_steps += steps;
  if (max_index > g_fperm_max_index) g_fperm_max_index = max_index;
  if (max_final > g_fperm_max_final) g_fperm_max_final = max_final;
  if (growth > g_fperm_growth) g_fperm_growth = growth;
}

// A found path reported on the engine thread, with what was counted before it.
template <class T>
void report_found(const T& P, int levels, u32 flags) {
  publish_path(P, levels);
  publish_counts(P.steps, P.max_index, P.max_final, P.growth);
  after_report(report_path(s_cand, flags));
}

// The search of one call after its checks; false after "max perms!".
bool fperm_search(FpermWork& W, int size);
// The working cap on a truth's new candidates.
int fperm_new_cands();
// A complete path of s_size levels evaluated again without the target, its
// result reported on the engine thread or handed over by a worker.
void fperm_final(FpermWork& W);
// The final evaluation's ring, for a working state that has none yet.
void fperm_attach_ring(FpermWork& W);
// A worker hands a complete path over to the engine thread.
void sweep_hand_over(FpermWork& W, u32 flags);
