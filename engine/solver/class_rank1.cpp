// Rank-1 logic with cell truths or links: wings, purple cows, XY-chains,
// discontinuous nice loops, finned and branched chains, kraken loops and the
// rank-1 ALS and AHS names.
#include "engine/host.h"
#include "engine/search/cand_bits.h"
#include "engine/search/exact_cover.h"
#include "engine/search/fast_index.h"
#include "engine/search/perms.h"
#include "engine/solver/class_work.h"

// Names rank-1 logic in stages that go from special to general. rank1_body tries the three-truth
// wings, then the chains, and hands the rest to the all-cell or the mixed naming, with Next values
// reporting how a stage ended. The stages read g_cs, the elimination list and the truth and link
// lists; the ALS names also need find_als_covers and then best_als_cover to have run for the same
// pattern. The helpers measure how the first elimination candidate meets the truths, and take a
// different lookup while g_solver_busy is set.
int overlap_excess_bitset() {
  if (g_kill < 1) return 0;
  int x = g_elim_list[0];
  if (x < 0 || x >= NCANDS) return 0;
  int n = cb_and_count(g_peer_bits[x], g_cs.truth_cands);
  // Only what exceeds two seen truth candidates counts: 2 gives 0, 3 gives 1 and 5 gives 3.
  return n < 3 ? 0 : n - 2;
}

// Makes the count of overlap_excess_bitset by turning each truth bit into a candidate, then into
// its fast index, and testing that in the peer row of x. Candidates with no valid fast index are
// skipped, so the two results can differ if a truth candidate lacks one.
int overlap_excess_fast() {
  if (g_kill < 1) return 0;
  int x = g_elim_list[0];
  if (x < 0 || x >= NCANDS) return 0;
  const u32* peers = g_fast_peers[x];
  int n = 0;
  const CandBits& t = g_cs.truth_cands;
  for (int b = next_bit(&t, 0); b >= 0 && b < g_bit_count; b = next_bit(&t, b + 1)) {
    int i = g_fast_index[g_bit_cand[b]];
    if (i >= 0 && i < MAX_FAST_CANDS && fb_test(peers, i)) n++;
  }
  return n < 3 ? 0 : n - 2;
}

int overlap_excess() { return g_solver_busy.load() ? overlap_excess_fast() : overlap_excess_bitset(); }

// Returns the family of the first set that holds no peer of the elimination candidate: 0 row, 1
// column, 2 cell, 3 box, so set 170 gives 2. The result is -1 without an elimination, for a
// candidate out of range, or when no set qualifies.
int first_free_set_type_bitset(const i16* sets, int count) {
  if (g_kill < 1) return -1;
  int x = g_elim_list[0];
  if (x < 0 || x >= NCANDS) return -1;
  for (int k = 0; k < count; k++) {
    int s = sets[k];
    if (s < 0 || s >= NHOUSES) continue;
    if (!cb_any_and(g_set_bits[s], g_peer_bits[x])) return s / 81;
  }
  return -1;
}

int first_free_set_type(const i16* sets, int count) {
  if (g_solver_busy.load()) return g_kill < 1 ? -1 : first_disjoint_set_type(sets, count);
  return first_free_set_type_bitset(sets, count);
}

namespace {
// Outcome of one stage of the rank-1 naming.
enum Next { NAMED, CHAIN_TESTS, ALL_CELLS, ALL_CELLS_ALS, NOT_CELLS, REST };
}  // namespace

static void als_kind_flags() {
  if (best_kinds & 0x7) g_class_flags |= CLASS_USES_ALS;
  if (best_kinds & 0x38) g_class_flags |= CLASS_USES_AHS;
}

static void m_wing_unknown() {
  class_name(73, "%s", "M-Wing, Unknown");
  g_class_flags |= CLASS_UNKNOWN_WING;
}

static void s_wing_unknown() {
  class_name(92, "%s", "S-Wing, Type Unknown");
  g_class_flags |= CLASS_UNKNOWN_WING;
}

