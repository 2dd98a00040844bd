/*
 * Turns groups of candidate sets into exact-cover matrices and reads the solutions back as
 * candidate bit sets. For verify_sets the rows are sets and the columns are candidates, plus a
 * slack column for a link that may stay empty; solutions that pass the filters go, cut down to the
 * truths' candidates, into g_perm_ring, which perms_result then evaluates. The two cover searches
 * turn the matrix round: candidates are the rows and covering sets the columns. Nearly all state
 * is global, so a run must go in order: dlx_begin, new stamp, footprints, rows, DLX_run,
 * evaluation.
 */
#include "engine/search/exact_cover.h"

#include <cstdio>
#include <cstring>

#include "engine/host.h"
#include "engine/search/perms.h"
#include "engine/search/small_run.h"
#include "engine/search/unique_rects.h"

i32 d_rows;
i32 d_cols;
i32 d_sets;
i32 d_cans;
i32 d_perms;
// High-water mark of d_perms over the runs; dlx_begin leaves it alone.
i32 g_dlx_perm_max;
// Starts at 1 so that the zeroed g_dlx_cand_stamp reads as "no candidate has a column yet".
i32 g_dlx_stamp = 1;
i32 g_dlx_cand_stamp[NCANDS];
// Zero-based column of a candidate, meaningful only while its stamp equals g_dlx_stamp. The
// matrix's own index is one higher.
i16 g_dlx_cand_col[NCANDS];
// The way back from a zero-based column to its candidate; -1 marks a slack column.
i16 g_dlx_col_cand[DLX_MAX_COLS];
// What each column of a cover search stands for: a set number, or an ALS index with ALS_ITEM_FLAG
// set.
i16 g_dlx_col_item[DLX_MAX_ITEMS];
i16 g_dlx_set_row[DLX_MAX_SET_ROWS];
PathRecord* g_dlx_path;
// Points at the matrix's own solution array, so it holds only until the next dlx_next_solution
// call.
const i32* g_dlx_sol;
i32 g_dlx_sol_len;
// Candidates of the whole solution, including those outside the truths, which the ring slots leave
// out.
CandBits g_sol_bits;
i32 g_dlx_false_hits;
i32 g_dlx_check_ref;
// The reference result: a later run with VERIFY_CHECK_REF must not pick any of g_ref_elims and
// must pick all of g_ref_assigns.
CandBits g_ref_elims;
CandBits g_ref_assigns;
i32 g_ref_count;
CandBits g_ur_kept[MAX_UR_KEPT];
i32 g_ur_kept_count;
i32 g_ur_effect;
i32 g_dlx_last_perms;
i32 g_last_perm_count;
CandBits g_cover_union;
i32 g_cover_sol_count;
i32 g_cover_min_len;
// Kept covers lie here back to back; g_als_sol_start and g_als_sol_len cut them apart.
i16 g_als_sol_items[MAX_ASOLLEN];
i16* g_als_sol_start[MAX_ALS_SOLS];
u8 g_als_sol_len[MAX_ALS_SOLS];

// The stop request's value as the last stopped run read it.
static i32 s_stop_value;
i32 dlx_stop_value() { return s_stop_value; }

// Subset test: true when a has no bit that b lacks, so an empty a is inside anything.
static bool cb_inside(const CandBits& a, const CandBits& b) {
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    if (a.q[q] & ~b.q[q]) return false;
  return true;
}

// Live candidates of a set: a house's live members in member order, the two
// virtual sets' candidates in bit order. out holds MAX_CANDS.
int dlx_set_live_cands(int s, i16* out) {
  int n = 0;
  if (s < NHOUSES) {
    const SetRecord& r = g_sets[s];
    int live = r.live_count < 0 ? 0 : r.live_count > 9 ? 9 : r.live_count;
    for (int k = 0; k < live; k++) out[n++] = r.member_cands[k];
    return n;
  }
  const CandBits& b = g_set_bits[s];
  int limit = g_bit_count > MAX_CANDS ? MAX_CANDS : g_bit_count;
  for (int bit = next_bit(&b, 0); bit >= 0 && bit < limit && n < MAX_CANDS;
       bit = next_bit(&b, bit + 1))
    out[n++] = g_bit_cand[bit];
  return n;
}

// Gives -1 for a candidate without a usable bit, including the -1 of a slack column, so callers
// need only one test.
static int cand_bit_of(int cand) {
  if (cand < 0 || cand >= NCANDS) return -1;
  int bit = g_cand_bit[cand];
  return bit >= 0 && bit < MAX_CANDS ? bit : -1;
}

