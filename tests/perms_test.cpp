/*
 * Tests the search that lists every way to fill a group of truth sets, kept as candidate bit masks
 * (perms) in a ring. Truths are added one after another, each step reading the previous generation
 * of perms and writing the next between head and tail. Perms that break a link are then dropped by
 * a helper here, and perms_result reads eliminations and assignments from what remains. Results
 * depend on the ring, the footprints and the link roles together, so a test has to set up the
 * model, then the ring, then the logic before it asks for them. One test compares all this with a
 * brute-force count over random grids; the others use small grids whose perms can be listed by
 * hand.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <vector>

#include "engine/engine.h"
#include "tests/kept_words.h"

namespace {

using Key = std::array<u64, 5>;
// std::array has an ordering, which lets perms be kept in a std::set and compared whatever their
// order in the ring.
Key key_of(const CandBits& b) { return {b.q[0], b.q[1], b.q[2], b.q[3], b.q[4]}; }

// Returns copies, so the ring can be rewritten while the result is in use. The tail is one past
// the last perm, and stepping with perm_next carries the walk across a wrapped end.
std::vector<CandBits> ring_perms() {
  std::vector<CandBits> out;
  for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i)) out.push_back(g_perm_ring[i]);
  return out;
}

// Lays the perms out from slot 0 with no wrap and no previous generation. An empty vector leaves
// head equal to tail, which is an empty ring.
void set_ring(const std::vector<CandBits>& perms) {
  g_perm_wrap = 0;
  g_perm_head = g_perm_prev_head = 0;
  for (size_t i = 0; i < perms.size(); i++) g_perm_ring[i] = perms[i];
  g_perm_tail = (u32)perms.size();
}

// Counts the members of a set that a perm holds. Both sides are in model bit numbers, not
// candidate numbers, so a perm loses its meaning once rebuild_model has run on a changed grid.
int holds_in(const CandBits& p, int set) {
  int n = 0;
  for (int q = 0; q < 5; q++) n += __builtin_popcountll(p.q[q] & g_set_bits[set].q[q]);
  return n;
}

// What the exact-cover client hands over: only the perms that keep every link
// at most once.
void keep_link_respecting(const std::vector<int>& links) {
  std::vector<CandBits> kept;
  for (const CandBits& p : ring_perms()) {
    bool ok = true;
    for (int l : links) ok = ok && holds_in(p, l) <= 1;
    if (ok) kept.push_back(p);
  }
  set_ring(kept);
}

// Supplies what perms_result reads besides the ring: the union of all truth members, the union of
// all link members, and the role mark on each link. The roles are wiped first so that links of an
// earlier logic do not count.
void setup_logic(const std::vector<int>& truths, const std::vector<int>& links) {
  std::memset(g_set_role, 0, sizeof g_set_role);
  cb_zero(g_truth_footprint);
  cb_zero(g_link_footprint);
  for (int t : truths)
    for (int q = 0; q < 5; q++) g_truth_footprint.q[q] |= g_set_bits[t].q[q];
  for (int l : links) {
    g_set_role[l] |= ROLE_LINK;
    for (int q = 0; q < 5; q++) g_link_footprint.q[q] |= g_set_bits[l].q[q];
  }
}

class Perms : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    g_stop_request = 0;
    g_chaos_flags = 0;
    g_chaos_kind = 0;
    g_chaos_target = 0;
    g_vset_rank = 0;
    g_logic_opts = LOGIC_TRUTH_ENTRY;
    cb_zero(g_chaos_excluded);
    clear_truthlink_marks();
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    reset_paths();
    new_path(1);
    g_request_a = 0;
  }
  void TearDown() override {
    g_stop_request = 1;
    g_perm_head = g_perm_tail = g_perm_prev_head = g_perm_wrap = 0;
    std::memset(g_grid, 2, sizeof g_grid);
    std::memset(g_set_role, 0, sizeof g_set_role);
    reset_paths();
  }
  // Makes exactly the given candidates live and rebuilds the model, which assigns the bit numbers;
  // bit() is therefore valid only after this call.
  static void grid_of(std::initializer_list<int> live) {
    std::memset(g_grid, 0, sizeof g_grid);
    for (int c : live) g_grid[c] = 2;
    rebuild_model();
  }
  static int bit(int cand) { return g_cand_bit[cand]; }
};

// Brute force over random small logics.
TEST_F(Perms, RingAndResultsMatchABruteForceOracle) {
  u64 rng = 99;
  // A fixed seed and a plain generator give the same 300 logics on each run, so a logic number in
  // a failure message can be reproduced. The upper bits are used because the low bits of such a
  // generator repeat quickly.
  auto draw = [&](u32 n) {
    rng = rng * 6364136223846793005ull + 1;
    return (u32)(rng >> 33) % n;
  };
  int checked = 0, with_elims = 0;
  for (int logic = 0; logic < 300; logic++) {
    std::memset(g_grid, 0, sizeof g_grid);
    for (int c = 0; c < NCANDS; c++)
      if (draw(100) < 30) g_grid[c] = 2;
    rebuild_model();
    if (g_bit_count > MAX_CANDS || g_bit_count == 0) continue;
    // Truths are limited to four members to keep the brute force small: eight truths give at most
    // 4^8 = 65536 picks.
    std::vector<int> small;
    for (int s = 0; s < NHOUSES; s++)
      if (g_set_size[s] >= 1 && g_set_size[s] <= 4) small.push_back(s);
    int nt = 1 + (int)draw(8), nl = (int)draw(7);
    std::vector<int> truths, links;
    // Shared by both loops, so no set is drawn twice and none is both a truth and a link.
    std::set<int> used;
    while ((int)truths.size() < nt) {
      int s = small[draw((u32)small.size())];
      if (used.insert(s).second) truths.push_back(s);
    }
    while ((int)links.size() < nl) {
      int s = (int)draw(NHOUSES);
      if (g_set_size[s] && used.insert(s).second) links.push_back(s);
    }
    // Oracle: one member of each truth, kept when it fills each truth exactly
    // once and each link at most once.
    std::set<Key> truth_fills, valid;
    std::vector<size_t> pick(truths.size(), 0);
    for (;;) {
      CandBits p{};
      for (size_t t = 0; t < truths.size(); t++) {
        int b = -1;
        // Walks to member number pick[t] of the truth; starting from -1, index 0 takes one step
        // and finds the first member.
        for (size_t k = 0; k <= pick[t]; k++) b = next_bit(&g_set_bits[truths[t]], b + 1);
        cb_set(p, b);
      }
      bool ok = true;
      // Needed because a candidate picked for one truth can also lie in another. A pick that gives
      // a truth two members is rejected, while one candidate shared by two truths is fine, as it
      // fills each once.
      for (int t : truths) ok = ok && holds_in(p, t) == 1;
      if (ok) {
        truth_fills.insert(key_of(p));
        bool link_ok = true;
        for (int l : links) link_ok = link_ok && holds_in(p, l) <= 1;
        if (link_ok) valid.insert(key_of(p));
      }
      // Counts through the picks like an odometer, with the first truth turning fastest. For sizes
      // 2 and 3 it visits (0,0), (1,0), (0,1), (1,1), (0,2), (1,2), then the carry runs past the
      // last truth and the loop ends.
      size_t t = 0;
      while (t < truths.size() && ++pick[t] == g_set_size[truths[t]]) pick[t++] = 0;
      if (t == truths.size()) break;
    }
    std::vector<i16> list(truths.begin(), truths.end());
    int r = perms_from_set_list(list.data(), (int)list.size());
    std::set<Key> ring;
    for (const CandBits& p : ring_perms()) ring.insert(key_of(p));
    // Truths that cannot all be filled are a valid outcome with its own result, -2, and must leave
    // no perms behind.
    if (truth_fills.empty()) {
      EXPECT_EQ(r, -2) << logic;
      EXPECT_TRUE(ring.empty());
      continue;
    }
    ASSERT_EQ(r, 0) << logic;
    ASSERT_EQ(ring, truth_fills) << logic;
    keep_link_respecting(links);
    std::set<Key> kept;
    for (const CandBits& p : ring_perms()) kept.insert(key_of(p));
    ASSERT_EQ(kept, valid) << logic;
    // Without any perm, "held by none" and "held by all" would both be true of each candidate, so
    // there is nothing meaningful to compare.
    if (valid.empty()) continue;
    setup_logic(truths, links);
    reset_path_result(g_cur_path);
    perms_result(g_cur_path, 0);
    // Oracle eliminations and assignments.
    std::set<int> elims, assigns;
    for (int b = 0; b < g_bit_count; b++) {
      bool in_truths = cb_test(g_truth_footprint, b);
      // These start true and are narrowed perm by perm. The blocking link may differ from perm to
      // perm; what counts is that each perm fills some link through the candidate with another
      // candidate.
      bool in_all = true, in_none = true, always_blocked = true;
      for (const Key& k : valid) {
        CandBits p;
        for (int q = 0; q < 5; q++) p.q[q] = k[q];
        bool held = cb_test(p, b);
        in_all = in_all && held;
        in_none = in_none && !held;
        bool blocked = false;
        for (int l : links)
          if (cb_test(g_set_bits[l], b) && holds_in(p, l) >= 1 && !held) blocked = true;
        always_blocked = always_blocked && blocked;
      }
      // Two separate reasons to eliminate: a truth member that no perm uses, or a candidate
      // outside the truths that is shut out by a filled link in every perm.
      if (in_truths && in_none) elims.insert(g_bit_cand[b]);
      if (!in_truths && cb_test(g_link_footprint, b) && always_blocked) elims.insert(g_bit_cand[b]);
      if (in_all) assigns.insert(g_bit_cand[b]);
    }
    std::set<int> got_e(g_elim_list, g_elim_list + g_kill);
    // The assignment list starts at index 1, unlike the elimination list, which starts at 0.
    std::set<int> got_a(g_assign_list + 1, g_assign_list + 1 + g_assign_count);
    EXPECT_EQ(got_e, elims) << logic;
    EXPECT_EQ(got_a, assigns) << logic;
    EXPECT_EQ(g_paths[g_cur_path].elim_count, (i16)elims.size());
    EXPECT_EQ((g_paths[g_cur_path].flags & PATH_ELIMINATES) != 0, !elims.empty());
    with_elims += !elims.empty();
    checked++;
  }
  // Keeps the test from passing on nothing, since the loop skips logics without live candidates,
  // perms or links that can be kept.
  EXPECT_GT(checked, 200);
  EXPECT_GT(with_elims, 10);
}

TEST_F(Perms, TwoOneMemberTruthsGiveOnePermAndTwoAssignments) {
  grid_of({0, 81 + 9 + 4});
  // Row 2 digit 5 has one member (r2c2); row 1 digit 1 has one member (r1c1).
  const i16 truths[] = {0, 9 + 4};
  ASSERT_EQ(g_set_size[0], 1);
  ASSERT_EQ(g_set_size[13], 1);
  ASSERT_EQ(perms_from_set_list(truths, 2), 0);
  ASSERT_EQ(perm_count(), 1u);
  setup_logic({0, 13}, {});
  EXPECT_EQ(perms_result(0, 0), 0u);
  EXPECT_EQ(g_assign_count, 2);
  EXPECT_EQ(g_assign_list[1], 0);
  EXPECT_EQ(g_assign_list[2], 81 + 9 + 4);
  EXPECT_EQ(g_logic_marks[0], 4);
  EXPECT_EQ(g_kill, 0);
}

// Returns 1 both for an empty ring and for a set number out of range, and in neither case is a
// perm made. The search needs a starting perm before sets can be added.
TEST_F(Perms, ExtendingAnEmptyRingAddsNothing) {
  grid_of({0, 9});
  reset_perm_search(0);
  EXPECT_EQ(perms_add_set(0), 1);
  EXPECT_EQ(perm_count(), 0u);
  EXPECT_EQ(perms_add_set(400), 1);
}

TEST_F(Perms, ATruthAlreadyFalseEverywhereEmptiesTheRing) {
  grid_of({0, 9});  // r1c1 digit 1 and r1c2 digit 1
  reset_perm_search(0);
  // The second argument is the assumed value of the candidate, 0 for false and 1 for true. A perm
  // remembers false candidates too, which is why N11 cannot be filled here.
  perm_push_with_cand(bit(0), 0);  // r1c1 assumed false
  // Still returns 0 although nothing is left, so a caller has to look at the perm count to notice
  // a contradiction.
  EXPECT_EQ(perms_add_set(162), 0);  // N11 holds only r1c1
  EXPECT_EQ(perm_count(), 0u);
  // Assumed true instead: the truth is filled by it.
  reset_perm_search(0);
  perm_push_with_cand(bit(0), 1);
  EXPECT_EQ(perms_add_set(0), 0);
  ASSERT_EQ(perm_count(), 1u);
  EXPECT_EQ(g_perm_ring[g_perm_head].w[0], 1u);
}

// Digit 1 in rows 1 and 5 only in columns 1 and 5; column 1 also has r3c1.
class XWing : public Perms {
 protected:
  static constexpr int A = 0, B = 4 * 9, C = 4 * 81, D = 4 * 81 + 4 * 9, THIRD = 2 * 81;
  void SetUp() override {
    Perms::SetUp();
    grid_of({A, B, C, D, THIRD});
    const i16 truths[] = {0, 36};
    ASSERT_EQ(perms_from_set_list(truths, 2), 0);
    ASSERT_EQ(perm_count(), 4u);
    keep_link_respecting({81, 81 + 36});
    ASSERT_EQ(perm_count(), 2u);
    setup_logic({0, 36}, {81, 81 + 36});
  }
};

TEST_F(XWing, EliminatesTheThirdCandidateOfTheColumn) {
  u32 flags = perms_result(0, 0);
  EXPECT_EQ(flags, PATH_ELIMINATES);
  ASSERT_EQ(g_kill, 1);
  EXPECT_EQ(g_elim_list[0], THIRD);
  EXPECT_EQ(g_logic_marks[THIRD], 1);
  EXPECT_TRUE(cb_test(g_link_elims, bit(THIRD)));
  EXPECT_TRUE(cb_test(g_set_bits[SET_V2], bit(THIRD)));
  EXPECT_EQ(g_paths[0].elim_count, 1);
  EXPECT_EQ(g_paths[0].assign_count, 0);
  EXPECT_NE(g_paths[0].flags & PATH_ELIMINATES, 0u);
  EXPECT_EQ(g_npo, 1);
}

// In this mode the marks and g_kill are still written; only the path record and the returned flags
// stay untouched. The record gets odd values first so that any write to it would show.
TEST_F(XWing, CountOnlyModeLeavesThePathAlone) {
  g_paths[0].elim_count = 77;
  g_paths[0].flags = PATH_IS_STORED;
  g_logic_marks[THIRD] = 0;
  EXPECT_EQ(perms_result(0, PERMS_COUNT_ONLY), 0u);
  EXPECT_EQ(g_paths[0].elim_count, 77);
  EXPECT_EQ(g_paths[0].flags, PATH_IS_STORED);
  EXPECT_EQ(g_logic_marks[THIRD], 1);
  EXPECT_EQ(g_kill, 1);
}

TEST_F(XWing, RemovedCandidateIsEliminatedAgainOutsideModeZero) {
  // r3c1 digit 1 removed, marked by an earlier logic as a candidate to test.
  g_grid[THIRD] = 0;
  // Removing a candidate can change the bit numbers, so the perms and the footprints from SetUp
  // are built again below.
  rebuild_model();
  const i16 truths[] = {0, 36};
  ASSERT_EQ(perms_from_set_list(truths, 2), 0);
  keep_link_respecting({81, 81 + 36});
  setup_logic({0, 36}, {81, 81 + 36});
  g_logic_marks[THIRD] = 0x10;
  // The removed candidate has no live bit and is found through its 0x10 mark. It gets 9 added to
  // the mark and its own count, and g_kill stays 0 because nothing live was eliminated. Mode 0
  // skips this step.
  EXPECT_EQ(perms_result(0, 1), PATH_REELIMINATES);
  EXPECT_EQ(g_logic_marks[THIRD], 0x10 | 9);
  EXPECT_EQ(g_paths[0].mark9_count, 1);
  EXPECT_EQ(g_kill, 0);
  g_logic_marks[THIRD] = 0x10;
  EXPECT_EQ(perms_result(0, 0), 0u);
  EXPECT_EQ(g_logic_marks[THIRD], 0x10);
  EXPECT_EQ(g_paths[0].mark9_count, 0);
}

TEST_F(Perms, EliminationListKeepsThreeHundred) {
  std::memset(g_grid, 0, sizeof g_grid);
  for (int c = 0; c < 320; c++) g_grid[c] = 2;
  rebuild_model();
  // With no truths the result is one empty perm, not an empty ring. As the truth footprint is then
  // set to all ones, each of the 320 live candidates counts as a truth member that no perm holds.
  ASSERT_EQ(perms_from_set_list(nullptr, 0), 0);  // one empty perm
  std::memset(&g_truth_footprint, 0xff, sizeof g_truth_footprint);
  cb_zero(g_link_footprint);
  perms_result(0, 0);
  EXPECT_EQ(g_kill, MAX_ELIM_LIST);
  EXPECT_EQ(g_elim_list[299], 299);
  EXPECT_EQ(g_logic_marks[300], 3);  // marked, not listed
  EXPECT_TRUE(cb_test(g_set_bits[SET_V2], 319));
  EXPECT_EQ(g_paths[0].elim_count, 300);
}

// Bits 0 and 1 form V. Each case takes the fewest true and the fewest false V members over its
// perms: {0} and {2} hold one and none, so min_true is 0, and leave one and two false, so
// min_false is 1. In these cases the state is 1 for min_true plus 4 for min_false.
TEST_F(Perms, VirtualSetTestStates) {
  grid_of({0, 9, 18, 27});
  std::vector<int> v = {bit(0), bit(9)};
  CandBits V{};
  for (int b : v) cb_set(V, b);
  g_set_bits[SET_V1] = V;
  g_vset_rank = 1;
  g_logic_opts = LOGIC_TRUTH_ENTRY | LOGIC_USE_VSET;
  std::memset(&g_truth_footprint, 0xff, sizeof g_truth_footprint);
  auto perm = [](std::initializer_list<int> bits) {
    CandBits p{};
    for (int b : bits) cb_set(p, b);
    return p;
  };
  struct Case {
    std::vector<CandBits> ring;
    int state, min_true, min_false;
  };
  const Case cases[] = {
      {{perm({0}), perm({1, 2})}, 5, 1, 1},
      {{perm({0}), perm({2})}, 4, 0, 1},
      {{perm({0, 1}), perm({1})}, 1, 1, 0},
      {{perm({0, 1}), perm({3})}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    set_ring(c.ring);
    perm_vset_test(SET_V1);
    EXPECT_EQ(g_vset_state, c.state);
    EXPECT_EQ(g_vset_min_true, c.min_true);
    EXPECT_EQ(g_vset_min_false, c.min_false);
  }
  g_vset_rank = 0;
  perm_vset_test(SET_V1);
  EXPECT_EQ(g_vset_state, 0);
  rebuild_model();
}

// The result is a bit number: perm 2 holds candidate 18 and the call returns 2. Perm 3 is past the
// live ones, and set 1 has no member in perm 0; both give -1.
TEST_F(Perms, PermCandInSetReadsOnlyLivePerms) {
  grid_of({0, 9, 18});
  const i16 truths[] = {0};
  ASSERT_EQ(perms_from_set_list(truths, 1), 0);
  ASSERT_EQ(perm_count(), 3u);
  EXPECT_EQ(perm_cand_in_set(0, 0), 0);
  EXPECT_EQ(perm_cand_in_set(2, 0), 2);
  EXPECT_EQ(perm_cand_in_set(3, 0), -1);
  EXPECT_EQ(perm_cand_in_set(0, 1), -1);
}

TEST_F(Perms, SetListOfTheVirtualSetOnlyKeepsTheEmptyPerm) {
  grid_of({0, 9});
  const i16 only_v[] = {SET_V1};
  EXPECT_EQ(perms_from_set_list(only_v, 1), 0);
  ASSERT_EQ(perm_count(), 1u);
  for (u64 q : g_perm_ring[g_perm_head].q) EXPECT_EQ(q, 0u);
  i16 too_long[MAX_SET_LIST + 1] = {};
  // A list over the limit is refused with -2, the same value as for truths that cannot be filled.
  EXPECT_EQ(perms_from_set_list(too_long, MAX_SET_LIST + 1), -2);
}

TEST_F(Perms, SummaryPlacesWhatEveryPermHolds) {
  grid_of({0, 9, 18, 100});
  set_ring({});
  perms_summary();  // empty ring: nothing changes
  EXPECT_EQ(g_grid[0], 2);
  EXPECT_EQ(g_grid[100], 2);
  CandBits a{}, b{};
  cb_set(a, 0);
  cb_set(a, 1);
  cb_set(b, 0);
  set_ring({a, b});
  // Candidate 0 is in both perms and becomes placed, 9 is in one and stays live, 18 and 100 are in
  // none and are removed from the grid.
  perms_summary();
  EXPECT_EQ(g_grid[0], 1);
  EXPECT_EQ(g_grid[9], 2);
  EXPECT_EQ(g_grid[18], 0);
  EXPECT_EQ(g_grid[100], 0);
}

TEST_F(Perms, SetHitsFlagsOverlapsAndAlwaysFilledLinks) {
  grid_of({0, 9, 81 + 0, 81 + 9});
  // Truths R11 (r1c1, r1c2); C11 meets them in r1c1 only, N11 is inside.
  const i16 truths[] = {0};
  ASSERT_EQ(perms_from_set_list(truths, 1), 0);
  setup_logic({0}, {81});
  g_set_flags[81] = SETF_COVER;
  g_set_flags[162] = 0;
  const i16 sets[] = {81, 162, 0};
  // The result counts cover sets that every perm fills. The row set is filled by both perms too
  // but has no cover flag yet, so it is not counted until the second call.
  EXPECT_EQ(perm_set_hits(sets, 3), 0);  // r1c2 avoids C11
  EXPECT_EQ(g_set_flags[81], SETF_COVER | SETF_ONE_HIT);
  EXPECT_EQ(g_set_flags[162], SETF_ONE_HIT | SETF_INSIDE);
  EXPECT_EQ(g_set_flags[0], SETF_INSIDE);
  // The row itself as a link: every perm fills it.
  g_set_flags[0] = SETF_COVER;
  EXPECT_EQ(perm_set_hits(sets + 2, 1), 1);
  EXPECT_EQ(g_set_flags[0], SETF_COVER | SETF_INSIDE | SETF_ALWAYS_FILLED);
}

TEST_F(Perms, AddMaskKeepsOnlyTheKeepMaskAndDropsRepeats) {
  grid_of({0, 9, 18, 81 + 27});
  reset_perm_search(0);
  perm_push_with_cand(-1, 0);  // one empty perm
  CandBits add = g_set_bits[0];  // r1c1, r1c2, r1c3
  CandBits keep{};
  cb_set(keep, bit(0));
  cb_set(keep, bit(9));
  // One empty perm is extended by three candidates, and each result is cut down to the keep mask:
  // {r1c1}, {r1c2} and an empty one. The footprint, the union of the new perms, then equals the
  // keep mask.
  EXPECT_EQ(perms_add_mask(&add, &keep), 0);
  // r1c3 is cut from its perm, leaving an empty perm.
  ASSERT_EQ(perm_count(), 3u);
  EXPECT_EQ(g_perm_footprint.w[0], keep.w[0]);
  // Every candidate of the group gives the same perm: repeats are dropped.
  reset_perm_search(0);
  perm_push_with_cand(-1, 0);
  CandBits none{};
  EXPECT_EQ(perms_add_mask(&add, &none), 0);
  EXPECT_EQ(perm_count(), 1u);
}

TEST_F(Perms, AddMaskFullDuplicateTestAndStopRequest) {
  grid_of({0, 9, 18, 27, 36, 728});
  CandBits all;
  std::memset(&all, 0xff, sizeof all);
  CandBits add = g_set_bits[0];  // five candidates
  int x = bit(728);
  auto old_ring = [&](int pairs) {
    reset_perm_search(0);
    for (int i = 0; i < pairs; i++) {
      perm_push_with_cand(-1, 0);
      perm_push_with_cand(x, 1);
    }
  };
  // Old perms empty, {x}, empty: the third copy is equal to the first but not
  // to the last kept one, so only the full test drops it.
  old_ring(1);
  perm_push_with_cand(-1, 0);
  EXPECT_EQ(perms_add_mask(&add, &all), 0);
  // Three old perms times five candidates. With the full test the five perms from the third copy
  // repeat those of the first, which leaves 10.
  EXPECT_EQ(perm_count(), 15u);
  old_ring(1);
  perm_push_with_cand(-1, 0);
  g_chaos_flags = CHAOS_FULL_DUP_TEST;
  EXPECT_EQ(perms_add_mask(&add, &all), 0);
  EXPECT_EQ(perm_count(), 10u);
  // A stop request ends the step after 32 kept perms.
  g_chaos_flags = 0;
  // Eight old perms times five candidates would give 40, enough to pass the 32 at which the stop
  // request takes effect.
  old_ring(4);
  g_stop_request = 1;
  EXPECT_EQ(perms_add_mask(&add, &all), PERMS_STOPPED);
  EXPECT_EQ(perm_count(), 32u);
}

// C11 forces r1c1, which removes r1c2 through R11: one elimination. N99 adds nothing to that, so
// it is flagged as not needed and the other two are kept.
TEST_F(Perms, RecheckDropsTheSetThatIsNotNeeded) {
  // R11 = {r1c1, r1c2}; C11 = {r1c1}; N99 = {r9c9d9}, unrelated.
  grid_of({0, 9, 728});
  g_chaos_sets[0] = 0;
  g_chaos_sets[1] = 81;
  g_chaos_sets[2] = 242;
  g_chaos_set_count = 3;
  g_chaos_kept_count = 0;
  g_chaos_retrace_mode = 0;
  EXPECT_EQ(recheck_sets(), 0);
  EXPECT_EQ(g_chaos_target, 1);
  ASSERT_EQ(g_chaos_kept_count, 2);
  EXPECT_EQ(g_chaos_kept[0], 0);
  EXPECT_EQ(g_chaos_kept[1], 81);
  EXPECT_EQ(g_set_search_flags[242] & SETS_NOT_NEEDED, SETS_NOT_NEEDED);
  EXPECT_STREQ(g_trace_line, "RCHK 0 sets for 1 elim.  OK\n");
  // In retrace mode the kept sets are the input, so the call works on the two from before with no
  // search sets given. The trace line says 2 sets, while the first call started with none kept and
  // says 0.
  g_chaos_set_count = 0;
  g_chaos_retrace_mode = 1;
  EXPECT_EQ(recheck_sets(), 0);
  EXPECT_STREQ(g_trace_line, "RCHK 2 sets  OK\n");
  g_chaos_retrace_mode = 0;
  g_chaos_set_count = 3;
  g_chaos_kept_count = 0;
  g_stop_request = 1;
  EXPECT_EQ(recheck_sets(), RECHECK_STOPPED);
  EXPECT_STREQ(g_trace_line, "RCHK 0 sets for 1 elim.  FAIL\n");
}

// One perm with r1c1 true is left, giving r1c2 as an elimination and r1c1 as an assignment. With
// argument 1 the count has to meet g_chaos_target: one result against a target of 2 gives 0.
TEST_F(Perms, CountPermResultsByKindAndTarget) {
  grid_of({0, 9});
  reset_perm_search(0);
  perm_push_with_cand(bit(0), 1);
  ASSERT_EQ(perms_add_set(0), 0);  // r1c2 can no longer be true
  EXPECT_EQ(count_perm_results(0), 1);
  EXPECT_EQ(g_perm_elim_count, 1);
  EXPECT_EQ(g_perm_assign_count, 1);
  g_chaos_target = 2;
  EXPECT_EQ(count_perm_results(1), 0);
  g_chaos_kind = 1;
  g_chaos_target = 1;
  EXPECT_EQ(count_perm_results(1), 1);
}

TEST_F(Perms, RingNeverOverwritesTheGenerationBeingRead) {
  grid_of({0, 9, 18, 27, 36, 45});
  // A ring that wraps just after the old generation: no room for new perms.
  g_perm_wrap = PERM_LAST - 3;
  reset_perm_search(0);
  perm_push_with_cand(-1, 0);
  perm_push_with_cand(-1, 0);
  EXPECT_EQ(perms_add_set(0), 1);
  EXPECT_LE(perm_count(), 2u);
  // The old perms are all zero, while a new perm from this step would hold a member of the row
  // set. Any bit found here would mean that a new perm had been written over one still being read.
  for (u32 i = g_perm_prev_head; i != g_perm_head; i = perm_next(i))
    for (u64 q : g_perm_ring[i].q) EXPECT_EQ(q, 0u);
  g_perm_wrap = 0;
}

}  // namespace
