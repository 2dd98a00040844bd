/*
 * Checks chain recording: clicks on candidates build a text of nodes in g_chain_text, and keys
 * step through its history, extend it, save it or drop it. The fixture gives each test a scratch
 * directory, a fully live grid and recording switched on, then undoes this. A click joins the last
 * node only through a set the two candidates share, written "=" for a truth (g_base_bits) and "-"
 * for a link (g_cover_bits). A table of click sequences covers the plain and compact notations;
 * the remaining tests cover history, keys, dump file, size limits and which candidates are
 * accepted.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"
#include "tests/cand_index.h"

namespace {

// Every candidate live, row 1's set of digit 5 a truth, and engine keys on,
// in a scratch directory for the dump file.
class ChainRecord : public ::testing::Test {
  // As a member it is constructed before SetUp and destroyed after TearDown, so it spans all the
  // changes both make to the engine's globals.
  KeptEngineWords kept_words_;

 protected:
  // mkdtemp replaces the X's in place, so this must be a writable array; afterwards it holds the
  // real path.
  char dir[64] = "/tmp/quelt_chain_XXXXXX";
  char old_dir[512] = {};
  void SetUp() override {
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    // A descriptor left open by an earlier test would still write into that test's directory. Zero
    // means no open file here, hence the "> 0" checks.
    if (g_dump_fd > 0) close(g_dump_fd);
    g_dump_fd = 0;
    // Empties the log, since some tests compare its whole text, starting with the "Chaining on" of
    // this SetUp.
    headless_reset();
    std::memset(g_grid, GRID_LIVE, sizeof g_grid);
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    rebuild_model();
    reset_paths();
    reset_edit_buffer();
    // Every candidate belongs to the shown logic.
    for (u8& b : g_grid) b |= GRID_PATH;
    setbit_on(g_base_bits, 4);
    g_key_mods = 0;
    // Recording must be off before chain_on_off(0), which then switches it on.
    g_engine_keys = 0;
    chain_on_off(0);
    ASSERT_EQ(g_engine_keys.load(), 1);
  }
  void TearDown() override {
    // Tests that saved or escaped have already switched recording off; for the others the chain is
    // discarded while the dump descriptor is still open.
    if (g_engine_keys) chain_on_off(KEY_ESC);
    if (g_dump_fd > 0) close(g_dump_fd);
    g_dump_fd = 0;
    reset_edit_buffer();
    std::string rm = std::string("rm -rf ") + dir;
    // Leave the directory before deleting it: otherwise getcwd in the next SetUp would fail.
    ASSERT_EQ(chdir(old_dir), 0);
    ASSERT_EQ(std::system(rm.c_str()), 0);
  }
  // Gives "" for a missing file as well as for an empty one.
  std::string dump() const {
    std::ifstream in(std::string(dir) + "/xdump.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(ChainRecord, StrongRowLinkJoinsTwoNodes) {
  EXPECT_EQ(chain_click(cand(0, 0, 4)), 1);
  EXPECT_STREQ(g_chain_text, "(5)r1c1");
  EXPECT_EQ(chain_click(cand(0, 3, 4)), 1);
  EXPECT_STREQ(g_chain_text, "(5)r1c1=(5)r1c4");
  // The last node keeps the highlight.
  EXPECT_FALSE(g_grid[cand(0, 0, 4)] & GRID_TEMP);
  EXPECT_TRUE(g_grid[cand(0, 3, 4)] & GRID_TEMP);
}

TEST_F(ChainRecord, CellLinkGoesInsideTheDigitGroup) {
  // Set 162 is the cell r1c1, here a link, so digits 5 and 6 join with "-" inside one pair of
  // brackets.
  setbit_on(g_cover_bits, 162);
  chain_click(cand(0, 0, 4));
  chain_click(cand(0, 0, 5));
  EXPECT_STREQ(g_chain_text, "(5-6)r1c1");
}

// Click sequences in both notations (Shift held selects the compact one).
// Row 1's set of digit 5 is a truth throughout; each case adds its own sets.
struct NotationCase {
  const char* name;
  bool compact;
  // Set numbers: 9 * row + digit for rows, 81 + 9 * column + digit for columns, 162 + cell for
  // cells, 243 + 9 * box + digit for boxes, all 0-based. So 81 + 27 + 4 is digit 5 in column 4.
  std::vector<int> truths, links;
  std::vector<std::array<int, 3>> clicks;  // row, column, digit, 1-based
  const char* text;
};

// Compact nodes list their rows or columns in ascending order whatever the click order: columns 7,
// 1, 4 give c147. Clicking a cell again in a row group changes nothing, but clicking a digit again
// in a cell group takes it out, so 5, 6, 6 leaves (5)r1c1. A box partner in another row and column
// cannot merge and goes in square brackets.
const NotationCase kNotations[] = {
    {"row", false, {}, {}, {{1, 1, 5}, {1, 4, 5}}, "(5)r1c1=(5)r1c4"},
    {"compact row", true, {}, {}, {{1, 1, 5}, {1, 4, 5}}, "(5)r1c14"},
    {"compact row, three cells in order", true, {}, {}, {{1, 7, 5}, {1, 1, 5}, {1, 4, 5}},
     "(5)r1c147"},
    {"compact row, a cell again", true, {}, {}, {{1, 1, 5}, {1, 4, 5}, {1, 1, 5}}, "(5)r1c14"},
    {"column link", false, {}, {81 + 4}, {{1, 1, 5}, {4, 1, 5}}, "(5)r1c1-(5)r4c1"},
    {"compact column", true, {}, {81 + 4}, {{1, 1, 5}, {4, 1, 5}, {2, 1, 5}}, "(5)r124c1"},
    {"compact column after a row group", true, {}, {81 + 27 + 4},
     {{1, 1, 5}, {1, 4, 5}, {6, 4, 5}}, "(5)r1c14-(5)r6c4"},
    {"cell link", false, {}, {162}, {{1, 1, 5}, {1, 1, 6}}, "(5-6)r1c1"},
    {"compact cell", true, {}, {162}, {{1, 1, 5}, {1, 1, 6}}, "(56)r1c1"},
    {"compact cell, a digit again", true, {}, {162}, {{1, 1, 5}, {1, 1, 6}, {1, 1, 6}},
     "(5)r1c1"},
    {"box", false, {243 + 5}, {}, {{1, 1, 6}, {2, 2, 6}}, "(6)r1c1=(6)r2c2"},
    {"compact box, other row and column", true, {243 + 5}, {}, {{1, 1, 6}, {2, 2, 6}},
     "(6)r1c1[=(6)r2c2]"},
    {"compact box, same row", true, {243 + 5}, {}, {{1, 1, 6}, {1, 2, 6}}, "(6)r1c12"},
};

void PrintTo(const NotationCase& c, std::ostream* os) { *os << c.name; }

class ChainNotation : public ChainRecord, public ::testing::WithParamInterface<NotationCase> {};

TEST_P(ChainNotation, ClicksWriteTheChain) {
  const NotationCase& t = GetParam();
  for (int s : t.truths) setbit_on(g_base_bits, s);
  for (int s : t.links) setbit_on(g_cover_bits, s);
  g_key_mods = t.compact ? 1 : 0;
  // Each click must return 1, including the one that repeats a cell or removes a digit.
  for (const auto& k : t.clicks) EXPECT_EQ(chain_click(cand(k[0] - 1, k[1] - 1, k[2] - 1)), 1);
  g_key_mods = 0;
  EXPECT_STREQ(g_chain_text, t.text);
  const auto& last = t.clicks.back();
  EXPECT_TRUE(g_grid[cand(last[0] - 1, last[1] - 1, last[2] - 1)] & GRID_TEMP);
}

INSTANTIATE_TEST_SUITE_P(Notations, ChainNotation, ::testing::ValuesIn(kNotations),
                         [](const ::testing::TestParamInfo<NotationCase>& info) {
                           // Test names may not hold blanks or commas, so only letters and digits
                           // are kept; case names must still differ after that.
                           std::string n;
                           for (const char* c = info.param.name; *c; c++)
                             if (std::isalnum((unsigned char)*c)) n += *c;
                           return n;
                         });

TEST_F(ChainRecord, NoJoiningSetAddsNothing) {
  chain_click(cand(0, 0, 4));
  // r5c5 digit 2 shares no truth or link with r1c1 digit 5, so the text stays as it was.
  chain_click(cand(4, 4, 1));
  EXPECT_STREQ(g_chain_text, "(5)r1c1");
}

TEST_F(ChainRecord, HistoryStepsStopAtBothEnds) {
  chain_click(cand(0, 0, 4));
  chain_click(cand(0, 3, 4));
  // Entry 0 is the empty chain and each click adds one, so two clicks end at 2. Steps past either
  // end still return 1 but do not move.
  ASSERT_EQ(chain_history_last(), 2);
  EXPECT_EQ(chain_key(KEY_RIGHT), 1);
  EXPECT_STREQ(g_chain_text, "(5)r1c1=(5)r1c4");
  EXPECT_EQ(chain_key(KEY_LEFT), 1);
  EXPECT_STREQ(g_chain_text, "(5)r1c1");
  EXPECT_EQ(chain_key(KEY_LEFT), 1);
  EXPECT_STREQ(g_chain_text, "");
  EXPECT_EQ(chain_key(KEY_LEFT), 1);
  EXPECT_EQ(chain_history_cur(), 0);
  EXPECT_EQ(chain_key(KEY_RIGHT), 1);
  EXPECT_STREQ(g_chain_text, "(5)r1c1");
}

TEST_F(ChainRecord, LettersAppendInLowerCaseOtherKeysAreNotUsed) {
  chain_click(cand(0, 0, 4));
  EXPECT_EQ(chain_key('A'), 1);
  EXPECT_EQ(chain_key(':'), 1);
  EXPECT_STREQ(g_chain_text, "(5)r1c1a:");
  // A return of 0 means the key was not used, and the text is unchanged.
  EXPECT_EQ(chain_key('5'), 0);
  EXPECT_EQ(chain_key(340), 0);
  EXPECT_STREQ(g_chain_text, "(5)r1c1a:");
}

TEST_F(ChainRecord, EnterAppendsTheChainToTheDumpFile) {
  chain_click(cand(0, 0, 4));
  chain_click(cand(0, 3, 4));
  // Enter writes the chain with a full stop and a blank line, then switches recording off and
  // clears the text and the highlight.
  EXPECT_EQ(chain_key(KEY_ENTER), 1);
  EXPECT_EQ(dump(), "(5)r1c1=(5)r1c4.\n\n");
  EXPECT_EQ(g_engine_keys.load(), 0);
  EXPECT_STREQ(g_chain_text, "");
  EXPECT_FALSE(g_grid[cand(0, 3, 4)] & GRID_TEMP);
  EXPECT_EQ(headless_log_text(), "Chaining on\nChain sent to xdump.txt\n");
}

TEST_F(ChainRecord, EscapeDiscardsAndCSaves) {
  chain_click(cand(0, 0, 4));
  EXPECT_EQ(chain_key(KEY_ESC), 1);
  EXPECT_EQ(g_engine_keys.load(), 0);
  EXPECT_EQ(dump(), "");
  // Escape switched recording off, so it has to be switched on again before the next click.
  chain_on_off(0);
  chain_click(cand(0, 0, 4));
  handle_key('C');
  EXPECT_EQ(g_engine_keys.load(), 0);
  EXPECT_EQ(dump(), "(5)r1c1.\n\n");
  EXPECT_EQ(headless_log_text(),
            "Chaining on\nChaining off\nChaining on\nChain saved in xdump.txt\n");
}

TEST_F(ChainRecord, TextAndHistoryNeverOverflow) {
  chain_click(cand(0, 0, 4));
  // More keys than the buffer holds: the text stops one short of CHAIN_TEXT_SIZE, leaving room for
  // the terminating zero.
  for (int i = 0; i < 1000; i++) chain_key('x');
  EXPECT_EQ(std::strlen(g_chain_text), (size_t)CHAIN_TEXT_SIZE - 1);
  // Cycles through the nine cells of row 1, all joined by the digit 5 truth, to press on the
  // history limit while the text is already full.
  for (int i = 0; i < 300; i++) chain_click(cand(0, i % 9, 4));
  EXPECT_LE(chain_history_last(), CHAIN_HISTORY_ENTRIES - 1);
  EXPECT_LT(std::strlen(g_chain_text), (size_t)CHAIN_TEXT_SIZE);
  EXPECT_EQ(chain_key(KEY_LEFT), 1);
  EXPECT_LT(std::strlen(g_chain_text), (size_t)CHAIN_TEXT_SIZE);
}

TEST_F(ChainRecord, OnlyLiveCandidatesOfTheShownLogicAreTaken) {
  // Live but without GRID_PATH, so the click is refused until a logic mark makes the candidate
  // part of the shown logic; a candidate that is not live is refused too.
  g_grid[cand(1, 1, 1)] = GRID_LIVE;
  EXPECT_EQ(chain_click(cand(1, 1, 1)), 0);
  g_logic_marks[cand(1, 1, 1)] = 1;
  EXPECT_EQ(chain_click(cand(1, 1, 1)), 1);
  g_grid[cand(2, 2, 2)] = 0;
  EXPECT_EQ(chain_click(cand(2, 2, 2)), 0);
}

}  // namespace
