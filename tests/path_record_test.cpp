#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/solver_defaults.h"
#include "headless/headless_host.h"
#include "tests/fast_fixture.h"
#include "tests/test_data.h"
#include "tests/test_puzzle.h"
#include "tests/kept_words.h"

namespace {

class PathRecording : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    solver_defaults();
    g_logic_opts = 0;
    g_shs_active_options = 0;
    g_shs_skip_unchecked = 0;
    g_finder_mode = FINDER_PSTEP;
    g_rank0_only = 0;
    g_stop_request = 0;
    // A run zeroes these at its set-up; record_path called alone does not.
    g_recorded_count = 0;
    g_uccc = 0;
    reset_paths();
  }
  void TearDown() override {
    g_finder_hook = nullptr;
    g_finder_mode = 0;
    g_find_mode = 0;
    g_record_mode = 0;
    g_logic_opts = 0;
    g_stop_request = 1;
    std::memset(g_set_flags, 0, sizeof g_set_flags);
    fill_default_selectors();
    build_method_order();
    reset_paths();
  }
  // Method id's slot becomes slot, holding the given selector state.
  static void place_method(int id, int slot, int state) {
    g_method_slot[id] = slot;
    u16 v = g_selector_active[slot].load();
    g_selector_active[slot] = (u16)((v & ~SLOT_STATE_MASK) | state);
  }
  // A finder's path of the given sets (then the target) whose result is the
  // one elimination given, as a plain target path is reported.
  static FoundPath found_path(const i16* truths, int levels, const i16* elim, const char* text, int growth) {
    FoundPath f{};
    f.truths = truths;
    f.levels = levels;
    f.result = {elim, 1, nullptr, 0};
    f.text = text;
    f.target = truths[levels];
    f.flags = REPORT_OWN_RESULT;
    f.reported_elims = 1;
    f.growth = growth;
    return f;
  }
  static void load(const char* givens) {
    std::memset(g_grid, 0, sizeof g_grid);
    load_givens(givens);
    g_solution_count = count_solutions(2);
    rebuild_model();
  }
};

