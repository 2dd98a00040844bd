// Clipboard text export: the puzzle and pencil-mark texts and their round
// trips through the paste, the compact result notation and the buffer.
#include "engine/files/clip_export.h"

#include "tests/paste_fixture.h"

namespace {

class ClipExport : public PasteFixture {};

// The grid a pencil-mark text pastes back to: a cell with one candidate
// left reads as a given.
std::vector<u8> as_pasted(const std::vector<u8>& g) {
  std::vector<u8> out(g.size());
  for (int cell = 0; cell < 81; cell++) {
    int live = 0;
    for (int k = 0; k < 9; k++) live += (g[cell * 9 + k] & 3) != 0;
    for (int k = 0; k < 9; k++) {
      int v = g[cell * 9 + k] & 3;
      out[cell * 9 + k] = (u8)(v && live == 1 ? GRID_PLACED : v);
    }
  }
  return out;
}

std::vector<u8> values() {
  std::vector<u8> v(NCANDS);
  for (int k = 0; k < NCANDS; k++) v[k] = g_grid[k] & 3;
  return v;
}

TEST_F(ClipExport, EmptyGridTexts) {
  std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  copy_grid_text(1);
  EXPECT_EQ(std::string(g_clip_buf), std::string(81, '0') + "\r\n\r\n");
  copy_grid_text(4);
  std::string g = g_clip_buf;
  EXPECT_EQ(g.rfind("+-----------", 0), 0u);
  size_t n = 0;
  for (size_t at = 0; (at = g.find("123456789", at)) != std::string::npos; at += 9) n++;
  EXPECT_EQ(n, 81u);
  EXPECT_EQ(g.substr(g.size() - 3), "+\r\n");
}

TEST_F(ClipExport, GivenAndRemovedCandidates) {
  std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  std::memset(g_grid, 0, 9);
  g_grid[4] = GRID_PLACED;  // r1c1 = 5
  g_grid[9 + 2] = 0;        // r1c2 without 3
  g_grid[18 + 6] = 0;       // r1c3 without 7, but marked again by the logic
  g_logic_marks[18 + 6] = 9;
  copy_grid_text(3);
  std::string t = g_clip_buf;
  EXPECT_EQ(t.substr(0, 81), "5" + std::string(80, '0'));
  EXPECT_NE(t.find("| 5 "), std::string::npos) << t;
  EXPECT_NE(t.find(" 12456789 "), std::string::npos);
  EXPECT_NE(t.find(" 12345689-7 "), std::string::npos);
}

TEST_F(ClipExport, PuzzleRoundTrip) {
  set_paste_text(kPuzzle);
  ASSERT_EQ(paste_grid_puzzle(), 1);
  copy_grid_text(1);
  std::string text = g_clip_buf;
  std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  std::memset(g_orig_givens, 0, sizeof g_orig_givens);
  set_paste_text(text);
  EXPECT_EQ(paste_grid_puzzle(), 1);
  EXPECT_EQ(placed_line(), std::string(kPuzzle));
}

TEST_F(ClipExport, PencilGridRoundTrip) {
  // A candidate removed by hand so that the grid is more than its givens.
  g_grid[1 * 9 + 2] = 0;
  auto before = as_pasted(values());
  copy_grid_text(2);
  std::string text = g_clip_buf;
  std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  set_paste_text(text);
  EXPECT_EQ(paste_grid_puzzle(), 1);
  EXPECT_TRUE(logged("Input , 1 grid\n")) << headless_log_text();
  EXPECT_EQ(values(), before);
}

TEST_F(ClipExport, PuzzleAndGridRoundTripKeepsTheOriginalGivens) {
  set_paste_text(kPuzzle);
  ASSERT_EQ(paste_grid_puzzle(), 1);
  // One more cell solved, and a candidate removed.
  int cell = (int)std::string(kPuzzle).find('0');
  int d = kSolution[cell] - '1';
  for (int k = 0; k < 9; k++) g_grid[cell * 9 + k] = k == d ? GRID_PLACED : 0;
  remove_peers_all();
  int other = (int)std::string(kPuzzle).find('0', cell + 1);
  for (int k = 0; k < 9; k++)
    if (k != kSolution[other] - '1' && g_grid[other * 9 + k] == GRID_LIVE) {
      g_grid[other * 9 + k] = 0;
      break;
    }
  auto before = values();
  std::string current = placed_line();
  copy_grid_text(3);
  std::string text = g_clip_buf;
  EXPECT_EQ(text.substr(0, 90), std::string(kPuzzle) + " original");
  std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  std::memset(g_orig_givens, 0, sizeof g_orig_givens);
  set_paste_text(text);
  EXPECT_EQ(paste_grid_puzzle(), 1);
  EXPECT_TRUE(logged("Input 2 puzzles , 1 grid\n")) << headless_log_text();
  EXPECT_EQ(placed_line(), current);
  auto after = values(), want = before;
  for (int k = 0; k < NCANDS; k++) EXPECT_EQ(after[k], want[k]) << "cand " << k;
  char givens[82];
  compare_givens(givens);
  EXPECT_STREQ(givens, kPuzzle);
}

TEST_F(ClipExport, OriginalLineOnlyWhenGivensStillPlacedAndDifferent) {
  set_paste_text(kPuzzle);
  ASSERT_EQ(paste_grid_puzzle(), 1);
  copy_grid_text(3);
  EXPECT_EQ(std::string(g_clip_buf).find("original"), std::string::npos);
  // An original given no longer placed.
  int cell = (int)std::string(kPuzzle).find_first_not_of('0');
  for (int k = 0; k < 9; k++) g_grid[cell * 9 + k] = GRID_LIVE;
  copy_grid_text(3);
  EXPECT_EQ(std::string(g_clip_buf).find("original"), std::string::npos);
}

TEST_F(ClipExport, CompactResults) {
  std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  u8 image[NCANDS] = {};
  auto cand = [](int r, int c, int d) { return (r - 1) * 81 + (c - 1) * 9 + d - 1; };
  image[cand(3, 1, 4)] = image[cand(3, 5, 4)] = image[cand(3, 8, 4)] = 1;
  image[cand(2, 7, 5)] = 4;
  char out[COMPACT_TEXT_MAX];
  EXPECT_EQ(compact_result_text(image, out, 3), 4);
  EXPECT_STREQ(out, "r3c158<>4, r2c7=5  ");
  // A tie between a row-digit group and a cell goes to the row-digit group.
  u8 tie[NCANDS] = {};
  tie[cand(1, 1, 1)] = tie[cand(1, 2, 1)] = 1;
  tie[cand(5, 5, 3)] = tie[cand(5, 5, 4)] = 3;
  EXPECT_EQ(compact_result_text(tie, out, 1), 4);
  EXPECT_STREQ(out, "r1c12<>1, r5c5<>34  ");
  // A column group, and a removed candidate that is not written.
  u8 col[NCANDS] = {};
  col[cand(2, 9, 7)] = col[cand(6, 9, 7)] = 1;
  g_grid[cand(8, 8, 8)] = 0;
  col[cand(8, 8, 8)] = 1;
  EXPECT_EQ(compact_result_text(col, out, 7), 2);
  EXPECT_STREQ(out, "r26c9<>7  \n");
}

TEST_F(ClipExport, CompactResultOfEveryCandidateFitsOrIsRefused) {
  std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  u8 image[NCANDS];
  std::memset(image, 1, sizeof image);
  static char out[COMPACT_TEXT_MAX];
  EXPECT_EQ(compact_result_text(image, out, 7), 729);
  char small[40];
  headless_reset();
  EXPECT_EQ(compact_result_text(image, small, 7, sizeof small), -1);
  EXPECT_STREQ(small, "");
  EXPECT_TRUE(logged("compact_result_text: text too long\n"));
}

TEST_F(ClipExport, AddCbBounds) {
  std::string big(7999, 'x');
  add_cb(nullptr, 0);
  EXPECT_EQ(add_cb(big.c_str(), 0), 7999);
  EXPECT_EQ(add_cb("y", 0), 0);
  EXPECT_TRUE(logged("add_cb:over\n"));
  EXPECT_EQ(std::strlen(g_clip_buf), 7999u);
  add_cb(nullptr, 0);
  EXPECT_EQ(add_cb("ab", 1), 3);
  EXPECT_EQ(add_cb("c", 0), 1);
  EXPECT_STREQ(g_clip_buf, "ab\nc");
}

TEST_F(ClipExport, CandSetList) {
  i16 truths[] = {4};
  i16 links[] = {99, 104};
  char out[64];
  char* end = cand_set_list(out, sizeof out, links, 2, truths, 1, 2 * 9 + 0, 1);
  ASSERT_NE(end, nullptr);
  EXPECT_STREQ(out, "[1c3] => ");
  end = cand_set_list(out, sizeof out, links, 2, truths, 1, 0 * 81 + 2 * 9 + 4, 0);
  EXPECT_STREQ(out, "(5R1) => ");
  EXPECT_EQ(cand_set_list(out, 4, links, 2, truths, 1, 4, 1), nullptr);
}

TEST_F(ClipExport, SetSolutionLine) {
  std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  i16 truths[] = {4};
  i16 links[] = {99, 104};
  reset_paths();
  add_path(truths, links, 1, 2, 0);
  g_cur_path = 0;
  g_logic_marks[2 * 9 + 5] = 1;
  copy_set_solution(0, links, 2, 0);
  std::string t = g_clip_buf;
  EXPECT_NE(t.find("Candidates, \n     1 Truths = {5R1}"), std::string::npos) << t;
  EXPECT_NE(t.find("2 Links = {16c3}"), std::string::npos) << t;
  EXPECT_NE(t.find("1 Elimination"), std::string::npos) << t;
  EXPECT_NE(t.find(" --> r1c3<>6"), std::string::npos) << t;
}

TEST_F(ClipExport, LayerOfOneDigit) {
  std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  g_digit_filter = 4 | (1u << (6 + 4));  // digit 5 alone
  copy_layer();
  std::string t = g_clip_buf;
  EXPECT_EQ(t.rfind(" --------------.", 0), 0u);
  EXPECT_TRUE(logged("Copy layer\n"));
  g_clip_buf[0] = 0;
  g_digit_filter = 4 | (3u << 6);  // two digits, no filter kind
  copy_layer();
  EXPECT_STREQ(g_clip_buf, "");
}

}  // namespace