// Boxes are numbered 0 to 8, three to a band: 1 and 7 share a stack (both leave 1 modulo 3), while
// 0 and 4 share neither band nor stack.
static bool same_band_of_boxes(int b1, int b2) { return b1 / 3 == b2 / 3 || b1 % 3 == b2 % 3; }

// M-wings and S-wings; CHAIN_TESTS when the shape is no wing.
static Next ms_wing_tests(int s) {
  const ClassStats& cs = g_cs;
  const int n = cs.truths;
  int t = first_free_set_type(g_class_truths, g_class_truth_count);
  if (t == -1) {
    log_text("OT=-1\n", LOG_NOTICE);
    return CHAIN_TESTS;
  }
  const int u = cs.boxes;
  const bool wide = cs.bands == 3 || cs.stacks == 3;
  const bool three = u == 3;
  // The same comparison separates plain from Grouped names in chain_tests; here it picks between
  // types such as 4A and 3A.
  const bool plain = n == cs.self_link_hist[0];
  const int rt = cs.fam_truths[FAM_ROW], ct = cs.fam_truths[FAM_COL], bt = cs.fam_truths[FAM_BOX];
  const bool two_lines = rt == 2 || ct == 2;
  // t is the family of the truth that the first elimination does not see. A row, column or box
  // leads to the M-wings, a cell (2) to the S-wings further down.
  if (t != 2) {
    if (!(cs.fam_truths[FAM_CELL] == 1 && cs.fam_links[FAM_CELL] == 1 && cs.digits == 2))
      return CHAIN_TESTS;
    // class_m_wing has already turned away s = 3, so a nonzero s means rows alone (1) or columns
    // alone (2).
    if (s != 0) {
      if (u == 2) {
        if ((rt && (s & 1)) || (ct && (s & 2)))
          class_name(69, "%s", "M-Wing type 6A");
        else
          class_name(70, "%s", "M-Wing type 6B");
      } else if (!three) {
        m_wing_unknown();
      } else if (two_lines) {
        class_name(71, "%s", "M-Wing type 7A");
      } else if (rt + ct > 1 || bt == 2) {
        m_wing_unknown();
      } else {
        class_name(72, "%s", "M-Wing type 7B");
      }
      return NAMED;
    }
    if (wide) {
      if (two_lines)
        class_name(58, "%s", "M-Wing type 1A");
      else
        class_name(59, "%s", "M-Wing type 1B");
      return NAMED;
    }
    if (u == 4) {
      if (plain)
        class_name(65, "%s", "M-Wing type 4A");
      else
        class_name(63, "%s", "M-Wing type 3A");
      return NAMED;
    }
    // A t other than -1 implies at least one elimination, so the first entry can be read without
    // testing g_kill again.
    int x = g_elim_list[0];
    int xbox = box_of(cand_row(x), cand_col(x));
    if (cs.box_mask & (1 << xbox)) {
      if (!three)
        m_wing_unknown();
      else if (!two_lines)
        class_name(61, "%s", "M-Wing type 2B");
      else if (plain)
        class_name(66, "%s", "M-Wing type 4B");
      else
        class_name(64, "%s", "M-Wing type 3B");
      return NAMED;
    }
    // The demand for exactly one cell truth above is what makes this search succeed; without it f
    // could stay -1 and index g_sets out of range.
    int f = -1;
    for (int i = 0; i < g_class_truth_count; i++)
      if (set_family(g_class_truths[i]) == FAM_CELL) {
        f = g_class_truths[i];
        break;
      }
    int fbox = g_sets[f].box;
    for (int i = 0; i < g_class_link_count; i++) {
      int l = g_class_links[i];
      if (set_family(l) != FAM_CELL) continue;
      // Type 5 needs the cell link and the cell truth to sit in boxes of a common band or stack. A
      // match that fits neither type 5 layout leaves the loop and falls through to the type 2
      // names.
      if (same_band_of_boxes(g_sets[l].box, fbox)) {
        if (rt == 1 && ct == 1)
          class_name(67, "%s", "M-Wing type 5A");
        else if (t == 3 || two_lines)
          class_name(68, "%s", "M-Wing type 5B");
        else
          break;
        return NAMED;
      }
      if (t == 3) {
        m_wing_unknown();
        return NAMED;
      }
    }
    if (cs.links > 4 || g_kill > 1)
      class_name(62, "%s", "M-Wing type 2C");
    else
      class_name(60, "%s", "M-Wing type 2A");
    return NAMED;
  }
  // S-wings.
  const bool one_line = rt + ct == 1;
  const bool one_each = rt == 1 && ct == 1;
  // The S-wings are sorted by s and the number of boxes: two or three boxes when one direction
  // fits a band, three to five when neither does. Other combinations end as unknown.
  if (s != 0 && u == 2) {
    if (one_line || one_each)
      class_name(89, "%s", "S-Wing type 6");
    else if (!two_lines)
      s_wing_unknown();
    else if (g_kill > 1)
      class_name(85, "%s", "S-Wing type 4B");
    else if (overlap_excess())
      class_name(86, "%s", "S-Wing type 4C");
    else
      class_name(85, "%s", "S-Wing type 4B");
  } else if (s != 0) {
    if (!three)
      s_wing_unknown();
    else if (bt == 2)
      overlap_excess() ? class_name(82, "%s", "S-Wing type 3A") : class_name(81, "%s", "S-Wing type 3");
    else if ((bt == 1 && one_line) || one_each)
      class_name(90, "%s", "S-Wing type 6A");
    else
      s_wing_unknown();
  } else if (three) {
    if (two_lines)
      plain ? class_name(78, "%s", "S-Wing type 2") : class_name(79, "%s", "S-Wing type 2A");
    else if (bt == 1)
      class_name(88, "%s", "S-Wing type 5A");
    else if (one_each)
      class_name(83, "%s", "S-Wing type 4");
    else
      s_wing_unknown();
  } else if (u == 4) {
    if (bt) {
      int oe = overlap_excess();
      if (bt != 1)
        s_wing_unknown();
      else if (g_kill > 1)
        class_name(91, "%s", "S-Wing type 6B");
      else if (oe == 0 || (oe == 1 && cs.extra_cover))
        class_name(91, "%s", "S-Wing type 6B");
      else
        class_name(87, "%s", "S-Wing type 5");
    } else if (one_each) {
      plain ? class_name(75, "%s", "S-Wing type 1") : class_name(76, "%s", "S-Wing type 1A");
    } else if (two_lines) {
      class_name(84, "%s", "S-Wing type 4A");
    } else {
      s_wing_unknown();
    }
  } else if (u == 5 && !bt) {
    if (one_each)
      class_name(77, "%s", "S-Wing type 1B");
    else if (two_lines)
      class_name(80, "%s", "S-Wing type 2B");
    else
      s_wing_unknown();
  } else {
    s_wing_unknown();
  }
  return NAMED;
}

