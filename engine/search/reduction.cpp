/*
 * Shrinks a path to the links, and in one entry point also the truths, that its eliminations and
 * assignments depend on. A reference run of verify_sets fixes the result; then listed sets are
 * taken out one by one through their role in g_set_role, and a set comes back when the result
 * without it differs. Roles, stamps, marks and the reduction list are globals shared by every
 * step, so reductions cannot overlap. Stamps and roles must be set before the first run, covers
 * are pruned after it, and the surviving roles are written back to the path lists at the end.
 */
#include "engine/search/reduction.h"

#include <cstring>

#include "engine/core/byte_scan.h"
#include "engine/core/grid.h"
#include "engine/core/hooks.h"
#include "engine/core/marks.h"
#include "engine/core/option_bits.h"
#include "engine/core/defs_record.h"
#include "engine/host.h"
#include "engine/search/cand_bits.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"
#include "engine/search/walk_verdict.h"

// The sets handed to verify_sets. The walks put the sets they try first and the fixed ones after
// them, and the list keeps dropped sets: only their role tells that they are out.
i16 g_reduce_list[MAX_REDUCE_LIST];
i32 g_reduce_count;
// Raised once per reduction, which outdates all older stamps in g_set_stamp and in the candidates
// without clearing them.
i32 g_stamp;
// Equal to g_stamp for the truths of the running reduce_path, which keeps mark_reachable_covers(1)
// from listing a truth as a link.
i32 g_set_stamp[NSETS];
// Nonzero only while temp_path_for_set calls its hooks, when the current path is a temporary
// record.
i32 g_temp_path_shown;

