// Clipboard text export: the puzzle and pencil-mark texts and their round
// trips through the paste, the compact result notation and the buffer.
#include "engine/files/clip_export.h"

#include "tests/paste_fixture.h"
#include "tests/cand_index.h"

namespace {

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

class ClipExport : public PasteFixture {
 protected:
  // Copies the grid in a pencil-mark format, fills the grid, pastes the text
  // back: the grid as pasted, one grid read.
  void expect_grid_round_trip(int format) {
    auto before = as_pasted(values());
    copy_grid_text(format);
    std::string text = g_clip_buf;
    std::memset(g_grid, GRID_LIVE, sizeof g_grid);
    set_paste_text(text);
    EXPECT_EQ(paste_grid_puzzle(), 1);
    EXPECT_TRUE(logged("Input , 1 grid\n")) << headless_log_text();
    EXPECT_EQ(values(), before);
  }
};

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
  expect_grid_round_trip(2);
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
  image[cand(2, 0, 3)] = image[cand(2, 4, 3)] = image[cand(2, 7, 3)] = 1;
  image[cand(1, 6, 4)] = 4;
  char out[COMPACT_TEXT_MAX];
  EXPECT_EQ(compact_result_text(image, out, 3), 4);
  EXPECT_STREQ(out, "r3c158<>4, r2c7=5  ");
  // A tie between a row-digit group and a cell goes to the row-digit group.
  u8 tie[NCANDS] = {};
  tie[cand(0, 0, 0)] = tie[cand(0, 1, 0)] = 1;
  tie[cand(4, 4, 2)] = tie[cand(4, 4, 3)] = 3;
  EXPECT_EQ(compact_result_text(tie, out, 1), 4);
  EXPECT_STREQ(out, "r1c12<>1, r5c5<>34  ");
  // A column group, and a removed candidate that is not written.
  u8 col[NCANDS] = {};
  col[cand(1, 8, 6)] = col[cand(5, 8, 6)] = 1;
  g_grid[cand(7, 7, 7)] = 0;
  col[cand(7, 7, 7)] = 1;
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

TEST_F(ClipExport, PencilGridAloneRoundTrip) {
  g_grid[1 * 9 + 2] = 0;
  g_grid[40 * 9 + 6] = 0;
  expect_grid_round_trip(4);
}

// Digit 5's layer: a given, candidates with every logic mark, one of them in
// a truth of the shown path, a removed candidate with the check mark ('?'),
// and plain removed ones.
class LayerCopy : public ClipExport {
 protected:
  static constexpr int kDigit = 4;
  void SetUp() override {
    ClipExport::SetUp();
    std::memset(g_grid, 0, sizeof g_grid);
    for (int cell = 0; cell < 81; cell++)
      if ((cell * 7) % 5 < 2) g_grid[cell * 9 + kDigit] = GRID_LIVE;
    g_grid[0 * 9 + kDigit] = GRID_PLACED;
    g_grid[3 * 9 + kDigit] = GRID_LIVE;
    g_grid[4 * 9 + kDigit] = 0;
    g_grid[80 * 9 + kDigit] = GRID_LIVE;
    g_grid[79 * 9 + kDigit] = GRID_CHECK_A;
    for (int cell = 0; cell < 81; cell++) g_grid[cell * 9 + 1] = GRID_LIVE;  // not in the layer
    g_logic_marks[3 * 9 + kDigit] = 0x02;
    g_logic_marks[5 * 9 + kDigit] = 0x04;
    g_logic_marks[80 * 9 + kDigit] = 0x01;
    const i16 truths[] = {9 * 0 + kDigit};  // digit 5 in row 1
    reset_paths();
    add_path(truths, nullptr, 1, 0, 0);
    g_cur_path = 0;
    g_digit_filter = 4 | (1u << (6 + kDigit));
    for (int cell = 0; cell < 81; cell++) layer_[cell] = (g_grid[cell * 9 + kDigit] & 3) != 0;
  }
  void TearDown() override {
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    g_digit_filter = 4;
    reset_paths();
    ClipExport::TearDown();
  }
  // The grid holds the layer's candidates of digit 5 and nothing else.
  void expect_layer() {
    for (int cell = 0; cell < 81; cell++)
      for (int k = 0; k < 9; k++)
        EXPECT_EQ(g_grid[cell * 9 + k], k == kDigit && layer_[cell] ? GRID_LIVE : 0)
            << "cell " << cell << " digit " << k + 1;
  }
  bool layer_[81];
};

TEST_F(LayerCopy, CopyPastesBackAsTheSameLayer) {
  copy_layer();
  std::string text = g_clip_buf;
  ASSERT_NE(text.find("=5*"), std::string::npos) << text;
  ASSERT_NE(text.find(" ?  "), std::string::npos) << text;
  ASSERT_NE(text.find("-5 "), std::string::npos) << text;
  std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  headless_reset();
  set_paste_text(text);
  EXPECT_EQ(paste_grid_puzzle(), 1);
  EXPECT_EQ(g_layer_paste, 1);
  EXPECT_TRUE(logged("Input , 1 grid\n")) << headless_log_text();
  EXPECT_TRUE(logged("Layer Loaded\n")) << headless_log_text();
  expect_layer();
}

TEST_F(LayerCopy, ABareLineOfTheLayerLoadsAsTheLayer) {
  // One character per cell: digits followed by dots, as in "5.5" at the end.
  std::string line;
  for (int cell = 0; cell < 81; cell++) line += layer_[cell] ? '5' : '.';
  for (std::string text : {line, line + "\r\n"}) {
    SCOPED_TRACE(text);
    std::memset(g_grid, GRID_LIVE, sizeof g_grid);
    headless_reset();
    set_paste_text(text);
    EXPECT_EQ(paste_grid_puzzle(), 1);
    EXPECT_EQ(g_layer_paste, 1);
    EXPECT_TRUE(logged("Layer Loaded\n")) << headless_log_text();
    expect_layer();
  }
}

TEST_F(ClipExport, SetSolutionPastesBackAsItsSets) {
  const i16 truths[] = {4, 162 + 10, 243 + 9 * 8 + 2};  // 5R1, cell r2c2, 3B9
  const i16 links[] = {99, 104, 81 + 9 * 8 + 2};         // 1c3, 6c3, 3c9
  // Only the candidates of these sets, so that every set is live.
  std::memset(g_grid, 0, sizeof g_grid);
  for (const i16* list : {truths, links})
    for (int i = 0; i < 3; i++)
      for (int c = 0; c < NCANDS; c++) {
        const int r = c / 81, col = c / 9 % 9, d = c % 9;
        const int four[4] = {9 * r + d, 81 + 9 * col + d, 162 + 9 * r + col,
                             243 + 9 * (r / 3 * 3 + col / 3) + d};
        for (int f : four)
          if (f == list[i]) g_grid[c] = GRID_LIVE;
      }
  rebuild_model();
  for (int long_form : {0, 1}) {
    SCOPED_TRACE(long_form);
    reset_paths();
    add_path(truths, links, 3, 3, 0);
    g_cur_path = 0;
    g_logic_marks[2 * 9 + 5] = 1;
    g_logic_marks[10 * 9 + 3] = 4;
    copy_set_solution(0, links, 3, long_form);
    std::string text = g_clip_buf;
    reset_paths();
    headless_reset();
    set_paste_text(text);
    ASSERT_EQ(paste_sets(0), 1) << text << headless_log_text();
    EXPECT_EQ(std::vector<i16>(g_paste_truths, g_paste_truths + g_paste_truth_count),
              std::vector<i16>(truths, truths + 3))
        << text;
    EXPECT_EQ(std::vector<i16>(g_paste_links, g_paste_links + g_paste_link_count),
              std::vector<i16>(links, links + 3))
        << text;
  }
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
}

}  // namespace

