#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/search/finder_call.h"
#include "headless/headless_host.h"
#include "tests/fast_fixture.h"
#include "tests/test_data.h"
#include "tests/kept_words.h"

namespace {

struct Recorded {
  int target;
  u32 flags;
  std::string text;
  std::vector<int> elims;
  std::vector<int> assigns;
};

// The paths recorded so far, read back from the path store: the target, the
// finder's flags, the step text and the eliminations and assignments FIND
// keeps per path.
std::vector<Recorded> recorded() {
  std::vector<Recorded> out;
  for (int n = 0; n < g_path_count && n < LISTED_PATHS; n++) {
    const PathRecord& p = g_paths[n];
    Recorded r{p.chain_tail, p.flags & PATH_FINDER_BITS, g_path_texts[n], {}, {}};
    for (int x = 0; x < NCANDS; x++) {
      if (p.cand_result[x] & KILL_OUTSIDE) r.elims.push_back(x);
      if (p.cand_result[x] & KILL_ASSIGNED) r.assigns.push_back(x);
    }
    out.push_back(r);
  }
  return out;
}

void clear_recorded() {
  g_path_count = 0;
  g_cur_path = 0;
}

u64 g_fake_ticks;
u64 jumping_clock() { return g_fake_ticks += 8000000000ull; }

class FastFinders : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    init_fast_tables();
    headless_reset();
    g_search_mem_ready = 1;
    g_stop_request = 0;
    g_record_mode = 0;
    g_finder_mode = FINDER_PSTEP;
    g_finder_truth_exclude = 0;
    g_finder_single_digit = 0;
    g_finder_skip_singles = 0;
    g_finder_loop_mode = 0;
    g_pstep_group_links = g_pstep_internal_loops = g_pstep_overlap_truths = 0;
    g_finder_no_complex_links = g_finder_no_complex_search = g_finder_internal_loops = 0;
    g_finder_new_cands_step = g_finder_new_cands_link = 0;
    g_finder_perm_min = 1;
    g_finder_perm_max = 20;
    g_fperm_fish_stage = g_fperm_als_stage = 0;
    g_solve_step = 0;
    g_path_count = 0;
    // Paths are recorded as FIND records them, without refinement.
    g_find_mode = 1;
    g_rank0_only = 0;
    g_stage_id = STAGE_IDLE;
    clear_recorded();
    g_finder_clock = read_tick;
    std::memset(g_fast_digits, 0, sizeof g_fast_digits);
    std::memset(g_fast_masks, 0, sizeof g_fast_masks);
  }
  void TearDown() override {
    g_find_mode = 0;
    g_finder_clock = read_tick;
    // Recording marks the paths' results on the board and fills the store:
    // an empty store, as the painters and the path commands expect it.
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    for (int n = 0; n < g_path_count && n < MAX_PATHa; n++) std::memset(&g_paths[n], 0, sizeof g_paths[n]);
    std::memset(g_path_setbits, 0, sizeof g_path_setbits);
    reset_paths();
    g_finder_mode = 0;
    g_record_mode = 0;
    g_stop_request = 1;
  }
  // A grid of the given live candidates only.
  static void live(std::initializer_list<int> cands) {
    std::memset(g_fast_masks, 0, sizeof g_fast_masks);
    for (int x : cands) g_fast_masks[x / 9] |= (u16)(1 << (x % 9));
    compress_candidates(COMPRESS_NODES);
  }
  // r1c1 digit 1 leaves column 5 only r5c5, which sees both places of box 6
  // (column and box truths only). No set but box 6 has only those two places
  // open, and none is empty from the start.
  static void column_and_box() {
    g_finder_truth_exclude = EXCLUDE_CELL | EXCLUDE_ROW_DIGIT;
    live({rcd(1, 1, 1), rcd(1, 5, 1), rcd(1, 5, 2), rcd(2, 6, 1), rcd(5, 5, 1), rcd(5, 7, 1), rcd(5, 8, 1),
          rcd(5, 7, 2), rcd(5, 8, 2), rcd(8, 7, 1), rcd(9, 8, 1)});
  }
  // r1c1 digit 1 against two columns of digit 1 that cross rows 1 and 5:
  // two truths prove it false, one does not (cell and box truths left out).
  static void two_columns() {
    g_finder_truth_exclude = EXCLUDE_CELL | EXCLUDE_BOX_DIGIT;
    live({rcd(1, 1, 1), rcd(1, 5, 1), rcd(1, 8, 1), rcd(5, 5, 1), rcd(5, 8, 1)});
  }
};

// ---- Texts -----------------------------------------------------------------

TEST_F(FastFinders, EliminationText) {
  EXPECT_STREQ(cand_elim_text(rcd(1, 2, 3)), "r1c2 <> 3");
  EXPECT_STREQ(cand_elim_text(rcd(9, 9, 9)), "r9c9 <> 9");
  EXPECT_STREQ(cand_elim_text(-1), "r9c9 <> 9");
}

