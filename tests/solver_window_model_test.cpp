// The solver window's documents without a window: step list text and picks,
// score and dump lines, labels, settings clamps and enabling, and the logic
// selector tree model.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/engine.h"
#include "gui/solver/solver_model.h"
#include "headless/headless_host.h"

namespace {

// Steps 0..last with captions "T<k>" and descriptions "d<k>".
class StepList : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(g_step_panels, 0, sizeof g_step_panels);
    g_path_count = 0;
    g_cur_path = 0;
    headless_reset();
  }
  void TearDown() override {
    std::memset(g_step_panels, 0, sizeof g_step_panels);
    g_step_shown = g_step_total = 0;
    g_path_count = 0;
  }
  static void steps(int cur, int last, int size = 3) {
    g_step_shown = cur;
    g_step_total = last;
    for (int k = 0; k <= last; k++) {
      StepPanel& r = g_step_panels[k];
      std::snprintf(r.title, sizeof r.title, "T%d", k);
      std::snprintf(r.description, sizeof r.description, "d%d", k);
      std::snprintf(r.text, sizeof r.text, "n%d", k);
      r.truths = (i16)size;
      r.placed = (i16)(20 + k);
      r.live = (i16)(200 - k);
      r.perm_count = 10;
    }
  }
  static void paths(int n) {
    g_path_count = n;
    for (int j = 0; j < n && j < 200; j++) {
      std::snprintf(g_path_names[j], sizeof g_path_names[j], "P%d", j);
      g_path_truth_counts[j] = (i16)(j % 7 + 1);
      if (j < LISTED_PATHS) std::snprintf(g_path_desc[j], sizeof g_path_desc[j], "e%d", j);
    }
  }
  // The list of the engine's state now, as the window builds it, with
  // match standing for step_matches_path(1).
  void build(int type, int print, int match, bool notation) {
    SolverSnapshot snap;
    take_solver_snapshot(snap);
    snap.match = match;
    build_step_document(snap, type, print, notation, doc);
  }
  StepDocument doc;
};

TEST_F(StepList, CountersAndLinesOfEachKindOfStep) {
  steps(2, 5);
  g_step_panels[1].state = 2;      // preferred: red caption
  g_step_panels[3].kind = 2;       // solved later step
  build(0, 0, 1, false);
  EXPECT_STREQ(doc.step_counter, "3 of 6");
  EXPECT_EQ(doc.text,
            " 1 [20.200] T0 d0\n"
            " 2 [21.199] T1 d1\n"
            " 3 [22.198] T2 d2\n"
            " 4 [23.197] T3 Solved\n"
            " 5 [24.196] T4 d4\n"
            " 6 [25.195]  -- Find/Solve?\n");
  // The current step's caption is bold; the preferred caption is red.
  bool bold_t2 = false, red_t1 = false;
  for (const ListPiece& p : doc.pieces) {
    if (p.text == "T2 ") bold_t2 = p.bold;
    if (p.text == "T1 ") red_t1 = p.colour == LIST_RED;
  }
  EXPECT_TRUE(bold_t2);
  EXPECT_TRUE(red_t1);
  EXPECT_EQ(doc.step_line_last, 5);
  EXPECT_EQ(doc.step_line_starts[1], (int)std::string(" 1 [20.200] T0 d0\n").size());
}

TEST_F(StepList, LastLineWhileSolvingAndTheCurrentStepPrompts) {
  steps(0, 2);
  build(3, 0, 1, false);
  EXPECT_NE(doc.text.find(" 3 [22.198]  -- Solving\n"), std::string::npos);
  std::snprintf(g_step_panels[0].title, sizeof g_step_panels[0].title, "---- start");
  build(0, 0, 1, false);
  EXPECT_EQ(doc.text.substr(0, doc.text.find('\n') + 1), " 1 [20.200] ---- start -- Find/Solve?\n");
  steps(0, 2);
  paths(2);
  build(0, 0, 1, true);
  EXPECT_NE(doc.text.find("d0\n -- Find/Apply/Solve?\n"), std::string::npos);
  build(0, 0, 0, true);
  EXPECT_NE(doc.text.find("d0\nn0\n"), std::string::npos);
}