namespace {

// Set while a recorded path is reduced: small runs go without a matrix and
// its walk decides small tests without exact cover (no progress is shown,
// and its evaluation follows).
bool s_quick_walk;

// The current path of the reduction.
int s_path = -1;

// Results of the reference run, restored when the last test left others.
struct SavedResult {
  u8 marks[NCANDS];
  i32 kill, assigns;
  i16 elim_list[MAX_ELIM_LIST];
  i16 assign_list[MAX_ASSIGN_LIST + 1];
  // The counts in the path record are saved too, because each test is compared through them and
  // leaves its own values there.
  i16 path_elims, path_assigns;
  // What the reference proves, as candidate sets.
  u64 elim_set[12], assign_set[12];
};
SavedResult s_saved;

PathRecord* cur() { return s_path >= 0 && s_path < MAX_PATHa ? &g_paths[s_path] : nullptr; }

// Entries left in a pool from start on. A start outside the pool gives 0, so the loops bounded by
// it do not touch the list.
int room(i32 start, int size) { return start < 0 || start >= size ? 0 : size - start; }

// The recorded count is cut to the room in the pool and never negative, so a damaged record cannot
// lead a loop out of bounds.
int base_len(const PathRecord& p) {
  int r = room(p.base_list, BASE_LISTS_SIZE);
  int n = p.base_count < r ? p.base_count : r;
  return n < 0 ? 0 : n;
}
int cover_len(const PathRecord& p) {
  int r = room(p.cover_list, COVER_LISTS_SIZE);
  int n = p.cover_count < r ? p.cover_count : r;
  return n < 0 ? 0 : n;
}
// Does not check the offset: index the result only below base_len or room.
i16* base_of(PathRecord& p) { return g_base_lists + p.base_list; }
i16* cover_of(PathRecord& p) { return g_cover_lists + p.cover_list; }

// Live candidates of a set, in bit order.
int live_cands(int s, int* out) {
  int n = 0;
  // Each pass clears the lowest set bit of w, so bits come out in ascending order. Bits from
  // g_bit_count on have no candidate, and the first of them ends the scan.
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    for (u64 w = g_set_bits[s].q[q]; w; w &= w - 1) {
      const int b = q * 64 + __builtin_ctzll(w);
      if (b >= g_bit_count || n >= MAX_CANDS) return n;
      out[n++] = g_bit_cand[b];
    }
  return n;
}

// The row, column, cell and box sets of a candidate numbered 81 * row + 9 * column + digit, all
// from 0. Candidate 400 is row 4, column 8, digit 4 and gives sets 40, 157, 206 and 292 (box 5).
int houses_of(int c, int* out) {
  int r = c / 81, col = c / 9 % 9, d = c % 9;
  out[0] = 9 * r + d;
  out[1] = 81 + 9 * col + d;
  out[2] = 162 + 9 * r + col;
  out[3] = 243 + 9 * (r / 3 * 3 + col / 3) + d;
  return 4;
}

// Turns the marks into two bitsets with one bit per candidate: mark bits 1 and 2 both count as an
// elimination, bit 4 as an assignment.
void result_sets(u64* elims, u64* assigns) {
  std::memset(elims, 0, 12 * sizeof(u64));
  std::memset(assigns, 0, 12 * sizeof(u64));
  int c = 0;
  // Sixteen marks at a time; 64 is a multiple of 16, so each group lies in one word.
  for (; c + 16 <= NCANDS; c += 16) {
    elims[c >> 6] |= (u64)bytes_with_bits16(g_logic_marks + c, 3) << (c & 63);
    assigns[c >> 6] |= (u64)bytes_with_bits16(g_logic_marks + c, 4) << (c & 63);
  }
  for (; c < NCANDS; c++) {
    u8 m = g_logic_marks[c];
    if (m & 3) elims[c >> 6] |= 1ull << (c & 63);
    if (m & 4) assigns[c >> 6] |= 1ull << (c & 63);
  }
}

void save_result() {
  std::memcpy(s_saved.marks, g_logic_marks, sizeof s_saved.marks);
  s_saved.kill = g_kill;
  s_saved.assigns = g_assign_count;
  std::memcpy(s_saved.elim_list, g_elim_list, sizeof s_saved.elim_list);
  std::memcpy(s_saved.assign_list, g_assign_list, sizeof s_saved.assign_list);
  if (PathRecord* p = cur()) {
    s_saved.path_elims = p->elim_count;
    s_saved.path_assigns = p->assign_count;
  }
  // Built once here, so that each test of the walk needs only two memory compares against the
  // reference.
  result_sets(s_saved.elim_set, s_saved.assign_set);
}

// Must undo all that a test run overwrites: marks, counts, lists and the counts of the path
// record. The bitsets stay valid, since they were derived from the same marks.
void restore_result() {
  std::memcpy(g_logic_marks, s_saved.marks, sizeof s_saved.marks);
  g_kill = s_saved.kill;
  g_assign_count = s_saved.assigns;
  std::memcpy(g_elim_list, s_saved.elim_list, sizeof s_saved.elim_list);
  std::memcpy(g_assign_list, s_saved.assign_list, sizeof s_saved.assign_list);
  if (PathRecord* p = cur()) {
    p->elim_count = s_saved.path_elims;
    p->assign_count = s_saved.path_assigns;
  }
}

// Equal counts are not enough: a test may prove as many eliminations as the reference, but of
// other candidates.
bool same_result_sets() {
  u64 e[12], a[12];
  result_sets(e, a);
  return std::memcmp(e, s_saved.elim_set, sizeof e) == 0 &&
         std::memcmp(a, s_saved.assign_set, sizeof a) == 0;
}

// Both counts in one number: 5 eliminations and 2 assignments give 5 + 2 * 65536 = 131077. The
// cast to u16 keeps a negative count from spilling into the upper half.
i32 path_result(const PathRecord& p) { return (i32)(u16)p.elim_count + ((i32)p.assign_count << 16); }

// A stop request counts as failure whatever the run returned, so an interrupted run is never taken
// as proof that a set can go.
bool run_failed(i32 r) {
  return g_stop_request != 0 || r == DLX_FAILED || r == DLX_RESULT_LIMIT || r == VERIFY_EMPTY;
}
// The sign is tested first because a negative code has high bits set that could be mistaken for
// the flags.
bool run_conflict(i32 r) { return r > 0 && (r & (DLX_RESULT_CONFLICT | VERIFY_NOT_COVERED)); }

// Keeps the truth/link assumption marks out of a run when asked to.
struct AssumptionsOff {
  i32 saved;
  bool on;
  // Works by scope: the destructor puts the state back on every return path of reduce_path.
  explicit AssumptionsOff(bool off) : saved(g_tl_state), on(off) {
    if (on) g_tl_state = 0;
  }
  ~AssumptionsOff() {
    if (on) g_tl_state = saved;
  }
};

// Writes the covers with role bit ROLE_LINK as the path's cover list; the
// others lose their flag and cover bit.
void covers_from_roles(PathRecord& p) {
  u8* cbits = setbits_at(p.cover_bits);
  int n = cover_len(p), k = 0;
  i16* list = cover_of(p);
  // The list is compacted in place. k never passes i, so no entry is overwritten before it has
  // been read.
  for (int i = 0; i < n; i++) {
    int s = list[i] & 0x1ff;
    if (!valid_set(s)) continue;
    if (g_set_role[s] & ROLE_LINK) {
      g_set_flags[s] |= SETF_COVER;
      if (cbits) setbit_on(cbits, s);
      list[k++] = (i16)s;
    } else {
      g_set_flags[s] &= (u16)~SETF_COVER;
      if (cbits) setbit_off(cbits, s);
    }
  }
  p.cover_count = (i16)k;
}

// Called before tested is raised, so a limit of 3 lets only the first three tests switch the
// display on; once on, it stays on for the rest of the walk.
bool progress_wanted(int tested, int limit, i32 perms) {
  return tested < limit && (g_defs.interface_opts & INTERFACE_REDUCE_PROGRESS) &&
         perms > REDUCE_PROGRESS_PERMS;
}

// The walk of reduce_covers and reduce_truths over the listed sets that
// pass is_candidate; returns how many stayed out, or DLX_FAILED.
template <class Candidate, class Drop, class Keep>
i32 reduction_walk(int path, int count, int progress_limit, Candidate is_candidate, Drop drop,
                   Keep keep, bool& last_needed) {
  PathRecord& p = g_paths[path];
  // A chain path adds VERIFY_REQUIRE_COVER, and run_conflict then makes a VERIFY_NOT_COVERED
  // result count as a reason to keep the set.
  int mode = (p.flags & PATH_CHAIN) ? VERIFY_CHECK_REF | VERIFY_REQUIRE_COVER : VERIFY_CHECK_REF;
  // Read before the first drop, while the record still holds the counts of the reference run.
  i32 want = path_result(p);
  i32 perms = 0;
  int tested = 0, dropped = 0;
  bool progress = false;
  if (g_layout_opts & LAYOUT_VISUALIZER) {
    hook_progress_begin(0, count);
    progress = true;
  }
  last_needed = false;
  for (int i = 0; i < g_reduce_count; i++) {
    int s = g_reduce_list[i];
    // Asked again at each step, because the roles it reads change during the walk.
    if (!is_candidate(s)) continue;
    // The walk is greedy: a set that goes stays out of all later tests, so the outcome depends on
    // the list order. With two links of which either one suffices, the first listed goes and the
    // second stays.
    drop(s);
    if (progress) temp_path_for_set(tested, s);
    const int verdict =
        s_quick_walk && !progress ? walk_verdict(path, g_reduce_list, g_reduce_count, mode) : WALK_RUN;
    if (verdict == WALK_RUN) {
      i32 r = verify_sets(path, g_reduce_list, g_reduce_count, mode);
      perms += d_perms;
      if (run_failed(r)) {
        if (progress) hook_progress_end();
        return DLX_FAILED;
      }
      // The set is needed if the run conflicts or proves anything other than the reference. The
      // cheap count compare comes before the bitsets are built.
      last_needed = run_conflict(r) || path_result(p) != want || !same_result_sets();
    } else {
      // The run's results are the reference's when the link may go.
      last_needed = verdict == WALK_KEEP;
      if (!last_needed) restore_result();
    }
    if (last_needed)
      keep(s);
    else
      dropped++;
    if (!progress && progress_wanted(tested, progress_limit, perms)) {
      hook_progress_begin(0, count);
      progress = true;
    }
    tested++;
  }
  if (progress) hook_progress_end();
  return dropped;
}

// Set by reduce_path for the reference run that follows its first run: that
// run's perms are still in the ring.
static bool s_reference_repeats;

// The reference run of a walk: results recorded and saved.
i32 reference_run(int path) {
  const int repeat = s_reference_repeats ? VERIFY_REPEAT : 0;
  // Cleared before the run, so the flag serves one reference run only; later walks find other
  // perms in the ring.
  s_reference_repeats = false;
  i32 r = verify_sets(path, g_reduce_list, g_reduce_count, VERIFY_RECORD_REF | repeat);
  if (run_failed(r) || run_conflict(r)) return DLX_FAILED;
  // A reference that proves nothing would give the walk nothing to preserve, so it ends as a
  // failure.
  if (path_result(g_paths[path]) == 0) return DLX_FAILED;
  save_result();
  return 0;
}

}  // namespace

