// Single-digit logic: the rank of a path, fins, the compact set text and the
// names of fish of every kind, skyscrapers, kites, turbot fish, empty
// rectangles, X-chains and X-cycles.
#include <cstring>

#include "engine/core/set_names.h"
#include "engine/host.h"
#include "engine/search/cover_groups.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"
#include "engine/solver/class_work.h"

// Candidates found to be fins by get_fins, which clears them before it fills them again.
CandBits g_fin_bits;
// The sets of the step in compact form with a closing space, or empty for eight truths and more.
char class_suffix[CLASS_SUFFIX_SIZE];

// This table and the id tables below share one index, the truth count less 2 held within 0 to 6.
// Where the last entries of an id table repeat, the largest sizes share an id and only the name
// tells them apart.
static const char* const FISH_NAMES[7] = {"X-Wing", "Swordfish", "Jellyfish", "Starfish",
                                          "Whale",  "Leviathan", "Greatfish"};
static const int BASIC_IDS[7] = {110, 111, 112, 113, 114, 115, 115};
static const int FRANKEN_IDS[7] = {117, 118, 119, 120, 121, 122, 122};
static const int SASHIMI_IDS[7] = {130, 131, 132, 133, 134, 134, 134};
static const int FINNED_IDS[7] = {135, 136, 137, 138, 139, 139, 139};
static const int ENDO_IDS[7] = {142, 143, 144, 145, 146, 147, 147};
static const int REDUCED_IDS[7] = {149, 150, 151, 152, 153, 154, 154};
static const int COMPLEX_IDS[7] = {156, 157, 158, 159, 160, 161, 161};

// Size of the smallest cover-set group of the truths among the live links
// with up to d extra links, 0 when none, -1 when the search failed. A stop
// request pending before the search would fail it at once: no search then.
static int fish_cover_group_size(int d) {
  if (g_stop_request.load()) return 0;
  return cover_groups_for_fish(&g_cs.truth_cands, g_class_links, g_class_link_count, 0, d, g_cs.truths);
}

// Returns how many links beyond the truths the cover needs, or -1 when that stays unknown. Cheap
// answers come first: equal counts, then the path's own covers, then the cover groups, and at last
// the plain difference. With 3 truths, a span of 5 and a path cover count of 4, the result is 1
// rather than 2.
int fish_fin_count(int mode) {
  ClassStats& s = g_cs;
  PathRecord& p = g_paths[g_class_path];
  const int n = s.truths, c = s.span;
  if (n > FISH_MAX_TRUTHS) return -1;
  // Set before the searches, so the path is marked even when they end in -1.
  p.flags |= PATH_RANK_KNOWN;
  s.fins_possible = 0;
  const int d = c - n;
  if (n == 1) {
    int t = s.single_truth;
    return (g_set_size[t] == 1 || c == 1) ? 0 : d;
  }
  if (c == n || n < 2) return d;
  int a = count_path_covers(g_class_path, d);
  if (a != 0) return a - n;
  // No cover was counted for the path itself. Mode 1 wants only this flag and skips the group
  // search; finned_fish reads it later.
  s.fins_possible = 1;
  if (mode == 1) return -1;
  int r = fish_cover_group_size(d);
  if (r == -1) return -1;
  if (r != 0) return r - n;
  // Falls back on the raw surplus, but only up to 8.
  return d <= 8 ? d : -1;
}

