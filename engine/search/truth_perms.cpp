/*
 * Turns run rows into the bit masks that each_truth_perm walks. A first pass numbers the truth
 * candidates and collects the links; a second records which links each candidate fills.
 */
#include "engine/search/truth_perms.h"

#include "engine/core/grid.h"
#include "engine/search/exact_cover.h"

bool read_truth_perms(const i16* rows, int nrows, TruthPerms& t) {
  t.rows = t.cands = t.links = 0;
  cb_zero(t.truths);
  cb_zero(t.linked);
  const int limit = g_bit_count > MAX_CANDS ? MAX_CANDS : g_bit_count;
  for (int k = 0; k < nrows; k++) {
    const int s = rows[k] & 0x1ff;
    if (s >= NHOUSES) return false;
    const CandBits& b = g_set_bits[s];
    if (!(rows[k] & RUN_ROW_TRUTH)) {
      if (t.links == TruthPerms::MAX_ITEMS) return false;
      t.link_set[t.links++] = (i16)s;
      for (int q = 0; q < CANDBITS_QWORDS; q++) t.linked.q[q] |= b.q[q];
      continue;
    }
    if (t.rows == TruthPerms::MAX_ROWS) return false;
    u64 mask = 0;
    for (int q = 0; q < CANDBITS_QWORDS; q++) {
      // A candidate has one number and belongs to one row mask, so overlapping truths are refused.
      if (b.q[q] & t.truths.q[q]) return false;
      t.truths.q[q] |= b.q[q];
      for (u64 w = b.q[q]; w; w &= w - 1) {
        const int bit = q * 64 + __builtin_ctzll(w);
        if (bit >= limit) continue;
        if (t.cands == TruthPerms::MAX_ITEMS) return false;
        t.number[bit] = (i8)t.cands;
        t.bit[t.cands] = bit;
        t.fills[t.cands] = 0;
        mask |= 1ull << t.cands++;
      }
    }
    t.row_cands[t.rows++] = mask;
  }
  // This waits until all truths are read, since a link may be listed before a truth it meets. The
  // limit test matters: bits past it are in t.truths but never got a number.
  for (int l = 0; l < t.links; l++) {
    const CandBits& b = g_set_bits[t.link_set[l]];
    for (int q = 0; q < CANDBITS_QWORDS; q++)
      for (u64 w = b.q[q] & t.truths.q[q]; w; w &= w - 1) {
        const int bit = q * 64 + __builtin_ctzll(w);
        if (bit < limit) t.fills[t.number[bit]] |= 1ull << l;
      }
  }
  return true;
}