// Called for three truths without overlaps, at most two of them cells. The W-Wing test needs only
// family and digit counts, so it comes before getshoots; the other names depend on the value of s.
static Next class_m_wing() {
  class_trace("class_m_wing");
  const ClassStats& cs = g_cs;
  const int ct_cells = cs.fam_truths[FAM_CELL];
  if (ct_cells == 2 && cs.fam_links[FAM_CELL] == 0 && cs.digits == 2) {
    class_name(56, "%s", "W-Wing");
    return NAMED;
  }
  int s = getshoots();
  // With extra cover and several eliminations, only patterns of four or six links stay on the wing
  // path.
  if (s == 3 || (cs.extra_cover && g_kill > 1 && cs.links != 4 && cs.links != 6))
    return CHAIN_TESTS;
  if (s == 0 && cs.digits == 2) {
    if (cs.fam_truths[FAM_ROW] == 3 && cs.fam_links[FAM_CELL] == 2) {
      class_name(97, "%s", "Purple Cow, Rows");
      return NAMED;
    }
    if (cs.fam_truths[FAM_COL] == 3 && cs.fam_links[FAM_CELL] == 2) {
      class_name(98, "%s", "Purple Cow, Columns");
      return NAMED;
    }
    return ct_cells == 1 ? ms_wing_tests(s) : CHAIN_TESTS;
  }
  if (s == 0 && cs.digits == 3 && cs.fam_truths[FAM_BOX] == 0) {
    if (ct_cells == 2)
      class_name(94, "%s", "Hybrid-Wing type 1");
    else if (ct_cells == 1)
      class_name(95, "%s", "Hybrid-Wing type 2");
    else
      class_name(96, "%s", "Hybrid-Wing type 3");
    return NAMED;
  }
  if (s == 0) return CHAIN_TESTS;
  return (ct_cells == 1 && cs.digits == 2) ? ms_wing_tests(s) : CHAIN_TESTS;
}

