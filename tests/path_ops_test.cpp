#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/path_fixture.h"
#include "tests/kept_words.h"

namespace {


class PathOps : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  // The operations run on the engine thread, which holds the engine lock
  // (they release it while they sleep): the test thread stands in for it.
  void SetUp() override {
    g_engine_lock.lock();
    headless_reset();
    g_stop_request = 1;
    g_logic_opts = LOGIC_TRUTH_ENTRY;
    g_layout_opts = 0;
    g_key_mods = 0;
    g_ur_count = 0;
    g_vset_rank = 0;
    g_engine_busy = 0;
    g_short_load_mode = 0;
    clear_truthlink_marks();
    reset_paths();
    std::memset(g_set_flags, 0, sizeof g_set_flags);
  }
  void TearDown() override {
    g_stop_request = 1;
    g_logic_opts = 0;
    g_request_a = 0;
    g_request_b = 0;
    std::memset(g_set_role, 0, sizeof g_set_role);
    std::memset(g_grid, 2, sizeof g_grid);
    reset_paths();
    g_engine_lock.unlock();
  }
  // The current path 0 given by its SetBits, as the set editor leaves it.
  static PathRecord& path_of(const std::vector<int>& truths, const std::vector<int>& covers) {
    reset_paths();
    new_path(1);
    for (int t : truths) setbit_on(g_base_bits, t);
    for (int c : covers) setbit_on(g_cover_bits, c);
    PathRecord& p = g_paths[0];
    p.base_list = PATH_LIST_START;
    p.cover_list = PATH_LIST_START;
    GBg(&p, SETF_COVER);
    undo_clear(1);
    undo_push(1, 1);
    g_request_a = 0;
    return p;
  }
  static std::vector<int> bits_of(const u8* bits) {
    std::vector<int> v;
    for (int s = 0; s < NSETS; s++)
      if (setbit_test(bits, s)) v.push_back(s);
    return v;
  }
  static std::vector<int> base_bits() { return bits_of(g_path_setbits + g_paths[0].base_bits); }
  static std::vector<int> cover_bits() { return bits_of(g_path_setbits + g_paths[0].cover_bits); }
  static std::vector<long> cursor_calls() {
    std::vector<long> v;
    for (const HostCall& c : headless_calls())
      if (c.name == "update_board_cursor") v.push_back(c.args[0]);
    return v;
  }
};


TEST_F(PathOps, ReduceLogicThroughTheMailbox) {
  grid_of(kXWing);
  PathRecord& p = path_of({row_set(0, 0), row_set(4, 0)}, {cell_set(0, 0), box_set(0, 0)});
  p.flags |= PATH_EVALUATED;
  int cur = g_undo_cur;
  g_request_b = REQB_FIND_ELIMS;
  EXPECT_EQ(translate_request_b(), CMD_NONE);
  EXPECT_EQ(g_request_b.load(), 0u);
  EXPECT_EQ(g_engine_busy.load(), 0);
  EXPECT_EQ(g_stop_request.load(), 1);
  EXPECT_EQ(g_redraw_request.load(), 1);
  EXPECT_EQ(base_bits(), (std::vector<int>{row_set(0, 0), row_set(4, 0)}));
  EXPECT_EQ(cover_bits(), (std::vector<int>{col_set(0, 0), col_set(4, 0)}));
  EXPECT_FALSE(p.flags & PATH_EVALUATED);
  // The state before the op was saved already: undo goes back to it.
  EXPECT_EQ(g_undo_cur, cur);
  undo();
  EXPECT_EQ(cover_bits(), (std::vector<int>{cell_set(0, 0), box_set(0, 0)}));
  EXPECT_TRUE(cursor_calls().empty());  // two truths: no busy cursor
}

TEST_F(PathOps, FailedReductionRollsBack) {
  // One truth that proves nothing.
  grid_of({cand(0, 0, 0), cand(0, 1, 0), cand(3, 3, 3), cand(3, 4, 3)});
  path_of({row_set(0, 0)}, {col_set(0, 0)});
  g_cell_colours[5] = 3;
  std::vector<u8> grid(g_grid, g_grid + NCANDS);
  int cur = g_undo_cur, first = g_undo_first, last = g_undo_last;
  g_request_b = REQB_FIND_ELIMS;
  translate_request_b();
  EXPECT_EQ(std::vector<u8>(g_grid, g_grid + NCANDS), grid);
  EXPECT_EQ(g_cell_colours[5], 3);
  EXPECT_EQ(base_bits(), (std::vector<int>{row_set(0, 0)}));
  EXPECT_EQ(cover_bits(), (std::vector<int>{col_set(0, 0)}));
  EXPECT_EQ(g_undo_cur, cur);
  EXPECT_EQ(g_undo_first, first);
  EXPECT_EQ(g_undo_last, last);
  EXPECT_EQ(g_stop_request.load(), 1);
  EXPECT_EQ(g_engine_busy.load(), 0);
  // With a state the ring has not seen, the op's own push is taken back.
  g_grid[cand(3, 4, 3)] |= GRID_USER;
  setbit_on(g_path_setbits + g_paths[0].cover_bits, box_set(4, 3));
  GBg(&g_paths[0], SETF_COVER);
  std::vector<u8> grid2(g_grid, g_grid + NCANDS);
  g_request_b = REQB_FIND_ELIMS;
  translate_request_b();
  EXPECT_EQ(std::vector<u8>(g_grid, g_grid + NCANDS), grid2);
  EXPECT_EQ(cover_bits(), (std::vector<int>{col_set(0, 0), box_set(4, 3)}));
  EXPECT_EQ(g_cell_colours[5], 3);
  EXPECT_EQ(g_undo_cur, cur);
  EXPECT_EQ(g_undo_last, last);
  g_cell_colours[5] = 0;
}

