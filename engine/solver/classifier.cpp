// Step classifier: statistics of a path's truths and links, the early names,
// the cannibal, overlap and uncovered tests, the rank, the dispatch to the
// recognisers and the rank-2 and rank-n names.
#include "engine/solver/classifier.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/bit_count.h"
#include "engine/core/log.h"
#include "engine/core/option_bits.h"
#include "engine/host.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"
#include "engine/solver/class_work.h"
#include "engine/solver/step_solver.h"

// classify_path turns a stored path into a name, a method id and class bits. It counts the truths
// and links into g_cs with get_gstats, tries the names that need no rank, takes the rank from
// fish_fin_count, adds the per-truth figures and lets dispatch pick the recogniser; store_result
// then writes the outcome back to the path. The naming functions here take no path argument but
// read g_cs, so the figures must be filled first, and the next classification overwrites them.
i32 g_method_id = 0;
i32 g_class_trace = 0;

ClassStats g_cs;
u8 class_set_flags[NSETS];
u8 class_cover_count[NSETS];
u32 g_class_flags;
u32 g_class_work;
i32 g_class_path;
i16 g_class_truths[CLASS_MAX_SETS];
i32 g_class_truth_count;
i16 g_class_links[CLASS_MAX_SETS];
i32 g_class_link_count;

// Stamps: one per call for candidates, one per truth for links.
static i32 s_call_stamp;
static i32 s_cand_stamp[NCANDS];
// Links found so far on a truth candidate. An entry counts only while s_cand_stamp holds the
// current call stamp; get_gstats zeroes it when a truth first shows the candidate.
static u8 s_cand_links[NCANDS];
static i32 s_set_stamp[NSETS];
static i32 s_truth_stamp;
static i32 s_pair_stamp[NSETS];

// Sets name and id together, cutting a name that is too long for g_logic_name. A later call
// replaces both, so the last name given wins.
void class_name(int id, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(g_logic_name, sizeof g_logic_name, fmt, ap);
  va_end(ap);
  g_method_id = id;
}

// Adds to the name already in g_logic_name and leaves the id alone, so class_name has to run
// first. Text that does not fit is cut.
void class_append(const char* text) {
  size_t len = std::strlen(g_logic_name);
  std::snprintf(g_logic_name + len, sizeof g_logic_name - len, "%s", text);
}

void class_trace(const char* name) {
  if (g_class_trace) log_fmt(LOG_INFO, "%s\n", name);
}

void class_complex_logic() { class_name(COMPLEX_LOGIC_ID, "%s", "Complex Logic"); }

// Reads the CSF_LINK marks, so it is meaningful only after get_gstats. A candidate lies in four
// sets, which bounds the result to 0..4; an index out of range gives 0.
int links_of_cand(int c) {
  if (c < 0 || c >= NCANDS) return 0;
  int n = 0;
  for (int k = 0; k < 4; k++)
    if (class_set_flags[g_cands[c].sets[k]] & CSF_LINK) n++;
  return n;
}

// Fires when the links outnumber the truths by rank + 2, for example 4 truths and 7 links at rank
// 1, with at least two eliminations and no filled value.
void dual_end_rule() {
  if (g_cs.rank + g_cs.truths + 2 == g_cs.links && g_kill > 1 && g_cs.filled == 0)
    class_append(", Dual End");
}

// Bin 0 counts the truths with no link joining two of their own candidates. If it falls short of
// the truth count, some truth has such a link and the step is grouped.
void grouped_rule() {
  if (g_cs.self_link_hist[0] != g_cs.truths) class_append(", grouped");
}

// Advancing the stamp invalidates the whole table without clearing it. Stamps stay positive, so
// zeroed entries never match; on wrap-around the table is cleared and counting restarts at 1.
static void bump_stamp(i32& stamp, i32* table, size_t bytes) {
  if (++stamp <= 0) {
    std::memset(table, 0, bytes);
    stamp = 1;
  }
}

static const char* const FAMILY_HIST_LABELS[5] = {"U=", "R=", "B=", "L=", "Q="};