TEST_F(PathRecording, RatingKeyTable) {
  struct Case {
    const char* what;
    int state;
    bool counts;
    int elims, assigns;
    i64 key;
  } cases[] = {
      {"two truths at slot 5", METHOD_FIND, false, 3, 1, 0x5000405},
      {"a priority method is keyed lower", METHOD_PRIORITY, false, 3, 1, 0x4C00405},
      {"result counts join the key", METHOD_FIND, true, 3, 1, 0x5041C05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place_method(110, 5, c.state);
    g_logic_opts = c.counts ? (u32)LOGIC_RATE_COUNTS : 0u;
    PathRecord p{};
    p.base_count = 2;
    p.method = 110;
    p.elim_count = (i16)c.elims;
    p.assign_count = (i16)c.assigns;
    path_rating_key(&p);
    EXPECT_EQ(p.key, c.key);
    EXPECT_TRUE(p.flags & PATH_KEYED);
  }
}

TEST_F(PathRecording, KeysOfLargePathsKeepTheirOrder) {
  place_method(110, 5, METHOD_FIND);
  PathRecord a{}, b{};
  a.method = b.method = 110;
  a.base_count = 63;
  b.base_count = 64;
  // 64 truths pass 2^31: a 32-bit key would wrap below the 63-truth key.
  EXPECT_GT(rating_key_of(&b), 0x7fffffffLL);
  EXPECT_LT(rating_key_of(&a), rating_key_of(&b));
}

TEST_F(PathRecording, TopNAverage) {
  struct Case {
    std::vector<std::pair<int, int>> bins;  // bin, count
    int n;
    double avg;
  } cases[] = {
      {{{5, 1}, {4, 1}}, 3, 4.5},
      {{}, 3, 0.0},
      {{{5, 1}, {4, 1}}, 1, 5.0},
      {{{3, 2}, {7, 1}}, 2, 5.0},
      {{{3, 2}, {7, 1}}, 3, 13.0 / 3},
      {{{0, 5}, {2, 1}}, 3, 2.0},  // bin 0 counts nothing
      {{{31, 1}, {2, 4}}, 1, 31.0},
  };
  for (const Case& c : cases) {
    int h[RATING_BINS] = {};
    for (auto [bin, count] : c.bins) h[bin] = count;
    EXPECT_DOUBLE_EQ(top_n_average(h, c.n), c.avg) << c.n;
  }
}

TEST_F(PathRecording, LetterCodeOfANameUpperCasesTwoLetters) {
  EXPECT_EQ(name_letter_code("X-Wing"), 11309);
  EXPECT_EQ(name_letter_code("x-wing"), 11309);
  EXPECT_EQ(name_letter_code("sk"), 'S' * 128 + 'K');
  EXPECT_EQ(name_letter_code(""), 0);
}

TEST_F(PathRecording, FindOrderIsKeyLettersTargetThenPath) {
  PathSortKey a{100, 10, 4, 50, 0}, b = a;
  EXPECT_EQ(compare_path_keys(&a, &b), 0);
  b.path = 3;  // all else equal: the lower path number first
  EXPECT_GT(compare_path_keys(&a, &b), 0);
  EXPECT_LT(compare_path_keys(&b, &a), 0);
  b.target = 49;
  b.path = 9;
  EXPECT_GT(compare_path_keys(&a, &b), 0);
  b.letters = 11;
  EXPECT_LT(compare_path_keys(&a, &b), 0);
  b.key = 99;
  EXPECT_GT(compare_path_keys(&a, &b), 0);

  // Three stored paths: one more truth loses; equal keys go by name.
  place_method(110, 5, METHOD_FIND);
  g_path_count = 3;
  const int truths[3] = {3, 2, 2};
  const char* names[3] = {"Alpha", "Zulu", "Echo"};
  for (int n = 0; n < 3; n++) {
    g_paths[n] = PathRecord{};
    g_paths[n].base_count = (i16)truths[n];
    g_paths[n].method = 110;
    g_paths[n].chain_tail = (i16)(10 + n);
    std::snprintf(g_path_names[n], PATH_NAME_SIZE, "%s", names[n]);
  }
  EXPECT_EQ(sort_found_paths(), 3);
  EXPECT_EQ(g_sort_keys[0].path, 2);
  EXPECT_EQ(g_sort_keys[1].path, 1);
  EXPECT_EQ(g_sort_keys[2].path, 0);
  EXPECT_EQ(g_cur_path, 2);
}

TEST_F(PathRecording, RatingOfSinglesOnlyAndAmbiguousPuzzlesIsZero) {
  std::string singles = kSolution;
  for (int cell : {0, 10, 20, 30, 40}) singles[cell] = '0';
  std::string twice = kSolution;
  // Two unique rectangles opened: four solutions.
  for (int cell : {6, 7, 78, 79, 54, 62, 63, 71}) twice[cell] = '0';
  struct Case {
    std::string givens;
    bool unique;
  } cases[] = {{singles, true}, {twice, false}};
  for (const Case& c : cases) {
    load(c.givens.c_str());
    if (c.unique)
      ASSERT_EQ(g_solution_count, 1) << c.givens;
    else
      ASSERT_GE(g_solution_count, 2) << c.givens;
    u8 before[NCANDS];
    std::memcpy(before, g_grid, NCANDS);
    g_record_mode = RECORD_REFINE;
    EXPECT_EQ(rate_puzzle(kSolution), 0.0) << c.givens;
    EXPECT_EQ(std::memcmp(before, g_grid, NCANDS), 0);
    EXPECT_EQ(g_record_mode, RECORD_REFINE);
  }
}

// SOLVE ends this puzzle with "No Path...", and no step of the rating's sizes
// removes a candidate from it either.
const char kNoPathPuzzle[] =
    "100007090030020008009600500005300900010080002600004000300000010040000007007000300";

TEST_F(PathRecording, ARatingThatCannotFinishIsNotRated) {
  load(kNoPathPuzzle);
  ASSERT_EQ(g_solution_count, 1);
  std::string solution;
  for (int cell = 0; cell < 81; cell++) solution += (char)('0' + g_bt_solutions[0][cell]);
  u8 before[NCANDS];
  std::memcpy(before, g_grid, NCANDS);
  double r = rate_puzzle(solution.c_str());
  EXPECT_EQ(r, RATING_NONE);
  EXPECT_EQ(std::memcmp(before, g_grid, NCANDS), 0);
  struct Case {
    double rating;
    const char* text;
  } cases[] = {{r, "not rated"}, {0.0, "0.00"}, {3.456, "3.46"}, {12.0, "12.00"}};
  for (const Case& c : cases) {
    char text[16];
    format_rating(text, (int)sizeof text, "%4.2f", c.rating);
    EXPECT_STREQ(text, c.text) << c.rating;
  }
}

TEST_F(PathRecording, CorpusRatingsAreStepSizes) {
  int rated = 0;
  for (const CorpusPuzzle& p : load_corpus(12)) {
    load(p.givens.c_str());
    u8 before[NCANDS];
    std::memcpy(before, g_grid, NCANDS);
    double r = rate_puzzle(p.solution.c_str());
    EXPECT_EQ(std::memcmp(before, g_grid, NCANDS), 0);
    // More candidates than the fast index takes, or singles alone.
    if (r == RATING_NONE || r == 0.0) continue;
    EXPECT_EQ(r, (double)(int)r) << p.givens;
    EXPECT_GE(r, 1.0);
    EXPECT_LE(r, (double)RATING_MAX_SIZE);
    rated++;
  }
  EXPECT_GE(rated, 6);
}

// The x-wing of digit 1 in rows 1 and 5, columns 2 and 7, with r3c2 and r8c7
// to remove. The finder hands over the two truths alone.
TEST_F(PathRecording, ARefinedPathIsReducedEvaluatedNamedAndDescribed) {
  std::memset(g_grid, 0, sizeof g_grid);
  for (int cand : {rcd(1, 2, 1), rcd(1, 7, 1), rcd(5, 2, 1), rcd(5, 7, 1), rcd(3, 2, 1), rcd(8, 7, 1)}) {
    g_grid[cand] = GRID_LIVE;
    g_grid[cand + 3] = GRID_LIVE;
  }
  rebuild_model();
  // Rows 1 and 5 of digit 1, then the target.
  const i16 truths[] = {0, 36, (i16)rcd(3, 2, 1)};
  const i16 target[] = {(i16)rcd(3, 2, 1)};
  g_record_mode = RECORD_REFINE;
  g_find_mode = 1;
  g_stage_id = STAGE_IDLE;
  ASSERT_EQ(record_path(found_path(truths, 2, target, "r3c2 <> 1 = ", 7)), 1);
  ASSERT_EQ(g_path_count, 1);
  const PathRecord& p = g_paths[0];
  ASSERT_EQ(p.cover_count, 2);
  std::vector<int> covers(g_cover_lists + p.cover_list, g_cover_lists + p.cover_list + 2);
  std::sort(covers.begin(), covers.end());
  EXPECT_EQ(covers, (std::vector<int>{81 + 9 * 1, 81 + 9 * 6}));  // columns 2 and 7, digit 1
  EXPECT_EQ(p.rank, 0);
  EXPECT_EQ(p.chain_tail, rcd(3, 2, 1));
  EXPECT_TRUE(p.flags & PATH_KEYED);
  EXPECT_EQ(p.key, (i32)rating_key_of(&p));
  EXPECT_STREQ(g_path_names[0], "X-Wing, Rows r15/c27 ");
  EXPECT_EQ(g_path_truth_counts[0], 2);
  EXPECT_EQ(g_path_perm_counts[0], 7);
  EXPECT_STREQ(g_path_texts[0], "r3c2 <> 1 = ");
  // Both eliminations of the evaluated logic, not only the target.
  EXPECT_EQ(p.cand_result[rcd(3, 2, 1)], KILL_OUTSIDE);
  EXPECT_EQ(p.cand_result[rcd(8, 7, 1)], KILL_OUTSIDE);
  EXPECT_STREQ(g_path_desc[0], "r3c2<>1, r8c7<>1  ");
  EXPECT_EQ(g_recorded_count, 1);
}

TEST_F(PathRecording, RankZeroOnlyDropsRankOneLogic) {
  // The skyscraper of digit 1: rows 1 and 5, linked through column 2.
  std::memset(g_grid, 0, sizeof g_grid);
  for (int cand : {rcd(1, 2, 1), rcd(1, 5, 1), rcd(5, 2, 1), rcd(5, 6, 1), rcd(2, 6, 1)}) {
    g_grid[cand] = GRID_LIVE;
    g_grid[cand + 3] = GRID_LIVE;
  }
  rebuild_model();
  for (int only : {0, 2}) {
    reset_paths();
    g_path_count = 0;
    g_rank0_only = only;
    const i16 truths[] = {0, 36, (i16)rcd(2, 6, 1)};
    const i16 target[] = {(i16)rcd(2, 6, 1)};
    g_record_mode = RECORD_REFINE;
    int kept = record_path(found_path(truths, 2, target, "", 1));
    EXPECT_EQ(kept, only ? 0 : 1) << only;
    EXPECT_EQ(g_path_count, only ? 0 : 1) << only;
    if (!only) {
      EXPECT_EQ(g_paths[0].rank, 1);
    }
  }
}

// A path recorded without refinement takes everything from the value it is
// handed: the finder's words hold another path, which must leave no trace.
TEST_F(PathRecording, APathIsRecordedFromTheValueHandedUp) {
  std::memset(g_grid, 0, sizeof g_grid);
  for (int cand : {rcd(1, 2, 1), rcd(3, 2, 1), rcd(8, 7, 1), rcd(9, 9, 9), rcd(9, 9, 8)}) {
    g_grid[cand] = GRID_LIVE;
    g_grid[cand + (cand % 9 < 8 ? 1 : -1)] = GRID_LIVE;
  }
  rebuild_model();
  g_finder_depth = 0;
  g_finder_truths[0] = 120;
  g_finder_truths[1] = (i16)rcd(9, 9, 9);
  g_elim_list[0] = (i16)rcd(9, 9, 9);
  g_kill = 1;
  g_assign_list[1] = (i16)rcd(9, 9, 8);
  g_assign_count = 1;
  std::snprintf(g_step_text, sizeof g_step_text, "%s", "another path");
  g_report_elims = g_report_assigns = 77;
  g_fperm_final_perms = g_fperm_growth = 66;
  g_record_mode = 0;
  g_find_mode = 1;
  g_stage_id = STAGE_IDLE;

  // Three truths, then the target; two eliminations and one assignment.
  const i16 truths[] = {0, 36, 90, (i16)rcd(3, 2, 1)};
  const i16 elims[] = {(i16)rcd(3, 2, 1), (i16)rcd(8, 7, 1)};
  const i16 assigns[] = {(i16)rcd(1, 2, 1)};
  FoundPath f{};
  f.truths = truths;
  f.levels = 3;
  f.result = {elims, 2, assigns, 1};
  f.text = "r3c2 <> 1 = three truths";
  f.target = truths[3];
  f.flags = REPORT_OWN_RESULT | REPORT_LARGE;
  f.reported_elims = 2;
  f.reported_assigns = 1;
  f.final_perms = 12;
  f.growth = 5;
  ASSERT_EQ(record_path(f), 1);
  ASSERT_EQ(g_path_count, 1);
  const PathRecord& p = g_paths[0];
  ASSERT_EQ(p.base_count, 3);
  ASSERT_EQ(p.chain_count, 3);
  EXPECT_EQ(std::vector<int>(p.truth_chain, p.truth_chain + 3), (std::vector<int>{0, 36, 90}));
  EXPECT_EQ(p.chain_tail, rcd(3, 2, 1));
  EXPECT_EQ(p.flags & PATH_FINDER_BITS, REPORT_OWN_RESULT | REPORT_LARGE);
  EXPECT_EQ(p.finder_values[0], 2);
  EXPECT_EQ(p.finder_values[1], 1);
  EXPECT_EQ(p.finder_extra, 12);
  EXPECT_EQ(p.finder_limit, 5);
  EXPECT_EQ(g_path_perm_counts[0], 5);
  EXPECT_STREQ(g_path_names[0], "Complex Logic");
  EXPECT_STREQ(g_path_texts[0], "r3c2 <> 1 = three truths");
  std::vector<int> killed, placed;
  for (int x = 0; x < NCANDS; x++) {
    if (p.cand_result[x] == KILL_OUTSIDE) killed.push_back(x);
    if (p.cand_result[x] == KILL_ASSIGNED) placed.push_back(x);
  }
  EXPECT_EQ(killed, (std::vector<int>{rcd(3, 2, 1), rcd(8, 7, 1)}));
  EXPECT_EQ(placed, (std::vector<int>{rcd(1, 2, 1)}));
  EXPECT_EQ(std::memcmp(g_logic_marks, p.cand_result, NCANDS), 0);
  EXPECT_STREQ(g_path_desc[0], "r3c2<>1, r8c7<>1, r1c2=1  ");
  EXPECT_EQ(g_recorded_count, 1);
  g_kill = g_assign_count = 0;
  g_report_elims = g_report_assigns = g_fperm_final_perms = g_fperm_growth = 0;
  g_step_text[0] = 0;
}

// ---- The staged schedule over a finder that records its calls ------------

struct Call {
  int stage, size, finder, budget, sizes, exclude, fish, als, rank0, loops;
  // The rest of the stage table's parameters as the finder saw them.
  int single_digit, no_complex_links, no_complex_search, internal_loops, cands_step, cands_link,
      perm_min, perm_max, group_links, pstep_loops, overlap;
};

std::vector<Call> s_calls;
// A path is "found" at this size (first call of each stage at the size).
int s_hit_size;
// Paths stored per call at s_hit_size in stage s_hit_stage (0: any stage).
int s_hit_stage;
bool s_hit_every_call;

int recording_finder(int index, int size, int budget) {
  (void)index;
  Call c{g_stage_id, size, g_active_finder, budget, g_finder_truth_sizes, g_finder_truth_exclude,
         g_fperm_fish_stage, g_fperm_als_stage, g_rank0_only, g_finder_loop_mode,
         g_finder_single_digit, g_finder_no_complex_links, g_finder_no_complex_search,
         g_finder_internal_loops, g_finder_new_cands_step, g_finder_new_cands_link,
         g_finder_perm_min, g_finder_perm_max, g_pstep_group_links, g_pstep_internal_loops,
         g_pstep_overlap_truths};
  bool first = s_calls.empty() || s_calls.back().stage != c.stage || s_calls.back().size != size;
  s_calls.push_back(c);
  if (size != s_hit_size || (s_hit_stage && g_stage_id != s_hit_stage)) return 0;
  if (!first && !s_hit_every_call) return 0;
  g_path_count++;
  return size;
}

class StagedSchedule : public PathRecording {
 protected:
  void SetUp() override {
    PathRecording::SetUp();
    std::vector<CorpusPuzzle> corpus = load_corpus(1);
    ASSERT_EQ(corpus.size(), 1u);
    load(corpus[0].givens.c_str());
    std::memset(g_solution, 0, sizeof g_solution);
    grid_to_solver();
    ASSERT_GE(compress_candidates(3), 0);
    g_finder_hook = recording_finder;
    s_calls.clear();
    s_hit_size = 0;
    s_hit_stage = 0;
    s_hit_every_call = false;
    g_stage_enable_wings = g_stage_enable_fish = g_stage_enable_als = 0;
    g_stage_enable_family8 = g_stage_enable_loops = 0;
    g_marked_only = 0;
    g_finder_loop_mode = 0;
    g_path_count = 0;
    g_cur_path = 0;
  }
  // Stage and size of each run of calls, in order.
  static std::vector<std::pair<int, int>> sweeps() {
    std::vector<std::pair<int, int>> v;
    for (const Call& c : s_calls)
      if (v.empty() || v.back() != std::make_pair(c.stage, c.size)) v.push_back({c.stage, c.size});
    return v;
  }
  static const Call* first_call(int stage) {
    for (const Call& c : s_calls)
      if (c.stage == stage) return &c;
    return nullptr;
  }
};

TEST_F(StagedSchedule, WithoutFamiliesOnlyTheLateStagesRun) {
  EXPECT_EQ(staged_find(1), 0);
  std::vector<std::pair<int, int>> want;
  for (int i = 1; i <= 50; i++) {
    if (i <= 12) want.push_back({21, i});
    if (i >= 8 && i <= 19)
      for (int s = 22; s <= 25; s++) want.push_back({s, i});
  }
  EXPECT_EQ(sweeps(), want);
  struct Param {
    int stage, exclude, perm_max;
  } params[] = {{21, 0, 4}, {22, 11, 33}, {23, 7, 100}, {24, 12, 100}, {25, 0, 100}};
  for (const Param& p : params) {
    const Call* c = first_call(p.stage);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->finder, FINDER_FPERM) << p.stage;
    EXPECT_EQ(c->sizes, TRUTH_SIZES_1_TO_5) << p.stage;
    EXPECT_EQ(c->exclude, p.exclude) << p.stage;
  }
  EXPECT_EQ(g_stage_id, STAGE_IDLE);
}