// An index out of range makes cur() return null and leaves g_cur_mask as it was.
void point_current_path(int path) {
  s_path = path >= 0 && path < MAX_PATHa ? path : -1;
  if (s_path >= 0) g_cur_mask = g_paths[s_path].cand_mask;
}

// Counts marks on live candidates only, eliminations in the low half and assignments in the high
// half, so 0 means nothing was proved. It also stamps those candidates, which
// mark_reachable_covers(2) relies on.
i32 count_marked_cands() {
  int elims = 0, assigns = 0;
  auto count = [&](int c) {
    if ((g_grid[c] & 3) != GRID_LIVE) return;
    u8 m = g_logic_marks[c];
    if (m & 3) elims++;
    if (m & 4) assigns++;
    if (m & 7) g_cands[c].stamp = g_stamp;
  };
  int c = 0;
  // Few candidates are marked: sixteen unmarked ones are passed over at a time.
  for (; c + 16 <= NCANDS; c += 16)
    if (bytes_with_bits16(g_logic_marks + c, 7))
      for (int k = c; k < c + 16; k++) count(k);
  for (; c < NCANDS; c++) count(c);
  return elims + (assigns << 16);
}

// Mode 1 rebuilds the cover list from every house that meets a live truth candidate, and needs
// stamped truths and cleared roles. Any other mode prunes links by candidate stamps and so belongs
// after count_marked_cands.
void mark_reachable_covers(int mode) {
  PathRecord* pp = cur();
  if (!pp) return;
  PathRecord& p = *pp;
  u8* cbits = setbits_at(p.cover_bits);
  int nb = base_len(p);
  const i16* bases = base_of(p);
  if (mode == 1) {
    for (int i = 0; i < nb; i++)
      if (valid_set(bases[i] & 0x1ff)) g_set_role[bases[i] & 0x1ff] = REDUCE_TRUTH;
    if (cbits) std::memset(cbits, 0, SETBITS_BYTES);
    int k = 0, max = room(p.cover_list, COVER_LISTS_SIZE);
    i16* list = cover_of(p);
    for (int i = 0; i < nb; i++) {
      int t = bases[i] & 0x1ff;
      if (!valid_set(t)) continue;
      int cands[MAX_CANDS];
      int m = live_cands(t, cands);
      for (int j = 0; j < m; j++) {
        int sets[4];
        houses_of(cands[j], sets);
        for (int s : sets) {
          // Passes over truths, houses already listed through another candidate, and everything
          // once the list is full.
          if (g_set_stamp[s] == g_stamp || (g_set_role[s] & ROLE_LINK_ROW) || k >= max) continue;
          list[k++] = (i16)s;
          g_set_role[s] = REDUCE_LINK;
          g_set_flags[s] |= SETF_COVER;
          if (cbits) setbit_on(cbits, s);
        }
      }
    }
    p.cover_count = (i16)k;
    return;
  }
  int n = cover_len(p);
  const i16* list = cover_of(p);
  for (int i = 0; i < n; i++) {
    int s = list[i] & 0x1ff;
    if (!valid_set(s) || !(g_set_role[s] & ROLE_LINK)) continue;
    int cands[MAX_CANDS];
    int m = live_cands(s, cands), stamped = 0;
    for (int j = 0; j < m; j++) stamped += g_cands[cands[j]].stamp == g_stamp;
    // A link matters only if it joins two stamped candidates, such as a truth candidate and an
    // eliminated one. With one or none it loses role and flag; its list entry stays until
    // covers_from_roles runs.
    if (stamped > 1) continue;
    g_set_role[s] = 0;
    g_set_flags[s] &= (u16)~SETF_COVER;
  }
}