TEST_F(StepList, ScoreHistogramLeavesOutSinglesAndCapsSizes) {
  steps(0, 4, 2);
  g_step_panels[0].truths = 40;  // counts 31
  g_step_panels[1].kind = 1;     // left out of the score
  g_step_panels[1].truths = 9;
  build(0, 0, 1, false);
  EXPECT_EQ(doc.counted, 3);
  EXPECT_EQ(doc.truth_total, 31 + 2 + 2);
  EXPECT_EQ(doc.histogram[31], 1);
  EXPECT_EQ(doc.histogram[9], 0);
  EXPECT_EQ(doc.longest, 40);
  EXPECT_STREQ(doc.score, "11.67");
  // The face of the current step: size 40 shows the last face.
  EXPECT_EQ(doc.face, 5);
  steps(0, 0);
  build(0, 0, 1, false);
  EXPECT_STREQ(doc.score, "0.00");
  EXPECT_EQ(doc.apply, -1);
}

// A solve that ended in "No Path..." or "Exit..." scores no rating: the
// score and the printed SCORE line say "not rated"; a solved line keeps its
// average.
TEST_F(StepList, AnUnfinishedSolveIsNotRated) {
  struct Case {
    i16 last_kind;
    const char* score;
  } cases[] = {{STEP_KIND_UNFINISHED, "not rated"}, {STEP_KIND_SOLUTION, "3.00"}, {0, "3.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    steps(0, 3, 3);
    g_step_panels[3].kind = c.last_kind;
    build(0, 1, 1, false);
    EXPECT_EQ(doc.counted, 3);
    EXPECT_STREQ(doc.score, c.score);
    bool line = false;
    for (const auto& d : doc.dump)
      if (d.text.find(std::string("top 3 avg.=") + c.score + " Perms:") != std::string::npos) line = true;
    EXPECT_TRUE(line);
  }
}

// The Score box shows the three values its help text names, in its order:
// truths used (singles left out), the largest step, the average of the
// three largest; "not rated" for an unfinished solve; nothing while no step
// is rated (a new puzzle, a Find's start).
TEST_F(StepList, TheScoreBoxShowsTheThreeValuesItsHelpNames) {
  struct Case {
    const char* what;
    int last, size;
    i16 singles_kind, last_kind;
    const char* box;
  } cases[] = {
      {"solved", 3, 3, 0, STEP_KIND_SOLUTION, "9 / 3 / 3.00"},
      {"singles left out", 3, 3, STEP_KIND_SINGLES, STEP_KIND_SOLUTION, "6 / 3 / 3.00"},
      {"unfinished", 3, 3, 0, STEP_KIND_UNFINISHED, "not rated"},
      {"start only", 0, 0, 0, 0, ""},
      {"a Find's start", 1, 0, 0, 0, ""},
      {"solved by singles", 1, 1, STEP_KIND_SINGLES, STEP_KIND_SOLUTION, "0 / 0 / 0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    steps(0, c.last, c.size);
    g_step_panels[0].kind = c.singles_kind;
    g_step_panels[c.last].kind = c.last_kind;
    build(0, 0, 1, false);
    EXPECT_STREQ(doc.score_box, c.box);
  }
}

// A step without paths (the solved grid) shows none in the path counter.
TEST_F(StepList, APathCounterWithoutPathsCountsNone) {
  steps(1, 2);
  g_cur_path = 0;
  g_path_count = 0;
  build(1, 0, 1, false);
  EXPECT_STREQ(doc.path_counter, "0 of 0");
  paths(3);
  g_cur_path = 1;
  build(1, 0, 1, false);
  EXPECT_STREQ(doc.path_counter, "2 of 3");
}

TEST_F(StepList, PathListShows99PathsAndPicksMapBack) {
  steps(0, 1);
  paths(150);
  build(0, 0, 1, false);
  EXPECT_EQ(doc.path_line_count, 99);
  EXPECT_EQ(doc.apply, 1);
  EXPECT_NE(doc.text.find("99) T1 P98 = e98\n"), std::string::npos);
  EXPECT_EQ(doc.text.find("100) "), std::string::npos);
  // A position inside path line 5 picks path 4; one on the next step line picks it.
  const int in5 = doc.path_line_starts[4] + 2;
  ListPick p = pick_for_position(doc, in5, g_path_count);
  EXPECT_EQ(p.kind, 1);
  EXPECT_EQ(p.index, 4);
  p = pick_for_position(doc, doc.step_line_starts[1] + 1, g_path_count);
  EXPECT_EQ(p.kind, 2);
  EXPECT_EQ(p.index, 1);
  p = pick_for_position(doc, 0, g_path_count);
  EXPECT_EQ(p.kind, 2);
  EXPECT_EQ(p.index, 0);
  // With one path no list is shown.
  paths(1);
  build(0, 0, 1, false);
  EXPECT_EQ(doc.path_line_count, 0);
}

TEST_F(StepList, PrintWritesScoreAndStepDumpLines) {
  steps(1, 3, 4);
  g_step_panels[2].truths = 0;
  build(3, 1, 1, false);
  ASSERT_GE(doc.dump.size(), 3u);
  std::string all;
  for (const DumpLine& d : doc.dump) all += d.text;
  EXPECT_NE(all.find("\nSCORE: Truths: total=8, longest=4, top 3 avg.=4.00 Perms: total=40 avg.=13.33\n"),
            std::string::npos);
  EXPECT_NE(all.find(" 1 pith[ 4] n0 => (d0)\n"), std::string::npos);
  EXPECT_NE(all.find(" 2 pith[ 4] n1 => (d1)\n"), std::string::npos);
  EXPECT_EQ(all.find(" 3 pith["), std::string::npos);  // size 0
  EXPECT_EQ(all.find(" 4 pith["), std::string::npos);  // the last step
  // Printing writes " -- Find/Solve?" on the last line, not " -- Solving".
  EXPECT_NE(doc.text.find(" -- Find/Solve?\n"), std::string::npos);
}

// A window's list before its first update: built in memory that held
// other bytes, it picks step 0 and reads no table past its end.
// The window builds its list of a copy: what the engine writes after the
// copy was made reaches neither the lines, the counters, the paths, the
// score, the found count nor the first line.
TEST_F(StepList, SnapshotKeepsTheStateOfItsMoment) {
  const i32 found = g_shs_found_count;
  char name[LOGIC_NAME_SIZE];
  std::memcpy(name, g_logic_name, sizeof name);
  steps(1, 3);
  paths(3);
  g_shs_found_count = 3;
  std::snprintf(g_logic_name, LOGIC_NAME_SIZE, "Locked Pairs");
  SolverSnapshot snap;
  take_solver_snapshot(snap);
  build_step_document(snap, 0, 0, false, doc);
  const std::string text = doc.text;
  const std::string score = doc.score;

  // The engine goes on: longer line, other names, other counts.
  steps(4, 7, 5);
  for (int k = 0; k <= 7; k++) std::snprintf(g_step_panels[k].title, sizeof g_step_panels[k].title, "new%d", k);
  paths(9);
  for (int j = 0; j < 9; j++) std::snprintf(g_path_names[j], sizeof g_path_names[j], "later%d", j);
  g_shs_found_count = 9;
  std::snprintf(g_logic_name, LOGIC_NAME_SIZE, "---- later");

  StepDocument again;
  build_step_document(snap, 0, 0, false, again);
  EXPECT_EQ(again.text, text);
  EXPECT_EQ(std::string(again.score), score);
  EXPECT_STREQ(again.step_counter, "2 of 4");
  EXPECT_STREQ(again.path_counter, "1 of 3");
  EXPECT_EQ(again.path_line_count, 3);
  EXPECT_NE(text.find("2) T2 P1 = e1\n"), std::string::npos);
  EXPECT_EQ(text.find("later"), std::string::npos);
  EXPECT_EQ(snap.found_count, 3);
  EXPECT_EQ(first_list_text(snap.logic_name), "[  0] 1. Locked Pairs  (Apply, All, Solve)\n");
  EXPECT_EQ(snap.steps.size(), 4u);  // records up to the last step only
  g_shs_found_count = found;
  std::memcpy(g_logic_name, name, sizeof name);
}

TEST_F(StepList, SnapshotCopiesGridCountsAndTheMatchOfTheShownStep) {
  const i32 bits = g_bit_count, placed = g_placed_count;
  steps(0, 1, 0);
  g_bit_count = 123;
  g_placed_count = 40;
  SolverSnapshot snap;
  take_solver_snapshot(snap);
  EXPECT_EQ(snap.bit_count, 123);
  EXPECT_EQ(snap.placed_count, 40);
  EXPECT_EQ(snap.match, 1);  // a step without logic always matches
  g_bit_count = bits;
  g_placed_count = placed;
}

// The handing over: the latest copy published is the one read, by value.
TEST(SolverSnapshotMailbox, LatestPublishedIsRead) {
  auto a = std::make_shared<SolverSnapshot>();
  a->step_total = 4;
  publish_solver_snapshot(a);
  auto b = std::make_shared<SolverSnapshot>();
  b->step_total = 9;
  publish_solver_snapshot(b);
  EXPECT_EQ(latest_solver_snapshot()->step_total, 9);
  b.reset();
  EXPECT_EQ(latest_solver_snapshot()->step_total, 9);  // kept alive by the mailbox
  publish_solver_snapshot(nullptr);
}

TEST(StepPick, ListNeverBuiltPicksTheFirstStep) {
  alignas(StepDocument) static unsigned char place[sizeof(StepDocument)];
  std::memset(place, 0x37, sizeof place);
  StepDocument* doc = new (place) StepDocument;
  EXPECT_EQ(doc->step_line_last, -1);
  EXPECT_EQ(doc->path_line_count, 0);
  for (int pos : {0, 5, 4000}) {
    const ListPick p = pick_for_position(*doc, pos, 3);
    EXPECT_EQ(p.kind, 2) << pos;
    EXPECT_EQ(p.index, 0) << pos;
  }
  doc->~StepDocument();
}

TEST(StepPick, GotoRules) {
  const struct {
    int s, selected, last;
    bool act;
    int target, load;
    bool bump;
  } cases[] = {
      {2, 2, 5, false, 0, 0, false},  // the selected step again
      {2, -1, 5, true, 2, 2, false},
      {7, -1, 5, true, 5, 4, true},  // below the last step: the last one
      {0, -1, 0, true, 0, 0, false},
  };
  for (const auto& c : cases) {
    const StepGoto g = plan_step_goto(c.s, c.selected, c.last);
    EXPECT_EQ(g.act, c.act) << c.s;
    if (!c.act) continue;
    EXPECT_EQ(g.target, c.target) << c.s;
    EXPECT_EQ(g.load, c.load) << c.s;
    EXPECT_EQ(g.bump, c.bump) << c.s;
  }
}

TEST(SolverLabels, TimeFoundAndStopwatch) {
  EXPECT_EQ(time_label(999.99), "Time: 999.99ms");
  EXPECT_EQ(time_label(1000.0), "Time: 1.000s");
  EXPECT_EQ(found_label(12), "Found: 12 paths");
  // The measured rate, not a fixed one.
  EXPECT_DOUBLE_EQ(ticks_to_ms(6000000.0, 2000000), 3.0);
  EXPECT_DOUBLE_EQ(ticks_to_ms(5.0, 0), 0.0);
}

TEST(SolverSettings, FieldClamps) {
  const struct {
    int id;
    const char* text;
    int want;
  } cases[] = {
      {FIELD_DEFER, "75", 50},       {FIELD_DEFER, "3", 10},       {FIELD_PATH_LIMIT, "abc", 1},
      {FIELD_MIN_TRUTHS, "-4", 0},   {FIELD_MAX_TRUTHS, "300", 40}, {FIELD_PERM_MAX, "2001", 2000},
      {FIELD_PERM_MIN, "0", 1},      {FIELD_STEP_CANDS, "9", 5},    {FIELD_LINK_CANDS, "-1", 1},
      {FIELD_MIN_TRUTHS, "12x", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(clamp_field(c.id, parse_field(c.text)), c.want) << c.id << " " << c.text;
}

// A solver field takes the digits of its largest value.
TEST(SolverFields, LengthIsTheDigitsOfTheLargestValue) {
  const struct {
    int id, length;
  } cases[] = {{FIELD_MIN_TRUTHS, 2}, {FIELD_MAX_TRUTHS, 2}, {FIELD_PERM_MIN, 2}, {FIELD_PERM_MAX, 4},
               {FIELD_STEP_CANDS, 1}, {FIELD_LINK_CANDS, 1}, {FIELD_DEFER, 2},    {FIELD_PATH_LIMIT, 2},
               {12345, 0}};
  for (const auto& c : cases) EXPECT_EQ(field_max_length(c.id), c.length) << c.id;
}

TEST(SolverSettings, DefsValuesAreClampedLikeTypedOnes) {
  DefsRecord d;
  defs_set_defaults(d);
  d.shs_defer_size = 0;
  d.shs_path_limit = 200;
  d.shs_perm_max = -3;
  d.shs_new_cands_step = (u8)(i8)-2;
  d.shs_max_truths = 99;
  clamp_solver_defs(d);
  EXPECT_EQ(d.shs_defer_size, 10);
  EXPECT_EQ(d.shs_path_limit, 99);
  EXPECT_EQ(d.shs_perm_max, 1);
  EXPECT_EQ(d.shs_new_cands_step, 1);
  EXPECT_EQ(d.shs_max_truths, 40);
}

TEST(SolverSettings, EnablingRules) {
  // Auto mode: only Solve (and nothing manual).
  TruthEnables e = truth_enables(true, true, 3, 0xC0, true);
  EXPECT_TRUE(e.solve);
  EXPECT_FALSE(e.min_max || e.perm_fields || e.manual_boxes || e.families);
  // Manual with the permutation solver: the width fields follow their bits.
  e = truth_enables(true, false, 3, 0x40, false);
  EXPECT_FALSE(e.solve);
  EXPECT_TRUE(e.min_max && e.perm_fields && e.step_cands);
  EXPECT_FALSE(e.link_cands || e.families);
  e = truth_enables(true, false, 1, 0xC0, true);
  EXPECT_FALSE(e.perm_fields || e.step_cands || e.link_cands);
  EXPECT_TRUE(e.families);
  // The simple interface is never manual.
  e = truth_enables(false, false, 0, 0, false);
  EXPECT_TRUE(e.solve);
  EXPECT_FALSE(e.min_max);
}

class SelectorTrees : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_reset();
    fill_default_selectors();
    count = METHOD_COUNT - 1;
  }
  // The first node at catalogue index.
  int node(const SelectorTree& t, int index) {
    for (int id : selector_tree_order(t))
      if (t.nodes[id].index == index) return id;
    return -1;
  }
  int first_with_level(const SelectorTree& t, int level) {
    for (int id : selector_tree_order(t))
      if ((t.nodes[id].level & 7) == level) return id;
    return -1;
  }
  int count = 0;
  SelectorTree t;
};

TEST_F(SelectorTrees, AllFindShowsBlueBranchesAndMethods) {
  build_selector_tree(t, count, TREE_USER1, g_selector_user1);
  EXPECT_EQ(t.nodes[t.root].text, "User 1 Settings");
  EXPECT_EQ((int)selector_tree_order(t).size(), count);
  for (int id : selector_tree_order(t)) {
    const SelectorNode& n = t.nodes[id];
    if (n.children.empty()) EXPECT_EQ(n.icon, 1) << n.text;
    else EXPECT_EQ(n.icon, 5) << n.text;
  }
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(SelectorTrees, MixedBranchIconsAndTheRightClickCycle) {
  build_selector_tree(t, count, TREE_USER1, g_selector_user1);
  const int cat = node(t, 1);  // "Singles" and its five methods
  ASSERT_GE(cat, 0);
  const int m1 = t.nodes[cat].children[0], m2 = t.nodes[cat].children[1];
  // One method to priority: the branch mixes find and priority.
  selector_tree_cycle(t, {m1});
  EXPECT_EQ(t.nodes[m1].state, 2);
  EXPECT_EQ(t.nodes[m1].icon, 2);
  EXPECT_EQ(t.nodes[cat].icon, ICON_BRANCH_MIXED_PRIORITY);
  // Priority cycles to off; off and find mixed show icon 7.
  selector_tree_cycle(t, {m1});
  EXPECT_EQ(t.nodes[m1].state, 0);
  EXPECT_EQ(t.nodes[m1].icon, 0);
  EXPECT_EQ(t.nodes[cat].icon, ICON_BRANCH_MIXED);
  // A category of state 1 goes with its branch to priority.
  selector_tree_cycle(t, {m1});
  EXPECT_EQ(t.nodes[m1].state, 1);
  selector_tree_cycle(t, {cat});
  EXPECT_EQ(t.nodes[cat].state, 2);
  EXPECT_EQ(t.nodes[cat].icon, 6);
  EXPECT_EQ(t.nodes[m2].state, 2);
}

TEST_F(SelectorTrees, ReadBackWritesSlotsInTreeOrder) {
  build_selector_tree(t, count, TREE_USER1, g_selector_user1);
  const int cat = node(t, 1);
  selector_tree_cycle(t, {t.nodes[cat].children[0]});
  u16 user[SELECTOR_SLOTS] = {};
  ASSERT_EQ(selector_tree_read(t, user, g_selector_active, count), 0);
  EXPECT_EQ(user[0], (u16)(0 << 6 | 1));
  EXPECT_EQ(user[1], (u16)(1 << 6 | 1));
  EXPECT_EQ(user[2], (u16)(2 << 6 | 2));  // "Naked Singles" now priority
  EXPECT_EQ(g_selector_active[2].load(), user[2]);
  for (int i = 0; i < count; i++) EXPECT_EQ(user[i] >> 6, i) << i;
}

TEST_F(SelectorTrees, DragMovesAmongSiblingsOnly) {
  build_selector_tree(t, count, TREE_USER1, g_selector_user1);
  const int cat = node(t, 1);
  std::vector<int> kids = t.nodes[cat].children;
  ASSERT_GE(kids.size(), 3u);
  // Onto a sibling: after it.
  EXPECT_TRUE(selector_tree_move(t, kids[0], kids[2]));
  EXPECT_EQ(t.nodes[cat].children[2], kids[0]);
  // Onto its own category: first child.
  EXPECT_TRUE(selector_tree_move(t, kids[0], cat));
  EXPECT_EQ(t.nodes[cat].children[0], kids[0]);
  // Onto a method of another category: nothing; the root never moves.
  const int other = node(t, 8);
  EXPECT_FALSE(selector_tree_move(t, kids[0], other));
  EXPECT_EQ(t.nodes[cat].children, kids);
  EXPECT_FALSE(selector_tree_move(t, t.root, kids[1]));
}

TEST_F(SelectorTrees, BadSlotsAndTheDefaultTree) {
  u16 slots[SELECTOR_SLOTS];
  std::memcpy(slots, g_selector_user2, sizeof slots);
  slots[5] = (u16)(250 << 6 | 1);  // beyond the shown count
  build_selector_tree(t, 100, TREE_USER2, slots);
  EXPECT_NE(headless_log_text().find("settings oor\n"), std::string::npos);
  // The Default tree ignores its array: find everywhere.
  for (u16& s : g_selector_default) s = (u16)(s & ~SLOT_STATE_MASK);
  build_selector_tree(t, count, TREE_DEFAULT, g_selector_default);
  EXPECT_EQ(t.nodes[t.root].text, "Default Settings");
  for (int id : selector_tree_order(t)) EXPECT_EQ(t.nodes[id].state, 1);
  fill_default_selectors();
}

TEST_F(SelectorTrees, TooLongTreeStopsTheWriteBack) {
  build_selector_tree(t, count, TREE_USER1, g_selector_user1);
  u16 user[SELECTOR_SLOTS] = {};
  headless_reset();
  EXPECT_EQ(selector_tree_read(t, user, g_selector_active, 10), -1);
  EXPECT_NE(headless_log_text().find("tree too loong\n"), std::string::npos);
  EXPECT_EQ(user[10] >> 6, 10);
  EXPECT_EQ(user[11], 0);
  build_method_order();
  fill_default_selectors();
}

}  // namespace
