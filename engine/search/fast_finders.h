// The fast finders: three kernels that look for logic of exactly L truths
// eliminating one target candidate over the fast candidate index (PSTEP
// propagation and PRANK propagation with open rank entries in
// propagation_finders.cpp, FPERM permutations in fperm_search.cpp and its
// worker sweeps in fperm_sweep.cpp), and report_path in step_report.cpp,
// which writes the step text and hands the path on.
// Engine thread only; an FPERM sweep searches on worker threads of its own.
#pragma once
#include <atomic>

#include "engine/core/types.h"
#include "engine/search/fast_index.h"
#include "engine/search/finder_params.h"

enum : int {
  FINDER_PRANK = 1,
  FINDER_PSTEP = 2,
  FINDER_FPERM = 3,
  // Truth slots of a path; the target follows the last truth.
  FINDER_MAX_LEVELS = 256,
  // Levels a path may have before report_path cuts it.
  FINDER_MAX_DEPTH = 254,
  // Bytes of the progress line g_finder_status, its terminator included.
  FINDER_STATUS_SIZE = 256,
  // Characters of a step's text in g_step_text: the truth that would pass
  // it ends the text there (report_path); the path is still recorded.
  STEP_TEXT_MAX = 1591,
  // More stored paths than this end a finder call and set
  // g_finder_paths_full.
  FINDER_PATH_LIMIT = 99,
  // Looks at g_search_mem_ready, 10 us apart, before a kernel gives up.
  FINDER_MEM_WAIT_LOOKS = 1000,
  // Perms of each FPERM table: the search levels' kills, and the final
  // evaluation's ring of candidates and of kills (a perm's index taken
  // modulo the size there). 40 bytes a perm: 160 MiB a table. A truth that
  // would take the levels past it ends the call with "max perms!" (result 0).
  FPERM_TABLE_SIZE = 0x400000,
  // New perms one truth of a final evaluation may make; at it (or when the
  // ring would lap its live perms) the evaluation stops, prints the ROVER
  // line and reports the path with REPORT_OVERFLOW, the target its only
  // elimination.
  FPERM_FINAL_MAX = 4194300,
  // Pairs of perm and member a truth may make, whatever its level's budget:
  // a set needing more is refused. Budgets stay within it (below).
  FPERM_PAIRS = 8192,
  // Largest per-level perm budget: the settings' perm budget
  // (shs_perm_max) tops at 2000; fperm_cap and the step solver clamp to it.
  FPERM_BUDGET_MAX = 2000,
  // Entries of one level's truth list, and of a list an ALS-stage level
  // takes over (take_over_list cuts it there); a list names each house once
  // at most.
  FPERM_LIST_SIZE = 4096,
  // Final evaluations of fewer perms than FPERM_SMALL_FINAL (than
  // FPERM_MEDIUM_FINAL with more than one elimination) report their result
  // as it is; larger ones add REPORT_LARGE.
  FPERM_SMALL_FINAL = 2049,
  FPERM_MEDIUM_FINAL = 4097,
};
static_assert(FPERM_BUDGET_MAX <= FPERM_PAIRS, "a budget of pairs never passes the pair cap");
static_assert(FINDER_MAX_DEPTH + 1 < FINDER_MAX_LEVELS, "a cut path keeps a slot for the target");
static_assert((int)STEP_TEXT_MAX < (int)STEP_TEXT_SIZE, "a full step text keeps its terminator");
static_assert((int)NHOUSES <= (int)FPERM_LIST_SIZE, "a level's truth list always fits");

// report_path flags.
enum : u32 {
  REPORT_LARGE = 0x1000,
  REPORT_OVERFLOW = 0x2000,
  REPORT_OWN_RESULT = 0x4000,
};

// FPERM gives up after this many ticks of its own clock.
constexpr u64 FPERM_TIME_CAP = 7200000000ull;

// A bitset over the compressed numbering, laid out as the fast bitsets of
// fast_index.h (compressed candidate i is bit i % 32 of w[i / 32]):
//   w[0]  bits 0-31   candidates 0-31
//   w[1]  bits 0-31   candidates 32-63
//   ...
//   w[9]  bits 0-31   candidates 288-319
struct FastBits {
  u32 w[FAST_WORDS];
};
static_assert(sizeof(FastBits) == 40, "a perm takes 40 bytes of a table");
static_assert((u64)FRATE_MEMORY_BYTES == 4ull * FPERM_TABLE_SIZE * sizeof(FastBits),
              "the start-up figure is four perm tables");