static Next chain_tests() {
  class_trace("class_rank1_chain");
  const ClassStats& cs = g_cs;
  const int n = cs.truths;
  const u8* nh = cs.neighbour_hist;
  const int h = nh[2];
  const bool all_cells = cs.fam_truths[FAM_CELL] == n;
  // With n = 6, five truths have two neighbours and one has three. get_fins must run before
  // fins_found is read; if there are no fins, the pattern goes on to the later stages unnamed.
  if (n == h + 1 && nh[3] == 1 && n == cs.member_step_hist[2]) {
    get_fins(n);
    if (cs.fins_found) {
      class_name(183, "%s", "Finned Loop");
      dual_end_rule();
      return NAMED;
    }
    if (cs.link_cover_hist[1] == 0) log_text("Pl[1]==0\n", LOG_ERROR);
    return REST;
  }
  if (n == h && !all_cells) {
    if (class_r1_kraken()) return NAMED;
    if (cs.link_cover_hist[1] == 0 && cs.elim_cover_min == 2 && cs.extra_cover) {
      class_name(194, "%s", "Finned Chain");
    } else {
      // Length is tested first, so a loop of three truths is named L3 even if it is grouped.
      if (n == 3)
        class_name(191, "%s", "D.N.Loop, L3");
      else if (n == cs.self_link_hist[0])
        class_name(190, "%s", "D.N.Loop");
      else
        class_name(192, "%s", "D.N.Loop, Grouped");
      g_class_flags |= CLASS_DNL;
    }
    dual_end_rule();
    return NAMED;
  }
  if (n == h && all_cells) {
    const u8* ch = cs.fam_size_hist[FAM_CELL];
    if (h == 3 && ch[2] == 3) {
      class_name(41, "%s", "XY-Wing");
      g_class_flags |= CLASS_XY_WING;
      return NAMED;
    }
    // Both early exits end in class_rank1_als_nn: the first skips wing_test, the second passes
    // through it and is turned down there for the same shortage of line links.
    if (h == 3 && ch[2] == 2 && ch[3] == 1) {
      if (cs.fam_links[FAM_BOX] == 0) return ALL_CELLS_ALS;
      if (cs.fam_links[FAM_ROW] + cs.fam_links[FAM_COL] < 2) return REST;
      class_name(42, "%s", "XYZ-Wing");
      g_class_flags |= CLASS_XY_WING;
      return NAMED;
    }
    // Three cells are left to the wings. The rank is 1 here, so a chain of five cells needs 1 + 5
    // + 2 = 8 links for the dual-end name, along with more than one elimination and nothing
    // filled.
    if (h != 3 && h == cs.truth_step_hist[2] + 2) {
      if (cs.rank + n + 2 == cs.links && g_kill > 1 && cs.filled == 0)
        class_name(189, "%s", "XY-Chain, Dual End");
      else
        class_name(188, "%s", "XY-Chain");
      return NAMED;
    }
  }
  return REST;
}

