// ALS covers of a step: the exact-cover search by ALSs and plain sets, the
// best cover, the death blossom, the rank-1 reduced ALS names and the cell
// numbering of the chosen cover.
#include <cstring>

#include "engine/search/als.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"
#include "engine/solver/class_work.h"

// Indexed 9 * column + row, not row * 9 + column. 0 is a cell in no ALS, otherwise the ALS's
// number in the cover counted from 1, with 9 also marking a cell shared by two.
u8 g_als_cell_number[NCELLS];
u8 g_als_set_number[NHOUSES];

// Index into g_als_sol_start, -1 when no cover qualifies.
i16 best_cover = -1;
u8 best_form;
u8 best_als_count;
// One bit per ALS kind in the cover; class_rank1_als_nn_pro splits them into kinds 0 to 2 and
// kinds 3 to 5.
u8 best_kinds;
i16 best_size_mask;
// The mask as the caller passed it, before a 0 is replaced by derived kinds, so a repeated call
// with 0 finds the stored result.
i32 g_als_cover_mask = -1;
static int s_als_cover_result;

// Zeroing the solution count is enough to retire the old covers, as the loops over them stop at
// it. The bits of g_class_work are not touched here.
void clear_class_work() {
  std::memset(g_als_cell_number, 0, sizeof g_als_cell_number);
  std::memset(g_als_set_number, 0, sizeof g_als_set_number);
  g_cover_sol_count = 0;
  best_als_count = 0;
}

// Returns 1 when the search could be set up, even if it found no cover, and 0 when no kind applies
// or a list is full. The result is preset to 0, so an early return is remembered as a refusal too.
int find_als_covers(int mask) {
  if ((g_class_work & WORK_ALS_COVERS) && g_als_cover_mask == mask) return s_als_cover_result;
  class_trace("find_als_covers");
  g_class_work |= WORK_ALS_COVERS;
  // A new search invalidates the best cover of the last one.
  g_class_work &= ~(u32)WORK_BEST_COVER;
  g_als_cover_mask = mask;
  s_als_cover_result = 0;
  g_cover_sol_count = 0;
  const ClassStats& s = g_cs;
  // Derives the kinds from truths with more than one candidate: two cell truths allow kinds 0 to
  // 2, and two rows, columns or boxes allow kind 3, 4 or 5. Two cells and two boxes give 7 | 32 =
  // 39.
  if (mask == 0) {
    int multi[4] = {0, 0, 0, 0};
    for (int i = 0; i < g_class_truth_count; i++) {
      int t = g_class_truths[i];
      if (t < NHOUSES && g_set_size[t] > 1) multi[set_family(t)]++;
    }
    if (multi[FAM_CELL] >= 2) mask |= 7;
    if (multi[FAM_ROW] > 1) mask |= 8;
    if (multi[FAM_COL] > 1) mask |= 16;
    if (multi[FAM_BOX] > 1) mask |= 32;
    if (mask == 0) return 0;
  }
  if (ensure_als() == 0) return 0;
  i16 als_list[ALS_CHOICE_MAX];
  int na = 0;
  // Shrinks to the candidates that every listed ALS has in common.
  CandBits inter = s.truth_cands;
  for (int kind = 0; kind < 6; kind++) {
    if (!(mask & (1 << kind))) continue;
    for (int group = 0; group < 9; group++) {
      const AlsGroup& g = g_als_groups[kind * 9 + group];
      for (int a = g.first; a < g.first + (int)g.count && a < g_als_count; a++) {
        // An ALS reaching outside the truths' candidates could not be part of an exact cover of
        // them.
        bool inside = true;
        for (int q = 0; q < CANDBITS_QWORDS; q++)
          if (g_als_bits[a].q[q] & ~s.truth_cands.q[q]) inside = false;
        if (!inside) continue;
        if (na == ALS_CHOICE_MAX - 1) return 0;
        als_list[na++] = (i16)a;
        for (int q = 0; q < CANDBITS_QWORDS; q++) inter.q[q] &= g_als_bits[a].q[q];
      }
    }
  }
  i16 set_list[ALS_CHOICE_MAX];
  int ns = 0;
  for (int i = 0; i < g_class_truth_count; i++) {
    int t = g_class_truths[i];
    // In an exact cover, a set holding a candidate common to all listed ALSs leaves no room for
    // any of them. Such a set could only give covers without an ALS, so it is not offered.
    if (cb_any_and(g_set_bits[t], inter)) continue;
    if (ns == ALS_CHOICE_MAX - 1) return 0;
    set_list[ns++] = (i16)t;
  }
  if (na) dlx_als_covers(&s.truth_cands, set_list, ns, als_list, na);
  s_als_cover_result = 1;
  return 1;
}