extern i16 g_finder_truths[FINDER_MAX_LEVELS];
extern i32 g_finder_depth;
extern i32 g_finder_max_len;
extern i16 g_finder_link_cand[FINDER_MAX_LEVELS];
extern i16 g_finder_link_aux[FINDER_MAX_LEVELS];
extern i16 g_finder_link_aux2[FINDER_MAX_LEVELS];
extern i32 g_finder_pending[FINDER_MAX_LEVELS];
// The progress line, written out by finder_status_text.
extern char g_finder_status[FINDER_STATUS_SIZE];
extern std::atomic<i32> g_finder_status_count;
// Odd while the progress line's numbers are being posted.
extern std::atomic<u32> g_finder_status_seq;
// The numbers of a progress line: the named candidate's text is written
// from PROGRESS_NAMED.
enum : int {
  PROGRESS_SIZE,
  PROGRESS_STEP,
  PROGRESS_NAMED,
  PROGRESS_TARGET,
  PROGRESS_CAND,
  PROGRESS_BUDGET,
  PROGRESS_KILL,
  PROGRESS_ASSIGNS,
  PROGRESS_MAX_FINAL,
  PROGRESS_MAX_INDEX,
  PROGRESS_DLX_MAX,
  PROGRESS_VALUES
};
// A new progress line (label a string that lives on); raises
// g_finder_status_count.
void post_finder_status(const char* label, const i32 (&values)[PROGRESS_VALUES]);
// The last progress line, written out into g_finder_status: on the engine
// thread.
const char* finder_status_text();
// A consistent copy of the progress line for another thread; returns the
// g_finder_status_count the copy belongs to.
int finder_status_copy(char* out, int size);
// Truths placed by all finder calls since the last reset; wide so that long
// runs never wrap.
extern u64 g_finder_steps;
extern i32 g_fperm_max_index;
extern i32 g_fperm_max_final;
extern i32 g_fperm_growth;
extern i32 g_fperm_final_perms;
extern i32 g_report_elims;
extern i32 g_report_assigns;
extern i32 g_report_style;
extern i32 g_fperm_new_cands;
// Set when a call ended because the path store holds more than
// FINDER_PATH_LIMIT paths; cleared at the start of every call. The sweeps of
// FIND and SOLVE end their whole run when they see it.
extern i32 g_finder_paths_full;
// Members written by format_set_members, per slot.
extern i32 g_set_member_counts[4];


// FPERM's clock for its time cap; the tick counter unless a test sets it.
extern u64 (*g_finder_clock)();

// What PRANK made of the accepted truths on the open entries of a pair,
// counted over all calls: both entries matched; one entry left unmatched and
// so forced; either of these with one member matching no entry.
enum : int { PRANK_CLOSED, PRANK_FORCED, PRANK_UNMATCHED, PRANK_UNMATCHED_FORCED, PRANK_KINDS };
extern i32 g_prank_kinds[PRANK_KINDS];

// Worker threads an FPERM sweep may search on; 0 keeps every call on the
// engine thread.
extern std::atomic<i32> g_finder_workers;
// One worker for each processor the program may use beyond the engine
// thread's.
int finder_workers_default();
// A sweep of FPERM calls of one size over the candidates cands[0, count),
// made in order k = 0, 1, ... with fperm_sweep_call, which gives what
// search_fperm would. False when the calls are to be made one by one (no
// workers, a single target, a size of 1, a test's clock); the candidate
// index must not change until fperm_sweep_end.
bool fperm_sweep_begin(const int* cands, int count, int size);
int fperm_sweep_call(int k, int budget);
void fperm_sweep_end();

int search_pstep(int target, int size, int budget);
int search_prank(int target, int size, int budget);
int search_fperm(int target, int size, int budget);
int report_path(int target, u32 flags);
int format_set_members(char* out, int family, int slot, const u32* bits);
const char* cand_elim_text(int cand);
