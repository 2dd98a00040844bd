/*
 * Tests the exact-cover matrix: rows are constraints that need a given number of picks, columns
 * are the options, and each solution is a list of picked columns. Small matrices are checked
 * against hand-worked covers or a brute force over column subsets, and Sudoku grids against known
 * solutions and a plain backtracker. Since the search unlinks and relinks nodes in place, many
 * tests also check that the matrix is exactly as declared once a search ends or is aborted. Order
 * matters for callers: declare first, then set filters and force columns, then enumerate, and run
 * to the end or abort before changing anything again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/test_data.h"

namespace {

using Solution = std::vector<i32>;

// One constraint row: value is how many of the listed columns a solution must pick, not just
// whether one is picked.
struct RowDef {
  i32 value;
  std::vector<i32> cols;
};

// Declares columns 0..cols-1 (value 1) and the rows in order, with entries.
DlxMatrix* build(i32 cols, const std::vector<RowDef>& rows, i32 row_cap = -1, i32 col_cap = -1) {
  // A negative capacity means just enough for what is declared here. Tests that declare more
  // later, or probe undeclared indexes, pass larger ones.
  DlxMatrix* m = dlx_new(row_cap < 0 ? (i32)rows.size() : row_cap, col_cap < 0 ? cols : col_cap);
  if (!m) return nullptr;
  for (i32 c = 0; c < cols; c++) EXPECT_EQ(dlx_decl_col(m, c, 1), 0);
  for (size_t r = 0; r < rows.size(); r++) {
    EXPECT_EQ(dlx_decl_row(m, (i32)r, rows[r].value), 0);
    for (i32 c : rows[r].cols) EXPECT_EQ(dlx_add_entry(m, (i32)r, c), 0);
  }
  return m;
}

// Collects solutions in search order until the matrix returns null or cap is reached. Stopping at
// cap leaves the search open, so the caller must go on with it or call dlx_abort before changing
// the matrix.
std::vector<Solution> enumerate(DlxMatrix* m, size_t cap = 1u << 20) {
  std::vector<Solution> out;
  i32 len = -1;
  while (out.size() < cap) {
    const i32* s = dlx_next_solution(m, &len);
    if (!s) break;
    out.emplace_back(s, s + len);
  }
  return out;
}

// Sorts a copy of each solution, so two that differ only in pick order become equal. A result
// smaller than the input therefore reveals duplicates. A column picked twice stays in the list
// twice.
std::set<Solution> as_sets(const std::vector<Solution>& sols) {
  std::set<Solution> out;
  for (Solution s : sols) {
    std::sort(s.begin(), s.end());
    out.insert(s);
  }
  return out;
}

// Every link is consistent, the lists are in declaration order, and every
// count and value is as declared.
void expect_pristine(const DlxMatrix* m, const std::vector<i32>& row_order,
                     const std::vector<i32>& col_order, const std::vector<i32>& row_values) {
  // One element more than the capacity keeps the buffer non-empty even for a capacity of 0.
  std::vector<i32> listed(m->row_capacity + 1);
  i32 k = dlx_list_rows(m, listed.data());
  EXPECT_EQ(std::vector<i32>(listed.begin(), listed.begin() + k), row_order);
  listed.assign(m->col_capacity + 1, 0);
  k = dlx_list_cols(m, listed.data());
  EXPECT_EQ(std::vector<i32>(listed.begin(), listed.begin() + k), col_order);
  // Each node in use must be reachable back from all four of its neighbours. One wrong step in
  // undoing a removal breaks at least one of these pairs.
  for (i32 i = 0; i < m->nodes_used; i++) {
    const DlxNode* x = &m->node_pool[i];
    ASSERT_TRUE(x->left->right == x && x->right->left == x && x->up->down == x && x->down->up == x)
        << "node " << i;
  }
  // The row list is circular and begins and ends at its header, so walking right until the header
  // comes round again counts the entries without relying on the stored count.
  for (i32 r : row_order) {
    const DlxHeader* h = m->row_table[r];
    i32 n = 0;
    for (const DlxNode* x = h->right; x != h; x = x->right) n++;
    EXPECT_EQ(h->count, n) << "row " << r;
    EXPECT_EQ(h->value, row_values[r]) << "row " << r;
  }
  // Columns are expected to have value 1, so this check does not suit matrices with columns that
  // may be picked more often.
  for (i32 c : col_order) EXPECT_EQ(m->col_table[c]->value, 1) << "col " << c;
}

// Knuth's example, options as columns: the only cover is options 0, 3 and 4.
//   constraint: A  B  C  D  E  F  G
//   options:    1  4  0  1  0  0  1      (0 = {C,E,F}, 1 = {A,D,G}, 2 = {B,C,F},
//               3  2  2  3  5  2  4       3 = {A,D}, 4 = {B,G}, 5 = {D,E,G})
const std::vector<RowDef> kKnuth = {
    {1, {1, 3}}, {1, {2, 4}}, {1, {0, 2}}, {1, {1, 3, 5}},
    {1, {0, 5}}, {1, {0, 2}}, {1, {1, 4, 5}},
};

// Frees the matrix however the test ends.
struct Owner {
  DlxMatrix* p;
  explicit Owner(DlxMatrix* m) : p(m) {}
  // A copy would free the same matrix a second time, so copying is ruled out.
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  ~Owner() { dlx_free(p); }
  // Lets an Owner be passed directly to the dlx functions; ownership stays here.
  operator DlxMatrix*() const { return p; }
  DlxMatrix* operator->() const { return p; }
};

// The depth limit is a global shared by every matrix. It is set to 0, no limit, on both sides of a
// test, so a test that stops early at a failed ASSERT cannot pass its limit on.
class DlxTest : public ::testing::Test {
 protected:
  void SetUp() override { g_dlx_depth_limit = 0; }
  void TearDown() override { g_dlx_depth_limit = 0; }
};

// Options 0, 3 and 4 cover C, E, F, then A, D, then B, G: each constraint once. Running the search
// again must give the same list, which it can only do if the first run put everything back.
TEST_F(DlxTest, KnuthExampleHasOneCoverAndRestoresExactly) {
  Owner m(build(6, kKnuth));
  ASSERT_NE(m.p, nullptr);
  std::vector<Solution> first = enumerate(m);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(as_sets(first), (std::set<Solution>{{0, 3, 4}}));
  EXPECT_EQ(dlx_is_idle(m), 1);
  EXPECT_EQ(dlx_is_ready(m), 1);
  expect_pristine(m, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(enumerate(m), first);
}

// With no constraints, picking nothing is already a cover. That empty solution has a non-null
// pointer and length 0, which is how it differs from the null that ends the search; until that
// null the matrix is not idle.
TEST_F(DlxTest, MatrixWithoutRowsYieldsOneEmptySolution) {
  Owner m(dlx_new(3, 3));
  ASSERT_NE(m.p, nullptr);
  ASSERT_EQ(dlx_decl_col(m, 0, 1), 0);
  i32 len = -1;
  const i32* s = dlx_next_solution(m, &len);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(dlx_is_idle(m), 0);
  EXPECT_EQ(dlx_next_solution(m, &len), nullptr);
  EXPECT_EQ(dlx_is_idle(m), 1);
}

// Row 1 needs one pick but offers none, so the other two rows cannot rescue the cover.
TEST_F(DlxTest, RowWithoutEntriesAllowsNoSolution) {
  Owner m(build(3, {{1, {0, 1}}, {1, {}}, {1, {2}}}));
  ASSERT_NE(m.p, nullptr);
  EXPECT_TRUE(enumerate(m).empty());
  expect_pristine(m, {0, 1, 2}, {0, 1, 2}, {1, 1, 1});
}

// A row of value 2 must yield combinations and not orderings: {0, 1} appears, {1, 0} does not.
TEST_F(DlxTest, RowOfValueTwoGivesEachPairOnceInListOrder) {
  Owner m(build(3, {{2, {0, 1, 2}}}));
  ASSERT_NE(m.p, nullptr);
  EXPECT_EQ(enumerate(m), (std::vector<Solution>{{0, 1}, {0, 2}, {1, 2}}));
  expect_pristine(m, {0}, {0, 1, 2}, {2});
}

TEST_F(DlxTest, RowOfValueThreeWithSharedColumns) {
  // Row 0 needs three of 0..4; row 1 needs exactly one of {1, 3}.
  Owner m(build(5, {{3, {0, 1, 2, 3, 4}}, {1, {1, 3}}}));
  ASSERT_NE(m.p, nullptr);
  std::vector<Solution> sols = enumerate(m);
  // Three of five columns make 10 choices. Exactly one of 1 and 3 must be among them, with two of
  // the other three: 2 * 3 = 6 remain.
  std::set<Solution> expected = {{0, 1, 2}, {0, 1, 4}, {1, 2, 4}, {0, 2, 3}, {0, 3, 4}, {2, 3, 4}};
  EXPECT_EQ(sols.size(), expected.size());
  EXPECT_EQ(as_sets(sols), expected);
  expect_pristine(m, {0, 1}, {0, 1, 2, 3, 4}, {3, 1});
}

TEST_F(DlxTest, FirstDeclaredOfEqualRowsIsBranchedOn) {
  // Rows with equal counts: the first solution starts with a column of the
  // row declared first, whatever its index.
  for (int first : {0, 1}) {
    Owner m(dlx_new(2, 4));
    ASSERT_NE(m.p, nullptr);
    for (i32 c = 0; c < 4; c++) ASSERT_EQ(dlx_decl_col(m, c, 1), 0);
    ASSERT_EQ(dlx_decl_row(m, first, 1), 0);
    ASSERT_EQ(dlx_decl_row(m, 1 - first, 1), 0);
    // The entries go in with the same calls both times, so only the order of the row declarations
    // can change the result. With row 1 declared first, the first pick is its column 2.
    ASSERT_EQ(dlx_add_entry(m, 0, 0), 0);
    ASSERT_EQ(dlx_add_entry(m, 0, 1), 0);
    ASSERT_EQ(dlx_add_entry(m, 1, 2), 0);
    ASSERT_EQ(dlx_add_entry(m, 1, 3), 0);
    i32 len = 0;
    const i32* s = dlx_next_solution(m, &len);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(len, 2);
    EXPECT_EQ(s[0], first == 0 ? 0 : 2) << "first declared row " << first;
  }
}

// Row 1 has two entries against three in the others, so it is branched on first although it is
// declared second.
TEST_F(DlxTest, FewestNodesRowIsBranchedOnFirst) {
  Owner m(build(7, {{1, {0, 1, 2}}, {1, {3, 4}}, {1, {0, 5, 6}}}));
  ASSERT_NE(m.p, nullptr);
  i32 len = 0;
  const i32* s = dlx_next_solution(m, &len);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s[0], 3);  // row 1 has two nodes
  // Column 0 serves rows 0 and 2 together and leaves 2 choices in row 1; without it there are 2 *
  // 2 * 2 = 8, so 10 in all. One solution was already taken above, and enumerate continues from
  // there with the other nine.
  EXPECT_EQ(enumerate(m).size() + 1, 10u);
}

// Random small matrices against a brute force over column subsets.
struct Random {
  // has repeats defs as a row-by-column table, so the brute force can look up an entry directly.
  i32 rows = 0, cols = 0;
  std::vector<RowDef> defs;
  std::vector<std::vector<bool>> has;
};

// Makes 1 to 7 rows and 1 to 10 columns, with about 40 percent of the entries set and about a
// third of the rows needing two picks. Ten columns keep the brute force at 1024 subsets at most
// and fit the 10 by 10 table in PairBan.
Random random_matrix(std::mt19937& rng) {
  Random x;
  x.rows = 1 + (i32)(rng() % 7);
  x.cols = 1 + (i32)(rng() % 10);
  x.has.assign(x.rows, std::vector<bool>(x.cols));
  for (i32 r = 0; r < x.rows; r++) {
    RowDef rs{rng() % 3 == 0 ? 2 : 1, {}};
    for (i32 c = 0; c < x.cols; c++)
      if (rng() % 100 < 40) {
        rs.cols.push_back(c);
        x.has[r][c] = true;
      }
    x.defs.push_back(rs);
  }
  return x;
}

// Tries each subset of columns as a bit mask and keeps those where each row gets exactly its value
// and accept agrees. It shares no code with the matrix, which is what makes it a useful check.
template <typename Accept>
std::set<Solution> brute_force(const Random& x, Accept accept) {
  std::set<Solution> out;
  for (u32 mask = 0; mask < (1u << x.cols); mask++) {
    bool ok = true;
    for (i32 c = 0; c < x.cols && ok; c++) {
      // A column that is in no row satisfies nothing, and the search never offers it. Subsets
      // containing such a column are dropped, or they would look like extra solutions.
      if (!(mask >> c & 1)) continue;
      bool in_some = false;
      for (i32 r = 0; r < x.rows; r++) in_some = in_some || x.has[r][c];
      ok = in_some;
    }
    for (i32 r = 0; r < x.rows && ok; r++) {
      i32 picks = 0;
      for (i32 c : x.defs[r].cols) picks += mask >> c & 1;
      ok = picks == x.defs[r].value;
    }
    if (!ok) continue;
    Solution s;
    for (i32 c = 0; c < x.cols; c++)
      if (mask >> c & 1) s.push_back(c);
    if (accept(s)) out.insert(s);
  }
  return out;
}

struct PairBan {
  bool banned[10][10];
};

// Column filter: sol holds the level columns picked so far and col is the next candidate.
// Returning 0 refuses the candidate; at level 0 there is nothing to clash with, so it is accepted.
i32 ban_pairs(void* data, i32 level, const i32* sol, i32 col) {
  const PairBan* b = (const PairBan*)data;
  for (i32 i = 0; i < level; i++)
    if (b->banned[sol[i]][col]) return 0;
  return 1;
}

struct SumCap {
  i32 cap;
  i32 calls;
};

// Row filter: sees the picks so far and returns 0 to cut off the branch. Column numbers are never
// negative, so a sum above cap can only stay above it, and cutting early loses no valid solution.
i32 sum_at_most(void* data, i32 level, const i32* sol) {
  SumCap* s = (SumCap*)data;
  s->calls++;
  i32 sum = 0;
  for (i32 i = 0; i < level; i++) sum += sol[i];
  return sum <= s->cap;
}

// A random matrix is back in its declared state: rows and columns in order,
// each row with its declared value.
void expect_pristine_random(const DlxMatrix* m, const Random& x) {
  std::vector<i32> order, cols, values;
  for (i32 r = 0; r < x.rows; r++) {
    order.push_back(r);
    values.push_back(x.defs[r].value);
  }
  for (i32 c = 0; c < x.cols; c++) cols.push_back(c);
  expect_pristine(m, order, cols, values);
}

// The size comparison comes first because turning the result into a set would hide duplicates. The
// second enumeration is compared as a list, so the order has to repeat too, not only the contents.
void expect_matches(DlxMatrix* m, const std::set<Solution>& expected, const Random& x, int trial) {
  std::vector<Solution> got = enumerate(m);
  EXPECT_EQ(got.size(), as_sets(got).size()) << "duplicate solution, trial " << trial;
  EXPECT_EQ(as_sets(got), expected) << "trial " << trial;
  expect_pristine_random(m, x);
  EXPECT_EQ(enumerate(m), got) << "second enumeration differs, trial " << trial;
}

TEST_F(DlxTest, RandomMatricesMatchBruteForce) {
  std::mt19937 rng(12345);
  size_t total = 0;
  for (int trial = 0; trial < 400; trial++) {
    Random x = random_matrix(rng);
    Owner m(build(x.cols, x.defs));
    ASSERT_NE(m.p, nullptr);
    std::set<Solution> expected = brute_force(x, [](const Solution&) { return true; });
    total += expected.size();
    expect_matches(m, expected, x, trial);
  }
  EXPECT_GT(total, 100u);  // the trials are not all trivially empty
}

// The ban table is symmetric and its diagonal stays false. The filter's answer thus does not
// depend on which column of a pair was picked first, and the brute force may compare a column with
// itself.
TEST_F(DlxTest, RandomMatricesWithColumnFilterMatchBruteForce) {
  std::mt19937 rng(777);
  for (int trial = 0; trial < 300; trial++) {
    Random x = random_matrix(rng);
    PairBan ban{};
    for (i32 a = 0; a < 10; a++)
      for (i32 b = a + 1; b < 10; b++) ban.banned[a][b] = ban.banned[b][a] = rng() % 4 == 0;
    Owner m(build(x.cols, x.defs));
    ASSERT_NE(m.p, nullptr);
    ASSERT_EQ(dlx_set_col_filter(m, ban_pairs, &ban), 0);
    std::set<Solution> expected = brute_force(x, [&](const Solution& s) {
      for (i32 a : s)
        for (i32 b : s)
          if (ban.banned[a][b]) return false;
      return true;
    });
    expect_matches(m, expected, x, trial);
  }
}

TEST_F(DlxTest, RandomMatricesWithRowFilterMatchBruteForce) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 300; trial++) {
    Random x = random_matrix(rng);
    SumCap cap{(i32)(rng() % 20), 0};
    Owner m(build(x.cols, x.defs));
    ASSERT_NE(m.p, nullptr);
    ASSERT_EQ(dlx_set_row_filter(m, sum_at_most, &cap), 0);
    // The brute force tests only the full sum while the filter also sees partial ones. The results
    // agree because the sum never falls as columns are added.
    std::set<Solution> expected = brute_force(x, [&](const Solution& s) {
      i32 sum = 0;
      for (i32 c : s) sum += c;
      return sum <= cap.cap;
    });
    expect_matches(m, expected, x, trial);
    EXPECT_GT(cap.calls, 0);
  }
}

// The limit counts picked columns, so the expected set is simply the covers of at most limit
// columns. With limits of 1 to 4, some trials lose covers and others do not.
TEST_F(DlxTest, RandomMatricesWithDepthLimitMatchBruteForce) {
  std::mt19937 rng(4242);
  for (int trial = 0; trial < 300; trial++) {
    Random x = random_matrix(rng);
    i32 limit = 1 + (i32)(rng() % 4);
    Owner m(build(x.cols, x.defs));
    ASSERT_NE(m.p, nullptr);
    g_dlx_depth_limit = limit;
    std::set<Solution> expected =
        brute_force(x, [&](const Solution& s) { return (i32)s.size() <= limit; });
    expect_matches(m, expected, x, trial);
    g_dlx_depth_limit = 0;
  }
}

TEST_F(DlxTest, RandomMatricesWithForcedColumnMatchBruteForce) {
  std::mt19937 rng(31337);
  int forced_trials = 0;
  for (int trial = 0; trial < 300; trial++) {
    Random x = random_matrix(rng);
    Owner m(build(x.cols, x.defs));
    ASSERT_NE(m.p, nullptr);
    i32 col = (i32)(rng() % x.cols);
    i32 rc = dlx_force_col(m, col);
    bool has_entries = false;
    for (i32 r = 0; r < x.rows; r++) has_entries = has_entries || x.has[r][col];
    // A column with no entries cannot be forced. The refused trials are skipped, and the count at
    // the end makes sure that enough real ones remain.
    ASSERT_EQ(rc, has_entries ? 0 : DLX_EINVAL) << "trial " << trial;
    if (rc) {
      continue;
    }
    forced_trials++;
    // Forcing narrows the search to the covers that contain the column. The forced column also
    // leads each solution, before the search's own picks.
    std::set<Solution> expected = brute_force(
        x, [&](const Solution& s) { return std::find(s.begin(), s.end(), col) != s.end(); });
    std::vector<Solution> got = enumerate(m);
    for (const Solution& s : got) {
      ASSERT_FALSE(s.empty());
      EXPECT_EQ(s[0], col);
    }
    EXPECT_EQ(got.size(), as_sets(got).size());
    EXPECT_EQ(as_sets(got), expected) << "trial " << trial;
    // The search is over, but the forced pick still holds its rows and columns out of the lists.
    // The matrix is ready for changes only after unforcing.
    EXPECT_EQ(dlx_is_ready(m), 0);
    EXPECT_EQ(dlx_unforce_col(m), 0);
    EXPECT_EQ(dlx_is_ready(m), 1);
    expect_pristine_random(m, x);
  }
  EXPECT_GT(forced_trials, 100);
}

TEST_F(DlxTest, DepthLimitThreeReturnsNothingLonger) {
  // Every cover has three columns: {0, 3, 5}, {1, 2, 5} and {1, 3, 4}.
  Owner m(build(6, {{1, {0, 1}}, {1, {2, 3}}, {1, {4, 5}}, {1, {0, 2, 4}}}));
  ASSERT_NE(m.p, nullptr);
  std::vector<Solution> all = enumerate(m);
  EXPECT_EQ(as_sets(all), (std::set<Solution>{{0, 3, 5}, {1, 2, 5}, {1, 3, 4}}));
  g_dlx_depth_limit = 3;
  std::vector<Solution> limited = enumerate(m);
  for (const Solution& s : limited) EXPECT_LE(s.size(), 3u);
  // A limit equal to the length of the covers must change nothing, not even their order; only a
  // limit of 2 cuts them off.
  EXPECT_EQ(limited, all);
  g_dlx_depth_limit = 2;
  EXPECT_TRUE(enumerate(m).empty());
}

// Nine solutions come out with the first row's column changing slowest: {0, 3}, {0, 4}, {0, 5},
// {1, 3} and so on. This shows that each call resumes where the last one stopped.
TEST_F(DlxTest, ResumesAfterEachSolutionAndAbortUnwinds) {
  Owner m(build(6, {{1, {0, 1, 2}}, {1, {3, 4, 5}}}));
  ASSERT_NE(m.p, nullptr);
  std::vector<Solution> expected;
  for (i32 a = 0; a < 3; a++)
    for (i32 b = 3; b < 6; b++) expected.push_back({a, b});
  EXPECT_EQ(enumerate(m), expected);

  // Abort after the fourth solution: everything is back as declared, and a
  // new enumeration starts from the first solution again.
  EXPECT_EQ(enumerate(m, 4).size(), 4u);
  EXPECT_EQ(dlx_is_idle(m), 0);
  // Between two solutions part of the matrix is unlinked, so a declaration is refused as busy even
  // though row 0 exists already.
  EXPECT_EQ(dlx_decl_row(m, 0, 1), DLX_EBUSY);
  EXPECT_EQ(dlx_abort(m), 0);
  EXPECT_EQ(dlx_is_idle(m), 1);
  EXPECT_EQ(dlx_is_ready(m), 1);
  expect_pristine(m, {0, 1}, {0, 1, 2, 3, 4, 5}, {1, 1});
  EXPECT_EQ(enumerate(m), expected);
  EXPECT_EQ(dlx_abort(m), 0);  // nothing started: nothing to do
}

// Row 2 allows one of 0, 3 and 5. Picking 0 would need 4 beside it, which the filter bans, and
// picking 1 or 2 needs 3 or 5, so four covers are left. Aborting after the first must also bring
// back columns that the filter had taken out.
TEST_F(DlxTest, AbortWithColumnFilterRestoresFilteredColumns) {
  PairBan ban{};
  ban.banned[0][4] = ban.banned[4][0] = true;
  Owner m(build(6, {{1, {0, 1, 2}}, {1, {3, 4, 5}}, {1, {0, 3, 5}}}));
  ASSERT_NE(m.p, nullptr);
  ASSERT_EQ(dlx_set_col_filter(m, ban_pairs, &ban), 0);
  std::vector<Solution> all = enumerate(m);
  EXPECT_EQ(as_sets(all), (std::set<Solution>{{1, 3}, {1, 5}, {2, 3}, {2, 5}}));
  EXPECT_EQ(enumerate(m, 1).size(), 1u);
  EXPECT_EQ(dlx_abort(m), 0);
  expect_pristine(m, {0, 1, 2}, {0, 1, 2, 3, 4, 5}, {1, 1, 1});
}

// Forcing option 3 keeps the only cover but moves 3 to its front. Until it is unforced,
// declarations and new entries are refused, even after the enumeration has run to its end.
TEST_F(DlxTest, ForcedColumnsComeFirstAndBlockDeclarations) {
  Owner m(build(6, kKnuth));
  ASSERT_NE(m.p, nullptr);
  ASSERT_EQ(dlx_force_col(m, 3), 0);
  EXPECT_EQ(dlx_is_ready(m), 0);
  EXPECT_EQ(dlx_decl_col(m, 0, 1), DLX_EBUSY);
  EXPECT_EQ(dlx_add_entry(m, 0, 0), DLX_EBUSY);
  EXPECT_EQ(dlx_forced_count(m), 1);
  i32 forced[6] = {};
  EXPECT_EQ(dlx_get_forced(m, forced), 1);
  EXPECT_EQ(forced[0], 3);
  std::vector<Solution> sols = enumerate(m);
  ASSERT_EQ(sols.size(), 1u);
  EXPECT_EQ(sols[0].size(), 3u);
  EXPECT_EQ(sols[0][0], 3);
  EXPECT_EQ(as_sets(sols), (std::set<Solution>{{0, 3, 4}}));
  // The enumeration ended with a column forced: still not ready.
  EXPECT_EQ(dlx_is_idle(m), 1);
  EXPECT_EQ(dlx_is_ready(m), 0);
  EXPECT_EQ(dlx_decl_row(m, 0, 1), DLX_EBUSY);
  EXPECT_EQ(dlx_unforce_col(m), 0);
  EXPECT_EQ(dlx_is_ready(m), 1);
  EXPECT_EQ(dlx_unforce_col(m), DLX_ENOENT);
  expect_pristine(m, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1, 1});
}

TEST_F(DlxTest, ForcedDeadEndIsNotReportedButYieldsNothing) {
  Owner m(build(6, kKnuth));
  ASSERT_NE(m.p, nullptr);
  // Options 0 and 1 are disjoint but leave constraint B uncoverable.
  ASSERT_EQ(dlx_force_col(m, 0), 0);
  ASSERT_EQ(dlx_force_col(m, 1), 0);
  // Constraint B is in options 2 and 4 only. Option 2 shares C and F with option 0, and option 4
  // shares G with option 1. Both forcing calls still succeed; only the empty enumeration shows the
  // dead end.
  EXPECT_TRUE(enumerate(m).empty());
  EXPECT_EQ(dlx_unforce_col(m), 0);
  // Each call takes back one forced column, so after the first of two the matrix is still not
  // ready.
  EXPECT_EQ(dlx_is_ready(m), 0);
  EXPECT_EQ(dlx_unforce_col(m), 0);
  EXPECT_EQ(dlx_is_ready(m), 1);
  expect_pristine(m, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1, 1});
}

TEST_F(DlxTest, ForcingErrors) {
  Owner m(build(6, kKnuth, -1, 8));
  ASSERT_NE(m.p, nullptr);
  ASSERT_EQ(dlx_decl_col(m, 6, 1), 0);  // declared, in no row
  struct Case {
    i32 col;
    i32 code;
  } cases[] = {{-1, DLX_ENOENT}, {8, DLX_ENOENT}, {7, DLX_ENOENT}, {6, DLX_EINVAL}};
  // Columns -1 and 8 are out of range and 7 is within capacity but undeclared; these three are
  // reported as not existing. Column 6 exists but has no entries, which is a different error.
  for (const Case& c : cases) EXPECT_EQ(dlx_force_col(m, c.col), c.code) << c.col;
  EXPECT_EQ(dlx_forced_count(m), 0);
  EXPECT_EQ(dlx_is_ready(m), 1);
  ASSERT_EQ(dlx_force_col(m, 0), 0);
  EXPECT_EQ(dlx_force_col(m, 0), DLX_EINVAL);  // no longer live
  EXPECT_EQ(dlx_force_col(m, 2), DLX_EINVAL);  // shares constraint C with option 0
  EXPECT_EQ(dlx_forced_count(m), 1);
  i32 len = 0;
  const i32* s = dlx_next_solution(m, &len);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s[0], 0);
  // Before the search, option 3 could have been forced beside option 0. Now a solution is open, so
  // forcing, unforcing and changing filters are refused until the abort.
  EXPECT_EQ(dlx_force_col(m, 3), DLX_EBUSY);
  EXPECT_EQ(dlx_unforce_col(m), DLX_EBUSY);
  EXPECT_EQ(dlx_set_row_filter(m, sum_at_most, nullptr), DLX_EBUSY);
  EXPECT_EQ(dlx_set_col_filter(m, ban_pairs, nullptr), DLX_EBUSY);
  EXPECT_EQ(dlx_abort(m), 0);
  // Aborted back to the forced column, which stays.
  EXPECT_EQ(dlx_is_idle(m), 1);
  EXPECT_EQ(dlx_is_ready(m), 0);
  EXPECT_EQ(dlx_forced_count(m), 1);
  EXPECT_EQ(dlx_unforce_col(m), 0);
  EXPECT_EQ(dlx_is_ready(m), 1);
  expect_pristine(m, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1, 1});
}

// Each bad call must return its own code and leave the one row, one column and one entry as they
// were, so a caller may carry on after a refusal.
TEST_F(DlxTest, DeclarationAndEntryErrorsChangeNothing) {
  Owner m(dlx_new(3, 4));
  ASSERT_NE(m.p, nullptr);
  ASSERT_EQ(dlx_decl_row(m, 0, 1), 0);
  ASSERT_EQ(dlx_decl_col(m, 0, 1), 0);
  ASSERT_EQ(dlx_add_entry(m, 0, 0), 0);
  struct Case {
    const char* what;
    i32 code;
    i32 (*op)(DlxMatrix*);
  } cases[] = {
      {"row twice", DLX_EEXIST, [](DlxMatrix* x) { return dlx_decl_row(x, 0, 1); }},
      {"row at capacity", DLX_EINVAL, [](DlxMatrix* x) { return dlx_decl_row(x, 3, 1); }},
      {"row below 0", DLX_EINVAL, [](DlxMatrix* x) { return dlx_decl_row(x, -1, 1); }},
      {"col twice", DLX_EEXIST, [](DlxMatrix* x) { return dlx_decl_col(x, 0, 1); }},
      {"col at capacity", DLX_EINVAL, [](DlxMatrix* x) { return dlx_decl_col(x, 4, 1); }},
      {"entry twice", DLX_EEXIST, [](DlxMatrix* x) { return dlx_add_entry(x, 0, 0); }},
      {"entry, col undeclared", DLX_ENOENT, [](DlxMatrix* x) { return dlx_add_entry(x, 0, 3); }},
      {"entry, row undeclared", DLX_ENOENT, [](DlxMatrix* x) { return dlx_add_entry(x, 2, 0); }},
      {"entry, row out of range", DLX_EINVAL, [](DlxMatrix* x) { return dlx_add_entry(x, 3, 0); }},
      {"entry, col out of range", DLX_EINVAL, [](DlxMatrix* x) { return dlx_add_entry(x, 0, -1); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.op(m), c.code) << c.what;
    EXPECT_EQ(dlx_rows_declared(m), 1) << c.what;
    EXPECT_EQ(dlx_cols_declared(m), 1) << c.what;
    EXPECT_EQ(m->nodes_used, 1) << c.what;
    EXPECT_EQ(m->row_table[0]->count, 1) << c.what;
  }
  EXPECT_EQ(dlx_has_row(m, 0), 1);
  EXPECT_EQ(dlx_has_row(m, 1), 0);
  // The has functions answer 0 for an index out of range, where the declaring calls return an
  // error.
  EXPECT_EQ(dlx_has_row(m, 3), 0);
  EXPECT_EQ(dlx_has_col(m, 0), 1);
  EXPECT_EQ(dlx_has_col(m, -1), 0);
  EXPECT_EQ(dlx_has_entry(m, 0, 0), 1);
  EXPECT_EQ(dlx_has_entry(m, 0, 1), 0);
  EXPECT_EQ(dlx_has_entry(m, 9, 9), 0);
}

// The single column may be picked three times, so after one forced pick it is still available. The
// second is refused with DLX_ENOMEM for want of room in the solution array, not with DLX_EINVAL.
TEST_F(DlxTest, FullSolutionArrayRefusesAnotherForcedPick) {
  // One column that may be picked three times, in a row that needs three.
  Owner m(dlx_new(1, 1));
  ASSERT_NE(m.p, nullptr);
  ASSERT_EQ(dlx_decl_row(m, 0, 3), 0);
  ASSERT_EQ(dlx_decl_col(m, 0, 3), 0);
  ASSERT_EQ(dlx_add_entry(m, 0, 0), 0);
  ASSERT_EQ(dlx_force_col(m, 0), 0);
  EXPECT_EQ(dlx_force_col(m, 0), DLX_ENOMEM);
  EXPECT_EQ(dlx_forced_count(m), 1);
  i32 len = 0;
  EXPECT_EQ(dlx_next_solution(m, &len), nullptr);  // the array has no room for more picks
  EXPECT_EQ(dlx_unforce_col(m), 0);
  EXPECT_EQ(m->row_table[0]->value, 3);
  EXPECT_EQ(m->col_table[0]->value, 3);
}

// Column 0 may repeat, giving {0, 0}, while column 1 may not, so {1, 1} is absent. {1, 0} is not
// listed as a second form of {0, 1}.
TEST_F(DlxTest, ColumnThatMayBePickedTwice) {
  Owner m(dlx_new(1, 2));
  ASSERT_NE(m.p, nullptr);
  ASSERT_EQ(dlx_decl_row(m, 0, 2), 0);
  ASSERT_EQ(dlx_decl_col(m, 0, 2), 0);
  ASSERT_EQ(dlx_decl_col(m, 1, 1), 0);
  ASSERT_EQ(dlx_add_entry(m, 0, 0), 0);
  ASSERT_EQ(dlx_add_entry(m, 0, 1), 0);
  EXPECT_EQ(enumerate(m), (std::vector<Solution>{{0, 0}, {0, 1}}));
  EXPECT_EQ(m->row_table[0]->value, 2);
  EXPECT_EQ(m->col_table[0]->value, 2);
}

TEST_F(DlxTest, DeclarationsAreRefusedDuringEnumeration) {
  // The spare row and column matter: without them the declarations below could fail for lack of
  // capacity instead of for the running search.
  Owner m(build(2, {{1, {0, 1}}}, 2, 3));
  ASSERT_NE(m.p, nullptr);
  i32 len = 0;
  ASSERT_NE(dlx_next_solution(m, &len), nullptr);
  EXPECT_EQ(dlx_decl_row(m, 1, 1), DLX_EBUSY);
  EXPECT_EQ(dlx_decl_col(m, 2, 1), DLX_EBUSY);
  // This entry already exists, yet the answer is DLX_EBUSY and not DLX_EEXIST: the state of the
  // search decides first.
  EXPECT_EQ(dlx_add_entry(m, 0, 1), DLX_EBUSY);
  EXPECT_EQ(dlx_rows_declared(m), 1);
  ASSERT_NE(dlx_next_solution(m, &len), nullptr);
  ASSERT_EQ(dlx_next_solution(m, &len), nullptr);
  // Exhausted with nothing forced: ready again.
  EXPECT_EQ(dlx_decl_row(m, 1, 1), 0);
  EXPECT_EQ(dlx_add_entry(m, 1, 1), 0);
  // Row 1 now needs column 1, which also satisfies row 0, so column 0 no longer leads to a cover.
  EXPECT_EQ(enumerate(m), (std::vector<Solution>{{1}}));
}

// Callbacks that call back into the matrix while its search runs.
struct Reentry {
  DlxMatrix* m;
  i32 next_was_null = -1;
  i32 abort_code = -1;
  i32 clear_code = -1;
  i32 decl_code = -1;
  i32 force_code = -1;
};

// Runs inside the search and tries calls that would change it. Later calls overwrite earlier
// results, so the test sees those of the last one. Returning 1 lets the search go on.
i32 reenter(void* data, i32, const i32*) {
  Reentry* r = (Reentry*)data;
  i32 len = 0;
  r->next_was_null = dlx_next_solution(r->m, &len) == nullptr;
  r->abort_code = dlx_abort(r->m);
  r->clear_code = dlx_clear(r->m);
  r->decl_code = dlx_decl_row(r->m, 2, 1);
  r->force_code = dlx_force_col(r->m, 0);
  return 1;
}

// Finding the usual cover shows that the refused calls did not disturb the search that was
// running.
TEST_F(DlxTest, ReentryFromFilterIsRefused) {
  Owner m(build(6, kKnuth));
  ASSERT_NE(m.p, nullptr);
  Reentry r{m};
  ASSERT_EQ(dlx_set_row_filter(m, reenter, &r), 0);
  std::vector<Solution> sols = enumerate(m);
  EXPECT_EQ(as_sets(sols), (std::set<Solution>{{0, 3, 4}}));
  EXPECT_EQ(r.next_was_null, 1);
  EXPECT_EQ(r.abort_code, DLX_EBUSY);
  EXPECT_EQ(r.clear_code, DLX_EBUSY);
  EXPECT_EQ(r.decl_code, DLX_EBUSY);
  EXPECT_EQ(r.force_code, DLX_EBUSY);
}

TEST_F(DlxTest, ClearForgetsEverything) {
  Owner m(build(6, kKnuth));
  ASSERT_NE(m.p, nullptr);
  // A cap of 0 would reject the cover, whose columns add up to 7. Finding it after the rebuild,
  // with no calls counted, proves that the filter was dropped.
  SumCap cap{0, 0};
  ASSERT_EQ(dlx_set_row_filter(m, sum_at_most, &cap), 0);
  ASSERT_EQ(dlx_force_col(m, 3), 0);
  // Clearing works with a column still forced, although declarations are refused in that state.
  EXPECT_EQ(dlx_clear(m), 0);
  EXPECT_EQ(dlx_rows_declared(m), 0);
  EXPECT_EQ(dlx_cols_declared(m), 0);
  EXPECT_EQ(dlx_forced_count(m), 0);
  EXPECT_EQ(dlx_is_ready(m), 1);
  EXPECT_EQ(dlx_has_row(m, 0), 0);
  EXPECT_EQ(dlx_has_entry(m, 0, 1), 0);
  i32 buf[8];
  EXPECT_EQ(dlx_list_rows(m, buf), 0);
  EXPECT_EQ(dlx_list_cols(m, buf), 0);
  // The same matrix is built again from scratch; the filter is gone.
  for (i32 c = 0; c < 6; c++) ASSERT_EQ(dlx_decl_col(m, c, 1), 0);
  for (size_t r = 0; r < kKnuth.size(); r++) {
    ASSERT_EQ(dlx_decl_row(m, (i32)r, 1), 0);
    for (i32 c : kKnuth[r].cols) ASSERT_EQ(dlx_add_entry(m, (i32)r, c), 0);
  }
  EXPECT_EQ(as_sets(enumerate(m)), (std::set<Solution>{{0, 3, 4}}));
  EXPECT_EQ(cap.calls, 0);
}

TEST_F(DlxTest, ListingFollowsDeclarationOrderAndLiveState) {
  Owner m(dlx_new(4, 4));
  ASSERT_NE(m.p, nullptr);
  for (i32 r : {2, 0, 3}) ASSERT_EQ(dlx_decl_row(m, r, 1), 0);
  for (i32 c : {3, 1, 0}) ASSERT_EQ(dlx_decl_col(m, c, 1), 0);
  ASSERT_EQ(dlx_add_entry(m, 2, 3), 0);
  ASSERT_EQ(dlx_add_entry(m, 0, 1), 0);
  ASSERT_EQ(dlx_add_entry(m, 3, 1), 0);
  ASSERT_EQ(dlx_add_entry(m, 3, 0), 0);
  i32 buf[4];
  ASSERT_EQ(dlx_list_rows(m, buf), 3);
  EXPECT_EQ(std::vector<i32>(buf, buf + 3), (std::vector<i32>{2, 0, 3}));
  ASSERT_EQ(dlx_list_cols(m, buf), 3);
  EXPECT_EQ(std::vector<i32>(buf, buf + 3), (std::vector<i32>{3, 1, 0}));
  // Forcing column 1 satisfies rows 0 and 3 and takes column 0 with them.
  ASSERT_EQ(dlx_force_col(m, 1), 0);
  ASSERT_EQ(dlx_list_rows(m, buf), 1);
  EXPECT_EQ(buf[0], 2);
  ASSERT_EQ(dlx_list_cols(m, buf), 1);
  EXPECT_EQ(buf[0], 3);
  // The declared counts include rows and columns that forcing has taken out of the lists; the list
  // functions return only the live ones.
  EXPECT_EQ(dlx_rows_declared(m), 3);
  EXPECT_EQ(dlx_cols_declared(m), 3);
  ASSERT_EQ(dlx_unforce_col(m), 0);
  ASSERT_EQ(dlx_list_cols(m, buf), 3);
  // Column 0 returns to its declared place and not to the end of the list, which the search order
  // depends on.
  EXPECT_EQ(std::vector<i32>(buf, buf + 3), (std::vector<i32>{3, 1, 0}));
}

TEST_F(DlxTest, BatchDeclaresAndStopsAtFirstFailure) {
  Owner m(dlx_new(3, 3));
  ASSERT_NE(m.p, nullptr);
  // The high 16 bits of a header give the kind, 1 for a row and 2 for a column, and the low 16
  // bits the index. A node holds its row in the high half and its column in the low half, so 1 *
  // 65536 + 1 is row 1, column 1.
  const u32 headers[] = {0x10000 | 0, 0x20000 | 0, 0x20000 | 1, 0x30000 | 2, 0x00000 | 2, 0x10000 | 1};
  const u32 nodes[] = {0 * 65536 + 0, 0 * 65536 + 1, 1 * 65536 + 1, 2 * 65536 + 2, 0 * 65536 + 0};
  EXPECT_EQ(dlx_add_batch(m, 6, 3, headers, nodes), 0);
  EXPECT_EQ(dlx_rows_declared(m), 2);
  EXPECT_EQ(dlx_cols_declared(m), 2);
  EXPECT_EQ(dlx_has_row(m, 2), 0);  // kinds 3 and 0 are skipped
  EXPECT_EQ(m->row_table[0]->value, 1);
  EXPECT_EQ(dlx_has_entry(m, 1, 1), 1);
  EXPECT_EQ(as_sets(enumerate(m)), (std::set<Solution>{{1}}));
  // The two nodes are (2, 2) and (0, 0). The second exists already and would give DLX_EEXIST, so
  // getting DLX_ENOENT shows that the batch stopped at the first.
  EXPECT_EQ(dlx_add_batch(m, 0, 2, headers, nodes + 3), DLX_ENOENT);  // row 2 undeclared
  EXPECT_EQ(dlx_add_batch(m, 1, 0, headers, nodes), DLX_EEXIST);
}

// Negative sizes, and sizes far too large together, give null. Zero by zero is a valid matrix that
// accepts no declarations, and freeing null is allowed.
TEST_F(DlxTest, NewRefusesImpossibleCapacities) {
  EXPECT_EQ(dlx_new(-1, 4), nullptr);
  EXPECT_EQ(dlx_new(4, -1), nullptr);
  EXPECT_EQ(dlx_new(1 << 20, 1 << 20), nullptr);
  Owner m(dlx_new(0, 0));
  ASSERT_NE(m.p, nullptr);
  EXPECT_EQ(dlx_decl_row(m, 0, 1), DLX_EINVAL);
  dlx_free(nullptr);
}

// Sudoku of box size b as exact cover: rows are the 4 n^2 constraints (cell,
// row-digit, column-digit, box-digit), columns the n^3 candidates.
DlxMatrix* sudoku_matrix(i32 b) {
  i32 n = b * b;
  DlxMatrix* m = dlx_new(4 * n * n, n * n * n);
  if (!m) return nullptr;
  for (i32 k = 0; k < 4 * n * n; k++) EXPECT_EQ(dlx_decl_row(m, k, 1), 0);
  for (i32 k = 0; k < n * n * n; k++) EXPECT_EQ(dlx_decl_col(m, k, 1), 0);
  for (i32 r = 0; r < n; r++)
    for (i32 c = 0; c < n; c++)
      for (i32 d = 0; d < n; d++) {
        // Candidates are numbered by cell, then digit. In a 9x9 grid, row 4, column 7, digit index
        // 2 is k = 43 * 9 + 2 = 389 in box 5, and its entries go into rows 43, 119, 227 and 290,
        // one in each block of 81 constraints.
        i32 k = (r * n + c) * n + d;
        i32 box = r / b * b + c / b;
        EXPECT_EQ(dlx_add_entry(m, r * n + c, k), 0);
        EXPECT_EQ(dlx_add_entry(m, n * n + r * n + d, k), 0);
        EXPECT_EQ(dlx_add_entry(m, 2 * n * n + c * n + d, k), 0);
        EXPECT_EQ(dlx_add_entry(m, 3 * n * n + box * n + d, k), 0);
      }
  return m;
}

// Reverses the candidate numbering: 389 / 9 is cell 43 and 389 % 9 is 2, written as '3'. The order
// of the picks does not matter, and a cell without a pick stays '0'.
std::string grid_text(const i32* sol, i32 len, i32 n) {
  std::string g((size_t)(n * n), '0');
  for (i32 i = 0; i < len; i++) g[(size_t)(sol[i] / n)] = (char)('1' + sol[i] % n);
  return g;
}

// Collects the digits of row u, column u and box u as bits; each must fill the mask, 511 for a 9x9
// grid. Characters must be '1' to n, since '0' would give a negative shift.
bool valid_grid(const std::string& g, i32 b) {
  i32 n = b * b;
  for (i32 u = 0; u < n; u++) {
    u32 rows = 0, cols = 0, boxes = 0;
    for (i32 i = 0; i < n; i++) {
      // Turns cell i of box u into a grid position: with b = 3, box 5 and cell 4 give row 3 + 1 =
      // 4 and column 6 + 1 = 7.
      i32 br = u / b * b + i / b, bc = u % b * b + i % b;
      rows |= 1u << (g[(size_t)(u * n + i)] - '1');
      cols |= 1u << (g[(size_t)(i * n + u)] - '1');
      boxes |= 1u << (g[(size_t)(br * n + bc)] - '1');
    }
    if (rows != (1u << n) - 1 || cols != rows || boxes != rows) return false;
  }
  return true;
}

// 288 is the known number of 4x4 Sudoku grids. They are gathered in a set, so repeated grids could
// not make up for absent ones.
TEST_F(DlxTest, FourByFourSudokuHas288Grids) {
  Owner m(sudoku_matrix(2));
  ASSERT_NE(m.p, nullptr);
  std::set<std::string> grids;
  i32 len = 0;
  for (const i32* s; (s = dlx_next_solution(m, &len));) {
    ASSERT_EQ(len, 16);
    std::string g = grid_text(s, len, 4);
    ASSERT_TRUE(valid_grid(g, 2)) << g;
    grids.insert(g);
  }
  EXPECT_EQ(grids.size(), 288u);
}

// The full search is far too long to finish, so 20000 solutions are taken and the rest is aborted.
// A set of exactly that size means that no grid came twice, and the matrix must then be as
// declared despite stopping deep in the search.
TEST_F(DlxTest, EmptySudokuFirstSolutionsAreDistinctValidGrids) {
  Owner m(sudoku_matrix(3));
  ASSERT_NE(m.p, nullptr);
  std::set<std::string> grids;
  i32 len = 0;
  for (int i = 0; i < 20000; i++) {
    const i32* s = dlx_next_solution(m, &len);
    ASSERT_NE(s, nullptr) << i;
    ASSERT_EQ(len, 81);
    std::string g = grid_text(s, len, 9);
    ASSERT_TRUE(valid_grid(g, 3)) << g;
    grids.insert(g);
  }
  EXPECT_EQ(grids.size(), 20000u);
  EXPECT_EQ(dlx_abort(m), 0);
  std::vector<i32> rows(324), cols(729);
  for (i32 k = 0; k < 324; k++) rows[k] = k;
  for (i32 k = 0; k < 729; k++) cols[k] = k;
  expect_pristine(m, rows, cols, std::vector<i32>(324, 1));
}

// The first count lines of a data file; none, after a failure naming the
// file, when it is missing.
std::vector<std::string> first_lines(const char* name, size_t count) {
  std::vector<std::string> out;
  // A file with too few lines gives a shorter list without a failure here, so callers check the
  // size.
  if (!data_file_found(name)) return out;
  std::ifstream f(data_file(name));
  std::string line;
  while (out.size() < count && std::getline(f, line)) out.push_back(line);
  return out;
}

// Completions of a partial grid by plain backtracking, for cross-checking.
i64 count_completions(std::string& g, size_t from = 0) {
  // Cells before from are already filled, so the search for the next empty one can start there.
  // With none left, the grid itself is the one completion.
  size_t i = g.find('0', from);
  if (i == std::string::npos) return 1;
  i64 total = 0;
  i32 r = (i32)i / 9, c = (i32)i % 9;
  for (char d = '1'; d <= '9'; d++) {
    bool ok = true;
    for (i32 k = 0; k < 9 && ok; k++) {
      i32 br = r / 3 * 3 + k / 3, bc = c / 3 * 3 + k % 3;
      ok = g[(size_t)(r * 9 + k)] != d && g[(size_t)(k * 9 + c)] != d && g[(size_t)(br * 9 + bc)] != d;
    }
    if (!ok) continue;
    g[i] = d;
    total += count_completions(g, i + 1);
    // Empties the cell again before the next digit, so the caller gets its grid back unchanged.
    g[i] = '0';
  }
  return total;
}

// Forces the candidate of each given: a '5' in cell 10 is column 10 * 9 + 4 = 94. At the first
// refusal it returns the code and leaves the earlier givens forced.
i32 force_givens(DlxMatrix* m, const std::string& puzzle) {
  for (i32 cell = 0; cell < 81; cell++)
    if (puzzle[(size_t)cell] != '0') {
      i32 rc = dlx_force_col(m, cell * 9 + (puzzle[(size_t)cell] - '1'));
      if (rc) return rc;
    }
  return 0;
}

TEST_F(DlxTest, PuzzlesFromDataSolveToTheirSolutions) {
  std::vector<std::string> puzzles = first_lines("puzzles-17clue.txt", 25),
                           solutions = first_lines("puzzles-17clue.solutions.txt", 25);
  ASSERT_EQ(puzzles.size(), 25u);
  ASSERT_EQ(solutions.size(), 25u);
  Owner m(sudoku_matrix(3));
  ASSERT_NE(m.p, nullptr);
  for (size_t i = 0; i < puzzles.size(); i++) {
    ASSERT_EQ(force_givens(m, puzzles[i]), 0) << i;
    EXPECT_EQ(dlx_forced_count(m), 17);
    i32 len = 0;
    const i32* s = dlx_next_solution(m, &len);
    ASSERT_NE(s, nullptr) << i;
    EXPECT_EQ(len, 81);
    EXPECT_EQ(grid_text(s, len, 9), solutions[i]) << "puzzle " << i;
    // The null proves that the solution is unique, and it also ends the search. Unforcing is
    // refused while a search is open, so the loop below depends on it.
    EXPECT_EQ(dlx_next_solution(m, &len), nullptr) << "puzzle " << i << " is unique";
    while (dlx_forced_count(m)) ASSERT_EQ(dlx_unforce_col(m), 0);
  }
  std::vector<i32> rows(324), cols(729);
  for (i32 k = 0; k < 324; k++) rows[k] = k;
  for (i32 k = 0; k < 729; k++) cols[k] = k;
  expect_pristine(m, rows, cols, std::vector<i32>(324, 1));
}

TEST_F(DlxTest, PartialGridCompletionCountsMatchBacktracking) {
  std::vector<std::string> solutions = first_lines("puzzles-17clue.solutions.txt", 3);
  ASSERT_EQ(solutions.size(), 3u);
  Owner m(sudoku_matrix(3));
  ASSERT_NE(m.p, nullptr);
  // Blank the last 27, 36 and 40 cells of a solved grid.
  const size_t blanks[] = {27, 36, 40};
  for (size_t i = 0; i < solutions.size(); i++) {
    std::string g = solutions[i];
    // Blanking the last 27 cells clears cells 54 to 80, the bottom three rows; 40 blanks start at
    // cell 41. More blanks may allow more completions.
    for (size_t k = 81 - blanks[i]; k < 81; k++) g[k] = '0';
    std::string copy = g;
    i64 expected = count_completions(copy);
    ASSERT_EQ(force_givens(m, g), 0);
    std::set<std::string> grids;
    i32 len = 0;
    // Runs until null on purpose: it collects each completion for the count and closes the search,
    // so the givens can be unforced for the next grid.
    for (const i32* s; (s = dlx_next_solution(m, &len));) {
      ASSERT_EQ(len, 81);
      grids.insert(grid_text(s, len, 9));
    }
    EXPECT_EQ((i64)grids.size(), expected) << "blanks " << blanks[i];
    // The solved grid is itself a completion, so a count of 0 would mean that the backtracker is
    // wrong.
    EXPECT_GE(expected, 1);
    while (dlx_forced_count(m)) ASSERT_EQ(dlx_unforce_col(m), 0);
  }
}

}  // namespace
