/*
 * Checks the method catalogue and the order built from it. A selector slot packs a catalogue index
 * and a state; build_method_order takes the slots of g_selector_active, finds each entry's id in
 * g_method_table and records the slot's position in g_method_slot under that id. method_state then
 * goes from an id to that position and reads the state there. After slots are moved the order has
 * to be rebuilt before positions are right again. These arrays are globals, so the fixture resets
 * them on both sides of a test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"
#include "tests/wait_for.h"

namespace {

// ---- The catalogue -----------------------------------------------------------

TEST(MethodTable, HoldsTwoHundredFiftyTwoEntriesThenTheTerminator) {
  for (int i = 0; i < METHOD_COUNT; i++) {
    ASSERT_NE(g_method_table[i].level, METHOD_LEVEL_END) << i;
    ASSERT_NE(g_method_table[i].name, nullptr) << i;
  }
  // The table has one entry more than METHOD_COUNT; its level 99 marks the end, so no entry before
  // it may carry that level.
  const LogicMethod& end = g_method_table[METHOD_COUNT];
  EXPECT_EQ(end.level, 99);
  EXPECT_STREQ(end.name, "");
  EXPECT_EQ(end.family, 0);
  EXPECT_EQ(end.id, 0u);
}

TEST(MethodTable, CountsOfEachLevel) {
  std::map<int, int> count;
  for (int i = 0; i < METHOD_COUNT; i++) count[g_method_table[i].level]++;
  // The counts add up to 252, and comparing whole maps also catches a level that is not listed.
  std::map<int, int> want = {{0, 1}, {1, 22}, {2, 11}, {5, 6}, {7, 212}};
  EXPECT_EQ(count, want);
  EXPECT_EQ(g_method_table[0].level, 0);
}

TEST(MethodTable, IdsAreZeroToTwoFiftyOneButTwoWithZeroAndOneNinetyThreeTwice) {
  std::map<u32, std::vector<int>> where;
  for (int i = 0; i < METHOD_COUNT; i++) where[g_method_table[i].id].push_back(i);
  for (u32 m = 0; m < 252; m++) {
    if (m == 165 || m == 166) {
      // count() is used because where[m] would insert an empty entry and spoil the size check
      // below.
      EXPECT_EQ(where.count(m), 0u) << m;
      continue;
    }
    size_t want = (m == 0 || m == 193) ? 2 : 1;
    EXPECT_EQ(where[m].size(), want) << m;
  }
  // Of the 252 ids from 0 to 251 two are absent, leaving 250; the two ids used twice bring the
  // entries back to 252.
  EXPECT_EQ(where.size(), 250u);
  EXPECT_EQ(where[0], (std::vector<int>{0, 251}));
  EXPECT_EQ(where[193], (std::vector<int>{180, 181}));
}

struct NamedEntry {
  int index;
  const char* name;
  int level;
  u32 id;
};

// Typed apart from the generator's input, odd bytes and blanks included.
const NamedEntry kNamedEntries[] = {
    {0, "All Logic", 0, 0},
    {2, "Naked Singles", 7, 3},
    {3, "Hidden Singles", 7, 2},
    {13, "Locked Quads, multi- ock", 7, 13},
    {15, "ALC, 2 Digits", 2, 15},
    {16, "ALC-2, Box-R (M-Ring D)", 7, 16},
    {26, "Two_String_Kite", 7, 26},
    {32, "Turbo_Fish, 3 Box", 7, 32},
    {38, "Complex S.D. Patterns", 7, 38},
    {46, "Rings, all ", 1, 46},
    {47, "W-Ring, continuous", 5, 47},
    {49, "XY-Ring, continuous", 5, 49},
    {55, "Subsets", 1, 99},
    {59, "Naked Subsets,Large", 7, 106},
    {60, "Hidden Pair", 7, 101},
    {65, "Wings, (WMSH) ", 1, 55},
    {66, "W-Wings", 5, 56},
    {67, "M-Wings", 2, 57},
    {104, "H-Wing, type 1", 7, 94},
    {107, "Purple Cows,Rows", 5, 97},
    {108, "Purple Cows,Columns", 5, 98},
    {116, "Fish, Fraken/Mutant", 1, 116},
    {130, "Finned X-Wings", 7, 135},
    {135, "Sashimi X-Wings", 7, 130},
    {165, "Larger Kraken Fish", 7, 167},
    {166, "Kraken Cells, Sets", 1, 168},
    {167, "Kraken Cells", 7, 172},
    {172, "Chains", 1, 185},
    {178, "Discon. Nice Loop, Len=3", 7, 191},
    {180, "Grouped Turbot Chain", 7, 193},
    {181, "Grouped Turbot Chain", 7, 193},
    {184, "Chain, Reduced", 7, 198},
    {192, "Continuous Loops,Grouped", 7, 177},
    {197, "All Box Loop", 7, 180},
    {221, "ALS,AHS Chains, Reduced", 2, 222},
    {233, "More ALS/AHS Logic, Reduced", 2, 234},
    {234, "Single ALS Logic, Red.", 7, 236},
    {235, "Single AHS Logic, Red.", 7, 235},
    {239, "Complex ALS/AHS Logic, Red.    ", 7, 240},
    {243, "Monster Loops, All Rank 0", 7, 244},
    {248, "Uncovered Candidates", 7, 250},
    {250, "Everthing Else", 7, 251},
    {251, " ", 1, 0},
};

TEST(MethodTable, SampleOfExactNamesLevelsAndIds) {
  for (const NamedEntry& e : kNamedEntries) {
    const LogicMethod& m = g_method_table[e.index];
    EXPECT_EQ(std::string(m.name), std::string(e.name)) << e.index;
    EXPECT_EQ(m.level, e.level) << e.index;
    EXPECT_EQ(m.id, e.id) << e.index;
  }
  // 27 visible characters and inner blanks plus four trailing blanks, which a trimmed name would
  // lose.
  EXPECT_EQ(std::strlen(g_method_table[239].name), 31u);
}

TEST(MethodTable, FamilyBitsFollowTheIndexRanges) {
  struct Range {
    int first, last, bits;
  };
  const Range ranges[] = {{109, 147, 1}, {50, 54, 2},     {65, 108, 2},
                          {201, 208, 4}, {217, 232, 4},   {241, 244, 0x10}};
  for (int i = 0; i < METHOD_COUNT; i++) {
    // An index in no range must have no bits: 110 gives 1, 50 gives 2 and 148 gives 0.
    int want = 0;
    for (const Range& r : ranges)
      if (i >= r.first && i <= r.last) want |= r.bits;
    EXPECT_EQ(g_method_table[i].family, want) << i;
  }
}

TEST(MethodTable, GeneratedSourceMatchesTheTableText) {
  // Without this probe a machine lacking python3 would report a mismatch in the table.
  if (std::system("python3 -c '' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  std::string cmd = "python3 ";
  cmd += QUELT_SOURCE_DIR;
  cmd += "/tools/gen_method_table.py --check";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// ---- Selectors and the method order ----------------------------------------

class MethodOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_reset();
    fill_default_selectors();
    // Zeroed positions make an id that the build never writes read as 0.
    for (auto& s : g_method_slot) s = 0;
  }
  void TearDown() override {
    fill_default_selectors();
    for (auto& s : g_method_slot) s = 0;
  }
  static u16 slot(int index, int state) { return (u16)(index << 6 | state); }
  // Puts catalogue index `index` at position `to`, shifting the ones between.
  static void move_in_active(int index, int to) {
    // The entry is taken out before it is inserted, so `to` is its final position. The index must
    // occur exactly once in the active table, or the list no longer has SELECTOR_SLOTS elements.
    // The moved entry gets state 1 whatever it had.
    std::vector<u16> order;
    for (int i = 0; i < SELECTOR_SLOTS; i++)
      if (g_selector_active[i] >> 6 != index) order.push_back(g_selector_active[i]);
    order.insert(order.begin() + to, slot(index, 1));
    for (int i = 0; i < SELECTOR_SLOTS; i++) g_selector_active[i] = order[i];
  }
};

TEST_F(MethodOrder, DefaultSelectorMapsEachIdToItsCatalogueIndex) {
  build_method_index();
  EXPECT_EQ(headless_log_text(), "");
  for (int i = 1; i < METHOD_COUNT; i++) {
    u32 m = g_method_table[i].id;
    // Both exceptions share an id with another entry: id 0 belongs to 0 and 251, and index 180 has
    // id 193 like 181, whose later position wins.
    if (m == 0 || i == 180) continue;
    EXPECT_EQ(g_method_slot[m], i) << m;
  }
  // Ids 130 and 135 sit at each other's index, so a build that confused id and index would fail
  // here.
  struct {
    int id, slot;
  } want[] = {{0, 0}, {130, 135}, {135, 130}, {172, 167}, {193, 181}, {236, 234}};
  for (auto w : want) EXPECT_EQ(g_method_slot[w.id], w.slot) << w.id;
  // Ids without an entry stay at slot 0.
  EXPECT_EQ(g_method_slot[165], 0);
  EXPECT_EQ(g_method_slot[166], 0);
  EXPECT_EQ(g_method_slot[252], 0);
}

TEST_F(MethodOrder, MovedEntryTakesItsNewPosition) {
  build_method_order();
  move_in_active(180, 190);  // the first "Grouped Turbot Chain" after the second
  build_method_order();
  // Taking out 180 moves index 181 up to position 180. Both carry id 193, and the later position,
  // 190, is recorded.
  EXPECT_EQ(g_method_slot[193], 190);
  EXPECT_EQ(g_method_slot[194], 181);  // "Finned Chain" moved up one
  EXPECT_EQ(g_method_slot[186], 173);  // before the move: unchanged
  EXPECT_EQ(g_method_slot[201], 200);  // after it: unchanged

  move_in_active(181, 175);
  build_method_order();
  EXPECT_EQ(g_method_slot[193], 190);  // index 180 still stands later
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(MethodOrder, ApplySelectorCopiesTheChosenArray) {
  // The table is reversed: slot i names index 255 - i with state 2. Slot 0 is then overwritten so
  // that position 0 still holds the root, with state 1 to tell it apart.
  for (int i = 0; i < SELECTOR_SLOTS; i++) g_selector_user2[i] = slot(SELECTOR_SLOTS - 1 - i, 2);
  g_selector_user2[0] = slot(0, 1);
  apply_logic_selector(1);
  for (int i = 0; i < SELECTOR_SLOTS; i++) ASSERT_EQ(g_selector_active[i], g_selector_user2[i]) << i;
  // Index 111 ("Swordfish", id 111) sits at 255 - 111.
  EXPECT_EQ(g_method_slot[111], 144);
  EXPECT_EQ(method_state(111), 2);
  EXPECT_EQ(method_state(0), 1);

  // Selector 2 brings the defaults back, so id 111 returns to its own index with state 1.
  apply_logic_selector(2);
  EXPECT_EQ(g_method_slot[111], 111);
  EXPECT_EQ(method_state(111), 1);

  g_selector_active[5] = slot(5, 0);
  // 3 and -1 choose no table, so the edit in slot 5 must survive both calls.
  apply_logic_selector(3);
  apply_logic_selector(-1);
  EXPECT_EQ(g_selector_active[5], slot(5, 0));
}

TEST_F(MethodOrder, SlotOutsideTheCatalogueIsLoggedAndSkipped) {
  // This first build supplies the positions that the skipped methods are expected to keep.
  build_method_order();
  g_selector_active[10] = 0x4000;
  g_selector_active[20] = 0xffff;
  g_selector_active[30] = slot(252, 1);  // the terminator: skipped silently
  g_selector_active[40] = slot(255, 1);
  g_selector_active[50] = slot(77, 5);   // no such state: skipped
  build_method_order();
  std::vector<LogLine> log = headless_log();
  // Five slots are spoiled but only two are logged: indices 256 and 1023. The indices 252 and 255
  // and the unknown state 5 pass without a message.
  ASSERT_EQ(log.size(), 2u);
  for (const LogLine& l : log) {
    EXPECT_EQ(l.text, "methodx id oor\n");
    EXPECT_EQ(l.flags, 4099);
  }
  // The skipped methods keep their previous positions; the rest is intact.
  EXPECT_EQ(g_method_slot[10], 10);
  EXPECT_EQ(g_method_slot[20], 20);
  EXPECT_EQ(g_method_slot[30], 30);
  EXPECT_EQ(g_method_slot[67], 77);
  EXPECT_EQ(g_method_slot[193], 181);
  EXPECT_EQ(g_method_slot[251], 250);
}

TEST_F(MethodOrder, UnknownIdsGiveTheRootsState) {
  g_selector_active[0] = slot(0, 2);
  build_method_order();
  // Ids without an entry and ids outside the array both fall back to position 0, so the answer is
  // the root's state, 2.
  EXPECT_EQ(method_state(252), 2);
  EXPECT_EQ(method_state(165), 2);
  EXPECT_EQ(method_state(-1), 2);
  EXPECT_EQ(method_state(100000), 2);
  // No rebuild follows: the state is read from the active table at each call, and only positions
  // are stored.
  g_selector_active[0] = slot(0, 0);
  EXPECT_EQ(method_state(252), 0);
}

TEST_F(MethodOrder, BlankCategoryDoesNotMoveIdZero) {
  // Index 251 (id 0) is the last slot that names id 0; id 0 still maps to 0.
  g_selector_active[251] = slot(251, 9);
  build_method_order();
  // Under the rule that the later position wins, id 0 would move to 251 and its state would read
  // 9.
  EXPECT_EQ(g_method_slot[0], 0);
  EXPECT_EQ(method_state(0), 1);
}

TEST_F(MethodOrder, ReaderNeverSeesAHalfBuiltOrder) {
  // Two orders: the default, and one where id 193's two entries sit at 101
  // (index 180) and 100 (index 181). A reader must only ever see either final
  // position, and id 0 always at 0.
  std::vector<u16> a(SELECTOR_SLOTS), b;
  for (int i = 0; i < SELECTOR_SLOTS; i++) a[i] = g_selector_active[i];
  move_in_active(181, 100);
  move_in_active(180, 101);
  for (int i = 0; i < SELECTOR_SLOTS; i++) b.push_back(g_selector_active[i]);
  build_method_order();
  ASSERT_EQ(g_method_slot[193], 101);

  std::atomic<bool> done{false};
  // The reader only counts what it sees wrong, and the check is made after it has been joined.
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!done) {
      int p = g_method_slot[193];
      // A build that wrote positions straight into the array would briefly show the first of the
      // two entries, 180 in the default order or 100 in the other, or 0 if it cleared the array
      // first.
      if (p != 181 && p != 101) bad++;
      if (g_method_slot[0] != 0) bad++;
    }
  });
  for (int round = 0; round < 20000; round++) {
    // Even rounds use the default order and odd rounds the changed one, so the position of id 193
    // changes with each build.
    const std::vector<u16>& use = (round & 1) ? b : a;
    for (int i = 0; i < SELECTOR_SLOTS; i++) g_selector_active[i] = use[i];
    build_method_order();
  }
  // The thread uses locals by reference and must be joined before they go; destroying a
  // std::thread that is still joinable ends the program.
  done = true;
  reader.join();
  EXPECT_EQ(bad.load(), 0);
}

TEST(MethodOrderAtStart, EngineStartBuildsTheOrder) {
  KeptEngineWords kept;
  headless_reset();
  fill_default_selectors();
  for (auto& s : g_method_slot) s = 0;
  g_request_a = 0;
  g_request_b = 0;
  g_restart = 0;
  // Cleared first, so the wait below sees the value set by this start and not one left over.
  g_engine_idle = 0;
  std::memset(g_grid, 2, sizeof g_grid);
  rabcode(1);
  // The outcome is kept and asserted only after rabcode(2), because a failed ASSERT returns at
  // once and would skip that call.
  const bool up = wait_for([] { return g_engine_idle == 1; });
  rabcode(2);
  ASSERT_TRUE(up);
  EXPECT_EQ(g_method_slot[193], 181);
  EXPECT_EQ(g_method_slot[135], 130);
  for (auto& s : g_method_slot) s = 0;
}

}  // namespace