static Next wing_test() {
  class_trace("wing_test");
  const ClassStats& cs = g_cs;
  const int n = cs.truths;
  const u8* ch = cs.fam_size_hist[FAM_CELL];
  // Without a box link and two line links no wing name is possible, and the cells go to the ALS
  // naming.
  if (!(cs.fam_links[FAM_BOX] >= 1 && cs.fam_links[FAM_ROW] + cs.fam_links[FAM_COL] >= 2))
    return ALL_CELLS_ALS;
  if (n == 3 && cs.digits == 3 && ch[2] == 2 && ch[3] == 1 && cs.fam_links[FAM_BOX] == 2) {
    class_name(42, "%s", "XYZ-Wing");
    return NAMED;
  }
  // oneshoot stands last so that it runs only for four cells on four digits. Sizes 2, 2, 2, 4 then
  // give the plain name, 2, 2, 3, 4 the plus form and 2, 2, 3, 3 the extended one, unless the
  // pattern is reduced.
  if (n == 4 && cs.digits == 4 && ch[2] >= 1 && oneshoot() == 2) {
    if (cs.rank1_reduced)
      class_name(45, "%s", "WXYZ-Wing, Reduced");
    else if (ch[2] == 3 && ch[4] == 1)
      class_name(43, "%s", "WXYZ-Wing");
    else if (ch[4] == 1)
      class_name(43, "%s", "WXYZ-Wing+");
    else
      class_name(44, "%s", "Extended WXYZ-Wing");
    return NAMED;
  }
  return ALL_CELLS_ALS;
}

static void class_rank1_als_nn() {
  class_trace("class_rank1_als_nn");
  const ClassStats& cs = g_cs;
  find_als_covers(7);
  int best = best_als_cover();
  if (best < 0 || best_form < 4) {
    class_name(251, "%s", "All Cell Rank 1 Logic");
    return;
  }
  // Reduced patterns are handed over completely and do not reach the als_kind_flags call below.
  if (cs.rank1_reduced) {
    class_rank1_als_nn_pro();
    return;
  }
  // death_blossom is asked only for more than four cells, and not when a single elimination comes
  // with extra cover. If it declines, the form decides the name.
  if (cs.truths > 4 && !(g_kill == 1 && cs.extra_cover) && death_blossom()) {
    class_name(218, "%s", "Death Blossom");
  } else {
    name_als_form(false);
  }
  als_kind_flags();
}

// Uses the best_ values left by the best_als_cover call in not_all_cells, so it must follow that
// call directly.
static void class_rank1_als_rcnb() {
  class_trace("class_rank1_als_rcnb");
  const bool als = best_kinds & 0x7, ahs = best_kinds & 0x38;
  const int a = best_als_count;
  // Cleared beside the 252 fallback names, which keeps grouped_rule from running on them; the kind
  // flags are set regardless.
  bool named = true;
  if (g_cs.rank1_reduced) {
    class_trace("class_rank1_als_rcnb_pro");
    if (a == 1) {
      // Ids of the catalogue: 236 the single ALS, 235 the single AHS.
      if (als && !ahs)
        class_name(236, "%s", "Single ALS Logic, Reduced");
      else if (ahs && !als)
        class_name(235, "%s", "Single AHS Logic, Reduced");
      else
        named = false, class_name(252, "%s", "class_rank1_als_rcnb:1, Reduced");
    } else {
      if (als && !ahs)
        class_name(237, "%s", "Multi ALS Logic, Reduced");
      else if (ahs && !als)
        class_name(238, "%s", "Multi AHS Logic, Reduced");
      else if (!als && !ahs)
        named = false, class_name(252, "%s", "class_rank1_als_rcnb:2, Reduced");
      else
        class_name(239, "%s", "ALS+AHS Logic, Reduced");
    }
    g_class_flags |= CLASS_ALS;
  } else if (a == 1) {
    if (als && !ahs)
      class_name(228, "%s", "Single ALS Logic");
    else if (ahs && !als)
      class_name(229, "%s", "Single AHS Logic");
    else
      named = false, class_name(252, "%s", "class_rank1_als_rcnb:1");
  } else {
    // The low two bits of best_form choose the wording: 12 leaves 0 and gives ALS+AHS Logic, 13
    // leaves 1 and gives the Multi name.
    if (als && ahs)
      class_name(232, "%s", (best_form & 3) ? "Multi ALS+AHS Logic" : "ALS+AHS Logic");
    else if (als)
      class_name(230, "%s", "Multi ALS Logic");
    else if (ahs)
      class_name(231, "%s", "Multi AHS Logic");
    else
      named = false, class_name(252, "%s", "class_rank1_als_rcnb:2");
  }
  if (named) grouped_rule();
  als_kind_flags();
}

