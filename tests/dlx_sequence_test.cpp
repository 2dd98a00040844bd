// The search order of the exact-cover matrix is part of its contract: the
// clients read solutions in sequence and the perm ring keeps that order. These
// fixed matrices pin the whole sequence of solutions (a hash over every
// solution in order), their number and the number of search nodes, as the
// matrix produced them before its kernels were tuned.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/engine.h"
#include "tests/dlx_matrices.h"

namespace {

struct Sequence {
  u64 hash = 1469598103934665603ull;
  i64 solutions = 0;
  i64 nodes = 0;
  // Hash of the changed_from values, checked between the two runs.
  u64 changes = 1469598103934665603ull;
};

void mix(Sequence& s, i64 v) {
  s.hash ^= (u64)v;
  s.hash *= 1099511628211ull;
}

i32 count_node(void* data, i32, const i32*) {
  ++*(i64*)data;
  return 1;
}

// Each changed_from must lie at or below the first index where the solution
// differs from the one before.
void check_change(Sequence& s, const DlxMatrix* m, const i32* sol, i32 len,
                  std::vector<i32>& prev) {
  i32 first = 0;
  while (first < len && first < (i32)prev.size() && prev[first] == sol[first]) first++;
  if (s.solutions == 0) first = 0;
  EXPECT_LE(m->changed_from, first) << "solution " << s.solutions;
  s.changes ^= (u64)m->changed_from;
  s.changes *= 1099511628211ull;
  prev.assign(sol, sol + len);
}

// Enumerates up to cap solutions (0: all), hashing each in order; then the
// same search again with a filter that accepts everything, to count the
// nodes. Both runs must give the same solutions and the same changed_from
// values.
Sequence run(DlxMatrix* m, i64 cap = 0) {
  Sequence s;
  i32 len = 0;
  std::vector<i32> prev;
  for (const i32* sol; (cap == 0 || s.solutions < cap) && (sol = dlx_next_solution(m, &len));) {
    mix(s, len);
    for (i32 i = 0; i < len; i++) mix(s, sol[i]);
    check_change(s, m, sol, len, prev);
    s.solutions++;
  }
  EXPECT_EQ(dlx_abort(m), 0);
  i64 nodes = 0;
  EXPECT_EQ(dlx_set_row_filter(m, count_node, &nodes), 0);
  Sequence again;
  prev.clear();
  for (const i32* sol; (cap == 0 || again.solutions < cap) && (sol = dlx_next_solution(m, &len));) {
    mix(again, len);
    for (i32 i = 0; i < len; i++) mix(again, sol[i]);
    check_change(again, m, sol, len, prev);
    again.solutions++;
  }
  EXPECT_EQ(dlx_abort(m), 0);
  EXPECT_EQ(dlx_set_row_filter(m, nullptr, nullptr), 0);
  EXPECT_EQ(again.hash, s.hash);
  EXPECT_EQ(again.changes, s.changes);
  s.nodes = nodes;
  return s;
}

// Rows needing one to three picks, columns allowed one or two, some forced.
DlxMatrix* random_matrix(std::mt19937& rng, bool force) {
  i32 rows = 2 + (i32)(rng() % 9), cols = 3 + (i32)(rng() % 14);
  DlxMatrix* m = dlx_new(rows, cols);
  for (i32 c = 0; c < cols; c++) dlx_decl_col(m, c, rng() % 4 == 0 ? 2 : 1);
  for (i32 r = 0; r < rows; r++) {
    u32 v = rng() % 6;
    dlx_decl_row(m, r, v < 4 ? 1 : v == 4 ? 2 : 3);
    for (i32 c = 0; c < cols; c++)
      if (rng() % 100 < 35) dlx_add_entry(m, r, c);
  }
  if (force) dlx_force_col(m, (i32)(rng() % cols));
  return m;
}

struct Expected {
  const char* name;
  u64 hash;
  i64 solutions;
  i64 nodes;
};

void check(const Expected& e, const Sequence& got) {
  EXPECT_EQ(got.hash, e.hash) << e.name;
  EXPECT_EQ(got.solutions, e.solutions) << e.name;
  EXPECT_EQ(got.nodes, e.nodes) << e.name;
}

const Expected kFixed[] = {
    {"evaluation 1,024", 0xe8f65d059e04f23bull, 1024, 1551},
    {"evaluation 6,480", 0xae5147f82523fb99ull, 6480, 8640},
    {"disjoint 5x6", 0x8140507aae2e4243ull, 7776, 9331},
    {"empty sudoku 3,000", 0x610bc9c4a177874full, 3000, 27516},
    {"queens 8", 0xccf583f5bb4f4a21ull, 92, 2883},
    {"queens 9", 0xeac41a1e2c1826adull, 352, 12289},
    {"random", 0x504aef649ebe77aeull, 2242, 5829},
    {"random forced", 0xf69471bfd0cee16cull, 904, 2426},
    {"random depth 3", 0xb5889cc8710dc282ull, 795, 3937},
};

TEST(DlxSequence, FixedMatricesKeepTheirSolutionSequenceAndNodeCount) {
  g_dlx_depth_limit = 0;
  struct Case {
    DlxMatrix* m;
    i64 cap;
  };
  const Case cases[] = {
      {evaluation_matrix({4, 4, 4, 4, 4}), 0},
      {evaluation_matrix({2, 3, 4, 5, 6, 3, 3}), 0},
      {disjoint_rows(5, 6), 0},
      {empty_sudoku(), 3000},
      {queens(8), 0},
      {queens(9), 0},
  };
  int k = 0;
  for (const Case& c : cases) {
    ASSERT_NE(c.m, nullptr);
    check(kFixed[k++], run(c.m, c.cap));
    dlx_free(c.m);
  }
  // Many small random matrices folded into one sequence each.
  for (int variant = 0; variant < 3; variant++) {
    std::mt19937 rng(2027 + variant);
    Sequence all;
    g_dlx_depth_limit = variant == 2 ? 3 : 0;
    for (int trial = 0; trial < 500; trial++) {
      DlxMatrix* m = random_matrix(rng, variant == 1);
      Sequence s = run(m);
      mix(all, (i64)s.hash);
      all.solutions += s.solutions;
      all.nodes += s.nodes;
      dlx_free(m);
    }
    g_dlx_depth_limit = 0;
    check(kFixed[k++], all);
  }
}

}  // namespace