// The stage table: per row its stage, the schedule sizes it runs at, the
// sizes it sweeps there, and its parameters. Stage 4 is PSTEP: its FPERM
// columns are empty and its PSTEP words are fixed.
struct StageRow {
  int stage, from, to;  // schedule sizes i the row holds for
  bool loops;           // a loop stage (run instead of stages 21-25)
  int finder, sizes, exclude, single_digit, no_complex_links, no_complex_search, internal_loops,
      cands_step, cands_link, perm_min, perm_max;
  int swept_to;  // 0: the sweep is i..i; else its upper end, at most i
};
const StageRow kStageTable[] = {
    {1, 3, 3, false, FINDER_FPERM, 126, 0, 0, 0, 1, 1, 3, 2, 3, 4, 0},
    {2, 2, 9, false, FINDER_FPERM, 60, 4, 1, 0, 0, 0, 3, 2, 1, 4, 6},
    {3, 3, 50, false, FINDER_FPERM, 60, 11, 0, 0, 1, 0, 3, 2, 1, 4, 0},
    {4, 3, 50, false, FINDER_PSTEP, 124, 0, 0, -1, -1, -1, -1, -1, -1, -1, 0},
    {10, 8, 12, true, FINDER_FPERM, 62, 0, 0, 1, 1, 0, 2, 1, 3, 40, 0},
    {11, 8, 19, true, FINDER_FPERM, 62, 11, 0, 1, 1, 1, 3, 3, 2, 100, 0},
    {12, 8, 19, true, FINDER_FPERM, 62, 7, 0, 1, 1, 1, 3, 3, 2, 100, 0},
    {13, 8, 19, true, FINDER_FPERM, 62, 12, 0, 1, 1, 1, 3, 3, 2, 100, 0},
    {14, 8, 12, true, FINDER_FPERM, 62, 0, 0, 1, 1, 0, 3, 3, 3, 100, 0},
    {15, 12, 19, true, FINDER_FPERM, 62, 0, 0, 1, 1, 0, 3, 3, 3, 177, 0},
    {15, 20, 50, true, FINDER_FPERM, 62, 0, 0, 1, 1, 1, 3, 3, 8, 500, 0},
    {21, 1, 12, false, FINDER_FPERM, 62, 0, 0, 0, 1, 0, 2, 1, 3, 4, 0},
    {22, 8, 19, false, FINDER_FPERM, 62, 11, 0, 1, 1, 1, 3, 3, 2, 33, 0},
    {23, 8, 19, false, FINDER_FPERM, 62, 7, 0, 1, 1, 1, 3, 4, 1, 100, 0},
    {24, 8, 19, false, FINDER_FPERM, 62, 12, 0, 1, 1, 1, 3, 4, 1, 100, 0},
    {25, 8, 19, false, FINDER_FPERM, 62, 0, 0, 1, 1, 0, 3, 2, 2, 100, 0},
};

