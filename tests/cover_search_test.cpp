/*
 * Tests the engine's search for covering sets: choosing the next set, replaying a list of sets
 * over a ring of perms, and storing, picking and ranking results. The engine works on global
 * state, so a test writes grid, flags, footprint, ring or current record by hand, calls the engine
 * and reads the globals back. Where a grid is used, grid_of comes first, because the sets and
 * candidate bits are built from it; footprint and ring are laid on top. Choices on random grids
 * are compared with a brute-force count, while the other tests use small positions whose outcome
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/search_words.h"
#include "tests/kept_words.h"
#include "tests/cand_index.h"

namespace {

// Set numbers used here: 0 to 80 are row and digit, 162 to 242 are cells. Below 162 and from 243
// up, s % 9 is the digit index, which the filter test relies on.
int row_set(int r, int d) { return 9 * r + d; }
int cell_set(int r, int c) { return 162 + 9 * r + c; }

class CoverSearch : public ::testing::Test {
  // As a member it is constructed before SetUp and destroyed after TearDown, so its lifetime
  // encloses both.
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    g_chaos_kind = 0;
    reset_search_words();
  }
  void TearDown() override {
    g_stop_request = 1;
    g_filter_digit = 0;
    // Bit 2 switches the filter off, as DigitFilterRules checks, so a mode set by one test does
    // not limit the choices of the next.
    g_digit_filter = 4;
    g_chaos_flags = 0;
    g_perm_head = g_perm_tail = g_perm_prev_head = g_perm_wrap = 0;
    std::memset(g_grid, 2, sizeof g_grid);
    reset_paths();
  }
  // Makes exactly the listed candidates live. The grid must be complete before rebuild_model; a
  // test that edits g_grid afterwards has to rebuild again before sizes and bits match.
  static void grid_of(const std::vector<int>& live) {
    std::memset(g_grid, 0, sizeof g_grid);
    for (int c : live) g_grid[c] = 2;
    rebuild_model();
    reset_perm_search(0);
  }
  // Lays the perms from slot 0 with head at 0 and tail one past the last. Head equal to tail means
  // an empty ring, so one blank CandBits is still one perm. The size is not checked; callers keep
  // the list short.
  static void ring_of(const std::vector<CandBits>& perms) {
    g_perm_wrap = 0;
    g_perm_head = g_perm_prev_head = 0;
    for (size_t i = 0; i < perms.size(); i++) g_perm_ring[i] = perms[i];
    g_perm_tail = (u32)perms.size();
  }
  // Every set the chooser would take, one after another.
  static std::vector<int> all_choices() {
    std::vector<int> out;
    // SETS_ADDED is both the exclusion mask and the mark put on each returned set, so no set comes
    // back twice and the loop ends at -1.
    for (int s; (s = choose_next_set(SETS_ADDED, 0)) >= 0;) {
      out.push_back(s);
      g_set_search_flags[s] |= SETS_ADDED;
    }
    // Takes the marks off again, so the function can be called repeatedly on the same state and
    // its counts compared.
    for (int s : out) g_set_search_flags[s] &= (u8)~SETS_ADDED;
    return out;
  }
};

// The first `digits` digits in all nine cells of row r: row_of_cells(0, 3) gives 27 candidates.
std::vector<int> row_of_cells(int r, int digits) {
  std::vector<int> v;
  for (int c = 0; c < 9; c++)
    for (int d = 0; d < digits; d++) v.push_back(cand(r, c, d));
  return v;
}

TEST_F(CoverSearch, EmptyFootprintLeavesOnlyFlaggedSets) {
  grid_of(row_of_cells(0, 3));
  ring_of({CandBits{}});
  // No set touches an empty footprint, so there is no choice until a set carries SETS_ALWAYS.
  EXPECT_EQ(choose_next_set(0, 0), -1);
  g_set_search_flags[cell_set(0, 4)] |= SETS_ALWAYS;
  EXPECT_EQ(choose_next_set(0, 0), cell_set(0, 4));
  g_set_search_flags[cell_set(0, 4)] &= (u8)~SETS_ALWAYS;
  // The list chooser takes the listed set with the fewest candidates.
  g_grid[cand(0, 5, 2)] = 0;
  rebuild_model();
  reset_perm_search(0);
  ring_of({CandBits{}});
  // Sizes in list order are 3, 9, 2 and 3. All four entries give the cell of 2; the first two give
  // the cell of 3 under either tie rule, as 3 and 9 do not tie.
  const i16 list[] = {(i16)cell_set(0, 1), (i16)row_set(0, 0), (i16)cell_set(0, 5), (i16)cell_set(0, 6)};
  std::memcpy(g_chaos_cur_sets, list, sizeof list);
  EXPECT_EQ(choose_next_set_from_list(0, 4, CHOOSE_TIE_FIRST), cell_set(0, 5));
  EXPECT_EQ(choose_next_set_from_list(0, 2, CHOOSE_TIE_FIRST), cell_set(0, 1));
  EXPECT_EQ(choose_next_set_from_list(0, 2, CHOOSE_TIE_LAST), cell_set(0, 1));
  EXPECT_EQ(choose_next_set_from_list(0, 0, 0), -1);
}

TEST_F(CoverSearch, DigitFilterRules) {
  std::vector<int> live;
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      for (int d = 3; d < 6; d++) live.push_back(cand(r, c, d));
  grid_of(live);
  // Everything is in the footprint and the ring is empty: every set costs 0.
  for (int b = 0; b < g_bit_count; b++) cb_set(g_perm_footprint, b);
  g_perm_head = g_perm_tail = 0;
  size_t unfiltered = all_choices().size();
  // The nine cells of one box with three digits fill 9 row sets, 9 column sets, 9 cells and 3 box
  // sets, 30 in all, so the filtered counts below are clearly smaller.
  ASSERT_GT(unfiltered, 20u);
  g_filter_digit = 5;
  g_digit_filter = 3 | 1u << (6 + 4);  // truth mode, digit 5
  for (int s : all_choices()) {
    EXPECT_TRUE(s < 162 || s >= 243) << s;
    EXPECT_EQ(s % 9, 4) << s;
  }
  // Digit 5 alone leaves its three rows, three columns and one box; the cells drop out.
  EXPECT_EQ(all_choices().size(), 3u + 3u + 1u);
  // Digit n has bit 6 + n - 1. With 4 and 5 hidden, the only house sets left are those of digit 6,
  // index 5; cells are not checked here.
  g_digit_filter = 2 | 1u << (6 + 4) | 1u << (6 + 3);  // hide digits 4 and 5
  for (int s : all_choices()) {
    bool house = s < 162 || s >= 243;
    if (house) {
      EXPECT_EQ(s % 9, 5) << s;
    }
  }
  // Bit 2 set: no filter at all.
  g_digit_filter = 4 | 3 | 1u << (6 + 4);
  EXPECT_EQ(all_choices().size(), unfiltered);
  // Without a digit the modes do nothing.
  g_filter_digit = 0;
  g_digit_filter = 3;
  EXPECT_EQ(all_choices().size(), unfiltered);
  // Sets of one candidate are left out with the singles option.
  g_grid[cand(0, 0, 4)] = 0;
  g_grid[cand(0, 0, 5)] = 0;
  rebuild_model();
  for (int b = 0; b < g_bit_count; b++) cb_set(g_perm_footprint, b);
  g_logic_opts = LOGIC_SKIP_SINGLES;
  for (int s : all_choices()) EXPECT_GT(g_set_size[s], 1) << s;
}

// Extensions of one set over the ring, as the exactly-one rule counts them.
long oracle_cost(int s, long weight) {
  long sum = 0;
  int out = 0;
  CandBits inside{};
  for (int b = 0; b < g_bit_count; b++) {
    if (!cb_test(g_set_bits[s], b)) continue;
    if (cb_test(g_perm_footprint, b))
      cb_set(inside, b);
    else
      out++;
  }
  for (u32 i = g_perm_head; i != g_perm_tail; i++) {
    int held = 0;
    for (int b = 0; b < g_bit_count; b++) held += cb_test(inside, b) && cb_test(g_perm_ring[i], b);
    sum += (held == 1 ? 1 : held == 0 ? out : 0) * weight;
  }
  return sum;
}

TEST_F(CoverSearch, ChoiceIsTheCheapestSetUnderEachTieRule) {
  // The fixed seed makes each run draw the same grids, so a failing round and mode can be
  // repeated.
  std::mt19937 rng(2103);
  for (int round = 0; round < 20; round++) {
    std::vector<int> live;
    for (int k = 0; k < NCANDS; k++)
      if (rng() % 100 < 12) live.push_back(k);
    grid_of(live);
    // A footprint of some sets and perms that pick within it.
    for (int k = 0; k < 3; k++) {
      int s = (int)(rng() % NHOUSES);
      for (int q = 0; q < 5; q++) g_perm_footprint.q[q] |= g_set_bits[s].q[q];
    }
    std::vector<int> foot;
    for (int b = 0; b < g_bit_count; b++)
      if (cb_test(g_perm_footprint, b)) foot.push_back(b);
    std::vector<CandBits> perms(1 + rng() % 40);
    for (CandBits& p : perms) {
      p = CandBits{};
      // The check for an empty footprint also prevents a modulo by zero. Draws may coincide, so a
      // perm holds one to three candidates.
      for (int k = 0; k < 3 && !foot.empty(); k++) cb_set(p, foot[rng() % foot.size()]);
    }
    ring_of(perms);
    // Runs before the bits are set by hand because it fills g_chaos_marked from the grid.
    marked_cands_bits();
    for (int b = 0; b < g_bit_count; b += 7) cb_set(g_chaos_marked, b);
    // The low two bits of mode pick the tie rule; bit 2 raises the weight of sets with a marked
    // candidate from 3 to 5. A marked set of 2 extensions then costs 10 and loses to an unmarked
    // one of 3 at 9, though it wins 6 to 9 without the bit.
    for (int mode = 0; mode < 8; mode++) {
      SCOPED_TRACE(testing::Message() << "round " << round << " mode " << mode);
      long best = -1;
      std::vector<int> ties;
      for (int s = 0; s < NHOUSES; s++) {
        bool touches = false, marked = false;
        for (int q = 0; q < 5; q++) {
          touches |= (g_set_bits[s].q[q] & g_perm_footprint.q[q]) != 0;
          marked |= (g_set_bits[s].q[q] & g_chaos_marked.q[q]) != 0;
        }
        if (!touches || (g_set_search_flags[s] & 1)) continue;
        long c = oracle_cost(s, (mode & 4) && marked ? 5 : 3);
        if (best < 0 || c < best) {
          best = c;
          ties.clear();
        }
        if (c == best) ties.push_back(s);
      }
      int got = choose_next_set(SETS_EMPTY, mode);
      if (ties.empty()) {
        EXPECT_EQ(got, -1);
        continue;
      }
      // Ties are in ascending set order. For sizes 3, 2, 4, 4, 2, mode 0 wants the first, 1 the
      // fifth, 2 the second (smallest, earliest) and 3 the fourth (largest, latest); the strict <
      // and the >= make that difference.
      int want = ties.front();
      switch (mode & 3) {
        case 1: want = ties.back(); break;
        case 2:
          for (int s : ties)
            if (g_set_size[s] < g_set_size[want]) want = s;
          break;
        case 3:
          for (int s : ties)
            if (g_set_size[s] >= g_set_size[want]) want = s;
          break;
      }
      EXPECT_EQ(got, want);
    }
  }
}

TEST_F(CoverSearch, ReplayCodes) {
  // A cell of two candidates that are both assignment targets: the cell
  // removes both empty start perms at once.
  grid_of({cand(0, 0, 0), cand(0, 0, 1), cand(4, 4, 4), cand(4, 4, 5), cand(4, 5, 4)});
  g_chaos_kind = 1;
  cb_zero(g_chaos_current.assign_mask);
  cb_set(g_chaos_current.assign_mask, g_cand_bit[cand(0, 0, 0)]);
  cb_set(g_chaos_current.assign_mask, g_cand_bit[cand(0, 0, 1)]);
  g_chaos_cur_sets[0] = (i16)cell_set(0, 0);
  g_chaos_cur_sets[1] = (i16)cell_set(4, 4);
  EXPECT_EQ(replay_set_list(2, 0), 0);
  // The replay stops at the set that empties the ring, so the second listed cell is not added.
  EXPECT_EQ(g_chaos_set_count, 1);
  EXPECT_EQ(g_chaos_sets[0], cell_set(0, 0));
  EXPECT_TRUE(g_set_search_flags[cell_set(0, 0)] & SETS_ADDED);
  EXPECT_EQ(g_set_perm_count[cell_set(0, 0)], 0);
  // Nothing listed that may be added.
  EXPECT_EQ(replay_set_list(0, 0), REPLAY_NO_SET);
  // No target, no start perm: the first extension fails.
  cb_zero(g_chaos_current.assign_mask);
  EXPECT_EQ(replay_set_list(2, 0), REPLAY_EXTEND_FAILED);
  // With retrace mode on, only target n starts a perm.
  g_chaos_retrace_mode = 1;
  cb_set(g_chaos_current.assign_mask, g_cand_bit[cand(0, 0, 0)]);
  cb_set(g_chaos_current.assign_mask, g_cand_bit[cand(4, 4, 4)]);
  g_chaos_cur_sets[0] = (i16)cell_set(4, 4);
  // Targets count from 0, so node 1 is the candidate in r5c5. One perm survives that cell and the
  // list is used up, hence REPLAY_NO_SET rather than 0.
  EXPECT_EQ(replay_set_list(1, 1), REPLAY_NO_SET);
  EXPECT_EQ(g_set_perm_count[cell_set(4, 4)], 1);  // r5c5 = 6 only: 5 assumed false
  EXPECT_EQ(g_chaos_set_count, 1);
  g_chaos_retrace_mode = 0;
}

// Without a start perm there is nothing to refute: a virtual set, which the
// replay adds without extending, leaves the ring as empty as it found it.
TEST_F(CoverSearch, ReplayWithoutATargetIsNeverARefutation) {
  grid_of({cand(0, 0, 0), cand(0, 0, 1), cand(4, 4, 4), cand(4, 4, 5)});
  // The true flag gives SET_V1 its one member when the model is rebuilt; the assertion below makes
  // sure the virtual set is really there to be added.
  g_grid[cand(4, 4, 4)] |= GRID_TRUE;
  rebuild_model();
  reset_perm_search(0);
  ASSERT_EQ(g_set_size[SET_V1], 1);
  g_chaos_cur_sets[0] = (i16)SET_V1;
  g_chaos_cur_sets[1] = (i16)cell_set(0, 0);
  struct Case {
    // The cases with a target set just one, so only node 0 exists and nodes 3 and 2 start nothing.
    int kind, retrace_mode, node;
    bool with_target;
  } cases[] = {{0, 0, 0, false}, {1, 0, 0, false}, {0, 1, 0, false}, {0, 1, 3, true}, {1, 1, 2, true}};
  for (const Case& c : cases) {
    g_chaos_kind = c.kind;
    g_chaos_retrace_mode = c.retrace_mode;
    // Clears both masks, so a target from the previous case cannot start a perm in this one.
    std::memset(&g_chaos_current, 0, sizeof g_chaos_current);
    CandBits& targets = c.kind == 0 ? g_chaos_current.elim_mask : g_chaos_current.assign_mask;
    // With a target, node n names one that does not exist.
    if (c.with_target) cb_set(targets, g_cand_bit[cand(0, 0, 0)]);
    // Sets added by an earlier case would be passed over, so every case starts with none marked.
    for (int s = 0; s < NSETS; s++) g_set_search_flags[s] &= (u8)~SETS_ADDED;
    EXPECT_EQ(replay_set_list(2, c.node), REPLAY_EXTEND_FAILED) << c.kind << " " << c.retrace_mode << " " << c.node;
    EXPECT_EQ(g_chaos_set_count, 0);
  }
  g_chaos_retrace_mode = 0;
}

TEST_F(CoverSearch, ReplayGivesUpPastItsPermLimit) {
  // Six cells of nine candidates: every cell multiplies the perms by nine.
  std::vector<int> live = {cand(8, 8, 0), cand(8, 8, 1)};
  for (int k = 0; k < 6; k++)
    for (int d = 0; d < 9; d++) live.push_back(cand(k, k, d));
  grid_of(live);
  g_chaos_kind = 1;
  cb_zero(g_chaos_current.assign_mask);
  cb_set(g_chaos_current.assign_mask, g_cand_bit[cand(8, 8, 0)]);
  int n = 0;
  for (int k = 0; k < 6; k++) g_chaos_cur_sets[n++] = (i16)cell_set(k, k);
  EXPECT_EQ(replay_set_list(n, 0), REPLAY_TOO_MANY);
  EXPECT_EQ(g_chaos_set_count, 6);
  // The cells share no candidates, so the fifth leaves 9^5 = 59049 perms. The sixth would need
  // 531441 and passes the limit, yet it is counted among the sets.
  EXPECT_EQ(g_set_perm_count[g_chaos_sets[4]], 59049);
}

TEST_F(CoverSearch, StepHistoryListsNewCandidatesWithTheirStep) {
  grid_of(row_of_cells(0, 3));
  chaos_lists_clear();
  cb_zero(g_perm_missed);
  cb_zero(g_perm_inter);
  g_perm_new_count = 12;
  g_perm_elim_count = 300;
  g_perm_assign_count = 1;
  cb_set(g_perm_missed, 3);
  record_search_step();
  // Bit 3 is still set from the first step, so only bit 5 may be listed as new in the second.
  cb_set(g_perm_missed, 5);
  cb_set(g_perm_inter, 7);
  record_search_step();
  EXPECT_EQ(g_chaos_step_count, 2);
  EXPECT_EQ(g_chaos_step_perms[0], 12);
  EXPECT_EQ(g_chaos_step_elims[1], 300);  // past a byte
  ASSERT_EQ(g_chaos_new_elim_count, 2);
  EXPECT_EQ(g_chaos_new_elims[0], g_bit_cand[3]);
  EXPECT_EQ(g_chaos_new_elim_steps[0], 0);
  EXPECT_EQ(g_chaos_new_elims[1], g_bit_cand[5]);
  EXPECT_EQ(g_chaos_new_elim_steps[1], 1);
  ASSERT_EQ(g_chaos_new_assign_count, 1);
  EXPECT_EQ(g_chaos_new_assigns[0], g_bit_cand[7]);
  // Steps stop at 299; a step number past 255 is kept whole.
  for (int k = 0; k < 400; k++) {
    cb_set(g_perm_missed, 8 + k % 19);
    // Two steps are already recorded, so k = 290 is step 292. The loop's other bits run from 8 to
    // 26, within the 27 candidates of this grid.
    if (k == 290) cb_set(g_perm_inter, 1);
    record_search_step();
  }
  EXPECT_EQ(g_chaos_step_count, MAX_CHAOS_STEPS);
  EXPECT_EQ(g_chaos_new_assign_steps[1], 292);
  chaos_lists_clear();
  EXPECT_EQ(g_chaos_step_count, 0);
  EXPECT_EQ(g_chaos_new_elim_count, 0);
}

// Fills the current record as a search would leave it. Kind 0 puts the bit in the elimination
// mask, other kinds in the assignment mask. Sets are numbered from 10, so four sets are 10 to 13;
// with sets = 0 the list is left for the caller to fill.
void make_current(int kind, int target, int sets, int max_perms, int elim_bit) {
  g_chaos_kind = kind;
  g_chaos_target = target;
  g_chaos_current.max_perms = max_perms;
  cb_zero(g_chaos_current.elim_mask);
  cb_zero(g_chaos_current.assign_mask);
  cb_set(kind ? g_chaos_current.assign_mask : g_chaos_current.elim_mask, elim_bit);
  g_chaos_current.first_elim = (i16)elim_bit;
  for (int k = 0; k < sets; k++) g_chaos_cur_sets[k] = (i16)(k + 10);
}

TEST_F(CoverSearch, ResultStoreKeepsOneOfEachAndGuardsItsSize) {
  grid_of(row_of_cells(0, 3));
  make_current(0, 1, 4, 99, 2);
  EXPECT_EQ(chaos_result_add(4, ~12), 1);
  // The start value is not part of the comparison: the call still returns 1, but the first record
  // and its ~12 stay.
  EXPECT_EQ(chaos_result_add(4, 7), 1);  // same sets count, perms, kind and mask
  EXPECT_EQ(g_chaos_result_count, 1);
  EXPECT_EQ(g_chaos_results[0].start, ~12);
  EXPECT_EQ(g_chaos_results[0].sets[3], 13);
  make_current(0, 1, 4, 99, 3);
  chaos_result_add(4, 7);
  make_current(1, 1, 4, 99, 3);
  chaos_result_add(4, 7);
  EXPECT_EQ(g_chaos_result_count, 3);
  // A list longer than a record holds is cut to 199 sets.
  make_current(0, 2, 0, 5, 4);
  for (int k = 0; k < NSETS; k++) g_chaos_cur_sets[k] = (i16)(k % 300);
  chaos_result_add(250, 0);
  EXPECT_EQ(g_chaos_results[3].set_count, 199);
  for (int k = 0; k < 200; k++) {
    // A different perm limit each time keeps the records distinct, so the store fills up instead
    // of dropping duplicates.
    make_current(0, 1, 1, 1000 + k, 1);
    chaos_result_add(1, 0);
  }
  EXPECT_EQ(g_chaos_result_count, MAX_CHAOS_RESULTS);
  EXPECT_EQ(chaos_result_add(1, 0), 0);
}

TEST_F(CoverSearch, PickRules) {
  grid_of(row_of_cells(0, 3));
  struct R {
    int target, sets, elim_bit;
  } rs[] = {{1, 5, 0}, {1, 3, 1}, {2, 4, 2}, {3, 2, 3}, {1, 3, 4}};
  for (const R& r : rs) {
    make_current(0, r.target, r.sets, r.sets * 10 + r.elim_bit, r.elim_bit);
    chaos_result_add(r.sets, 0);
  }
  ASSERT_EQ(g_chaos_result_count, 5);
  auto picked = [] {
    std::vector<int> v;
    // The picks point into g_chaos_results, so the subtraction gives the store index.
    for (int i = 0; i < g_chaos_pick_count; i++) v.push_back((int)(g_chaos_picks[i] - g_chaos_results));
    return v;
  };
  g_chaos_flags = CHAOS_MULTI_PICK;
  chaos_results_pick();
  EXPECT_EQ(picked(), (std::vector<int>{3, 2}));
  g_chaos_flags = CHAOS_TMARKS;
  chaos_results_pick();
  EXPECT_EQ(picked(), (std::vector<int>{1, 4, 0}));
  g_chaos_flags = CHAOS_TMARKS | CHAOS_MULTI_PICK;
  chaos_results_pick();
  // With both flags the two ordered lists alternate, single target first: 1, 4, 0 and 3, 2 become
  // 1, 3, 4, 2, 0.
  EXPECT_EQ(picked(), (std::vector<int>{1, 3, 4, 2, 0}));
  // Focus on the candidate of bit 4, or on its digit.
  g_chaos_flags = CHAOS_TMARKS | CHAOS_MULTI_PICK | CHAOS_FOCUS;
  g_chaos_cand_1 = g_bit_cand[4];
  chaos_results_pick();
  EXPECT_EQ(picked(), (std::vector<int>{4}));
  // A complemented, hence negative, value focuses on a digit instead of a candidate: digit index 1
  // is stored as -2.
  g_chaos_cand_1 = (i16)~(g_bit_cand[4] % 9);
  chaos_results_pick();
  for (int k : picked()) EXPECT_EQ(g_bit_cand[g_chaos_results[k].first_elim] % 9, g_bit_cand[4] % 9);
  g_chaos_flags = CHAOS_MULTI_PICK | CHAOS_MULTI_FOCUS;
  g_chaos_cand_n = g_bit_cand[2];
  chaos_results_pick();
  EXPECT_EQ(picked(), (std::vector<int>{2}));
  // Only single-target results and the multi flag alone: nothing.
  g_chaos_result_count = 0;
  make_current(0, 1, 2, 1, 1);
  chaos_result_add(2, 0);
  g_chaos_flags = CHAOS_MULTI_PICK;
  chaos_results_pick();
  EXPECT_EQ(g_chaos_pick_count, 0);
  // Loading a pick makes it current.
  g_chaos_flags = CHAOS_TMARKS;
  chaos_results_pick();
  // A value no result here has, so the check below shows that loading writes the kind back.
  g_chaos_kind = 5;
  ASSERT_EQ(chaos_result_load(0), &g_chaos_results[0]);
  EXPECT_EQ(g_chaos_kind, 0);
  EXPECT_EQ(g_chaos_current.set_count, 2);
  EXPECT_EQ(g_chaos_cur_sets[1], 11);
  EXPECT_EQ(chaos_result_load(1), nullptr);
}

TEST_F(CoverSearch, BestRetracedResult) {
  grid_of(row_of_cells(0, 3));
  chaos_best_reset();
  g_chaos_kind = 0;
  // Stands in for a finished retrace. Eliminations take bits from 0 and assignments from 20, so
  // the two masks stay apart in the 27 candidates for the counts used here.
  auto retrace = [](int sets, int elims, int assigns) {
    g_chaos_set_count = sets;
    for (int k = 0; k < sets; k++) g_chaos_sets[k] = (i16)(k < 9 ? cell_set(0, k) : row_set(0, k - 9));
    cb_zero(g_perm_missed);
    cb_zero(g_perm_inter);
    for (int b = 0; b < elims; b++) cb_set(g_perm_missed, b);
    for (int b = 0; b < assigns; b++) cb_set(g_perm_inter, 20 + b);
    g_perm_elim_count = elims;
    g_perm_assign_count = assigns;
  };
  retrace(3, 0, 0);
  // Nothing eliminated and no best yet gives 0. In the elimination cases after it, 1 is returned
  // even when the older best is kept, so the tag tells which one won.
  EXPECT_EQ(keep_best_chaos_result(1), 0);
  retrace(5, 2, 0);
  EXPECT_EQ(keep_best_chaos_result(1), 1);
  EXPECT_EQ(g_chaos_best.set_count, 5);
  EXPECT_EQ(g_chaos_best.elims, 2);
  retrace(4, 1, 0);  // fewer sets: replaces
  EXPECT_EQ(keep_best_chaos_result(2), 1);
  EXPECT_EQ(g_chaos_best.tag, 2);
  retrace(5, 1, 0);  // one more set, no more eliminations: kept
  EXPECT_EQ(keep_best_chaos_result(3), 1);
  EXPECT_EQ(g_chaos_best.tag, 2);
  retrace(5, 3, 0);  // one more set, more eliminations: replaces
  EXPECT_EQ(keep_best_chaos_result(4), 1);
  EXPECT_EQ(g_chaos_best.tag, 4);
  retrace(7, 9, 0);  // two more sets: kept
  EXPECT_EQ(keep_best_chaos_result(5), 1);
  EXPECT_EQ(g_chaos_best.tag, 4);
  // The union also takes in the retrace that was not kept: its bits 0 to 8 cover those of the
  // earlier ones.
  EXPECT_EQ(popcount_bits(&g_chaos_all_elims), 9);
  // Assignment searches compare the best's kind value.
  chaos_best_reset();
  g_chaos_kind = 2;
  retrace(3, 0, 2);
  EXPECT_EQ(keep_best_chaos_result(6), 1);
  EXPECT_EQ(g_chaos_best.kind_value, 2);
  retrace(3, 0, 1);
  EXPECT_EQ(keep_best_chaos_result(7), 0);
  EXPECT_EQ(g_chaos_best.tag, 6);
}

TEST_F(CoverSearch, StatusUpdatePostsThePanel) {
  g_chaos_kept_count = 4;
  g_perm_new_count = 17;
  search_status_update(9);
  // The words are, in order, the argument, the kept count and the number of new perms; one update
  // makes one gui_callback call.
  EXPECT_EQ(g_chaos_status[0], 9);
  EXPECT_EQ(g_chaos_status[1], 4);
  EXPECT_EQ(g_chaos_status[2], 17);
  EXPECT_EQ(headless_call_count("gui_callback"), 1);
  clear_cand_scores();
  g_cand_scores[5] = 3;
  clear_cand_scores();
  EXPECT_EQ(g_cand_scores[5], 0);
}

TEST_F(CoverSearch, MarkedCandidatesFollowTheTemporaryGridFlag) {
  grid_of(row_of_cells(0, 3));
  // The flag is added with |= so the candidate stays live, and the bit numbers from grid_of still
  // hold because the model is not rebuilt.
  g_grid[cand(0, 2, 1)] |= GRID_TEMP;
  marked_cands_bits();
  EXPECT_EQ(popcount_bits(&g_chaos_marked), 1);
  EXPECT_TRUE(cb_test(g_chaos_marked, g_cand_bit[cand(0, 2, 1)]));
}

}  // namespace