TEST_F(FastFinders, SetMemberTexts) {
  live({rcd(4, 2, 7), rcd(4, 3, 7), rcd(6, 1, 7), rcd(4, 2, 1), rcd(4, 9, 7)});
  struct Case {
    int family, set;
    const char* text;
    int count;
  } cases[] = {
      {0, 9 * 3 + 6, "c239", 3},             // row 4 digit 7: columns
      {1, 81 + 9 * 1 + 6, "r4", 1},          // column 2 digit 7: rows
      {2, 162 + 9 * 3 + 1, "n17", 2},        // r4c2: digits
      {3, 243 + 9 * 3 + 6, "a237", 3},       // box 4 digit 7: positions
      {0, 9 * 8 + 8, "-", 0},                // empty
  };
  for (const Case& c : cases) {
    char out[16];
    int len = format_set_members(out, c.family, 1, g_fast_set_bits[c.set]);
    EXPECT_STREQ(out, c.text) << c.set;
    EXPECT_EQ(len, (int)std::strlen(c.text));
    EXPECT_EQ(g_set_member_counts[1], c.count);
  }
}

// ---- One and two truths ----------------------------------------------------

TEST_F(FastFinders, PeersThatEmptyASetAreFoundWithOneTruth) {
  // Box 1 digit 5: r1c1 sees both places of digit 5 in row 2.
  live({rcd(1, 1, 5), rcd(2, 2, 5), rcd(2, 3, 5)});
  int n0 = g_finder_status_count.load();
  EXPECT_EQ(search_pstep(g_fast_index[rcd(1, 1, 5)], 1, 1), 1);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_EQ(recorded()[0].target, rcd(1, 1, 5));
  EXPECT_EQ(recorded()[0].flags, REPORT_OWN_RESULT);
  EXPECT_EQ(recorded()[0].text, "r1c1 <> 5 =  5r2{c23,-,-}");
  EXPECT_EQ(recorded()[0].elims, (std::vector<int>{rcd(1, 1, 5)}));
  EXPECT_EQ(g_finder_truths[0], 9 * 1 + 4);
  EXPECT_EQ(g_finder_truths[1], rcd(1, 1, 5));
  // The budget ran out: no status line.
  EXPECT_EQ(g_finder_status_count.load(), n0);
}

TEST_F(FastFinders, EveryKernelFindsTheOneTruthPath) {
  for (int kernel : {FINDER_PRANK, FINDER_PSTEP, FINDER_FPERM}) {
    live({rcd(1, 2, 3), rcd(2, 1, 3), rcd(2, 3, 3), rcd(5, 1, 3)});
    clear_recorded();
    int t = g_fast_index[rcd(1, 2, 3)];
    int r = kernel == FINDER_PRANK ? search_prank(t, 1, 1)
                                   : kernel == FINDER_PSTEP ? search_pstep(t, 1, 1) : search_fperm(t, 1, 1);
    EXPECT_EQ(r, 1) << kernel;
    ASSERT_FALSE(recorded().empty()) << kernel;
    EXPECT_EQ(recorded()[0].text.rfind("r1c2 <> 3 = ", 0), 0u) << recorded()[0].text;
    EXPECT_EQ(recorded()[0].text.back(), '}') << recorded()[0].text;
    EXPECT_EQ(recorded()[0].elims.front(), rcd(1, 2, 3)) << kernel;
  }
}

TEST_F(FastFinders, AForcedLinkLeadsToTheSecondTruth) {
  two_columns();
  int t = g_fast_index[rcd(1, 1, 1)];
  int n0 = g_finder_status_count.load();
  EXPECT_EQ(search_pstep(t, 1, 1), 0);
  EXPECT_EQ(g_finder_status_count.load(), n0 + 1);
  char expected[FINDER_STATUS_SIZE];
  std::snprintf(expected, sizeof expected,
                "PSTEP  L%-2d step %-2d %s(%3d,%3d) find %-2d elim %-2d asgn %-2d max: Z %-6d P %-5d Q %-3d\n", 1, 0,
                "r1c1 <> 1", 0, 0, 1, g_kill, g_assign_count, g_fperm_max_final, g_fperm_max_index, g_dlx_perm_max);
  EXPECT_STREQ(finder_status_text(), expected);
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(search_pstep(t, 2, 1), 2);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_EQ(recorded()[0].text, "r1c1 <> 1 =  1c5{r1,-,r5} - 1c8{r5,r1,-}");
  EXPECT_EQ(g_finder_link_cand[0], g_fast_index[rcd(5, 5, 1)]);
  // A larger budget finds the mirrored path too, which the store refuses as
  // the same truths, and then reports exhaustion.
  clear_recorded();
  EXPECT_EQ(search_pstep(t, 2, 5), 2);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_STREQ(g_step_text, "r1c1 <> 1 =  1c8{r1,-,r5} - 1c5{r5,r1,-}");
  EXPECT_EQ(g_finder_status_count.load(), n0 + 2);
  EXPECT_EQ(std::string(finder_status_text()).substr(0, 38), "PSTEP  L2  step 0  r1c1 <> 1(  0,  0) ");
  // Of the budget of 5 only the stored path was used.
  EXPECT_EQ(std::string(finder_status_text()).substr(38, 8), "find 4  ");
}

