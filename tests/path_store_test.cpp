/*
 * Exercises the path store and the edits that act on it: adding truth and cover sets, refusing
 * repeats, filling up, listing, cleaning, swapping, undoing and running set commands. The tests
 * work on engine globals, so the fixture first puts the grid, the record pool, the edit buffer and
 * the option words into a known state. Sets pass through three forms that must agree: bit pairs in
 * a shared pool or the edit buffer, index lists built from them, and a candidate mask mirrored by
 * a flag in the grid. g_base_bits, g_cover_bits and g_cur_mask point at whichever pair and mask
 * are being edited, so many tests check the pointers as well as the contents. The later fixture
 * adds a picked candidate for the numbered commands, and the last test runs the gui_ entry points
 * against a held engine lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"

namespace {

// The tests number things from zero: a candidate is 81*row + 9*column + digit, a row set 9*row +
// digit, a column set 81 + 9*column + digit, a cell set 162 + 9*row + column, a box set 243 +
// 9*box + digit. So r2c1 digit 5 is candidate 85, and it lies in row set 13, column set 85 and
// cell set 171.
class PathStore : public ::testing::Test {
  // As a fixture member this is constructed before SetUp runs and destroyed after TearDown, so its
  // lifetime encloses every change a test makes to the globals.
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    std::memset(g_grid, 2, sizeof g_grid);
    // Must follow the grid fill, because the sets' live members are derived from the grid. Tests
    // that blank grid cells call it again for the same reason.
    rebuild_model();
    reset_paths();
    // An empty store: no record or set bits left by an earlier search.
    std::memset(g_paths, 0, 8 * sizeof g_paths[0]);
    std::memset(g_path_setbits, 0, sizeof g_path_setbits);
    reset_edit_buffer();
    std::memset(g_saved_base_bits.bytes, 0, SETBITS_BYTES);
    std::memset(g_saved_cover_bits.bytes, 0, SETBITS_BYTES);
    std::memset(g_cand_sel, 0, sizeof g_cand_sel);
    g_logic_opts = LOGIC_TRUTH_ENTRY;
    g_vset_rank = 0;
    g_link_view_opts = 0;
    g_stop_request = 0;
    g_request_a = 0;
    g_pick_row = g_pick_col = g_pick_digit = 0;
    g_pick_cand = 0;
    // Candidate 0 is a real candidate, so "no hit" needs -1 here.
    g_hit_cand = -1;
  }
  void TearDown() override {
    reset_paths();
    reset_edit_buffer();
    g_logic_opts = LOGIC_TRUTH_ENTRY;
    g_request_a = 0;
    g_stop_request = 1;
  }
  // Scans upwards from set 0, so the result is in ascending order without repeats, and expected
  // vectors have to be written in that order.
  static std::vector<int> sets_of(const u8* bits) {
    std::vector<int> out;
    for (int s = 0; s < NSETS; s++)
      if (setbit_test(bits, s)) out.push_back(s);
    return out;
  }
  static std::vector<LogLine> log() { return headless_log(); }
};

// In these cases a one-set signature has one bit in each of three 21-bit lanes starting at bits 0,
// 21 and 42. Sets 0 and 15 share the first bit but differ in the other two lanes, which keeps
// their signatures apart.
TEST_F(PathStore, SignatureBitsOfSingleSets) {
  const struct {
    i16 set;
    u64 sig;
  } cases[] = {
      {0, 1ull << 0 | 1ull << 21 | 1ull << 42},
      {15, 1ull << 0 | 1ull << 22 | 1ull << 43},
      {324, 1ull << 20 | 1ull << 41 | 1ull << 62},
  };
  for (const auto& c : cases) {
    // Taken before the call because add_path raises the count; n is then the index of the new
    // record and of its signature.
    int n = g_path_count;
    ASSERT_EQ(add_path(&c.set, nullptr, 1, 0, 2), PATH_STORED);
    EXPECT_EQ(g_path_sigs[n], c.sig) << c.set;
  }
}

// Modes 1 and 2 both compare truths with the stored paths, while mode 0 skips the comparison.
// Covers play no part: {0, 81} counts as a duplicate even with set 200 in place of 9 and 10.
TEST_F(PathStore, DuplicateSupersetAndSubsetResults) {
  const i16 truths[] = {0, 81, 170};
  const i16 covers_a[] = {9, 10};
  const i16 covers_b[] = {200};
  ASSERT_EQ(add_path(truths, covers_a, 2, 2, 2), PATH_STORED);
  EXPECT_EQ(g_paths[0].flags, PATH_IS_STORED);
  // Rank is covers less truths: 2 - 2 = 0 here, and 0 - 1 = -1 for the single truth stored further
  // down.
  EXPECT_EQ(g_paths[0].rank, 0);
  EXPECT_EQ(g_paths[0].cover_count, 2);
  EXPECT_EQ(sets_of(g_path_setbits + g_paths[0].base_bits), (std::vector<int>{0, 81}));
  EXPECT_EQ(sets_of(g_path_setbits + g_paths[0].cover_bits), (std::vector<int>{9, 10}));
  // Same truths, other covers: a duplicate, nothing stored.
  EXPECT_EQ(add_path(truths, covers_b, 2, 1, 2), PATH_DUPLICATE);
  EXPECT_EQ(add_path(truths, covers_b, 2, 1, 1), PATH_DUPLICATE);
  EXPECT_EQ(g_path_count, 1);
  // Contains an earlier path.
  EXPECT_EQ(add_path(truths, nullptr, 3, 0, 2), PATH_SUPERSET);
  EXPECT_EQ(g_path_count, 1);
  // A subset is stored.
  EXPECT_EQ(add_path(truths + 1, nullptr, 1, 0, 2), PATH_STORED);
  EXPECT_EQ(g_path_count, 2);
  EXPECT_EQ(g_paths[1].rank, -1);
  EXPECT_EQ(g_paths[1].base_list, PATH_LIST_START);
  EXPECT_EQ(g_paths[1].cover_list, PATH_LIST_START);
  // Two stored paths have used two pairs of the bit pool, so the refused calls in between reserved
  // no space.
  EXPECT_EQ(g_setbits_next, 2 * SETBITS_PAIR);
  // Without the test the same truths are stored again.
  EXPECT_EQ(add_path(truths, nullptr, 2, 0, 0), PATH_STORED);
  EXPECT_EQ(g_path_count, 3);
}

// Skipping the comparison for a new path must not hide that path from later comparisons; its
// signature and bits have to be recorded all the same.
TEST_F(PathStore, PathStoredWithoutTheTestIsStillFoundLater) {
  const i16 truths[] = {5, 100};
  ASSERT_EQ(add_path(truths, nullptr, 2, 0, 0), PATH_STORED);
  EXPECT_EQ(add_path(truths, nullptr, 2, 0, 2), PATH_DUPLICATE);
}

// The last argument is the length of the whole list, and the tail is the element just after the
// truths. With 3 truths of 4 that is list[3] = 700; with 4 of 4 it would be list[4], past the end,
// so the tail becomes -1.
TEST_F(PathStore, ChainKeepsTruthsAndReadsTheTailOnlyInsideTheList) {
  const i16 list[] = {3, 90, 180, 700};
  ASSERT_EQ(add_path(list, nullptr, 3, 0, PATH_CHAIN, 4), PATH_STORED);
  EXPECT_EQ(g_paths[0].chain_count, 3);
  EXPECT_EQ(g_paths[0].truth_chain[2], 180);
  EXPECT_EQ(g_paths[0].chain_tail, 700);
  EXPECT_EQ(g_paths[0].flags, PATH_CHAIN | PATH_IS_STORED);
  // Contains the three truths stored just before and is still accepted, so this mode makes no
  // superset test.
  ASSERT_EQ(add_path(list, nullptr, 4, 0, PATH_CHAIN, 4), PATH_STORED);
  EXPECT_EQ(g_paths[1].chain_tail, -1);
}

TEST_F(PathStore, FullStoreLogsStopsAndStoresNoMore) {
  const i16 t[] = {0};
  // Mode 0 is needed to fill the store with copies of one truth, since a comparing mode would
  // refuse the second copy. The loop stops one short so that the state just before the limit can
  // be checked.
  for (int i = 0; i < MAX_PATHa - 1; i++) ASSERT_EQ(add_path(t, nullptr, 1, 0, 0), PATH_STORED);
  EXPECT_EQ(g_stop_request.load(), 0);
  EXPECT_EQ(headless_log_text(), "");
  // The path that takes the last slot is still stored and reported as such, yet it is this call
  // that logs the error and raises the stop request, not the first refused one.
  ASSERT_EQ(add_path(t, nullptr, 1, 0, 0), PATH_STORED);
  EXPECT_EQ(g_path_count, MAX_PATHa);
  EXPECT_EQ(g_stop_request.load(), 1);
  ASSERT_EQ(log().size(), 1u);
  EXPECT_EQ(log()[0].text, "MAX_PATHa\n");
  EXPECT_EQ(log()[0].flags, LOG_ERROR);
  EXPECT_EQ(new_path(1), 0);
  EXPECT_EQ(add_path(t, nullptr, 1, 0, 0), PATH_STORE_FULL);
  // Returns 1 even with a full store, so callers cannot read that value as proof that a record was
  // added; the count shows that none was.
  EXPECT_EQ(add_edit_path(0, 1), 1);
  EXPECT_EQ(g_path_count, MAX_PATHa);
}

// A new path becomes the current one, and the editing pointers move into its record: the base half
// first, the cover half SETBITS_BYTES later. The selection mark of a set is dropped but its cover
// flag stays.
TEST_F(PathStore, NewPathPointsThePairAndMaskAtItsRecord) {
  g_set_flags[7] = SETF_SELECTED | SETF_COVER;
  ASSERT_EQ(new_path(1), 1);
  EXPECT_EQ(g_path_count, 1);
  EXPECT_EQ(g_cur_path, 0);
  EXPECT_EQ(g_base_bits, g_path_setbits);
  EXPECT_EQ(g_cover_bits, g_path_setbits + SETBITS_BYTES);
  EXPECT_EQ(g_cur_mask, g_paths[0].cand_mask);
  EXPECT_EQ(g_set_flags[7], SETF_COVER);
  EXPECT_EQ(g_request_a.load(), 0x1000u);
  EXPECT_EQ(g_paths[0].class_code, -1);
  ASSERT_EQ(new_path(1), 1);
  EXPECT_EQ(g_cur_path, 1);
  EXPECT_EQ(g_setbits_next, 2 * SETBITS_PAIR);
}

// A cleared new path in a reused record marks no candidate: neither the
// mask the record held nor the grid's path flags of the path shown before
// (a step save keeps the grid, a step load rebuilds the mask from it).
TEST_F(PathStore, ClearedNewPathMarksNoCandidate) {
  // Word 2 covers candidates 64 to 95, so 0x30 marks 68 and 69. The grid flags on 70 and 71 fall
  // in the same word, so a mask rebuilt from stale grid flags would show up in the check below
  // too.
  g_paths[0].cand_mask[2] = 0x30;
  g_grid[70] |= GRID_PATH;
  g_grid[71] = GRID_PLACED | GRID_PATH;
  ASSERT_EQ(new_path(1), 1);
  for (u32 w : g_paths[0].cand_mask) ASSERT_EQ(w, 0u);
  EXPECT_EQ(g_grid[70], GRID_LIVE);
  EXPECT_EQ(g_grid[71], GRID_PLACED);
}

// A path emptied of its sets, as a reused record or by "Clear All Logic",
// keeps no truth chain (drawn before the lists), name or texts of the logic
// it held.
TEST_F(PathStore, AnEmptiedPathKeepsNoChainNameOrText) {
  // Both ways of emptying a path run through the same checks. The path is stored anew for each
  // case, because the case before has already emptied the record.
  struct Case {
    const char* what;
    void (*empty)();
  };
  const Case cases[] = {
      {"new_path(1) on a reused record", [] {
         // Only the path count needs to start over; the record's old contents are what new_path
         // has to clear.
         reset_paths();
         ASSERT_EQ(new_path(1), 1);
       }},
      {"clear_all_logic", [] { clear_all_logic(0); }},
  };
  for (const Case& c : cases) {
    const i16 truths[] = {9 * 1 + 8, 81};
    reset_paths();
    ASSERT_EQ(add_path(truths, nullptr, 1, 0, PATH_CHAIN | PATH_KEEP, 2), PATH_STORED);
    ASSERT_EQ(g_paths[0].chain_count, 1);
    // clear_all_logic works on the current path, so record 0 has to be made current before it is
    // called.
    g_cur_path = 0;
    std::snprintf(g_path_names[0], PATH_NAME_SIZE, "Locked candidates, claiming");
    std::snprintf(g_path_texts[0], PATH_TEXT_SIZE, "r2c1 <> 9");
    std::snprintf(g_path_desc[0], PATH_DESC_SIZE, "r1c123<>9");
    c.empty();
    const PathRecord& p = g_paths[0];
    EXPECT_EQ(p.chain_count, 0) << c.what;
    EXPECT_EQ(p.flags & (PATH_CHAIN | PATH_KEEP), 0u) << c.what;
    // Record 0 has its base half at the very start of the pool, so the pool pointer itself serves
    // as its truth bits.
    EXPECT_EQ(sets_of(g_path_setbits), std::vector<int>{}) << c.what;
    EXPECT_STREQ(g_path_names[0], "") << c.what;
    EXPECT_STREQ(g_path_texts[0], "") << c.what;
    EXPECT_STREQ(g_path_desc[0], "") << c.what;
  }
}

// GBg turns the bit pair into index lists. Set 5 is on in both halves and goes to the bases alone,
// leaving 90 as the single cover, and the flag passed in lands on the listed cover but not on set
// 5.
TEST_F(PathStore, GbgListsASetInBothHalvesAsABaseOnly) {
  new_path(1);
  setbit_on(g_base_bits, 5);
  setbit_on(g_cover_bits, 5);
  setbit_on(g_cover_bits, 90);
  setbit_on(g_base_bits, 300);
  PathRecord& p = g_paths[0];
  // The lists begin at PATH_LIST_START, which is index 200 in the checks below. Both fields must
  // be set before GBg, as they tell it where to write.
  p.base_list = p.cover_list = PATH_LIST_START;
  GBg(&p, SETF_COVER);
  ASSERT_EQ(p.base_count, 2);
  EXPECT_EQ(g_base_lists[200], 5);
  EXPECT_EQ(g_base_lists[201], 300);
  ASSERT_EQ(p.cover_count, 1);
  EXPECT_EQ(g_cover_lists[200], 90);
  EXPECT_EQ(g_set_flags[90], SETF_COVER);
  EXPECT_EQ(g_set_flags[5], 0);
  // With this flag word the bases come out in descending order, 300 before 5. Code that reads the
  // list must not count on ascending order.
  GBg(&p, 0x10000000);
  EXPECT_EQ(g_base_lists[200], 300);
  EXPECT_EQ(g_base_lists[201], 5);
}

TEST_F(PathStore, GbgCutsLongListsWithItsMessages) {
  new_path(1);
  std::memset(g_base_bits, 0xff, SETBITS_BYTES);
  PathRecord& p = g_paths[0];
  p.base_list = p.cover_list = PATH_LIST_START;
  GBg(&p, 0);
  EXPECT_EQ(p.base_count, MAX_PATH_SETS);
  EXPECT_EQ(headless_log_text(), "GBg:sets>max sets\n");
  headless_reset();
  // The base bits have to be cleared first: a set that is on in both halves is listed as a base
  // only, so no cover would be left to overflow the second list.
  std::memset(g_base_bits, 0, SETBITS_BYTES);
  std::memset(g_cover_bits, 0xff, SETBITS_BYTES);
  GBg(&p, 0);
  EXPECT_EQ(p.cover_count, MAX_PATH_SETS);
  EXPECT_EQ(headless_log_text(), "GBg:lets>max lets\n");
}

// The bit alone is not enough for the virtual set to be listed. The first call finds no live
// member, rank 0 and the option off, and lists nothing; once all three are given, the same bit
// yields one base.
TEST_F(PathStore, GbgSetsTheVirtualTruthOnlyWhenItIsInUse) {
  new_path(1);
  PathRecord& p = g_paths[0];
  p.base_list = p.cover_list = PATH_LIST_START;
  setbit_on(g_base_bits, SET_V1);
  GBg(&p, 0);
  EXPECT_EQ(p.base_count, 0);  // V is empty
  g_sets[SET_V1].live_count = 1;
  g_vset_rank = 2;
  g_logic_opts = LOGIC_TRUTH_ENTRY | LOGIC_USE_VSET;
  GBg(&p, 0);
  ASSERT_EQ(p.base_count, 1);
  EXPECT_EQ(g_base_lists[200], SET_V1);
  g_sets[SET_V1].live_count = 0;
  g_vset_rank = 0;
}

TEST_F(PathStore, CleanBusetsDropsCoversOutsideTheTruthsAndEmptySets) {
  // Row 3 has no live digit 1: set R31 (18) is empty.
  for (int c = 0; c < 9; c++) g_grid[2 * 81 + c * 9] = 0;
  // Refreshes the sets after the nine candidates are blanked, so that set 18 counts as empty when
  // clean_busets looks at it.
  rebuild_model();
  new_path(1);
  const int truths[] = {0, 18, 100};
  for (int s : truths) setbit_on(g_base_bits, s);
  const int covers[] = {81, 244, 9, 162 + 40, 100, 243};
  for (int s : covers) setbit_on(g_cover_bits, s);
  clean_busets();
  EXPECT_EQ(sets_of(g_base_bits), (std::vector<int>{0, 100}));
  // C11 and B11 meet R11, B12 meets C32 (set 100); R21 and N55 meet no truth;
  // 100 is a truth.
  EXPECT_EQ(sets_of(g_cover_bits), (std::vector<int>{81, 243, 244}));
}

// Half counts as not enough: with 2 of 4 members marked the call marks all and returns 0, with 3
// of 4 it clears all and returns 1.
TEST_F(PathStore, ToggleSetCandsPutsOrCutsByMajority) {
  for (int c = 4; c < 9; c++) g_grid[c * 9] = 0;  // R11 keeps r1c1..r1c4
  rebuild_model();
  new_path(1);
  g_logic_opts = LOGIC_TRUTH_ENTRY | LOGIC_LOG_EDITS;
  g_cur_mask[0] = 1u << 0 | 1u << 9;  // r1c1, r1c2
  EXPECT_EQ(toggle_set_cands(0, 0), 0);
  EXPECT_EQ(g_cur_mask[0], 1u << 0 | 1u << 9 | 1u << 18 | 1u << 27);
  g_cur_mask[0] &= ~(1u << 27);  // three of four
  EXPECT_EQ(toggle_set_cands(0, 0), 1);
  EXPECT_EQ(g_cur_mask[0], 0u);
  auto lines = log();
  ASSERT_EQ(lines.size(), 2u);
  // The logged 4 is the number of live members in the set, not of bits changed. This call added
  // two bits, and the cut below removed three.
  EXPECT_EQ(lines[0].text, "Put 4 Can. in R11\n");
  EXPECT_EQ(lines[0].flags, LOG_PLAIN);
  EXPECT_EQ(lines[1].text, "Cut 4 Can. from R11\n");
  EXPECT_EQ(lines[1].flags, LOG_NOTICE);
}

// With the second argument at 1 only the picked and the hit candidate change, although all nine
// members of the row set are live.
TEST_F(PathStore, ToggleSetCandsPairOnlyTouchesPickAndHit) {
  rebuild_model();
  new_path(1);
  g_pick_cand = 0;
  g_hit_cand = 9;
  EXPECT_EQ(toggle_set_cands(0, 1), 0);
  EXPECT_EQ(g_cur_mask[0], 1u << 0 | 1u << 9);
  EXPECT_EQ(headless_log_text(), "");  // logging is off
}

// Returns 1 for a change in either direction and 0 for a refused index; 729 is one past the last
// candidate. Candidate 85 lies in mask word 2, as 85 / 32 = 2.
TEST_F(PathStore, ToggleMaskCandLogsPutAndCut) {
  new_path(1);
  g_logic_opts = LOGIC_TRUTH_ENTRY | LOGIC_LOG_EDITS;
  g_request_a = 0;
  EXPECT_EQ(toggle_mask_cand(81 + 4), 1);
  EXPECT_EQ(toggle_mask_cand(81 + 4), 1);
  EXPECT_EQ(toggle_mask_cand(729), 0);
  auto lines = log();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Put (5)r2c1\n");
  EXPECT_EQ(lines[0].flags, LOG_PLAIN);
  EXPECT_EQ(lines[1].text, "Cut (5)r2c1\n");
  EXPECT_EQ(lines[1].flags, LOG_NOTICE);
  EXPECT_EQ(g_cur_mask[2], 0u);
  EXPECT_EQ(g_request_a.load(), 0x1000u);
}

// The second argument picks the side, 0 for truths and 1 for covers. A set is never left on both:
// turning 40 on as a cover takes it off the truths.
TEST_F(PathStore, ToggleSetMovesASetBetweenSides) {
  new_path(1);
  EXPECT_EQ(toggle_set(40, 0), 1);
  EXPECT_EQ(toggle_set(40, 1), 1);
  EXPECT_FALSE(setbit_test(g_base_bits, 40));
  EXPECT_TRUE(setbit_test(g_cover_bits, 40));
  // Returns 0 because the set is now off. An index out of range also gives 0, so the result alone
  // does not tell a removal from a refusal.
  EXPECT_EQ(toggle_set(40, 1), 0);
  EXPECT_EQ(toggle_set(326, 0), 0);
  EXPECT_EQ(toggle_set(-1, 0), 0);
  EXPECT_EQ(sets_of(g_cover_bits), std::vector<int>{});
  // Candidate-entry mode edits the mask instead.
  g_logic_opts = LOGIC_CAND_ENTRY;
  EXPECT_EQ(toggle_set(0, 0), 0);
  EXPECT_EQ(sets_of(g_base_bits), std::vector<int>{});
  EXPECT_NE(g_cur_mask[0], 0u);
}

TEST_F(PathStore, SetEditsPushAnUndoStateFirst) {
  new_path(1);
  // Empties the undo history first, so that the depth checked below counts only the edits of this
  // test.
  undo_clear(1);
  toggle_set_cmd(40, 0);
  EXPECT_EQ(g_undo_depth, 1);
  EXPECT_TRUE(setbit_test(g_base_bits, 40));
  undo();
  EXPECT_FALSE(setbit_test(g_base_bits, 40));
  redo();
  EXPECT_TRUE(setbit_test(g_base_bits, 40));
  // The depth rises from 1 to 2 because the clear saves the state before it wipes the sets, which
  // lets undo bring set 40 back.
  clear_all_logic(1);
  EXPECT_EQ(g_undo_depth, 2);
  undo();
  EXPECT_TRUE(setbit_test(g_base_bits, 40));
  undo_clear(1);
}

// A set given on both sides, here 2, ends as a truth only. 0x200 | 4 ends up as set 4, while 400
// leaves no set at all.
TEST_F(PathStore, FillSetbitsPutsTruthsOverCovers) {
  const i16 truths[] = {1, 2};
  const i16 covers[] = {2, 3, 0x200 | 4, 400};
  g_set_flags[3] = SETF_COVER;
  // The result 3 is not the number of covers left, which is two; callers should not take one for
  // the other.
  EXPECT_EQ(fill_setbits(truths, 2, covers, 4, 0), 3);
  EXPECT_EQ(sets_of(g_base_bits), (std::vector<int>{1, 2}));
  EXPECT_EQ(sets_of(g_cover_bits), (std::vector<int>{3, 4}));
  // A flag in the last argument narrows the covers to sets that carry it, and set 3 is the one
  // flagged above.
  EXPECT_EQ(fill_setbits(truths, 2, covers, 4, SETF_COVER), 1);
  EXPECT_EQ(sets_of(g_cover_bits), (std::vector<int>{3}));
}

// The mask decides which grid flags are on, and the grid decides which mask bits survive.
// Candidate 9 is live and gets the flag, 10 is gone and 11 is already placed so both leave the
// mask, and 12 loses a flag the mask does not back.
TEST_F(PathStore, PathMaskToGridDropsDeadCandidates) {
  new_path(1);
  g_grid[10] = 0;
  g_grid[11] = 1;
  g_paths[0].cand_mask[0] = 1u << 9 | 1u << 10 | 1u << 11;
  g_grid[12] = 2 | GRID_PATH;
  path_mask_to_grid(0);
  EXPECT_EQ(g_grid[9], 2 | GRID_PATH);
  EXPECT_EQ(g_grid[10], 0);
  EXPECT_EQ(g_grid[12], 2);
  EXPECT_EQ(g_paths[0].cand_mask[0], 1u << 9);
  grid_to_path_mask(0);
  EXPECT_EQ(g_paths[0].cand_mask[0], 1u << 9);
}

// Two paths are made so that path 1 is current while the mask of path 0 is built; writing through
// g_cur_mask would fill the wrong record.
TEST_F(PathStore, MaskFromSetsWritesThatPathsMask) {
  new_path(1);
  new_path(1);
  g_paths[0].base_list = PATH_LIST_START;
  g_paths[0].base_count = 1;
  g_base_lists[PATH_LIST_START] = 162;  // r1c1: candidates 0..8
  path_mask_from_sets(0);
  EXPECT_EQ(g_paths[0].cand_mask[0], 0x1ffu);
  EXPECT_EQ(g_paths[1].cand_mask[0], 0u);
}

TEST_F(PathStore, AddEditPathStoresTheEditBufferWithoutSelectingIt) {
  setbit_on(g_edit_base_bits.bytes, 0);
  setbit_on(g_edit_cover_bits.bytes, 81);
  g_grid[0] |= GRID_PATH;
  ASSERT_EQ(add_edit_path(0, 1), 1);
  ASSERT_EQ(g_path_count, 1);
  EXPECT_EQ(g_cur_path, 0);
  const PathRecord& p = g_paths[0];
  EXPECT_EQ(p.flags, PATH_IS_STORED);
  EXPECT_EQ(p.rank, RANK_UNRATED);
  EXPECT_EQ(p.base_count, 1);
  EXPECT_EQ(p.cover_count, 1);
  EXPECT_EQ(g_cover_lists[PATH_LIST_START], 81);
  EXPECT_EQ(g_set_flags[81], SETF_COVER);
  EXPECT_EQ(p.cand_mask[0], 1u);
  // The editing pointer still refers to the edit buffer although a record now exists. Later edits
  // go there and reach the record only with another add_edit_path call.
  EXPECT_EQ(g_base_bits, g_edit_base_bits.bytes);
  // A made-up rank, so that the next call can be seen to reset it. With 0 as second argument that
  // call refreshes the existing record instead of adding one.
  g_paths[0].rank = 3;
  add_edit_path(0, 0);
  EXPECT_EQ(g_paths[0].rank, RANK_UNRATED);
  EXPECT_EQ(g_path_count, 1);
}

// There is no path at the start, so the edit buffer first becomes one and is then exchanged: truth
// 7 goes to the saved pair and the saved cover 99 comes back.
TEST_F(PathStore, SwapPathBaseExchangesWithTheSavedPair) {
  setbit_on(g_edit_base_bits.bytes, 7);
  setbit_on(g_saved_cover_bits.bytes, 99);
  swap_path_base();
  EXPECT_EQ(g_path_count, 1);
  EXPECT_EQ(sets_of(g_saved_base_bits.bytes), std::vector<int>{7});
  EXPECT_EQ(sets_of(g_cover_bits), std::vector<int>{99});
  EXPECT_EQ(sets_of(g_base_bits), std::vector<int>{});
  ASSERT_EQ(log().size(), 1u);
  EXPECT_EQ(log()[0].text, "Swap path/base\n");
  EXPECT_EQ(log()[0].flags, LOG_INFO);
}

TEST_F(PathStore, CleanEditBufferKeepsOnlyTheCurrentPath) {
  const i16 a[] = {1}, b[] = {2}, c[] = {3};
  add_path(a, nullptr, 1, 0, 0);
  add_path(b, c, 1, 1, 0);
  add_path(c, nullptr, 1, 0, 0);
  // The middle path is chosen so that its record and its bit pair both have to move to the front;
  // keeping the first path would not show whether the offsets and pointers are updated.
  g_cur_path = 1;
  g_redraw_request = 0;
  clean_edit_buffer();
  EXPECT_EQ(g_path_count, 1);
  EXPECT_EQ(g_cur_path, 0);
  EXPECT_EQ(g_setbits_next, SETBITS_PAIR);
  EXPECT_EQ(g_paths[0].base_bits, 0);
  EXPECT_EQ(g_paths[0].cover_bits, SETBITS_BYTES);
  EXPECT_EQ(sets_of(g_base_bits), std::vector<int>{2});
  EXPECT_EQ(sets_of(g_cover_bits), std::vector<int>{3});
  EXPECT_EQ(g_base_bits, g_path_setbits);
  EXPECT_EQ(g_redraw_request.load(), 1);
  EXPECT_EQ(headless_log_text(), "Cleaup Edit buffer\n");
  headless_reset();
  clean_edit_buffer();  // one path: nothing to do
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(PathStore, ClearAllLogicEmptiesBufferAndCurrentPath) {
  new_path(1);
  setbit_on(g_base_bits, 4);
  g_paths[0].cand_mask[3] = 5;
  g_grid[20] |= GRID_PATH;
  g_logic_marks[20] = 3;
  g_kill = 4;
  g_assign_count = 1;
  // new_path has already raised this request, so it is cleared here to show that clear_all_logic
  // raises it itself.
  g_request_a = 0;
  clear_all_logic(1);
  EXPECT_EQ(g_request_a.load(), 0x1000u);
  // The status panel's Eliminations and Assignments read these.
  EXPECT_EQ(g_kill, 0);
  EXPECT_EQ(g_assign_count, 0);
  EXPECT_EQ(sets_of(g_base_bits), std::vector<int>{});
  EXPECT_EQ(g_base_bits, g_path_setbits);
  EXPECT_EQ(g_paths[0].cand_mask[3], 0u);
  EXPECT_EQ(g_grid[20], 2);
  EXPECT_EQ(g_logic_marks[20], 0);
}

// The pair is rebuilt from the index lists, and a cover returns only if it has the cover flag. Of
// 20, 21 and 22 only 21 has it, so the list shrinks from three covers to one.
TEST_F(PathStore, EditCurrentPathRebuildsTheCandidateEntryPair) {
  new_path(1);
  PathRecord& p = g_paths[0];
  p.base_list = p.cover_list = PATH_LIST_START;
  p.base_count = 1;
  g_base_lists[200] = 10;
  p.cover_count = 3;
  g_cover_lists[200] = 20;
  g_cover_lists[201] = 21;
  g_cover_lists[202] = 22;
  g_set_flags[21] = SETF_COVER;
  edit_current_path(LOGIC_CAND_ENTRY);
  EXPECT_EQ(sets_of(g_base_bits), std::vector<int>{10});
  EXPECT_EQ(sets_of(g_cover_bits), std::vector<int>{21});
  EXPECT_EQ(p.cover_count, 1);
  EXPECT_EQ(g_cover_lists[200], 21);
}

// Picks r3c4 digit 5, candidate 193, as both the pick and the only selected candidate. The base
// SetUp has to run first, as it clears both; the log and the request word are cleared after
// new_path so that tests see only the command's own traces.
class SetCommand : public PathStore {
 protected:
  void SetUp() override {
    PathStore::SetUp();
    new_path(1);
    headless_reset();
    g_pick_row = 2;
    g_pick_col = 3;
    g_pick_digit = 4;
    g_cand_sel[2 * 81 + 3 * 9 + 4] = 1;
    g_request_a = 0;
  }
};

// The row-cell plane of row 3 holds row sets 18 to 26 and cell sets 180 to 188. One truth already
// on does not make the plane count as on, so the first command turns all of it on and takes 180
// off the covers; the second turns it off.
TEST_F(SetCommand, RnPlaneTurnsOnThenOff) {
  setbit_on(g_base_bits, 9 * 2 + 4);  // the R reference set is a truth
  setbit_on(g_cover_bits, 162 + 18);  // a cover in the plane
  apply_set_command(22);
  std::vector<int> plane;
  for (int x = 0; x < 9; x++) plane.push_back(18 + x);
  for (int x = 0; x < 9; x++) plane.push_back(162 + 18 + x);
  EXPECT_EQ(sets_of(g_base_bits), plane);
  EXPECT_EQ(sets_of(g_cover_bits), std::vector<int>{});
  EXPECT_EQ(g_request_a.load(), 0x1000u);
  apply_set_command(22);
  EXPECT_EQ(sets_of(g_base_bits), std::vector<int>{});
  auto lines = log();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Set RN plane 3 on\n");
  EXPECT_EQ(lines[0].flags, 0x1000);
  EXPECT_EQ(lines[1].text, "Set RN plane 3 off\n");
  EXPECT_EQ(lines[1].flags, 0x1004);
}

// The digit 5 plane has nine row sets and nine column sets. R65, set 49, has lost its members and
// is left out, which gives 17.
TEST_F(SetCommand, PlanesSkipSetsWithoutLiveMembers) {
  for (int c = 0; c < 9; c++) g_grid[5 * 81 + c * 9 + 4] = 0;  // R65 empty
  rebuild_model();
  apply_set_command(20);
  EXPECT_FALSE(setbit_test(g_base_bits, 9 * 5 + 4));
  EXPECT_TRUE(setbit_test(g_base_bits, 9 * 2 + 4));
  EXPECT_TRUE(setbit_test(g_base_bits, 81 + 9 * 8 + 4));
  EXPECT_EQ(sets_of(g_base_bits).size(), 17u);
  EXPECT_EQ(headless_log_text(), "Set RC plane 5 on\n");
}

// The lower codes are 5 * op + family, with families R, C, N, B as 0 to 3. Op 0 toggles truths, op
// 1 covers and op 2 the selection mark, so code 8 is the box set as a cover and 12 the mark on the
// cell set.
TEST_F(SetCommand, SingleSelectionTogglesTheSetOfEachFamily) {
  const struct {
    int code;
    int set;
    bool cover;
  } cases[] = {
      {0, 9 * 2 + 4, false},        {1, 81 + 27 + 4, false},    {2, 162 + 18 + 3, false},
      {3, 243 + 9 * 1 + 4, false}, {5, 9 * 2 + 4, true},        {8, 243 + 9 + 4, true},
  };
  const int truth = 81 + 27 + 4;  // a truth through the picked candidate keeps the links
  for (const auto& c : cases) {
    // Clears both sides, since the commands toggle and sets left from the case before would end up
    // in the result.
    clear_set_bits(3);
    if (c.cover) setbit_on(g_base_bits, truth);
    apply_set_command(c.code);
    EXPECT_EQ(sets_of(c.cover ? g_cover_bits : g_base_bits), std::vector<int>{c.set}) << c.code;
  }
  apply_set_command(12);  // op 2 marks the N set in the editor
  EXPECT_EQ(g_set_flags[162 + 18 + 3], SETF_SELECTED);
}

// With two candidates selected, op 0 toggles the row set of each: 0 for r1c1 digit 1 and 22 for
// the pick. Op 2 then does nothing, not even raise the redraw request.
TEST_F(SetCommand, SeveralSelectedTogglesFamiliesAndEndsOtherOps) {
  g_cand_sel[0] = 1;
  apply_set_command(0);
  EXPECT_EQ(sets_of(g_base_bits), (std::vector<int>{0, 9 * 2 + 4}));
  g_request_a = 0;
  apply_set_command(10);
  EXPECT_EQ(g_request_a.load(), 0u);
  EXPECT_EQ(g_set_flags[0], 0);
}

// Family 4 means the whole buffer, so 4, 9 and 14 are that family under ops 0, 1 and 2.
TEST_F(SetCommand, WholeBufferCommands) {
  setbit_on(g_base_bits, 1);
  setbit_on(g_cover_bits, 2);
  g_set_flags[3] = SETF_SELECTED | SETF_COVER;
  apply_set_command(9);  // op 1: links only
  EXPECT_EQ(sets_of(g_base_bits), std::vector<int>{1});
  EXPECT_EQ(sets_of(g_cover_bits), std::vector<int>{});
  apply_set_command(14);  // op 2: unmark
  EXPECT_EQ(g_set_flags[3], SETF_COVER);
  apply_set_command(4);  // op 0: both
  EXPECT_EQ(sets_of(g_base_bits), std::vector<int>{});
  EXPECT_EQ(g_request_a.load(), 0x1000u);
}

// The command still takes effect with an empty store: the edit buffer is registered as path 0 and
// the toggled set lands in the buffer's own bits.
TEST_F(SetCommand, WithoutAPathTheEditBufferBecomesOne) {
  reset_paths();
  reset_edit_buffer();
  apply_set_command(0);
  EXPECT_EQ(g_path_count, 1);
  EXPECT_EQ(g_cur_path, 0);
  EXPECT_EQ(sets_of(g_edit_base_bits.bytes), std::vector<int>{9 * 2 + 4});
}

TEST_F(SetCommand, OutsideTheEntryModesNothingIsToggled) {
  g_logic_opts = 0;
  apply_set_command(0);
  apply_set_command(22);
  EXPECT_EQ(sets_of(g_base_bits), std::vector<int>{});
  EXPECT_EQ(headless_log_text(), "");
}

// A GUI-thread edit while the engine holds its lock does nothing.
TEST_F(SetCommand, GuiEntryPointsDoNothingWhileTheEngineIsBusy) {
  std::atomic<int> held{0}, release{0};
  // The lock is taken on a second thread because a std::mutex must not be tried again by the
  // thread that owns it. The held flag makes sure the calls below start only once the lock is
  // taken.
  std::thread engine([&] {
    std::lock_guard<std::mutex> hold(g_engine_lock);
    held = 1;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  int count = g_path_count;
  // These calls must return at once, since the lock is released only after them and waiting would
  // hang the test. They are EXPECT checks because an early return from ASSERT would destroy a
  // joinable thread and end the process.
  EXPECT_EQ(gui_apply_set_command(0), ENGINE_BUSY);
  EXPECT_EQ(gui_new_path(1), ENGINE_BUSY);
  EXPECT_EQ(gui_swap_path_base(), ENGINE_BUSY);
  EXPECT_EQ(gui_toggle_set_cmd(5, 0), ENGINE_BUSY);
  EXPECT_EQ(gui_toggle_mask_cand(5), ENGINE_BUSY);
  EXPECT_EQ(gui_clear_all_logic(1), ENGINE_BUSY);
  EXPECT_EQ(gui_edit_current_path(LOGIC_CAND_ENTRY), ENGINE_BUSY);
  EXPECT_EQ(gui_refresh_path_marks(LOGIC_TRUTH_ENTRY), ENGINE_BUSY);
  EXPECT_EQ(gui_request_paths_redraw(), ENGINE_BUSY);
  EXPECT_EQ(gui_reset_path_result(0), ENGINE_BUSY);
  EXPECT_EQ(g_path_count, count);
  EXPECT_EQ(sets_of(g_base_bits), std::vector<int>{});
  EXPECT_EQ(g_request_a.load(), 0u);
  EXPECT_EQ(headless_log_text(), "");
  release = 1;
  engine.join();
  // After the join the lock is free, and the same call now goes through, which shows that the
  // earlier refusals came from the lock alone.
  EXPECT_EQ(gui_apply_set_command(0), 0);
  EXPECT_EQ(sets_of(g_base_bits), std::vector<int>{9 * 2 + 4});
  EXPECT_EQ(gui_new_path(1), 1);
  EXPECT_EQ(g_path_count, count + 1);
}

}  // namespace
