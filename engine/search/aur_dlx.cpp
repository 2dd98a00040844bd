/*
 * Answers both footprint questions by listing the exact covers of a matrix built from the given
 * sets. A build resets the shared DLX counters and the perm ring, adds sets inside the footprint
 * as truths and those reaching outside as links (DLXAUR's bit sets are links either way), then
 * draws solutions one at a time. Each solution is turned back into candidate bits, cut to the
 * footprint and pushed into the ring, so a new build discards the perms of the one before.
 */
#include "engine/search/aur_dlx.h"

#include <cstring>

#include "engine/core/path_store.h"
#include "engine/host.h"
#include "engine/search/dlx.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"

// A fresh build for footprint: new column stamps, an empty ring, zero counters.
static void begin_aur_build(const CandBits* footprint) {
  // Stamps tell the current build's entries from older ones. When the counter is zero or below,
  // the array is cleared and counting restarts at 1, or an old stamp could match a new one.
  if (++g_dlx_stamp <= 0) {
    std::memset(g_dlx_cand_stamp, 0, sizeof g_dlx_cand_stamp);
    g_dlx_stamp = 1;
  }
  g_perm_head = g_perm_prev_head = g_perm_tail = g_perm_wrap = 0;
  g_dlx_false_hits = 0;
  d_perms = 0;
  g_dlx_check_ref = 0;
  d_cans = 0;
  d_sets = 0;
  g_dlx_depth_limit = 0;
  g_truth_footprint = *footprint;
}

static bool reaches_outside(int s, const CandBits* footprint) {
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    if (g_set_bits[s].q[q] & ~footprint->q[q]) return true;
  return false;
}

// Solution columns count from 1, so column 1 reads g_dlx_col_cand[0]. Columns with no numbered
// candidate behind them are skipped.
static void fill_sol_bits(const i32* sol, i32 len) {
  cb_zero(g_sol_bits);
  for (i32 i = 0; i < len; i++) {
    i32 col = sol[i];
    if (col < 1 || col > d_cans) continue;
    int c = g_dlx_col_cand[col - 1];
    if (c < 0 || c >= NCANDS) continue;
    int bit = g_cand_bit[c];
    if (bit >= 0 && bit < MAX_CANDS) cb_set(g_sol_bits, bit);
  }
}

// Writes the solution cut to the footprint at the ring's tail; false once
// the ring is full.
static bool push_filling() {
  CandBits& slot = g_perm_ring[g_perm_tail];
  for (int q = 0; q < CANDBITS_QWORDS; q++) slot.q[q] = g_sol_bits.q[q] & g_truth_footprint.q[q];
  g_perm_tail = perm_next(g_perm_tail);
  d_perms++;
  // The filling is stored and counted before this test, so the one that trips the limit is already
  // in the ring.
  return d_perms <= (i32)MAXPERMS - 2;
}

static bool valid_list(const i16* sets, int count) {
  // A null list passes when count is 0. The bound on count also keeps the callers' links[NSETS]
  // from overflowing.
  if (count < 0 || count > NSETS || (count > 0 && !sets)) return false;
  for (int k = 0; k < count; k++)
    if (sets[k] < 0 || sets[k] >= NHOUSES) return false;
  return true;
}

i32 check_aur_dlx(const i16* sets, int count, i32* size, const CandBits* footprint) {
  if (size) *size = 0;
  if (!footprint || !valid_list(sets, count)) {
    log_text("DLX error on AUR\n", LOG_INFO);
    return AUR_BUILD_FAILED;
  }
  begin_aur_build(footprint);
  d_rows = count + 2;
  d_cols = popcount_bits(footprint) + 2;
  DlxMatrix* m = dlx_new(d_rows, d_cols);
  bool failed = m == nullptr;
  // Assumptions play no part: a deadly pattern is a property of the grid.
  const i32 tl_state = g_tl_state;
  // Saved and restored by hand, so no return may be added between here and the line that puts it
  // back.
  g_tl_state = 0;
  i16 links[NSETS];
  int nlinks = 0;
  for (int k = 0; k < count && !failed; k++) {
    if (reaches_outside(sets[k], footprint))
      links[nlinks++] = sets[k];
    else
      failed = dlx_add_set(m, sets[k], DLX_KIND_TRUTH) != 0;
  }
  // No slack: every link takes exactly one candidate of the pattern.
  for (int k = 0; k < nlinks && !failed; k++) failed = dlx_add_set(m, links[k], DLX_KIND_LINK) != 0;
  g_tl_state = tl_state;
  if (failed) {
    if (m) dlx_free(m);
    log_text("DLX error on AUR\n", LOG_INFO);
    return AUR_BUILD_FAILED;
  }
  if (d_cans >= d_cols) log_text("d_cans>=d_cols", LOG_ERROR);
  if (d_sets >= d_rows) log_text("d_sets>=d_rows", LOG_ERROR);
  i32 first = 0, len = 0;
  bool mixed = false, full = false;
  const i32* sol;
  while ((sol = dlx_next_solution(m, &len)) != nullptr) {
    // Without slack columns the solution length is the number of candidates chosen, so comparing
    // lengths compares filling sizes.
    if (first == 0)
      first = len;
    else if (len != first)
      mixed = true;
    fill_sol_bits(sol, len);
    if (!push_filling()) {
      full = true;
      break;
    }
    if (g_stop_request.load()) break;
  }
  dlx_free(m);
  // Tested ahead of mixed sizes, since a cut-off enumeration has not seen every filling. *size
  // stays 0 on both returns.
  if (full) {
    log_text("check_aur_dlx:perms>MAXPERMS\n", LOG_ERROR);
    return AUR_PERM_LIMIT;
  }
  if (mixed) {
    log_text("Non AUR, Non Unique Soln.\n", LOG_INFO);
    return AUR_MIXED_SIZES;
  }
  if (size) *size = first;
  return d_perms;
}