// A crafted diagram: an X-wing of digit 1 in rows 1 and 5 over columns 1
// and 5, its corners lettered, a third row with a single-use candidate, and
// the eliminations row with r3c1 and r3c5 and r7c5 eliminated.
class DiagramExport : public PasteFixture {
 protected:
  void SetUp() override {
    PasteFixture::SetUp();
    std::memset(g_grid, GRID_LIVE, sizeof g_grid);
    rebuild_model();
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    std::memset(g_diag_letters, ' ', sizeof g_diag_letters);
    std::memset(g_diag_cells, 0, sizeof g_diag_cells);
    const i16 rows[] = {0, 36, 162 + 9 * 2 + 0, SET_V2};  // R11, R51, cell r3c1, eliminations
    const i16 cols[] = {81, 81 + 36};                     // C11, C51
    for (int i = 0; i < 4; i++) g_diag_rows[i] = rows[i];
    for (int j = 0; j < 2; j++) g_diag_cols[j] = cols[j];
    g_diag_row_count = 4;
    g_diag_col_count = 2;
    put(0, 0, cand(0, 0, 0), 'A');
    put(0, 1, cand(0, 4, 0), 'B');
    put(1, 0, cand(4, 0, 0), 'C');
    put(1, 1, cand(4, 4, 0), 'D');
    put(2, 0, cand(2, 0, 0), '*');
    g_logic_marks[cand(2, 4, 0)] = KILL_OUTSIDE;
    g_logic_marks[cand(6, 4, 0)] = KILL_OUTSIDE;
  }
  void TearDown() override {
    g_diag_row_count = g_diag_col_count = 0;
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    PasteFixture::TearDown();
  }
  static void put(int row, int col, int c, char mark) {
    DiagramCell& cell = g_diag_cells[row][col];
    for (int k = 0; k < DIAG_SLOTS; k++)
      if (!cell.slot[k]) {
        cell.slot[k] = (i16)(c + 1);
        break;
      }
    g_diag_letters[c + 1] = (u8)mark;
  }
};