struct CoverShape {
  int sets, als, kinds, size_mask, form;
  bool qualifies;
};

// Counts the plain sets and ALSs of one solution. Negative items and ALS numbers from MAX_ALS up
// are passed over.
static CoverShape cover_shape(int sol) {
  CoverShape c{0, 0, 0, 0, 0, false};
  const i16* items = g_als_sol_start[sol];
  int len = g_als_sol_len[sol];
  int only_als = -1;
  for (int i = 0; i < len; i++) {
    int item = items[i];
    if (item < 0) continue;
    if (item & ALS_ITEM_FLAG) {
      int a = item & ~ALS_ITEM_FLAG;
      if (a >= MAX_ALS) continue;
      c.als++;
      only_als = a;
      c.kinds |= 1 << (g_als_info[a].kind & 7);
    } else if (item < NSETS) {
      c.sets++;
      // A truth that is also its own link counts as a set but leaves no mark in the size mask.
      bool self_truth = (class_set_flags[item] & CSF_TRUTH) && (class_set_flags[item] & CSF_SELF_LINK);
      if (!self_truth) c.size_mask |= 1 << (g_set_size[item] & 15);
    }
  }
  // The form's bits read cumulatively: one plain set, two or more; one ALS,
  // two or more.
  c.form = (c.sets >= 1 ? 1 : 0) | (c.sets >= 2 ? 2 : 0) | (c.als >= 1 ? 4 : 0) |
           (c.als >= 2 ? 8 : 0);
  // A cover needs an ALS to qualify. A lone ALS with exactly two candidates per member, such as 6
  // in 3 members, does not.
  c.qualifies = c.als >= 1;
  if (c.als == 1 && only_als >= 0 &&
      g_als_info[only_als].cands == 2 * g_als_info[only_als].member_count)
    c.qualifies = false;
  return c;
}

// Chooses the qualifying cover with the fewest items, the first one on a tie: one set with two
// ALSs scores 6 and beats two sets with two ALSs at 8. The choice is kept until find_als_covers
// starts a new search.
int best_als_cover() {
  if (g_class_work & WORK_BEST_COVER) return best_cover;
  class_trace("best_als_cover");
  g_class_work |= WORK_BEST_COVER;
  ensure_als();
  best_cover = -1;
  best_form = 0;
  best_als_count = 0;
  best_kinds = 0;
  best_size_mask = 0;
  int best_score = 1 << 30;
  for (int i = 0; i < g_cover_sol_count && i < MAX_ALS_SOLS; i++) {
    CoverShape c = cover_shape(i);
    if (!c.qualifies) continue;
    int score = 2 * c.sets + 2 * c.als;
    if (score >= best_score) continue;
    best_score = score;
    best_cover = (i16)i;
    best_form = (u8)c.form;
    best_als_count = (u8)c.als;
    best_kinds = (u8)c.kinds;
    best_size_mask = (i16)c.size_mask;
  }
  return best_cover;
}

// Looks for a cover of one plain set, the stem, and as many ALSs as the stem has candidates. On
// success best_cover moves to it; the other best_ values stay as they were.
int death_blossom() {
  class_trace("death_blossom");
  ensure_als();
  const ClassStats& s = g_cs;
  for (int i = 0; i < g_cover_sol_count && i < MAX_ALS_SOLS; i++) {
    const i16* items = g_als_sol_start[i];
    int len = g_als_sol_len[i];
    int stem = -1, sets = 0;
    int als[16], na = 0;
    for (int k = 0; k < len; k++) {
      int item = items[k];
      if (item < 0) continue;
      if (item & ALS_ITEM_FLAG) {
        // Counting goes on past the array's end so that the limit of 10 below rejects a long
        // cover.
        if (na < 16) als[na] = item & ~ALS_ITEM_FLAG;
        na++;
      } else {
        stem = item;
        sets++;
      }
    }
    if (sets != 1 || stem < 0 || stem >= NHOUSES || na < 2 || na > 10) continue;
    if (na != g_set_size[stem]) continue;
    const SetRecord& r = g_sets[stem];
    // The stem must not hold a digit that the step eliminates.
    bool digit_hit = false;
    for (int m = 0; m < r.live_count && m < 9; m++)
      if (s.elim_digits & (1 << cand_digit(r.member_cands[m]))) digit_hit = true;
    if (digit_hit) continue;
    // One bit per ALS that shares a candidate with a link through some stem candidate. Three ALSs
    // need 7 for every petal to be attached.
    u32 noted = 0;
    for (int m = 0; m < r.live_count && m < 9; m++) {
      const CandidateRecord& cr = g_cands[r.member_cands[m]];
      for (int j = 0; j < 4; j++) {
        int S = cr.sets[j];
        if (!(class_set_flags[S] & CSF_LINK)) continue;
        for (int a = 0; a < na; a++)
          if (als[a] < MAX_ALS && cb_any_and(g_als_bits[als[a]], g_set_bits[S])) noted |= 1u << a;
      }
    }
    if (noted == (1u << na) - 1) {
      best_cover = (i16)i;
      return 1;
    }
  }
  return 0;
}

