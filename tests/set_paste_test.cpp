// Set, ribbon, nrctz and Eureka chain pastes.
#include "tests/paste_fixture.h"

namespace {

// Fixture for tests that hand text to set_paste_text, call a paste function and read back the
// g_paste lists and the log. Set numbers count from 0: a row set is 9 * (row - 1) + digit - 1,
// columns start at 81, cells at 162 and boxes at 243. So 5R1 is 4, 6c3 is 81 + 18 + 5 = 104 and
// r1c2 is 162 + 1 = 163.
class SetPaste : public PasteFixture {
 protected:
  void SetUp() override {
    PasteFixture::SetUp();
    // Makes every candidate live, so a pasted truth is empty only where a test takes its
    // candidates out.
    std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  }
  std::vector<int> truths() { return std::vector<int>(g_paste_truths, g_paste_truths + g_paste_truth_count); }
  std::vector<int> links() { return std::vector<int>(g_paste_links, g_paste_links + g_paste_link_count); }
  std::vector<LogLine> lines() { return headless_log(); }
};

TEST_F(SetPaste, TruthsAndLinksWithTheirLog) {
  set_paste_text("{5R1 16c3}");
  ASSERT_EQ(paste_sets(0), 1);
  EXPECT_EQ(truths(), (std::vector<int>{4}));
  EXPECT_EQ(links(), (std::vector<int>{99, 104}));
  std::vector<std::pair<std::string, int>> want = {
      {"add { ", LOG_PLAIN}, {"5R1 ", LOG_PLAIN}, {"1c3 ", LOG_INFO}, {"6c3 ", LOG_INFO},
      {"}\n", LOG_PLAIN},    {"\nTruths 1, Links 2\n", LOG_NOTICE}};
  auto got = lines();
  ASSERT_EQ(got.size(), want.size()) << headless_log_text();
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_EQ(got[i].text, want[i].first);
    EXPECT_EQ(got[i].flags, want[i].second);
  }
  EXPECT_EQ(g_path_count, 1);
  EXPECT_TRUE(setbit_test(g_path_setbits + g_paths[0].base_bits, 4));
  EXPECT_TRUE(setbit_test(g_path_setbits + g_paths[0].cover_bits, 104));
}

