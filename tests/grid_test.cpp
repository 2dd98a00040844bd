#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "headless/headless_host.h"

namespace {

void fill_grid(u8 value) { std::memset(g_grid, value, sizeof g_grid); }

// A solved grid from the pattern (3r + r/3 + c) mod 9.
void solved_grid() {
  fill_grid(0);
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++) g_grid[r * 81 + c * 9 + (r * 3 + r / 3 + c) % 9] = 1;
}

TEST(CandidateGrid, EmptyGridLinksEveryCandidateToItsThirtyTwoPeers) {
  fill_grid(2);
  rebuild_model();
  for (int k = 0; k < NCANDS; k++) ASSERT_EQ(g_cands[k].link_count, 32) << k;
  for (int s = 0; s < NHOUSES; s++) {
    ASSERT_EQ(g_sets[s].live_count, 9) << s;
    ASSERT_EQ(g_set_live_mask[s], 0x1ff) << s;
  }
  EXPECT_EQ(g_grid_cand_count, 729);
}

TEST(CandidateGrid, SolvedGridHasNoLiveMembersAndNoLinks) {
  solved_grid();
  rebuild_model();
  for (int s = 0; s < NHOUSES; s++) ASSERT_EQ(g_sets[s].live_count, 0) << s;
  for (int k = 0; k < NCANDS; k++) ASSERT_EQ(g_cands[k].link_count, 0) << k;
  EXPECT_EQ(g_grid_cand_count, 0);
}

TEST(CandidateGrid, TrueMarkedCandidateIsMemberAndLinkedButNotCounted) {
  fill_grid(0);
  g_grid[0] = 0x22;   // r1c1 digit 1, true mark
  g_grid[9] = 2;      // r1c2 digit 1
  rebuild_model();
  EXPECT_EQ(g_grid_cand_count, 1);
  EXPECT_EQ(g_sets[0].live_count, 2);
  EXPECT_EQ(g_sets[0].member_cands[0], 0);
  EXPECT_EQ(g_cands[0].link_count, 2);  // row and box
  EXPECT_EQ(g_cands[0].links[0], &g_cands[9]);
}

TEST(CandidateGrid, RowAndBoxPairHoldsTwoLinksRowFirst) {
  fill_grid(0);
  g_grid[0] = 2;   // r1c1 d1
  g_grid[18] = 2;  // r1c3 d1
  rebuild_model();
  ASSERT_EQ(g_cands[0].link_count, 2);
  EXPECT_EQ(g_cands[0].link_sets[0], 0);    // R set: row 0, digit 0
  EXPECT_EQ(g_cands[0].link_sets[1], 243);  // B set: box 0, digit 0
  ASSERT_EQ(g_cands[18].link_count, 2);
  EXPECT_EQ(g_cands[18].links[0], &g_cands[0]);
}

// The all-pairs scan the link table replaced, kept as the reference.
void reference_build_links() {
  for (int a = 0; a < NCANDS - 1; a++) {
    if (!(g_grid[a] & 2)) continue;
    const CandidateRecord& A = g_cands[a];
    for (int b = a + 1; b < NCANDS; b++) {
      if (!(g_grid[b] & 2)) continue;
      const CandidateRecord& B = g_cands[b];
      if (A.row == B.row && A.digit == B.digit) makelink(a, b, A.row, A.digit, 0);
      if (A.col == B.col && A.digit == B.digit) makelink(a, b, A.col, A.digit, 1);
      if (A.row == B.row && A.col == B.col) makelink(a, b, A.row, A.col, 2);
      if (A.box == B.box && A.digit == B.digit) makelink(a, b, A.box, A.digit, 3);
    }
  }
}

struct LinkState {
  u16 count[NCANDS];
  i16 partner[NCANDS][MAXLINK];
  i16 set[NCANDS][MAXLINK];
};

void capture_links(LinkState& out) {
  std::memset(&out, 0, sizeof out);
  for (int k = 0; k < NCANDS; k++) {
    const CandidateRecord& cr = g_cands[k];
    out.count[k] = cr.link_count;
    for (int i = 0; i < cr.link_count && i < MAXLINK; i++) {
      out.partner[k][i] = cr.links[i]->cand;
      out.set[k][i] = cr.link_sets[i];
    }
  }
}