// Marks the nine candidates of a house (the live members of a virtual set).
void dlx_mark_set_cands(int s, u8 bits) {
  if (s < NHOUSES) {
    for (int k = 0; k < 9; k++) {
      int c = g_sets[s].cands[k];
      if (c >= 0 && c < NCANDS) g_logic_marks[c] |= bits;
    }
    return;
  }
  i16 cands[MAX_CANDS];
  int n = dlx_set_live_cands(s, cands);
  for (int k = 0; k < n; k++) g_logic_marks[cands[k]] |= bits;
}

// A new stamp makes the candidate-to-column entries of the previous build stale at once, with no
// need to clear the arrays for each run.
void dlx_raise_stamp() {
  if (++g_dlx_stamp <= 0) {
    std::memset(g_dlx_cand_stamp, 0, sizeof g_dlx_cand_stamp);
    g_dlx_stamp = 1;
  }
}

// The low four bits of the rank are the number of picks asked of the virtual set; zero there
// switches it off whatever the option says.
static bool vset_in_use() {
  return (g_vset_rank & 0xf) && g_vset_count && (g_logic_opts & LOGIC_USE_VSET);
}

// The low nine bits of a list entry are the set number; the set's role, not the entry, decides how
// it takes part. A set with both roles counts as a truth: set 5 becomes 5 | RUN_ROW_TRUTH. On
// false, row is left unwritten.
bool run_row_of(i16 listed, i16& row) {
  const int s = listed & 0x1ff;
  if (!valid_set(s)) return false;
  const u8 role = g_set_role[s];
  if ((role & ROLE_SKIP) || !(role & (ROLE_TRUTH | ROLE_LINK_ROW))) return false;
  row = (i16)(role & ROLE_TRUTH ? s | RUN_ROW_TRUTH : s);
  return true;
}

// True when none of the features that change which solutions count as perms is on; verify_sets
// offers a run to small_run only then.
bool plain_run_options() {
  const bool urs_on = g_ur_count > 0 && (g_logic_opts & LOGIC_USE_URS);
  return !urs_on && !g_tl_state && !(g_logic_opts & LOGIC_STRONG_LINKS) && !vset_in_use();
}

// Resets the per-run state. Bit 0 of flag also wipes the set roles; verify_sets passes 0 because
// run_row_of still has to read them. The ring is emptied by its positions alone, so old perms stay
// in its slots, which repeat_run relies on.
void dlx_begin(int flag) {
  g_perm_head = g_perm_prev_head = g_perm_tail = g_perm_wrap = 0;
  if (flag & 1) std::memset(g_set_role, 0, sizeof g_set_role);
  cb_zero(g_truth_footprint);
  cb_zero(g_link_footprint);
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  g_dlx_false_hits = 0;
  d_perms = 0;
  d_cans = 0;
  d_sets = 0;
  g_dlx_check_ref = 0;
}

// Adds one set as a row and its live candidates as columns, returning 1 on failure.
// g_truth_footprint must already hold every truth of the run, since a link consults it to decide
// which candidates matter. After a failure the matrix is half filled and can only be freed.
int dlx_add_set(DlxMatrix* m, int s, int kind) {
  if (!m || !valid_set(s)) return 1;
  // Rows and columns are numbered from 1, so the highest usable index is one below the declared
  // size.
  if (d_sets + 1 >= d_rows) return 1;
  int value = 1;
  // The virtual set's row has to be picked as many times as its rank says, where other rows need
  // exactly one pick.
  if (s == SET_V1) {
    if (vset_in_use()) value = (int)(g_vset_rank & 0xf);
    if (kind == DLX_KIND_LINK) log_text("DLX with VSET link\n", LOG_ERROR);
  }
  int row = d_sets + 1;
  if (dlx_decl_row(m, row, value)) {
    log_text("DLX:decl row\n", LOG_ERROR);
    return 1;
  }
  if (s < DLX_MAX_SET_ROWS) g_dlx_set_row[s] = (i16)row;
  i16 cands[MAX_CANDS];
  int n = dlx_set_live_cands(s, cands);
  for (int k = 0; k < n; k++) {
    int c = cands[k];
    int bit = cand_bit_of(c);
    if (bit < 0) continue;
    // A marked candidate gets no column and so can't be picked in any solution. The two mark bits
    // make sure it is counted once even when several sets contain it.
    if (g_tl_state && cb_test(g_link_marks, bit)) {
      if (!(g_logic_marks[c] & 3)) {
        g_logic_marks[c] |= 3;
        g_dlx_false_hits++;
      }
      continue;
    }
    int col;
    // A candidate already met in another set reuses its column, so one pick fills both rows; this
    // is what ties truths and links together.
    if (g_dlx_cand_stamp[c] == g_dlx_stamp) {
      col = g_dlx_cand_col[c] + 1;
    } else {
      // A link candidate outside the truths changes no perm, as the link's slack column can stand
      // in for it. It gets a column only when the reference has to see whether it is picked.
      if (kind == DLX_KIND_LINK && !cb_test(g_truth_footprint, bit) &&
          !(g_dlx_check_ref && (cb_test(g_ref_elims, bit) || cb_test(g_ref_assigns, bit))))
        continue;
      col = d_cans + 1;
      if (d_cans >= DLX_MAX_COLS) {
        log_text("Bdlxadd\n", LOG_ERROR);
        return 1;
      }
      if (dlx_decl_col(m, col, 1)) {
        log_text("DLX:decl col\n", LOG_ERROR);
        return 1;
      }
      g_dlx_cand_stamp[c] = g_dlx_stamp;
      g_dlx_cand_col[c] = (i16)d_cans;
      g_dlx_col_cand[d_cans] = (i16)c;
      d_cans++;
      // Works as a budget check on the estimate in verify_sets: with d_cols 6, four columns pass
      // and the fifth fails.
      if (d_cans + 1 >= d_cols) {
        log_text("Bdlxadd\n", LOG_ERROR);
        return 1;
      }
    }
    if (dlx_add_entry(m, row, col)) {
      log_text("DLX:entry\n", LOG_ERROR);
      return 1;
    }
  }
  d_sets++;
  return 0;
}