// Collects the fins of the step for at most limit truths. The limit is tested before the stored
// result, so a caller with a smaller limit gets 0 even after a successful search.
int get_fins(int limit) {
  ClassStats& s = g_cs;
  if (s.truths < 2 || s.truths > limit) return 0;
  if (g_class_work & WORK_FINS) return s.fins_found;
  class_trace("get_fins");
  g_class_work |= WORK_FINS;
  cb_zero(g_fin_bits);
  const CandBits& D = s.double_covered;
  for (int k = 0; k < g_kill && k < MAX_ELIM_LIST; k++) {
    int x = g_elim_list[k];
    if (x < 0 || x >= NCANDS) continue;
    for (int j = 0; j < 4; j++) {
      int S = g_cands[x].sets[j];
      // Only links through an eliminated candidate matter, and only those that touch a doubly
      // covered candidate.
      if (!(class_set_flags[S] & CSF_LINK) || !cb_any_and(g_set_bits[S], D)) continue;
      for (int i = 0; i < g_class_truth_count; i++) {
        const CandBits& T = g_set_bits[g_class_truths[i]];
        // The whole set is tested before anything is added, because the shared candidate and the
        // fin may lie in different words of the bit set.
        bool meets = false;
        for (int q = 0; q < CANDBITS_QWORDS; q++) meets |= (g_set_bits[S].q[q] & T.q[q] & D.q[q]) != 0;
        if (!meets) continue;
        for (int q = 0; q < CANDBITS_QWORDS; q++) {
          // A fin lies in both the link and the truth but outside the doubly covered candidates.
          u64 add = g_set_bits[S].q[q] & T.q[q] & ~D.q[q];
          if (add) s.fins_found = 1;
          g_fin_bits.q[q] |= add;
        }
      }
    }
  }
  return s.fins_found;
}

// Joins truths and links with a slash and drops the spaces. The names take it as their last
// argument through FishCtx.
void logic_sets_text() {
  class_suffix[0] = 0;
  if (g_class_truth_count >= 8) return;
  // Room for two whole groups; the result is cut to the suffix size.
  char raw[256 + 8];
  char part[128];
  int len = 0;
  raw[0] = 0;
  const int flags = GROUP_LOWER | GROUP_NO_KEY | GROUP_NO_BRACES;
  if (write_set_group(g_class_truths, g_class_truth_count, part, sizeof part, flags) > 0)
    len += std::snprintf(raw + len, 256 - len, "%s", part);
  // snprintf returns the length it wanted, not the one it wrote, so len is checked against 256
  // before each further write.
  if (len < 256) len += std::snprintf(raw + len, 256 - len, " / ");
  if (len < 256 && write_set_group(g_class_links, g_class_link_count, part, sizeof part, flags) > 0)
    std::snprintf(raw + len, 256 - len, "%s", part);
  int out = 0;
  // Stops two places early, which leaves room for the closing space and the terminator.
  for (int i = 0; raw[i] && out < CLASS_SUFFIX_SIZE - 2; i++)
    if (raw[i] != ' ') class_suffix[out++] = raw[i];
  class_suffix[out++] = ' ';
  class_suffix[out] = 0;
}

// What the naming functions share: n is the true number of truths, k the clamped index into the
// name and id tables, and sfx points at class_suffix itself, not at a copy.
struct FishCtx {
  int n, k;
  const char* size;
  const char* sfx;
};