// The (stage, size) runs the table asks for at sizes 1..50 when no stage
// finds a path: each row at the schedule sizes it holds for, sweeping i up to
// its upper end (stage 2: at most 6, so nothing at 7-9).
std::vector<std::pair<int, int>> table_sweeps(bool loop_stages) {
  std::vector<std::pair<int, int>> v;
  for (int i = 1; i <= 50; i++) {
    bool loops_here = loop_stages && i >= 8;
    for (const StageRow& r : kStageTable) {
      if (i < r.from || i > r.to) continue;
      if (r.stage < 10 && loop_stages) continue;  // their families are off
      if (r.stage >= 10 && r.loops != loops_here) continue;
      int last = r.swept_to ? std::min(i, r.swept_to) : i;
      for (int s = i; s <= last; s++) v.push_back({r.stage, s});
    }
  }
  return v;
}

const StageRow* row_of(const Call& c) {
  for (const StageRow& r : kStageTable)
    if (r.stage == c.stage && c.size >= r.from && c.size <= r.to) return &r;
  return nullptr;
}

TEST_F(StagedSchedule, EveryCallHasItsStageTableRow) {
  for (bool loop_stages : {false, true}) {
    SCOPED_TRACE(loop_stages ? "loop stages" : "family stages");
    s_calls.clear();
    g_path_count = 0;
    g_stage_enable_wings = g_stage_enable_fish = g_stage_enable_als = g_stage_enable_family8 =
        loop_stages ? 0 : 1;
    g_stage_enable_loops = loop_stages ? 1 : 0;
    staged_find(1);
    ASSERT_FALSE(s_calls.empty());
    EXPECT_EQ(sweeps(), table_sweeps(loop_stages));
    for (const Call& c : s_calls) {
      SCOPED_TRACE(testing::Message() << "stage " << c.stage << " size " << c.size);
      const StageRow* r = row_of(c);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(c.finder, r->finder);
      EXPECT_EQ(c.sizes, r->sizes);
      EXPECT_EQ(c.exclude, r->exclude);
      EXPECT_EQ(c.single_digit, r->single_digit);
      if (r->finder == FINDER_PSTEP) {
        EXPECT_EQ(c.group_links, 1);
        EXPECT_EQ(c.pstep_loops, 0);
        EXPECT_EQ(c.overlap, 0);
        if (HasFailure()) return;
        continue;
      }
      EXPECT_EQ(c.no_complex_links, r->no_complex_links);
      EXPECT_EQ(c.no_complex_search, r->no_complex_search);
      EXPECT_EQ(c.internal_loops, r->internal_loops);
      EXPECT_EQ(c.cands_step, r->cands_step);
      EXPECT_EQ(c.cands_link, r->cands_link);
      EXPECT_EQ(c.perm_min, r->perm_min);
      EXPECT_EQ(c.perm_max, r->perm_max);
      // One call that differs says it all.
      if (HasFailure()) return;
    }
  }
  g_stage_enable_wings = g_stage_enable_fish = g_stage_enable_als = 0;
  g_stage_enable_family8 = g_stage_enable_loops = 0;
}

