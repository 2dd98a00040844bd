/*
 * Checks how the engine's mark bytes are merged, turned into colours and cleared. Logic marks flow
 * into kill marks through merge_logic_marks, and draw_dead_marks turns kill marks into candidate
 * colours. SetUp gives every grid byte the value 2 and empties the layers, so a test sets just the
 * bytes it is about.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "tests/kept_words.h"

namespace {

class MarkingLayers : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    std::memset(g_grid, 2, sizeof g_grid);
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    std::memset(g_kill_marks, 0, sizeof g_kill_marks);
    clear_cand_colours();
  }
};

TEST_F(MarkingLayers, MergeKeepsTheStrongestVerdictAndOnlyAdds) {
  // Bit 4 wins over bit 1, and 3 (2 | 1) gives the inside mark alone. In 9 the bit 8 adds nothing,
  // so it counts as a plain 1.
  g_logic_marks[5] = 4 | 1;
  g_logic_marks[6] = 3;
  g_logic_marks[7] = 1;
  g_logic_marks[8] = 9;
  g_logic_marks[9] = 4;
  g_grid[9] = 0;  // dead: gains nothing
  merge_logic_marks();
  EXPECT_EQ(g_kill_marks[5], KILL_ASSIGNED);
  EXPECT_EQ(g_kill_marks[6], KILL_INSIDE);
  EXPECT_EQ(g_kill_marks[7], KILL_OUTSIDE);
  EXPECT_EQ(g_kill_marks[8], KILL_OUTSIDE);
  EXPECT_EQ(g_kill_marks[9], 0);
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  // A second merge ORs into what is there: candidate 5 gains the outside mark beside its assigned
  // one, and candidate 6, now without a logic mark, keeps its own.
  g_logic_marks[5] = 1;
  merge_logic_marks();
  EXPECT_EQ(g_kill_marks[5], KILL_ASSIGNED | KILL_OUTSIDE);
  EXPECT_EQ(g_kill_marks[6], KILL_INSIDE);
}

TEST_F(MarkingLayers, DeadMarksColourByStrongestBit) {
  const struct {
    u8 kill;
    u8 colour;
  } cases[] = {{4, 4}, {4 | 2 | 1, 4}, {2 | 1, 3}, {2, 3}, {1, 5}, {0, 0}, {8, 0}};
  // Bit 4 gives colour 4 whatever else is set, then bit 2 gives 3, then bit 1 gives 5. A byte of 8
  // has none of these and stays uncoloured.
  for (int i = 0; i < 7; i++) g_kill_marks[100 + i] = cases[i].kill;
  g_cand_colours[105] = 0;
  draw_dead_marks();
  for (int i = 0; i < 7; i++) EXPECT_EQ(g_cand_colours[100 + i], cases[i].colour) << i;
}

TEST_F(MarkingLayers, ClearKillMarksZeroesTheCounts) {
  g_kill_marks[3] = 7;
  g_kill = 12;
  g_assign_count = 3;
  clear_kill_marks();
  EXPECT_EQ(g_kill_marks[3], 0);
  EXPECT_EQ(g_kill, 0);
  EXPECT_EQ(g_assign_count, 0);
}

TEST_F(MarkingLayers, GridFlagClearsTouchOnlyTheirBits) {
  const u8 bytes[] = {0xfd, 0xfe, 0x0d, 0x52, 0x41, 0};
  for (int i = 0; i < 6; i++) g_grid[i] = bytes[i];
  // 0xfd loses 0x0c and becomes 0xf1, while 0x52 has neither bit and stays. The temporary marks
  // then take 0x40: 0xf1 becomes 0xb1 and 0x52 becomes 0x12.
  clear_grid_flags(0x0c);
  const u8 after_check[] = {0xf1, 0xf2, 0x01, 0x52, 0x41, 0};
  for (int i = 0; i < 6; i++) EXPECT_EQ(g_grid[i], after_check[i]) << i;
  clear_temp_marks();
  const u8 after_temp[] = {0xb1, 0xb2, 0x01, 0x12, 0x01, 0};
  for (int i = 0; i < 6; i++) EXPECT_EQ(g_grid[i], after_temp[i]) << i;
  // A mask holding value bits never wipes the puzzle.
  clear_grid_flags(0x0f);
  // Clearing all of 0x0f would have left 0xb0 here.
  EXPECT_EQ(g_grid[0], 0xb1);
  EXPECT_EQ(g_grid[1], 0xb2);
  EXPECT_EQ(g_grid[700], 2);
}

TEST_F(MarkingLayers, CellAndCandidateLayersClear) {
  std::memset(g_cell_colours, 0x35, sizeof g_cell_colours);
  std::memset(g_check_marks, 135, sizeof g_check_marks);
  std::memset(g_cand_colours, 3, sizeof g_cand_colours);
  std::memset(g_cell_draw_flags, 1, sizeof g_cell_draw_flags);
  clear_cell_colours();
  clear_check_marks();
  clear_cand_colours();
  clear_cell_draw_flags();
  for (int i = 0; i < NCELLS; i++) {
    ASSERT_EQ(g_cell_colours[i], 0);
    ASSERT_EQ(g_check_marks[i], 0);
    ASSERT_EQ(g_cell_draw_flags[i], 0);
  }
  for (int k = 0; k < NCANDS; k++) ASSERT_EQ(g_cand_colours[k], 0);
}

}  // namespace
