// Singles and rank-0 logic: naked and hidden subsets, box/line subsets, ALC
// and M-rings, W-rings, XY-rings, continuous loops, Sue de Coq and the
// rank-0 ALS and AHS loops.
#include <cstring>

#include "engine/core/log.h"
#include "engine/host.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"
#include "engine/solver/class_work.h"
#include "engine/solver/method_catalogue.h"

// Names singles and rank-0 logic, writing the result through class_name and extra marks into
// g_class_flags. class_single works from the grid and the live counts of the houses, while
// class_rank0 runs an ordered list of shape tests over g_cs where the first match ends the search,
// so moving a test can change names. Truths of one family branch off early to the hidden subsets
// or to class_rank0_cells, and what no shape claims ends in the ALS and AHS naming. getshoots and
// oneshoot keep their answers in g_cs behind bits of g_class_work, which must be clear before a
// new pattern.
static const char* const SUBSET_NAMES[5] = {"Pair", "Triple", "Quad", "Penta Set", "Hexa Set"};
// Indexed by subset_index in step with SUBSET_NAMES; five and six truths share id 107.
static const int HIDDEN_IDS[5] = {101, 103, 105, 107, 107};

// Maps 2 to 6 truths onto 0 to 4 and clamps the rest, so n = 9 gives 4 and stays inside the name
// tables. Callers check n <= 6 before they use the name.
static int subset_index(int n) {
  int k = n - 2;
  return k < 0 ? 0 : k > 4 ? 4 : k;
}

// Counts the cells of one house that hold a placed digit. A family other than row or column is
// treated as a box: x = 5, p = 4 gives 9 * (3 + 1) + 6 + 1 = 43, which is row 4, column 7.
static int placed_in_house(int family, int x) {
  int n = 0;
  for (int p = 0; p < 9; p++) {
    int cell;
    if (family == FAM_ROW)
      cell = 9 * x + p;
    else if (family == FAM_COL)
      cell = 9 * p + x;
    else
      cell = 9 * (x / 3 * 3 + p / 3) + x % 3 * 3 + p % 3;
    for (int d = 0; d < 9; d++)
      if ((g_grid[9 * cell + d] & 3) == GRID_PLACED) {
        n++;
        break;
      }
  }
  return n;
}

// Mode 0 looks at the first truth alone; other modes scan on to the first house with one live
// candidate. The result is 0 when there is none, 1 for a last digit or full house, and otherwise
// the number of houses in which the candidate stands alone.
int class_single(int mode) {
  class_trace("class_single");
  int t = -1;
  for (int i = 0; i < g_class_truth_count; i++) {
    int s = g_class_truths[i];
    if (s < NHOUSES && g_sets[s].live_count == 1) {
      t = s;
      break;
    }
    if (mode == 0) break;
  }
  if (t < 0) {
    log_text("singset\n", LOG_ERROR);
    return 0;
  }
  int x = g_sets[t].member_cands[0];
  int r = cand_row(x), c = cand_col(x), d = cand_digit(x), b = box_of(r, c);
  int placed = 0;
  for (int cell = 0; cell < NCELLS; cell++)
    if ((g_grid[9 * cell + d] & 3) == GRID_PLACED) placed++;
  // Eight placements leave one cell for the digit. This check and the full-house checks precede
  // the house count because such singles can also match there and would lose their more specific
  // name.
  if (placed == 8) {
    class_name(4, "%s", "Single, Last Digit");
    return 1;
  }
  if (placed_in_house(FAM_ROW, r) == 8) {
    class_name(5, "%s", "Single, Full House, Row");
    return 1;
  }
  if (placed_in_house(FAM_COL, c) == 8) {
    class_name(5, "%s", "Single, Full House, Column");
    return 1;
  }
  if (placed_in_house(FAM_BOX, b) == 8) {
    class_name(5, "%s", "Single, Full House, Box");
    return 1;
  }
  // Bit h of the mask below stands for the house at index h: row, column, cell, box. For r = 2, c
  // = 3, d = 4 the box is 1 and the houses are 22, 112, 183 and 256. A lone cell bit has value 4,
  // which is why Naked is the remaining case for k = 1.
  const int houses[4] = {9 * r + d, 81 + 9 * c + d, 162 + 9 * r + c, 243 + 9 * b + d};
  int k = 0, bits = 0;
  for (int h = 0; h < 4; h++)
    if (g_sets[houses[h]].live_count == 1) {
      k++;
      bits |= 1 << h;
    }
  switch (k) {
    case 1:
      if (bits == 1)
        class_name(2, "%s", "Single, Hidden, Row");
      else if (bits == 2)
        class_name(2, "%s", "Single, Hidden, Column");
      else if (bits == 8)
        class_name(2, "%s", "Single, Hidden, Box");
      else
        class_name(3, "%s", "Single, Naked");
      break;
    case 2: class_name(6, "%s", "Single, Two House"); break;
    case 3: class_name(6, "%s", "Single, Three House"); break;
    case 4: class_name(6, "%s", "Single, Last"); break;
    default: class_name(6, "%s", "Single"); break;
  }
  return k;
}