// Each cell as its third, first and second mark; '#' for an empty slot.
TEST_F(DiagramExport, SetMatrixListsEveryCellsMarks) {
  put(0, 0, cand(0, 0, 3), ' ');  // a second, unlettered slot in r1c1's cell
  copy_set_matrix();
  EXPECT_STREQ(g_clip_buf,
               "\n    1c1 1c5 \n"
               "1R1 #A  #B# \n"
               "1R5 #C# #D# \n"
               "3N1 #*# ### \n"
               "2V1 ### ### \n\n");
}

TEST_F(DiagramExport, SetMatrixBlankFirstMarkIsADot) {
  g_diag_letters[cand(0, 0, 0) + 1] = ' ';
  copy_set_matrix();
  EXPECT_NE(std::strstr(g_clip_buf, "1R1 #.# #B# \n"), nullptr) << g_clip_buf;
}

// The three notations: codes, the '=' joins along a row's first line, the
// '|' joins down a column, and the eliminations under their links.
TEST_F(DiagramExport, DiagramStyles) {
  const char* want[3] = {
      "\n     (1c1)  (1c5) \n"
      "1R1: 1r1c1A=1r1c5B \n"
      "       |      |    \n"
      "1R5: 1r5c1C=1r5c5D \n"
      "       |      |    \n"
      "3N1: 1r3c1    |    \n"
      "              |    \n"
      "Elim        1r3c5  \n"
      "            1r7c5  \n"
      "                   \n",
      "\n     1c1  1c5 \n"
      "1R1: 111A=115B \n"
      "      |    |   \n"
      "1R5: 151C=155D \n"
      "      |    |   \n"
      "3N1: 131   |   \n"
      "           |   \n"
      "Elim      135  \n"
      "          175  \n"
      "               \n",
      "\n    1c1   \n       1c5\n"
      "1R1: A =B  \n"
      "     |  |  \n"
      "1R5: C =D  \n"
      "     |  |  \n"
      "3N1: *  |  \n"
      "        |  \n"
      "Elim    *  \n"
      "        *  \n"
      "           \n",
  };
  for (int style = 0; style < 3; style++) {
    copy_logic_diagram(style);
    EXPECT_STREQ(g_clip_buf, want[style]) << "style " << style;
  }
}