// The status line's numbers, each field as printf would pad it: below ten,
// at the edges of the short forms, past them, wider than the field and
// negative.
TEST_F(FastFinders, TheStatusLinePadsEveryNumberAsPrintfWould) {
  two_columns();
  EXPECT_EQ(search_pstep(g_fast_index[rcd(1, 1, 1)], 1, 1), 0);
  const int kill = g_kill, assigns = g_assign_count, final_perms = g_fperm_max_final,
            max_index = g_fperm_max_index, dlx = g_dlx_perm_max;
  const int cases[][5] = {{0, 0, 0, 0, 0},           {9, 10, 99, 100, 999},       {1000, 12, 123456, 54321, 4321},
                          {-5, -10, -999, -1000, -1}, {7, 1234567, 1000000, 99999, 1}};
  for (const auto& c : cases) {
    g_kill = c[0];
    g_assign_count = c[1];
    g_fperm_max_final = c[2];
    g_fperm_max_index = c[3];
    g_dlx_perm_max = c[4];
    write_status("FPERM");
    char expected[FINDER_STATUS_SIZE];
    std::snprintf(expected, sizeof expected,
                  "FPERM  L%-2d step %-2d %s(%3d,%3d) find %-2d elim %-2d asgn %-2d max: Z %-6d P %-5d Q %-3d\n", 1,
                  g_solve_step, "r1c1 <> 1", 0, 0, 1, c[0], c[1], c[2], c[3], c[4]);
    EXPECT_STREQ(finder_status_text(), expected) << c[0] << " " << c[1] << " " << c[2];
  }
  g_kill = kill;
  g_assign_count = assigns;
  g_fperm_max_final = final_perms;
  g_fperm_max_index = max_index;
  g_dlx_perm_max = dlx;
}

// Column truths only. With r1c1 true, column 5 leaves r4c5 or r7c5; column
// 7's only place r4c7 sees r4c5 alone, so r7c5 is true and takes r8c6, which
// column 6 does without: r1c1, r4c7, r7c5, r2c6 fill every column, and no
// path of any length may refute r1c1.
TEST_F(FastFinders, AnOpenEntryLeftUnmatchedIsForcedNotAContradiction) {
  g_finder_truth_exclude = EXCLUDE_ROW_DIGIT | EXCLUDE_CELL | EXCLUDE_BOX_DIGIT;
  live({rcd(1, 1, 1), rcd(1, 5, 1), rcd(4, 5, 1), rcd(7, 5, 1), rcd(4, 7, 1), rcd(8, 6, 1), rcd(2, 6, 1)});
  std::memset(g_prank_kinds, 0, sizeof g_prank_kinds);
  int t = g_fast_index[rcd(1, 1, 1)];
  for (int L = 1; L <= 4; L++) EXPECT_EQ(search_prank(t, L, 1), 0) << L;
  EXPECT_GT(g_prank_kinds[PRANK_FORCED], 0);
  EXPECT_TRUE(recorded().empty());
}

// Column truths only. With r1c1 true, column 5 leaves r4c5 or r7c5; of
// column 7, r4c7 sees r4c5 and r9c7 sees neither, so r9c7 or r7c5 is true and
// only what both eliminate goes: nothing. Taking r9c7's peers r8c9 and r9c9
// would empty column 9, yet r1c1, r7c5, r4c7, r8c9 fill every column.
TEST_F(FastFinders, AMemberMatchingNoEntryEliminatesOnlyWhatBothCasesDo) {
  g_finder_truth_exclude = EXCLUDE_ROW_DIGIT | EXCLUDE_CELL | EXCLUDE_BOX_DIGIT;
  live({rcd(1, 1, 1), rcd(1, 5, 1), rcd(4, 5, 1), rcd(7, 5, 1), rcd(4, 7, 1), rcd(9, 7, 1), rcd(8, 9, 1),
        rcd(9, 9, 1)});
  std::memset(g_prank_kinds, 0, sizeof g_prank_kinds);
  int t = g_fast_index[rcd(1, 1, 1)];
  for (int L = 1; L <= 4; L++) EXPECT_EQ(search_prank(t, L, 1), 0) << L;
  EXPECT_GT(g_prank_kinds[PRANK_UNMATCHED_FORCED], 0);
  EXPECT_TRUE(recorded().empty());
}

// The status line is written field by field: its bytes are printf's for
// numbers of any width and sign.
TEST_F(FastFinders, StatusLineKeepsItsFormatForWideAndNegativeNumbers) {
  two_columns();
  int t = g_fast_index[rcd(1, 1, 1)];
  struct Case {
    int step, kill, assigns, final_perms, max_index, dlx_max;
  } cases[] = {{0, 0, 0, 0, 0, 0},
               {-3, 123, -1, 1234567, 99999, -2147483647 - 1},
               {255, 7, 12, -5, 100000, 2147483647},
               {9, 10, 99, 999999, 12345, 1000}};
  int saved_step = g_solve_step;
  for (const Case& c : cases) {
    g_solve_step = c.step;
    g_kill = c.kill;
    g_assign_count = c.assigns;
    g_fperm_max_final = c.final_perms;
    g_fperm_max_index = c.max_index;
    g_dlx_perm_max = c.dlx_max;
    int n0 = g_finder_status_count.load();
    ASSERT_EQ(search_pstep(t, 1, 3), 0);
    ASSERT_EQ(g_finder_status_count.load(), n0 + 1);
    char expected[FINDER_STATUS_SIZE];
    std::snprintf(expected, sizeof expected,
                  "PSTEP  L%-2d step %-2d %s(%3d,%3d) find %-2d elim %-2d asgn %-2d max: Z %-6d P %-5d Q %-3d\n", 1,
                  c.step, "r1c1 <> 1", t, rcd(1, 1, 1), 3, c.kill, c.assigns, c.final_perms, c.max_index, c.dlx_max);
    EXPECT_STREQ(finder_status_text(), expected);
  }
  g_solve_step = saved_step;
  g_kill = g_assign_count = g_fperm_max_final = g_fperm_max_index = g_dlx_perm_max = 0;
}

