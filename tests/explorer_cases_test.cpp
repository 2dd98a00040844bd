// The explorer's case list lines and the copy, delete and paste of cases with
// the bookkeeping of the loaded case.
#include <gtest/gtest.h>

#include "tests/file_fixture.h"

namespace {

// Every test starts from a five-case file whose records are named case0 to case4 and carry the ids
// 500 to 504.
class ExplorerCases : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    // The count is a global that outlives a test. Without this reset a copy made in one test would
    // let the next one paste.
    g_pfe_paste_count = 0;
    write_puzzle_file(path(), 5, 500, "case");
    ASSERT_EQ(read_puzzle_index(), 5);
  }
  void TearDown() override {
    delete_puzzle_clipboard();
    FileTest::TearDown();
  }
  // The loaded case comes from this file.
  void load(int index) {
    g_cur_case = index;
    csel_number = index;
    // The id has to be the one SetUp wrote for that record: load(3) sets 503. A different id would
    // leave the bookkeeping naming a record the file doesn't hold.
    g_puzzle_id = 500 + index;
    save_last(1);
  }
  std::vector<std::string> names() {
    // Reading the index again makes the result show what is on disk after a paste or delete, and
    // not what the operation left in memory. It also refreshes g_puzzle_count, which bounds the
    // loop.
    read_puzzle_index();
    std::vector<std::string> v;
    for (int i = 0; i < g_puzzle_count; i++) v.push_back(g_case_names[i]);
    return v;
  }
};

TEST(ExplorerCaseLines, NumberedLinesAndTheTrailingLine) {
  // The number is index + 1, padded to three columns, and one mark column follows. Index 0 gives
  // "1", two spaces and the mark, while index 999 fills four columns and pushes the mark one to
  // the right. The star appears for cur -1, not for a cur that differs from the index. The URL
  // sign needs both url and full.
  struct Case {
    int index;
    const char* name;
    int cur;
    bool url, full;
    const char* line;
  } cases[] = {
      {0, "name1", 0, false, true, "1   name1"},    {2, "name3", 5, false, true, "3   name3"},
      {0, "name1", -1, false, true, "1  *name1"},   {999, "big", 0, false, true, "1000 big"},
      {999, "big", -1, false, true, "1000*big"},    {1, "web", 0, true, true, "2   web &&"},
      {1, "web", 0, true, false, "2   web"},
  };
  for (const Case& c : cases) EXPECT_EQ(pfe_case_line(c.index, c.name, c.cur, c.url, c.full), c.line) << c.line;
  EXPECT_EQ(pfe_case_lines(0, false, 0, true), std::vector<std::string>{"<no puzzle file selected>"});
  EXPECT_EQ(pfe_case_lines(0, true, 0, true), std::vector<std::string>{"<new case 1>"});
}

TEST_F(ExplorerCases, ListOfAFileEndsWithItsNewCaseLine) {
  std::vector<std::string> lines = pfe_case_lines(g_puzzle_count, true, 1, false);
  // The size is asserted, not just expected, because the lines below index up to 5.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "1   case0");
  EXPECT_EQ(lines[4], "5   case4");
  EXPECT_EQ(lines[5], "<new case 6>");
}

TEST_F(ExplorerCases, CopyKeepsTheFirstFiveHundredOfMore) {
  write_puzzle_file(path(), 600, 1000, "c");
  read_puzzle_index();
  std::vector<int> rows;
  // One row more than the limit. The copy still succeeds, but says in the log that it was cut.
  for (int i = 0; i < 501; i++) rows.push_back(i);
  EXPECT_EQ(pfe_copy_cases(rows, false), 1);
  EXPECT_EQ(g_pfe_paste_count, 500);
  EXPECT_NE(log().find("Limit 500 Items\n"), std::string::npos);
  EXPECT_EQ(g_pfe_case_pick[499], 499);
  std::vector<u8> clip = read_bytes(home + "/__temp__.cbf");
  // The bound comes to 128 + 1,000,000 - 110 = 1,000,018 bytes.
  ASSERT_GE(clip.size(), 128u + 2000u * 500 - 110);
  // The count is stored low byte first: 500 is 244 + 1 * 256.
  EXPECT_EQ(clip[0] | clip[1] << 8, 500);
  // Ids start at 1000, so 1499 in the last slot shows that the rows were kept in order from the
  // front.
  EXPECT_EQ(record_id(clip, 499), 1499);
}

TEST_F(ExplorerCases, RefusedCopyLeavesNothingToPaste) {
  std::vector<int> first = {0};
  // This copy must succeed first. SetUp already zeroes the count, so without it the zero below
  // would prove nothing.
  ASSERT_EQ(pfe_copy_cases(first, false), 1);
  // The trailing line is no case: the engine refuses, and the older
  // clipboard content must not be pasted.
  std::vector<int> beyond = {4, 5};
  // Row 4 is a real case, yet the one bad row refuses the whole copy.
  EXPECT_EQ(pfe_copy_cases(beyond, false), 0);
  EXPECT_EQ(g_pfe_paste_count, 0);
  std::vector<int> one = {1};
  EXPECT_EQ(pfe_paste_rows(one, 0), 0);
  EXPECT_NE(log().find("Nothing to Paste\n"), std::string::npos);
  EXPECT_EQ(names().size(), 5u);
}

