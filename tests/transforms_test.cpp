/*
 * Checks the two commands that rearrange the whole puzzle: the transpose, which swaps rows with
 * columns, and the morph, which swaps rows or columns between two picked points. The tests start
 * from the shared puzzle, add paths whose truths and covers are set numbers, run a command and
 * read the engine's globals back. Grid bytes are indexed 81 * row + 9 * column + digit, and sets
 * run in blocks of 81 for rows, columns, cells and boxes, all counted from zero. A command has to
 * move the candidates and the sets of the paths together, so both are compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/test_puzzle.h"
#include "tests/kept_words.h"

namespace {

// The fixture's puzzle with colours, check marks, a solution, three paths
// and, with the solver window open, three saved steps.
class Transforms : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  // Truths and covers are held as lists of set numbers, not as offsets into g_path_setbits, so two
  // states compare equal even if a path's bits have moved within the store.
  struct State {
    u8 grid[NCANDS];
    char solution[NCELLS];
    u8 colours[NCELLS], checks[NCELLS];
    std::vector<std::vector<int>> bases, covers;
    std::vector<std::vector<u8>> steps;
  };
  void SetUp() override {
    headless_reset();
    load_givens(kPuzzle);
    rebuild_model();
    reset_paths();
    reset_edit_buffer();
    for (int i = 0; i < 81; i++) {
      g_solution[i] = (char)(kSolution[i] - '0');
      // The pattern shows a move across the diagonal: r1c2 is cell 1 with colour 1, while its
      // mirror r2c1 is cell 9 with colour 2.
      g_cell_colours[i] = (u8)(i % 7);
      g_check_marks[i] = (u8)(i % 5 == 0 ? CHECK_CAND_REMOVED : 0);
    }
    g_logic_opts = LOGIC_TRUTH_ENTRY | LOGIC_LOG_EDITS;
    g_solver_open = 0;
    g_ur_count = 0;
  }
  void TearDown() override {
    g_solver_open = 0;
    g_step_cur = g_step_top = g_step_shown = g_step_total = 0;
    reset_paths();
    reset_edit_buffer();
    std::memset(g_cell_colours, 0, sizeof g_cell_colours);
    std::memset(g_check_marks, 0, sizeof g_check_marks);
    g_logic_opts = LOGIC_TRUTH_ENTRY;
    g_request_a = 0;
  }
  // Scans upwards, so the result is sorted and expected lists must be written in ascending order.
  // A null pointer gives an empty list.
  static std::vector<int> sets(const u8* bits) {
    std::vector<int> out;
    for (int s = 0; s < NSETS; s++)
      if (bits && setbit_test(bits, s)) out.push_back(s);
    return out;
  }
  // base_bits and cover_bits are byte offsets into the shared store, so the pointer is worked out
  // anew on each call, after a command may have changed them.
  static const u8* base_of(int n) { return g_path_setbits + g_paths[n].base_bits; }
  static const u8* cover_of(int n) { return g_path_setbits + g_paths[n].cover_bits; }
  // Together the paths use all four kinds of set. Some stay put under a transpose, such as 283
  // (box 5 digit 5) and 162 (cell r1c1); others move, such as 170 (r1c9), which becomes 234
  // (r9c1).
  void three_paths() {
    const i16 t1[] = {0, 283}, c1[] = {90};
    const i16 t2[] = {170, 5}, c2[] = {250, 100};
    const i16 t3[] = {300}, c3[] = {12, 162};
    add_path(t1, c1, 2, 1, 0);
    add_path(t2, c2, 2, 2, 0);
    add_path(t3, c3, 1, 2, 0);
  }
  State capture() {
    State s;
    std::memcpy(s.grid, g_grid, NCANDS);
    std::memcpy(s.solution, g_solution, NCELLS);
    std::memcpy(s.colours, g_cell_colours, NCELLS);
    std::memcpy(s.checks, g_check_marks, NCELLS);
    for (int n = 0; n < g_path_count; n++) {
      s.bases.push_back(sets(base_of(n)));
      s.covers.push_back(sets(cover_of(n)));
    }
    for (int i = 0; i < g_step_total; i++) s.steps.emplace_back(g_step_grids[i], g_step_grids[i] + NCANDS);
    return s;
  }
  static void expect_same(const State& a, const State& b) {
    EXPECT_EQ(std::memcmp(a.grid, b.grid, NCANDS), 0);
    EXPECT_EQ(std::memcmp(a.solution, b.solution, NCELLS), 0);
    EXPECT_EQ(std::memcmp(a.colours, b.colours, NCELLS), 0);
    EXPECT_EQ(std::memcmp(a.checks, b.checks, NCELLS), 0);
    EXPECT_EQ(a.bases, b.bases);
    EXPECT_EQ(a.covers, b.covers);
    EXPECT_EQ(a.steps, b.steps);
  }
};

TEST_F(Transforms, TransposeTwiceIsTheIdentity) {
  three_paths();
  g_solver_open = 1;
  g_step_cur = g_step_top = g_step_total = 0;
  for (int i = 0; i < 3; i++) {
    // One more candidate goes before each save, so that no two steps hold the same grid: 4 is r1c1
    // digit 5, 104 is r2c3 digit 6 and 204 is r3c5 digit 7.
    g_grid[i * 100 + 4] = 0;
    step_save(1);
  }
  const State before = capture();
  transpose_command();
  const State once = capture();
  // Without these two checks a transpose that did nothing would pass as its own inverse.
  EXPECT_NE(std::memcmp(before.grid, once.grid, NCANDS), 0);
  EXPECT_NE(before.steps, once.steps);
  transpose_command();
  expect_same(before, capture());
  EXPECT_EQ(g_step_total, 3);
  for (int n = 0; n < 3; n++) EXPECT_FALSE(g_paths[n].flags & PATH_CHAIN);
}

TEST_F(Transforms, TransposeMovesRowSetsToColumnsAndBoxesAcross) {
  const i16 truths[] = {0, 283, 243 + 9 * 1 + 2}, covers[] = {162 + 9 * 2 + 5};
  add_path(truths, covers, 3, 1, PATH_CHAIN);
  transpose_command();
  // R11 becomes C11; B55 stays; box 2 digit 3 becomes box 4 digit 3.
  EXPECT_EQ(sets(base_of(0)), (std::vector<int>{81, 243 + 9 * 3 + 2, 283}));
  // The cover r3c6 is set 185 and turns into r6c3, set 209.
  EXPECT_EQ(sets(cover_of(0)), (std::vector<int>{162 + 9 * 5 + 2}));
  EXPECT_FALSE(g_paths[0].flags & PATH_CHAIN);
  EXPECT_EQ(headless_log_text(), "Tranpose grid\n");
  EXPECT_EQ(g_request_a.load(), 0x1010u);
}

TEST_F(Transforms, PathMaskFollowsItsOwnBaseSets) {
  three_paths();
  transpose_command();
  for (int n = 0; n < 2; n++) {
    // Path n's mask holds exactly the live members of its own truths.
    std::vector<int> want;
    const u8* base = base_of(n);
    // The expected mask is rebuilt from the grid: a candidate belongs when one of its four sets is
    // a truth and its low two bits say live. The higher bits are flags and are masked off.
    for (int k = 0; k < NCANDS; k++) {
      bool in = false;
      for (int f = 0; f < 4; f++)
        if (setbit_test(base, g_cands[k].sets[f])) in = true;
      if (in && (g_grid[k] & 3) == GRID_LIVE) want.push_back(k);
    }
    std::vector<int> got;
    for (int k = 0; k < NCANDS; k++)
      if (g_paths[n].cand_mask[k >> 5] & (1u << (k & 31))) got.push_back(k);
    EXPECT_EQ(got, want) << "path " << n;
  }
}

TEST_F(Transforms, MorphAcrossBandsSwapsWholeBands) {
  const i16 truths[] = {9 * 1 + 3, 243 + 9 * 0 + 3}, covers[] = {162 + 9 * 0 + 4};
  add_path(truths, covers, 2, 1, 0);
  u8 before[NCANDS];
  std::memcpy(before, g_grid, NCANDS);
  // Rows 1 and 7 lie in different bands, so rows 0-2 change places with rows 6-8; the equal
  // columns leave the stacks alone. A row keeps its place within the band, which takes row set 12
  // to 66, box 1 to box 7 and cell r1c5 to r7c5.
  g_morph_pick_row = 1;
  g_morph_pick_col = 4;
  g_pick_row = 7;
  g_pick_col = 4;
  EXPECT_EQ(morph_command(), 1);
  for (int k = 0; k < 3; k++)
    EXPECT_EQ(std::memcmp(&g_grid[k * 81], &before[(6 + k) * 81], 81), 0) << "row " << k;
  EXPECT_EQ(headless_log_text(), "Morph (r8,r2) \n");
  EXPECT_EQ(sets(base_of(0)), (std::vector<int>{9 * 7 + 3, 243 + 9 * 6 + 3}));
  EXPECT_EQ(sets(cover_of(0)), (std::vector<int>{162 + 9 * 6 + 4}));
}

TEST_F(Transforms, MorphWithinAStackSwapsTwoColumns) {
  u8 before[NCANDS];
  std::memcpy(before, g_grid, NCANDS);
  // Columns 0 and 2 share a stack, so just these two change places. A column is nine bytes in each
  // row, and column 2 starts at offset 18.
  g_morph_pick_row = g_pick_row = 3;
  g_morph_pick_col = 0;
  g_pick_col = 2;
  EXPECT_EQ(morph_command(), 1);
  for (int r = 0; r < 9; r++) {
    EXPECT_EQ(std::memcmp(&g_grid[r * 81 + 0], &before[r * 81 + 18], 9), 0);
    EXPECT_EQ(std::memcmp(&g_grid[r * 81 + 18], &before[r * 81 + 0], 9), 0);
  }
  EXPECT_EQ(headless_log_text(), "Morph (c3,c1) \n");
}

TEST_F(Transforms, SamePointMovesNothingAndKeepsTheUndoRing) {
  three_paths();
  undo_push(1, 1);
  // Taken after the push, so a further push by the morph itself would show up as a changed index.
  const int first = g_undo_first, cur = g_undo_cur;
  u8 before[NCANDS];
  std::memcpy(before, g_grid, NCANDS);
  g_morph_pick_row = g_pick_row = 4;
  g_morph_pick_col = g_pick_col = 5;
  EXPECT_EQ(morph_command(), 0);
  EXPECT_EQ(std::memcmp(before, g_grid, NCANDS), 0);
  EXPECT_EQ(headless_log_text(), "");
  EXPECT_EQ(g_undo_first, first);
  EXPECT_EQ(g_undo_cur, cur);
}

}  // namespace