TEST_F(FastFinders, PermutationsProveTheTwoColumnLogic) {
  two_columns();
  int t = g_fast_index[rcd(1, 1, 1)];
  EXPECT_EQ(search_fperm(t, 1, 1), 0);
  EXPECT_EQ(search_fperm(t, 2, 1), 2);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_EQ(recorded()[0].elims, (std::vector<int>{rcd(1, 1, 1)}));
  EXPECT_EQ(recorded()[0].flags, REPORT_OWN_RESULT);
  EXPECT_EQ(g_fperm_final_perms, 2);
  EXPECT_EQ(recorded()[0].text, "r1c1 <> 1 =  1c5{r1,-,r5} : 1c8{r5,r1,-}");
  EXPECT_EQ(std::string(finder_status_text()).substr(0, 5), "FPERM");
}

// What the last report handed up, copied while the hook ran.
struct Handed {
  std::vector<int> truths, links, elims, assigns;
  std::string text;
  int target, reported_elims, reported_assigns, final_perms, growth;
  u32 flags;
};
std::vector<Handed> s_handed;

int take_path(const FoundPath& f) {
  Handed h{{}, {}, {}, {}, f.text, f.target, f.reported_elims, f.reported_assigns, f.final_perms, f.growth,
           f.flags};
  h.truths.assign(f.truths, f.truths + f.levels + 1);
  for (int M = 0; M < f.levels; M++)
    for (const i16* l : {f.link_cand, f.link_aux, f.link_aux2}) h.links.push_back(l[M]);
  h.elims.assign(f.result.elims, f.result.elims + f.result.elim_count);
  h.assigns.assign(f.result.assigns, f.result.assigns + f.result.assign_count);
  s_handed.push_back(h);
  return record_path(f);
}