static int band_count(u16 mask) {
  return ((mask & 0x7) != 0) + ((mask & 0x38) != 0) + ((mask & 0x1c0) != 0);
}

static bool in_one_band(u16 mask, int count) {
  return count <= 3 && (mask < 8 || (mask & ~0x38) == 0 || (mask & ~0x1c0) == 0);
}

// Value 1 in the result means the rows fit one band, value 2 that the columns fit one stack. It
// also fills bands and stacks, which ms_wing_tests reads, so it has to run before that function.
int getshoots() {
  if (g_class_work & WORK_GETSHOOTS) return g_cs.shoot_flags;
  class_trace("getshoots");
  ClassStats& s = g_cs;
  int f = 0;
  if (in_one_band(s.row_mask, s.rows)) f |= 1;
  if (in_one_band(s.col_mask, s.cols)) f |= 2;
  s.bands = (u8)band_count(s.row_mask);
  s.stacks = (u8)band_count(s.col_mask);
  s.shoot_flags = (u8)f;
  g_class_work |= WORK_GETSHOOTS;
  return f;
}

// Gives 2 when exactly one box holds truths on different lines and the remaining boxes agree on
// one line, otherwise 1. Columns are compared if s has bit 2, rows if not. For example, box 0 on
// rows 0 and 1 with boxes 1 and 2 both on row 0 gives 2.
static int check_sdq(int s) {
  class_trace("check_sdq");
  u8 line_of_box[16];
  u8 seen[16] = {};
  u8 mixed[16] = {};
  for (int i = 0; i < g_class_truth_count; i++) {
    int t = g_class_truths[i];
    if (t >= NHOUSES) continue;
    int box = g_sets[t].box % 16;
    int line = ((s & 2) ? g_sets[t].col : g_sets[t].row) % 16;
    if (!seen[box]) {
      seen[box] = 1;
      line_of_box[box] = (u8)line;
    } else if (line_of_box[box] != line) {
      mixed[box] = 1;
    }
  }
  int mixed_count = 0, common = -1;
  bool same = true;
  for (int b = 0; b < 16; b++) {
    if (!seen[b]) continue;
    if (mixed[b]) {
      mixed_count++;
      continue;
    }
    // A line value above 10 is left out, so such a box neither sets nor breaks the common line.
    if (line_of_box[b] > 10) continue;
    if (common < 0)
      common = line_of_box[b];
    else if (common != line_of_box[b])
      same = false;
  }
  return (mixed_count == 1 && same) ? 2 : 1;
}