// Names rank 0 steps. Loops are tested before the fish, since a loop with truths of one family
// would otherwise pass for a basic or Franken fish.
static void class_onedigit_r0(const FishCtx& f) {
  class_trace("class_onedigit_r0");
  const ClassStats& s = g_cs;
  const int n = f.n, k = f.k;
  const u8* nh = s.neighbour_hist;
  const u8* lh = s.link_count_hist;
  const int rt = s.fam_truths[FAM_ROW], ct = s.fam_truths[FAM_COL], bt = s.fam_truths[FAM_BOX];
  const int rl = s.fam_links[FAM_ROW], cl = s.fam_links[FAM_COL], bl = s.fam_links[FAM_BOX];
  const int ll = s.live_links;
  if (n > 6) {
    class_name(115, "%s", "Rank 0 One-Digit Layer");
    return;
  }
  if (s.all_one_family_truths && s.all_one_family_links) {
    // A loop needs more than two truths; with two, the same counts go on to be named as an X-Wing.
    if (n > 2 && nh[2] == n && lh[2] == n) {
      // The catalogue's id of the X-cycle.
      class_name(35, "%s", "X-Cycle (loop)");
      if (s.self_link_hist[0] != n) class_append(", grouped");
      return;
    }
    // All truths are of one family here, so any one of them gives it.
    int fam = set_family(s.single_truth);
    auto franken_other = [&]() {
      if (s.single_elim_short)
        class_name(COMPLEX_IDS[k], "%s, Franken %s, Complex", f.size, f.sfx);
      else
        class_name(FRANKEN_IDS[k], "%s, Franken %s", f.size, f.sfx);
    };
    if (fam == FAM_ROW) {
      // Compares one family's links with all live links. Row truths with column links alone are
      // basic, with box links alone Franken, and any mixture goes to franken_other.
      if (cl == ll)
        class_name(BASIC_IDS[k], "%s, Rows %s", f.size, f.sfx);
      else if (bl == ll)
        class_name(FRANKEN_IDS[k], "%s, Franken, Rows %s", f.size, f.sfx);
      else
        franken_other();
    } else if (fam == FAM_COL) {
      if (rl == ll)
        class_name(BASIC_IDS[k], "%s, Columns %s", f.size, f.sfx);
      else if (bl == ll)
        class_name(FRANKEN_IDS[k], "%s, Franken, Columns %s", f.size, f.sfx);
      else
        franken_other();
    } else {
      if (rl == ll || cl == ll)
        class_name(FRANKEN_IDS[k], "%s, Franken, Boxes %s", f.size, f.sfx);
      else
        franken_other();
    }
    return;
  }
  // Has to come before the loop test below, which could also accept three truths.
  if (n == 3 && bt == 2 && s.self_link_hist[0] <= 2) {
    class_name(29, "%s", "Double Empty Rectangle");
    return;
  }
  if (n >= 3 && nh[2] == n && lh[2] == n) {
    if (s.self_link_hist[0] == n)
      class_name(35, "%s", "X-Cycle (loop)");
    else
      class_name(187, "%s", "X-Cycle, Grouped");
    return;
  }
  // Franken allows boxes on one side only: rows against columns and boxes, or rows and boxes
  // against columns, and the same with rows and columns exchanged. Two rows and a box against
  // three columns pass; a row, a column and a box as truths do not, and become Mutant.
  bool franken = (n == rt && n == cl + bl) || (n == ct && n == rl + bl) ||
                 (n == rt + bt && cl == ll) || (n == ct + bt && rl == ll);
  if (franken)
    class_name(FRANKEN_IDS[k], "%s, Franken, Boxes %s", f.size, f.sfx);
  else if (s.single_elim_short)
    class_name(COMPLEX_IDS[k], "Complex %s, Mutant %s", f.size, f.sfx);
  else
    class_name(FRANKEN_IDS[k], "%s, Mutant %s", f.size, f.sfx);
  if (s.span < s.filled) class_append(", Locked");
}

static int two_cand_truths() { return g_cs.truth_size_hist[2]; }

// Returns true when it named the step.
static bool class_1d_kraken(const FishCtx& f) {
  const ClassStats& s = g_cs;
  // The cover test runs only when there is no extra cover. A false return leaves the step for
  // class_1d_xchain and finned_fish.
  if (s.extra_cover || !single_truth_cover_test()) return false;
  class_trace("class_1d_kraken");
  const int n = f.n;
  // All truths but one must be of one family: two of three make a Kraken X-Wing, three of four a
  // Kraken Swordfish. Three truths from three different families match nothing and return false.
  if (n == 3 && s.fam_truths[FAM_ROW] == 2 && s.fam_size_hist[FAM_ROW][2] <= 2) {
    class_name(163, "%s", "Kraken X-Wing, Rows");
  } else if (n == 3 && s.fam_truths[FAM_COL] == 2 && s.fam_size_hist[FAM_COL][2] <= 2) {
    class_name(163, "%s", "Kraken X-Wing, Columns");
  } else if (n == 3 && s.fam_truths[FAM_BOX] == 2 && s.fam_size_hist[FAM_BOX][2] <= 2) {
    class_name(163, "%s", "Mutant Kraken X-Wing, Boxes");
  } else if (n == 4 && s.fam_truths[FAM_ROW] == 3 && s.fam_size_hist[FAM_ROW][2] <= 3) {
    class_name(164, "%s", "Kraken Swordfish, Rows");
  } else if (n == 4 && s.fam_truths[FAM_COL] == 3 && s.fam_size_hist[FAM_COL][2] <= 3) {
    class_name(164, "%s", "Kraken Swordfish, Columns");
  } else if (n == 5) {
    // Five truths with more than four two-candidate truths have no kraken name.
    if (two_cand_truths() <= 4)
      class_name(167, "%s", "Kraken Fish");
    else
      class_complex_logic();
  } else {
    return false;
  }
  return true;
}