// Reads best_form and best_als_count, so best_als_cover has to run first. Form 5 is one set and
// one ALS, 7 several sets and one ALS, 12 ALSs alone; form 0, no cover chosen, ends in the
// default.
void name_als_form(bool reduced) {
  struct Name {
    int id;
    const char* text;
  };
  // Plain and reduced names of the forms that differ.
  static const Name XZ[2] = {{0, "ALS-XZ Rule"}, {0, "ALS-XZ Rule, Reduced"}};
  static const Name ONE[2] = {{0, "ALS "}, {0, "ALS"}};
  static const Name PAIR[2] = {{219, "ALS-XZ Rule"}, {224, "ALS-XZ Rule, Reduced"}};
  static const Name WING[2] = {{220, "ALS-XY Wing"}, {225, "ALS-XY Wing, Reduced"}};
  static const Name CHAIN[2] = {{221, "ALS-XY Chain"}, {0, "MD_ALS_XY Chain, Reduced"}};
  const int r = reduced ? 1 : 0;
  const Name* n = nullptr;
  switch (best_form) {
    case 4: class_name(252, "%s", "Single ALS (!)"); return;
    case 5: n = &XZ[r]; break;
    case 7: n = &ONE[r]; break;
    case 12: n = best_als_count == 2 ? &PAIR[r] : best_als_count == 3 ? &WING[r] : &CHAIN[r]; break;
    case 13: class_name(0, "%s", "ALS-XY + Cell"); return;
    case 15: class_name(0, "%s", "ALS-XY + Cells"); return;
    default:
      class_name(252, "%s", "Unknown ALS Logic");
      g_class_flags |= CLASS_UNKNOWN_ALS;
      return;
  }
  class_name(n->id, "%s", n->text);
}

int class_rank1_als_nn_pro() {
  class_trace("class_rank1_als_nn_pro");
  const ClassStats& s = g_cs;
  // death_blossom comes last in the test because it may change best_cover.
  if (s.truths >= 5 && !(g_kill == 1 && s.extra_cover) && death_blossom()) {
    class_name(223, "%s", "Death Blossom, Red.");
  } else {
    name_als_form(true);
  }
  g_class_flags |= CLASS_ALS;
  if (best_kinds & 0x7) g_class_flags |= CLASS_USES_ALS;
  if (best_kinds & 0x38) g_class_flags |= CLASS_USES_AHS;
  return 1;
}

// Numbers accumulate over calls until clear_class_work resets them. An index outside the stored
// solutions does nothing.
void number_step_cells(int solution) {
  if (solution < 0 || solution >= g_cover_sol_count || solution >= MAX_ALS_SOLS) return;
  ensure_als();
  const i16* items = g_als_sol_start[solution];
  int len = g_als_sol_len[solution];
  int n = 1;
  for (int i = 0; i < len; i++) {
    int item = items[i];
    if (item < 0 || !(item & ALS_ITEM_FLAG)) continue;
    int a = item & ~ALS_ITEM_FLAG;
    if (a >= MAX_ALS) continue;
    for (int m = 0; m < g_als_member_count[a] && m < 9; m++) {
      int set = g_als_member_sets[a][m];
      if (set < 0 || set >= NHOUSES) continue;
      if (set_family(set) == FAM_CELL) {
        // Cell sets start at 162 in row order: set 185 is row 2, column 5, and is stored at 9 * 5
        // + 2 = 47.
        int r = (set - 162) / 9, c = (set - 162) % 9;
        g_als_cell_number[9 * c + r] = (u8)n;
      } else {
        const SetRecord& sr = g_sets[set];
        for (int k = 0; k < sr.live_count && k < 9; k++) {
          int x = sr.member_cands[k];
          u8& cell = g_als_cell_number[9 * cand_col(x) + cand_row(x)];
          // A cell already numbered by another ALS becomes 9. The set number below has no such
          // mark, and the later ALS wins.
          cell = (cell && cell != n) ? 9 : (u8)n;
        }
      }
      g_als_set_number[set] = (u8)n;
    }
    n++;
  }
}