// check_sdq needs one direction to compare along, so a pattern that fits both or neither gets 0.
// Callers look only for the value 2, the Sue de Coq shape.
int oneshoot() {
  if (g_class_work & WORK_ONESHOOT) return g_cs.oneshoot_result;
  class_trace("oneshoot");
  int s = getshoots();
  int r;
  if (s == 0 || s == 3)
    r = 0;
  else if (g_class_truth_count > 63)
    r = 1;
  else
    r = check_sdq(s);
  g_cs.oneshoot_result = (u8)r;
  g_class_work |= WORK_ONESHOOT;
  return r;
}

// M-ring or ALC name by the selector states of the two methods.
enum { SHAPE_BOX_ROW_D, SHAPE_BOX_COL_D, SHAPE_ROW_BOX_C, SHAPE_COL_BOX_C };

// Both tables name the same shape. The id with the lower method_state wins, and a tie goes to the
// ALC name.
static void ring_or_alc(int shape) {
  static const char* const RING[4] = {"M-Ring D (ALC2 Box-Row)", "M-Ring D (ALC2 Box-Column)",
                                      "M-Ring C (ALC2 Row-Box)", "M-Ring C (ALC2 Column-Box)"};
  static const char* const ALC[4] = {"ALC2 Box-Row (M-Ring D)", "ALC2 Box-Column (M-Ring D)",
                                     "ALC2 Row-Box (M-Ring C)", "ALC2 Column-Box (M-Ring C)"};
  static const int RING_IDS[4] = {54, 54, 53, 53};
  static const int ALC_IDS[4] = {16, 17, 18, 19};
  if (method_state(ALC_IDS[shape]) < method_state(RING_IDS[shape]))
    class_name(RING_IDS[shape], "%s", RING[shape]);
  else
    class_name(ALC_IDS[shape], "%s", ALC[shape]);
}

static bool alc_test() {
  class_trace("alc_test");
  const ClassStats& s = g_cs;
  if (!(s.truths == 3 && s.link_count_hist[2] == 3 && s.fam_truths[FAM_CELL] == 1 &&
        s.fam_links[FAM_CELL] == 1))
    return false;
  int shape = -1;
  // Besides the one cell truth there are two truths left, which must share a family, while two
  // links share the crossing family: two box truths on two row links become the box-row shape.
  if (s.fam_truths[FAM_BOX] == 2 && s.fam_links[FAM_ROW] == 2)
    shape = SHAPE_BOX_ROW_D;
  else if (s.fam_truths[FAM_BOX] == 2 && s.fam_links[FAM_COL] == 2)
    shape = SHAPE_BOX_COL_D;
  else if (s.fam_links[FAM_BOX] == 2 && s.fam_truths[FAM_ROW] == 2)
    shape = SHAPE_ROW_BOX_C;
  else if (s.fam_links[FAM_BOX] == 2 && s.fam_truths[FAM_COL] == 2)
    shape = SHAPE_COL_BOX_C;
  if (shape < 0) return false;
  ring_or_alc(shape);
  g_class_flags |= CLASS_M_RING;
  return true;
}