// Names chains, or returns false so that finned_fish takes the step. It applies only when
// neighbour_hist[2] equals the number of truths.
static bool class_1d_xchain(const FishCtx& f) {
  const ClassStats& s = g_cs;
  const int n = f.n;
  if (s.neighbour_hist[2] != n) return false;
  class_trace("class_1d_xchain");
  const int bv = two_cand_truths(), sl = s.self_link_hist[0];
  // Three box truths are settled first, whatever the chain counts say. A truth with one or two
  // candidates makes it a Turbot Fish.
  if (n == 3 && s.fam_truths[FAM_BOX] == 3) {
    if (s.truth_size_hist[1] || s.truth_size_hist[2])
      class_name(32, "%s", "Turbot Fish, Triple Box");
    else
      class_name(30, "%s", "Triple Empty Rectange");
    return true;
  }
  // The plain chain needs all three counts equal. Four truths with two candidates each but sl at 3
  // are grouped below.
  if (sl == n && (n == bv || sl == bv)) {
    class_name(186, "%s", "X-Chain");
    return true;
  }
  // Also admits one truth that is not of size two: n 4, bv 3 and sl 3 pass, while n 4, bv 3 and sl
  // 2 do not.
  if (n == bv || (n == bv + 1 && n == sl + 1) || sl == bv) {
    class_name(187, "%s", "X-Chain, Grouped");
    return true;
  }
  return false;
}

// The family is read from whichever count is not zero, which works because one says that all
// truths share it. From seven truths on, the name carries neither size nor sets.
static void complex_fish_names(const FishCtx& f) {
  const ClassStats& s = g_cs;
  const int n = f.n, k = f.k;
  const int rt = s.fam_truths[FAM_ROW], ct = s.fam_truths[FAM_COL], bt = s.fam_truths[FAM_BOX];
  bool one = s.all_one_family_truths;
  if (n < 7) {
    if (one && rt)
      class_name(COMPLEX_IDS[k], "Complex %s, Rows %s", f.size, f.sfx);
    else if (one && ct)
      class_name(COMPLEX_IDS[k], "Complex %s, Columns %s", f.size, f.sfx);
    else if (one && bt)
      class_name(COMPLEX_IDS[k], "Complex %s, Boxes %s", f.size, f.sfx);
    else if (!rt && !ct && !bt)
      class_name(252, "%s", "Odd Complex Fish");
    else
      class_name(COMPLEX_IDS[k], "Complex %s, %s", f.size, f.sfx);
  } else {
    if (one && rt)
      class_name(38, "%s", "Complex 1 Digit Pattern, Rows");
    else if (one && ct)
      class_name(38, "%s", "Complex 1 Digit Pattern, Columns");
    else if (one && bt)
      class_name(38, "%s", "Complex 1 Digit Pattern, Boxes");
    else if (!rt && !ct && !bt)
      class_name(252, "%s", "Odd Complex Fish");
    else
      class_name(38, "%s", "Complex 1 Digit Pattern");
  }
}