static void last_resort() {
  if (class_r1_kraken()) return;
  // The rank is 1 on this path, so the first condition holds when elim_cover_min is 1 or less.
  if (g_cs.rank >= g_cs.elim_cover_min && g_cs.extra_cover)
    class_name(248, "%s", "Rank 1 Logic, reduced");
  else
    class_name(251, "%s", "Rank 1 Logic,");
}

// An ALS or AHS cover takes precedence over the kraken set, the signatures and the branch shapes,
// which are tried in that order only when no cover exists.
static void not_all_cells() {
  const ClassStats& cs = g_cs;
  const u8* nh = cs.neighbour_hist;
  const int n = cs.truths;
  find_als_covers(0);
  bool have_cover = best_als_cover() >= 0;
  if (have_cover) {
    class_rank1_als_rcnb();
    return;
  }
  if (class_kraken_set()) return;
  class_trace("class_r1vector");
  // Only the low 24 bits take part in the comparisons below.
  u32 sig = cs.class_signature & 0xffffff;
  if (sig == 0x488120 || sig == 0x488298) {
    class_name(199, "%s", "Branched Loop");
    dual_end_rule();
    return;
  }
  if ((sig == 0x488048 || sig == 0x488009) && single_truth_cover_test()) {
    class_name(173, "%s", "Kraken Loop");
    dual_end_rule();
    return;
  }
  class_trace("class_r1chain_branch");
  // Both branch shapes are built from truths with two or more neighbours, so one truth with a
  // single neighbour rules them out.
  if (nh[1] != 0) {
    last_resort();
    return;
  }
  const bool three_cells = cs.fam_truths[FAM_CELL] == 3;
  // Two truths branch: n = 7 means five with two neighbours and two with three.
  if (n == nh[2] + 2 && nh[3] == 2) {
    if (three_cells)
      class_name(42, "%s", "XYZ-Wing");
    else if (cs.filled && cs.extra_cover)
      class_name(200, "%s", "Looped Chain, reduced");
    else
      class_name(199, "%s", "Branched Chain");
    return;
  }
  // One truth carries the whole branch: n = 7 means six with two neighbours and one with four.
  if (n == nh[2] + 1 && nh[3] == 0 && nh[4] == 1) {
    if (three_cells)
      class_name(42, "%s", "XYZ-Wing");
    else if (cs.filled && cs.extra_cover)
      class_name(200, "%s", "Branched Chain, reduced");
    else
      class_name(199, "%s", "Branched Chain");
    return;
  }
  last_resort();
}

static void rank1_body() {
  const ClassStats& cs = g_cs;
  const int n = cs.truths;
  const bool all_cells = cs.fam_truths[FAM_CELL] == n;
  Next next = REST;
  // Wings and chains need each elimination covered at least twice; otherwise next stays REST and
  // the pattern goes straight to the cell or mixed naming.
  if (cs.elim_cover_min > 1) {
    next = CHAIN_TESTS;
    if (n == 3 && cs.fam_truths[FAM_CELL] <= 2 && cs.truth_overlaps == 0) {
      next = class_m_wing();
      if (next == NAMED) {
        dual_end_rule();
        grouped_rule();
        return;
      }
    }
    next = chain_tests();
    if (next == NAMED) return;
  }
  if (all_cells) {
    // ALL_CELLS_ALS reports that chain_tests has already settled on ALS naming, so wing_test is
    // skipped.
    if (next != ALL_CELLS_ALS && wing_test() == NAMED) return;
    class_rank1_als_nn();
    return;
  }
  not_all_cells();
}

// Returns 1 for any rank-1 pattern, even one with only a generic name, so the result says nothing
// about how specific the match was.
int class_rank1() {
  if (g_cs.rank != 1) return 0;
  class_trace("class_rank1");
  rank1_body();
  // Read after the naming because get_fins runs inside it.
  if (g_cs.fins_found) g_class_flags |= CLASS_FINS;
  return 1;
}