TEST_F(SetPaste, TokenKinds) {
  struct Case {
    const char* text;
    std::vector<int> truths, links;
  };
  // Capitals give truths and small letters links; 12R3 gives one set per digit. 1N23 has the row
  // first and the columns after, so it names r1c2 and r1c3. The lists are not cleared between
  // cases, so each paste must replace the last one's.
  std::vector<Case> cases = {
      {"{1N23}", {163, 164}, {}},
      {"{5B9 2r1}", {243 + 72 + 4}, {1}},
      {"{12R3}", {18, 19}, {}},
      {"{5R1} {7c2}", {4}, {81 + 9 + 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    set_paste_text(c.text);
    EXPECT_EQ(paste_sets(0), 1);
    EXPECT_EQ(truths(), c.truths);
    EXPECT_EQ(links(), c.links);
  }
  // With argument 1 the small letters are read as truths too.
  set_paste_text("{5r1 16c3}");
  EXPECT_EQ(paste_sets(1), 1);
  EXPECT_EQ(truths(), (std::vector<int>{4, 99, 104}));
}

TEST_F(SetPaste, Refusals) {
  struct Case {
    const char* text;
    const char* message;
  };
  std::vector<Case> cases = {
      {"{R0}", "Bad token (0)\n"},  {"{5Rx}", "Bad token (x)\n"}, {"{5R1", "No end of set: [ } ] \n"},
      {"ab", "No sets to paste\n"}, {"{ }  ", "No Sets \n"},
      {"{1234567891R1}", "Too many digits for set\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    headless_reset();
    reset_paths();
    new_path(1);
    auto before = grid_bytes();
    set_paste_text(c.text);
    paste_sets(0);
    EXPECT_TRUE(logged(c.message)) << headless_log_text();
    EXPECT_EQ(grid_bytes(), before);
  }
}

TEST_F(SetPaste, LongGroupKeepsEarlierSets) {
  // The 330 blanks make the second group too long. It is dropped with a message, while 5R1 from
  // the first group still loads and the call returns 1.
  std::string text = "{5R1} {" + std::string(330, ' ') + "1c1}";
  set_paste_text(text);
  EXPECT_EQ(paste_sets(0), 1);
  EXPECT_TRUE(logged("Too many sets in {..}\n"));
  EXPECT_EQ(truths(), (std::vector<int>{4}));
}

TEST_F(SetPaste, MoreThanTheListHoldsIsRefused) {
  std::string text;
  for (int i = 0; i < 41; i++) text += "{123456789R1} ";  // 369 truths
  auto before = grid_bytes();
  set_paste_text(text);
  int paths = g_path_count;
  EXPECT_EQ(paste_sets(0), 0);
  EXPECT_TRUE(logged("paste: more than 328 truths\n")) << headless_log_text().substr(0, 200);
  EXPECT_EQ(grid_bytes(), before);
  EXPECT_EQ(g_path_count, paths);
  // The log keeps a summary in place of a line per set.
  EXPECT_LT(headless_log().size(), 120u);
}

TEST_F(SetPaste, BadSetsAskAndADeclineChangesNothing) {
  // The grid index is 81 * row + 9 * column + digit, each from 0, so k runs over the columns of
  // row 1.
  for (int k = 0; k < 9; k++) g_grid[k * 9 + 4] = 0;  // digit 5 gone from row 1
  set_paste_text("{5R1 2r2}");
  headless_set_reply("confirm_bad_sets", 1);
  auto before = grid_bytes();
  int paths = g_path_count;
  EXPECT_EQ(paste_sets(0), 0);
  EXPECT_EQ(headless_call_count("confirm_bad_sets"), 1);
  EXPECT_TRUE(logged("[0 <R15>]")) << headless_log_text();
  EXPECT_TRUE(logged("No Sets \n"));
  EXPECT_EQ(grid_bytes(), before);
  EXPECT_EQ(g_path_count, paths);
  // Reply 1 declined above; with reply 0 the same text is accepted.
  headless_set_reply("confirm_bad_sets", 0);
  set_paste_text("{5R1 2r2}");
  EXPECT_EQ(paste_sets(0), 1);
}

TEST_F(SetPaste, UrPointsBecomeUserMarks) {
  // Points in an aur group mark candidates and add no truth: 5r1c2 is index 9 + 4 = 13, 7r3c4 is
  // 162 + 27 + 6 = 195.
  set_paste_text("{aur 5r1c2 7r3c4} {5R1}");
  EXPECT_EQ(paste_sets(0), 1);
  EXPECT_TRUE(g_grid[1 * 9 + 4] & GRID_USER);
  EXPECT_TRUE(g_grid[2 * 81 + 3 * 9 + 6] & GRID_USER);
  EXPECT_EQ(truths(), (std::vector<int>{4}));
}

TEST_F(SetPaste, RibbonAndNrctz) {
  set_paste_text("5R1{r1c1 r1c2} 7C2{x} 5R1{y}");
  EXPECT_EQ(paste_ribbon(), 1);
  // The second 5R1 is not added again, so three groups give two truths.
  EXPECT_EQ(truths(), (std::vector<int>{4, 81 + 9 + 6}));
  EXPECT_TRUE(logged("Paste ribbon[2]\n"));
  // N5B9 is digit 5 in box 9, while R3C4 and 2N5 both name cells, r3c4 and r2c5.
  set_paste_text("R3C4{N1 N2} N5B9{R1C1} 2N5{}");
  EXPECT_EQ(paste_nrctz(), 1);
  EXPECT_EQ(truths(), (std::vector<int>{162 + 18 + 3, 243 + 72 + 4, 162 + 9 + 4}));
  headless_reset();
  set_paste_text("N5C3{R1 C2}");
  EXPECT_EQ(paste_nrctz(), 0);
  EXPECT_TRUE(logged("Bad symbols in {}\n"));
  headless_reset();
  set_paste_text("5R{..}");
  EXPECT_EQ(paste_ribbon(), 0);
  EXPECT_TRUE(logged("Bad digit\n")) << headless_log_text();
}

TEST_F(SetPaste, EurekaChains) {
  struct Case {
    const char* text;
    std::vector<int> truths;
  };
  const int r1c2 = 163, r1c5 = 166;
  // Two digits joined in one cell give that cell as the truth; 5r1c2=5r1c5 joins one digit across
  // two cells of row 1 and gives 5R1, set 4. A leading name such as xwing or als, and the part
  // after =>, add no truths.
  std::vector<Case> cases = {
      {"(5=2)r1c2-(2=8)r1c5 => r1c3<>2", {r1c2, r1c5}},
      {"(5=2)r1c2-(2=8)r1c5", {r1c2, r1c5}},
      {"xwing (5=2)r1c2-(2=8)r1c5", {r1c2, r1c5}},
      {"als(5=2)r1c2", {r1c2}},
      {"5r1c2=5r1c5", {4}},
      {"r1c2n5=r1c2n8", {r1c2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    headless_reset();
    set_paste_text(c.text);
    EXPECT_EQ(paste_chain(1), 1) << headless_log_text();
    EXPECT_EQ(truths(), c.truths);
    EXPECT_TRUE(logged("Eureka chain, "));
  }
}

TEST_F(SetPaste, EurekaRefusals) {
  struct Case {
    const char* text;
    const char* message;
  };
  std::vector<Case> cases = {
      {"ab", "No chain to paste\n"},
      {"(5=2r1c2", "Unmatched brace ( ...\n"},
      {"(5=2)r1=8r1c5", "Bad rcn at   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    headless_reset();
    auto before = grid_bytes();
    int paths = g_path_count;
    set_paste_text(c.text);
    EXPECT_EQ(paste_chain(0), 0);
    EXPECT_TRUE(logged(c.message)) << headless_log_text();
    EXPECT_EQ(grid_bytes(), before);
    EXPECT_EQ(g_path_count, paths);
  }
}

// Blanks pad the chain to exactly 1700 characters, so =(3=4)r9c9 starts just past the limit and
// r9c9 must not appear among the truths.
TEST_F(SetPaste, LongChainIsReadAsItsFirst1700Characters) {
  std::string text = "(5=2)r1c2-(2=8)r1c5";
  text += std::string(1700 - text.size(), ' ');
  text += "=(3=4)r9c9";
  set_paste_text(text);
  EXPECT_EQ(paste_chain(1), 1);
  EXPECT_EQ(truths(), (std::vector<int>{163, 166}));
}

}  // namespace