static void finned_fish(const FishCtx& f) {
  const ClassStats& s = g_cs;
  const int n = f.n, k = f.k;
  const int rt = s.fam_truths[FAM_ROW], ct = s.fam_truths[FAM_COL], bt = s.fam_truths[FAM_BOX];
  const int rl = s.fam_links[FAM_ROW], cl = s.fam_links[FAM_COL], bl = s.fam_links[FAM_BOX];
  // Needs both earlier steps: fish_fin_count sets fins_possible and get_fins sets fins_found.
  // Without either the names say Sashimi.
  const bool F = s.fins_possible && s.fins_found;
  // All links but one hold two and the last holds three: four truths need three links counted
  // under 2 and one under 3.
  const bool xcycle = n == s.link_count_hist[2] + 1 && s.link_count_hist[3] == 1;
  // Goes before the fin tests, so a single elimination with links to spare is named complex even
  // where fins were found.
  if (s.single_elim_short) {
    complex_fish_names(f);
    return;
  }
  if (!s.all_one_family_truths) {
    // The cycle test comes first, as such a step could also match the Franken or Mutant forms.
    if (xcycle && s.fins_possible) {
      class_name(36, "%s", "X-Cycle, Finned, Boxes");
    } else if ((n == bt + rt && cl >= n) || (n == bt + ct && rl >= n)) {
      if (F)
        class_name(FINNED_IDS[k], "%s, Franken Finned, Boxes %s", f.size, f.sfx);
      else
        class_name(SASHIMI_IDS[k], "%s, Franken Sashimi, Boxes %s", f.size, f.sfx);
    } else if (F) {
      class_name(FINNED_IDS[k], "%s, Mutant Finned, Boxes %s", f.size, f.sfx);
    } else {
      class_name(SASHIMI_IDS[k], "%s, Mutant Sashimi, Boxes %s", f.size, f.sfx);
    }
    return;
  }
  int fam = rt ? FAM_ROW : ct ? FAM_COL : FAM_BOX;
  // Counts the links outside the truths' own family. Three rows with three columns and one box
  // give 4, one more than the truths, for a fish with one finned end; 6 stands for two ends, and
  // other counts are complex.
  int allowed = fam == FAM_ROW ? bl + cl : fam == FAM_COL ? bl + rl : rl + cl;
  bool dual;
  if (allowed == n + 1) {
    dual = false;
  } else if (allowed == n + 3) {
    dual = true;
  } else {
    g_class_flags |= CLASS_COMPLEX;
    complex_fish_names(f);
    return;
  }
  // Box truths have no dual-ends forms: they keep the plain ones.
  if (fam == FAM_BOX) dual = false;
  static const char* const XC_FAM[3] = {"X-Cycle, Finned, Rows", "X-Cycle, Finned, Columns",
                                        "X-Cycle, Finned, Boxes"};
  int fi = fam == FAM_ROW ? 0 : fam == FAM_COL ? 1 : 2;
  // The reduced forms need filled cells, an extra cover and an elimination covered only once at
  // the least. Formats are picked by dual first and then by family in the order rows, columns,
  // boxes.
  if (s.filled && s.extra_cover && s.elim_cover_min == 1) {
    static const char* const RF[2][3] = {
        {"%s, Reduced F, Rows %s", "%s, Reduced F,Columns %s", "%s, Reduced F, Boxes %s"},
        {"%s, Reduced F, Rows, dual-ends %s", "%s, Reduced F, Columns, dual-ends %s", ""}};
    static const char* const RS[2][3] = {
        {"%s, Reduced S, Rows %s", "%s, Reduced S Columns %s", "%s, Reduced S, Boxes %s"},
        {"%s, Reduced S, Rows, dual-ends %s", "%s, Reduced S, Columns, dual-ends %s", ""}};
    if (xcycle && s.fins_possible) {
      // The cycle names are the same as in the plain case below; only the id tells the two apart.
      class_name(37, "%s", XC_FAM[fi]);
      return;
    }
    const char* fmt = (F && !xcycle) ? RF[dual][fi] : RS[dual][fi];
    class_name(REDUCED_IDS[k], fmt, f.size, f.sfx);
    return;
  }
  if (xcycle && s.fins_possible) {
    class_name(36, "%s", XC_FAM[fi]);
    return;
  }
  static const char* const FN[2][3] = {
      {"%s, Finned, Rows %s", "%s, Finned,Columns %s", "%s, Finned, Boxes %s"},
      {"%s, Finned, Rows, dual-ends %s", "%s, Finned, Columns, dual-ends %s", ""}};
  static const char* const SN[2][3] = {
      {"%s, Sashimi, Rows %s", "%s, Sashimi Columns %s", "%s, Sashimi, Boxes %s"},
      {"%s, Sashimi, Rows, dual-ends %s", "%s, Sashimi, Columns, dual-ends %s", ""}};
  if (F)
    class_name(FINNED_IDS[k], FN[dual][fi], f.size, f.sfx);
  else
    class_name(SASHIMI_IDS[k], SN[dual][fi], f.size, f.sfx);
}

