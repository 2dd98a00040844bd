/*
 * Builds small candidate grids, lays a path of truth sets and cover sets over them, and checks
 * which groups of covers hold each candidate of the truths. Each test fills the grid first, then
 * sets the path, then calls GBc, which leaves its answer in engine globals: the cover list, the
 * stored groups and their count. Groups are bit sets over positions in that cover list, so they
 * have to be read before another search replaces it. The later tests hand the stored groups on to
 * the marking and path editing calls, and a brute-force oracle checks the search on random grids.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/path_fixture.h"
#include "tests/kept_words.h"

namespace {


// The engine keeps its state in globals, so the fixture sets the stop flag, options, push limit,
// paths and set flags before each test. The kept_words_ member is built before SetUp and destroyed
// after TearDown, so it outlasts both.
class CoverGroups : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    g_stop_request = 0;
    g_logic_opts = LOGIC_COVER_GROUPS;
    g_pbc_max_steps = PBC_DEFAULT_MAX_STEPS;
    reset_paths();
    std::memset(g_set_flags, 0, sizeof g_set_flags);
  }
  void TearDown() override {
    g_stop_request = 1;
    g_pbc_max_steps = PBC_DEFAULT_MAX_STEPS;
    g_logic_opts = 0;
    std::memset(g_grid, 2, sizeof g_grid);
    reset_paths();
  }
  // The sets of each stored group, sorted.
  static std::set<std::vector<int>> stored_groups(int count) {
    // A std::set drops duplicates, so a result smaller than count means that a group was stored
    // twice. The index passed to cover_group_has is a position in g_pbc_covers, not a set number.
    std::set<std::vector<int>> out;
    for (int g = 0; g < count; g++) {
      std::vector<int> sets;
      for (int i = 0; i < g_pbc_cover_count; i++)
        if (cover_group_has(g_cover_groups[g], i)) sets.push_back(g_pbc_covers[i]);
      std::sort(sets.begin(), sets.end());
      out.insert(sets);
    }
    return out;
  }
};

// Rows 1 and 5 hold digit 1 in columns 1 and 5 (and row 1 in box 2 too).
const std::vector<int> kXWingLive = {cand(0, 0, 0), cand(0, 4, 0), cand(4, 0, 0), cand(4, 4, 0),
                                     cand(2, 0, 0), cand(2, 4, 0), cand(6, 4, 0), cand(2, 7, 0)};

// The two rows hold four candidates, r1c1, r1c5, r5c1 and r5c5, and columns 1 and 5 hold all four.
// A group's rank is its cover count less its truth count, here 2 - 2 = 0. The last two arguments
// of GBc give the range of ranks.
TEST_F(CoverGroups, RankZeroGroupFoundAtTheBaseCount) {
  grid_of(kXWingLive);
  path_of({row_set(0, 0), row_set(4, 0)},
          {box_set(0, 0), col_set(0, 0), box_set(1, 0), col_set(4, 0), box_set(3, 0), box_set(4, 0)});
  EXPECT_EQ(GBc(0, 0, 0, 0), 1);
  EXPECT_EQ(g_cover_group_count, 1);
  EXPECT_EQ(stored_groups(1), (std::set<std::vector<int>>{{col_set(0, 0), col_set(4, 0)}}));
  // The variant's answer is the size of the smallest group.
  EXPECT_EQ(PBC2(g_pbc_covers, g_pbc_cover_count, 2, 1000), PBC_NO_GROUP);  // all stored already
  // With the stored count back at zero the same two columns count as new again, so the call can
  // return their size instead of PBC_NO_GROUP.
  g_groups_stored = 0;
  EXPECT_EQ(PBC2(g_pbc_covers, g_pbc_cover_count, 2, 1000), 2);
  // Up to rank 2 the boxes join: each rank-1 and rank-2 group is new.
  int all = GBc(0, 0, 0, 2);
  // Column 1 with the boxes of r1c5 and r5c5 also holds the four candidates with three covers,
  // rank 1, and the four single boxes do it with four, rank 2.
  EXPECT_GT(all, 1);
  EXPECT_EQ((int)stored_groups(all).size(), all);
}

TEST_F(CoverGroups, NegativeEndStopsAtTheFirstSizeWithGroups) {
  grid_of(kXWingLive);
  path_of({row_set(0, 0), row_set(4, 0)},
          {box_set(0, 0), col_set(0, 0), box_set(1, 0), col_set(4, 0), box_set(3, 0), box_set(4, 0)});
  // Rank 1 groups exist on this path too, but an end of -1 stops after rank 0 has given one.
  EXPECT_EQ(GBc(0, 0, 0, -1), 1);
  // Without the second column the smallest groups have three covers.
  path_of({row_set(0, 0), row_set(4, 0)}, {box_set(0, 0), col_set(0, 0), box_set(1, 0), box_set(4, 0)});
  // Only column 1 reaches r5c1 now, and r1c5 and r5c5 each need their own box. Size 2 therefore
  // gives nothing and the search has to go on to size 3.
  int n = GBc(0, 0, 0, -1);
  EXPECT_GT(n, 0);
  for (const auto& g : stored_groups(n)) EXPECT_EQ(g.size(), 3u);
}

TEST_F(CoverGroups, FlaggedCoversOnly) {
  grid_of(kXWingLive);
  path_of({row_set(0, 0), row_set(4, 0)}, {col_set(0, 0), col_set(4, 0)}, 0);
  EXPECT_EQ(GBc(0, GBC_FLAGGED_ONLY, 0, 2), 0);
  EXPECT_EQ(g_cover_group_count, 0);
  EXPECT_EQ(GBc(0, 0, 0, 2), 1);
  // The flag alone brings a set into the list in this mode: one flagged column gives a cover count
  // of 1, though the path has two covers.
  g_set_flags[col_set(0, 0)] |= SETF_COVER;
  EXPECT_EQ(GBc(0, GBC_FLAGGED_ONLY, 0, 2), 0);  // one column alone covers nothing whole
  EXPECT_EQ(g_pbc_cover_count, 1);
}

TEST_F(CoverGroups, AllCoversGroupIsStoredAfterTheCountedOnes) {
  grid_of(kXWingLive);
  path_of({row_set(0, 0), row_set(4, 0)}, {box_set(0, 0), col_set(0, 0), col_set(4, 0)});
  EXPECT_EQ(GBc(0, GBC_ALL_COVERS_GROUP, 0, 0), 1);
  EXPECT_EQ(g_cover_group_count, 1);
  // The extra group sits at index 1, just past the counted one, and g_cover_group_count leaves it
  // out. 0x7 is bits 0 to 2, one for each of the three covers.
  EXPECT_EQ(g_cover_groups[1].w[0], 0x7u);
}

// Covers spread over many live candidates, so that lists of any length can
// be built; the truth is row 1 digit 1 with two candidates.
void wide_grid() {
  // Rows 1 to 8 give 8 x 9 x 4 = 288 live candidates and row 9 gives 9 x 3 = 27, so 315 in all.
  std::vector<int> live;
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++)
      for (int d = 0; d < 4; d++)
        if (r < 8 || d < 3) live.push_back(cand(r, c, d));
  std::memset(g_grid, 0, sizeof g_grid);
  for (int c : live) g_grid[c] = 2;
  rebuild_model();
}

TEST_F(CoverGroups, ListLengthChoosesTheWidth) {
  wide_grid();
  ASSERT_GT(g_bit_count, 0);
  // The two needed columns are added to each filler count, so the lists searched have 64, 68, 142
  // and 259 covers. The last is over the limit of 256 and has to give a message and no group.
  struct Case {
    int filler;
    const char* message;
    int groups;
  } cases[] = {{62, "", 1}, {66, "", 1}, {140, "", 1}, {257, "PBC8 > 256\n", 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.filler);
    headless_reset();
    // Fillers first, so the two needed columns sit at the end of the list.
    std::vector<int> covers;
    for (int s = 0; s < NHOUSES && (int)covers.size() < k.filler; s++) {
      if (s == row_set(0, 0) || s == col_set(0, 0) || s == col_set(1, 0)) continue;
      // The skipped ranges keep out houses that could hold r1c1 or r1c2 for digit 1. A filler
      // holding one of them would form further groups, and the test expects exactly one.
      if ((s >= 81 && s < 162 && s % 9 == 0) || (s >= 162 && s < 243 && s < 171)) continue;
      if (s >= 243 && s < 252) continue;
      covers.push_back(s);
    }
    ASSERT_EQ((int)covers.size(), k.filler);
    covers.push_back(col_set(0, 0));
    covers.push_back(col_set(1, 0));
    // The truth: digit 1 of row 1 left in columns 1 and 2 only.
    for (int c = 2; c < 9; c++) g_grid[cand(0, c, 0)] = 0;
    // The model has to be rebuilt after the grid changes and before the path is laid, as the
    // search works on the sets' candidate bits and not on g_grid.
    rebuild_model();
    path_of({row_set(0, 0)}, covers);
    int n = GBc(0, 0, 0, 1);
    EXPECT_EQ(n, k.groups);
    std::string log = headless_log_text();
    if (k.message[0]) {
      // Once for each size.
      EXPECT_EQ(log, std::string(k.message) + k.message);
    } else {
      EXPECT_EQ(log, "");
      EXPECT_EQ(stored_groups(n),
                (std::set<std::vector<int>>{{col_set(0, 0), col_set(1, 0)}}));
    }
    // Brings back the row 1 candidates struck out above, so that the next case starts from the
    // full grid.
    wide_grid();
  }
}

TEST_F(CoverGroups, TooManyBasesOrCoversAreCut) {
  wide_grid();
  std::vector<int> covers;
  for (int s = 0; s < 301; s++) covers.push_back(s % NHOUSES);
  path_of({row_set(0, 0)}, covers);
  GBc(0, 0, 0, 0);
  // An overlong list is cut and reported, not refused. The log is searched for this one line, so
  // other messages may stand beside it.
  EXPECT_NE(headless_log_text().find("GBc:lets>max lets\n"), std::string::npos);
  EXPECT_EQ(g_pbc_cover_count, PBC_MAX_COVERS);
}

TEST_F(CoverGroups, PushLimitFailsTheCall) {
  wide_grid();
  std::vector<int> covers;
  for (int s = 81; s < 162; s++) covers.push_back(s);  // columns
  for (int s = 243; s < 324; s++) covers.push_back(s);  // boxes: > 128 covers
  std::vector<int> truths = {row_set(0, 0), row_set(1, 1), row_set(2, 2)};
  path_of(truths, covers);
  // 81 columns and 81 boxes make 162 covers, which takes the search that reports as PBC8. Five
  // pushes are too few for it to finish.
  g_pbc_max_steps = 5;
  testing::internal::CaptureStdout();
  EXPECT_EQ(GBc(0, 0, 0, 1), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(g_cover_group_count, 0);
  // The returned count is 0 both for a search cut short and for one that finds nothing.
  // g_pbc_found tells them apart: -1 here, 0 for the finished search at the end of this test.
  EXPECT_EQ(g_pbc_found, -1);
  EXPECT_EQ(headless_log_text(), "PBC8:limit\n");
  EXPECT_EQ(out, "");
  // The 64-cover search also says so on standard output.
  // Columns alone give one branch a node: three pushes for three truths.
  path_of(truths, std::vector<int>(covers.begin(), covers.begin() + 60));
  // One less than the three pushes this search needs, so it stops just before its end.
  g_pbc_max_steps = 2;
  headless_reset();
  testing::internal::CaptureStdout();
  EXPECT_EQ(GBc(0, 0, 0, 0), 0);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\nPBC2:limit  xpush=2 of 2\n");
  EXPECT_EQ(headless_log_text(), "PBC2: over limit\n");
  // With room the same search ends by itself.
  g_pbc_max_steps = PBC_DEFAULT_MAX_STEPS;
  headless_reset();
  // Each truth has nine candidates in nine different columns, so three columns can never cover the
  // three truths, and an empty result is right.
  EXPECT_EQ(GBc(0, 0, 0, 0), 0);
  EXPECT_EQ(g_pbc_found, 0);
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(CoverGroups, StopRequestEndsTheSearch) {
  grid_of(kXWingLive);
  path_of({row_set(0, 0), row_set(4, 0)}, {col_set(0, 0), col_set(4, 0)});
  g_stop_request = 1;
  EXPECT_EQ(GBc(0, 0, 0, 0), 0);
  EXPECT_EQ(g_pbc_found, -1);
  // Clearing the flag is enough: the path is still in place and the same call now finds its group.
  g_stop_request = 0;
  EXPECT_EQ(GBc(0, 0, 0, 0), 1);
}

// Every subset of the covers that holds the whole footprint, by brute force.
struct SubsetOracle {
  // covering takes each covering subset up to the size limit, and minimal those that stop covering
  // when any one set is taken out. smallest stays at 999 when nothing covers.
  std::set<std::vector<int>> covering, minimal;
  int smallest = 999;
};

// Tries each subset of the covers as a bit mask. It reads g_truth_footprint, so it must follow a
// search on the same path. The tables have 2^n entries, which is why the caller keeps n at 20 or
// less.
SubsetOracle subset_oracle(const std::vector<int>& covers, int size) {
  SubsetOracle o;
  int n = (int)covers.size();
  // Footprint renumbered into a u64.
  std::vector<int> bits;
  for (int b = 0; b < g_bit_count; b++)
    if (cb_test(g_truth_footprint, b)) bits.push_back(b);
  EXPECT_LE(bits.size(), 64u);
  // Shifting a 64-bit value by 64 is undefined, so a full footprint gets its mask separately.
  u64 foot = bits.size() == 64 ? ~0ull : (1ull << bits.size()) - 1;
  std::vector<u64> piece(n);
  for (int i = 0; i < n; i++)
    for (size_t k = 0; k < bits.size(); k++)
      if (cb_test(g_set_bits[covers[i]], bits[k])) piece[i] |= 1ull << k;
  std::vector<u64> uni(1u << n);
  std::vector<char> covers_all(1u << n);
  // Masks go upwards because each union builds on a smaller mask: for m = 6, low is 1 and uni[6] =
  // uni[4] | piece[1].
  for (u32 m = 1; m < (1u << n); m++) {
    int low = __builtin_ctz(m);
    uni[m] = uni[m & (m - 1)] | piece[low];
    covers_all[m] = uni[m] == foot;
  }
  for (u32 m = 1; m < (1u << n); m++) {
    if (!covers_all[m] || __builtin_popcount(m) > size) continue;
    std::vector<int> sets;
    for (int i = 0; i < n; i++)
      if (m >> i & 1) sets.push_back(covers[i]);
    std::sort(sets.begin(), sets.end());
    o.covering.insert(sets);
    o.smallest = std::min(o.smallest, __builtin_popcount(m));
    // Taking out one set at a time is enough: if some smaller subset covers, so does the mask less
    // any one set outside that subset.
    bool minimal = true;
    for (int i = 0; i < n && minimal; i++)
      if ((m >> i & 1) && covers_all[m & ~(1u << i)]) minimal = false;
    if (minimal) o.minimal.insert(sets);
  }
  return o;
}

TEST_F(CoverGroups, GroupsMatchASubsetOracle) {
  std::mt19937 rng(1515);
  int exact_cases = 0, checked = 0;
  for (int round = 0; round < 100; round++) {
    std::vector<int> live;
    for (int k = 0; k < NCANDS; k++)
      if (rng() % 100 < 14) live.push_back(k);
    grid_of(live);
    // Two to four truths with candidates; every other house that meets them
    // is a cover, at most 20.
    std::vector<int> truths;
    // The target is drawn again on each pass, so two truths grow to three only if a draw gives 3
    // or 4. The 200 tries end the loop on a sparse grid.
    for (int tries = 0; tries < 200 && truths.size() < 2 + rng() % 3; tries++) {
      int s = (int)(rng() % NHOUSES);
      if (g_set_size[s] >= 2 && std::find(truths.begin(), truths.end(), s) == truths.end())
        truths.push_back(s);
    }
    if (truths.size() < 2) continue;
    CandBits foot{};
    for (int t : truths)
      for (int q = 0; q < 5; q++) foot.q[q] |= g_set_bits[t].q[q];
    std::vector<int> covers;
    for (int s = 0; s < NHOUSES; s++) {
      if (std::find(truths.begin(), truths.end(), s) != truths.end()) continue;
      bool meets = false;
      for (int q = 0; q < 5; q++) meets |= (g_set_bits[s].q[q] & foot.q[q]) != 0;
      if (meets) covers.push_back(s);
    }
    // Shuffling before the cut keeps a random choice of covers and also varies their order in the
    // list.
    std::shuffle(covers.begin(), covers.end(), rng);
    if (covers.size() > 20) covers.resize(20);
    path_of(truths, covers);
    int bases = (int)truths.size();
    for (int r = 0; r <= 1; r++) {
      SCOPED_TRACE(testing::Message() << "round " << round << " r " << r);
      int n = GBc(0, 0, r, r);
      std::set<std::vector<int>> found = stored_groups(n);
      SubsetOracle o = subset_oracle(covers, bases + r);
      // Stored once each, every one a real group, every minimal group there.
      EXPECT_EQ((int)found.size(), n);
      for (const auto& g : found) EXPECT_TRUE(o.covering.count(g));
      for (const auto& g : o.minimal) EXPECT_TRUE(found.count(g));
      // When no group is smaller than the truth count, those of exactly that size have no cover to
      // spare, so the search must match the oracle fully. Otherwise a group with a redundant cover
      // may be left out, and only the two bounds above are checked.
      if (r == 0 && o.smallest >= bases) {
        EXPECT_EQ(found, o.covering);
        exact_cases += !o.covering.empty();
      }
      checked++;
    }
  }
  // Rounds with too few truths are skipped, so these floors make sure that the comparison really
  // ran: 100 rounds at two ranks give at most 200 checks.
  EXPECT_GT(checked, 100);
  EXPECT_GE(exact_cases, 2);
}

TEST_F(CoverGroups, FishSearchReturnsTheFirstSizeWithAGroup) {
  grid_of(kXWingLive);
  CandBits foot{};
  for (int t : {row_set(0, 0), row_set(4, 0)})
    for (int q = 0; q < 5; q++) foot.q[q] |= g_set_bits[t].q[q];
  std::vector<i16> covers = {(i16)box_set(0, 0), (i16)col_set(0, 0), (i16)box_set(1, 0),
                             (i16)col_set(4, 0)};
  // The last three arguments are the first rank, the last rank and the truth count. The result is
  // a number of covers, not of groups.
  EXPECT_EQ(cover_groups_for_fish(&foot, covers.data(), 4, 0, 2, 2), 2);
  // Without the second column: rank 1.
  std::vector<i16> rank1 = {(i16)box_set(0, 0), (i16)col_set(0, 0), (i16)box_set(1, 0),
                            (i16)box_set(4, 0)};
  EXPECT_EQ(cover_groups_for_fish(&foot, rank1.data(), 4, 0, 2, 2), 3);
  // With rank 0 only, sizes end at 2, while this list needs three covers; 0 means no group,
  // against -1 for a stopped search.
  EXPECT_EQ(cover_groups_for_fish(&foot, rank1.data(), 4, 0, 0, 2), 0);
  // The current path's truth count when none is given.
  path_of({row_set(0, 0), row_set(4, 0)}, {});
  EXPECT_EQ(cover_groups_for_fish(&foot, covers.data(), 4, 0, 2), 2);
  g_stop_request = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(cover_groups_for_fish(&foot, covers.data(), 4, 0, 2, 2), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n ===> ERROR COVER EASY OUT  ret=-1!!!!!!!!!\n");
}

TEST_F(CoverGroups, MarkingAGroupFlagsItsCovers) {
  grid_of(kXWingLive);
  path_of({row_set(0, 0), row_set(4, 0)}, {box_set(0, 0), col_set(0, 0), col_set(4, 0)});
  ASSERT_EQ(GBc(0, 0, 0, 0), 1);
  mark_cover_group(0);
  EXPECT_FALSE(g_set_flags[box_set(0, 0)] & SETF_COVER);
  EXPECT_TRUE(g_set_flags[col_set(0, 0)] & SETF_COVER);
  // Set by hand so that the next call, were it to act on a group that does not exist, would be
  // seen to clear it.
  g_set_flags[box_set(0, 0)] |= SETF_COVER;
  mark_cover_group(5);  // past the count: nothing
  EXPECT_TRUE(g_set_flags[box_set(0, 0)] & SETF_COVER);
}

TEST_F(CoverGroups, EditThisGroupMakesItThePathsCovers) {
  grid_of(kXWingLive);
  path_of({row_set(0, 0), row_set(4, 0)}, {box_set(0, 0), col_set(0, 0), col_set(4, 0)});
  ASSERT_EQ(GBc(0, 0, 0, 0), 1);
  apply_cover_groups(0, 0, REQB_EDIT_GROUP);
  // The edit changes the path in place, and its cover list, the g_cover_bits and the set flags
  // must all agree afterwards. The box drops out of each, and the count goes from three to two.
  const PathRecord& p = g_paths[0];
  ASSERT_EQ(p.cover_count, 2);
  EXPECT_EQ(g_cover_lists[p.cover_list], col_set(0, 0));
  EXPECT_EQ(g_cover_lists[p.cover_list + 1], col_set(4, 0));
  EXPECT_FALSE(setbit_test(g_cover_bits, box_set(0, 0)));
  EXPECT_TRUE(setbit_test(g_cover_bits, col_set(4, 0)));
  EXPECT_FALSE(g_set_flags[box_set(0, 0)] & SETF_COVER);
  EXPECT_EQ(g_logic_opts & LOGIC_EDIT_MODES, (u32)LOGIC_TRUTH_ENTRY);
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(CoverGroups, EditWithoutAGroupUsesTheFillSets) {
  grid_of(kXWingLive);
  path_of({row_set(0, 0), row_set(4, 0)}, {box_set(0, 0), col_set(0, 0), col_set(4, 0)});
  // With no stored group the edit falls back on the covers still flagged, so taking the flag off
  // the box leaves the two columns.
  g_set_flags[box_set(0, 0)] &= (u16)~SETF_COVER;
  g_cover_group_count = 0;
  apply_cover_groups(0, 0, REQB_EDIT_GROUP);
  EXPECT_EQ(headless_log_text(), "Using fill sets\n");
  const PathRecord& p = g_paths[0];
  ASSERT_EQ(p.cover_count, 2);
  EXPECT_EQ(g_cover_lists[p.cover_list], col_set(0, 0));
  EXPECT_FALSE(setbit_test(g_cover_bits, box_set(0, 0)));
  EXPECT_TRUE(setbit_test(g_cover_bits, col_set(0, 0)));
}

TEST_F(CoverGroups, EditAllGroupsMakesOnePathPerGroupAndOneWithEveryCover) {
  grid_of(kXWingLive);
  path_of({row_set(0, 0), row_set(4, 0)},
          {box_set(0, 0), col_set(0, 0), box_set(1, 0), col_set(4, 0), box_set(4, 0)});
  int n = GBc(0, GBC_ALL_COVERS_GROUP, 0, 1);
  ASSERT_GT(n, 1);
  apply_cover_groups(0, 0, REQB_EDIT_ALL_GROUPS);
  ASSERT_EQ(g_path_count, 1 + n + 1);
  // Path 1 + k comes from group k, behind the original path 0. The loop includes k = n, the
  // uncounted group of all covers, hence 1 + n + 1 paths.
  for (int k = 0; k <= n; k++) {
    SCOPED_TRACE(k);
    const PathRecord& q = g_paths[1 + k];
    const u8* base = g_path_setbits + q.base_bits;
    const u8* cover = g_path_setbits + q.cover_bits;
    EXPECT_TRUE(setbit_test(base, row_set(0, 0)));
    EXPECT_TRUE(setbit_test(base, row_set(4, 0)));
    int covers = 0;
    // Counting over all NSETS also catches a stray bit outside the cover list, which the
    // comparison by list position below would miss.
    for (int s = 0; s < NSETS; s++) covers += setbit_test(cover, s);
    EXPECT_EQ(covers, q.cover_count);
    for (int i = 0; i < g_pbc_cover_count; i++)
      EXPECT_EQ(setbit_test(cover, g_pbc_covers[i]), cover_group_has(g_cover_groups[k], i));
  }
  EXPECT_EQ(g_paths[1 + n].cover_count, 5);
}

}  // namespace