// Gives a link row a column of its own that touches no other row. Picking it fills the row without
// a candidate, turning "exactly one" into "at most one". Must follow the dlx_add_set call for the
// same set, which records the row used here.
int add_link_slack(DlxMatrix* m, int s) {
  if (!m || !valid_set(s)) return 1;
  // With strong links on, a link lying wholly inside the truths gets no slack, so one of its
  // candidates has to be picked.
  if ((g_logic_opts & LOGIC_STRONG_LINKS) && cb_inside(g_set_bits[s], g_truth_footprint)) return 0;
  if (s >= DLX_MAX_SET_ROWS || d_cans >= DLX_MAX_COLS) return 1;
  int col = d_cans + 1;
  if (dlx_decl_col(m, col, 1)) return 1;
  g_dlx_col_cand[d_cans] = -1;
  if (dlx_add_entry(m, g_dlx_set_row[s], col)) return 1;
  d_cans++;
  return 0;
}

// g_sol_bits from the candidate columns of the solution; slack columns and
// anything outside the build are skipped.
static void solution_bits(const i32* sol, i32 len) {
  cb_zero(g_sol_bits);
  for (i32 i = 0; i < len; i++) {
    i32 col = sol[i];
    if (col < 1 || col > d_cans) continue;
    int cand = g_dlx_col_cand[col - 1];
    int bit = cand_bit_of(cand);
    if (bit >= 0) cb_set(g_sol_bits, bit);
  }
}

// Each column's candidate bit as a qword index and mask (mask 0: slack or
// outside the build), made once per run; and the OR of the solution's first
// i columns, redone only from the first index the matrix changed.
struct ColumnBit {
  u32 qword;
  u64 mask;
};
static ColumnBit s_col_bit[DLX_MAX_COLS + 1];
static CandBits s_prefix_bits[DLX_MAX_COLS + 1];

// Columns past the last run's are still zero, so only those of the last run
// beyond this one's need clearing.
static i32 s_col_bits_used;

// Must run after the last column is added and before the first solution is read. Bit 70, for
// example, becomes qword 1 with mask 1 << 6.
static void column_bits() {
  s_col_bit[0] = {0, 0};
  i32 used = d_cans < 0 ? 0 : d_cans > DLX_MAX_COLS ? DLX_MAX_COLS : d_cans;
  for (i32 col = 1; col <= used; col++) {
    int bit = cand_bit_of(g_dlx_col_cand[col - 1]);
    s_col_bit[col] = bit >= 0 ? ColumnBit{(u32)(bit >> 6), 1ull << (bit & 63)} : ColumnBit{0, 0};
  }
  // If the last run had 40 columns and this one has 25, entries 26 to 40 are cleared.
  for (i32 col = used + 1; col <= s_col_bits_used; col++) s_col_bit[col] = {0, 0};
  s_col_bits_used = used;
  cb_zero(s_prefix_bits[0]);
}

// Builds the solution's bits from the stored OR of its first from columns, which must belong to
// the same picks. If columns 3, 7, 12 are followed by 3, 7, 15, from is 2 and only column 15 is
// added. The result goes to acc and to g_sol_bits.
static inline void prefix_solution_bits(const i32* sol, i32 len, i32 from,
                                        u64 (&acc)[CANDBITS_QWORDS]) {
  // Too long for the prefix table, so the bits are made from scratch and no prefix is stored;
  // DLX_run then treats the stored prefixes as void.
  if (len > DLX_MAX_COLS) {
    solution_bits(sol, len);
    for (int q = 0; q < CANDBITS_QWORDS; q++) acc[q] = g_sol_bits.q[q];
    return;
  }
  // Kept in registers: reading back a prefix just stored a word at a time
  // would stall on every solution.
  for (int q = 0; q < CANDBITS_QWORDS; q++) acc[q] = s_prefix_bits[from].q[q];
  for (i32 i = from; i < len; i++) {
    i32 col = sol[i];
    if (col >= 1 && col <= DLX_MAX_COLS) {
      const ColumnBit& cb = s_col_bit[col];
      for (int q = 0; q < CANDBITS_QWORDS; q++) acc[q] |= q == (int)cb.qword ? cb.mask : 0;
    }
    for (int q = 0; q < CANDBITS_QWORDS; q++) s_prefix_bits[i + 1].q[q] = acc[q];
  }
  for (int q = 0; q < CANDBITS_QWORDS; q++) g_sol_bits.q[q] = acc[q];
}

