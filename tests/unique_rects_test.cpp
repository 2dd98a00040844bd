/*
 * Checks how the engine turns user markers into unique rectangles and larger deadly patterns
 * (AURs), and how these limit the logic. grid_of writes live candidates and markers into g_grid
 * and rebuilds the model, which fills g_ur_records, g_ur_count and g_ur_result. Other tests hand
 * set lists straight to the searches that count a pattern's fillings and leave them in the
 * permutation ring. The last ones follow a rectangle into permutation filtering, path evaluation
 * and grid marks. The solution count and the options are globals, so a test sets them before it
 * calls grid_of.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"
#include "tests/cand_index.h"

namespace {

// The four helpers number the sets in blocks of 81 from zero-based arguments. Row, column and box
// sets pair a house with a digit, while a cell set pairs a row with a column: box_set(1, 0) is
// 252, digit 1 in box 2.
int row_set(int r, int d) { return 9 * r + d; }
int col_set(int c, int d) { return 81 + 9 * c + d; }
int cell_set(int r, int c) { return 162 + 9 * r + c; }
int box_set(int b, int d) { return 243 + 9 * b + d; }

// Cells r1c1, r1c4, r2c1, r2c4 holding digits 1 and 2.
std::vector<int> rectangle() {
  std::vector<int> v;
  // The last entry is r2c4 digit 2, which matters to the case that drops it with pop_back.
  for (int r : {0, 1})
    for (int c : {0, 3})
      for (int d : {0, 1}) v.push_back(cand(r, c, d));
  return v;
}

class UniqueRects : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    g_stop_request = 0;
    g_logic_opts = 0;
    g_vset_rank = 0;
    // One solution is the plain case. With none the records are still built but a line is logged,
    // and with two no record is made; tests below cover both.
    g_solution_count = 1;
    clear_truthlink_marks();
    reset_paths();
    std::memset(&g_paths[0], 0, sizeof g_paths[0]);
    std::memset(g_set_role, 0, sizeof g_set_role);
    headless_reset();
  }
  void TearDown() override {
    g_stop_request = 1;
    g_logic_opts = 0;
    g_solution_count = 0;
    // The grid is emptied before the rebuild, so the next test does not inherit a model made from
    // these candidates.
    std::memset(g_grid, 0, sizeof g_grid);
    rebuild_model();
    // Equal head and tail mean an empty ring, since walks run from the head until they meet the
    // tail.
    g_perm_head = g_perm_tail = g_perm_prev_head = g_perm_wrap = 0;
    std::memset(g_set_role, 0, sizeof g_set_role);
    reset_paths();
  }
  // A grid of these live candidates with these markers, rebuilt.
  static void grid_of(const std::vector<int>& live, const std::vector<int>& markers) {
    std::memset(g_grid, 0, sizeof g_grid);
    for (int c : live) g_grid[c] = GRID_LIVE;
    // The marker is added to the byte, so a live candidate stays live. A marker outside the live
    // list gets the user flag without being live.
    for (int m : markers) g_grid[m] |= GRID_USER;
    rebuild_model();
  }
  // Each candidate's bit position is looked up in g_cand_bit, so the tests call this after grid_of
  // has rebuilt the model.
  static CandBits bits_of(const std::vector<int>& cands) {
    CandBits b{};
    for (int c : cands) cb_set(b, g_cand_bit[c]);
    return b;
  }
};

TEST_F(UniqueRects, TwoMarkersSpanOneRectangle) {
  grid_of(rectangle(), {cand(0, 0, 0), cand(1, 3, 1)});
  ASSERT_EQ(g_ur_count, 1);
  EXPECT_EQ(g_ur_result, 1);
  const UrRecord& u = g_ur_records[0];
  EXPECT_EQ(u.kind, UR_KIND_RECT);
  EXPECT_EQ(u.cand_count, 8);
  // A filling of the rectangle puts one candidate in each of its four cells, so a solution may
  // hold at most three of the eight.
  EXPECT_EQ(u.limit, 3);
  // Slot 0 of rows, columns and digits comes from the second marker, r2c4 digit 2, and slot 1 from
  // the first, r1c1 digit 1.
  EXPECT_EQ(u.rows[0], 1);
  EXPECT_EQ(u.rows[1], 0);
  EXPECT_EQ(u.cols[0], 3);
  EXPECT_EQ(u.cols[1], 0);
  EXPECT_EQ(u.digits[0], 1);
  EXPECT_EQ(u.digits[1], 0);
  // Rows, then columns, then digits, the second marker's value first.
  const int order[8] = {cand(1, 3, 1), cand(1, 3, 0), cand(1, 0, 1), cand(1, 0, 0),
                        cand(0, 3, 1), cand(0, 3, 0), cand(0, 0, 1), cand(0, 0, 0)};
  for (int k = 0; k < 8; k++) EXPECT_EQ(u.cand_list[k], order[k]) << k;
  EXPECT_EQ(popcount_bits(&g_ur_bits[0]), 8);
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(UniqueRects, MarkerPairsThatMakeNoRectangle) {
  struct Case {
    const char* what;
    std::vector<int> live;
    std::vector<int> markers;
    int solutions;
    int records;
  };
  // These markers differ in row, column and digit, but all four cells lie in box 1, where a
  // filling would need each digit twice.
  std::vector<int> one_box;
  for (int r : {0, 1})
    for (int c : {0, 1})
      for (int d : {0, 1}) one_box.push_back(cand(r, c, d));
  std::vector<int> missing = rectangle();
  // This drops r2c4 digit 2, the very candidate the second marker stands on, so that marker is set
  // but not live.
  missing.pop_back();
  // In the last case the two diagonal pairs of markers span the same eight candidates, and still
  // one record is expected, not two.
  const Case cases[] = {
      {"same row", rectangle(), {cand(0, 0, 0), cand(0, 3, 1)}, 1, 0},
      {"same column", rectangle(), {cand(0, 0, 0), cand(1, 0, 1)}, 1, 0},
      {"same digit", rectangle(), {cand(0, 0, 0), cand(1, 3, 0)}, 1, 0},
      {"one box", one_box, {cand(0, 0, 0), cand(1, 1, 1)}, 1, 0},
      {"a corner candidate removed", missing, {cand(0, 0, 0), cand(1, 3, 1)}, 1, 0},
      {"two solutions", rectangle(), {cand(0, 0, 0), cand(1, 3, 1)}, 2, 0},
      {"one marker", rectangle(), {cand(0, 0, 0)}, 1, 0},
      {"four corners", rectangle(),
       {cand(0, 0, 0), cand(1, 3, 1), cand(0, 3, 0), cand(1, 0, 1)}, 1, 1},
  };
  for (const Case& c : cases) {
    // Set before grid_of, because the rebuild inside it decides whether records are made.
    g_solution_count = c.solutions;
    grid_of(c.live, c.markers);
    EXPECT_EQ(g_ur_count, c.records) << c.what;
    EXPECT_EQ(g_ur_result, c.records ? 1 : 0) << c.what;
  }
}

TEST_F(UniqueRects, LogLinesOfTheSetup) {
  g_solution_count = 0;
  grid_of(rectangle(), {cand(0, 0, 0), cand(1, 3, 1)});
  EXPECT_EQ(g_ur_count, 1);
  EXPECT_EQ(headless_log_text(), "AURs (no solution)\n");
  EXPECT_EQ(headless_log()[0].flags, 4100);

  // The log is emptied so that entry 0 below is the first line of this part.
  headless_reset();
  g_solution_count = 1;
  // Candidates run from 0 to 728, so 729 is the first number out of range. One bad marker voids
  // the list although the other is valid.
  const int bad[2] = {cand(0, 0, 0), 729};
  setup_urs(bad, 2);
  EXPECT_EQ(g_ur_count, 0);
  EXPECT_EQ(headless_log_text(), "Bad UR marker\n");
  EXPECT_EQ(headless_log()[0].flags, 4099);

  headless_reset();
  // Ten markers are enough for the AUR route. The two added ones, r6c6 digit 6 and r7c7 digit 7,
  // are not live in this grid, so the list is refused.
  std::vector<int> ten = rectangle();
  ten.push_back(cand(5, 5, 5));
  ten.push_back(cand(6, 6, 6));
  grid_of(rectangle(), {});
  setup_urs(ten.data(), 10);
  EXPECT_EQ(g_ur_count, 0);
  EXPECT_EQ(headless_log_text(), "UR node not a candidate\n");
  EXPECT_EQ(headless_log()[0].flags, 4099);
}

TEST_F(UniqueRects, TooManyCandidatesClearTheRecords) {
  grid_of(rectangle(), {cand(0, 0, 0), cand(1, 3, 1)});
  // The record has to exist first; otherwise the zero at the end would not show that the second
  // rebuild cleared it.
  ASSERT_EQ(g_ur_count, 1);
  std::vector<int> all(NCANDS);
  // With every candidate live the rectangle and its markers are still complete, so it is the
  // number of candidates that leaves no record.
  for (int c = 0; c < NCANDS; c++) all[c] = c;
  grid_of(all, {cand(0, 0, 0), cand(1, 3, 1)});
  EXPECT_EQ(g_ur_count, 0);
}

// Two rows through three boxes, digits 1-3 in a cycle: two fillings of six.
std::vector<int> two_row_cycle() {
  // Columns 1, 4 and 7 hold {1,2}, {2,3} and {3,1}. Row 1 reads either 1 2 3 or 2 3 1, and row 2
  // takes the other.
  const int digits[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  std::vector<int> v;
  for (int r : {0, 1})
    for (int k = 0; k < 3; k++)
      for (int d : digits[k]) v.push_back(cand(r, 3 * k, d));
  return v;
}

TEST_F(UniqueRects, TenOrMoreMarkersFormOneAur) {
  std::vector<int> pattern = two_row_cycle();
  grid_of(pattern, pattern);
  ASSERT_EQ(g_ur_count, 1);
  const UrRecord& u = g_ur_records[0];
  EXPECT_EQ(u.kind, UR_KIND_AUR);
  EXPECT_EQ(u.cand_count, 12);
  // Every cell bivalue and every unsolved cell in the pattern.
  EXPECT_EQ(g_ur_result, UR_RESULT_ALL_CELLS);
  // Both fillings use six candidates, one per cell, so a solution may hold at most five of the
  // twelve.
  EXPECT_EQ(u.limit, 5);
  // Each kind of set comes to six here: two rows by three digits, three columns by two digits, six
  // cells, and three boxes by two digits.
  EXPECT_EQ(u.house_counts[0], 6);
  EXPECT_EQ(u.house_counts[1], 6);
  EXPECT_EQ(u.house_counts[2], 6);
  EXPECT_EQ(u.house_counts[3], 6);
  EXPECT_EQ(u.min_houses, 6);
  EXPECT_EQ(u.rows[0], 0);
  EXPECT_EQ(u.rows[1], 1);
  EXPECT_EQ(u.cols[1], 6);

  // r9c9 gets digits 8 and 9. It is bivalue but outside the pattern, so the stronger result no
  // longer applies.
  std::vector<int> live = pattern;
  live.push_back(cand(8, 8, 8));
  live.push_back(cand(8, 8, 7));
  grid_of(live, pattern);
  ASSERT_EQ(g_ur_count, 1);
  EXPECT_EQ(g_ur_result, UR_RESULT_BIVALUE);

  // A set holding one pattern candidate rules the pattern out.
  std::vector<int> open = pattern;
  // r2c7 digit 1 loses its marker but stays live. That leaves eleven markers, still enough for an
  // AUR, but digit 1 in column 7 now has a single pattern candidate.
  open.pop_back();
  grid_of(pattern, open);
  EXPECT_EQ(g_ur_count, 0);
  EXPECT_EQ(g_ur_result, 0);
}

// Rows 1-3 by columns 1, 4 and 7 with digits 1-3, six candidates removed:
// every set holds two or more of them, yet the pattern fills in one way only.
std::vector<int> single_filling() {
  // Entries are row, column and digit from zero. The one filling left reads 1 2 3 in row 1, 2 3 1
  // in row 2 and 3 1 2 in row 3.
  const int missing[6][3] = {{0, 0, 1}, {0, 6, 0}, {1, 3, 1}, {1, 6, 2}, {2, 0, 0}, {2, 3, 2}};
  std::vector<int> v;
  for (int r : {0, 1, 2})
    for (int c : {0, 3, 6})
      for (int d : {0, 1, 2}) {
        bool gone = false;
        for (const auto& m : missing) gone = gone || (m[0] == r && m[1] == c && m[2] == d);
        if (!gone) v.push_back(cand(r, c, d));
      }
  return v;
}

TEST_F(UniqueRects, APatternWithOneFillingIsNoAur) {
  std::vector<int> pattern = single_filling();
  ASSERT_EQ(pattern.size(), 21u);
  // No markers here, so the search below runs on the pattern without any record being set up.
  grid_of(pattern, {});
  CandBits fp = bits_of(pattern);
  // Collects every row, column, cell and box set the pattern touches, each of them once.
  std::vector<i16> sets;
  for (int c : pattern)
    for (int s : {row_set(cand_row(c), cand_digit(c)), col_set(cand_col(c), cand_digit(c)),
                  cell_set(cand_row(c), cand_col(c)),
                  box_set(box_of(cand_row(c), cand_col(c)), cand_digit(c))})
      if (std::find(sets.begin(), sets.end(), (i16)s) == sets.end()) sets.push_back((i16)s);
  i32 size = -1;
  ASSERT_EQ(check_aur_dlx(sets.data(), (int)sets.size(), &size, &fp), 1);
  // One candidate in each of the nine cells.
  EXPECT_EQ(size, 9);

  // The solution may be that filling: no record, no limit on the perms.
  grid_of(pattern, pattern);
  EXPECT_EQ(g_ur_count, 0);
  EXPECT_EQ(g_ur_result, 0);
  EXPECT_EQ(perm_breaks_ur(&fp), 0);
}

TEST_F(UniqueRects, BareDeadlyRectangleHasTwoFillingsOfFour) {
  grid_of(rectangle(), {});
  CandBits fp = bits_of(rectangle());
  std::vector<i16> sets;
  for (int r : {0, 1})
    for (int d : {0, 1}) sets.push_back((i16)row_set(r, d));
  for (int c : {0, 3})
    for (int d : {0, 1}) sets.push_back((i16)col_set(c, d));
  for (int r : {0, 1})
    for (int c : {0, 3}) sets.push_back((i16)cell_set(r, c));
  for (int b : {0, 1})
    for (int d : {0, 1}) sets.push_back((i16)box_set(b, d));
  i32 size = -1;
  // The return value counts the fillings: digit 1 takes one diagonal and digit 2 the other, or the
  // reverse. size receives the number of candidates in a filling.
  EXPECT_EQ(check_aur_dlx(sets.data(), (int)sets.size(), &size, &fp), 2);
  EXPECT_EQ(size, 4);
  ASSERT_EQ(perm_count(), 2u);
  // The walk tests for inequality because perm_next may wrap round, which can put the tail below
  // the head.
  for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i))
    EXPECT_EQ(popcount_bits(&g_perm_ring[i]), 4);
  const u8 counts[4] = {4, 4, 4, 4};
  size = -1;
  EXPECT_EQ(DLXAUR(sets.data(), (int)sets.size(), &size, counts, 4, &fp), 2);
  EXPECT_EQ(size, 4);
  // Still two and not four: the fillings of the first search are not kept beside those of the
  // second.
  EXPECT_EQ(perm_count(), 2u);
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(UniqueRects, FillingsOfTwoSizesAreNoAur) {
  // Row 1 digit 1 in c1 or c2, cell r1c1 holds 1 or 2: r1c1=1 fills both
  // sets alone, r1c2=1 with r1c1=2 takes two.
  const std::vector<int> live = {cand(0, 0, 0), cand(0, 1, 0), cand(0, 0, 1)};
  grid_of(live, {});
  CandBits fp = bits_of(live);
  const i16 sets[2] = {(i16)row_set(0, 0), (i16)cell_set(0, 0)};
  i32 size = -1;
  EXPECT_EQ(check_aur_dlx(sets, 2, &size, &fp), AUR_MIXED_SIZES);
  EXPECT_EQ(headless_log_text(), "Non AUR, Non Unique Soln.\n");
  EXPECT_EQ(headless_log()[0].flags, 4097);
}

TEST_F(UniqueRects, PartialMugVerdicts) {
  struct Case {
    const char* what;
    std::vector<int> live;
    std::vector<int> sets;
    // Counts of row, column, cell and box sets, in that order, as the one-digit case shows: two
    // rows, two columns, four cells and two boxes.
    u8 counts[4];
    int min;
    i32 result;
    i32 size;  // -1: the first filling's size depends on the search order
    const char* log;
  };
  // Digit 1 alone fits the corners in two ways, r1c1 with r2c4 or r1c4 with r2c1. Each filling has
  // two candidates, and each cell is used by just one of them.
  std::vector<int> one_digit;
  for (int r : {0, 1})
    for (int c : {0, 3}) one_digit.push_back(cand(r, c, 0));
  const Case cases[] = {
      {"cells as bit sets, each form seen twice", rectangle(),
       {row_set(0, 0), row_set(0, 1), row_set(1, 0), row_set(1, 1), col_set(0, 0), col_set(0, 1),
        col_set(3, 0), col_set(3, 1), cell_set(0, 0), cell_set(0, 3), cell_set(1, 0),
        cell_set(1, 3), box_set(0, 0), box_set(0, 1), box_set(1, 0), box_set(1, 1)},
       {4, 4, 5, 4}, 4, 2, 4, ""},
      {"one digit: each cell signature seen once", one_digit,
       {row_set(0, 0), row_set(1, 0), col_set(0, 0), col_set(3, 0), cell_set(0, 0), cell_set(0, 3),
        cell_set(1, 0), cell_set(1, 3), box_set(0, 0), box_set(1, 0)},
       {2, 2, 4, 2}, 2, PMUG_OPEN_FOOTPRINT, 2, "Non PMUG, Open footprint\n"},
      {"two sizes win over an open footprint", {cand(0, 0, 0), cand(0, 1, 0), cand(0, 0, 1)},
       {row_set(0, 0), cell_set(0, 0)}, {1, 0, 1, 0}, 0, PMUG_MULTIPLE_FORMS, -1,
       "Non PMUG, Multiple Forms \n"},
      {"empty list", rectangle(), {}, {0, 0, 0, 0}, 0, PMUG_OPEN_FOOTPRINT, 0,
       "Non PMUG, Open footprint\n"},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty log, so the text and entry 0 belong to it alone.
    headless_reset();
    grid_of(c.live, {});
    CandBits fp = bits_of(c.live);
    std::vector<i16> sets(c.sets.begin(), c.sets.end());
    i32 size = -1;
    EXPECT_EQ(DLXAUR(sets.data(), (int)sets.size(), &size, c.counts, c.min, &fp), c.result)
        << c.what;
    if (c.size >= 0) {
      EXPECT_EQ(size, c.size) << c.what;
    }
    EXPECT_EQ(headless_log_text(), c.log) << c.what;
    // An empty expected text means nothing was logged, and then there is no entry 0 to read.
    if (*c.log) {
      EXPECT_EQ(headless_log()[0].flags, 4100) << c.what;
    }
  }
}

TEST_F(UniqueRects, SixtyFiveBitSetsBuildNothing) {
  grid_of(rectangle(), {});
  CandBits fp = bits_of(rectangle());
  std::vector<i16> sets;
  for (int s = 0; s < 65; s++) sets.push_back((i16)s);
  const u8 counts[4] = {65, 0, 0, 0};
  // The tail of 5 and the 77 in d_sets are telltale values: the refused call must leave both as
  // they are and write only the size, as 0.
  g_perm_head = g_perm_prev_head = g_perm_wrap = 0;
  g_perm_tail = 5;
  d_sets = 77;
  i32 size = -1;
  EXPECT_EQ(DLXAUR(sets.data(), 65, &size, counts, 0, &fp), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(g_perm_tail, 5u);
  EXPECT_EQ(d_sets, 77);
  EXPECT_EQ(headless_log_text(), "DLXAUR:Bit Limit Over!\n");
  EXPECT_EQ(headless_log()[0].flags, 4099);
  // 64 bit sets are allowed.
  headless_reset();
  EXPECT_NE(DLXAUR(sets.data(), 64, &size, counts, 0, &fp), 0);
  EXPECT_EQ(headless_log_text().find("Bit Limit"), std::string::npos);
}

// Unique rectangle type 1: r1c1, r1c4, r2c1 hold {1,2}; r2c4 holds {1,2,3}.
// Only the rectangle's uniqueness makes r2c4 a 3.
std::vector<int> type_one() {
  std::vector<int> v = rectangle();
  v.push_back(cand(1, 3, 2));
  return v;
}
const std::vector<int> kCells = {cell_set(0, 0), cell_set(0, 3), cell_set(1, 0), cell_set(1, 3)};

TEST_F(UniqueRects, PermFilterDropsPermsHoldingTheWholeRectangle) {
  for (bool on : {false, true}) {
    // Set before grid_of, so the model is rebuilt with the option already in force.
    g_logic_opts = on ? (u32)LOGIC_USE_URS : 0u;
    grid_of(type_one(), {cand(0, 0, 0), cand(1, 3, 1)});
    ASSERT_EQ(g_ur_count, 1);
    // The four cells alone: 2 x 2 x 2 x 3 fillings, of which those with
    // r2c4 in {1,2} hold one rectangle candidate in every cell.
    std::vector<i16> list(kCells.begin(), kCells.end());
    ASSERT_EQ(perms_from_set_list(list.data(), (int)list.size()), 0);
    // Digit 3 in r2c4 is the one live candidate outside the rectangle, so a permutation that holds
    // it has at most three rectangle candidates.
    int three = g_cand_bit[cand(1, 3, 2)];
    int with_three = 0, total = 0;
    for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i)) {
      total++;
      with_three += cb_test(g_perm_ring[i], three);
    }
    EXPECT_EQ(with_three, 8) << on;
    // Eight of the 24 fillings put 3 in r2c4. The other 16 hold four rectangle candidates, one
    // over the limit of 3, and are dropped when the option is on.
    EXPECT_EQ(total, on ? 8 : 24) << on;
  }
}

TEST_F(UniqueRects, EvaluationUsesTheRectangleOnlyWhenAsked) {
  for (bool on : {false, true}) {
    g_logic_opts = on ? (u32)LOGIC_USE_URS : 0u;
    grid_of(type_one(), {cand(0, 0, 0), cand(1, 3, 1)});
    // The covers allow digits 1 and 2 once per row and column, which leaves four fillings: two
    // with 3 in r2c4 and two that stay inside the rectangle.
    std::vector<int> covers = {row_set(0, 0), row_set(0, 1), row_set(1, 0), row_set(1, 1),
                               col_set(0, 0), col_set(0, 1), col_set(3, 0), col_set(3, 1)};
    PathRecord& p = g_paths[0];
    // The path is written straight into the record and the shared list arrays instead of going
    // through add_path, so the counts, the list starts and the cover flags have to be set here
    // too.
    p.base_list = p.cover_list = PATH_LIST_START;
    p.base_count = (i16)kCells.size();
    p.cover_count = (i16)covers.size();
    p.flags = 0;
    for (size_t k = 0; k < kCells.size(); k++) g_base_lists[PATH_LIST_START + k] = (i16)kCells[k];
    for (size_t k = 0; k < covers.size(); k++) {
      g_cover_lists[PATH_LIST_START + k] = (i16)covers[k];
      g_set_flags[covers[k]] |= SETF_COVER;
    }
    ASSERT_EQ(evaluate_path(0, 0), 0) << on;
    std::vector<int> elims(g_elim_list, g_elim_list + g_kill);
    // Sorted so that the comparison does not depend on the order in which eliminations were found.
    std::sort(elims.begin(), elims.end());
    if (on) {
      // With the two rectangle fillings gone, both remaining ones hold 3 in r2c4, so digits 1 and
      // 2 go from that cell and 3 is assigned.
      EXPECT_EQ(elims, (std::vector<int>{cand(1, 3, 0), cand(1, 3, 1)}));
      ASSERT_EQ(g_assign_count, 1);
      // The single assignment is read at index 1, not 0.
      EXPECT_EQ(g_assign_list[1], cand(1, 3, 2));
      EXPECT_EQ(g_ur_kept_count, 2);
      EXPECT_EQ(g_ur_effect, UR_EFFECT_ELIMS | UR_EFFECT_ASSIGNS);
      EXPECT_EQ(p.perm_count, 2);
    } else {
      // The rectangle fillings stay in, so r2c4 can be 1, 2 or 3 and nothing follows.
      EXPECT_TRUE(elims.empty());
      EXPECT_EQ(g_assign_count, 0);
      EXPECT_EQ(g_ur_kept_count, 0);
      EXPECT_EQ(g_ur_effect, 0);
      EXPECT_EQ(p.perm_count, 4);
    }
  }
}

TEST_F(UniqueRects, PathMarksShowTheRectangleWhenUsed) {
  for (bool on : {false, true}) {
    g_logic_opts = on ? (u32)LOGIC_USE_URS : 0u;
    grid_of(type_one(), {cand(0, 0, 0), cand(1, 3, 1)});
    // The path's own mask is empty, so any path mark found afterwards comes from the rectangle.
    std::memset(g_paths[0].cand_mask, 0, sizeof g_paths[0].cand_mask);
    path_mask_to_grid(0);
    int marked = 0;
    for (int c = 0; c < NCANDS; c++) marked += (g_grid[c] & GRID_PATH) != 0;
    // The eight rectangle candidates are marked when the option is on; the extra digit 3 in r2c4
    // is not part of the pattern and stays unmarked.
    EXPECT_EQ(marked, on ? 8 : 0) << on;
    EXPECT_FALSE(g_grid[cand(1, 3, 2)] & GRID_PATH);
  }
}

}  // namespace