// Stores a path at every call and, as the kernels do, says so once the store
// holds more than FINDER_PATH_LIMIT paths.
int storing_finder(int index, int size, int budget) {
  recording_finder(index, size, budget);
  g_path_count++;
  g_finder_paths_full = g_path_count > FINDER_PATH_LIMIT;
  return size;
}

TEST_F(StagedSchedule, AFullPathStoreEndsTheSchedule) {
  // "Find More Logic" caps at 100 and "Find Bigger Logic" would go on past a
  // cap once: the full store ends it instead.
  g_shs_active_options = SHS_OPT_B | SHS_OPT_C;
  g_finder_hook = storing_finder;
  EXPECT_EQ(staged_find(1), FINDER_PATH_LIMIT + 1);
  EXPECT_EQ((int)s_calls.size(), FINDER_PATH_LIMIT + 1);
  EXPECT_EQ(g_stage_id, STAGE_IDLE);
  g_shs_active_options = 0;
}

TEST_F(StagedSchedule, FishStageSweepsNoSizeAboveSix) {
  g_stage_enable_fish = 1;
  staged_find(1);
  std::vector<int> sizes;
  for (const Call& c : s_calls) {
    EXPECT_EQ(c.fish, c.stage == 2 ? 1 : 0);
    if (c.stage == 2 && (sizes.empty() || sizes.back() != c.size)) sizes.push_back(c.size);
  }
  EXPECT_EQ(sizes, (std::vector<int>{2, 3, 4, 5, 6}));
  const Call* c = first_call(2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->exclude, 4);
  EXPECT_EQ(c->sizes, TRUTH_SIZES_2_TO_5);
}