// Naked pair in r1c1 and r1c2 with a far cell that is not needed.
const std::vector<int> kPair = {cand(0, 0, 0), cand(0, 0, 1), cand(0, 1, 0), cand(0, 1, 1),
                                cand(0, 4, 0), cand(0, 6, 1), cand(8, 8, 4), cand(8, 8, 6)};

TEST_F(PathOps, ReduceTruthsTurnsTheUnneededTruthIntoALink) {
  grid_of(kPair);
  path_of({cell_set(0, 0), cell_set(0, 1), cell_set(8, 8)}, {row_set(0, 0), row_set(0, 1)});
  int cur = g_undo_cur;
  g_request_a = REQA_TRUTHS_TO_LINKS;
  EXPECT_EQ(translate_request_a(), CMD_PASS);
  EXPECT_EQ(g_request_a.load(), 0u);
  EXPECT_EQ(base_bits(), (std::vector<int>{cell_set(0, 0), cell_set(0, 1)}));
  EXPECT_EQ(cover_bits(), (std::vector<int>{row_set(0, 0), row_set(0, 1), cell_set(8, 8)}));
  EXPECT_TRUE(g_set_flags[cell_set(8, 8)] & SETF_COVER);
  EXPECT_EQ(g_undo_cur, cur + 1);
  EXPECT_EQ(g_engine_busy.load(), 0);
  // Once more: every truth is needed now; nothing changes.
  GBg(&g_paths[0], SETF_COVER);
  g_request_a = REQA_TRUTHS_TO_LINKS;
  translate_request_a();
  EXPECT_EQ(base_bits(), (std::vector<int>{cell_set(0, 0), cell_set(0, 1)}));
}

TEST_F(PathOps, EverythingAsTruthsRunsOnTruthsAndLinksTogether) {
  grid_of(kPair);
  path_of({cell_set(0, 0), cell_set(0, 1), cell_set(8, 8)},
          {row_set(0, 0), row_set(0, 1), col_set(4, 0), col_set(6, 1)});
  g_request_b = REQB_FIND_SETS;
  EXPECT_EQ(translate_request_b(), CMD_PASS);
  // Seven truths went into the reduction; every set is still in the logic.
  EXPECT_EQ(g_reduce_count, 7);
  EXPECT_EQ(base_bits().size() + cover_bits().size(), 7u);
  EXPECT_EQ(g_stop_request.load(), 1);
}

TEST_F(PathOps, ReduceLinksDropsTheUnneededLinkOnly) {
  grid_of(kPair);
  path_of({cell_set(0, 0), cell_set(0, 1)}, {row_set(0, 0), row_set(0, 1), box_set(8, 4)});
  g_request_b = REQB_REMOVE_LINKS;
  EXPECT_EQ(translate_request_b(), CMD_NONE);
  EXPECT_EQ(cover_bits(), (std::vector<int>{row_set(0, 0), row_set(0, 1)}));
  EXPECT_EQ(base_bits(), (std::vector<int>{cell_set(0, 0), cell_set(0, 1)}));
  EXPECT_EQ(g_stop_request.load(), 1);
}

TEST_F(PathOps, LinksThenGroupsFindsTheCoverGroups) {
  grid_of(kXWing);
  g_logic_opts = LOGIC_COVER_GROUPS;
  path_of({row_set(0, 0), row_set(4, 0)}, {col_set(0, 0), col_set(4, 0), cell_set(4, 4)});
  g_request_a = REQA_COVER_GROUPS;
  EXPECT_EQ(translate_request_a(), CMD_NONE);
  EXPECT_EQ(g_cover_group_count, 1);
  EXPECT_EQ(g_logic_opts & LOGIC_EDIT_MODES, (u32)LOGIC_COVER_GROUPS);
  EXPECT_EQ(g_engine_busy.load(), 0);
  // The edit buffer holds the reduced logic.
  EXPECT_TRUE(setbit_test(g_edit_cover_bits.bytes, col_set(4, 0)));
  EXPECT_FALSE(setbit_test(g_edit_cover_bits.bytes, cell_set(4, 4)));
  // A logic with no group switches back to truth entry and asks for a pass.
  grid_of(kPair);
  path_of({cell_set(0, 0), cell_set(0, 1), cell_set(8, 8)}, {row_set(0, 0), row_set(0, 1)});
  g_request_a = REQA_COVER_GROUPS;
  translate_request_a();
  EXPECT_EQ(g_cover_group_count, 0);
  EXPECT_EQ(g_logic_opts & LOGIC_EDIT_MODES, (u32)LOGIC_TRUTH_ENTRY);
  EXPECT_EQ(g_request_a.load(), (u32)REQA_GRID_EDITED);
}

