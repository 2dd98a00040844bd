/*
 * Tests the compact numbering of live candidates and the tables built on it. rebuild_model and
 * setup_set_engine read g_grid, give the live candidates consecutive bit numbers and refill the
 * global set, peer and bit list tables, so each such test writes the grid first and inspects the
 * globals afterwards. Truth and link marks are kept by candidate and must survive a renumbering.
 * The last test compares the tables with a direct search over random grids.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/fast_fixture.h"

namespace {

// A grid whose live candidates are exactly the given candidate numbers.
void live_only(std::initializer_list<int> cands) {
  // A candidate number is row * 81 + column * 9 + digit - 1, counting rows and columns from 0, so
  // 100 is r2c3 digit 2. The value 2 makes it live, while 1 stands for a placed digit.
  std::memset(g_grid, 0, sizeof g_grid);
  for (int c : cands) g_grid[c] = 2;
}

// Marks persist across rebuilds, so they are cleared on both sides of a test. TearDown leaves all
// 729 candidates live.
class CandBitsModel : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_truthlink_marks();
    g_trace_line[0] = 0;
  }
  void TearDown() override {
    clear_truthlink_marks();
    std::memset(g_grid, 2, sizeof g_grid);
  }
};

TEST_F(CandBitsModel, TooManyCandidatesLeaveEveryTableEmpty) {
  // First a small grid fills the tables, so stale entries would show.
  live_only({0, 1, 10, 100});
  rebuild_model();
  ASSERT_EQ(g_bit_count, 4);
  ASSERT_NE(g_set_size[0], 0);
  std::memset(g_grid, 2, sizeof g_grid);
  // The result 0 reports the refusal, while g_bit_count still gives the true 729. The word count
  // stays at 10, enough for 320 bits, although 729 would need 23.
  EXPECT_EQ(setup_set_engine(), 0);
  EXPECT_EQ(g_bit_count, 729);
  EXPECT_EQ(g_bit_words, 10);
  EXPECT_STREQ(g_trace_line, "Edit only for 729 cand.\nMax candidates is 320\n");
  for (int s = 0; s < NSETS; s++) {
    ASSERT_EQ(g_set_size[s], 0) << s;
    ASSERT_EQ(g_set_bitlist[s].count, 0u) << s;
    for (u64 q : g_set_bits[s].q) ASSERT_EQ(q, 0u) << s;
  }
  for (int c = 0; c < NCANDS; c++)
    for (u64 q : g_peer_bits[c].q) ASSERT_EQ(q, 0u) << c;
  EXPECT_EQ(g_vset_count, 0);
  EXPECT_EQ(g_set_search_flags[SET_V1], SETS_EMPTY);
}

TEST_F(CandBitsModel, ExactlyThreeHundredTwentyAreAccepted) {
  std::memset(g_grid, 0, sizeof g_grid);
  // With no gaps among the first 320 candidates, each bit number equals its candidate number, and
  // 320 bits fill exactly ten words.
  for (int c = 0; c < 320; c++) g_grid[c] = 2;
  EXPECT_EQ(setup_set_engine(), 320);
  EXPECT_EQ(g_bit_words, 10);
  EXPECT_EQ(g_bit_cand[319], 319);
  EXPECT_EQ(g_cand_bit[320], NO_BIT);
  EXPECT_EQ(popcount_bits(&g_set_bits[162]), 9);  // r1c1
}

TEST_F(CandBitsModel, ThirtyThreeCandidatesUseTwoWords) {
  std::memset(g_grid, 0, sizeof g_grid);
  // The last one is 32 * 22 = 704. Candidates 5 and 6, not multiples of 22, are then placed, which
  // must not use up bit numbers.
  for (int k = 0; k < 33; k++) g_grid[k * 22] = 2;
  g_grid[5] = 1;
  g_grid[6] = 1;
  ASSERT_EQ(setup_set_engine(), 33);
  EXPECT_EQ(g_bit_words, 2);
  EXPECT_EQ(g_placed_count, 2);
  EXPECT_EQ(g_bit_cand[32], 32 * 22);
  CandBits b{};
  cb_set(b, 32);
  // Bit 32 is the lowest bit of the second word.
  EXPECT_EQ(b.w[1], 1u);
  EXPECT_EQ(next_bit(&b, 0), 32);
  EXPECT_EQ(next_bit(&b, 33), -1);
  // A start beyond the 320 bits of a record finds nothing.
  EXPECT_EQ(next_bit(&b, 400), -1);
}

TEST_F(CandBitsModel, RenumberingSetsAndPeers) {
  // r1c1 digits 1 and 2, r1c5 digit 1, r5c1 digit 1.
  live_only({0, 1, 4 * 9, 4 * 81});
  // The bits are 0 and 1 for r1c1, 2 for r1c5 and 3 for r5c1.
  ASSERT_EQ(setup_set_engine(), 4);
  EXPECT_EQ(g_placed_count, 0);
  EXPECT_EQ(g_cand_bit[36], 2);
  EXPECT_EQ(g_set_size[0], 2);     // R11: r1c1, r1c5
  EXPECT_EQ(g_set_bits[0].w[0], 0b101u);
  EXPECT_EQ(g_set_size[81], 2);    // C11: r1c1, r5c1
  EXPECT_EQ(g_set_size[162], 2);   // N11
  EXPECT_EQ(g_set_size[243], 1);   // B11: r1c1
  EXPECT_EQ(g_set_bitlist[0].count, 2u);
  EXPECT_EQ(g_set_bitlist[0].mask[1], 0b100u);
  // Peer sets are indexed by candidate number but hold bit numbers: r1c1 digit 1 sees bits 1, 2
  // and 3.
  EXPECT_EQ(g_peer_bits[0].w[0], 0b1110u);
  EXPECT_EQ(g_peer_bits[1].w[0], 0b0001u);
  EXPECT_EQ(g_peer_bits[2].w[0], 0u);  // dead candidate
  EXPECT_EQ(g_set_search_flags[9], SETS_EMPTY);
  EXPECT_EQ(g_set_search_flags[0], 0);
  // The first candidate brings four sets, and the other three add three each, since each shares
  // one set with it: 4 + 3 * 3 = 13.
  EXPECT_EQ(g_live_set_count, 13);
  EXPECT_EQ(g_no_cands, 0);
}

TEST_F(CandBitsModel, SolvedGridHasNoCandidates) {
  std::memset(g_grid, 0, sizeof g_grid);
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++) g_grid[r * 81 + c * 9 + (r * 3 + r / 3 + c) % 9] = 1;
  // Zero is also the answer for too many candidates, so the other counters are needed to recognise
  // a solved grid.
  EXPECT_EQ(setup_set_engine(), 0);
  EXPECT_EQ(g_placed_count, 81);
  EXPECT_EQ(g_no_cands, 1);
  EXPECT_EQ(g_live_set_count, 0);
}

TEST_F(CandBitsModel, VirtualSetFromTrueMarks) {
  std::memset(g_grid, 0, sizeof g_grid);
  // Twelve true-marked candidates: more than a set record's nine member slots.
  for (int k = 0; k < 12; k++) g_grid[k * 60] = 0x22;
  g_grid[3] = 2;
  rebuild_model();
  EXPECT_EQ(g_vset_count, 12);
  EXPECT_EQ(g_sets[SET_V1].live_count, 12);
  EXPECT_EQ(g_set_size[SET_V1], 12);
  EXPECT_EQ(g_sets[SET_V1].members[8], &g_cands[8 * 60]);
  // The bit list stops at ten entries and the member array at nine, so only the bit set holds all
  // twelve candidates.
  EXPECT_EQ(g_set_bitlist[SET_V1].count, 10u);
  EXPECT_EQ(g_set_search_flags[SET_V1], 0);
  EXPECT_EQ(popcount_bits(&g_set_bits[SET_V1]), 12);
  EXPECT_FALSE(cb_test(g_set_bits[SET_V1], g_cand_bit[3]));
}

TEST_F(CandBitsModel, MarksFollowTheirCandidateAcrossARenumbering) {
  live_only({0, 10, 20, 30});
  rebuild_model();
  set_truthlink_mark(20, 1);
  set_truthlink_mark(30, -1);
  set_truthlink_mark(10, 1);
  EXPECT_EQ(g_tl_state, 3);
  g_grid[0] = 0;   // bit numbers move down by one
  g_grid[10] = 0;  // a marked candidate goes
  rebuild_model();
  // Candidates 20 and 30 had bits 2 and 3 and now have 0 and 1. The mark of candidate 10 must
  // vanish rather than pass to whichever candidate takes its old bit.
  ASSERT_EQ(g_cand_bit[20], 0);
  EXPECT_TRUE(cb_test(g_truth_marks, 0));
  EXPECT_TRUE(cb_test(g_link_marks, 1));
  EXPECT_EQ(g_truth_marks.w[0], 1u);
  EXPECT_EQ(g_link_marks.w[0], 2u);
}

TEST_F(CandBitsModel, CycleMarkStepsFalseTrueNone) {
  live_only({5, 6});
  rebuild_model();
  const int states[3] = {1, 2, 0};
  for (int i = 0; i < 3; i++) {
    // Mode 8 steps to the next state. State 1 is a link mark, 2 a truth mark, 3 both kinds on the
    // grid and 0 none.
    set_truthlink_mark(6, 8);
    EXPECT_EQ(g_tl_state, states[i]) << i;
  }
  set_truthlink_mark(6, -3);
  EXPECT_EQ(g_link_mark_count, 1);
  EXPECT_EQ(g_link_mark_cands[0], 6);
  // Setting a truth mark replaces the link mark, so a candidate never carries both here.
  set_truthlink_mark(6, 2);
  EXPECT_EQ(g_link_mark_count, 0);
  EXPECT_EQ(g_truth_mark_count, 1);
  EXPECT_EQ(g_truth_mark_cands[0], 6);
  set_truthlink_mark(7, 2);  // not live: ignored
  set_truthlink_mark(900, 2);
  EXPECT_EQ(g_truth_mark_count, 1);
  set_truthlink_mark(6, 0);
  EXPECT_EQ(g_tl_state, 0);
  set_truthlink_mark(5, 1);
  clear_truthlink_marks();
  EXPECT_EQ(g_tl_state, 0);
  EXPECT_EQ(g_truth_marks.w[0], 0u);
}

TEST_F(CandBitsModel, PopcountCountsOnlyLiveBits) {
  CandBits b;
  // Every bit is set, so bits at or above g_bit_count must be masked off. A count of 13 ends
  // inside a word, and 729 is capped at the 320 bits the record has.
  std::memset(&b, 0xff, sizeof b);
  g_bit_count = 16;
  EXPECT_EQ(popcount_bits(&b), 16);
  g_bit_count = 1;
  EXPECT_EQ(popcount_bits(&b), 1);
  g_bit_count = 13;
  EXPECT_EQ(popcount_bits(&b), 13);
  g_bit_count = 729;
  EXPECT_EQ(popcount_bits(&b), 320);
  g_bit_count = 0;
  EXPECT_EQ(popcount_bits(&b), 0);
}

TEST_F(CandBitsModel, AppendCandTagsStaysInsideItsText) {
  live_only({0, 100, 728});
  rebuild_model();
  CandBits all{};
  all.w[0] = 7;
  char text[32] = "x:";
  // The limit of 2 drops r9c9 digit 9. The result is the whole text length: 2 for the prefix plus
  // two tags of 5.
  EXPECT_EQ(append_cand_tags(text, sizeof text, 'p', 2, &all), 12);
  EXPECT_STREQ(text, "x:p111 p232 ");
  char small[10] = "";
  // A second tag would need 10 characters and a terminator, one more than fits, so it is left out
  // whole instead of being cut.
  append_cand_tags(small, sizeof small, 'a', 3, &all);
  EXPECT_STREQ(small, "a111 ");
}

TEST_F(CandBitsModel, SelectedCandsBitsIsEmpty) {
  CandBits out;
  // Starting from all ones shows any word the call fails to clear.
  std::memset(&out, 0xff, sizeof out);
  g_perm_head = g_perm_tail = 0;
  EXPECT_EQ(selected_cands_bits(&out), 5);
  for (u64 q : out.q) EXPECT_EQ(q, 0u);
}

// On random grids from full to minimal: each house's bits, size and bit
// list, and each live candidate's peers, against the houses themselves.
TEST_F(CandBitsModel, SetsAndPeersOfRandomGrids) {
  init_fast_tables();
  init_bt_tables();
  // The grid maker's solver gives up at a stop request.
  g_stop_request = 0;
  // A fixed seed makes the grids the same on each run.
  g_rng_state = 0xb175eedull;
  int grids = 0;
  for (int clues : {0, 0, 0, 24, 30, 40}) {
    CorpusPuzzle p;
    ASSERT_TRUE(thinned_random_grid_retried(clues, &p));
    for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(p.givens[i] - '0');
    digits_to_grid();
    remove_peers_all();
    // Comes last because the model numbers only what is still live in g_grid.
    rebuild_model();
    // Above the limit the tables are empty, so there is nothing to compare.
    if (g_bit_count > MAX_CANDS) continue;
    grids++;
    for (int s = 0; s < NHOUSES; s++) {
      std::vector<int> bits;
      // Scanning bits upwards means the comparison below also checks that the bit list is in
      // ascending order.
      for (int i = 0; i < g_bit_count; i++)
        for (int a = 0; a < 4; a++)
          if (g_cand_sets4[g_bit_cand[i]][a] == s) bits.push_back(i);
      ASSERT_EQ((int)g_set_size[s], (int)bits.size()) << p.givens << " set " << s;
      const SetBitList& l = g_set_bitlist[s];
      ASSERT_EQ((int)l.count, (int)bits.size()) << p.givens << " set " << s;
      for (size_t k = 0; k < bits.size(); k++) {
        // Bit 37, for example, is word 1 with mask 1 << 5.
        EXPECT_EQ(l.word[k], (u32)(bits[k] >> 5)) << p.givens << " set " << s;
        EXPECT_EQ(l.mask[k], 1u << (bits[k] & 31)) << p.givens << " set " << s;
        EXPECT_TRUE(cb_test(g_set_bits[s], bits[k]));
      }
      EXPECT_EQ(popcount_bits(&g_set_bits[s]), (int)bits.size());
    }
    for (int i = 0; i < g_bit_count; i++) {
      const int x = g_bit_cand[i];
      EXPECT_EQ((int)g_cand_bit[x], i);
      // Runs past g_bit_count to the end of the record, where no peer bit may be set. Two
      // different candidates are peers when they share at least one of their four sets.
      for (int k = 0; k < CANDBITS_WORDS * 32; k++) {
        bool peer = false;
        if (k != i && k < g_bit_count)
          for (int a = 0; a < 4; a++)
            for (int b = 0; b < 4; b++) peer |= g_cand_sets4[x][a] == g_cand_sets4[g_bit_cand[k]][b];
        ASSERT_EQ(cb_test(g_peer_bits[x], k), peer) << p.givens << " bit " << i << " peer " << k;
      }
    }
  }
  // Keeps the skip above from emptying the test: at least four of the six grids must have been
  // compared.
  EXPECT_GE(grids, 4);
  g_stop_request = 1;
}

}  // namespace