// The rows and perms of the last run without the reference's candidates,
// for a run over the same rows while its perms are still in the ring (a
// reduction's reference run repeats its first).
struct LastRun {
  bool valid;
  int rows;
  i16 row_sets[MAX_RUN_ROWS];
  CandBits truths, sol_bits;
  u32 logic_opts;
  i32 ur_count, perms, ur_kept, cans, sets;
  // Ring position just past the kept run's last perm.
  u32 tail;
};
static LastRun s_last_run;

// Needed after changes that same_run doesn't compare, such as overwritten ring slots or different
// candidates in a link set.
void dlx_forget_last_run() { s_last_run.valid = false; }

// Enumerates the matrix's solutions into the ring. Gives 0 when at least one perm was kept, -1
// when the setup fails, and otherwise a DLX_RESULT code for no perm, a stop, a limit or a conflict
// with the reference.
i32 DLX_run(DlxMatrix* m, int run_flags) {
  // The ring is about to be overwritten, so the kept run can't be repeated from here on.
  s_last_run.valid = false;
  g_dlx_depth_limit = 0;
  g_ur_kept_count = 0;
  if (!m) return -1;
  // Marked truth candidates are forced into every solution. One that lies in the truths but was
  // given no column contradicts the build, and the run ends with -1.
  if (g_tl_state) {
    for (int k = 0; k < g_truth_mark_count && k < MAX_CANDS; k++) {
      int c = g_truth_mark_cands[k];
      int bit = cand_bit_of(c);
      if (bit < 0 || !cb_test(g_truth_footprint, bit)) continue;
      if (g_dlx_cand_stamp[c] != g_dlx_stamp) return -1;
      if (dlx_force_col(m, g_dlx_cand_col[c] + 1)) return -1;
    }
  }
  const bool vfilter = vset_in_use();
  const bool urs_on = g_ur_count > 0 && (g_logic_opts & LOGIC_USE_URS);
  const int nibble = (int)(g_vset_rank & 0xf);
  const CandBits& V = g_set_bits[SET_V1];
  i32 count = 0;
  i32 len = 0;
  const i32* sol;
  column_bits();
  // The prefix ORs hold only while every solution passes through them.
  i32 valid_prefix = 0;
  while ((sol = dlx_next_solution(m, &len)) != nullptr) {
    count++;
    g_dlx_sol = sol;
    g_dlx_sol_len = len;
    i32 stop = g_stop_request.load();
    // Polled once per solution; the perms found so far are abandoned, and the value is saved
    // because the shared request may change before verify_sets returns it.
    if (stop) {
      s_stop_value = stop;
      return DLX_RESULT_STOPPED;
    }
    // The matrix reports the first index that changed, but no more prefixes can be reused than the
    // previous solution stored.
    i32 from = m->changed_from < valid_prefix ? m->changed_from : valid_prefix;
    u64 bits[CANDBITS_QWORDS];
    prefix_solution_bits(sol, len, from, bits);
    // Updated before any of the rejections below: changed_from is relative to the previous
    // solution even if that one was thrown out.
    valid_prefix = len <= DLX_MAX_COLS ? len : 0;
    // A solution that completes a deadly pattern is no perm of a unique
    // puzzle; it is kept apart so that evaluation can tell what the
    // rectangles changed.
    if (urs_on && perm_breaks_ur(&g_sol_bits)) {
      if (g_ur_kept_count < MAX_UR_KEPT) {
        CandBits& kept = g_ur_kept[g_ur_kept_count++];
        for (int q = 0; q < CANDBITS_QWORDS; q++)
          kept.q[q] = g_sol_bits.q[q] & g_truth_footprint.q[q];
      }
      continue;
    }
    // The slot is filled before the tail moves, so a solution refused by the virtual-set test is
    // simply overwritten by the next one.
    CandBits& slot = g_perm_ring[g_perm_tail];
    for (int q = 0; q < CANDBITS_QWORDS; q++) slot.q[q] = bits[q] & g_truth_footprint.q[q];
    if (vfilter) {
      CandBits x;
      for (int q = 0; q < CANDBITS_QWORDS; q++) x.q[q] = slot.q[q] & V.q[q];
      int held = popcount_bits(&x);
      // Both forms ask for at least nibble candidates of the virtual set among the perm's truths:
      // with nibble 2, a perm holding one is dropped.
      if (nibble == 1 ? held == 0 : held < nibble) continue;
    }
    g_perm_tail = perm_next(g_perm_tail);
    // One perm that holds a reference elimination or misses a reference assignment is enough to
    // show that the reference result no longer follows, so the search ends here.
    if (g_dlx_check_ref &&
        (cb_any_and(g_sol_bits, g_ref_elims) || !cb_inside(g_ref_assigns, g_sol_bits)))
      return DLX_RESULT_CONFLICT;
    d_perms++;
    if (d_perms > g_dlx_perm_max) g_dlx_perm_max = d_perms;
    // Stops before the perms could fill the ring and wrap onto the run's own first ones.
    if (d_perms > (i32)MAXPERMS - 2) {
      std::printf("d_perms=%d MAXPERMS=%d  count=%d\n", d_perms, (int)MAXPERMS, count);
      std::fflush(stdout);
      return DLX_RESULT_LIMIT;
    }
    if ((run_flags & DLX_RUN_AK_CAP) && d_perms > AK_MAXFILL - 1) {
      log_text("AK_MAXFILL!\n", LOG_ERROR);
      std::printf("DLX_run: AK_MAXFILL over! perms=%d\n", d_perms);
      std::fflush(stdout);
      return DLX_RESULT_LIMIT;
    }
  }
  g_dlx_last_perms = d_perms;
  if (d_perms == 0) return DLX_RESULT_NO_PERM;
  g_last_perm_count = d_perms;
  if (g_dlx_path) g_dlx_path->perm_count = d_perms;
  return 0;
}

