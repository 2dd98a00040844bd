/*
 * Checks the compressed index of live candidates and the direct singles solver against small
 * hand-made grids and against slow recomputation on random ones. A test fills g_fast_digits and
 * g_fast_masks, and compress_candidates turns them into numbered candidates, set members, peers
 * and, with COMPRESS_NODES, node lists. Removals and reach queries then work on that index, so
 * they need a compression first, while fast_place and fast_singles also run on the bare digits and
 * masks. Set numbers run in four blocks of 81: row-digit from 0, column-digit from 81, cell from
 * 162 and box-digit from 243.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/fast_fixture.h"
#include "tests/test_puzzle.h"

namespace {

// All state under test is global, so the fixture puts the switches, digits and masks back before
// each test. The index itself is not cleared here; a test that reads it compresses its own grid
// first.
class FastIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    init_fast_tables();
    headless_reset();
    g_stop_request = 0;
    g_record_mode = 0;
    g_singles_pending = 0;
    // Set after init_fast_tables, which writes this word itself on each call.
    g_finder_truth_sizes = TRUTH_SIZES_AUTO;
    g_finder_truth_exclude = 0;
    g_finder_skip_singles = 0;
    g_finder_loop_mode = 0;
    std::memset(g_fast_digits, 0, sizeof g_fast_digits);
    std::memset(g_fast_masks, 0, sizeof g_fast_masks);
  }
  void TearDown() override {
    // Leaves a stop request standing and each candidate-grid byte at 2 for whatever runs next;
    // SetUp clears the request again, since fast_singles fails while it is set.
    g_stop_request = 1;
    g_record_mode = 0;
    std::memset(g_grid, 2, sizeof g_grid);
  }
};

// The solution grid with r1c1 and r1c2 open to {7, 9} and r2c2 to {8}:
// compressed 0 r1c1d7, 1 r1c1d9, 2 r1c2d7, 3 r1c2d9, 4 r2c2d8.
void small_grid() {
  // A full solution leaves all masks zero, so the three cells must be opened and given their masks
  // by hand. Bit d - 1 stands for digit d: bits 6 and 8 are digits 7 and 9. All 81 cells are
  // rewritten, so a loop may call this again after a removal or another grid.
  solver_from_text(kSolution);
  for (int cell : {0, 1, 10}) g_fast_digits[cell] = 0;
  g_fast_masks[0] = g_fast_masks[1] = (1 << 6) | (1 << 8);
  g_fast_masks[10] = 1 << 7;
}

// Copies the stored members in their stored order, so comparing with a list also checks that
// order. The values are compressed indices, not candidate numbers.
std::vector<int> members(int set) {
  return std::vector<int>(g_fast_set_members[set], g_fast_set_members[set] + g_fast_set_sizes[set]);
}

// Each search starts one past the last hit, and a negative result ends the walk. The walk covers
// g_fast_words words, so it depends on the latest compression.
std::vector<int> bits_of(const u32* bits) {
  std::vector<int> out;
  for (int i = fast_next_bit(bits, 0); i >= 0; i = fast_next_bit(bits, i + 1)) out.push_back(i);
  return out;
}

// Takes a compressed index; the list's length is kept apart from the list, in g_fast_node_len.
std::vector<int> nodes_of(int j) {
  const i16* n = fast_node_list(j);
  return std::vector<int>(n, n + g_fast_node_len[j]);
}

// ---- Relation table and fixed tables ---------------------------------------

TEST_F(FastIndex, RelationCodesOfEveryKindOfPair) {
  // The high hex digit adds up the shared houses: 1 for the row, 2 for the column, 4 for the cell,
  // 8 for the box. Digit 5 at r1c1 and r1c3 shares row and box, 8 + 1, hence 0x95; at r1c1 and
  // r1c4 the row alone gives 0x10.
  struct Case {
    int x, y;
    int code;
  } cases[] = {
      {rcd(1, 1, 5), rcd(1, 1, 5), 0xf5}, {rcd(1, 1, 5), rcd(1, 1, 6), 0x40},
      {rcd(1, 1, 5), rcd(1, 3, 5), 0x95}, {rcd(1, 1, 5), rcd(3, 1, 5), 0xa6},
      {rcd(1, 1, 5), rcd(1, 4, 5), 0x10}, {rcd(1, 1, 5), rcd(4, 1, 5), 0x20},
      {rcd(1, 1, 5), rcd(2, 2, 5), 0x80}, {rcd(1, 1, 5), rcd(1, 2, 6), 0},
      {rcd(1, 1, 5), rcd(5, 5, 5), 0},    {rcd(9, 9, 9), rcd(7, 7, 9), 0x80},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g_cand_relation[c.x][c.y], c.code) << c.x << "," << c.y;
    EXPECT_EQ(g_cand_relation[c.y][c.x], c.code) << c.y << "," << c.x;
  }
}

TEST_F(FastIndex, RelationTableIsSymmetricWithAnEmptyLastRowAndColumn) {
  // Counts ordered pairs, so a pair of different candidates is counted twice, once from each side.
  // That is why the totals below are simply 729 times the mates of one candidate.
  int seen[256] = {};
  for (int x = 0; x < RELATION_SIZE; x++)
    for (int y = 0; y < RELATION_SIZE; y++) {
      ASSERT_EQ(g_cand_relation[x][y], g_cand_relation[y][x]) << x << "," << y;
      seen[g_cand_relation[x][y]]++;
    }
  for (int k = 0; k < RELATION_SIZE; k++) {
    // Candidate numbers end at 728 (r9c9 digit 9), so 729 belongs to no candidate and must relate
    // to nothing.
    ASSERT_EQ(g_cand_relation[729][k], 0) << k;
    ASSERT_EQ(g_cand_relation[k][729], 0) << k;
  }
  // Per candidate: itself, 8 cell mates, 2+2 line-box, 6+6 line only, 4 box only.
  EXPECT_EQ(seen[0xf5], 729);
  EXPECT_EQ(seen[0x40], 729 * 8);
  EXPECT_EQ(seen[0x95], 729 * 2);
  EXPECT_EQ(seen[0xa6], 729 * 2);
  EXPECT_EQ(seen[0x10], 729 * 6);
  EXPECT_EQ(seen[0x20], 729 * 6);
  EXPECT_EQ(seen[0x80], 729 * 4);
  int other = 0;
  // Starts at 1 because code 0 is the ordinary result for unrelated pairs and for the empty last
  // row and column.
  for (int v = 1; v < 256; v++)
    if (v != 0xf5 && v != 0x40 && v != 0x95 && v != 0xa6 && v != 0x10 && v != 0x20 && v != 0x80)
      other += seen[v];
  EXPECT_EQ(other, 0);
}

TEST_F(FastIndex, FixedTables) {
  EXPECT_EQ(g_fast_tables_ready, 1);
  // Bit k admits sets of k candidates: 126 is 2 + 4 + 8 + 16 + 32 + 64, so sizes one to six.
  EXPECT_EQ(g_finder_truth_sizes, 126);
  EXPECT_EQ(g_pop9[0], 0);
  EXPECT_EQ(g_pop9[0x1ff], 9);
  EXPECT_EQ(g_pop9[0x124], 3);
  // This table is 1-based, which leaves 0 free for an empty mask: 0x1a0 has bits 5, 7 and 8, so
  // the lowest digit is 6.
  EXPECT_EQ(g_low_digit9[0], 0);
  EXPECT_EQ(g_low_digit9[0x1], 1);
  EXPECT_EQ(g_low_digit9[0x1a0], 6);
  EXPECT_EQ(g_low_digit9[0x100], 9);
  EXPECT_EQ(g_pop16[0xffff], 16);
  EXPECT_EQ(g_pop16[0x8001], 2);
  // This one gives 0-based positions, where 0 is a real answer, so an empty word yields 99
  // instead.
  EXPECT_EQ(g_low_bit16[0], 99);
  EXPECT_EQ(g_low_bit16[1], 0);
  EXPECT_EQ(g_low_bit16[0x8000], 15);
  EXPECT_EQ(g_low_bit16[0x0c00], 10);
  const int origins[9] = {0, 3, 6, 27, 30, 33, 54, 57, 60};
  const int offsets[9] = {0, 1, 2, 9, 10, 11, 18, 19, 20};
  for (int b = 0; b < 9; b++) {
    EXPECT_EQ(g_box_origins[b], origins[b]);
    EXPECT_EQ(g_box_offsets[b], offsets[b]);
  }
  // Indexed by cell, giving the top left cell of its box: r5c6 is cell 41, in the box that starts
  // at cell 30.
  EXPECT_EQ(g_box_start[0], 0);
  EXPECT_EQ(g_box_start[8 * 9 + 8], 60);
  EXPECT_EQ(g_box_start[4 * 9 + 5], 30);
  EXPECT_EQ(g_box_start[2 * 9 + 6], 6);
  // r5c7 digit 3: row-digit, column-digit, cell, box-digit.
  const i32* s = g_cand_sets4[rcd(5, 7, 3)];
  // Worked out, the four sets are 38, 137, 204 and 290; r5c7 is cell 42 and lies in the sixth box,
  // number 5 when counted from 0.
  EXPECT_EQ(s[0], 9 * 4 + 2);
  EXPECT_EQ(s[1], 81 + 9 * 6 + 2);
  EXPECT_EQ(s[2], 162 + 9 * 4 + 6);
  EXPECT_EQ(s[3], 243 + 9 * 5 + 2);
  // A second call rebuilds nothing but resets the truth sizes.
  g_finder_truth_sizes = 60;
  init_fast_tables();
  EXPECT_EQ(g_finder_truth_sizes, 126);
}

// ---- Compression -----------------------------------------------------------

TEST_F(FastIndex, CompressionNumbersLiveCandidatesCellByCell) {
  small_grid();
  EXPECT_EQ(compress_candidates(0), 5);
  EXPECT_EQ(g_fast_count, 5);
  EXPECT_EQ(g_fast_words, 1);
  EXPECT_EQ(g_fast_placed, 78);
  const int cands[5] = {rcd(1, 1, 7), rcd(1, 1, 9), rcd(1, 2, 7), rcd(1, 2, 9), rcd(2, 2, 8)};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(g_fast_cand[i], cands[i]);
    EXPECT_EQ(g_fast_index[cands[i]], i);
  }
  // Two ways to have no index: r1c1 is open but lacks digit 8, and r9c9 is a placed cell.
  EXPECT_EQ(g_fast_index[rcd(1, 1, 8)], FAST_NONE);
  EXPECT_EQ(g_fast_index[rcd(9, 9, 9)], FAST_NONE);
  EXPECT_EQ(members(6), (std::vector<int>{0, 2}));    // r1 digit 7
  EXPECT_EQ(members(162), (std::vector<int>{0, 1}));  // r1c1
  EXPECT_EQ(members(251), (std::vector<int>{1, 3}));  // box 1 digit 9
  EXPECT_EQ(members(250), (std::vector<int>{4}));     // box 1 digit 8
  EXPECT_EQ(members(0), (std::vector<int>{}));
  EXPECT_EQ(bits_of(g_fast_set_bits[6]), (std::vector<int>{0, 2}));
  EXPECT_EQ(g_fast_set_sizes[163], 2);
  // The peer table is addressed by candidate number but its bits are compressed indices. r1c1d7
  // meets 1 in its cell and 2 in its row; 3 differs in both cell and digit, so it is no peer.
  EXPECT_EQ(bits_of(g_fast_peers[rcd(1, 1, 7)]), (std::vector<int>{1, 2}));
  EXPECT_EQ(bits_of(g_fast_peers[rcd(1, 2, 9)]), (std::vector<int>{1, 2}));
  EXPECT_EQ(bits_of(g_fast_peers[rcd(2, 2, 8)]), (std::vector<int>{}));
}

TEST_F(FastIndex, MoreThan320LiveCandidatesAreRefusedAndLeaveNothingStale) {
  small_grid();
  // Fills the index first, so that the refused call below has old counts, indices and set sizes to
  // wipe.
  ASSERT_EQ(compress_candidates(COMPRESS_NODES), 5);
  for (int i = 0; i < 81; i++) {
    g_fast_digits[i] = 0;
    g_fast_masks[i] = 0x1ff;
  }
  // Empties the log so that the single line expected below can come only from the refused call.
  headless_reset();
  EXPECT_EQ(compress_candidates(COMPRESS_NODES), COMPRESS_TOO_MANY);
  std::vector<LogLine> log = headless_log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "compress_candidates: 729 live candidates> 320\n");
  EXPECT_EQ(log[0].flags, 4099);
  EXPECT_EQ(g_fast_count, 0);
  EXPECT_EQ(g_fast_words, 0);
  EXPECT_EQ(g_fast_node_count, 0);
  for (int x = 0; x < NCANDS; x++) ASSERT_EQ(g_fast_index[x], FAST_NONE) << x;
  for (int s = 0; s < NHOUSES; s++) ASSERT_EQ(g_fast_set_sizes[s], 0) << s;
  // The solver grid is left as it was.
  for (int i = 0; i < 81; i++) ASSERT_EQ(g_fast_masks[i], 0x1ff) << i;
}

TEST_F(FastIndex, ExactlyThreeHundredTwentyLiveCandidatesFit) {
  // 35 full cells and one of five digits: 35 * 9 + 5.
  for (int i = 0; i < 81; i++) g_fast_masks[i] = i < 35 ? 0x1ff : (i == 35 ? 0x1f : 0);
  // A non-zero digit closes a cell. Repeating 1 breaks the sudoku rules, but numbering looks at
  // live candidates and not at validity.
  for (int i = 36; i < 81; i++) g_fast_digits[i] = 1;
  EXPECT_EQ(compress_candidates(COMPRESS_NODES), 320);
  EXPECT_EQ(g_fast_words, 10);
  // With the first 35 cells fully live, compressed index and candidate number coincide, so the
  // last index maps to digit 5 of cell 35, number 319.
  EXPECT_EQ(g_fast_cand[319], 9 * 35 + 4);
  EXPECT_EQ(fast_next_bit(g_fast_set_bits[162 + 35], 0), 315);
}

// ---- Node list -------------------------------------------------------------

TEST_F(FastIndex, NodesAreTheSetsHoldingAPeerButNotTheCandidate) {
  // Candidate 0 is r1c1d7, with peers r1c1d9 and r1c2d7. The first brings sets 8, 89 and 251, the
  // second 96 and 163; sets 6, 87, 162 and 249 hold the candidate itself and drop out. Sets 89 and
  // 96 have one member each, so skipping singles removes them.
  struct Case {
    const char* name;
    int skip_singles, exclude, loop_mode;
    std::vector<int> nodes;
  } cases[] = {
      {"all sizes", 0, 0, 0, {8, 89, 96, 163, 251}},
      {"no single-candidate truths", 1, 0, 0, {8, 163, 251}},
      {"no cell truths", 0, EXCLUDE_CELL, 0, {8, 89, 96, 251}},
      {"box and row-digit truths excluded", 0, EXCLUDE_BOX_DIGIT | EXCLUDE_ROW_DIGIT, 0, {89, 96, 163}},
      // Box 1 digit 9 fills the row-digit set of row 1: a twin, no node.
      {"loop mode", 0, 0, 1, {8, 89, 96, 163}},
      {"loop mode with exclusions keeps twins", 0, EXCLUDE_CELL, 1, {8, 89, 96, 251}},
  };
  for (const Case& c : cases) {
    small_grid();
    g_finder_skip_singles = c.skip_singles;
    g_finder_truth_exclude = c.exclude;
    g_finder_loop_mode = c.loop_mode;
    compress_candidates(COMPRESS_NODES);
    EXPECT_EQ(nodes_of(0), c.nodes) << c.name;
    // r2c2d8 shares no set with the other four, so no switch can give it a node.
    EXPECT_EQ(nodes_of(4), (std::vector<int>{})) << c.name;
    // The lists are packed one after another: candidate 1's list starts where candidate 0's ends.
    EXPECT_EQ(g_fast_node_start[1], (int)c.nodes.size()) << c.name;
  }
}

TEST_F(FastIndex, BoxLineTwinsInLoopMode) {
  small_grid();
  g_finder_loop_mode = 1;
  compress_candidates(COMPRESS_NODES);
  // Indexed by box-digit set less 243, so 6 is the first box's digit 7, set 249.
  EXPECT_EQ(g_box_line_twin[6], 1);  // box 1 digit 7: r1c1, r1c2, row set of 2
  EXPECT_EQ(g_box_line_twin[8], 1);  // box 1 digit 9
  EXPECT_EQ(g_box_line_twin[7], 0);  // box 1 digit 8: one candidate
  // A third row-1 candidate of digit 7 outside the box breaks the twin.
  solver_from_text(kSolution);
  // Cell 5 is r1c6, so row 1 now holds three 7s against the box's two. Loop mode is still on, so
  // the flag has to be worked out afresh and fall back to 0.
  for (int cell : {0, 1, 5}) {
    g_fast_digits[cell] = 0;
    g_fast_masks[cell] = 1 << 6;
  }
  compress_candidates(COMPRESS_NODES);
  EXPECT_EQ(g_box_line_twin[6], 0);
}

// Sets are packed 64 to a word: set 251 is bit 59 of word 3. The result comes out in rising order,
// so comparing it with a node list also demands that the list be sorted.
std::vector<int> sets_of(const u64* mask) {
  std::vector<int> out;
  for (int s = 0; s < NHOUSES; s++)
    if ((mask[s >> 6] >> (s & 63)) & 1) out.push_back(s);
  return out;
}

// The finders walk each candidate's node list as a set mask.
TEST_F(FastIndex, NodeMasksHoldExactlyTheNodeLists) {
  struct Case {
    const char* name;
    const char* grid;
    int skip_singles, loop_mode;
  } cases[] = {{"plain", nullptr, 0, 0},
               {"singles skipped", nullptr, 1, 0},
               {"loop mode", nullptr, 0, 1},
               {"a puzzle's grid", kPuzzle, 0, 0}};
  for (const Case& c : cases) {
    if (c.grid) solver_from_text(c.grid);
    else small_grid();
    g_finder_skip_singles = c.skip_singles;
    g_finder_loop_mode = c.loop_mode;
    compress_candidates(COMPRESS_NODES);
    // Runs over all compressed candidates, so one stray or missing bit in a mask shows up with its
    // grid and index.
    for (int j = 0; j < g_fast_count; j++) EXPECT_EQ(sets_of(g_fast_node_mask[j]), nodes_of(j)) << c.name << " " << j;
  }
}

// On random grids from full to minimal: each candidate's peers and sets, each set's
// reach and each node list, against the houses themselves.
TEST_F(FastIndex, PeersReachAndNodesOfRandomGrids) {
  init_bt_tables();
  // A fixed seed keeps the grids the same from run to run, so a failure can be repeated.
  g_rng_state = 0x6e0de5ull;
  int grids = 0;
  for (int clues : {0, 0, 0, 24, 30, 40}) {
    CorpusPuzzle p;
    ASSERT_TRUE(thinned_random_grid_retried(clues, &p));
    solver_from_text(p.givens.c_str());
    for (int sizes : {(int)TRUTH_SIZES_AUTO, (int)TRUTH_SIZES_1_TO_5}) {
      g_finder_truth_sizes = sizes;
      // A thin grid may have more live candidates than the index takes.
      if (compress_candidates(COMPRESS_NODES) < 0) continue;
      grids++;
      // The slow definition of a peer: two candidates that have one of their four sets in common.
      // It reads only g_cand_sets4, so it does not lean on the peer bits it is used to check.
      auto shares = [](int x, int y) {
        for (int a = 0; a < 4; a++)
          for (int b = 0; b < 4; b++)
            if (g_cand_sets4[x][a] == g_cand_sets4[y][b]) return true;
        return false;
      };
      auto holds = [](int s, int x) {
        for (int a = 0; a < 4; a++)
          if (g_cand_sets4[x][a] == s) return true;
        return false;
      };
      for (int j = 0; j < g_fast_count; j++) {
        const int x = g_fast_cand[j];
        std::vector<int> peers, nodes;
        for (int i = 0; i < g_fast_count; i++)
          if (i != j && shares(x, g_fast_cand[i])) peers.push_back(i);
        for (int s = 0; s < NHOUSES; s++) {
          const int size = g_fast_set_sizes[s];
          // A node must be non-empty, of an admitted size and without the candidate itself. With
          // sizes 126, a set of seven fails because bit 7 is clear.
          if (!size || !((sizes >> size) & 1) || holds(s, x)) continue;
          for (int k = 0; k < size; k++)
            if (shares(x, g_fast_cand[g_fast_set_members[s][k]])) {
              nodes.push_back(s);
              // One member that meets the candidate is enough; going on would list the set again
              // for each further peer.
              break;
            }
        }
        ASSERT_EQ(bits_of(g_fast_peers[x]), peers) << p.givens << " " << j;
        ASSERT_EQ(sets_of(g_fast_node_mask[j]), nodes) << p.givens << " " << j;
        ASSERT_EQ(nodes_of(j), nodes) << p.givens << " " << j;
        for (int k = 0; k < 4; k++) {
          const int s = g_fast_sets4[j][k];
          ASSERT_TRUE(holds(s, x) && fb_test(g_fast_set_bits[s], j)) << p.givens << " " << j << " set " << s;
        }
      }
      for (int s = 0; s < NHOUSES; s++) {
        std::vector<int> reach;
        // A set with members reaches itself, since its members lie in it, while an empty set
        // reaches nothing.
        for (int t = 0; t < NHOUSES; t++)
          for (int k = 0; k < g_fast_set_sizes[s]; k++)
            if (holds(t, g_fast_cand[g_fast_set_members[s][k]])) {
              reach.push_back(t);
              break;
            }
        ASSERT_EQ(sets_of(fast_set_reach(s)), reach) << p.givens << " set " << s;
      }
    }
  }
  // Six grids under two size settings make at most twelve runs. Requiring eight keeps the skip
  // above from quietly emptying the test.
  EXPECT_GE(grids, 8);
}

// A set's reach (the sets its members lie in) is kept between calls: a
// removal must drop what only the removed member reached.
TEST_F(FastIndex, SetReachFollowsARemoval) {
  small_grid();
  compress_candidates(COMPRESS_NODES);
  const int row1_digit7 = 6;
  // r1c1d7 and r1c2d7: their column sets, cells and box 1's digit 7.
  EXPECT_EQ(sets_of(fast_set_reach(row1_digit7)), (std::vector<int>{6, 87, 96, 162, 163, 249}));
  // Sets 87 and 162 were reached through r1c1d7 alone and must go; 6 and 249 stay because r1c2d7
  // lies in them too.
  remove_candidate(rcd(1, 1, 7));
  EXPECT_EQ(sets_of(fast_set_reach(row1_digit7)), (std::vector<int>{6, 96, 163, 249}));
  // The removal also took the digit out of the cell mask, so a rebuild from the masks must agree
  // with the updated index, although the remaining candidates are renumbered.
  compress_candidates(COMPRESS_NODES);
  EXPECT_EQ(sets_of(fast_set_reach(row1_digit7)), (std::vector<int>{6, 96, 163, 249}));
}

// ---- Removal and placement -------------------------------------------------

TEST_F(FastIndex, RemovingACandidateUpdatesSetsPeersGridAndMask) {
  small_grid();
  compress_candidates(0);
  int x = rcd(1, 1, 7);
  // Gives the candidate grid a non-zero byte here, so that its change to 0 below can be seen.
  g_grid[x] = 2;
  remove_candidate(x);
  EXPECT_EQ(members(6), (std::vector<int>{2}));
  EXPECT_EQ(members(162), (std::vector<int>{1}));
  EXPECT_EQ(bits_of(g_fast_set_bits[6]), (std::vector<int>{2}));
  EXPECT_EQ(bits_of(g_fast_peers[rcd(1, 1, 9)]), (std::vector<int>{3}));
  EXPECT_EQ(bits_of(g_fast_peers[rcd(1, 2, 7)]), (std::vector<int>{3}));
  // Row 1's digit 7 fell from two members to one, which is what raises the flag.
  EXPECT_EQ(g_singles_pending, 1);
  EXPECT_EQ(g_grid[x], 0);
  EXPECT_EQ(g_fast_masks[0], 1 << 8);
  // The index stays assigned.
  EXPECT_EQ(g_fast_index[x], 0);
}

TEST_F(FastIndex, ARatingRunLeavesTheCandidateGridAlone) {
  small_grid();
  compress_candidates(0);
  g_record_mode = RECORD_RATING;
  g_grid[rcd(1, 2, 9)] = 2;
  remove_candidate(rcd(1, 2, 9));
  // The solver's mask loses digit 9 in a rating run as well; it is only the byte in g_grid that
  // must survive.
  EXPECT_EQ(g_grid[rcd(1, 2, 9)], 2);
  EXPECT_EQ(g_fast_masks[1], 1 << 6);
}

TEST_F(FastIndex, SinglesArePendingOnlyWhenASetDropsToOneMember) {
  // r1c1..r1c3 hold digits 1-3 each: every set of a candidate keeps 2 or more
  // members except the column and box ones.
  for (int i = 0; i < 81; i++) g_fast_digits[i] = 1;
  // The fourth cell, r2c1, keeps the box at two or more members through both removals, so the row
  // alone decides the second result.
  for (int cell : {0, 1, 2, 9}) {
    g_fast_digits[cell] = 0;
    g_fast_masks[cell] = 0x7;
  }
  compress_candidates(0);
  // Column 2's digit 1 goes from one member to none, and that must not count as a new single.
  remove_candidate(rcd(1, 2, 1));  // row r1 d1 3->2, cell 3->2, column 2 d1 1->0, box 4->3
  EXPECT_EQ(g_singles_pending, 0);
  remove_candidate(rcd(1, 3, 1));  // row r1 d1 2->1
  EXPECT_EQ(g_singles_pending, 1);
}

TEST_F(FastIndex, PlacingWritesTheLowestDigitAndClearsTheHouses) {
  for (int i = 0; i < 81; i++) g_fast_masks[i] = 0x1ff;
  g_fast_placed = 0;
  // The column comes first, then the row, both from 0: cell 2 * 9 + 4 = 22. The mask 0xa has bits
  // 1 and 3; digit 2 is written, yet both digits are cleared from the peers.
  EXPECT_EQ(fast_place(4, 2, 0xa), 0);  // r3c5, digits 2 and 4
  EXPECT_EQ(g_fast_digits[22], 2);
  EXPECT_EQ(g_fast_masks[22], 0);
  EXPECT_EQ(g_fast_placed, 1);
  for (int cell : {18, 26, 4, 76, 12, 3, 14})  // row, column, box
    EXPECT_EQ(g_fast_masks[cell], 0x1ff & ~0xa) << cell;
  for (int cell : {0, 80, 27, 30})
    EXPECT_EQ(g_fast_masks[cell], 0x1ff) << cell;
}

// ---- Singles ---------------------------------------------------------------

TEST_F(FastIndex, SinglesSolveAGridWithOneHolePerRow) {
  std::string text = kSolution;
  // The holes fall in columns 1, 3, 5, 7, 9, 2, 4, 6, 8, one per row and one per column. Each open
  // cell therefore has one candidate left, and 72 cells stay placed.
  for (int r = 0; r < 9; r++) text[9 * r + (2 * r) % 9] = '0';
  solver_from_text(text.c_str());
  compress_candidates(0);
  ASSERT_EQ(g_fast_placed, 72);
  EXPECT_EQ(fast_singles(), 81);
  for (int i = 0; i < 81; i++) ASSERT_EQ(g_fast_digits[i], kSolution[i] - '0') << i;
}

TEST_F(FastIndex, HiddenSinglesInEachKindOfHouse) {
  struct Case {
    const char* house;
    int keep_cell;
    std::vector<int> cells;  // the house; digit 1 stays only in keep_cell
  } cases[] = {
      {"row", 4, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"column", 36, {0, 9, 18, 27, 36, 45, 54, 63, 72}},
      {"box", 40, {30, 31, 32, 39, 40, 41, 48, 49, 50}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 81; i++) {
      g_fast_digits[i] = 0;
      g_fast_masks[i] = 0x1ff;
    }
    for (int cell : c.cells)
      if (cell != c.keep_cell) g_fast_masks[cell] &= ~1;
    // No compression runs here, so the placed count must be zeroed by hand; fast_singles returns
    // that count after its placements.
    g_fast_placed = 0;
    // Placing the 1 only takes digit 1 from peers that keep eight other candidates, so no second
    // single follows.
    EXPECT_EQ(fast_singles(), 1) << c.house;
    EXPECT_EQ(g_fast_digits[c.keep_cell], 1) << c.house;
    EXPECT_EQ(g_fast_masks[c.keep_cell], 0) << c.house;
  }
}

TEST_F(FastIndex, SinglesReportEveryContradiction) {
  // Each maker writes all 81 masks, but some leave the digits alone and rely on the loop having
  // zeroed them.
  struct Case {
    const char* name;
    void (*make)();
  } cases[] = {
      {"a placed cell with a one-digit mask",
       [] {
         solver_from_text(kSolution);
         g_fast_masks[0] = 1 << 3;
       }},
      {"an empty cell without candidates",
       [] {
         for (int i = 0; i < 81; i++) g_fast_masks[i] = 0x1ff;
         g_fast_masks[40] = 0;
       }},
      {"a digit without a place in a row",
       [] {
         for (int i = 0; i < 81; i++) g_fast_masks[i] = 0x1ff;
         for (int c = 0; c < 9; c++) g_fast_masks[27 + c] &= ~(1 << 4);
       }},
      {"a digit without a place in a box",
       [] {
         for (int i = 0; i < 81; i++) g_fast_masks[i] = 0x1ff;
         // Origin 60 plus the nine box offsets covers the last box; bit 8 is digit 9.
         for (int k = 0; k < 9; k++) g_fast_masks[60 + g_box_offsets[k]] &= ~(1 << 8);
       }},
      {"two hidden singles of a row in one cell",
       [] {
         for (int i = 0; i < 81; i++) g_fast_masks[i] = 0x1ff;
         // Digits 1 and 2 are removed from r1c2 to r1c9, so both are left with r1c1 as their one
         // place in the row.
         for (int c = 1; c < 9; c++) g_fast_masks[c] &= ~0x3;
       }},
      {"two naked singles of one digit in a column",
       [] {
         solver_from_text(kPuzzle);
         g_fast_masks[0] = 1 << 6;  // 7 at r1c1
         g_fast_masks[9 * 8] = 1 << 6;  // and at r9c1
       }},
      {"a stop request",
       [] {
         for (int i = 0; i < 81; i++) g_fast_masks[i] = 0x1ff;
         // The grid is fully open and holds no contradiction, so the failure comes from the
         // request alone.
         g_stop_request = 1;
       }},
  };
  for (const Case& c : cases) {
    std::memset(g_fast_digits, 0, sizeof g_fast_digits);
    g_stop_request = 0;
    c.make();
    // The almost full grids exceed 320 candidates and are refused here, which leaves their masks
    // untouched. The verdict must then come from digits and masks, not from the index.
    compress_candidates(0);
    EXPECT_EQ(fast_singles(), SINGLES_FAILED) << c.name;
  }
}

// ---- Bit walking and relations ---------------------------------------------

TEST_F(FastIndex, NextBitWalksWordsAndHalves) {
  u32 bits[FAST_WORDS] = {};
  for (int b : {0, 31, 32, 50, 70, 71, 95}) fb_set(bits, b);
  g_fast_count = 71;
  g_fast_words = 3;
  // Each pair is a start and the expected hit. The start itself counts (31 finds 31), a negative
  // start means 0, and the walk is bounded by g_fast_words, not g_fast_count: bits 71 and 95 are
  // found with a count of 71.
  const int cases[][2] = {{0, 0},  {1, 31},  {31, 31}, {32, 32}, {33, 50}, {51, 70},
                          {71, 71}, {72, 95}, {96, -1}, {500, -1}, {-3, 0}};
  for (const auto& c : cases) EXPECT_EQ(fast_next_bit(bits, c[0]), c[1]) << c[0];
  // Two words end at bit 63, so bit 70 is now out of reach.
  g_fast_words = 2;
  EXPECT_EQ(fast_next_bit(bits, 51), -1);
  // Only the first g_fast_count bits count.
  EXPECT_EQ(fast_bits_count((const u16*)bits), 5);
  g_fast_count = 96;
  EXPECT_EQ(fast_bits_count((const u16*)bits), 7);
  g_fast_count = 0;
  EXPECT_EQ(fast_bits_count((const u16*)bits), 0);
}

TEST_F(FastIndex, OtherHouseOfOpenMembersInALineAndABox) {
  // The last column is the set number of the second house that holds all open members, or -1.
  // Column 9's digit 3, set 155, with members in r7 and r9, lies inside the last box, giving 243 +
  // 72 + 2 = 317.
  struct Case {
    const char* name;
    int set;
    std::vector<int> cands;  // digit 3 candidates, all open
    int count;
    int other;
  } cases[] = {
      {"box in one column", 243 + 2, {rcd(1, 2, 3), rcd(2, 2, 3), rcd(3, 2, 3)}, 3, 81 + 9 + 2},
      {"box in one row", 243 + 9 * 4 + 2, {rcd(5, 4, 3), rcd(5, 6, 3)}, 2, 9 * 4 + 2},
      {"row inside a box", 2, {rcd(1, 1, 3), rcd(1, 3, 3)}, 2, 243 + 2},
      {"column inside a box", 81 + 9 * 8 + 2, {rcd(7, 9, 3), rcd(9, 9, 3)}, 2, 243 + 9 * 8 + 2},
      {"row across boxes", 2, {rcd(1, 1, 3), rcd(1, 5, 3)}, 2, -1},
      {"box diagonal", 243 + 2, {rcd(1, 1, 3), rcd(2, 2, 3)}, 2, -1},
      {"box, third off the column", 243 + 2, {rcd(1, 2, 3), rcd(2, 2, 3), rcd(3, 3, 3)}, 3, -1},
      {"one member only", 2, {rcd(1, 1, 3)}, 2, -1},
  };
  for (const Case& c : cases) {
    std::memset(g_fast_masks, 0, sizeof g_fast_masks);
    // Splits a candidate number back into cell and digit bit; the digits are still zero from
    // SetUp, so the masks alone decide what is live.
    for (int x : c.cands) g_fast_masks[x / 9] |= 1 << (x % 9);
    compress_candidates(0);
    const u32* open = g_fast_set_bits[c.set];
    EXPECT_EQ(cand_relation(c.set, fast_next_bit(open, 0), c.count, open), c.other) << c.name;
  }
}

TEST_F(FastIndex, FirstSetWithoutAPeerOfTheEliminatedCandidate) {
  small_grid();
  compress_candidates(0);
  g_elim_list[0] = (i16)rcd(1, 1, 7);
  const i16 with_box[] = {8, 250, 163};
  const i16 all_meet[] = {8, 163};
  const i16 cell_first[] = {1, 163};  // r1 digit 2 is empty: no peer in it
  // The answer is the set's kind, its number divided by 81, and not its place in the list. Set 250
  // stands at position 1 but gives 3, a box-digit set; it holds just r2c2d8, which does not meet
  // r1c1d7.
  EXPECT_EQ(first_disjoint_set_type(with_box, 3), 3);
  EXPECT_EQ(first_disjoint_set_type(all_meet, 2), -1);
  EXPECT_EQ(first_disjoint_set_type(cell_first, 2), 0);
}

// ---- Search memory ---------------------------------------------------------

TEST_F(FastIndex, SearchMemoryReportsOnceAndSetsTheReadyFlag) {
  // Both flags must be cleared, as an earlier initialisation in the same process would otherwise
  // silence the report.
  g_search_mem_init = 0;
  g_search_mem_ready = 0;
  testing::internal::CaptureStdout();
  init_search_memory();
  init_search_memory();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\nfrate_memory 671088640 bytes\n");
  EXPECT_EQ(g_search_mem_init.load(), 1);
  EXPECT_EQ(g_search_mem_ready.load(), 1);
  std::vector<LogLine> log = headless_log();
  ASSERT_EQ(log.size(), 1u);
  double gb = -1;
  char end = 0;
  // Two conversions mean that a number was read and a character follows it directly, checked next
  // to be the line end.
  EXPECT_EQ(std::sscanf(log[0].text.c_str(), "Mem%lf%c", &gb, &end), 2) << log[0].text;
  EXPECT_EQ(end, '\n');
  EXPECT_GT(gb, 0.0);
  // The point, two decimals and the newline make four characters from the point on, which fixes
  // the number format.
  EXPECT_EQ(log[0].text.size(), log[0].text.find('.') + 4) << log[0].text;
  EXPECT_EQ(log[0].flags, 4098);
}

TEST_F(FastIndex, VirtualSizeIsReadFromTheStatusText) {
  std::string path = testing::TempDir() + "fast_index_status.txt";
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The neighbouring Vm lines carry other numbers, so matching just the Vm prefix would give 999
  // or 77.
  std::fputs("Name:\tquelt\nVmPeak:\t  999 kB\nVmSize:\t  123456 kB\nVmRSS:\t 77 kB\n", f);
  std::fclose(f);
  EXPECT_EQ(vmsize_from_status(path.c_str()), 123456ul);
  std::remove(path.c_str());
  // The file is gone by now: a status that cannot be opened reads as 0.
  EXPECT_EQ(vmsize_from_status(path.c_str()), 0ul);
  EXPECT_GT(vmsize_from_status("/proc/self/status"), 0ul);
}

}  // namespace