TEST(CandidateGrid, LinkTableMakesTheAllPairsLinksInTheSameOrder) {
  static LinkState fast, slow;
  u32 seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  // Empty, solved, one flagged pair, then random grids of rising density
  // with flag bits on some live bytes.
  for (int round = 0; round < 40; round++) {
    if (round == 0) {
      fill_grid(2);
    } else if (round == 1) {
      solved_grid();
    } else if (round == 2) {
      fill_grid(0);
      g_grid[0] = 0x22;
      g_grid[9] = 2;
      g_grid[18] = 0xf6;
    } else {
      int live = round * 100 / 40;
      for (int k = 0; k < NCANDS; k++) {
        u32 r = next();
        g_grid[k] = (int)(r % 100) < live ? 2 : (r & 0x100) ? 1 : 0;
        if (g_grid[k] == 2 && (r & 0x600) == 0x600) g_grid[k] |= 0x50;
      }
    }
    rebuild_model();
    capture_links(fast);
    u8 saved[NCANDS];
    std::memcpy(saved, g_grid, sizeof saved);
    init_cand_records();
    reference_build_links();
    capture_links(slow);
    ASSERT_EQ(std::memcmp(saved, g_grid, sizeof saved), 0);
    ASSERT_EQ(std::memcmp(&fast, &slow, sizeof fast), 0) << "round " << round;
  }
}

// Deferred links are the lists an eager rebuild of the same grid gives, even
// when the grid changes before they are read.
TEST(CandidateGrid, DeferredLinksAreTheRebuildsGridsLinks) {
  static LinkState eager, deferred;
  u32 seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int round = 0; round < 12; round++) {
    for (int k = 0; k < NCANDS; k++) {
      u32 r = next();
      g_grid[k] = (int)(r % 100) < 20 + 6 * round ? 2 : (r & 0x100) ? 1 : 0;
      if (g_grid[k] == 2 && (r & 0x600) == 0x600) g_grid[k] |= 0x50;
    }
    rebuild_model();
    capture_links(eager);
    u8 saved[NCANDS];
    std::memcpy(saved, g_grid, sizeof saved);
    // Another grid first, so that every list holds something else.
    fill_grid(2);
    rebuild_model();
    std::memcpy(g_grid, saved, sizeof saved);
    rebuild_model_deferred_links();
    // Half the grid removed before any list is read.
    for (int k = 0; k < NCANDS; k += 2) g_grid[k] = 0;
    for (int k = 0; k < NCANDS; k++) ensure_links(k);
    capture_links(deferred);
    ASSERT_EQ(std::memcmp(&eager, &deferred, sizeof eager), 0) << "round " << round;
  }
  // An eager rebuild ends the deferral: its lists are read as they are.
  fill_grid(2);
  rebuild_model_deferred_links();
  solved_grid();
  rebuild_model();
  for (int k = 0; k < NCANDS; k++) ensure_links(k);
  for (int k = 0; k < NCANDS; k++) ASSERT_EQ(g_cands[k].link_count, 0) << k;
}

// The rebuild's one walk over the cells fills the set records as the fill of
// each set on its own does.
TEST(CandidateGrid, RebuildFillsTheSetRecordsAsEachSetsOwnFill) {
  struct SetState {
    i16 live[NHOUSES], members[NHOUSES][9];
    u16 mask[NHOUSES];
    i32 count;
  };
  static SetState walk, own;
  auto capture = [](SetState& out) {
    std::memset(&out, 0, sizeof out);
    for (int s = 0; s < NHOUSES; s++) {
      out.live[s] = g_sets[s].live_count;
      out.mask[s] = g_set_live_mask[s];
      for (int i = 0; i < g_sets[s].live_count && i < 9; i++) out.members[s][i] = g_sets[s].member_cands[i];
    }
    out.count = g_grid_cand_count;
  };
  u32 seed = 4242;
  for (int round = 0; round < 12; round++) {
    for (int k = 0; k < NCANDS; k++) {
      seed = seed * 1103515245u + 12345u;
      u32 r = seed >> 16;
      g_grid[k] = (int)(r % 100) < 8 * round ? 2 : (r & 0x100) ? 1 : 0;
      if (g_grid[k] == 2 && (r & 0x600) == 0x600) g_grid[k] |= 0x50;
    }
    rebuild_model();
    capture(walk);
    build_set_records();
    capture(own);
    ASSERT_EQ(std::memcmp(&walk, &own, sizeof walk), 0) << "round " << round;
  }
}