// Copies the globals as the run left them, so it has to be called before anything else touches
// them, and only for a run that returned 0.
static void keep_run(const i16* rows, int nrows) {
  LastRun& k = s_last_run;
  k.valid = true;
  k.rows = nrows;
  std::memcpy(k.row_sets, rows, sizeof(i16) * (size_t)nrows);
  k.truths = g_truth_footprint;
  k.sol_bits = g_sol_bits;
  k.logic_opts = g_logic_opts;
  k.ur_count = g_ur_count;
  k.perms = d_perms;
  k.ur_kept = g_ur_kept_count;
  k.cans = d_cans;
  k.sets = d_sets;
  k.tail = g_perm_tail;
}

// Compares the rows in order and after pruning. The truths' candidates are compared too, since the
// same set numbers may hold other live candidates by now.
static bool same_run(const i16* rows, int nrows) {
  const LastRun& k = s_last_run;
  return k.valid && k.rows == nrows && std::memcmp(k.row_sets, rows, sizeof(i16) * (size_t)nrows) == 0 &&
         std::memcmp(&k.truths, &g_truth_footprint, sizeof k.truths) == 0 && k.logic_opts == g_logic_opts &&
         k.ur_count == g_ur_count;
}

// What DLX_run leaves after the kept run, its perms taken again from the ring.
static i32 repeat_run() {
  const LastRun& k = s_last_run;
  g_dlx_depth_limit = 0;
  g_ur_kept_count = k.ur_kept;
  // dlx_begin has just set the ring's positions to 0; moving the tail back brings the old perms
  // into view again.
  g_perm_tail = k.tail;
  g_sol_bits = k.sol_bits;
  d_perms = k.perms;
  d_cans = k.cans;
  d_sets = k.sets;
  g_dlx_last_perms = d_perms;
  g_last_perm_count = d_perms;
  if (g_dlx_path) g_dlx_path->perm_count = d_perms;
  return 0;
}

// The run of verify_sets' rows through a matrix; DLX_FAILED when the
// matrix cannot hold them.
static i32 matrix_run(const i16* rows, int nrows, int flags, PathRecord& p) {
  // The sizes come from verify_sets, which must have set d_rows and d_cols for these rows.
  DlxMatrix* m = dlx_new(d_rows, d_cols);
  bool failed = m == nullptr;
  if (failed) log_text("DLX limit2\n", LOG_NOTICE);
  for (int k = 0; k < nrows && !failed; k++) {
    const int s = rows[k] & 0x1ff;
    if (rows[k] & RUN_ROW_TRUTH) {
      if (dlx_add_set(m, s, DLX_KIND_TRUTH)) {
        log_text("DLX limit2\n", LOG_NOTICE);
        failed = true;
      }
    } else if (dlx_add_set(m, s, DLX_KIND_LINK)) {
      log_text("DLX limit2\n", LOG_NOTICE);
      failed = true;
    } else if (add_link_slack(m, s)) {
      log_text("DLX limitr\n", LOG_NOTICE);
      failed = true;
    }
  }
  if (failed) {
    if (m) dlx_free(m);
    p.flags |= PATH_DLX_LIMIT;
    return DLX_FAILED;
  }
  const i32 r = DLX_run(m, flags);
  dlx_free(m);
  return r;
}