TEST_F(StagedSchedule, FirstPathsNarrowTheSizeLimit) {
  for (bool bigger : {false, true}) {
    SCOPED_TRACE(bigger);
    s_calls.clear();
    g_path_count = 0;
    g_shs_active_options = bigger ? (u32)SHS_OPT_C : 0u;
    s_hit_size = 4;
    EXPECT_EQ(staged_find(1), 1);
    int largest = 0;
    for (const Call& c : s_calls) largest = c.size > largest ? c.size : largest;
    EXPECT_EQ(largest, bigger ? 6 : 4);
  }
}

TEST_F(StagedSchedule, SolveStepSweepsTheSmallStagesWithACapOfThree) {
  g_stage_enable_fish = 1;
  s_hit_size = 2;
  s_hit_stage = 2;
  s_hit_every_call = true;
  EXPECT_EQ(staged_find(0), 3);
  std::vector<int> budgets;
  for (const Call& c : s_calls)
    if (c.stage == 2) budgets.push_back(c.budget);
  EXPECT_EQ(budgets, (std::vector<int>{3, 2, 1}));
  // The cap in force is 100 again for stage 21 at the same size; the limit
  // is now size 2, so nothing larger runs.
  const Call* late = nullptr;
  for (const Call& c : s_calls)
    if (c.stage == 21 && c.size == 2 && !late) late = &c;
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->budget, STAGE_MORE_CAP - 3);
  for (const Call& c : s_calls) EXPECT_LE(c.size, 2);
}