TEST_F(PathOps, LongReductionsShowTheBusyCursorBalanced) {
  // Thirteen cells of two candidates each, in different rows, columns and
  // boxes where possible: they prove nothing.
  std::vector<int> live, truths;
  for (int k = 0; k < 13; k++) {
    int r = k % 9, c = (k * 4 + k / 9) % 9;
    live.push_back(cand(r, c, k % 7));
    live.push_back(cand(r, c, k % 7 + 2));
    truths.push_back(cell_set(r, c));
  }
  grid_of(live);
  std::sort(truths.begin(), truths.end());
  truths.erase(std::unique(truths.begin(), truths.end()), truths.end());
  ASSERT_GT(truths.size(), 12u);
  for (u32 bit : {(u32)REQB_REMOVE_LINKS, (u32)REQB_FIND_ELIMS, (u32)REQB_FIND_SETS}) {
    SCOPED_TRACE(bit);
    path_of(truths, {});
    headless_reset();
    g_request_b = bit;
    translate_request_b();
    EXPECT_EQ(cursor_calls(), (std::vector<long>{1, 2}));
    EXPECT_EQ(g_engine_busy.load(), 0);
    EXPECT_EQ(g_stop_request.load(), 1);
  }
}

TEST_F(PathOps, NoPathNoWork) {
  reset_paths();
  for (int op : {1, 2, 4, 5, 7}) EXPECT_EQ(path_operation(op), 0);
  EXPECT_EQ(headless_call_count("update_board_cursor"), 0);
}

TEST_F(PathOps, PathSolversAndTheShortLoad) {
  grid_of(kPair);
  path_of({cell_set(0, 0), cell_set(0, 1), cell_set(8, 8)}, {});
  g_stop_request = 0;
  // The last run is the cover reduction: two covers for two truths.
  EXPECT_EQ(run_path_solvers(0, PATH_SOLVE_TRUTHS | PATH_SOLVE_COVERS, 0), 0);
  EXPECT_EQ(cover_bits(), (std::vector<int>{row_set(0, 0), row_set(0, 1)}));
  EXPECT_EQ(base_bits(), (std::vector<int>{cell_set(0, 0), cell_set(0, 1)}));
  // A short load runs them once on the next display.
  path_of({cell_set(0, 0), cell_set(0, 1), cell_set(8, 8)}, {});
  g_short_load_mode = 1;
  EXPECT_EQ(run_short_load_solvers(), 1);
  EXPECT_EQ(g_short_load_mode, 0);
  EXPECT_EQ(run_short_load_solvers(), 0);
  EXPECT_EQ(base_bits(), (std::vector<int>{cell_set(0, 0), cell_set(0, 1)}));
  EXPECT_EQ(g_stop_request.load(), 1);
  // Mode 2 only reduces the covers of the logic.
  path_of({cell_set(0, 0), cell_set(0, 1), cell_set(8, 8)}, {});
  g_short_load_mode = 2;
  EXPECT_EQ(run_short_load_solvers(), 1);
  EXPECT_EQ(base_bits(), (std::vector<int>{cell_set(0, 0), cell_set(0, 1), cell_set(8, 8)}));
}

TEST_F(PathOps, EditGroupRequestAppliesTheShownGroup) {
  grid_of(kXWing);
  g_logic_opts = LOGIC_COVER_GROUPS;
  PathRecord& p = path_of({row_set(0, 0), row_set(4, 0)}, {col_set(0, 0), col_set(4, 0), box_set(0, 0)});
  g_stop_request = 0;
  ASSERT_EQ(GBc(0, 0, 0, 0), 1);
  g_cover_group_cur = 0;
  g_request_b = REQB_EDIT_GROUP;
  EXPECT_EQ(translate_request_b(), CMD_PASS);
  EXPECT_EQ(p.cover_count, 2);
  EXPECT_EQ(cover_bits(), (std::vector<int>{col_set(0, 0), col_set(4, 0)}));
  EXPECT_EQ(g_logic_opts & LOGIC_EDIT_MODES, (u32)LOGIC_TRUTH_ENTRY);
}

}  // namespace
