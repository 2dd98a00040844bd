/*
 * Checks the engine's list of almost locked sets (ALSs): groups of cells or digit sets in one
 * house that span one value more than they have members. Small hand-made grids pin down exact
 * table entries, the size limit and the dropped cases, and random grids are compared with a
 * brute-force oracle written from the definition. Tests load a grid through the global g_grid,
 * rebuild the model and then read the global ALS tables, so the order of grid, rebuild and list
 * matters. The last test covers when the list is built relative to later edits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/cand_index.h"

namespace {

// Replaces the whole grid. The rebuild has to come before ensure_als, which delivers the list
// belonging to the latest rebuild.
void grid_of(const std::vector<int>& live) {
  std::memset(g_grid, 0, sizeof g_grid);
  for (int c : live) g_grid[c] = GRID_LIVE;
  rebuild_model();
  ensure_als();
}

// A row's cells, each given as its live digits (0-based).
std::vector<int> row_cells(int r, const std::vector<std::vector<int>>& cells) {
  // The index in cells is the column, so an empty inner list leaves that cell without live
  // candidates.
  std::vector<int> live;
  for (size_t c = 0; c < cells.size(); c++)
    for (int d : cells[c]) live.push_back(cand(r, (int)c, d));
  return live;
}

class Als : public ::testing::Test {
 protected:
  // Clears the log too, which the limit test compares as a whole.
  void SetUp() override { headless_reset(); }
  void TearDown() override {
    // Leaves an empty grid and a matching model, so no later test starts from this one's
    // candidates.
    std::memset(g_grid, 0, sizeof g_grid);
    rebuild_model();
  }
};

TEST_F(Als, TwoCellsWithThreeDigitsAreOneAlsAndABivalueCellIsNone) {
  grid_of(row_cells(0, {{0, 1}, {0, 2}}));
  ASSERT_EQ(g_als_count, 1);
  EXPECT_EQ(g_als_info[0].kind, ALS_ROW_CELLS);
  EXPECT_EQ(g_als_info[0].group, 0);
  EXPECT_EQ(g_als_info[0].member_count, 2);
  EXPECT_EQ(g_als_info[0].cands, 4);
  // Digits 1, 2 and 3 are bits 0 to 2, giving 7; the members at positions 0 and 1 give mask 3.
  EXPECT_EQ(g_als_union[0], 0x007);
  EXPECT_EQ(g_als_member_mask[0], 0x003);
  EXPECT_EQ(g_als_member_sets[0][0], 162);
  EXPECT_EQ(g_als_member_sets[0][1], 163);
  EXPECT_EQ(popcount_bits(&g_als_bits[0]), 4);
  // The same two cells in box 1 are not stored again.
  EXPECT_EQ(g_als_groups[ALS_BOX_CELLS * 9].count, 0);

  // Two digits in one cell also span one more than the member count, but a listed ALS needs at
  // least two members.
  grid_of(row_cells(0, {{0, 1}}));
  EXPECT_EQ(g_als_count, 0);
}

TEST_F(Als, NakedPairVoidsTheAlsThatContainIt) {
  // c1 {1,2}, c2 {1,3}: an ALS; c3 {4,5}, c4 {4,5}: a pair; c5 {4,6,7} with the
  // pair would span four digits in three cells, but holds the pair.
  grid_of(row_cells(0, {{0, 1}, {0, 2}, {3, 4}, {3, 4}, {3, 5, 6}}));
  const AlsGroup& row = g_als_groups[ALS_ROW_CELLS * 9 + 0];
  EXPECT_EQ(row.first, 0);
  // Only c1-c2 remains. c1 with the pair spans {1,2,4,5}, also four digits in three cells, and is
  // dropped for the same reason.
  ASSERT_EQ(row.count, 1);
  EXPECT_EQ(g_als_member_mask[0], 0x003);
  EXPECT_EQ(g_als_union[0], 0x007);
}

TEST_F(Als, DigitAlsOfARowIsStoredAgainForItsBox) {
  // Digit 1 in c1-c2, digit 2 in c1-c3 of row 1 (all in box 1).
  grid_of({cand(0, 0, 0), cand(0, 1, 0), cand(0, 0, 1), cand(0, 1, 1), cand(0, 2, 1)});
  ASSERT_EQ(g_als_count, 2);
  EXPECT_EQ(g_als_info[0].kind, ALS_ROW_DIGITS);
  EXPECT_EQ(g_als_info[1].kind, ALS_BOX_DIGITS);
  // In a digit ALS the roles swap: the union holds positions c1 to c3 (7), and the member mask
  // holds digits 1 and 2 (3).
  EXPECT_EQ(g_als_union[0], 0x007);
  EXPECT_EQ(g_als_member_mask[0], 0x003);
  EXPECT_EQ(g_als_member_sets[0][0], 0);
  EXPECT_EQ(g_als_member_sets[1][0], 243);
  for (int q = 0; q < CANDBITS_QWORDS; q++) EXPECT_EQ(g_als_bits[0].q[q], g_als_bits[1].q[q]);
}

TEST_F(Als, NoHouseWithTwoLiveCandidatesGivesAnEmptyList) {
  std::vector<int> live;
  // Steps of 4 modulo 9 reach nine different columns and each row has its own digit, so every cell
  // and digit set has at most one live candidate.
  for (int r = 0; r < 9; r++) live.push_back(cand(r, (r * 4) % 9, r));
  grid_of(live);
  EXPECT_EQ(g_als_count, 0);
  for (const AlsGroup& g : g_als_groups) EXPECT_EQ(g.count, 0);
}

TEST_F(Als, ListStopsAt799WithItsLogLine) {
  // Each row and each column is a nine-cell cycle of bivalue cells: 45 ALSs
  // in every row and column, 810 in all.
  std::vector<int> live;
  // Neighbouring cells share one digit, so a run of k cells spans k + 1 digits. Nine starting
  // cells times the sizes 2 to 6 make the 45 per line; separated runs span too many digits.
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++) {
      live.push_back(cand(r, c, (r + c) % 9));
      live.push_back(cand(r, c, (r + c + 1) % 9));
    }
  grid_of(live);
  EXPECT_EQ(g_als_count, MAX_ALS);
  EXPECT_EQ(headless_log_text(), "limit 799 als found\n");
  EXPECT_EQ(headless_log()[0].flags, 4097);
  EXPECT_EQ(g_als_groups[ALS_COL_CELLS * 9 + 7].count, 45);
  // Nine rows and eight columns use 765 entries, which leaves 34 for the last column and none for
  // the boxes.
  EXPECT_EQ(g_als_groups[ALS_COL_CELLS * 9 + 8].count, 799 - 17 * 45);
  EXPECT_EQ(g_als_groups[ALS_BOX_CELLS * 9].count, 0);
}

// Straight from the definition: every subset of 2 to 6 members of a house
// spanning one value more than its size, unless it holds a locked subset;
// more than eight minimal locked subsets void the group; small box cell ALSs
// already listed are left out.
struct Expected {
  // mask numbers the usable sets of the house, positions the house's own places. If place 0 is
  // skipped and places 1 and 2 form the ALS, mask is 3 and positions is 6.
  int kind, group, mask;
  unsigned values, positions;
  CandBits bits;
};

int cell_set_of(int r, int c) { return 162 + 9 * r + c; }

// Kinds 0 to 2 are the cells of a row, column or box, 3 to 5 the digits of one. The numbers must
// agree with the engine's ALS kinds, as the tests compare them directly. For kind 2, group 4 and p
// 5 the cell is row 4, column 5, set 203.
int house_set(int kind, int group, int p) {
  switch (kind) {
    case 0: return cell_set_of(group, p);
    case 1: return cell_set_of(p, group);
    case 2: return cell_set_of(group / 3 * 3 + p / 3, group % 3 * 3 + p % 3);
    case 3: return 9 * group + p;
    case 4: return 81 + 9 * group + p;
    default: return 243 + 9 * group + p;
  }
}

// Bit p stands for the set's p-th candidate: a digit for a cell set, a position for a digit set.
unsigned values_of(int set) {
  unsigned m = 0;
  for (int p = 0; p < 9; p++)
    if (g_grid[g_sets[set].cands[p]] & GRID_LIVE) m |= 1u << p;
  return m;
}

// Kinds, groups and masks are walked in ascending order because the random test compares the
// result with the engine's list entry by entry.
std::vector<Expected> oracle() {
  std::vector<Expected> out;
  for (int kind = 0; kind < 6; kind++)
    for (int group = 0; group < 9; group++) {
      std::vector<int> sets, pos;
      for (int p = 0; p < 9; p++) {
        int s = house_set(kind, group, p);
        int live = __builtin_popcount(values_of(s));
        // A set with more than seven live candidates cannot take part, since six members span at
        // most seven values. Sets with a single one are left out as well.
        if (live >= 2 && live <= 7) {
          sets.push_back(s);
          pos.push_back(p);
        }
      }
      int n = (int)sets.size();
      auto span = [&](int j) {
        unsigned u = 0;
        for (int k = 0; k < n; k++)
          if (j >> k & 1) u |= values_of(sets[k]);
        return u;
      };
      auto size_ok = [](int j) { return __builtin_popcount(j) >= 2 && __builtin_popcount(j) <= 6; };
      std::vector<int> locked;
      for (int j = 1; j < 1 << n; j++)
        if (size_ok(j) && __builtin_popcount(span(j)) == __builtin_popcount(j)) locked.push_back(j);
      std::vector<int> minimal;
      for (int a : locked) {
        bool has_smaller = false;
        // (a & b) == b means that b lies inside a, so only locked subsets without a smaller one
        // inside them are kept.
        for (int b : locked) has_smaller |= b != a && (a & b) == b;
        if (!has_smaller) minimal.push_back(a);
      }
      if (minimal.size() > 8) continue;
      for (int j = 1; j < 1 << n; j++) {
        if (!size_ok(j) || __builtin_popcount(span(j)) != __builtin_popcount(j) + 1) continue;
        bool holds = false;
        // Testing the minimal ones is enough, as every locked subset contains one of them.
        for (int l : minimal) holds |= (j & l) == l;
        if (holds) continue;
        Expected e{kind, group, j, span(j), 0, {}};
        for (int k = 0; k < n; k++)
          if (j >> k & 1) e.positions |= 1u << pos[k];
        for (int k = 0; k < n; k++)
          if (j >> k & 1)
            for (int p = 0; p < 9; p++) {
              int c = g_sets[sets[k]].cands[p];
              if (g_grid[c] & GRID_LIVE) cb_set(e.bits, g_cand_bit[c]);
            }
        bool dup = false;
        // Two or three cells of a box can lie in one row or column, whose ALSs are already in out.
        // Four cannot, so larger ones need no comparison.
        if (kind == 2 && __builtin_popcount(j) <= 3)
          for (const Expected& o : out) dup |= std::memcmp(&o.bits, &e.bits, sizeof e.bits) == 0;
        if (!dup) out.push_back(e);
      }
    }
  return out;
}

TEST_F(Als, RandomGridsMatchTheDefinition) {
  // The fixed seed gives the same grids on every run.
  std::mt19937 rng(14);
  int checked = 0;
  for (int round = 0; round < 60; round++) {
    std::vector<int> live;
    int density = 2 + round % 4;
    for (int cell = 0; cell < 81; cell++) {
      // Between 0 and density draws per cell; repeated digits merge, so a cell can end up with
      // fewer.
      int want = (int)(rng() % (unsigned)(density + 1));
      unsigned used = 0;
      for (int k = 0; k < want; k++) used |= 1u << (rng() % 9);
      for (int d = 0; d < 9; d++)
        if (used >> d & 1) live.push_back(cell * 9 + d);
    }
    if (live.size() > MAX_CANDS) continue;
    grid_of(live);
    std::vector<Expected> want = oracle();
    // The oracle has no limit, while the engine's list is cut at MAX_ALS, so such grids cannot be
    // compared.
    if (want.size() >= MAX_ALS) continue;
    ASSERT_EQ(g_als_count, (int)want.size()) << "round " << round;
    for (int a = 0; a < g_als_count; a++) {
      const Expected& e = want[a];
      ASSERT_EQ(g_als_info[a].kind, e.kind) << "round " << round << " als " << a;
      ASSERT_EQ(g_als_info[a].group, e.group) << "round " << round << " als " << a;
      ASSERT_EQ(g_als_union[a], e.values) << "round " << round << " als " << a;
      ASSERT_EQ(g_als_member_mask[a], e.positions) << "round " << round << " als " << a;
      ASSERT_EQ(g_als_info[a].member_count, __builtin_popcount(e.mask));
      ASSERT_EQ(g_als_info[a].cands, popcount_bits(&e.bits));
      ASSERT_EQ(std::memcmp(&g_als_bits[a], &e.bits, sizeof e.bits), 0) << "round " << round;
    }
    checked++;
  }
  // Keeps the test from passing when nearly all rounds were skipped.
  EXPECT_GT(checked, 30);
}

// The ALS tables, to compare two builds byte for byte.
struct AlsTables {
  int count;
  std::vector<u8> bytes;
  static AlsTables now() {
    AlsTables t{g_als_count, {}};
    auto put = [&t](const void* p, size_t n) {
      const u8* b = (const u8*)p;
      t.bytes.insert(t.bytes.end(), b, b + n);
    };
    // Whole arrays are copied, entries beyond the count included, so two snapshots are equal only
    // if the unused tails match as well.
    put(g_als_bits, sizeof g_als_bits);
    put(g_als_member_count, sizeof g_als_member_count);
    put(g_als_member_sets, sizeof g_als_member_sets);
    put(g_als_union, sizeof g_als_union);
    put(g_als_member_mask, sizeof g_als_member_mask);
    put(g_als_info, sizeof g_als_info);
    put(g_als_groups, sizeof g_als_groups);
    return t;
  }
};

TEST_F(Als, ListReadAfterARebuildIsThatRebuildsList) {
  // ALSs in row 1 and a pair in row 2.
  const std::vector<int> live = row_cells(0, {{0, 1}, {0, 2}, {3, 4}, {3, 4, 5}});
  std::vector<int> more = row_cells(1, {{6, 7}, {6, 7}});
  std::memset(g_grid, 0, sizeof g_grid);
  for (int c : live) g_grid[c] = GRID_LIVE;
  for (int c : more) g_grid[c] = GRID_LIVE;
  rebuild_model();
  // Builds the list at once, giving the reference for the delayed build below.
  enum_als();
  const AlsTables built_with_rebuild = AlsTables::now();
  ASSERT_GE(built_with_rebuild.count, 2);

  // An edit changes the grid, and its checks refresh the set records before
  // the next rebuild: the list still belongs to the rebuild.
  rebuild_model();
  // c2 drops to {1} and c4 to {4,5}, so c1-c2 is no longer an ALS and c3-c4 turns into a locked
  // pair.
  g_grid[cand(0, 1, 2)] = 0;
  g_grid[cand(0, 3, 5)] = 0;
  build_set_records();
  // The list is first asked for only now, after the edit, and must still describe the grid as it
  // was at the rebuild.
  EXPECT_EQ(ensure_als(), built_with_rebuild.count);
  AlsTables read = AlsTables::now();
  EXPECT_EQ(read.count, built_with_rebuild.count);
  EXPECT_TRUE(read.bytes == built_with_rebuild.bytes);

  // The next rebuild's list is that of the changed grid.
  rebuild_model();
  // The count and bytes are saved before enum_als writes the same global tables again.
  int lazy = ensure_als();
  AlsTables changed = AlsTables::now();
  enum_als();
  EXPECT_EQ(lazy, g_als_count);
  // The edit has to change the count, otherwise a stale list could not be told from a new one.
  EXPECT_NE(lazy, built_with_rebuild.count);
  EXPECT_TRUE(changed.bytes == AlsTables::now().bytes);
}

}  // namespace