// Checks what a list of truths and links proves: collects the rows, finds the perms by repeating,
// small_run or the matrix, then hands them to perms_result. Sets need their roles in g_set_role
// beforehand. VERIFY_RECORD_REF saves the outcome as the reference and VERIFY_CHECK_REF holds a
// later list against it. A stop returns the stop request's value in place of a result.
i32 verify_sets(int path, const i16* sets, int count, int flags) {
  if (path < 0 || path >= MAX_PATHa || count < 0 || (count > 0 && !sets)) return DLX_FAILED;
  PathRecord& p = g_paths[path];
  g_dlx_path = &p;
  if (count == 0) return VERIFY_EMPTY;
  dlx_begin(0);
  dlx_raise_stamp();
  // Has to come after dlx_begin, which clears it.
  if (flags & VERIFY_CHECK_REF) g_dlx_check_ref = 1;
  int sum = 0, links = 0;
  // The matrix's rows, truths marked; a list of more rows than there are
  // sets (the search makes none) is refused.
  i16 rows[MAX_RUN_ROWS];
  int nrows = 0;
  bool too_many = false;
  for (int k = 0; k < count; k++) {
    i16 row;
    if (!run_row_of(sets[k], row)) continue;
    const int s = row & 0x1ff;
    if (row & RUN_ROW_TRUTH) {
      // Both footprints are completed over the whole list before any row is built, so the order of
      // truths and links in the list doesn't matter to dlx_add_set.
      cb_or(g_truth_footprint, g_set_bits[s]);
      sum += g_set_size[s];
    } else {
      cb_or(g_link_footprint, g_set_bits[s]);
      links++;
    }
    if (nrows == MAX_RUN_ROWS) too_many = true;
    else rows[nrows++] = row;
  }
  // Demands that each truth candidate also lies in some link.
  if ((flags & VERIFY_REQUIRE_COVER) && !cb_inside(g_truth_footprint, g_link_footprint))
    return VERIFY_NOT_COVERED;
  // An upper bound: one column per truth candidate, one slack per link, room for the reference's
  // candidates and two spare. Truths of 3 and 4 candidates with 2 links give 7 + 2 + 2 = 11;
  // shared candidates only make it looser.
  d_cols = sum + links + 2 + (g_dlx_check_ref ? g_ref_count : 0);
  d_rows = count + 2;
  if (too_many) {
    log_text("DLX limit2\n", LOG_NOTICE);
    p.flags |= PATH_DLX_LIMIT;
    return DLX_FAILED;
  }
  // A house link holding at most one truth candidate never bars a perm: its
  // row is filled by that candidate or by its slack, so the perms are the
  // same without it and only the search is shorter. Not so where the
  // reference's candidates take part, a strong link may lack its slack, or
  // marked candidates are forced and noted as the rows are added.
  const bool prune = !g_dlx_check_ref && !g_tl_state && !(g_logic_opts & LOGIC_STRONG_LINKS);
  if (prune) {
    int kept = 0;
    for (int k = 0; k < nrows; k++) {
      const int s = rows[k];
      // Links that are virtual sets stay whatever they hold. The list is packed in place, which
      // works because kept never passes k.
      if (!(s & RUN_ROW_TRUTH) && s < NHOUSES && cb_and_count(g_set_bits[s], g_truth_footprint) <= 1) continue;
      rows[kept++] = rows[k];
    }
    nrows = kept;
  }
  const bool repeatable = prune && !vset_in_use();
  i32 r;
  // With a stop pending the repeat is passed over, since repeat_run doesn't poll and would hide
  // the request.
  if ((flags & VERIFY_REPEAT) && repeatable && same_run(rows, nrows) && !g_stop_request.load()) {
    r = repeat_run();
  } else {
    s_last_run.valid = false;
    r = (flags & VERIFY_SMALL_RUN) && repeatable && plain_run_options() ? small_run(rows, nrows, &p)
                                                                         : SMALL_RUN_TOO_LARGE;
    // Reached both when small_run declines the rows and when it wasn't tried.
    if (r == SMALL_RUN_TOO_LARGE) r = matrix_run(rows, nrows, flags, p);
    if (r == DLX_FAILED) return DLX_FAILED;
    if (r == 0 && repeatable) keep_run(rows, nrows);
  }
  if (r == DLX_RESULT_STOPPED) return s_stop_value;
  // The -1 of DLX_run: a marked candidate could not be forced.
  if (r < 0) {
    log_text("Bad assumption\n", LOG_NOTICE);
    return DLX_FAILED;
  }
  // The perms are incomplete here, and conclusions drawn from a part of them could be wrong, so
  // they are not evaluated.
  if (r & DLX_RESULT_LIMIT) {
    p.flags |= PATH_DLX_LIMIT;
    if (flags & DLX_RUN_AK_CAP) {
      std::printf("ERROR 5!");
      std::fflush(stdout);
      return DLX_RESULT_LIMIT;
    }
    log_text("PERM limit!\n", LOG_NOTICE);
    return DLX_FAILED;
  }
  if (r & DLX_RESULT_CONFLICT) return r;
  // No choice of candidates satisfies all truths and links together, so the path itself is marked
  // illegal.
  if (r == DLX_RESULT_NO_PERM) {
    log_text("Illegal Logic\n", LOG_NOTICE);
    p.flags |= PATH_ILLEGAL;
    return DLX_FAILED;
  }
  u32 res = perms_result(path, 0);
  if (flags & VERIFY_RECORD_REF) {
    for (int q = 0; q < CANDBITS_QWORDS; q++)
      g_ref_elims.q[q] = g_link_elims.q[q] | g_perm_missed.q[q];
    g_ref_assigns = g_perm_inter;
    // Sizes the extra columns in the d_cols of a later checking run.
    g_ref_count = popcount_bits(&g_ref_elims) + popcount_bits(&g_ref_assigns);
  }
  return (i32)res;
}