// Appends the valid sets of a path list that keep accepts to the reduction
// list, as far as it has room.
template <class Keep>
static void list_sets(const i16* sets, int n, Keep keep) {
  for (int i = 0; i < n && g_reduce_count < MAX_REDUCE_LIST; i++) {
    int s = sets[i] & 0x1ff;
    if (valid_set(s) && keep(s)) g_reduce_list[g_reduce_count++] = (i16)s;
  }
}

// Returns the kept links minus the truths, so 5 links over 4 truths give 1, or DLX_FAILED. The
// path's cover list is left alone: the outcome lies in the roles, and covers_from_roles must
// follow to store it.
i32 reduce_covers(int path) {
  point_current_path(path);
  PathRecord* pp = cur();
  if (!pp) return DLX_FAILED;
  PathRecord& p = *pp;
  int nb = base_len(p), nc = cover_len(p);
  g_reduce_count = 0;
  list_sets(cover_of(p), nc, [](int s) { return (g_set_role[s] & ROLE_LINK) != 0; });
  // Taken before the truths are appended, so it counts the links alone.
  int listed = g_reduce_count;
  list_sets(base_of(p), nb, [](int) { return true; });
  if (reference_run(path) == DLX_FAILED) return DLX_FAILED;
  bool last_needed = false;
  // REDUCE_TESTED stays on a link that is put back, which is how temp_path_for_set knows the links
  // already tried.
  i32 dropped = reduction_walk(
      path, listed, 3, [](int s) { return (g_set_role[s] & ROLE_LINK) && !(g_set_role[s] & REDUCE_TRUTH); },
      [](int s) { g_set_role[s] = (u8)((g_set_role[s] | REDUCE_TESTED | REDUCE_DROPPED) & ~ROLE_LINK); },
      [](int s) { g_set_role[s] = (u8)((g_set_role[s] | ROLE_LINK) & ~REDUCE_DROPPED); }, last_needed);
  if (dropped == DLX_FAILED) return DLX_FAILED;
  int kept = listed - dropped;
  p.eval_values[1] = (i16)kept;
  // After a needed set the globals hold the result of the run without it. After a dropped one they
  // already equal the reference.
  if (last_needed) restore_result();
  return kept - nb;
}