// A found path goes up in one value: its sets and target, each level's links,
// the result lists, the finder's counts and the step text.
TEST_F(FastFinders, AReportHandsTheWholePathUpInOneValue) {
  KeptWord<int (*)(const FoundPath&)> kept_hook(g_hooks.finder_report);
  g_hooks.finder_report = take_path;
  const int t1 = rcd(1, 1, 1);
  struct Case {
    const char* what;
    void (*grid)();
    int kernel, new_cands;
    std::vector<int> truths, elims, assigns;
  } cases[] = {
      // A propagation path eliminates its target alone.
      {"PSTEP", two_columns, FINDER_PSTEP, 0, {117, 144, t1}, {t1}, {}},
      {"FPERM", two_columns, FINDER_FPERM, 0, {117, 144, t1}, {t1}, {}},
      // The final evaluation's own lists.
      {"FPERM's own result", column_and_box, FINDER_FPERM, 1, {117, 288, t1},
       {t1, rcd(1, 5, 2), rcd(2, 6, 1), rcd(5, 5, 1)}, {rcd(1, 5, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear_recorded();
    s_handed.clear();
    c.grid();
    g_finder_new_cands_step = c.new_cands;
    const int t = g_fast_index[t1];
    const int found = c.kernel == FINDER_PSTEP ? search_pstep(t, 2, 1) : search_fperm(t, 2, 1);
    ASSERT_EQ(found, 2);
    ASSERT_EQ(s_handed.size(), 1u);
    ASSERT_EQ(recorded().size(), 1u);
    const Handed& h = s_handed[0];
    EXPECT_EQ(h.truths, c.truths);
    EXPECT_EQ(h.target, t1);
    EXPECT_EQ(h.flags, REPORT_OWN_RESULT);
    std::vector<int> elims = h.elims;
    std::sort(elims.begin(), elims.end());
    std::vector<int> expected = c.elims;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(elims, expected);
    EXPECT_EQ(recorded()[0].elims, expected);
    EXPECT_EQ(h.assigns, c.assigns);
    EXPECT_EQ(recorded()[0].assigns, c.assigns);
    EXPECT_EQ(h.reported_elims, (int)c.elims.size());
    EXPECT_EQ(h.reported_assigns, (int)c.assigns.size());
    EXPECT_EQ(h.final_perms, g_fperm_final_perms);
    EXPECT_EQ(h.growth, g_fperm_growth);
    EXPECT_EQ(h.text, g_step_text);
    EXPECT_EQ(h.text, recorded()[0].text);
    std::vector<int> links;
    for (int M = 0; M < 2; M++)
      for (const i16* l : {g_finder_link_cand, g_finder_link_aux, g_finder_link_aux2}) links.push_back(l[M]);
    EXPECT_EQ(h.links, links);
  }
  g_finder_new_cands_step = 0;
}

TEST_F(FastFinders, PermutationsEmptyASetThroughBothItsOpenPlaces) {
  // With one new candidate a truth, box 6 cannot be the first.
  column_and_box();
  g_finder_new_cands_step = 1;
  int t = g_fast_index[rcd(1, 1, 1)];
  EXPECT_EQ(search_fperm(t, 1, 1), 0);
  EXPECT_EQ(search_fperm(t, 2, 1), 2);
  ASSERT_EQ(recorded().size(), 1u);
  // Row 5 then holds its digit in box 6: r5c5 goes too, r1c5 is 1, and r2c6
  // and r1c5's 2 go with it.
  EXPECT_EQ(recorded()[0].elims, (std::vector<int>{rcd(1, 1, 1), rcd(1, 5, 2), rcd(2, 6, 1), rcd(5, 5, 1)}));
  EXPECT_EQ(recorded()[0].text, "r1c1 <> 1 =  1c5{r1,-,r5} : 1b6{a45,-,-}");
}

TEST_F(FastFinders, ARootLevelKeptForOneCapIsMadeAgainForAnother) {
  // Box 6, with two places open, is a first truth under a cap of two new
  // candidates and not under one: a search under one cap after one under the
  // other finds and counts what a first search does.
  struct Outcome {
    int found;
    u64 steps;
    size_t paths;
    bool operator==(const Outcome&) const = default;
  };
  const auto search = [](int step) {
    g_finder_new_cands_step = step;
    clear_recorded();
    const u64 steps = g_finder_steps;
    const int found = search_fperm(g_fast_index[rcd(1, 1, 1)], 2, 5);
    return Outcome{found, g_finder_steps - steps, recorded().size()};
  };
  for (int first : {1, 2}) {
    const int second = 3 - first;
    column_and_box();
    const Outcome alone = search(second);
    column_and_box();
    search(first);
    EXPECT_EQ(search(second), alone) << first;
  }
}

TEST_F(FastFinders, ARejectedPathKeepsTheBudget) {
  two_columns();
  int t = g_fast_index[rcd(1, 1, 1)];
  // Stored once: both orders of the two columns are refused from then on.
  EXPECT_EQ(search_pstep(t, 2, 1), 2);
  ASSERT_EQ(g_path_count, 1);
  int n0 = g_finder_status_count.load();
  EXPECT_EQ(search_pstep(t, 2, 1), 2);
  EXPECT_EQ(g_path_count, 1);
  // Neither refusal used the budget of 1: the search ran to exhaustion.
  EXPECT_EQ(g_finder_status_count.load(), n0 + 1);
  EXPECT_STREQ(g_step_text, "r1c1 <> 1 =  1c8{r1,-,r5} - 1c5{r5,r1,-}");
  EXPECT_EQ(report_path(rcd(1, 1, 1), 0), 0);
}

TEST_F(FastFinders, RatingRunsRecordNothing) {
  two_columns();
  g_record_mode = RECORD_RATING;
  g_step_text[0] = 0;
  EXPECT_EQ(search_pstep(g_fast_index[rcd(1, 1, 1)], 2, 1), 2);
  EXPECT_TRUE(recorded().empty());
  EXPECT_STREQ(g_step_text, "");
}

TEST_F(FastFinders, AFullPathStoreEndsTheCallWithoutAStopRequest) {
  two_columns();
  // Stored paths of more truths than any found here.
  for (int n = 0; n <= FINDER_PATH_LIMIT; n++) g_paths[n].base_count = 99;
  g_path_count = FINDER_PATH_LIMIT + 1;
  EXPECT_EQ(search_pstep(g_fast_index[rcd(1, 1, 1)], 2, 10), 2);
  EXPECT_EQ(g_path_count, FINDER_PATH_LIMIT + 2);
  EXPECT_EQ(g_finder_paths_full, 1);
  EXPECT_EQ(g_stop_request.load(), 0);
  g_path_count = 0;
  EXPECT_EQ(search_pstep(g_fast_index[rcd(1, 1, 1)], 2, 10), 2);
  EXPECT_EQ(g_finder_paths_full, 0);
}

TEST_F(FastFinders, TheTruthCounterRunsPastThirtyTwoBits) {
  two_columns();
  const u64 start = (u64)INT32_MAX;
  g_finder_steps = start;
  int t = g_fast_index[rcd(1, 1, 1)];
  EXPECT_EQ(search_pstep(t, 2, 1), 2);
  const u64 after_pstep = g_finder_steps;
  EXPECT_GT(after_pstep, start);
  g_finder_steps = 0;
  clear_recorded();
  g_path_count = 0;
  search_pstep(t, 2, 1);
  EXPECT_EQ(g_finder_steps, after_pstep - start);
  g_finder_steps = 0;
}

TEST_F(FastFinders, AStopRequestEndsEveryKernel) {
  two_columns();
  g_stop_request = 1;
  int t = g_fast_index[rcd(1, 1, 1)];
  EXPECT_EQ(search_pstep(t, 2, 1), 0);
  EXPECT_EQ(search_prank(t, 2, 1), 0);
  EXPECT_EQ(search_fperm(t, 2, 1), 0);
  EXPECT_TRUE(recorded().empty());
  // Stopped after the search: the path text is written but not recorded.
  g_finder_depth = 0;
  g_finder_truths[0] = 117;
  EXPECT_EQ(report_path(rcd(1, 1, 1), 0), 1);
  EXPECT_TRUE(recorded().empty());
}

TEST_F(FastFinders, AFullStoreRefusesThePathAndStopsTheSearch) {
  two_columns();
  g_path_count = MAX_PATHa;
  g_finder_depth = 0;
  g_finder_truths[0] = 117;
  EXPECT_EQ(report_path(rcd(1, 1, 1), 0), 0);
  EXPECT_EQ(g_path_count, MAX_PATHa);
  EXPECT_EQ(g_stop_request.load(), 1);
  EXPECT_NE(headless_log_text().find("Paths limit = 4999\n"), std::string::npos);
  g_path_count = 0;
}

TEST_F(FastFinders, FpermStopsAtItsOwnTimeCap) {
  two_columns();
  g_finder_clock = jumping_clock;
  double ticks = g_solve_ticks;
  int n0 = g_finder_status_count.load();
  EXPECT_EQ(search_fperm(g_fast_index[rcd(1, 1, 1)], 2, 1), 0);
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(g_finder_status_count.load(), n0 + 1);
  // The caller alone adds to the solve time.
  EXPECT_EQ(g_solve_ticks, ticks);
}

TEST_F(FastFinders, SingleDigitTruthsOnly) {
  // The only proof uses the cell r2c2, which is not of the target's digit.
  live({rcd(1, 1, 5), rcd(2, 2, 5), rcd(2, 2, 7), rcd(2, 9, 7)});
  g_finder_truth_exclude = EXCLUDE_ROW_DIGIT | EXCLUDE_COL_DIGIT | EXCLUDE_BOX_DIGIT;
  int t = g_fast_index[rcd(1, 1, 5)];
  EXPECT_EQ(search_pstep(t, 2, 1), 2);
  g_finder_single_digit = 1;
  EXPECT_EQ(search_pstep(t, 2, 1), 0);
}

TEST_F(FastFinders, KernelsGiveUpWhenTheMemoryNeverGetsReady) {
  two_columns();
  g_search_mem_ready = 0;
  EXPECT_EQ(search_pstep(g_fast_index[rcd(1, 1, 1)], 2, 1), 0);
  EXPECT_EQ(search_fperm(g_fast_index[rcd(1, 1, 1)], 2, 1), 0);
  EXPECT_NE(headless_log_text().find("finder: search memory not ready\n"), std::string::npos);
  g_search_mem_ready = 1;
}

// In the ALS stage a level that has tried its own list goes on with its
// parent's: more truths are tried, and what the plain search proves stays
// proved.
TEST_F(FastFinders, AlsStageLevelsTakeOverTheParentsList) {
  std::vector<CorpusPuzzle> corpus = load_corpus(20);
  g_finder_mode = FINDER_FPERM;
  g_finder_perm_max = 30;
  long steps[2] = {0, 0};
  int proved[2] = {0, 0};
  int used = 0;
  for (const CorpusPuzzle& p : corpus) {
    solver_from_text(p.givens.c_str());
    compress_candidates(0);
    if (fast_singles() < 0 || compress_candidates(COMPRESS_NODES) <= 0) continue;
    used++;
    for (int als = 0; als < 2; als++) {
      g_fperm_als_stage = als;
      for (int i = 0; i < g_fast_count; i++) {
        int x = g_fast_cand[i];
        if (p.solution[x / 9] - '1' == x % 9) continue;
        g_finder_steps = 0;
        clear_recorded();
        int r = search_fperm(i, 3, 1);
        steps[als] += g_finder_steps;
        proved[als] += r != 0;
      }
    }
  }
  g_fperm_als_stage = 0;
  ASSERT_GE(used, 5);
  EXPECT_GT(steps[1], steps[0]);
  EXPECT_GE(proved[1], proved[0]);
}

// ---- Sweeps on worker threads ----------------------------------------------

// What one call of a sweep gave: its result, the truths it placed, its
// status line and the paths it recorded.
struct SweepCall {
  int result;
  u64 truths;
  std::string status;
  std::vector<std::string> paths;
  bool operator==(const SweepCall& o) const {
    return result == o.result && truths == o.truths && status == o.status && paths == o.paths;
  }
};

void PrintTo(const SweepCall& c, std::ostream* os) {
  *os << "result " << c.result << " truths " << c.truths << " status " << c.status << " paths " << c.paths.size();
}

// Every live candidate of the grid in turn at one size, budgets 1 to 3 by
// turns, one call after another or as a sweep on workers.
std::vector<SweepCall> sweep_calls(int size, int workers) {
  std::vector<int> cands;
  for (int i = 0; i < g_fast_count; i++) cands.push_back(g_fast_cand[i]);
  // The status line shows the last result and the maxima of earlier calls.
  g_fperm_growth = g_fperm_max_index = g_fperm_max_final = 0;
  g_kill = g_assign_count = 0;
  g_finder_workers = workers;
  const bool sweep = workers > 0 && fperm_sweep_begin(cands.data(), (int)cands.size(), size);
  std::vector<SweepCall> out;
  for (int k = 0; k < (int)cands.size(); k++) {
    const u64 before = g_finder_steps;
    const int budget = 1 + k % 3;
    SweepCall c;
    c.result = sweep ? fperm_sweep_call(k, budget) : search_fperm(g_fast_index[cands[k]], size, budget);
    c.truths = g_finder_steps - before;
    c.status = finder_status_text();
    for (const Recorded& r : recorded()) c.paths.push_back(r.text);
    clear_recorded();
    out.push_back(c);
  }
  if (sweep) fperm_sweep_end();
  g_finder_workers = 0;
  EXPECT_EQ(sweep, workers > 0);
  return out;
}

// The grid after singles of a corpus puzzle they leave unsolved.
bool unsolved_grid(const CorpusPuzzle& p) {
  solver_from_text(p.givens.c_str());
  compress_candidates(0);
  return fast_singles() >= 0 && compress_candidates(COMPRESS_NODES) > 0;
}

TEST_F(FastFinders, ASweepOnWorkersGivesWhatTheCallsInTurnGive) {
  std::vector<CorpusPuzzle> corpus = load_corpus(40);
  g_finder_mode = FINDER_FPERM;
  g_finder_perm_max = 30;
  int paths = 0, puzzles = 0;
  for (const CorpusPuzzle& p : corpus) {
    if (puzzles == 5 || !unsolved_grid(p)) continue;
    puzzles++;
    for (int size : {2, 3}) {
      std::vector<SweepCall> one_by_one = sweep_calls(size, 0);
      std::vector<SweepCall> on_workers = sweep_calls(size, 3);
      ASSERT_EQ(one_by_one.size(), on_workers.size());
      for (size_t k = 0; k < one_by_one.size(); k++) {
        EXPECT_EQ(on_workers[k], one_by_one[k]) << p.givens << " size " << size << " target " << k;
        paths += (int)one_by_one[k].paths.size();
      }
    }
  }
  ASSERT_EQ(puzzles, 5);
  // Enough paths that calls ended at their budgets.
  EXPECT_GT(paths, 20);
}

TEST_F(FastFinders, AStopRequestEndsASweepOnWorkers) {
  std::vector<CorpusPuzzle> corpus = load_corpus(40);
  size_t n = 0;
  while (n < corpus.size() && !unsolved_grid(corpus[n])) n++;
  ASSERT_LT(n, corpus.size());
  g_finder_mode = FINDER_FPERM;
  g_finder_perm_max = 30;
  std::vector<int> cands;
  for (int i = 0; i < g_fast_count; i++) cands.push_back(g_fast_cand[i]);
  g_finder_workers = 3;
  ASSERT_TRUE(fperm_sweep_begin(cands.data(), (int)cands.size(), 4));
  fperm_sweep_call(0, 1);
  g_stop_request = 1;
  // Every later call ends at once, as a stopped search does.
  const int n0 = g_path_count;
  for (int k = 1; k < (int)cands.size(); k++) fperm_sweep_call(k, 1);
  EXPECT_EQ(g_path_count, n0);
  fperm_sweep_end();
  g_finder_workers = 0;
  g_stop_request = 0;
  // The workers are idle again: a sweep after it runs as before.
  clear_recorded();
  EXPECT_EQ(sweep_calls(2, 3), sweep_calls(2, 0));
}

// ---- Soundness over the corpus ---------------------------------------------

struct OracleCase {
  const char* name;
  int kernel;
  int max_size;
  int puzzles;
  int als_stage;
  // Minimal puzzles thinned from random grids instead of the corpus.
  int thinned;
};

void PrintTo(const OracleCase& c, std::ostream* os) {
  *os << c.name << " up to " << c.max_size << " truths over " << c.puzzles << " puzzles";
}

class FinderOracle : public FastFinders, public ::testing::WithParamInterface<OracleCase> {};

TEST_P(FinderOracle, NoTrueCandidateIsEliminatedAndNoFalseOneAssigned) {
  const OracleCase& oc = GetParam();
  std::vector<CorpusPuzzle> corpus;
  if (oc.thinned) {
    seed_random(0x51ab1e);
    for (int n = 0; n < 4 * oc.puzzles && (int)corpus.size() < oc.puzzles; n++) {
      CorpusPuzzle p;
      if (thinned_random_grid(0, &p)) corpus.push_back(p);
    }
  } else {
    corpus = load_corpus(oc.puzzles);
  }
  ASSERT_EQ((int)corpus.size(), oc.puzzles);
  g_finder_mode = oc.kernel;
  g_pstep_group_links = 1;
  g_finder_perm_max = 30;
  g_fperm_als_stage = oc.als_stage;
  int searched = 0, found = 0, used = 0, assigned = 0;
  std::memset(g_prank_kinds, 0, sizeof g_prank_kinds);
  // PRANK's ways of meeting the open entries taken while searching targets
  // true in the solution, where any unsound one would refute the target.
  long kinds_on_true[PRANK_KINDS] = {};
  for (const CorpusPuzzle& p : corpus) {
    solver_from_text(p.givens.c_str());
    compress_candidates(0);
    if (fast_singles() < 0) continue;
    if (compress_candidates(COMPRESS_NODES) <= 0) continue;
    used++;
    const std::string& sol = p.solution;
    auto is_true = [&](int x) { return sol[x / 9] - '1' == x % 9; };
    for (int i = 0; i < g_fast_count; i++) {
      int x = g_fast_cand[i];
      for (int L = 1; L <= oc.max_size; L++) {
        clear_recorded();
        i32 kinds_before[PRANK_KINDS];
        std::memcpy(kinds_before, g_prank_kinds, sizeof kinds_before);
        int r = oc.kernel == FINDER_PRANK ? search_prank(i, L, 1)
                : oc.kernel == FINDER_PSTEP ? search_pstep(i, L, 1)
                                            : search_fperm(i, L, 1);
        searched++;
        if (is_true(x)) {
          ASSERT_EQ(r, 0) << oc.name << " " << p.givens << " " << cand_elim_text(x) << " L" << L;
          for (int k = 0; k < PRANK_KINDS; k++) kinds_on_true[k] += g_prank_kinds[k] - kinds_before[k];
        }
        std::vector<Recorded> found_paths = recorded();
        for (const Recorded& rec : found_paths) {
          bool has_target = false;
          for (int e : rec.elims) {
            ASSERT_FALSE(is_true(e)) << oc.name << " " << p.givens << " " << rec.text;
            has_target |= e == x;
          }
          ASSERT_TRUE(has_target) << rec.text;
          for (int a : rec.assigns) {
            ASSERT_TRUE(is_true(a)) << oc.name << " " << p.givens << " " << rec.text << " assigns "
                                    << cand_elim_text(a);
            assigned++;
          }
        }
        if (r) {
          found++;
          break;
        }
      }
    }
  }
  // Most of the corpus fits the index after singles, and every kernel finds
  // something to check.
  EXPECT_GE(used, oc.thinned ? oc.puzzles / 10 : 200);
  EXPECT_GT(found, used) << searched;
  // The permutation kernel also assigns: those are checked too.
  if (oc.kernel == FINDER_FPERM) {
    EXPECT_GT(assigned, 0);
  }
  std::printf("%s: %d puzzles, %d searches, %d candidates proved false, %d assignments\n", oc.name, used,
              searched, found, assigned);
  if (oc.kernel == FINDER_PRANK) {
    // Every way a truth meets the open entries was taken, on false targets
    // and on true ones.
    std::printf("PRANK open entries:");
    for (int k = 0; k < PRANK_KINDS; k++) {
      std::printf(" %d (%ld on true targets)", g_prank_kinds[k], kinds_on_true[k]);
      EXPECT_GT(g_prank_kinds[k] - kinds_on_true[k], 0) << "kind " << k;
      EXPECT_GT(kinds_on_true[k], 0) << "kind " << k;
    }
    std::printf("\n");
  }
  g_fperm_als_stage = 0;
}

INSTANTIATE_TEST_SUITE_P(Corpus, FinderOracle,
                         ::testing::Values(OracleCase{"PSTEP", FINDER_PSTEP, 6, 500, 0, 0},
                                           OracleCase{"PRANK", FINDER_PRANK, 6, 500, 0, 0},
                                           OracleCase{"PRANK_THINNED", FINDER_PRANK, 6, 80, 0, 1},
                                           OracleCase{"FPERM", FINDER_FPERM, 4, 500, 0, 0},
                                           OracleCase{"FPERM_ALS", FINDER_FPERM, 4, 500, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The solver window copies the progress line on its own thread while the
// engine posts new ones: every copy is one posting's line, never numbers of
// two.
TEST(FinderProgress, ACopyTakenWhileLinesArePostedIsOnePostingsLine) {
  std::atomic<bool> done{false};
  const int before = g_finder_status_count.load();
  std::thread engine([&] {
    for (int i = 0; i < 20000; i++)
      post_finder_status("FPERM", {i % 50, i, i % NCANDS, i % 1000, i % NCANDS, i, i, i, i, i, i});
    done = true;
  });
  int copies = 0, last_count = before;
  while (!done.load() || copies < 10) {
    char line[FINDER_STATUS_SIZE];
    const int count = finder_status_copy(line, sizeof line);
    EXPECT_GE(count, last_count);
    last_count = count;
    int size, step, row, col, digit, target, cand, budget, kill, assigns, z, p, q;
    const int fields =
        std::sscanf(line, "FPERM  L%d step %d r%dc%d <> %d(%d,%d) find %d elim %d asgn %d max: Z %d P %d Q %d", &size,
                    &step, &row, &col, &digit, &target, &cand, &budget, &kill, &assigns, &z, &p, &q);
    if (count == before) continue;  // none of these postings yet
    if (fields != 13) {
      ADD_FAILURE() << line;
      break;
    }
    const int named = (row - 1) * 81 + (col - 1) * 9 + digit - 1;
    EXPECT_EQ(size, step % 50) << line;
    EXPECT_EQ(named, step % NCANDS) << line;
    EXPECT_EQ(cand, step % NCANDS) << line;
    EXPECT_EQ(target, step % 1000) << line;
    for (int v : {budget, kill, assigns, z, p, q}) EXPECT_EQ(v, step) << line;
    if (::testing::Test::HasFailure()) break;
    copies++;
  }
  engine.join();
  char line[FINDER_STATUS_SIZE];
  finder_status_copy(line, sizeof line);
  EXPECT_STREQ(line, finder_status_text());
  EXPECT_STREQ(line,
               "FPERM  L49 step 19999 r4c9 <> 2(999,316) find 19999 elim 19999 asgn 19999 max: Z 19999  P 19999 Q "
               "19999\n");
}

}  // namespace