TEST_F(ExplorerCases, OnePaneCopiesOnlyTheFirstRow) {
  std::vector<int> rows = {1, 3};
  EXPECT_EQ(pfe_copy_cases(rows, true), 1);
  EXPECT_EQ(g_pfe_paste_count, 1);
}

TEST_F(ExplorerCases, PasteNeedsOneRowAndACopy) {
  std::vector<int> one = {2}, two = {1, 2};
  EXPECT_EQ(pfe_paste_rows(one, 0), 0);
  EXPECT_NE(log().find("Nothing to Paste\n"), std::string::npos);
  std::vector<int> pick = {0};
  ASSERT_EQ(pfe_copy_cases(pick, false), 1);
  // Clears the earlier message, so that the log can be compared whole below.
  headless_reset();
  EXPECT_EQ(pfe_paste_rows(two, 0), 0);
  EXPECT_EQ(log(), "Select One Puzzle\n");
  EXPECT_EQ(names().size(), 5u);
}

TEST_F(ExplorerCases, PasteBeforeTheLoadedCaseFollowsIt) {
  load(3);
  std::vector<int> rows = {0, 1};
  ASSERT_EQ(pfe_copy_cases(rows, false), 1);
  std::vector<int> at = {1};
  // With 0 the rows go in before the chosen row, and the result is the number pasted.
  EXPECT_EQ(pfe_paste_rows(at, 0), 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"case0", "case0", "case1", "case1", "case2", "case3", "case4"}));
  // The selection moves to the first pasted case, while the loaded case goes from 3 to 3 + 2 = 5.
  EXPECT_EQ(csel_number, 1);
  // The loaded record moved two places down; the index still names it.
  EXPECT_EQ(g_cur_case, 5);
  EXPECT_EQ(verify_puzzle_index(nullptr, g_cur_case), 5);
  EXPECT_EQ(g_last_load.record_index, 5);
  EXPECT_EQ(headless_call_count("fill_puzzle_list"), 1);
  // The clipboard stays: a second paste after the last case appends again.
  std::vector<int> end = {6};
  // With 1 the rows go in after the chosen row, here the last of seven. That is behind the loaded
  // case, so its index stays 5.
  EXPECT_EQ(pfe_paste_rows(end, 1), 2);
  EXPECT_EQ(names().size(), 9u);
  EXPECT_EQ(g_cur_case, 5);
}

TEST_F(ExplorerCases, DeleteOfTheLoadedCaseDetachesIt) {
  load(2);
  std::vector<int> rows = {1, 2};
  // The result is the loaded case's new index, not a count: two rows go, but -1 comes back because
  // the loaded one was among them.
  EXPECT_EQ(pfe_delete_rows(rows), -1);
  EXPECT_EQ(g_cur_case, -1);
  EXPECT_EQ(names(), (std::vector<std::string>{"case0", "case3", "case4"}));
  std::vector<std::string> lines = pfe_case_lines(g_puzzle_count, true, g_cur_case, false);
  // Column 3 is the mark column for numbers below 1000. With no loaded case in the list, each line
  // gets the star.
  for (int i = 0; i < 3; i++) EXPECT_EQ(lines[i][3], '*') << lines[i];
}

TEST_F(ExplorerCases, DeleteBeforeTheLoadedCaseFollowsIt) {
  load(4);
  std::vector<int> rows = {0, 2};
  // Both deleted rows lie before the loaded case, so its index falls from 4 to 2.
  EXPECT_EQ(pfe_delete_rows(rows), 2);
  EXPECT_EQ(g_cur_case, 2);
  EXPECT_EQ(csel_number, 2);
  EXPECT_EQ(verify_puzzle_index(nullptr, 2), 2);
}

TEST_F(ExplorerCases, DeleteInAnotherFileLeavesTheLoadedCase) {
  load(1);
  write_puzzle_file(puzzle_dir + "/other.sud", 3, 900, "o");
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "other.sud");
  read_puzzle_index();
  std::vector<int> rows = {0};
  // The loaded case isn't in this file, so the result is -1, but g_cur_case must keep its place in
  // the first file.
  EXPECT_EQ(pfe_delete_rows(rows), -1);
  EXPECT_EQ(g_cur_case, 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"o1", "o2"}));
}

TEST_F(ExplorerCases, DeleteKeepsTheFirstFiveHundred) {
  write_puzzle_file(path(), 502, 1000, "c");
  read_puzzle_index();
  g_cur_case = -1;
  std::vector<int> rows;
  for (int i = 0; i < 502; i++) rows.push_back(i);
  pfe_delete_rows(rows);
  EXPECT_NE(log().find("Limit: 500 Deletes 3\n"), std::string::npos);
  EXPECT_EQ(names(), (std::vector<std::string>{"c500", "c501"}));
  // An empty selection has its own result, distinct from the -1 for no loaded case.
  EXPECT_EQ(pfe_delete_rows({}), -3);
}

}  // namespace