static bool class_m_ring() {
  class_trace("class_m_ring");
  const ClassStats& s = g_cs;
  if (!(s.truths == 3 && s.truth_overlaps == 0 && s.fam_truths[FAM_CELL] == 1 && s.digits == 2 &&
        s.fam_links[FAM_CELL] >= 1))
    return false;
  int sh = getshoots();
  // Below this line sh is 0, 1 or 2, so a nonzero value stands for a single direction.
  if (sh == 3) return false;
  int rt = s.fam_truths[FAM_ROW], ct = s.fam_truths[FAM_COL];
  if (sh != 0) {
    if (rt == 2 && (sh & 1)) {
      ring_or_alc(SHAPE_ROW_BOX_C);
    } else if ((sh & 2) && ct == 2) {
      ring_or_alc(rt == 2 ? SHAPE_ROW_BOX_C : SHAPE_COL_BOX_C);
    } else if ((rt && (sh & 1)) || (ct && (sh & 2))) {
      class_name(52, "%s", "Loop, M-Ring type B");
    } else if ((ct && !(sh & 2)) || (!ct && (rt || !(sh & 1)) && !(sh & 2))) {
      class_name(252, "%s", "M-Ring type ?");
    } else if (s.fam_links[FAM_ROW] == 2) {
      // With sh = 1, both truths beside the cell are boxes by now, since a row or column truth was
      // named in the branches above. The family of the links then decides between row and column
      // form.
      ring_or_alc(SHAPE_BOX_ROW_D);
    } else if (s.fam_links[FAM_COL] == 2) {
      ring_or_alc(SHAPE_BOX_COL_D);
    } else {
      class_name(54, "%s", "Loop, M-Ring type D");
    }
  } else if (s.fam_truths[FAM_BOX]) {
    class_name(252, "%s", "M-Ring type ?");
  } else {
    class_name(51, "%s", "Loop, M-Ring type A");
  }
  g_class_flags |= CLASS_M_RING;
  if (s.self_link_hist[0] != s.truths) class_append(", grouped");
  return true;
}

static bool alc3_test() {
  const ClassStats& s = g_cs;
  if (!(s.truths == 5 && s.link_count_hist[2] != 5 && s.fam_truths[FAM_CELL] == 2 &&
        s.fam_links[FAM_CELL] == 2))
    return false;
  if (s.fam_truths[FAM_BOX] == 3 && s.fam_links[FAM_ROW] == 3)
    class_name(21, "%s", "ALC3 Box-Row");
  else if (s.fam_truths[FAM_BOX] == 3 && s.fam_links[FAM_COL] == 3)
    class_name(22, "%s", "ALC3 Box-Column");
  else if (s.fam_links[FAM_BOX] == 3 && s.fam_truths[FAM_ROW] == 3)
    class_name(23, "%s", "ALC3 Row-Box");
  else if (s.fam_links[FAM_BOX] == 3 && s.fam_truths[FAM_COL] == 3)
    class_name(24, "%s", "ALC3 Column-Box");
  else
    return false;
  g_class_flags |= CLASS_ALC3;
  return true;
}

// The low three bits of best_kinds stand for ALS and the next three for AHS, so a mixed cover
// raises both flags. The value must come from a best_als_cover call for the current pattern.
static void als_kind_flags() {
  if (best_kinds & 0x7) g_class_flags |= CLASS_USES_ALS;
  if (best_kinds & 0x38) g_class_flags |= CLASS_USES_AHS;
}

static void class_rank0_als() {
  class_trace("class_rank0_als");
  find_als_covers(7);
  int best = best_als_cover();
  // Leaving here skips als_kind_flags, so the generic name goes without ALS or AHS flags.
  if (g_cover_sol_count == 0 || best < 0 || best_form <= 3) {
    class_name(184, "%s", "Complex Rank 0 Loop");
    return;
  }
  switch (best_form) {
    case 4: class_name(252, "%s", "Single ALS (!)"); break;
    case 5:
      if (oneshoot() == 2)
        class_name(202, "%s", "Sue De Coq");
      else
        class_name(206, "%s", "ALS-XZ Rule, 2-Link Cell");
      break;
    case 7: class_name(204, "%s", "Single ALS Loop"); break;
    case 12:
      // The number of sets splits this form: two are settled by oneshoot, three make a triple
      // link, and other counts get the general loop name.
      if (best_als_count == 2)
        oneshoot() == 2 ? class_name(202, "%s", "Sue De Coq")
                        : class_name(205, "%s", "ALS-XZ Rule, Double Link");
      else if (best_als_count == 3)
        class_name(207, "%s", "ALS-XZ Rule, Triple Link");
      else
        class_name(208, "%s", "Multi ALS Loop");
      break;
    case 13:
    case 15: class_name(209, "%s", "Multi ALS+Cell Loop"); break;
    default: class_name(252, "%s", "UNK Rank 0 ALS Structure"); break;
  }
  als_kind_flags();
}