// Every filling gets a signature of the bit sets it touches. Sizes must agree and, if the search
// runs to its end, each signature must have turned up at least twice.
i32 DLXAUR(const i16* sets, int count, i32* size, const u8* family_counts, int min_count,
           const CandBits* footprint) {
  if (size) *size = 0;
  if (!footprint || !family_counts || !valid_list(sets, count)) return 0;
  int nbits = 0;
  // Set indices run in blocks of 81 per family: set 100 gives 100 / 81 = 1, the column count.
  for (int k = 0; k < count; k++)
    if (family_counts[sets[k] / 81] > min_count) nbits++;
  // Signature bits are made with 1ull << k, so k must stay below 64; bit_sets has the same 64
  // places.
  if (nbits > PMUG_MAX_BIT_SETS) {
    log_text("DLXAUR:Bit Limit Over!\n", LOG_ERROR);
    return 0;
  }
  begin_aur_build(footprint);
  d_rows = count + 2;
  // One extra column per bit set leaves room for its slack.
  d_cols = popcount_bits(footprint) + nbits + 2;
  DlxMatrix* m = dlx_new(d_rows, d_cols);
  bool failed = m == nullptr;
  const i32 tl_state = g_tl_state;
  g_tl_state = 0;
  i16 bit_sets[PMUG_MAX_BIT_SETS], links[NSETS];
  int nb = 0, nlinks = 0;
  for (int k = 0; k < count && !failed; k++) {
    int s = sets[k];
    if (family_counts[s / 81] > min_count)
      bit_sets[nb++] = (i16)s;
    else if (reaches_outside(s, footprint))
      links[nlinks++] = (i16)s;
    else
      failed = dlx_add_set(m, s, DLX_KIND_TRUTH) != 0;
  }
  for (int k = 0; k < nlinks && !failed; k++) failed = dlx_add_set(m, links[k], DLX_KIND_LINK) != 0;
  for (int k = 0; k < nb && !failed; k++) failed = dlx_add_set(m, bit_sets[k], DLX_KIND_LINK) != 0;
  // A bit set may stay empty; a plain link may not.
  for (int k = 0; k < nb && !failed; k++) failed = add_link_slack(m, bit_sets[k]) != 0;
  g_tl_state = tl_state;
  if (failed) {
    if (m) dlx_free(m);
    return 0;
  }
  if (d_cans >= d_cols) log_text("Error:d_cans>=d_cols", LOG_ERROR);
  if (d_sets >= d_rows) log_text("Error:d_sets>=d_rows", LOG_ERROR);
  u64 signatures[PMUG_MAX_SIGNATURES];
  u16 repeats[PMUG_MAX_SIGNATURES];
  int nsig = 0;
  // -1 means no filling yet, because 0 is a possible size when a filling takes nothing inside the
  // footprint.
  i32 first = -1, len = 0;
  int verdict = 0;
  bool exhausted = true, full = false;
  const i32* sol;
  while ((sol = dlx_next_solution(m, &len)) != nullptr) {
    fill_sol_bits(sol, len);
    CandBits in;
    for (int q = 0; q < CANDBITS_QWORDS; q++) in.q[q] = g_sol_bits.q[q] & footprint->q[q];
    i32 fsize = popcount_bits(&in);
    u64 sig = 0;
    // Touching bit sets 0 and 2 but not 1 gives signature 5.
    for (int k = 0; k < nb; k++)
      if (cb_any_and(g_sol_bits, g_set_bits[bit_sets[k]])) sig |= 1ull << k;
    if (first < 0)
      first = fsize;
    else if (fsize != first)
      verdict |= 1;
    int at = 0;
    while (at < nsig && signatures[at] != sig) at++;
    if (at < nsig) {
      // Counts further sightings, so 0 means seen once. Stopping at 0xffff keeps it from wrapping
      // to 0, which would read as an open footprint.
      if (repeats[at] < 0xffff) repeats[at]++;
    } else {
      signatures[nsig] = sig;
      repeats[nsig] = 0;
      nsig++;
    }
    // Trips once the 4000th signature is stored, before another could be written past the arrays.
    if (nsig > PMUG_MAX_SIGNATURES - 1) {
      log_text("DLXAUR:max_footprint\n", LOG_ERROR);
      exhausted = false;
      break;
    }
    if (!push_filling()) {
      full = true;
      exhausted = false;
      break;
    }
    if (g_stop_request.load()) {
      exhausted = false;
      break;
    }
  }
  dlx_free(m);
  // A signature seen once might still return later, so this is judged only after a complete
  // search.
  if (exhausted)
    for (int k = 0; k < nsig; k++)
      if (repeats[k] == 0) verdict |= 2;
  // Written ahead of the verdicts, so unlike check_aur_dlx the caller gets a size with a negative
  // result too.
  if (size) *size = first < 0 ? 0 : first;
  if (full) {
    log_text("DLXAUR:perms>MAXPERMS\n", LOG_ERROR);
    return AUR_PERM_LIMIT;
  }
  if (verdict & 1) {
    log_text("Non PMUG, Multiple Forms \n", LOG_NOTICE);
    return PMUG_MULTIPLE_FORMS;
  }
  if (verdict & 2) {
    log_text("Non PMUG, Open footprint\n", LOG_NOTICE);
    return PMUG_OPEN_FOOTPRINT;
  }
  return d_perms;
}