TEST_F(StagedSchedule, LoopStagesReplaceTheLateStagesFromSizeEight) {
  g_stage_enable_loops = 1;
  staged_find(1);
  std::vector<int> at7, at8, at12, at20;
  for (auto [stage, size] : sweeps()) {
    if (size == 7) at7.push_back(stage);
    if (size == 8) at8.push_back(stage);
    if (size == 12) at12.push_back(stage);
    if (size == 20) at20.push_back(stage);
  }
  EXPECT_EQ(at7, (std::vector<int>{21}));
  EXPECT_EQ(at8, (std::vector<int>{10, 11, 12, 13, 14}));
  EXPECT_EQ(at12, (std::vector<int>{10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(at20, (std::vector<int>{15}));
  for (const Call& c : s_calls) EXPECT_EQ(c.loops, c.stage < 20 ? 2 : 0) << c.stage;
  EXPECT_EQ(g_finder_loop_mode, 0);
}

TEST_F(StagedSchedule, RankZeroBitOnlyWhileTheFamilyEightStageRuns) {
  g_stage_enable_family8 = 1;
  g_rank0_only = 0;
  staged_find(1);
  const Call* c = first_call(4);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->finder, FINDER_PSTEP);
  EXPECT_EQ(c->sizes, TRUTH_SIZES_2_TO_6);
  EXPECT_EQ(c->size, 3);
  for (const Call& k : s_calls) EXPECT_EQ(k.rank0 & 1, k.stage == 4 ? 1 : 0);
  EXPECT_EQ(g_rank0_only, 0);
}

TEST_F(StagedSchedule, ManualScheduleUsesTheUsersSizesAndFamilies) {
  g_stage_enable_fish = 1;
  g_truth_sizes = 0x1e;
  g_defs.shs_truth_select = 1;  // single digit: no cell truths
  g_stage_min_truths = 2;
  g_stage_max_truths = 9;
  manual_find();
  ASSERT_FALSE(s_calls.empty());
  for (const Call& c : s_calls) {
    EXPECT_GE(c.size, 2);
    EXPECT_LE(c.size, 9);
    EXPECT_EQ(c.sizes, 0x1e);
  }
  EXPECT_EQ(first_call(2)->exclude, EXCLUDE_CELL);
  EXPECT_EQ(first_call(21)->exclude, EXCLUDE_CELL);
  EXPECT_EQ(first_call(22)->exclude, EXCLUDE_CELL | 11);
  g_truth_sizes = TRUTH_SIZES_AUTO;
}

int stopping_finder(int, int, int) {
  g_stop_request = 1;
  return 0;
}

// A corpus puzzle that singles do not solve and the fast index takes.
std::string needs_logic() {
  for (const CorpusPuzzle& p : load_corpus(50)) {
    solver_from_text(p.givens.c_str());
    if (fast_singles() == NCELLS) continue;
    int live = 0;
    for (int c = 0; c < NCELLS; c++) live += __builtin_popcount(g_fast_masks[c] & 0x1ff);
    if (live > 0 && live <= MAX_FAST_CANDS) return p.givens;
  }
  return "";
}

// The first call of the first step stores three rated paths of more truths
// than are evaluated, so that each step only removes its target: keys 7, 3
// and 3. Later calls find nothing.
bool s_keyed_stored;
int keyed_paths_finder(int, int size, int) {
  if (s_keyed_stored) return 0;
  s_keyed_stored = true;
  const int* targets;
  int n = collect_targets(&targets);
  if (n < 3) return 0;
  const i32 keys[3] = {7, 3, 3};
  const char* names[3] = {"higher key", "lower key first", "lower key second"};
  for (int k = 0; k < 3; k++) {
    i16 truths[20];
    int count = 15 + k;
    for (int t = 0; t < count; t++) truths[t] = (i16)(9 * t + k);
    if (add_path(truths, nullptr, count, 0, 0) != PATH_STORED) return 0;
    PathRecord& p = g_paths[g_path_count - 1];
    p.flags |= PATH_KEYED;
    p.key = keys[k];
    p.chain_tail = (i16)targets[k];
    std::snprintf(g_path_names[g_path_count - 1], PATH_NAME_SIZE, "%s", names[k]);
  }
  return size;
}

TEST_F(PathRecording, EqualKeysInASolveStepGoToTheLowerPathNumber) {
  std::string givens = needs_logic();
  ASSERT_FALSE(givens.empty());
  load(givens.c_str());
  std::memcpy(g_solution, g_bt_solutions[0], sizeof g_solution);
  g_solver_open = 1;
  step_set_top(0);
  g_finder_mode = 0;
  s_keyed_stored = false;
  g_finder_hook = keyed_paths_finder;
  solve_driver(1);
  EXPECT_TRUE(s_keyed_stored);
  std::vector<std::string> titles;
  for (int k = 0; k < g_step_top; k++) titles.push_back(g_step_panels[k].title);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "path[16] lower key first. "), titles.end())
      << testing::PrintToString(titles);
  for (const std::string& t : titles) {
    EXPECT_EQ(t.find("higher key"), std::string::npos) << t;
    EXPECT_EQ(t.find("lower key second"), std::string::npos) << t;
  }
  step_set_top(0);
  g_solver_open = 0;
}

