// The engine's puzzle loop loads the current record from the puzzle file.
#include "engine/files/le_bytes.h"
#include "tests/file_fixture.h"
#include "tests/wait_for.h"

namespace {

class PuzzleLoop : public FileTest {
 protected:
  void start_engine() {
    g_request_a = 0;
    g_request_b = 0;
    g_restart = 0;
    g_key_mods = 0;
    G_RELOAD = 1;
    g_engine_idle = 0;
    rabcode(1);
    ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  }
  void TearDown() override {
    rabcode(2);
    FileTest::TearDown();
  }
};

TEST_F(PuzzleLoop, LoadsTheCurrentRecordAndRemembersIt) {
  write_puzzle_file(path(), 3, 300, "L");
  ASSERT_EQ(read_puzzle_index(), 3);
  g_cur_case = 1;
  csel_number = 1;
  start_engine();
  EXPECT_STREQ(g_case_name, "L1");
  EXPECT_EQ(g_puzzle_id, 301);
  EXPECT_EQ(g_last_load.havelastload, 1);
  EXPECT_EQ(g_last_load.record_index, 1);
  EXPECT_EQ(headless_call_count("set_frame_title"), 1);
  EXPECT_EQ(get_i32(&read_bytes(path())[4]), 1);
  EXPECT_EQ(log().find("Restore puzzle no.\n"), std::string::npos);
}

TEST_F(PuzzleLoop, CaseOutsideTheFileKeepsTheBuffer) {
  write_puzzle_file(path(), 2, 300, "L");
  ASSERT_EQ(read_puzzle_index(), 2);
  g_cur_case = 2;
  std::memset(g_grid, 2, sizeof g_grid);
  g_grid[0] = 1;
  start_engine();
  // Start-up may report the search memory first; the puzzle loop adds
  // exactly one line.
  const std::vector<LogLine> lines = headless_log();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().text, "Restore puzzle no.\n");
  EXPECT_EQ(lines.back().flags, LOG_ERROR);
  EXPECT_EQ(log().find("Restore puzzle no.\n"), log().size() - lines.back().text.size());
  EXPECT_EQ(g_grid[0], 1);
  EXPECT_EQ(g_last_load.havelastload, 0);
}

// A loaded puzzle's logic becomes one edit path; showing it ends the restored
// state, so later passes do not store it again.
TEST_F(PuzzleLoop, RestoredLogicIsStoredOnceAcrossPasses) {
  write_puzzle_file(path(), 1, 300, "L");
  ASSERT_EQ(read_puzzle_index(), 1);
  g_cur_case = 0;
  start_engine();
  ASSERT_EQ(g_path_count, 1);
  EXPECT_EQ(g_logic_restored, 0);
  for (int i = 0; i < 5; i++) {
    u32 passes = g_pass_count;
    g_request_b = 1;
    ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes && g_engine_idle.load() == 1; }));
  }
  EXPECT_EQ(g_path_count, 1);
}

// Chain recording, the image counter and the cursor start again with each
// puzzle; the renderer is told a new puzzle is shown.
TEST_F(PuzzleLoop, EachPuzzleStartsFromFreshInputState) {
  write_puzzle_file(path(), 2, 300, "L");
  ASSERT_EQ(read_puzzle_index(), 2);
  g_cur_case = 0;
  start_engine();
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    // The engine's own words change only while it sleeps.
    ASSERT_TRUE(wait_for([] {
      EngineTryLock lock;
      if (!lock.owns()) return false;
      g_engine_keys = 1;
      g_defs.g_image_index = 7;
      g_render_opts = 0;
      g_cursor_mode = 1;
      return true;
    }));
    u32 passes = g_pass_count;
    g_cur_case = 1;
    g_restart = 1;
    ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes && g_engine_idle.load() == 1; }));
    EXPECT_EQ(g_engine_keys.load(), 0);
    EXPECT_EQ(g_defs.g_image_index, 0);
    EXPECT_EQ(g_render_opts & 4, 4u);
    EXPECT_EQ(g_cursor_mode.load(), 0);
  }
}

}  // namespace