// Truth and link statistics (steps 5 and 6).
static void get_gstats(const PathRecord& p) {
  ClassStats& s = g_cs;
  const i16* truths = &g_base_lists[p.base_list];
  const i16* covers = &g_cover_lists[p.cover_list];
  // Starts above any real set size so that the first truth lowers it.
  s.smallest_truth = 99;
  g_class_truth_count = 0;
  bool first = true;
  u16 digit_seen = 0;
  for (int k = 0; k < p.base_count; k++) {
    // The low nine bits of a list entry are the set index. The virtual set is skipped here but
    // still counted in g_cs.truths, which comes from base_count.
    int t = truths[k] & 0x1ff;
    if (t == SET_V1 || t >= NSETS) continue;
    if (g_class_truth_count < CLASS_MAX_SETS) g_class_truths[g_class_truth_count++] = (i16)t;
    if (first) {
      s.single_truth = (i16)t;
      first = false;
    }
    class_set_flags[t] |= CSF_TRUTH;
    for (int q = 0; q < CANDBITS_QWORDS; q++) s.truth_cands.q[q] |= g_set_bits[t].q[q];
    int size = g_set_size[t];
    // The mask keeps the index inside the 16 bins.
    s.truth_size_hist[size & 15]++;
    if (t < NHOUSES) {
      int f = set_family(t);
      s.fam_truths[f]++;
      s.fam_size_hist[f][size & 15]++;
    } else {
      log_text("get_gstats:bad set\n", LOG_ERROR);
    }
    if (size == 2) {
      // Sets 162 to 242 are the cell family, since both divide by 81 to 2.
      if (t >= 162 && t < 243)
        s.bivalue_cell_truths++;
      else
        s.bivalue_other_truths++;
    }
    if (size > s.largest_truth) s.largest_truth = (u8)size;
    if (size < s.smallest_truth) s.smallest_truth = (u8)size;
    if (t >= NHOUSES) continue;
    const SetRecord& r = g_sets[t];
    int live = r.live_count < 0 ? 0 : r.live_count > 9 ? 9 : r.live_count;
    for (int m = 0; m < live; m++) {
      int c = r.member_cands[m];
      // Each further truth holding the same candidate adds one, so a candidate in three truths
      // adds 2. classify_path takes any nonzero total as overlapping truths.
      if (s_cand_stamp[c] == s_call_stamp) {
        s.truth_overlaps++;
      } else {
        s_cand_stamp[c] = s_call_stamp;
        s_cand_links[c] = 0;
      }
      int d = cand_digit(c);
      if (!(digit_seen & (1 << d))) {
        digit_seen = (u16)(digit_seen | (1 << d));
        s.digits++;
      }
      s.row_mask = (u16)(s.row_mask | (1 << cand_row(c)));
      s.col_mask = (u16)(s.col_mask | (1 << cand_col(c)));
      s.digit_mask = (u16)(s.digit_mask | (1 << d));
      s.box_mask = (u16)(s.box_mask | (1 << box_of(cand_row(c), cand_col(c))));
    }
  }
  s.rows = (u8)bit_count32(s.row_mask);
  s.cols = (u8)bit_count32(s.col_mask);
  s.boxes = (u8)bit_count32(s.box_mask);
  s.in_one_house = (s.rows == 1 || s.cols == 1 || s.boxes == 1) ? 1 : 0;

  g_class_link_count = 0;
  for (int k = 0; k < p.cover_count; k++) {
    int l = covers[k] & 0x1ff;
    if (l >= NSETS || !(g_set_flags[l] & SETF_COVER)) continue;
    // A link listed twice counts once, so live_links can be lower than the path's cover_count.
    if (class_set_flags[l] & CSF_LINK) continue;
    if (g_class_link_count < CLASS_MAX_SETS) g_class_links[g_class_link_count++] = (i16)l;
    s.live_links++;
    class_set_flags[l] |= CSF_LINK;
    int count = 0;
    if (l < NHOUSES) {
      const SetRecord& r = g_sets[l];
      int live = r.live_count < 0 ? 0 : r.live_count > 9 ? 9 : r.live_count;
      for (int m = 0; m < live; m++) {
        int c = r.member_cands[m];
        int bit = g_cand_bit[c];
        if (bit >= MAX_CANDS || !cb_test(s.truth_cands, bit)) continue;
        count++;
        // The second link on a truth candidate marks it as doubly covered. extra_cover keeps the
        // largest surplus over one link: a candidate in three links gives 2.
        if (++s_cand_links[c] == 2) cb_set(s.double_covered, bit);
        if (s_cand_links[c] - 1 > s.extra_cover) s.extra_cover = s_cand_links[c] - 1;
      }
    }
    class_cover_count[l] = (u8)count;
    // Indices from 324 up would divide to family 4, past the end of fam_links, so everything from
    // 243 on is counted as a box.
    if (l >= 243)
      s.fam_links[FAM_BOX]++;
    else if (l >= 0)
      s.fam_links[set_family(l)]++;
    else
      log_text("get_gstats:bad let\n", LOG_ERROR);
    s.link_cover_hist[count & 15]++;
  }
  int tf = 0, lf = 0;
  for (int f = 0; f < 4; f++) {
    if (s.fam_truths[f]) tf++;
    if (s.fam_links[f]) lf++;
  }
  s.all_one_family_truths = tf == 1;
  s.all_one_family_links = lf == 1;
}