TEST_F(PathRecording, AStopDuringASolveStepShowsExit) {
  std::string givens = needs_logic();
  ASSERT_FALSE(givens.empty());
  load(givens.c_str());
  std::memcpy(g_solution, g_bt_solutions[0], sizeof g_solution);
  g_solver_open = 1;
  step_set_top(0);
  for (int mode : {0, (int)FINDER_PSTEP}) {
    SCOPED_TRACE(mode);
    g_finder_mode = mode;
    g_finder_hook = stopping_finder;
    solve_driver(1);
    EXPECT_EQ(g_solve_end, SOLVE_END_STOPPED);
    ASSERT_GT(g_step_top, 0);
    EXPECT_STREQ(g_step_panels[g_step_top - 1].title, "path[0] Exit.... ");
    EXPECT_EQ(g_solver_busy.load(), 0);
    EXPECT_EQ(g_stop_request.load(), 1);
    step_set_top(0);
  }
  g_solver_open = 0;
}

}  // namespace

// The desktop's names of the solver's words are the words themselves.
TEST(DesktopNames, NameTheSolverWordsThemselves) {
  EXPECT_EQ(&g_solve_running, &g_solver_busy);
  EXPECT_EQ(&g_list_selected_step, &g_shs_list_mark);
  EXPECT_EQ(&g_path_truths[0], &g_path_truth_counts[0]);
  EXPECT_EQ(&g_shs_found_paths, &g_shs_found_count);
}