// Returns the number of truths turned into links. The path lists are rewritten only if that is
// above 0.
i32 reduce_truths(int path) {
  point_current_path(path);
  PathRecord* pp = cur();
  if (!pp) return DLX_FAILED;
  PathRecord& p = *pp;
  int nb = base_len(p), nc = cover_len(p);
  g_reduce_count = 0;
  list_sets(base_of(p), nb, [](int) { return true; });
  int listed = g_reduce_count;
  list_sets(cover_of(p), nc,
            [](int s) { return (g_set_role[s] & ROLE_LINK) && !(g_set_role[s] & REDUCE_TRUTH); });
  if (reference_run(path) == DLX_FAILED) return DLX_FAILED;
  bool last_needed = false;
  // Only the listed truths are tried; a truth that is dropped takes part as a link.
  static u8 s_is_truth[NSETS];
  std::memset(s_is_truth, 0, sizeof s_is_truth);
  for (int i = 0; i < listed; i++) s_is_truth[g_reduce_list[i]] = 1;
  // Dropping sets ROLE_LINK, as 0x1a contains 0x08, so the truth goes on as a link in the same
  // test. Keeping clears that bit again, as 0xf4 lacks it, and restores REDUCE_TRUTH.
  i32 dropped = reduction_walk(
      path, listed, 4, [](int s) { return s_is_truth[s] && (g_set_role[s] & REDUCE_TRUTH); },
      [](int s) { g_set_role[s] = (u8)((g_set_role[s] & 0xe4) | 0x1a); },
      [](int s) { g_set_role[s] = (u8)((g_set_role[s] & 0xf4) | REDUCE_TRUTH); }, last_needed);
  if (dropped == DLX_FAILED) return DLX_FAILED;
  if (last_needed) restore_result();
  if (dropped > 0) {
    u8* bbits = setbits_at(p.base_bits);
    u8* cbits = setbits_at(p.cover_bits);
    i16* bl = base_of(p);
    i16* cl = cover_of(p);
    int nt = 0, nl = 0;
    int bmax = room(p.base_list, BASE_LISTS_SIZE), cmax = room(p.cover_list, COVER_LISTS_SIZE);
    // Splits the reduction list by final role: 4 truths and 6 links with one truth dropped become
    // 3 truths and 7 links. Reading from the separate list makes it possible to overwrite both
    // path lists.
    for (int i = 0; i < g_reduce_count; i++) {
      int s = g_reduce_list[i];
      bool truth = g_set_role[s] & REDUCE_TRUTH;
      if (truth && nt < bmax) {
        bl[nt++] = (i16)s;
      } else if (!truth && nl < cmax) {
        cl[nl++] = (i16)s;
        g_set_flags[s] |= SETF_COVER;
      }
      if (bbits && cbits) {
        if (truth) {
          setbit_on(bbits, s);
          setbit_off(cbits, s);
        } else {
          setbit_on(cbits, s);
          setbit_off(bbits, s);
        }
      }
    }
    p.base_count = (i16)nt;
    p.cover_count = (i16)nl;
  }
  return dropped;
}