// Per-truth link figures and the signature (steps 7 and 8).
static void truth_link_figures() {
  ClassStats& s = g_cs;
  s.ad_min = 99;
  s.ad_max = 0;
  for (int i = 0; i < g_class_truth_count; i++) {
    int t = g_class_truths[i];
    if (t >= NHOUSES) continue;
    bump_stamp(s_truth_stamp, s_set_stamp, sizeof s_set_stamp);
    const SetRecord& r = g_sets[t];
    int live = r.live_count < 0 ? 0 : r.live_count > 9 ? 9 : r.live_count;
    int ad = 0, a9 = 0, neighbours = 0, selfs = 0, counted = 0;
    bool dead_end = false;
    for (int m = 0; m < live; m++) {
      // Must come before link_count, links and link_sets of the candidate are read.
      ensure_links(r.member_cands[m]);
      const CandidateRecord& cr = g_cands[r.member_cands[m]];
      int steps_before = ad;
      bool sees_elim = false;
      for (int k = 0; k < cr.link_count && k < MAXLINK; k++) {
        int S = cr.link_sets[k];
        if (S < 0 || S >= NSETS || !(class_set_flags[S] & CSF_LINK)) continue;
        // Counts a link once per truth, however many members reach it, and only if it holds more
        // than one truth candidate.
        if (s_set_stamp[S] != s_truth_stamp) {
          s_set_stamp[S] = s_truth_stamp;
          if (class_cover_count[S] > 1) counted++;
        }
        const CandidateRecord& y = *cr.links[k];
        int yb = g_cand_bit[y.cand];
        // A neighbour that is an elimination is no step to another truth; it only marks this
        // member as a possible end of the chain.
        if (yb < MAX_CANDS && cb_test(s.elim_bits, yb)) {
          sees_elim = true;
          continue;
        }
        for (int j = 0; j < 4; j++) {
          int T = y.sets[j];
          if (T == S || !(class_set_flags[T] & CSF_TRUTH)) continue;
          if (T == t) {
            selfs++;
            class_set_flags[S] |= CSF_SELF_LINK;
            class_set_flags[t] |= CSF_SELF_LINK;
          } else {
            // ad counts every step to another truth, repeats included, while neighbours counts the
            // distinct truths reached.
            class_set_flags[S] |= CSF_JOINS_TRUTHS;
            ad++;
            // s_pair_stamp marks the truths already met from this truth.
            if (s_pair_stamp[T] != s_truth_stamp) {
              s_pair_stamp[T] = s_truth_stamp;
              neighbours++;
            }
          }
        }
      }
      // A member that reaches another truth is a way on. One that sees nothing but eliminations
      // makes the truth a dead end.
      if (ad > steps_before)
        a9++;
      else if (sees_elim)
        dead_end = true;
    }
    // All dead ends of a truth together count as one more neighbour. In a plain chain of 4 truths
    // the inner two have two neighbours and the outer two have one plus the eliminations, so
    // neighbour_hist[2] is 4.
    int sum = neighbours + (dead_end ? 1 : 0);
    s.truth_step_hist[ad & 15]++;
    s.link_count_hist[counted & 15]++;
    s.member_step_hist[a9 & 15]++;
    s.neighbour_hist[sum & 15]++;
    // Two members sharing a link meet each other from both ends, hence the halving.
    s.self_link_hist[(selfs / 2) & 15]++;
    if (ad < s.ad_min) s.ad_min = ad;
    if (ad > s.ad_max) s.ad_max = ad;
  }
  auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
  const u8* nh = s.neighbour_hist;
  // Packs eight three-bit fields and a two-bit one, lowest first: nh[1], truths not in nh[2],
  // nh[3], nh[4], nh[5], rank, lowest and highest elimination cover, extra_cover. class_rank2
  // compares the result with constants, so field order and widths must not change.
  u32 sig = (u32)(nh[1] & 7) | (u32)((s.truths - nh[2]) & 7) << 3 | (u32)(nh[3] & 7) << 6 |
            (u32)(nh[4] & 7) << 9 | (u32)(nh[5] & 7) << 12 | (u32)clamp(s.rank, 7) << 15 |
            (u32)clamp(s.elim_cover_min, 7) << 18 | (u32)clamp(s.elim_cover_max, 7) << 21 |
            (u32)clamp(s.extra_cover, 3) << 24;
  s.class_signature = sig;
  if (g_class_trace) {
    // Same order as FAMILY_HIST_LABELS.
    const u8* hists[5] = {s.truth_step_hist, s.link_count_hist, s.member_step_hist,
                          s.neighbour_hist, s.self_link_hist};
    for (int h = 0; h < 5; h++) {
      const u8* v = hists[h];
      log_fmt(LOG_PLAIN, "%s[%d,%d,%d,%d,%d,%d,%d,%d,%d]\n", FAMILY_HIST_LABELS[h], v[0], v[1],
              v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    }
    log_fmt(LOG_PLAIN, "MV(%d,%d,%d,%d,%d,%d,%d,%d,%d)\n", nh[1], s.truths - nh[2], nh[3], nh[4],
            nh[5], s.rank, s.elim_cover_min, s.elim_cover_max, s.extra_cover);
  }
}

// Needs the link marks from get_gstats. With no eliminations elim_cover_min stays 99, which keeps
// reduced_form false.
static void elim_figures() {
  ClassStats& s = g_cs;
  s.elim_cover_max = 0;
  s.elim_cover_min = 99;
  for (int k = 0; k < g_kill && k < MAX_ELIM_LIST; k++) {
    int x = g_elim_list[k];
    if (x < 0 || x >= NCANDS) continue;
    s.elim_digits = (u16)(s.elim_digits | (1 << cand_digit(x)));
    int n = links_of_cand(x);
    if (n > s.elim_cover_max) s.elim_cover_max = n;
    if (n < s.elim_cover_min) s.elim_cover_min = n;
  }
}

static bool has_cell_sets() {
  return g_cs.fam_truths[FAM_CELL] || g_cs.fam_links[FAM_CELL];
}

// Names a step with one truth. A truth of size 1 goes to class_single; otherwise a house truth
// with one link is a locked candidate, pointing from a box and claiming from a row or column.
static void class_lockcan() {
  class_trace("class_lockcan");
  int t = g_cs.single_truth;
  if (t < NHOUSES && g_set_size[t] == 1) {
    class_single(0);
  } else if (set_family(t) != FAM_CELL && g_cs.span == 1) {
    if (set_family(t) == FAM_BOX)
      class_name(8, "%s", "Locked candidates, pointing");
    else
      class_name(9, "%s", "Locked candidates, claiming");
  } else {
    class_name(0, "%s", "Single Set Logic!");
  }
}

// Tests the three-link elimination first, and that name alone does not set CLASS_CHAIN_NAMED.
static void chain_names() {
  const ClassStats& s = g_cs;
  if (s.elim_cover_max == 3) {
    class_name(196, "%s", "Chain, 3-Way Overlap");
  } else if (s.rank >= s.elim_cover_min && s.extra_cover) {
    class_name(198, "%s", "Chain, Reduced");
    g_class_flags |= CLASS_CHAIN_NAMED;
  } else {
    class_name(251, "%s", "Other Chains");
    g_class_flags |= CLASS_CHAIN_NAMED;
  }
}

// True when some elimination lies in no more links than the rank, one short of the usual rank + 1,
// and some truth candidate is in several links. Rank 2 with an elimination in two links qualifies
// if extra_cover is at least 1.
static bool reduced_form() { return g_cs.rank >= g_cs.elim_cover_min && g_cs.extra_cover; }

// Names rank-2 steps by the shape of the truth graph, from the most specific test down: plain
// chain, all-cell truths, kraken set, two exact signatures, then lightly branched chains. The
// order matters because chain_names takes whatever is left.
void class_rank2() {
  class_trace("class_rank2");
  const ClassStats& s = g_cs;
  const u8* nh = s.neighbour_hist;
  const int n = s.truths;
  if (nh[2] == n) {
    class_trace("class_r2chain");
    if (class_r2_kraken()) return;
    if (s.elim_cover_max == 3)
      class_name(196, "%s", "Chain, 3-Way Overlap");
    else if (s.rank < s.elim_cover_min || s.extra_cover == 0)
      class_name(251, "%s", "Other Chains");
    else
      class_name(198, "%s", "Chain, Reduced");
    return;
  }
  if (s.fam_truths[FAM_CELL] == n) {
    class_trace("class_rank2_als");
    find_als_covers(7);
    int best = best_als_cover();
    // class_rank1_als_nn_pro runs only if every earlier condition passes, and the general name is
    // used when it returns 0.
    if (g_cover_sol_count == 0 || best < 0 || best_form < 4 || s.rank < s.elim_cover_min ||
        s.extra_cover == 0 || !class_rank1_als_nn_pro())
      class_name(251, "%s", "All Cell Rank 2 Logic");
    return;
  }
  if (class_kraken_set()) return;
  class_trace("class_r2vector");
  u32 sig = s.class_signature & 0x3ffffff;
  // Unpacked: four truths outside nh[2], three with 3 neighbours and one with 4, rank 2, every
  // elimination in two links, extra_cover 1.
  if (reduced_form() && sig == 0x14902e0) {
    class_name(200, "%s", "Branched Chain, reduced");
    if (s.rank + n + 2 == s.links && g_kill > 1 && s.filled == 0) class_append(", Dual End");
    return;
  }
  // Unpacked: two truths with 3 neighbours, none with 1, 4 or 5, rank 2, every elimination in
  // three links, extra_cover 1.
  if (!reduced_form() && sig == 0x16d0090) {
    class_name(196, "%s", "Chain, 3-Way Overlap");
    return;
  }
  // Accepts one truth with 3 neighbours, two with 3, or one with 4, all others having 2. Six
  // truths with nh[2] = 5 and nh[3] = 1 match the first form.
  bool a = (n == nh[2] + 1 && nh[3] == 1) || (nh[1] == 0 && n == nh[2] + 2 && nh[3] == 2) ||
           (nh[1] == 0 && n == nh[2] + 1 && nh[3] == 0 && nh[4] == 1);
  if (a) {
    class_trace(nh[3] == 1 ? "class_r2chain_1b" : "class_r2chain_2b");
    chain_names();
    return;
  }
  // A truth with 4 neighbours weighs as two branches: nh[3] = 2 alone passes, nh[3] = 1 with nh[4]
  // = 1 makes 3 and fails.
  if (nh[3] <= 2 && nh[3] + 2 * nh[4] < 3) {
    class_trace("class_r2chain_nb");
    if (class_r2_kraken()) return;
    if (reduced_form())
      class_name(248, "%s", "Rank 2 Logic, reduced");
    else
      class_name(251, "%s", "Rank 2 Logic,");
    return;
  }
  chain_names();
}

// From dispatch this gets every nonzero rank but 2 that class_rank1 declined, so a rank of 1 or
// below zero ends as unknown logic.
void class_rankn() {
  class_trace("class_rankn");
  const ClassStats& s = g_cs;
  if (s.rank < 3) {
    class_name(252, "%s", "Unknown Logic!");
  } else if (s.rank == 3 && s.elim_cover_max == 4) {
    class_name(197, "%s", "Chain, 4-Way Overlap");
  } else if (s.rank == 3 && s.elim_cover_max == 3 && s.elim_cover_min <= 3 && s.extra_cover) {
    class_name(196, "%s", "Chain, 3-Way Overlap");
  } else if (reduced_form()) {
    class_name(248, "Rank %d Logic, reduced", s.rank);
  } else {
    class_name(251, "Rank %d Logic", s.rank);
  }
}

// The order of the tests is part of the result: single truth, all truths of size 1, no cell sets,
// pairs, and only then the rank.
static void dispatch(int n) {
  const ClassStats& s = g_cs;
  if (n == 1) {
    class_lockcan();
    return;
  }
  if (s.truth_size_hist[1] == n) {
    class_single(1);
    return;
  }
  if (!has_cell_sets()) {
    class_onedigit();
    return;
  }
  int f0 = set_family(s.single_truth);
  if (n == 2 && s.all_one_family_truths) {
    if (f0 == FAM_CELL) {
      class_name(100, "%s", s.span > 2 ? "Naked Pair, Locked" : "Naked Pair");
    } else {
      // Indexed by family; the cell slot cannot be reached because cell pairs are named above.
      static const char* const HIDDEN[4] = {"Hidden Pair, Row", "Hidden Pair, Column", "",
                                            "Hidden Pair, Box"};
      class_name(101, "%s", s.span > 2 ? "Hidden Pair, Locked" : HIDDEN[f0]);
    }
    return;
  }
  if (s.rank != 0) {
    // Asked for every nonzero rank, not just 1; the rank-2 and rank-n names apply only when it
    // returns 0.
    if (class_rank1()) return;
    if (s.rank == 2)
      class_rank2();
    else
      class_rankn();
    return;
  }
  class_rank0();
}

static u8 s_saved_roles[NSETS];

// Copies the globals left by the recognisers into the path, so flags must be final by then. Cells
// are numbered only for interactive calls, with an ALS or AHS flag and the view option on.
static void store_result(PathRecord& p, int n) {
  p.class_code = best_cover;
  if (best_cover != -1 && (g_class_work & 0x80000000u) &&
      (g_class_flags & (CLASS_USES_ALS | CLASS_USES_AHS)) && (g_view_opts & VIEW_ALS_HIGHLIGHT))
    number_step_cells(best_cover);
  if (g_cs.digits == 1) g_class_flags |= CLASS_SINGLE_DIGIT;
  p.flags |= PATH_CLASSIFIED;
  p.class_bits = g_class_flags;
  p.method = (i16)g_method_id;
  // More bivalue cells give a lower value: three of them subtract 3.
  if (n > 2) p.class_value = (i16)(p.class_value - g_cs.bivalue_cell_truths);
}

// For results decided before any statistics are taken; g_cs still holds the previous path's
// figures here.
static void store_early(PathRecord& p, const char* name) {
  class_name(0, "%s", name);
  p.class_code = -1;
  p.flags |= PATH_CLASSIFIED;
  p.class_bits = 0;
  p.method = 0;
}

// A return of 0 leaves PATH_CLASSIFIED unset by this call, even though a name has been written.
// The name and id live in globals, so callers must use them before the next call.
int classify_path(int path, int max_rank, int mode) {
  if (path < 0 || path >= MAX_PATHa) {
    class_complex_logic();
    return 0;
  }
  PathRecord& p = g_paths[path];
  const int n = p.base_count;
  // Every later read of the base and cover lists relies on this range check.
  if (n < 0 || n > g_shs_defer_limit.load() || p.base_list < 0 ||
      p.base_list + n > BASE_LISTS_SIZE || p.cover_list < 0 || p.cover_count < 0 ||
      p.cover_list + p.cover_count > COVER_LISTS_SIZE) {
    class_complex_logic();
    return 0;
  }
  g_class_path = path;
  g_method_id = 0;
  best_cover = -1;
  p.class_value = 0;
  p.method = 0;
  p.class_bits = 0;
  p.key = 0;
  g_class_work = 0;
  g_class_flags = 0;
  if (mode & 1) clear_class_work();
  if (g_placed_count == 81) {
    store_early(p, "Solution");
    return 1;
  }
  if (n == 0) {
    store_early(p, "----");
    return 1;
  }
  // A step that changes nothing gets a placeholder name but, unlike the early results above, is
  // not marked as classified.
  if (g_kill == 0 && g_assign_count == 0) {
    class_name(0, "%s", "----");
    return 0;
  }
  if (g_ur_effect & (UR_EFFECT_ELIMS | UR_EFFECT_ASSIGNS)) {
    // Eliminations win when both effect bits are set.
    store_early(p, (g_ur_effect & UR_EFFECT_ELIMS) ? "AUR Elimination" : "AUR Assignment");
    return 1;
  }
  if (mode & 1) {
    // The trace option is read only on interactive calls; other calls keep the last setting.
    g_class_trace = (g_layout_opts.load() & LAYOUT_CLASS_TRACE) ? 1 : 0;
    clear_class_work();
    // Interactive calls may number the step's cells.
    g_class_work |= 0x80000000u;
  }
  // get_gstats only adds to counters and sets bits, and it skips links already flagged, so
  // leftovers from the last path would corrupt the result.
  std::memset(&g_cs, 0, sizeof g_cs);
  std::memset(class_set_flags, 0, sizeof class_set_flags);
  std::memset(class_cover_count, 0, sizeof class_cover_count);
  if (++s_call_stamp <= 0) {
    std::memset(s_cand_stamp, 0, sizeof s_cand_stamp);
    s_call_stamp = 1;
  }
  g_cs.truths = n;
  g_cs.links = p.cover_count;
  g_cs.filled = p.eval_values[0];
  g_cs.span = p.eval_values[1];
  for (int k = 0; k < g_kill && k < MAX_ELIM_LIST; k++) {
    int x = g_elim_list[k];
    if (x >= 0 && x < NCANDS && g_cand_bit[x] < MAX_CANDS) cb_set(g_cs.elim_bits, g_cand_bit[x]);
  }
  get_gstats(p);

  bool roles_saved = false;
  // Common exit for classified paths. g_set_role is put back only if it was saved, since the
  // earlier exits have no valid copy.
  auto finish = [&]() {
    store_result(p, n);
    if (roles_saved) std::memcpy(g_set_role, s_saved_roles, sizeof g_set_role);
    return 1;
  };

  class_trace("cannibal");
  // A candidate that is both in a truth and eliminated ends the classification before any rank is
  // computed.
  if (cb_any_and(g_cs.truth_cands, g_cs.elim_bits)) {
    class_name(249, "%s", "Cannibalized Logic");
    return finish();
  }
  g_class_flags |= CLASS_STATS_DONE;
  // The rank is set here because this exit comes before fish_fin_count.
  if (n == 1 && p.cover_count == 0 && g_cs.truth_size_hist[1] == 1) {
    class_name(0, "%s", "Single, Bare");
    p.rank = 0;
    if (g_cs.digits == 1) g_class_flags |= CLASS_SINGLE_DIGIT;
    return finish();
  }
  if (g_cs.truth_overlaps) {
    g_class_flags |= CLASS_OVERLAP | CLASS_STATS_DONE;
    // The row, column, cell and box of one candidate fit this: four truths of size 1, no links and
    // three overlaps.
    if (n == 4 && p.cover_count == 0 && g_cs.truth_size_hist[1] == 4) {
      // The catalogue's id of the last digit.
      class_name(4, "%s", "Single, Last Digit");
      return finish();
    }
    // Returns without finish, so the path keeps the name but is not stored as classified.
    if (has_cell_sets() || n > 8) {
      class_name(251, "%s", "Overlap Truths");
      return 0;
    }
    class_onedigit();
    return finish();
  }
  // A truth candidate that no link holds.
  bool uncovered = false;
  // Relies on get_gstats having zeroed s_cand_links for the members of all listed truths and then
  // counted the links.
  for (int i = 0; i < g_class_truth_count && !uncovered; i++) {
    int t = g_class_truths[i];
    if (t >= NHOUSES) continue;
    const SetRecord& r = g_sets[t];
    for (int m = 0; m < r.live_count && m < 9; m++)
      if (s_cand_links[r.member_cands[m]] == 0) uncovered = true;
  }
  if (uncovered) {
    class_name(250, "%s", "Uncovered Candidates");
    g_class_flags |= CLASS_UNCOVERED | CLASS_STATS_DONE;
    return finish();
  }
  // Keeps changes made to g_set_role from here on from outlasting the call. Every exit below must
  // restore it.
  std::memcpy(s_saved_roles, g_set_role, sizeof s_saved_roles);
  roles_saved = true;
  elim_figures();
  if (g_cs.live_links != g_cs.span) log_text("nlspan!=nspan\n", LOG_NOTICE);
  int fmode = (g_solver_busy.load() && g_rank0_only) ? 1 : 0;
  int rank = fish_fin_count(fmode);
  g_cs.rank = rank;
  p.rank = (i16)rank;
  // Restores the roles by hand, because finish would also mark the rejected path as classified. In
  // mode 0 a rank of -1 passes on to dispatch if max_rank allows it.
  if ((rank == -1 && fmode == 1) || rank > max_rank) {
    std::memcpy(g_set_role, s_saved_roles, sizeof g_set_role);
    class_complex_logic();
    return 0;
  }
  // Has to follow elim_figures and the rank, since the signature packs both.
  truth_link_figures();
  g_cs.rank1_reduced = (rank == 1 && g_cs.filled && g_cs.extra_cover && g_cs.elim_cover_min == 1);
  dispatch(n);
  return finish();
}