// Searches for selections of covers that hold each truth candidate exactly once. Returns the size
// of the smallest, or 0 if there is none, and leaves the number found in g_cover_sol_count.
// Overwrites g_set_role, so roles set for verify_sets are lost.
int count_set_covers(const i16* truths, int truth_count, const i16* covers, int cover_count,
                     int extra) {
  g_cover_sol_count = 0;
  g_cover_min_len = 999;
  std::memset(g_set_role, 0, sizeof g_set_role);
  if (truth_count < 0 || (truth_count > 0 && !truths)) return 0;
  if (cover_count < 0 || (cover_count > 0 && !covers)) cover_count = 0;
  int rows = 1;
  for (int k = 0; k < truth_count; k++) {
    int s = truths[k] & 0x1ff;
    if (!valid_set(s)) continue;
    g_set_role[s] |= ROLE_TRUTH;
    // Counts a row per truth and candidate; a candidate in two truths takes two rows with the same
    // covers.
    rows += g_set_size[s];
  }
  int allowed = 0;
  for (int k = 0; k < cover_count; k++) {
    int s = covers[k] & 0x1ff;
    if (!allowed_cover(s)) continue;
    g_set_role[s] |= ROLE_LINK_ROW;
    allowed++;
  }
  int cols = allowed + 1;
  DlxMatrix* m = dlx_new(rows, cols);
  if (!m) return 0;
  // Entries are read only for sets flagged ROLE_COLUMN in this call, so leftovers from an earlier
  // call do no harm.
  static i16 set_col[NSETS];
  int row = 0, ncols = 0;
  bool failed = false;
  for (int k = 0; k < truth_count && !failed; k++) {
    int s = truths[k] & 0x1ff;
    if (!valid_set(s)) continue;
    i16 cands[MAX_CANDS];
    int n = dlx_set_live_cands(s, cands);
    for (int i = 0; i < n && !failed; i++) {
      int c = cands[i];
      if (row + 1 >= rows) {
        failed = true;
        break;
      }
      row++;
      if (dlx_decl_row(m, row, 1)) {
        failed = true;
        break;
      }
      int r = cand_row(c), cc = cand_col(c), d = cand_digit(c);
      // The four houses of a candidate, in blocks of 81: row and digit, column and digit, cell,
      // box and digit. Row 2, column 4, digit 6 in box 1 gives 24, 123, 184 and 258.
      const int four[4] = {9 * r + d, 81 + 9 * cc + d, 162 + 9 * r + cc,
                           243 + 9 * box_of(r, cc) + d};
      for (int q : four) {
        u8 role = g_set_role[q];
        // A truth may not serve as a cover, even when it is listed as both.
        if (!(role & ROLE_LINK_ROW) || (role & ROLE_TRUTH)) continue;
        // Columns are made when a truth candidate first reaches the cover, so covers that touch no
        // truth never enter the matrix.
        if (!(role & ROLE_COLUMN)) {
          if (ncols + 1 >= cols || ncols >= DLX_MAX_ITEMS) {
            log_text("dlx cols over(2)\n", LOG_ERROR);
            continue;
          }
          if (dlx_decl_col(m, ncols + 1, 1)) continue;
          g_set_role[q] |= ROLE_COLUMN;
          g_dlx_col_item[ncols] = (i16)q;
          set_col[q] = (i16)(ncols + 1);
          ncols++;
        }
        dlx_add_entry(m, row, set_col[q]);
      }
    }
  }
  if (!failed) {
    // Three truths with extra 1 allow covers of up to four sets. The limit is shared by all
    // matrices, hence the reset to 0 after the search.
    g_dlx_depth_limit = truth_count + extra;
    i32 len = 0;
    while (dlx_next_solution(m, &len)) {
      g_cover_sol_count++;
      if (len < g_cover_min_len) g_cover_min_len = len;
    }
  }
  dlx_free(m);
  g_dlx_depth_limit = 0;
  return g_cover_sol_count ? g_cover_min_len : 0;
}