// Recomputes the links of a path from its truths and reduces them. Returns the rank from
// reduce_covers, 0 for a path without truths, or DLX_FAILED; with use_marks 0 the assumption marks
// are off throughout.
i32 reduce_path(int path, int use_marks) {
  point_current_path(path);
  PathRecord* pp = cur();
  if (!pp) return DLX_FAILED;
  PathRecord& p = *pp;
  int nb = base_len(p);
  if (nb <= 0) return 0;
  AssumptionsOff assumptions(use_marks == 0);
  g_stamp++;
  const i16* bases = base_of(p);
  for (int i = 0; i < nb; i++) {
    int t = bases[i] & 0x1ff;
    if (!valid_set(t)) continue;
    g_set_stamp[t] = g_stamp;
    int cands[MAX_CANDS];
    int m = live_cands(t, cands);
    for (int j = 0; j < m; j++) g_cands[cands[j]].stamp = g_stamp;
  }
  g_kill = 0;
  g_assign_count = 0;
  std::memset(g_set_role, 0, sizeof g_set_role);
  mark_reachable_covers(1);
  g_reduce_count = 0;
  // Read only now, because mark_reachable_covers(1) has just replaced the path's cover list and
  // count.
  int nc = cover_len(p);
  const i16* covers = cover_of(p);
  for (int i = 0; i < nc && g_reduce_count < MAX_REDUCE_LIST; i++)
    g_reduce_list[g_reduce_count++] = covers[i];
  for (int i = 0; i < nb && g_reduce_count < MAX_REDUCE_LIST; i++)
    if (valid_set(bases[i] & 0x1ff)) g_reduce_list[g_reduce_count++] = (i16)(bases[i] & 0x1ff);
  const int small = s_quick_walk ? VERIFY_SMALL_RUN : 0;
  i32 r = verify_sets(path, g_reduce_list, g_reduce_count, DLX_RUN_AK_CAP | small);
  // The order matters: count_marked_cands comes last, so it reads and stamps the marks of a good
  // run only.
  if (run_failed(r) || run_conflict(r) || count_marked_cands() == 0) {
    g_kill = 0;
    g_assign_count = 0;
    mark_reachable_covers(2);
    return DLX_FAILED;
  }
  mark_reachable_covers(2);
  // The covers left out are those of at most one truth candidate, which the
  // first run's matrix left out as well: the reference run has its rows.
  s_reference_repeats = true;
  i32 rank = reduce_covers(path);
  if (rank == DLX_FAILED) return DLX_FAILED;
  covers_from_roles(p);
  p.flags |= PATH_EVALUATED;
  return rank;
}