static void class_rank0_cells() {
  class_trace("class_rank0_cells");
  const ClassStats& s = g_cs;
  const int n = s.truths;
  // The one-house test comes first, so two bivalue cells in one row become a Naked Pair and are
  // not taken for an XY-Loop.
  if (s.in_one_house && n <= 6) {
    static const char* const NAKED[5] = {"Naked Pair", "Naked Triple ", "Naked Quad ",
                                         "Naked Penta ", "Naked Hexa "};
    static const int NAKED_IDS[5] = {100, 102, 104, 106, 106};
    int k = subset_index(n);
    class_name(NAKED_IDS[k], "%s", NAKED[k]);
    if (s.rows == 1)
      class_append(", Row");
    else if (s.cols == 1)
      class_append(", Column");
    else if (s.boxes == 1)
      class_append(", Box");
    if (s.rank0_excess) class_append(", Locked");
    return;
  }
  // Each cell has two candidates and two neighbours, so the cells close into a ring; four of them
  // have a name and flag of their own.
  bool all_bivalue = s.truth_size_hist[2] == n && s.neighbour_hist[2] == n;
  if (all_bivalue) {
    if (n == 4) {
      class_name(49, "%s", "XY-Ring, continuous");
      g_class_flags |= CLASS_XY_RING;
    } else {
      class_name(175, "%s", "XY-Loop, continuous");
    }
    return;
  }
  if (oneshoot() == 2) {
    if (s.extra_cover)
      class_name(203, "%s", "Sue De Coq, Locked");
    else
      class_name(202, "%s", "Sue De Coq");
    return;
  }
  class_rank0_als();
}

// Relies on the covers that class_rank0 gathered with find_als_covers(0), so it must not be called
// without that step.
static void class_rank0_als_rcnb() {
  class_trace("class_rank0_als_rcnb");
  int best = best_als_cover();
  if (g_cover_sol_count == 0 || best < 0) {
    class_name(247, "%s", "Other Rank 0 Logic");
    return;
  }
  bool als = best_kinds & 0x7, ahs = best_kinds & 0x38;
  int a = best_als_count;
  // A single set with a size mask above 7 fails this test and is named by the last branch, which
  // goes by the kinds alone.
  if (a == 1 && best_size_mask <= 7) {
    if (als && !ahs) {
      class_name(211, "%s", "Mixed Logic 1-ALS Loop");
      g_class_flags |= CLASS_USES_ALS;
    } else if (ahs) {
      class_name(210, "%s", "Mixed Logic 1-AHS Loop");
      g_class_flags |= CLASS_USES_AHS;
      if (als) g_class_flags |= CLASS_USES_ALS;
    } else {
      class_name(252, "%s", "class_rank0_als_rcnb:1");
    }
  } else if (a == 2) {
    if (!als) {
      class_name(212, "%s", "Mixed Logic 2-AHS Loop");
      g_class_flags |= CLASS_USES_AHS;
    } else if (!ahs) {
      class_name(213, "%s", " Mixed Logic 2-ALS Loop");
      g_class_flags |= CLASS_USES_ALS;
    } else {
      class_name(216, "%s", "Mixed ALS+AHS Loop");
      g_class_flags |= CLASS_USES_ALS | CLASS_USES_AHS;
    }
  } else {
    if (ahs && !als) {
      class_name(214, "%s", "Mixed Logic AHS Loop");
      g_class_flags |= CLASS_USES_AHS;
    } else if (als && !ahs) {
      class_name(215, "%s", "Mixed Logic ALS Loop");
      g_class_flags |= CLASS_USES_ALS;
    } else if (als && ahs) {
      class_name(216, "%s", "Mixed Logic ALS+AHS Loop");
      g_class_flags |= CLASS_USES_ALS | CLASS_USES_AHS;
    } else {
      class_name(252, "%s", "Unknown ALS/AHS Loop");
    }
  }
}