// A mark past '~' (the 57th shared candidate on) is no character of the
// text: it is written as a mark that is no letter, and the text stays ASCII.
TEST_F(DiagramExport, MarksPastTildeStayPlainText) {
  g_diag_letters[cand(0, 0, 0) + 1] = 0x80;
  g_diag_letters[cand(4, 4, 0) + 1] = 0xff;
  auto ascii = [](const char* text) {
    for (const char* p = text; *p; p++)
      if ((unsigned char)*p > 0x7e) return false;
    return true;
  };
  copy_set_matrix();
  EXPECT_TRUE(ascii(g_clip_buf)) << g_clip_buf;
  EXPECT_NE(std::strstr(g_clip_buf, "1R1 #&# #B# \n"), nullptr) << g_clip_buf;
  EXPECT_NE(std::strstr(g_clip_buf, "1R5 #C# #&# \n"), nullptr) << g_clip_buf;
  const char* first_code[3] = {"1R1: 1r1c1*=1r1c5B", "1R1: 111*=115B", "1R1: * =B"};
  for (int style = 0; style < 3; style++) {
    copy_logic_diagram(style);
    EXPECT_TRUE(ascii(g_clip_buf)) << "style " << style << "\n" << g_clip_buf;
    EXPECT_NE(std::strstr(g_clip_buf, first_code[style]), nullptr) << "style " << style << "\n" << g_clip_buf;
  }
}

// Under each link its marked candidates, one below the other; an
// assignment reads '+' wherever it is listed.
TEST_F(DiagramExport, EliminationRowListsEachLinksMarkedCandidates) {
  g_logic_marks[cand(6, 4, 0)] = KILL_ASSIGNED;
  g_diag_cols[2] = 9 * 6 + 0;  // R71 as a third link: r7c5 again
  g_diag_col_count = 3;
  copy_logic_diagram(1);
  EXPECT_NE(std::strstr(g_clip_buf, "\nElim      135  175+ \n          175+  |   \n"), nullptr)
      << g_clip_buf;
}

// The largest diagram: every cell filled. The texts would not fit the
// buffer: refused whole with a log line, nothing half written.
TEST_F(DiagramExport, OversizedDiagramIsRefusedWhole) {
  g_diag_row_count = DIAG_MAX_ROWS;
  g_diag_col_count = DIAG_MAX_COLS;
  for (int i = 0; i < DIAG_MAX_ROWS; i++) {
    g_diag_rows[i] = (i16)(i % NHOUSES);
    g_diag_cols[i] = (i16)(NHOUSES - 1 - i % NHOUSES);
    for (int j = 0; j < DIAG_MAX_COLS; j++)
      for (int k = 0; k < DIAG_SLOTS; k++) g_diag_cells[i][j].slot[k] = (i16)(1 + (i * 7 + j * 3 + k) % NCANDS);
  }
  for (int c = 1; c <= NCANDS; c++) g_diag_letters[c] = (u8)('A' + c % 26);
  for (int c = 0; c < NCANDS; c += 5) g_logic_marks[c] = KILL_OUTSIDE;
  headless_reset();
  copy_set_matrix();
  EXPECT_STREQ(g_clip_buf, "");
  EXPECT_NE(headless_log_text().find("copy_set_matrix: text too long\n"), std::string::npos);
  for (int style = 0; style < 3; style++) {
    std::strcpy(g_clip_buf, "old");
    copy_logic_diagram(style);
    EXPECT_STREQ(g_clip_buf, "") << style;
  }
  EXPECT_NE(headless_log_text().find("copy_logic_diagram: text too long\n"), std::string::npos);
}