// The quick walk is chosen only when no progress is to be displayed, and is switched off again so
// that other callers of the reduction get full runs.
i32 reduce_recorded_path(int path) {
  s_quick_walk = !(g_layout_opts & LAYOUT_VISUALIZER) && !(g_defs.interface_opts & INTERFACE_REDUCE_PROGRESS);
  const i32 r = reduce_path(path, 0);
  s_quick_walk = false;
  return r;
}

// Derives truths and links from the candidates marked in the path's mask, then reduces both.
// Returns 0 without a path or a truth, otherwise 1, even if nothing was proved.
i32 reduce_from_marks(int path) {
  point_current_path(path);
  PathRecord* pp = cur();
  if (!pp) return 0;
  PathRecord& p = *pp;
  // Must be cleared first, since run_failed would take a leftover request as the failure of every
  // run.
  g_stop_request = 0;
  g_stamp++;
  std::memset(g_set_role, 0, sizeof g_set_role);
  int bmax = room(p.base_list, BASE_LISTS_SIZE), cmax = room(p.cover_list, COVER_LISTS_SIZE);
  i16* bl = base_of(p);
  i16* cl = cover_of(p);
  u8* bbits = setbits_at(p.base_bits);
  u8* cbits = setbits_at(p.cover_bits);
  if (bbits) std::memset(bbits, 0, SETBITS_BYTES);
  if (cbits) std::memset(cbits, 0, SETBITS_BYTES);
  int nt = 0, nl = 0;
  // With LOGIC_SKIP_SINGLES a house with one live candidate is no truth; being fully marked, it
  // does not become a link either.
  int least = (g_logic_opts & LOGIC_SKIP_SINGLES) ? 2 : 1;
  for (int s = 0; s < NHOUSES; s++) {
    g_set_flags[s] &= (u16)~SETF_COVER;
    int cands[MAX_CANDS];
    int n = live_cands(s, cands), k = 0;
    for (int j = 0; j < n; j++) k += (p.cand_mask[cands[j] >> 5] >> (cands[j] & 31)) & 1;
    // A house whose live candidates are all marked is a truth, one marked in part is a link. Of 3
    // live candidates, 3 marked make a truth, 1 or 2 a link, and 0 leave the house out.
    if (k == n && k >= least) {
      if (nt < bmax) bl[nt++] = (i16)s;
      g_set_role[s] = REDUCE_TRUTH;
      if (bbits) setbit_on(bbits, s);
    } else if (k > 0 && k < n) {
      if (nl < cmax) cl[nl++] = (i16)s;
      g_set_role[s] = REDUCE_LINK;
      g_set_flags[s] |= SETF_COVER;
      if (cbits) setbit_on(cbits, s);
    }
  }
  p.base_count = (i16)nt;
  p.cover_count = (i16)nl;
  if (nt == 0) return 0;
  // The path's own candidates take the stamp here, so that the later pruning keeps links between
  // them and the results.
  for (int c = 0; c < NCANDS; c++)
    if (g_grid[c] & GRID_PATH) g_cands[c].stamp = g_stamp;
  g_reduce_count = 0;
  for (int i = 0; i < nl && g_reduce_count < MAX_REDUCE_LIST; i++) g_reduce_list[g_reduce_count++] = cl[i];
  for (int i = 0; i < nt && g_reduce_count < MAX_REDUCE_LIST; i++) g_reduce_list[g_reduce_count++] = bl[i];
  i32 r = verify_sets(path, g_reduce_list, g_reduce_count, 0);
  if (run_failed(r) || run_conflict(r) || count_marked_cands() == 0) {
    g_kill = 0;
    g_assign_count = 0;
    mark_reachable_covers(2);
  } else {
    mark_reachable_covers(2);
    if (reduce_covers(path) != DLX_FAILED && !(g_logic_opts & LOGIC_STRONG_LINKS)) {
      i32 dropped = reduce_truths(path);
      // With fewer truths some links may have become superfluous, among them the truths just
      // turned into links, so the links are walked once more.
      if (dropped > 0) reduce_covers(path);
    }
    covers_from_roles(p);
    if (g_stop_request) p.flags |= PATH_EVALUATED;
  }
  g_stop_request = 1;
  return 1;
}