void class_rank0() {
  class_trace("class_rank0");
  ClassStats& s = g_cs;
  const int n = s.truths;
  // Links that every perm fills beyond one per truth: a subset whose links
  // reach past its own house (its span counts those links too, so the span
  // would leave nothing over).
  int excess = s.filled - n;
  // Values outside 0 to 127 are stored as 0, so filled = 5 with n = 6 cannot wrap to 255. The
  // store precedes the tests because class_rank0_cells reads it for the Locked suffix.
  s.rank0_excess = (u8)((excess < 0 || excess > 127) ? 0 : excess);
  if (alc_test()) return;
  if (class_m_ring()) return;
  if (alc3_test()) return;
  find_als_covers(0);
  if (s.all_one_family_truths) {
    int f = set_family(s.single_truth);
    int k = subset_index(n);
    switch (f) {
      case FAM_ROW:
        if (n <= 6 && s.rows == 1)
          class_name(HIDDEN_IDS[k], "Hidden %s, Row", SUBSET_NAMES[k]);
        else
          class_name(181, "%s", "Continuous All Row Loop");
        return;
      case FAM_COL:
        if (n <= 6 && s.cols == 1)
          class_name(HIDDEN_IDS[k], "Hidden %s, Column", SUBSET_NAMES[k]);
        else
          class_name(182, "%s", "Continuous All Column Loop");
        return;
      case FAM_BOX:
        if (n <= 6 && s.boxes == 1)
          class_name(HIDDEN_IDS[k], "Hidden %s, Box", SUBSET_NAMES[k]);
        else
          class_name(180, "%s", "Continuous All Box Loop");
        return;
      default: class_rank0_cells(); return;
    }
  }
  // Two bivalue cell truths and two other truths, with no cell among the links. Four links match
  // the four truths one to one; another count gets the locked name.
  if (n == 4 && s.fam_truths[FAM_CELL] == 2 && s.fam_size_hist[FAM_CELL][2] == 2 &&
      s.fam_links[FAM_CELL] == 0) {
    class_name(s.links == 4 ? 47 : 48, "%s",
               s.links == 4 ? "W-Ring, continuous" : "W-Ring, continuous, locked");
    if (s.self_link_hist[0] != 4) class_append(", grouped");
    g_class_flags |= CLASS_W_RING;
    return;
  }
  // Patterns with truths of one family have returned already, so a subset in one house that gets
  // here mixes families.
  if (n <= 6 && (s.rows == 1 || s.cols == 1 || s.boxes == 1)) {
    int k = subset_index(n);
    if (s.rows == 1)
      class_name(108, "Box/Line %s, Row", SUBSET_NAMES[k]);
    else if (s.cols == 1)
      class_name(108, "Box/Line  %s, Column", SUBSET_NAMES[k]);
    else
      class_name(108, "Box/Line  %s, Box", SUBSET_NAMES[k]);
    g_class_flags |= CLASS_COMPLEX;
    return;
  }
  const u8* nh = s.neighbour_hist;
  if (nh[2] == n) {
    if (s.self_link_hist[0] == n)
      class_name(176, "%s", "Continuous Loop");
    else
      class_name(177, "%s", "Continuous Loop, Grouped");
    return;
  }
  // The neighbour counts must account for all truths: with n = 6, three have two neighbours, two
  // have three and one has four. Just one truth may have three candidates, the others two.
  if (n == s.truth_size_hist[2] + 1 && s.truth_size_hist[3] == 1 && nh[1] == 0 &&
      nh[2] == n - 3 && nh[3] == 2 && nh[4] == 1) {
    if (s.self_link_hist[0] == n)
      class_name(178, "%s", "Continuous Double Loop");
    else
      class_name(179, "%s", "Continuous Double Loop, Grouped");
    return;
  }
  class_rank0_als_rcnb();
}