// Names rank 1 steps. Two truths are settled here in full; larger steps go to the kraken, chain
// and finned names in that order, and the first to accept keeps the step.
static void rank1_one_digit(const FishCtx& f) {
  const ClassStats& s = g_cs;
  // Must run before any test of fins_found, here and in finned_fish.
  get_fins(8);
  const int n = f.n;
  if (n == 2) {
    const int rt = s.fam_truths[FAM_ROW], ct = s.fam_truths[FAM_COL], bt = s.fam_truths[FAM_BOX];
    // Five links, more than one elimination and nothing filled make a skyscraper that works at
    // both ends.
    bool dual = s.links == 5 && g_kill > 1 && s.filled == 0;
    if (rt == 2) {
      // Both rows with two candidates make a skyscraper; if either has another size, the step is
      // an X-Wing with or without fins.
      if (s.fam_size_hist[FAM_ROW][2] == 2) {
        class_name(34, "%s", "Skyscraper, Rows");
        if (dual) class_append(", Dual End");
      } else if (s.extra_cover && s.fins_found) {
        class_name(135, "%s", "X-Wing, Finned, Rows");
      } else {
        class_name(130, "%s", "X-Wing, Sashimi, Rows");
      }
    } else if (ct == 2) {
      if (s.fam_size_hist[FAM_COL][2] == 2) {
        class_name(34, "%s", "Skyscraper, Columns");
        if (dual) class_append(", Dual End");
      } else if (s.extra_cover && s.fins_found) {
        class_name(135, "%s", " X-Wing, Finned, Columns");
      } else {
        class_name(130, "%s", "X-Wing, Sashimi, Columns");
      }
    } else if (bt == 2) {
      class_name(249, "%s", "X-Wing, Double Locked");
    } else if (rt == 1 && ct == 1) {
      // With self_link_hist[0] at 2 the kite is plain, otherwise grouped. The Turbot Fish below is
      // split the same way.
      if (s.self_link_hist[0] == 2)
        class_name(26, "%s", "Two String Kite");
      else
        class_name(27, "%s", "Two String Kite,Grouped");
    } else if (bt == 1) {
      // One box with a row or a column. A box with exactly two candidates gives a Turbot Fish, any
      // other size an Empty Rectangle.
      if (s.fam_size_hist[FAM_BOX][2] == 1) {
        if (s.self_link_hist[0] == 2)
          class_name(31, "%s", "Turbot Fish");
        else
          class_name(33, "%s", "Turbot Fish,Grouped");
      } else if (s.extra_cover == 1) {
        class_name(28, "%s", "Empty Rectangle, Filled");
      } else {
        class_name(28, "%s", "Empty Rectangle");
      }
    } else {
      class_name(252, "%s", "Locked 2 Set Pattern!");
    }
    return;
  }
  if (class_1d_kraken(f)) return;
  if (class_1d_xchain(f)) return;
  finned_fish(f);
}

static void large_rule(const FishCtx&) {
  if (g_cs.extra_cover)
    class_name(154, "%s", "Large Fish, reduced");
  else
    class_name(161, "%s", "Large Complex Fish ");
}

// The extra cover alone decides between a reduced fish and a complex one, as in large_rule for the
// sizes without a name of their own.
static void reduced_rule(const FishCtx& f) {
  if (g_cs.extra_cover)
    class_name(REDUCED_IDS[f.k], "%s, %s, reduced", f.size, f.sfx);
  else
    class_name(COMPLEX_IDS[f.k], "Complex %s %s", f.size, f.sfx);
}