// Shows one step of the walk as a temporary path in the first free slot of the store. The set
// under test is listed as the first truth, whatever its role.
void temp_path_for_set(int step, int set) {
  int n = g_path_count;
  // A full store leaves no room for the temporary record: no frame then.
  if (n < 0 || n >= MAX_PATHa || !valid_set(set)) return;
  PathRecord& t = g_paths[n];
  const PathRecord* src = cur();
  t.flags = 0;
  t.base_list = TEMP_PATH_BASE_LIST;
  t.cover_list = TEMP_PATH_COVER_LIST;
  t.base_bits = n * SETBITS_PAIR;
  t.cover_bits = n * SETBITS_PAIR + SETBITS_BYTES;
  if (src) std::memcpy(t.cand_mask, src->cand_mask, sizeof t.cand_mask);
  u8* bbits = g_path_setbits + t.base_bits;
  u8* cbits = g_path_setbits + t.cover_bits;
  std::memset(bbits, 0, SETBITS_BYTES);
  std::memset(cbits, 0, SETBITS_BYTES);
  int nt = 0, nl = 0;
  g_base_lists[TEMP_PATH_BASE_LIST + nt++] = (i16)set;
  setbit_on(bbits, set);
  for (int s = 0; s < NSETS; s++) {
    if (s == set) continue;
    if (g_set_role[s] & REDUCE_TRUTH) {
      g_base_lists[TEMP_PATH_BASE_LIST + nt++] = (i16)s;
      setbit_on(bbits, s);
    } else if ((g_set_role[s] & ROLE_LINK_ROW) && (g_set_role[s] & REDUCE_TESTED)) {
      g_cover_lists[TEMP_PATH_COVER_LIST + nl++] = (i16)s;
      setbit_on(cbits, s);
    }
  }
  t.base_count = (i16)nt;
  t.cover_count = (i16)nl;
  // Everything the display reads or may move is saved here and put back after the hooks, so the
  // walk goes on with its own path.
  i32 saved_cur = g_cur_path;
  u32* saved_mask = g_cur_mask;
  u8 saved_view = g_link_view_opts;
  u8* saved_base = g_base_bits;
  u8* saved_cover = g_cover_bits;
  g_set_flags[set] |= SETF_UNDER_TEST;
  g_cur_path = n;
  // The slot counts as a path only during the hooks; the next path stored takes it over.
  g_path_count = n + 1;
  g_link_view_opts |= LINKV_ALL_COVERS;
  g_temp_path_shown = 1;
  hook_progress_set(step);
  hook_view_step(3);
  g_path_count = n;
  g_cur_path = saved_cur;
  g_cur_mask = saved_mask;
  g_link_view_opts = saved_view;
  g_base_bits = saved_base;
  g_cover_bits = saved_cover;
  g_temp_path_shown = 0;
  g_set_flags[set] &= (u16)~SETF_UNDER_TEST;
}