TEST(CandidateGrid, LinksAreOrderedByPartnerThenFamily) {
  fill_grid(2);
  rebuild_model();
  for (int k = 0; k < NCANDS; k++) {
    const CandidateRecord& cr = g_cands[k];
    for (int i = 1; i < cr.link_count; i++) {
      int a = cr.links[i - 1]->cand, b = cr.links[i]->cand;
      ASSERT_TRUE(a < b || (a == b && cr.link_sets[i - 1] / 81 < cr.link_sets[i] / 81)) << k;
    }
  }
}

TEST(CandidateGrid, SetPositionsAndFixedFields) {
  fill_grid(2);
  rebuild_model();
  // Row 2 digit 5: positions run by column.
  const SetRecord& r = g_sets[9 * 2 + 5];
  EXPECT_EQ(r.cands[4], 2 * 81 + 4 * 9 + 5);
  EXPECT_EQ(r.row, 2);
  EXPECT_EQ(r.digit, 5);
  EXPECT_EQ(r.col, 255);
  EXPECT_EQ(r.box, 255);
  // Column 7 digit 0: positions run by row.
  const SetRecord& c = g_sets[81 + 9 * 7 + 0];
  EXPECT_EQ(c.cands[3], 3 * 81 + 7 * 9);
  EXPECT_EQ(c.col, 7);
  // Cell r4c6: positions by digit, box fixed.
  const SetRecord& n = g_sets[162 + 9 * 3 + 5];
  EXPECT_EQ(n.cands[8], 3 * 81 + 5 * 9 + 8);
  EXPECT_EQ(n.box, 4);
  EXPECT_EQ(n.digit, 255);
  // Box 8 digit 2: row-major inside the box.
  const SetRecord& b = g_sets[243 + 9 * 8 + 2];
  EXPECT_EQ(b.cands[0], 6 * 81 + 6 * 9 + 2);
  EXPECT_EQ(b.cands[5], 7 * 81 + 8 * 9 + 2);
  // Candidate record sets in R, C, N, B order.
  const CandidateRecord& k = g_cands[4 * 81 + 7 * 9 + 3];
  EXPECT_EQ(k.sets[0], 9 * 4 + 3);
  EXPECT_EQ(k.sets[1], 81 + 9 * 7 + 3);
  EXPECT_EQ(k.sets[2], 162 + 9 * 4 + 7);
  EXPECT_EQ(k.sets[3], 243 + 9 * 5 + 3);
  EXPECT_EQ(k.box_pos, 4);
}

TEST(CandidateGrid, LiveMaskFollowsPositions) {
  fill_grid(2);
  g_grid[0 * 81 + 3 * 9 + 0] = 0;  // row 0 digit 0 loses column 3
  rebuild_model();
  EXPECT_EQ(g_set_live_mask[0], 0x1ff & ~(1 << 3));
  EXPECT_EQ(g_sets[0].live_count, 8);
  EXPECT_EQ(g_sets[0].member_cands[3], 4 * 9);
}

TEST(CandidateGrid, DigitsToGridDropsFlags) {
  fill_grid(0xf2);
  std::memset(g_cell_digits, 0, sizeof g_cell_digits);
  g_cell_digits[0] = 5;
  g_cell_digits[80] = 9;
  digits_to_grid();
  for (int k = 0; k < NCANDS; k++) ASSERT_EQ(g_grid[k] & ~3, 0) << k;
  EXPECT_EQ(g_grid[4], 1);
  EXPECT_EQ(g_grid[0], 0);
  EXPECT_EQ(g_grid[80 * 9 + 8], 1);
  EXPECT_EQ(g_grid[9], 2);
}

TEST(CandidateGrid, RefreshCellDigitsTakesExactPlacedBytes) {
  fill_grid(2);
  g_grid[10 * 9 + 4] = 1;      // cell 10 digit 5
  g_grid[20 * 9 + 2] = 0x81;   // flagged: not exactly 1
  refresh_cell_digits();
  EXPECT_EQ(g_cell_digits[10], 5);
  EXPECT_EQ(g_cell_digits[20], 0);
}

}  // namespace
