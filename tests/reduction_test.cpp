/*
 * Tests the reduction of a logic, a path of truths and cover links, to the sets it needs for its
 * results. A test builds a grid and a path, reduces it, and compares the path's lists, the set
 * roles and the proven eliminations and assignments. On random grids an independent verification
 * before and after must prove the same candidates, and the quick walk verdicts and recorded paths
 * must agree with the exact runs. Everything passes through engine globals, so roles, marks and
 * counters have to be rebuilt or put back between runs. The random generators have fixed seeds, so
 * a failing round can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/path_fixture.h"
#include "tests/kept_words.h"
#include "engine/search/walk_verdict.h"

namespace {


// Sorted, because the tests compare which sets a path holds and not the order of its list.
std::vector<int> list_of(const i16* l, int n) {
  std::vector<int> v(l, l + n);
  std::sort(v.begin(), v.end());
  return v;
}

class Reduction : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    // A pending stop request makes a reduction fail. TearDown leaves one set, so it has to be
    // cleared before each test.
    g_stop_request = 0;
    g_logic_opts = LOGIC_TRUTH_ENTRY;
    g_layout_opts = 0;
    g_defs.interface_opts = 0;
    g_ur_count = 0;
    g_vset_rank = 0;
    clear_truthlink_marks();
    reset_paths();
  }
  void TearDown() override {
    g_stop_request = 1;
    g_logic_opts = 0;
    g_layout_opts = 0;
    std::memset(g_set_role, 0, sizeof g_set_role);
    std::memset(g_grid, 2, sizeof g_grid);
    reset_paths();
  }
  // A path record holds only a start index and a count; the set numbers themselves lie in a list
  // shared by the paths.
  static std::vector<int> covers_of(const PathRecord& p) {
    return list_of(g_cover_lists + p.cover_list, p.cover_count);
  }
  static std::vector<int> truths_of(const PathRecord& p) {
    return list_of(g_base_lists + p.base_list, p.base_count);
  }
};

// Comparison looks at the two candidate sets only; ok is left out and has to be checked by itself.
struct Results {
  std::set<int> elims, assigns;
  bool ok = false;
  bool operator==(const Results& o) const { return elims == o.elims && assigns == o.assigns; }
};

// What truths and links prove, read off the logic marks of one verification.
Results prove(const std::vector<int>& truths, const std::vector<int>& links) {
  std::memset(g_set_role, 0, sizeof g_set_role);
  std::vector<i16> list;
  for (int l : links) {
    g_set_role[l] = 0x0a;
    list.push_back((i16)l);
  }
  for (int t : truths) {
    g_set_role[t] = 1;
    list.push_back((i16)t);
  }
  Results out;
  i32 r = verify_sets(0, list.data(), (int)list.size(), 0);
  out.ok = r != DLX_FAILED;
  for (int c = 0; c < NCANDS; c++) {
    // Marks on candidates that are not live in the grid are no results and are passed over.
    if ((g_grid[c] & 3) != GRID_LIVE) continue;
    // Either of the two lowest mark bits means an elimination, bit 2 an assignment.
    if (g_logic_marks[c] & 3) out.elims.insert(c);
    if (g_logic_marks[c] & 4) out.assigns.insert(c);
  }
  return out;
}

// Every house that meets a candidate of the truths and is not one of them.
std::vector<int> reachable(const std::vector<int>& truths) {
  CandBits foot{};
  for (int t : truths)
    for (int q = 0; q < 5; q++) foot.q[q] |= g_set_bits[t].q[q];
  std::vector<int> out;
  for (int s = 0; s < NHOUSES; s++) {
    if (std::find(truths.begin(), truths.end(), s) != truths.end()) continue;
    bool meets = false;
    for (int q = 0; q < 5; q++) meets |= (g_set_bits[s].q[q] & foot.q[q]) != 0;
    if (meets) out.push_back(s);
  }
  return out;
}


TEST_F(Reduction, XWingReducesToItsTwoColumns) {
  grid_of(kXWing);
  // The path starts with one cell as its cover, yet ends with the two columns, so the reduction
  // finds its own links and does not just thin the ones given.
  PathRecord& p = path_of({row_set(0, 0), row_set(4, 0)}, {cell_set(0, 0)});
  // The result is the rank, covers minus truths: 2 - 2 = 0.
  EXPECT_EQ(reduce_path(0, 0), 0);
  EXPECT_EQ(covers_of(p), (std::vector<int>{col_set(0, 0), col_set(4, 0)}));
  EXPECT_STREQ(set_name(col_set(0, 0)), "C11");
  EXPECT_STREQ(set_name(col_set(4, 0)), "C51");
  EXPECT_TRUE(p.flags & PATH_EVALUATED);
  EXPECT_EQ(p.eval_values[1], 2);
  // The path's SetBits and flags follow the list.
  const u8* cover = g_path_setbits + p.cover_bits;
  for (int s = 0; s < NSETS; s++) {
    bool want = s == col_set(0, 0) || s == col_set(4, 0);
    EXPECT_EQ(setbit_test(cover, s), want) << s;
    // The two truth rows are left out of the flag check, which is about covers.
    if (s != row_set(0, 0) && s != row_set(4, 0)) {
      EXPECT_EQ((g_set_flags[s] & SETF_COVER) != 0, want) << s;
    }
  }
  EXPECT_EQ(g_set_role[col_set(0, 0)] & ROLE_LINK, ROLE_LINK);
  EXPECT_EQ(g_set_role[cell_set(0, 0)] & ROLE_LINK, 0);
}

TEST_F(Reduction, PathWithoutTruthIsLeftAlone) {
  grid_of(kXWing);
  PathRecord& p = path_of({}, {col_set(0, 0), cell_set(0, 0)});
  // Copies of the record, the set bits and the flags are taken first, because the return value 0
  // alone would not show that nothing was touched.
  PathRecord before = p;
  std::vector<u8> bits(g_path_setbits, g_path_setbits + SETBITS_PAIR);
  u16 flags[NSETS];
  std::memcpy(flags, g_set_flags, sizeof flags);
  EXPECT_EQ(reduce_path(0, 0), 0);
  EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0);
  EXPECT_EQ(std::vector<u8>(g_path_setbits, g_path_setbits + SETBITS_PAIR), bits);
  EXPECT_EQ(std::memcmp(flags, g_set_flags, sizeof flags), 0);
  EXPECT_EQ(covers_of(p), (std::vector<int>{col_set(0, 0), cell_set(0, 0)}));
}

TEST_F(Reduction, LogicThatProvesNothingFails) {
  // Digit 1 stands only in r1c1 and r1c2, which share row and box. No link reaches a third
  // candidate, so there is nothing to eliminate.
  grid_of({cand(0, 0, 0), cand(0, 1, 0), cand(3, 3, 3), cand(3, 4, 3)});
  path_of({row_set(0, 0)}, {});
  // Failure differs from the 0 given for a path without truths: here there is a logic, but it has
  // no result to preserve.
  EXPECT_EQ(reduce_path(0, 0), DLX_FAILED);
  EXPECT_EQ(g_kill, 0);
}

// Naked pair in cells r1c1 and r1c2 (digits 1, 2), with a far cell of two
// candidates that no link touches.
const std::vector<int> kPair = {cand(0, 0, 0), cand(0, 0, 1), cand(0, 1, 0), cand(0, 1, 1),
                                cand(0, 4, 0), cand(0, 6, 1), cand(8, 8, 4), cand(8, 8, 6)};

TEST_F(Reduction, UnneededTruthBecomesACover) {
  grid_of(kPair);
  // The pair in r1c1 and r1c2 removes 1 from r1c5 and 2 from r1c7. Cell r9c9 takes no part in
  // that, so it is the truth that can go.
  PathRecord& p = path_of({cell_set(0, 0), cell_set(0, 1), cell_set(8, 8)},
                          {row_set(0, 0), row_set(0, 1)});
  Results want = prove({cell_set(0, 0), cell_set(0, 1), cell_set(8, 8)}, {row_set(0, 0), row_set(0, 1)});
  ASSERT_EQ(want.elims, (std::set<int>{cand(0, 4, 0), cand(0, 6, 1)}));
  // The verification above has overwritten the roles, and reduce_truths works from them.
  std::memset(g_set_role, 0, sizeof g_set_role);
  set_roles_from_path(&p);
  // Returns how many truths were dropped.
  EXPECT_EQ(reduce_truths(0), 1);
  EXPECT_EQ(truths_of(p), (std::vector<int>{cell_set(0, 0), cell_set(0, 1)}));
  EXPECT_EQ(covers_of(p), (std::vector<int>{row_set(0, 0), row_set(0, 1), cell_set(8, 8)}));
  EXPECT_EQ(g_set_role[cell_set(8, 8)] & (ROLE_LINK | 1), ROLE_LINK);
  EXPECT_EQ(g_set_role[cell_set(0, 0)] & 1, 1);
  // The new cover must not change what is proved, so the dropped cell is passed here as a link.
  EXPECT_EQ(prove({cell_set(0, 0), cell_set(0, 1)}, {row_set(0, 0), row_set(0, 1), cell_set(8, 8)}),
            want);
}

TEST_F(Reduction, NeededCoversAreAllKept) {
  grid_of(kPair);
  PathRecord& p = path_of({cell_set(0, 0), cell_set(0, 1)}, {row_set(0, 0), row_set(0, 1)});
  std::memset(g_set_role, 0, sizeof g_set_role);
  set_roles_from_path(&p);
  // Each row link removes one candidate, 1 from r1c5 or 2 from r1c7, so dropping either would lose
  // a result.
  EXPECT_EQ(reduce_covers(0), 0);
  EXPECT_EQ(p.eval_values[1], 2);
  EXPECT_EQ(g_set_role[row_set(0, 0)] & ROLE_LINK, ROLE_LINK);
  EXPECT_EQ(g_set_role[row_set(0, 1)] & ROLE_LINK, ROLE_LINK);
  // The results are those of the whole logic again.
  EXPECT_EQ(g_kill, 2);
}

TEST_F(Reduction, CoverThatKeepsEliminationsButAddsAnAssignmentStays) {
  // Cell r1c1 holds 1 and 2, r1c2 holds 1; row 1 digit 1 also in r1c5.
  // The row link forces r1c1 to 2 (an assignment) besides eliminating r1c5.
  grid_of({cand(0, 0, 0), cand(0, 0, 1), cand(0, 1, 0), cand(0, 4, 0)});
  PathRecord& p = path_of({cell_set(0, 0), cell_set(0, 1)}, {row_set(0, 0), col_set(0, 1)});
  std::memset(g_set_role, 0, sizeof g_set_role);
  set_roles_from_path(&p);
  // Makes sure that the logic does prove an assignment; otherwise the check at the end would say
  // nothing about that case.
  Results all = prove({cell_set(0, 0), cell_set(0, 1)}, {row_set(0, 0), col_set(0, 1)});
  ASSERT_FALSE(all.assigns.empty());
  std::memset(g_set_role, 0, sizeof g_set_role);
  set_roles_from_path(&p);
  ASSERT_NE(reduce_covers(0), DLX_FAILED);
  EXPECT_EQ(g_set_role[row_set(0, 0)] & ROLE_LINK, ROLE_LINK);
}

// A grid of random candidates, thick in two neighbouring digits; its live
// candidates.
std::vector<int> thick_in_two_digits(std::mt19937& rng) {
  std::vector<int> live;
  int d0 = (int)(rng() % 9);
  for (int k = 0; k < NCANDS; k++) {
    int per = k % 9 == d0 || k % 9 == (d0 + 1) % 9 ? 45 : 4;
    if ((int)(rng() % 100) < per) live.push_back(k);
  }
  grid_of(live);
  return live;
}

TEST_F(Reduction, ReducedLogicProvesTheSameSets) {
  std::mt19937 rng(2107);
  int proved = 0, reduced = 0;
  for (int round = 0; round < 250; round++) {
    thick_in_two_digits(rng);
    std::vector<int> truths;
    // The limit is drawn anew on each pass, so a round stops somewhere from two to four truths.
    // The 300 tries bound the search on grids with too few fitting houses.
    for (int tries = 0; tries < 300 && truths.size() < 2 + rng() % 3; tries++) {
      int s = (int)(rng() % NHOUSES);
      if (g_set_size[s] < 2 || g_set_size[s] > 4) continue;
      if (std::find(truths.begin(), truths.end(), s) != truths.end()) continue;
      bool overlaps = false;
      for (int t : truths)
        for (int q = 0; q < 5; q++) overlaps |= (g_set_bits[s].q[q] & g_set_bits[t].q[q]) != 0;
      // Truths must not share a candidate here; the random logics further down allow it in some
      // rounds.
      if (!overlaps) truths.push_back(s);
    }
    if (truths.size() < 2) continue;
    std::vector<int> links = reachable(truths);
    Results whole = prove(truths, links);
    // Logics that fail or prove nothing have no results to keep, so they are no use for the
    // comparison.
    if (!whole.ok || (whole.elims.empty() && whole.assigns.empty())) continue;
    proved++;
    SCOPED_TRACE(testing::Message() << "round " << round);
    // The path gets no covers at all; the reduction has to arrive at its links from the truths.
    PathRecord& p = path_of(truths, {});
    i32 rank = reduce_path(0, 0);
    ASSERT_NE(rank, DLX_FAILED);
    std::vector<int> kept = covers_of(p);
    EXPECT_EQ(rank, (int)kept.size() - (int)truths.size());
    EXPECT_LE(kept.size(), links.size());
    // The kept links must prove exactly what the full set of reachable links proved, neither less
    // nor more.
    EXPECT_EQ(prove(truths, kept), whole);
    // Then the truths.
    std::memset(g_set_role, 0, sizeof g_set_role);
    set_roles_from_path(&p);
    i32 dropped = reduce_truths(0);
    ASSERT_NE(dropped, DLX_FAILED);
    EXPECT_EQ(prove(truths_of(p), covers_of(p)), whole);
    EXPECT_EQ(truths_of(p).size() + dropped, truths.size());
    reduced += kept.size() < links.size();
  }
  // Lower bounds on the work done, so that a change to the generator cannot leave the test passing
  // with hardly a round compared.
  EXPECT_GT(proved, 20);
  EXPECT_GT(reduced, 10);
}

// A random logic over a grid thick in two digits: truths of two to five
// houses of two to five candidates; some share candidates.
struct RandomLogic {
  std::vector<int> live, truths;
};

RandomLogic random_logic(std::mt19937& rng) {
  RandomLogic l;
  l.live = thick_in_two_digits(rng);
  // One round in four may take truths that overlap.
  const bool overlap_ok = rng() % 4 == 0;
  const size_t want = 2 + rng() % 4;
  for (int tries = 0; tries < 300 && l.truths.size() < want; tries++) {
    int s = (int)(rng() % NHOUSES);
    if (g_set_size[s] < 2 || g_set_size[s] > 5) continue;
    if (std::find(l.truths.begin(), l.truths.end(), s) != l.truths.end()) continue;
    bool overlaps = false;
    for (int t : l.truths)
      for (int q = 0; q < CANDBITS_QWORDS; q++) overlaps |= (g_set_bits[s].q[q] & g_set_bits[t].q[q]) != 0;
    if (!overlaps || overlap_ok) l.truths.push_back(s);
  }
  return l;
}

// The perms' summary a run leaves: its eliminations as the second virtual
// set, those by links, the perms' union and intersection, the truth
// candidates no perm holds.
struct PermSummary {
  CandBits v2, link_elims, uni, inter, missed;
};

PermSummary perm_summary() {
  return {g_set_bits[SET_V2], g_link_elims, g_perm_union, g_perm_inter, g_perm_missed};
}

// What a walk's test leaves that outlasts it.
struct TestEffects {
  int verdict;
  i32 perm_max, last_perms, last_count, perm_count, elims, assigns, mark9;
  u32 flags;
  PermSummary summary;
  bool operator==(const TestEffects& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

TestEffects effects(int verdict, bool ran_through) {
  TestEffects e;
  // The comparison is a memcmp, so padding and a summary left out must hold the same zeros on both
  // sides.
  std::memset(&e, 0, sizeof e);
  const PathRecord& p = g_paths[0];
  e.verdict = verdict;
  e.perm_max = g_dlx_perm_max;
  e.last_perms = g_dlx_last_perms;
  e.last_count = g_last_perm_count;
  e.perm_count = p.perm_count;
  e.elims = p.elim_count;
  e.assigns = p.assign_count;
  e.mark9 = p.mark9_count;
  e.flags = p.flags;
  // What the perms' summary holds counts only where the run got that far.
  if (ran_through) e.summary = perm_summary();
  return e;
}

// Imitates a walk over the links. Each link is taken out, judged once by walk_verdict and once by
// a full verify_sets from the same starting state, and the two outcomes are compared. The exact
// result then decides whether the link stays out for the following ones.
TEST_F(Reduction, QuickWalkVerdictsMatchTheExactCoverRuns) {
  std::mt19937 rng(4711);
  int decided = 0, dropped = 0, conflicts = 0, tests = 0;
  for (int round = 0; round < 400; round++) {
    RandomLogic l = random_logic(rng);
    if (l.truths.size() < 2) continue;
    std::vector<int> links = reachable(l.truths);
    PathRecord& p = path_of(l.truths, {});
    if (round % 3 == 0) p.flags |= PATH_CHAIN;
    // Chains must also keep their truths covered, so their runs carry one more condition that can
    // end in a conflict.
    const int mode = (p.flags & PATH_CHAIN) ? VERIFY_CHECK_REF | VERIFY_REQUIRE_COVER : VERIFY_CHECK_REF;
    std::memset(g_set_role, 0, sizeof g_set_role);
    std::vector<i16> list;
    for (int s : links) {
      g_set_role[s] = REDUCE_LINK;
      list.push_back((i16)s);
    }
    for (int t : l.truths) {
      g_set_role[t] = REDUCE_TRUTH;
      list.push_back((i16)t);
    }
    // The reference run with all links in place. It records the eliminations and assignments that
    // the later runs are measured against.
    i32 r = verify_sets(0, list.data(), (int)list.size(), VERIFY_RECORD_REF);
    // The bits are tested only on a positive result, because a negative number has high bits set
    // that would read as a conflict.
    if (r == DLX_FAILED || (r > 0 && (r & (DLX_RESULT_CONFLICT | VERIFY_NOT_COVERED)))) continue;
    if (p.elim_count == 0 && p.assign_count == 0) continue;
    // Eliminations go into the low 16 bits and assignments above them: 2 and 1 give 2 + 65536 =
    // 65538.
    const i32 want = (i32)(u16)p.elim_count + ((i32)p.assign_count << 16);
    const PathRecord ref = p;
    SCOPED_TRACE(testing::Message() << "round " << round);
    for (int s : links) {
      // The link stays in the list; losing its ROLE_LINK bits is what takes it out of the logic.
      g_set_role[s] = (u8)((g_set_role[s] | REDUCE_TESTED | REDUCE_DROPPED) & ~ROLE_LINK);
      // The largest perm count so far: none, about the reference's, or more
      // than any run here.
      const int pick = (int)(rng() % 4);
      // Lies between three below and one above the reference's perm count, so that the largest
      // count is sometimes passed and sometimes not. Negative values are raised to 0.
      const i32 near_ref = std::max(0, ref.perm_count - 3 + (int)(rng() % 5));
      const i32 max_before = pick == 0 ? 0 : pick == 3 ? 100000 : near_ref;
      const PathRecord before = p;
      g_dlx_perm_max = max_before;
      // A marker value: if the quick test leaves the run to the exact cover, it must still be
      // there afterwards.
      g_dlx_last_perms = g_last_perm_count = -3;
      const int v = walk_verdict(0, list.data(), (int)list.size(), mode);
      // Both forms are taken now, because the state is overwritten below and only the exact run
      // will tell which one applies.
      const TestEffects quick_through = effects(v, true), quick_stopped = effects(v, false);
      // Puts the record and the counters back, so that the exact run starts from what the quick
      // test saw.
      p = before;
      g_dlx_perm_max = max_before;
      g_dlx_last_perms = g_last_perm_count = -3;
      r = verify_sets(0, list.data(), (int)list.size(), mode);
      ASSERT_NE(r, DLX_FAILED);
      const bool conflict = r > 0 && (r & (DLX_RESULT_CONFLICT | VERIFY_NOT_COVERED));
      const bool differs = !conflict && (i32)(u16)p.elim_count + ((i32)p.assign_count << 16) != want;
      // Equal counts could hide different candidates, so the sets themselves are compared too:
      // eliminations by links together with truth candidates in no perm, and the perms'
      // intersection as assignments.
      bool same_sets = true;
      if (!conflict) {
        CandBits e;
        for (int q = 0; q < CANDBITS_QWORDS; q++) e.q[q] = g_link_elims.q[q] | g_perm_missed.q[q];
        same_sets = std::memcmp(&e, &g_ref_elims, sizeof e) == 0 &&
                    std::memcmp(&g_perm_inter, &g_ref_assigns, sizeof e) == 0;
      }
      const int real = conflict || differs || !same_sets ? WALK_KEEP : WALK_DROP;
      tests++;
      if (v != WALK_RUN) {
        decided++;
        // After a conflict the summary is left out of the comparison, since the run did not get as
        // far as making it.
        EXPECT_EQ(conflict ? quick_stopped : quick_through, effects(real, !conflict)) << "link " << s;
        if (v == WALK_KEEP && conflict) conflicts++;
      } else {
        // Nothing changed before the run.
        EXPECT_EQ(quick_through.perm_max, max_before);
        EXPECT_EQ(quick_through.last_perms, -3);
      }
      // A link that is needed gets its role back before the next test. A dropped one stays out, so
      // later links are judged against the logic as reduced so far.
      if (real == WALK_KEEP) {
        g_set_role[s] = (u8)((g_set_role[s] | ROLE_LINK) & ~REDUCE_DROPPED);
      } else {
        dropped++;
      }
    }
    p = ref;
  }
  EXPECT_GT(tests, 1000);
  // More than half of the tests must be settled without a full run, or the agreement above would
  // cover too little of the quick path.
  EXPECT_GT(decided, tests / 2);
  EXPECT_GT(dropped, 100);
  EXPECT_GT(conflicts, 50);
}

// All a reduction leaves behind, for comparing two of them.
struct ReductionEnd {
  i32 rank, kill, assigns, perm_max, last_perms, last_count;
  PathRecord path;
  std::vector<i16> covers;
  std::vector<u8> roles, marks;
  std::vector<u16> set_flags;
  std::vector<i16> elim_list, assign_list;
  PermSummary summary;
};

ReductionEnd reduction_end(i32 rank) {
  ReductionEnd e;
  e.rank = rank;
  e.kill = g_kill;
  e.assigns = g_assign_count;
  e.perm_max = g_dlx_perm_max;
  e.last_perms = g_dlx_last_perms;
  e.last_count = g_last_perm_count;
  e.path = g_paths[0];
  e.covers.assign(g_cover_lists + e.path.cover_list, g_cover_lists + e.path.cover_list + e.path.cover_count);
  e.roles.assign(g_set_role, g_set_role + NSETS);
  e.marks.assign(g_logic_marks, g_logic_marks + NCANDS);
  e.set_flags.assign(g_set_flags, g_set_flags + NSETS);
  // The count can exceed what the list stores, so the copy is cut at the list's capacity.
  e.elim_list.assign(g_elim_list, g_elim_list + std::min<int>(g_kill, MAX_ELIM_LIST));
  // Goes one entry past the count, so the entry after the last assignment is compared too.
  e.assign_list.assign(g_assign_list, g_assign_list + std::min<int>(g_assign_count, MAX_ASSIGN_LIST) + 1);
  e.summary = perm_summary();
  return e;
}

// Checks field by field, so that a failure names what differs. Of the path record only the fields
// listed here are compared.
void expect_same_end(const ReductionEnd& a, const ReductionEnd& b) {
  EXPECT_EQ(a.rank, b.rank);
  EXPECT_EQ(a.covers, b.covers);
  EXPECT_EQ(a.roles, b.roles);
  EXPECT_EQ(a.set_flags, b.set_flags);
  EXPECT_EQ(a.marks, b.marks);
  EXPECT_EQ(a.kill, b.kill);
  EXPECT_EQ(a.assigns, b.assigns);
  EXPECT_EQ(a.elim_list, b.elim_list);
  EXPECT_EQ(a.assign_list, b.assign_list);
  EXPECT_EQ(a.perm_max, b.perm_max);
  EXPECT_EQ(a.last_perms, b.last_perms);
  EXPECT_EQ(a.last_count, b.last_count);
  EXPECT_EQ(a.path.flags, b.path.flags);
  EXPECT_EQ(a.path.perm_count, b.path.perm_count);
  EXPECT_EQ(a.path.elim_count, b.path.elim_count);
  EXPECT_EQ(a.path.assign_count, b.path.assign_count);
  EXPECT_EQ(a.path.mark9_count, b.path.mark9_count);
  EXPECT_EQ(a.path.cover_count, b.path.cover_count);
  EXPECT_EQ(std::memcmp(a.path.eval_values, b.path.eval_values, sizeof a.path.eval_values), 0);
  EXPECT_EQ(std::memcmp(&a.summary, &b.summary, sizeof a.summary), 0);
}

TEST_F(Reduction, ARecordedPathReducesAsAnyOther) {
  std::mt19937 rng(90210);
  int compared = 0;
  for (int round = 0; round < 300; round++) {
    RandomLogic l = random_logic(rng);
    if (l.truths.size() < 2) continue;
    const bool chain = round % 3 == 0;
    // Starts the largest perm count at 0 in odd rounds and at 100000 in even ones, so it is tried
    // both with room to grow and far above.
    const i32 max_before = (i32)(round % 2 ? 0 : 100000);
    SCOPED_TRACE(testing::Message() << "round " << round);
    auto run = [&](bool recorded) {
      // The grid, the path and the counter are built anew for each run, so the second reduction
      // does not see what the first one left.
      grid_of(l.live);
      PathRecord& p = path_of(l.truths, {});
      if (chain) p.flags |= PATH_CHAIN;
      g_dlx_perm_max = max_before;
      return reduction_end(recorded ? reduce_recorded_path(0) : reduce_path(0, 0));
    };
    ReductionEnd exact = run(false);
    ReductionEnd quick = run(true);
    expect_same_end(exact, quick);
    // Failed reductions are compared as well, but only successful ones count towards the minimum
    // below.
    compared += exact.rank != DLX_FAILED;
  }
  EXPECT_GT(compared, 40);
}

TEST_F(Reduction, StopRequestFails) {
  grid_of(kXWing);
  path_of({row_set(0, 0), row_set(4, 0)}, {});
  g_stop_request = 1;
  EXPECT_EQ(reduce_path(0, 0), DLX_FAILED);
}

TEST_F(Reduction, AssumptionMarksAreIgnoredUnlessAsked) {
  grid_of(kXWing);
  path_of({row_set(0, 0), row_set(4, 0)}, {});
  set_truthlink_mark(cand(0, 0, 0), -1);  // assumed false
  // Makes sure the mark took effect; without it the rest would pass on a grid with no assumption.
  ASSERT_NE(g_tl_state, 0);
  i32 state = g_tl_state;
  // Rank 0 as without the mark: the candidate assumed false still takes part, and the assumption
  // is still in force afterwards.
  EXPECT_EQ(reduce_path(0, 0), 0);
  EXPECT_EQ(g_tl_state, state);
  clear_truthlink_marks();
}

TEST_F(Reduction, FromMarksBuildsTheLogicAndReduces) {
  grid_of(kXWing);
  PathRecord& p = path_of({}, {});
  // The mask has 32 candidates to a word, so candidate 36, for example, is bit 4 of word 1.
  for (int c : {cand(0, 0, 0), cand(0, 4, 0), cand(4, 0, 0), cand(4, 4, 0)})
    p.cand_mask[c >> 5] |= 1u << (c & 31);
  // Sets of one candidate inside the mask would be truths too: leave them out.
  g_logic_opts = LOGIC_TRUTH_ENTRY | LOGIC_SKIP_SINGLES;
  path_mask_to_grid(0);
  // Returns 1 when a logic was built and reduced. The stop request is set afterwards, so a further
  // reduce_path would fail until it is cleared.
  EXPECT_EQ(reduce_from_marks(0), 1);
  EXPECT_EQ(g_stop_request.load(), 1);
  EXPECT_EQ(truths_of(p), (std::vector<int>{row_set(0, 0), row_set(4, 0)}));
  EXPECT_EQ(covers_of(p), (std::vector<int>{col_set(0, 0), col_set(4, 0)}));
  // No truth: nothing to reduce.
  PathRecord& q = path_of({}, {});
  std::memset(q.cand_mask, 0, sizeof q.cand_mask);
  // The mask is empty, so no truth can be built from it and the result is 0.
  EXPECT_EQ(reduce_from_marks(0), 0);
}

TEST_F(Reduction, CountMarkedCandsSplitsEliminationsAndAssignments) {
  grid_of(kPair);
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  g_logic_marks[cand(0, 4, 0)] = 1;
  g_logic_marks[cand(0, 6, 1)] = 3;
  g_logic_marks[cand(8, 8, 4)] = 4;
  g_logic_marks[cand(5, 5, 5)] = 3;  // not live
  // Raising the stamp first makes the stamps of earlier counts stale, so a match below can only
  // come from this call.
  g_stamp++;
  // Marks 1 and 3 are two eliminations and mark 4 is one assignment. The mark on the candidate
  // that is not live is not counted.
  EXPECT_EQ(count_marked_cands(), 2 + (1 << 16));
  EXPECT_EQ(g_cands[cand(8, 8, 4)].stamp, g_stamp);
  EXPECT_NE(g_cands[cand(0, 0, 0)].stamp, g_stamp);
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
}

TEST_F(Reduction, ProgressFramesShowATemporaryPathAndPutEverythingBack) {
  grid_of(kXWing);
  PathRecord& p = path_of({row_set(0, 0), row_set(4, 0)}, {});
  // Turns on the progress display, which borrows a path record while the reduction runs. The
  // checks below cover the path count, the current path, the view options and the test flags it
  // touches on the way.
  g_layout_opts = LAYOUT_VISUALIZER;
  u8 view = g_link_view_opts;
  EXPECT_EQ(reduce_path(0, 0), 0);
  EXPECT_EQ(covers_of(p), (std::vector<int>{col_set(0, 0), col_set(4, 0)}));
  EXPECT_EQ(g_path_count, 1);
  EXPECT_EQ(g_cur_path, 0);
  EXPECT_EQ(g_link_view_opts, view);
  EXPECT_EQ(g_progress_shown, 0);
  EXPECT_EQ(g_temp_path_shown, 0);
  for (int s = 0; s < NSETS; s++) EXPECT_FALSE(g_set_flags[s] & SETF_UNDER_TEST);
  // The temporary record lies just after the last path.
  EXPECT_EQ(g_paths[1].base_list, TEMP_PATH_BASE_LIST);
  EXPECT_EQ(g_paths[1].cover_list, TEMP_PATH_COVER_LIST);
}

TEST_F(Reduction, FullStoreSkipsTheProgressFrame) {
  grid_of(kXWing);
  path_of({row_set(0, 0), row_set(4, 0)}, {});
  int saved = g_path_count;
  // Only the count is raised, to make the store look full. The temporary record would then lie
  // past the last slot, so the call must leave the last record and the end of the cover lists
  // untouched.
  g_path_count = MAX_PATHa;
  PathRecord last = g_paths[MAX_PATHa - 1];
  i16 list_end = g_cover_lists[COVER_LISTS_SIZE - 1];
  temp_path_for_set(0, row_set(0, 0));
  EXPECT_EQ(g_path_count, MAX_PATHa);
  EXPECT_EQ(std::memcmp(&last, &g_paths[MAX_PATHa - 1], sizeof last), 0);
  EXPECT_EQ(g_cover_lists[COVER_LISTS_SIZE - 1], list_end);
  // The real count goes back before TearDown resets the paths.
  g_path_count = saved;
}

}  // namespace