// Takes every rank other than 0 and 1, so negative ranks arrive here too and are turned away
// first.
static void rank2_one_digit(const FishCtx& f) {
  const ClassStats& s = g_cs;
  const int n = f.n;
  get_fins(8);
  if (s.rank < 0) {
    class_name(252, "%s", "Odd Complex Fish");
    return;
  }
  if (s.rank == 2) {
    if (n < 3 || n > 6) {
      if (s.elim_cover_min >= 3)
        class_name(161, "%s", "Large Complex Fish ");
      else
        large_rule(f);
    } else if (s.elim_cover_max == 3) {
      // With an extra cover and fins the kraken test is not run at all. Otherwise class_kraken_set
      // gets the first chance, and the overlap name is given only when it returns 0.
      if ((s.extra_cover && s.fins_found) || !class_kraken_set())
        class_name(COMPLEX_IDS[f.k], "%s, 3-Way Overlap %s", f.size, f.sfx);
    } else if (s.elim_cover_min >= 3) {
      class_name(COMPLEX_IDS[f.k], "Complex %s %s", f.size, f.sfx);
    } else {
      reduced_rule(f);
    }
    return;
  }
  if (n > 6) {
    // Above rank 2 the rank is set against the least cover of the eliminations. Rank 3 with a
    // least cover of 4 is complex; with 3 it goes on to the reduced rule.
    if (s.rank < s.elim_cover_min)
      class_name(161, "%s", "Large Complex Fish ");
    else
      large_rule(f);
  } else if (s.rank < s.elim_cover_min) {
    class_name(COMPLEX_IDS[f.k], "Complex %s %s", f.size, f.sfx);
  } else {
    reduced_rule(f);
  }
}

// Used when truths overlap, whatever the rank. A chain needs three row or column truths joined by
// two box links; the rest are fish with endofins.
static void class_1d_groupturbo(const FishCtx& f) {
  class_trace("class_1d_groupturbo");
  const ClassStats& s = g_cs;
  if (f.n == 3 && s.fam_truths[FAM_ROW] + s.fam_truths[FAM_COL] == 3 &&
      s.fam_links[FAM_BOX] == 2 && s.self_link_hist[0] <= 2)
    class_name(193, "%s", "Grouped Turbot Chain");
  else if (f.n > 6)
    class_name(39, "%s", "Single Digit Pattern, Endofins");
  else
    class_name(ENDO_IDS[f.k], "%s, Endofins  %s", f.size, f.sfx);
}

// Class bits from the capitalised words of the name.
static void name_class_bits() {
  // Works on the finished name, so it must run after the naming, and rewording a name can change
  // the class bits. "X-Wing, Sashimi, Rows" sets CLASS_SASHIMI, and "Franken Finned" sets two
  // bits.
  const char* p = g_logic_name;
  bool word_start = true;
  for (; *p; p++) {
    if (word_start && *p >= 'A' && *p <= 'Z') {
      if (!std::strncmp(p, "Mutant", 6)) g_class_flags |= CLASS_MUTANT;
      if (!std::strncmp(p, "Sashim", 6)) g_class_flags |= CLASS_SASHIMI;
      if (!std::strncmp(p, "Finned", 6)) g_class_flags |= CLASS_FINS;
      if (!std::strncmp(p, "Frank", 5)) g_class_flags |= CLASS_FRANKEN;
    }
    // A hyphen does not begin a word, so the second half of a hyphenated name is not looked at.
    word_start = *p == ' ' || *p == ',';
  }
}

// Prepares the shared arguments, sends the step to one naming function by overlap and rank, and
// then reads the class bits off the name. It returns 1 in every case.
int class_onedigit() {
  class_trace("class_onedigit");
  ClassStats& s = g_cs;
  FishCtx f;
  f.n = s.truths;
  // Three truths give index 1, Swordfish. A single truth is held at 0 and nine truths at 6.
  f.k = f.n - 2 < 0 ? 0 : f.n - 2 > 6 ? 6 : f.n - 2;
  f.size = FISH_NAMES[f.k];
  if (f.n < 8)
    logic_sets_text();
  else
    class_suffix[0] = 0;
  f.sfx = class_suffix;
  if (s.truth_overlaps) {
    class_1d_groupturbo(f);
  } else {
    // Set before the naming functions, which read it. One elimination at rank 1 with 3 truths and
    // 5 links gives 4 < 5, so the step has links to spare and is named complex.
    s.single_elim_short = (g_kill == 1 && s.rank + f.n < s.links) ? 1 : 0;
    if (s.rank == 0)
      class_onedigit_r0(f);
    else if (s.rank == 1)
      rank1_one_digit(f);
    else
      rank2_one_digit(f);
  }
  name_class_bits();
  g_class_flags |= CLASS_ONE_DIGIT;
  return 1;
}
