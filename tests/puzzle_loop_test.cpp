// The engine's puzzle loop loads the current record from the puzzle file.
#include <chrono>
#include <thread>

#include "engine/files/le_bytes.h"
#include "tests/file_fixture.h"

namespace {

template <class F>
bool eventually(F cond) {
  for (int i = 0; i < 500; i++) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return cond();
}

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
    ASSERT_TRUE(eventually([] { return g_engine_idle.load() == 1; }));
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
  EXPECT_EQ(log(), "Restore puzzle no.\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_ERROR);
  EXPECT_EQ(g_grid[0], 1);
  EXPECT_EQ(g_last_load.havelastload, 0);
}

}  // namespace
