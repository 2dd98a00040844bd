// Logic reduction: drop a path's cover sets, then its truths, one at a time,
// re-verifying the logic by exact cover after each drop, and keep a drop
// only when the eliminations and assignments stay exactly the same.
// Engine thread only; g_stop_request is polled after every verification.
#pragma once
#include "engine/core/path_store.h"
#include "engine/core/types.h"

enum : int {
  MAX_REDUCE_LIST = NSETS,
  // Where the progress display's temporary path keeps its lists.
  TEMP_PATH_BASE_LIST = 20000,
  TEMP_PATH_COVER_LIST = 100000,
  // Exact-cover perms after which a reduction shows its progress.
  REDUCE_PROGRESS_PERMS = 50000,
};

// Roles of g_set_role during a reduction.
enum : u8 {
  REDUCE_TRUTH = 0x01,
  REDUCE_LINK = 0x0a,
  REDUCE_TESTED = 0x10,
  REDUCE_DROPPED = 0x20,
};

// Defs word interface_opts: show the progress of long reductions.
enum : u32 { INTERFACE_REDUCE_PROGRESS = 0x10000 };
// g_set_flags bit of the set a progress frame is testing.
enum : u16 { SETF_UNDER_TEST = 0x100 };

extern i16 g_reduce_list[MAX_REDUCE_LIST];
extern i32 g_reduce_count;
extern i32 g_stamp;
extern i32 g_set_stamp[NSETS];
// Set while a progress frame shows the temporary path.
extern i32 g_temp_path_shown;

void point_current_path(int path);
// Rank (covers kept - truths), 0 for a path without truths, DLX_FAILED on
// failure or stop. use_marks 0 ignores the truth/link assumption marks.
i32 reduce_path(int path, int use_marks);
// reduce_path(path, 0) for a path being recorded, whose evaluation follows:
// small runs and the walk's small tests go without exact cover.
i32 reduce_recorded_path(int path);
// Covers kept - truths, or DLX_FAILED.
i32 reduce_covers(int path);
// Truths dropped, or DLX_FAILED.
i32 reduce_truths(int path);
// Truths and covers from the path's candidate mask, reduced; 0 when no truth
// results, else 1.
i32 reduce_from_marks(int path);
// 1: every set meeting a truth (not a truth) becomes a cover; 2: a cover
// stays only with more than one stamped candidate.
void mark_reachable_covers(int mode);
// Eliminations + (assignments << 16) of the logic marks; stamps them.
i32 count_marked_cands();
// One frame of the view loop showing the reduction at step with set tested.
void temp_path_for_set(int step, int set);
