// Puzzle, grid, template and layer pastes, and the UR points of a set paste.
#include "tests/paste_fixture.h"

namespace {

// kPuzzle with '.' for its open cells.
std::string dotted(const char* line) {
  std::string s(line);
  for (char& c : s)
    if (c == '0') c = '.';
  return s;
}

class PuzzlePaste : public PasteFixture {};

TEST_F(PuzzlePaste, SeventeenCluesWithDotsOrZerosLoadAsAPuzzle) {
  for (std::string text : {dotted(kPuzzle), std::string(kPuzzle), std::string(kPuzzle) + "\r\n\r\n"}) {
    SCOPED_TRACE(text);
    std::memset(g_grid, 2, sizeof g_grid);
    std::memset(g_orig_givens, 0, sizeof g_orig_givens);
    headless_reset();
    set_paste_text(text);
    EXPECT_EQ(paste_grid_puzzle(), 1);
    EXPECT_EQ(headless_log_text().rfind("Input 1 puzzle \n", 0), 0u) << headless_log_text();
    EXPECT_EQ(placed_line(), std::string(kPuzzle));
    EXPECT_EQ(g_solution_count, 1);
    char givens[82];
    EXPECT_EQ(compare_givens(givens), 0);
    EXPECT_STREQ(givens, kPuzzle);
    EXPECT_EQ(g_path_count, 1);
    EXPECT_TRUE(g_logic_opts & LOGIC_TRUTH_ENTRY);
  }
}

TEST_F(PuzzlePaste, SixteenGivensOrSixDigitsAreNoPuzzle) {
  std::string sixteen = dotted(kPuzzle);
  sixteen[sixteen.find_first_not_of('.')] = '.';
  std::string six = dotted(kPuzzle);
  for (char& c : six)
    if (c >= '7') c = '1';
  for (const std::string& text : {sixteen, six}) {
    SCOPED_TRACE(text);
    headless_reset();
    set_paste_text(text);
    paste_grid_puzzle();
    EXPECT_TRUE(logged("Input , 1 grid\n")) << headless_log_text();
    EXPECT_FALSE(logged("Input 1 puzzle"));
    EXPECT_FALSE(logged("Paste Puzzle"));
  }
}

TEST_F(PuzzlePaste, RefusalsRestoreTheGridByteForByte) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  std::string unsolvable = kPuzzle;
  unsolvable[0] = unsolvable[7];  // a second 1 in row 1
  std::vector<Case> cases = {
      {"82 cells", std::string(kPuzzle) + "5", "Bad Puzzle\n"},
      {"80 cells", std::string(kPuzzle).substr(0, 80) + "     ", "Bad Puzzle\n"},
      {"short text", "123", "Bad Puzzle\n"},
      {"no solution", unsolvable, "No solution.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless_reset();
    g_grid[5] |= GRID_USER;
    g_solution_count = 7;
    auto before = grid_bytes();
    set_paste_text(c.text);
    EXPECT_EQ(paste_puzzle(1), 0);
    EXPECT_TRUE(logged(c.message)) << headless_log_text();
    EXPECT_EQ(grid_bytes(), before);
    EXPECT_EQ(g_solution_count, 7);
  }
}

// A puzzle with one or more cells past its 81st on its line is a puzzle the
// loader refuses by its count, not a pencil-mark grid.
TEST_F(PuzzlePaste, CellsPastTheEightyFirstGiveBadPuzzle) {
  const std::string p = kPuzzle;
  for (std::string text : {p + "5", dotted(kPuzzle) + ".", p + "00", p.substr(0, 40) + "\n" + p.substr(40) + "7"}) {
    SCOPED_TRACE(text);
    headless_reset();
    g_grid[5] |= GRID_USER;
    g_solution_count = 7;
    auto before = grid_bytes();
    set_paste_text(text);
    EXPECT_EQ(paste_grid_puzzle(), 0);
    EXPECT_EQ(headless_log_text(), "Input 1 puzzle \nBad Puzzle\n");
    EXPECT_EQ(grid_bytes(), before);
    EXPECT_EQ(g_solution_count, 7);
  }
  // The 82nd cell on a line of its own leaves the puzzle whole.
  headless_reset();
  set_paste_text(p + "\n5");
  EXPECT_EQ(paste_grid_puzzle(), 1);
  EXPECT_EQ(placed_line(), p);
}

TEST_F(PuzzlePaste, NothingRecognisedLeavesEverything) {
  auto before = grid_bytes();
  set_paste_text("hello there, this is no sudoku at all but it is long enough to be read as one "
                 "block of text by the classifier");
  EXPECT_EQ(paste_grid_puzzle(), 0);
  EXPECT_EQ(grid_bytes(), before);
}

class TemplatePaste : public PasteFixture {};

// The solution written with the letters A..I: each letter one digit's cells.
std::string letter_template() {
  std::string s;
  for (int i = 0; i < 81; i++) {
    s += (char)('A' + kSolution[i] - '1');
    s += i % 9 == 8 ? "\n" : " ";
  }
  return s;
}

TEST_F(TemplatePaste, LettersAToIGiveNineCandidatePatterns) {
  set_paste_text(letter_template());
  EXPECT_EQ(paste_template(1), 1);
  EXPECT_TRUE(logged("Temlate Read\n"));
  EXPECT_TRUE(logged("Template Loaded\n"));
  // The first letter met becomes '1', the next new one '2', and so on.
  std::string t = letter_template();
  char map[26] = {};
  int next = 0;
  for (char c : t)
    if (c >= 'A' && c <= 'Z' && !map[c - 'A']) map[c - 'A'] = (char)('1' + next++);
  int cell = 0;
  for (char c : t) {
    if (c < 'A' || c > 'Z') continue;
    for (int k = 0; k < 9; k++)
      EXPECT_EQ(g_grid[cell * 9 + k], map[c - 'A'] == '1' + k ? GRID_LIVE : 0) << cell;
    cell++;
  }
  EXPECT_EQ(g_solution_count, 0);
}

TEST_F(TemplatePaste, ATenthLetterIsNoTemplate) {
  std::string t = letter_template();
  t[t.size() - 3] = 'J';
  auto before = grid_bytes();
  set_paste_text(t);
  EXPECT_EQ(paste_template(1), 0);
  EXPECT_FALSE(logged("Temlate Read\n"));
  EXPECT_TRUE(logged("Improper Grid\n"));
  EXPECT_EQ(grid_bytes(), before);
}

TEST_F(TemplatePaste, PencilGridWithDottedFrameAndGivens) {
  // Row 1: a given 5 and a two-candidate cell 58; every other cell open.
  std::string g = "..............:..............\n";
  for (int r = 0; r < 9; r++) {
    for (int c = 0; c < 9; c++) {
      if (r == 0 && c == 0) g += "5 ";
      else if (r == 0 && c == 1) g += "58 ";
      else g += "123456789 ";
      if (c == 2 || c == 5) g += "| ";
    }
    g += "\n";
  }
  set_paste_text(g);
  EXPECT_EQ(paste_template(1), 1);
  EXPECT_EQ(g_grid[4], GRID_PLACED);
  for (int k = 0; k < 9; k++) {
    if (k != 4) {
      EXPECT_EQ(g_grid[k], 0);
    }
    EXPECT_EQ(g_grid[9 + k], (k == 4 || k == 7) ? GRID_LIVE : 0) << k;
    EXPECT_EQ(g_grid[80 * 9 + k], GRID_LIVE);
  }
}

TEST_F(TemplatePaste, OneDigitLayer) {
  std::string layer;
  for (int r = 0; r < 9; r++) {
    for (int c = 0; c < 9; c++) layer += (c == r ? "1 " : ". ");
    layer += "\n";
  }
  set_paste_text(layer);
  EXPECT_EQ(paste_grid_puzzle(), 1);
  EXPECT_EQ(g_layer_paste, 1);
  EXPECT_TRUE(logged("Layer Loaded\n")) << headless_log_text();
  for (int cell = 0; cell < 81; cell++)
    EXPECT_EQ(g_grid[cell * 9], cell % 10 == 0 ? GRID_LIVE : 0) << cell;
}

TEST_F(PuzzlePaste, PuzzleBlankLineThenGridKeepsOnlyThePuzzleGivens) {
  // The grid: the puzzle's givens, and row 9's first cell written as a given
  // 3 that is not one of the puzzle's.
  std::string grid;
  for (int cell = 0; cell < 81; cell++) {
    char d = kPuzzle[cell];
    if (d != '0') grid += d;
    else if (cell == 72) grid += "3";
    else grid += "123456789";
    grid += cell % 9 == 8 ? "\n" : " ";
  }
  set_paste_text(std::string(kPuzzle) + "\n\n" + grid);
  EXPECT_EQ(paste_grid_puzzle(), 1);
  EXPECT_TRUE(logged("Input 1 puzzle , 1 grid\n")) << headless_log_text();
  EXPECT_EQ(placed_line(), std::string(kPuzzle));
  EXPECT_EQ(g_grid[72 * 9 + 2], GRID_LIVE);
  EXPECT_EQ(g_grid[72 * 9 + 0], 0);
}

// kPuzzle's givens in a frame drawn with '.', ':' and "'", as another
// solver copies them.
std::string dotted_frame_givens() {
  std::string s = ".-------.-------.-------.\n";
  for (int r = 0; r < 9; r++) {
    if (r == 3 || r == 6) s += ":-------+-------+-------:\n";
    for (int c = 0; c < 9; c++) {
      if (c % 3 == 0) s += "| ";
      char d = kPuzzle[r * 9 + c];
      s += d == '0' ? '.' : d;
      s += ' ';
    }
    s += "|\n";
  }
  return s + "'-------'-------'-------'\n";
}

// The puzzle test counts a frame's '.' as cells, as the puzzle loader reads
// them: the text is no puzzle, so the log never says "Input 1 puzzle" for a
// text the loader then calls "Bad Puzzle". It is read once, as a grid, whose
// frame lines hold no cells: the givens are placed where they stand.
TEST_F(PuzzlePaste, DottedFrameIsReadOnceAsAGrid) {
  set_paste_text(dotted_frame_givens());
  EXPECT_EQ(paste_grid_puzzle(), 1);
  EXPECT_EQ(headless_log_text().rfind("Input , 1 grid\n", 0), 0u) << headless_log_text();
  EXPECT_FALSE(logged("Input 1 puzzle")) << headless_log_text();
  EXPECT_FALSE(logged("Bad Puzzle")) << headless_log_text();
  EXPECT_FALSE(logged("Improper Grid")) << headless_log_text();
  EXPECT_EQ(placed_line(), std::string(kPuzzle));
}

class UrPoints : public PasteFixture {};

TEST_F(UrPoints, LivePointsAreMarked) {
  std::memset(g_grid, GRID_LIVE, sizeof g_grid);
  std::memcpy(g_set_paste_image, g_grid, sizeof g_grid);
  EXPECT_EQ(parse_ur_points("{aur 5r1c2 7r3c4}"), 1);
  EXPECT_TRUE(logged("2 UR points\n")) << headless_log_text();
  EXPECT_TRUE(g_set_paste_image[0 * 81 + 1 * 9 + 4] & GRID_USER);
  EXPECT_TRUE(g_set_paste_image[2 * 81 + 3 * 9 + 6] & GRID_USER);
}

TEST_F(UrPoints, BadPointsAndLimits) {
  std::memset(g_set_paste_image, 0, sizeof g_set_paste_image);
  g_set_paste_image[4 + 9] = GRID_LIVE;
  EXPECT_EQ(parse_ur_points("{aur 5r1c2 5r1 56r1c2 7r3c4}"), 1);
  EXPECT_TRUE(logged("bad UR\n"));
  EXPECT_TRUE(logged("bad aur point\n"));
  EXPECT_TRUE(logged("2 UR points, 1 bad\n")) << headless_log_text();
  headless_reset();
  EXPECT_EQ(parse_ur_points("no brace"), 0);
  EXPECT_TRUE(logged("bad syntax \n"));
  EXPECT_EQ(parse_ur_points("{aur }"), 0);
  EXPECT_TRUE(logged("no points \n"));
  std::string many = "{aur";
  for (int i = 0; i < 105; i++) many += " 1r1c1";
  many += "}";
  EXPECT_EQ(parse_ur_points(many.c_str()), 0);
  std::string digits = "{aur 11111111111111111r1c1}";
  EXPECT_EQ(parse_ur_points(digits.c_str()), 0);
}

}  // namespace