int count_path_covers(int path, int extra) {
  if (path < 0 || path >= MAX_PATHa) return 0;
  const PathRecord& p = g_paths[path];
  int nb = clamp_list(p.base_list, p.base_count, BASE_LISTS_SIZE);
  int nc = clamp_list(p.cover_list, p.cover_count, COVER_LISTS_SIZE);
  return count_set_covers(nb ? &g_base_lists[p.base_list] : nullptr, nb,
                          nc ? &g_cover_lists[p.cover_list] : nullptr, nc, extra);
}

// Finds the ways to cover the candidates in mask exactly once with the given sets and ALS, and
// keeps those using at least one ALS. The return value is the number kept; g_cover_min_len also
// takes in covers made of sets alone.
int dlx_als_covers(const CandBits* mask, const i16* sets, int set_count, const i16* als,
                   int als_count) {
  g_cover_sol_count = 0;
  g_cover_min_len = 999;
  g_dlx_check_ref = 0;
  g_dlx_depth_limit = 0;
  if (!mask) return 0;
  if (set_count < 0 || (set_count > 0 && !sets)) set_count = 0;
  if (als_count < 0 || (als_count > 0 && !als)) als_count = 0;
  static i16 bit_row[MAX_CANDS];
  int limit = g_bit_count > MAX_CANDS ? MAX_CANDS : g_bit_count;
  // Rows are numbered densely from 1: mask bits 4, 70 and 131 become rows 1, 2 and 3.
  int nrows = 0;
  for (int b = next_bit(mask, 0); b >= 0 && b < limit; b = next_bit(mask, b + 1))
    bit_row[b] = (i16)++nrows;
  int items = set_count + als_count;
  if (items > DLX_MAX_ITEMS) items = DLX_MAX_ITEMS;
  DlxMatrix* m = dlx_new(nrows + 2, items + 2);
  if (!m) return 0;
  for (int b = next_bit(mask, 0); b >= 0 && b < limit; b = next_bit(mask, b + 1))
    dlx_decl_row(m, bit_row[b], 1);
  int ncols = 0;
  for (int k = 0; k < items; k++) {
    const CandBits* bits;
    i16 item;
    if (k < set_count) {
      int s = sets[k] & 0x1ff;
      if (!valid_set(s)) continue;
      bits = &g_set_bits[s];
      item = (i16)s;
    } else {
      int a = als[k - set_count];
      if (a < 0 || a >= MAX_ALS) continue;
      bits = &g_als_bits[a];
      item = (i16)(a | ALS_ITEM_FLAG);
    }
    // A set reaching outside the mask would cover candidates that are no rows.
    if (!cb_inside(*bits, *mask) || !cb_any_and(*bits, *mask)) continue;
    if (dlx_decl_col(m, ncols + 1, 1)) continue;
    g_dlx_col_item[ncols] = item;
    ncols++;
    for (int b = next_bit(bits, 0); b >= 0 && b < limit; b = next_bit(bits, b + 1))
      dlx_add_entry(m, bit_row[b], ncols);
  }
  int used = 0, kept = 0;
  i32 len = 0;
  const i32* sol;
  while ((sol = dlx_next_solution(m, &len)) != nullptr) {
    if (len < g_cover_min_len) g_cover_min_len = len;
    // Tested before the items are written, so the shared array can't overflow; the covers kept so
    // far remain usable.
    if (used + len > MAX_ASOLLEN) {
      log_text("MAX_ASOLLEN\n", LOG_ERROR);
      break;
    }
    bool has_als = false;
    for (i32 i = 0; i < len; i++) {
      i32 col = sol[i];
      i16 item = col >= 1 && col <= ncols ? g_dlx_col_item[col - 1] : (i16)-1;
      g_als_sol_items[used + i] = item;
      if (item >= 0 && (item & ALS_ITEM_FLAG)) has_als = true;
    }
    // used has not moved yet, so the next solution writes over these items.
    if (!has_als) continue;
    g_als_sol_start[kept] = &g_als_sol_items[used];
    g_als_sol_len[kept] = (u8)(len > 255 ? 255 : len);
    used += len;
    kept++;
    if (kept > MAX_ALS_SOLS - 1) {
      log_text("limiting dlx\n", LOG_PLAIN);
      break;
    }
  }
  dlx_free(m);
  g_cover_sol_count = kept;
  return kept;
}
