#include <gtest/gtest.h>

#include <cstdio>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "tests/solver_defaults.h"
#include "headless/headless_host.h"
#include "tests/fast_fixture.h"
#include "tests/test_data.h"
#include "tests/test_puzzle.h"
#include "tests/engine_start.h"
#include "tests/wait_for.h"
#include "tests/kept_words.h"

namespace {

class StepSolver : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    solver_defaults();
    g_shs_active_options = 0;
    g_shs_skip_unchecked = 0;
    g_truth_sizes = TRUTH_SIZES_AUTO;
    g_solver_open = 1;
    g_finder_mode = FINDER_PSTEP;
    step_set_top(0);
    g_stop_request = 0;
  }
  void TearDown() override {
    g_solver_open = 0;
    g_finder_mode = 0;
    g_stop_request = 1;
    reset_paths();
  }
  // Loads the puzzle with its solution known.
  static void load(const char* givens) {
    std::memset(g_grid, 0, sizeof g_grid);
    load_givens(givens);
    g_solution_count = count_solutions(2);
    if (g_solution_count == 1)
      std::memcpy(g_solution, g_bt_solutions[0], sizeof g_solution);
    else
      std::memset(g_solution, 0, sizeof g_solution);
    rebuild_model();
    step_set_top(0);
  }
  static std::string solution_text() {
    std::string s;
    for (int i = 0; i < 81; i++) s += (char)('0' + g_solution[i]);
    return s;
  }
  // Live candidates once the givens' singles are placed: above 320 the fast
  // index refuses the grid.
  static int live_after_singles(const char* givens) {
    solver_from_text(givens);
    fast_singles();
    int n = 0;
    for (int c = 0; c < 81; c++) n += __builtin_popcount(g_fast_masks[c] & 0x1ff);
    return n;
  }
  // The saved steps: the last carries the solution flag and the solved grid,
  // and no step removes a candidate that is true in the solution.
  static void expect_solved_steps(const std::string& sol, const std::string& what) {
    ASSERT_GT(g_step_top, 0) << what;
    int last = g_step_top - 1;
    EXPECT_TRUE(g_step_panels[last].kind & 2) << what;
    for (int cell = 0; cell < 81; cell++) {
      int d = sol[cell] - '1';
      for (int k = 0; k < 9; k++) {
        u8 v = g_step_grids[last][9 * cell + k] & 3;
        ASSERT_EQ(v, k == d ? GRID_PLACED : 0) << what << " cell " << cell;
      }
    }
    for (int s = 0; s + 1 <= last; s++)
      for (int x = 0; x < NCANDS; x++) {
        bool was = (g_step_grids[s][x] & 3) != 0, now = (g_step_grids[s + 1][x] & 3) != 0;
        if (was && !now) {
          ASSERT_NE(sol[x / 9] - '1', x % 9) << what << " step " << s << " removed " << x;
        }
      }
  }
};

const char* const kSolvedGrid = kSolution;

// A naked triple of a column whose digit 1 lies in one box (r3c2, r4c2,
// r5c2): its box link removes 1 from r4c3 and r6c1-r6c3 too, and ", Locked"
// says so. Every such step of the solve is sound.
TEST_F(StepSolver, NakedSubsetsWithAnExtraLinkAreLockedAndSound) {
  const char* givens = "023700006800060590900000700000040970307096002000000000500470000000002000080000000";
  load(givens);
  ASSERT_EQ(g_solution_count, 1);
  const std::string sol = solution_text();
  g_finder_mode = 0;
  headless_reset();
  solve_driver(1);
  ASSERT_EQ(g_solve_end, SOLVE_END_SOLUTION);
  expect_solved_steps(sol, givens);
  int locked = 0;
  bool found = false;
  for (int s = 0; s + 1 < g_step_top; s++) {
    const StepPanel& sp = g_step_panels[s];
    if (!std::strstr(sp.title, "Naked Triple , ") || !std::strstr(sp.title, ", Locked")) continue;
    locked++;
    if (std::strcmp(sp.title, "path[3] Naked Triple , Column, Locked. ") != 0) continue;
    // The box's removals outside column 2 (r4c3#1, r6c1#1, r6c3#1).
    const int outside[3] = {rcd(4, 3, 1), rcd(6, 1, 1), rcd(6, 3, 1)};
    bool all = true;
    for (int x : outside) all = all && (g_step_grids[s][x] & 3) && !(g_step_grids[s + 1][x] & 3);
    if (all) found = true;
  }
  EXPECT_GT(locked, 0);
  EXPECT_TRUE(found);
}

TEST_F(StepSolver, AFullGridReturnsAtOnceAndSavesNothing) {
  load(kSolvedGrid);
  int top = g_step_top;
  EXPECT_EQ(solve_driver(1), 0);
  EXPECT_EQ(g_step_top, top);
  EXPECT_EQ(g_solver_busy.load(), 0);
  EXPECT_EQ(g_stop_request.load(), 1);
}

TEST_F(StepSolver, ASinglesOnlyPuzzleSavesSinglesThenSolution) {
  // The solution with a few digits taken out: singles alone finish it.
  std::string givens = kSolution;
  for (int cell : {0, 10, 20, 30, 40, 50, 60, 70, 80}) givens[cell] = '0';
  load(givens.c_str());
  u8 start[NCANDS];
  std::memcpy(start, g_grid, NCANDS);
  solve_driver(1);
  EXPECT_EQ(g_solve_end, SOLVE_END_SOLUTION);
  ASSERT_EQ(g_step_top, 2);
  EXPECT_STREQ(g_step_panels[0].title, "path[1] Singles.... ");
  EXPECT_TRUE(g_step_panels[0].kind & 1);
  EXPECT_STREQ(g_step_panels[0].text, "Single assignments");
  EXPECT_STREQ(g_step_panels[1].title, "path[0] Solution. ");
  expect_solved_steps(kSolution, "singles");
  // The display is back at the start.
  EXPECT_EQ(std::memcmp(g_grid, start, NCANDS), 0);
  EXPECT_EQ(g_step_shown, 0);
}

// A solve that ends without the solution marks its last step: the steps
// before it rate no puzzle. A solved line's last step is the solution.
TEST_F(StepSolver, TheLastStepOfASolveWithoutSolutionIsUnfinished) {
  std::string singles = kSolution;
  for (int cell : {0, 10, 20, 30, 40, 50, 60, 70, 80}) singles[cell] = '0';
  struct Case {
    const char* givens;
    int end;
    const char* title;
    i16 kind;
  } cases[] = {
      {"100007090030020008009600500005300900010080002600004000300000010040000007007000300", SOLVE_END_NO_PATH,
       "path[0] No Path.... ", STEP_KIND_UNFINISHED},
      {singles.c_str(), SOLVE_END_SOLUTION, "path[0] Solution. ", STEP_KIND_SOLUTION},
  };
  g_finder_mode = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    load(c.givens);
    std::memset(&g_paths[0], 0, sizeof g_paths[0]);
    solve_driver(1);
    EXPECT_EQ(g_solve_end, c.end);
    ASSERT_GT(g_step_top, 1);
    const StepPanel& last = g_step_panels[g_step_top - 1];
    EXPECT_STREQ(last.title, c.title);
    EXPECT_EQ(last.kind & (STEP_KIND_SOLUTION | STEP_KIND_UNFINISHED), c.kind);
    for (int k = 0; k + 1 < g_step_top; k++) EXPECT_FALSE(g_step_panels[k].kind & STEP_KIND_UNFINISHED) << k;
    step_set_top(0);
  }
}

// Every solve that stops short of the solution ends on a final step marked
// unfinished, with a line in the log, so that its steps rate no puzzle.
TEST_F(StepSolver, EveryEndingShortOfTheSolutionIsAnUnfinishedStep) {
  struct Case {
    const char* what;
    int end;
    const char* title;
    const char* log;
  } cases[] = {
      {"singles fail", SOLVE_END_SINGLES_FAILED, "path[0] Fail at Singles.... ", "Fail at Singles\n"},
      {"too many candidates", SOLVE_END_TOO_MANY, "path[0] Too many candidates.... ",
       "Solve: more than 320 live candidates\n"},
      {"history full", SOLVE_END_STEPS, "path[0] History full.... ", "Step history full\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int start = 0;
    if (c.end == SOLVE_END_SINGLES_FAILED) {
      std::string givens = kSolution;
      givens[0] = givens[1] = '0';
      load(givens.c_str());
      // r1c1 and r1c2 both left with the 9 alone.
      for (int d = 0; d < 9; d++) {
        g_grid[d] = d == 8 ? GRID_LIVE : 0;
        g_grid[9 + d] = d == 8 ? GRID_LIVE : 0;
      }
      rebuild_model();
    } else if (c.end == SOLVE_END_TOO_MANY) {
      load("100000000000000000000000000000000000000000000000000000000000000000000000000000000");
    } else {
      // A long history before the solve: room for no more than its end.
      load("100007090030020008009600500005300900010080002600004000300000010040000007007000300");
      start = UNDO_SLOTS - 3;
      step_set_top(start);
      step_save(0);
    }
    u8 before[NCANDS];
    std::memcpy(before, g_grid, NCANDS);
    headless_reset();
    solve_driver(1);
    EXPECT_EQ(g_solve_end, c.end);
    ASSERT_GT(g_step_top, start);
    const StepPanel& last = g_step_panels[g_step_top - 1];
    EXPECT_STREQ(last.title, c.title);
    EXPECT_TRUE(last.kind & STEP_KIND_UNFINISHED);
    EXPECT_FALSE(last.kind & STEP_KIND_SOLUTION);
    EXPECT_NE(headless_log_text().find(c.log), std::string::npos) << headless_log_text();
    EXPECT_EQ(headless_log_text().find("past the last slot"), std::string::npos) << headless_log_text();
    EXPECT_EQ(std::memcmp(g_grid, before, NCANDS), 0);
    EXPECT_EQ(g_step_shown, start);
    EXPECT_EQ(g_solver_busy.load(), 0);
    step_set_top(0);
  }
}

TEST_F(StepSolver, MultiSolutionIsLoggedOnlyForTwoOrMore) {
  std::string givens = kSolution;
  givens[0] = givens[40] = '0';
  struct Case {
    int count;
    const char* line;
    const char* not_line;
  } cases[] = {{2, "Multi-solution puzzle\n", "Solution unknown\n"},
               {0, "Solution unknown\n", "Multi-solution puzzle\n"},
               {1, nullptr, "Multi-solution puzzle\n"}};
  for (const Case& c : cases) {
    load(givens.c_str());
    g_solution_count = c.count;
    headless_reset();
    solve_driver(1);
    std::string log = headless_log_text();
    if (c.line) {
      EXPECT_NE(log.find(c.line), std::string::npos) << c.count;
    }
    EXPECT_EQ(log.find(c.not_line), std::string::npos) << c.count;
    EXPECT_EQ(g_solve_end, SOLVE_END_SOLUTION) << c.count;
  }
}

// A direct FIND without auto mode hands each finder call a budget of its own
// (here 50), so the paths of many calls pile up: the hundredth stored path
// ends the whole run, not only the call that stored it.
TEST_F(StepSolver, AHundredStoredPathsEndADirectFind) {
  const DefsRecord defs = g_defs;
  const i32 limit = g_shs_path_limit_run.load();
  g_defs.shs_options &= ~SHS_AUTO;
  g_defs.shs_min_truths = 1;
  g_defs.shs_max_truths = 6;
  g_shs_path_limit_run = 50;
  int full = 0, found = 0;
  for (const CorpusPuzzle& p : load_corpus(12)) {
    if (live_after_singles(p.givens.c_str()) > MAX_FAST_CANDS) continue;
    load(p.givens.c_str());
    solve_driver(0);
    ASSERT_EQ(g_solve_end, SOLVE_END_FOUND) << p.givens;
    found++;
    EXPECT_LE(g_path_count, FINDER_PATH_LIMIT + 1) << p.givens;
    full += g_path_count == FINDER_PATH_LIMIT + 1;
    reset_paths();
  }
  g_defs = defs;
  g_shs_path_limit_run = limit;
  EXPECT_GT(found, 6);
  EXPECT_GT(full, 1);
}

// A manual FIND with no truth size ticked has nothing to search: it says so
// instead of a bare "Found: 0 paths". With sizes 1 to 3 it searches.
TEST_F(StepSolver, AManualFindWithNoTruthSizeSaysWhy) {
  const DefsRecord defs = g_defs;
  g_defs.shs_options &= ~SHS_AUTO;
  g_defs.shs_min_truths = 1;
  g_defs.shs_max_truths = 6;
  const char* why = "Find: no truth size is ticked (\"n Cand. Truth\"), so no path can be found\n";
  struct Case {
    int finder;
    u32 sizes;
    bool told;
  } cases[] = {{0, 0, true}, {FINDER_PSTEP, 0, true}, {0, TRUTH_SIZES_INITIAL, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finder);
    SCOPED_TRACE(c.sizes);
    g_finder_mode = c.finder;
    g_truth_sizes = c.sizes;
    load("100007090030020008009600500005300900010080002600004000300000010040000007007000300");
    headless_reset();
    solve_driver(0);
    EXPECT_EQ(g_solve_end, SOLVE_END_FOUND);
    EXPECT_EQ(headless_log_text().find(why) != std::string::npos, c.told) << headless_log_text();
    if (c.told) {
      EXPECT_EQ(g_shs_found_count, 0);
    } else {
      EXPECT_GT(g_shs_found_count, 0);
    }
    reset_paths();
    step_set_top(0);
  }
  g_defs = defs;
}

struct CorpusRun {
  const char* name;
  int finder;
  int puzzles;
};

void PrintTo(const CorpusRun& c, std::ostream* os) { *os << c.name << " over " << c.puzzles << " puzzles"; }

class SolveCorpus : public StepSolver, public ::testing::WithParamInterface<CorpusRun> {};

TEST_P(SolveCorpus, EveryFittingPuzzleIsSolvedSoundly) {
  const CorpusRun& run = GetParam();
  std::vector<CorpusPuzzle> corpus = load_corpus(run.puzzles);
  ASSERT_EQ((int)corpus.size(), run.puzzles);
  g_finder_mode = run.finder;
  int solved = 0, refused = 0;
  for (const CorpusPuzzle& p : corpus) {
    bool fits = live_after_singles(p.givens.c_str()) <= MAX_FAST_CANDS;
    load(p.givens.c_str());
    ASSERT_EQ(solution_text(), p.solution);
    u8 start[NCANDS];
    std::memcpy(start, g_grid, NCANDS);
    headless_reset();
    solve_driver(1);
    EXPECT_EQ(std::memcmp(g_grid, start, NCANDS), 0) << p.givens;
    EXPECT_EQ(g_solver_busy.load(), 0);
    if (!fits) {
      EXPECT_EQ(g_solve_end, SOLVE_END_TOO_MANY) << p.givens;
      EXPECT_NE(headless_log_text().find("Solve: more than 320 live candidates\n"), std::string::npos);
      refused++;
      continue;
    }
    ASSERT_EQ(g_solve_end, SOLVE_END_SOLUTION) << run.name << " " << p.givens << "\n" << headless_log_text();
    expect_solved_steps(p.solution, p.givens);
    solved++;
  }
  EXPECT_GE(solved, run.puzzles / 3);
  std::printf("%s: %d solved, %d refused (more than 320 candidates)\n", run.name, solved, refused);
}

INSTANTIATE_TEST_SUITE_P(Corpus, SolveCorpus,
                         ::testing::Values(CorpusRun{"PSTEP", FINDER_PSTEP, 300}, CorpusRun{"FPERM", FINDER_FPERM, 300},
                                           CorpusRun{"Staged", 0, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every nth puzzle of the set, the first one included.
std::vector<CorpusPuzzle> sampled_corpus(size_t n) {
  std::vector<std::string> givens = data_lines("puzzles-17clue.txt", true);
  std::vector<std::string> solutions = data_lines("puzzles-17clue.solutions.txt", true);
  std::vector<CorpusPuzzle> out;
  for (size_t i = 0; i < givens.size() && i < solutions.size(); i += n) out.push_back({givens[i], solutions[i]});
  return out;
}

// The candidate a step text names first ("r9c3 <> 8 = ..."), or -1.
int named_target(const char* text) {
  int r, c, d;
  char eq;
  if (std::sscanf(text, "r%1dc%1d <> %1d %c", &r, &c, &d, &eq) != 4 || eq != '=') return -1;
  if (r < 1 || c < 1 || d < 1) return -1;
  return rcd(r, c, d);
}

class StepTexts : public StepSolver, public ::testing::WithParamInterface<CorpusRun> {};

// A step's text belongs to the path the step applied: the candidate it names
// is live when the step is shown and gone at the next step that is not its
// singles (which show the grid the step started from).
TEST_P(StepTexts, TheTargetAStepTextNamesIsOneTheStepRemoves) {
  const CorpusRun& run = GetParam();
  std::vector<CorpusPuzzle> corpus = sampled_corpus(490);
  ASSERT_EQ((int)corpus.size(), run.puzzles);
  g_finder_mode = run.finder;
  int logic_steps = 0;
  for (const CorpusPuzzle& p : corpus) {
    if (live_after_singles(p.givens.c_str()) > MAX_FAST_CANDS) continue;
    load(p.givens.c_str());
    headless_reset();
    solve_driver(1);
    // A kernel that finds no path ends with "No Path...": its steps count too.
    ASSERT_TRUE(g_solve_end == SOLVE_END_SOLUTION || g_solve_end == SOLVE_END_NO_PATH) << run.name << " " << p.givens;
    for (int s = 0; s < g_step_top; s++) {
      const StepPanel& sp = g_step_panels[s];
      int x = named_target(sp.text);
      bool logic = !(sp.kind & 3);
      if (logic && s + 1 < g_step_top) {
        EXPECT_GE(x, 0) << run.name << " " << p.givens << " step " << s << " \"" << sp.title << "\" shows \""
                        << sp.text << "\"";
        logic_steps++;
      }
      if (x < 0) continue;
      int next = s + 1;
      while (next < g_step_top && (g_step_panels[next].kind & 1)) next++;
      ASSERT_LT(next, g_step_top) << run.name << " " << p.givens << " step " << s << " \"" << sp.title
                                  << "\" names " << cand_elim_text(x) << " and is the last step";
      EXPECT_TRUE(g_step_grids[s][x] & GRID_LIVE) << run.name << " " << p.givens << " step " << s;
      EXPECT_FALSE(g_step_grids[next][x] & 3)
          << run.name << " " << p.givens << " step " << s << " \"" << sp.title << "\" shows \"" << sp.text
          << "\" but keeps " << cand_elim_text(x);
    }
  }
  EXPECT_GT(logic_steps, 50) << run.name;
  std::printf("%s: %d logic steps\n", run.name, logic_steps);
}

INSTANTIATE_TEST_SUITE_P(Sampled, StepTexts,
                         ::testing::Values(CorpusRun{"PSTEP", FINDER_PSTEP, 101}, CorpusRun{"PRANK", FINDER_PRANK, 101},
                                           CorpusRun{"FPERM", FINDER_FPERM, 101}, CorpusRun{"Staged", 0, 101}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// FIND and SOLVE sent through the mailbox to the running engine.
class SolverRequests : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    ASSERT_TRUE(start_engine_empty());
    g_finder_mode = FINDER_PSTEP;
    g_solver_open = 1;
  }
  void TearDown() override {
    rabcode(2);
    g_solver_open = 0;
    g_finder_mode = 0;
    std::memset(g_grid, 2, sizeof g_grid);
  }
  // The puzzle goes in while the engine sleeps between polls.
  static void give_puzzle(const char* givens) {
    for (;;) {
      EngineTryLock hold;
      if (!hold.owns()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      // The solver settings a desktop start would read from its files.
      defs_set_defaults(g_defs);
      g_truth_sizes = TRUTH_SIZES_AUTO;
      fill_default_selectors();
      build_method_index();
      build_method_order();
      load_with_solution(givens);
      step_set_top(0);
      return;
    }
  }
  static void request(u32 word) {
    u32 passes = g_pass_count;
    g_request_a = word;
    ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
    ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  }
};

TEST_F(SolverRequests, FindListsSortedPathsAndSolveSolves) {
  std::vector<CorpusPuzzle> corpus = load_corpus(40);
  const CorpusPuzzle* pick = nullptr;
  for (const CorpusPuzzle& p : corpus) {
    solver_from_text(p.givens.c_str());
    int placed = fast_singles(), live = 0;
    for (int c = 0; c < 81; c++) live += __builtin_popcount(g_fast_masks[c] & 0x1ff);
    if (placed != 81 && live <= MAX_FAST_CANDS) {
      pick = &p;
      break;
    }
  }
  ASSERT_NE(pick, nullptr);
  give_puzzle(pick->givens.c_str());
  request(REQA_FIND);
  {
    EngineTryLock hold;
    ASSERT_TRUE(hold.owns());
    EXPECT_EQ(g_solve_kind, 1);
    EXPECT_EQ(g_solve_end, SOLVE_END_FOUND);
    EXPECT_EQ(g_solver_busy.load(), 0);
    EXPECT_EQ(g_stop_request.load(), 1);
    ASSERT_GT(g_path_count, 0);
    EXPECT_EQ(g_shs_found_count, g_path_count);
    EXPECT_EQ(g_cur_path, g_sort_keys[0].path);
    for (int i = 1; i < g_shown_count; i++) EXPECT_LE(compare_path_keys(&g_sort_keys[i - 1], &g_sort_keys[i]), 0);
    // Every listed path removes only candidates false in the solution.
    for (int n = 0; n < g_path_count && n < LISTED_PATHS; n++)
      for (int x = 0; x < NCANDS; x++)
        if (g_paths[n].cand_result[x] & KILL_OUTSIDE) {
          EXPECT_NE(pick->solution[x / 9] - '1', x % 9) << n;
        }
  }
  request(REQA_SOLVE);
  {
    EngineTryLock hold;
    ASSERT_TRUE(hold.owns());
    EXPECT_EQ(g_solve_kind, 2);
    EXPECT_EQ(g_solve_end, SOLVE_END_SOLUTION) << headless_log_text();
    EXPECT_EQ(g_solver_busy.load(), 0);
    EXPECT_EQ(g_stop_request.load(), 1);
    ASSERT_GT(g_step_top, 1);
    EXPECT_TRUE(g_step_panels[g_step_top - 1].kind & 2);
  }
}

// The whole model as a rebuild leaves it; links as the classifier reads them.
struct ModelState {
  i32 bit_count, placed, bit_words, live_sets, no_cands, vset_count, grid_cands;
  i16 cand_bit[NCANDS];
  u8 set_size[NSETS], search_flags[NSETS];
  CandBits set_bits[NSETS];
  u32 list_count[NSETS], list_word[NSETS][BITLIST_MAX], list_mask[NSETS][BITLIST_MAX];
  CandBits peers[NCANDS];
  i16 live_count[NSETS], members[NSETS][9];
  u16 live_mask[NSETS];
  u16 link_count[NCANDS];
  i16 link_partner[NCANDS][MAXLINK], link_set[NCANDS][MAXLINK];
};

void capture_model(ModelState& m) {
  std::memset(&m, 0, sizeof m);
  m.bit_count = g_bit_count;
  m.placed = g_placed_count;
  m.bit_words = g_bit_words;
  m.live_sets = g_live_set_count;
  m.no_cands = g_no_cands;
  m.vset_count = g_vset_count;
  m.grid_cands = g_grid_cand_count;
  std::memcpy(m.cand_bit, g_cand_bit, sizeof m.cand_bit);
  std::memcpy(m.set_size, g_set_size, sizeof m.set_size);
  std::memcpy(m.search_flags, g_set_search_flags, sizeof m.search_flags);
  std::memcpy(m.set_bits, g_set_bits, sizeof m.set_bits);
  std::memcpy(m.peers, g_peer_bits, sizeof m.peers);
  for (int s = 0; s < NSETS; s++) {
    const SetBitList& l = g_set_bitlist[s];
    m.list_count[s] = l.count;
    for (u32 i = 0; i < l.count && i < BITLIST_MAX; i++) {
      m.list_word[s][i] = l.word[i];
      m.list_mask[s][i] = l.mask[i];
    }
    if (s >= NHOUSES) continue;
    m.live_count[s] = g_sets[s].live_count;
    m.live_mask[s] = g_set_live_mask[s];
    for (int i = 0; i < g_sets[s].live_count && i < 9; i++) m.members[s][i] = g_sets[s].member_cands[i];
  }
  for (int k = 0; k < NCANDS; k++) {
    ensure_links(k);
    const CandidateRecord& cr = g_cands[k];
    m.link_count[k] = cr.link_count;
    for (int i = 0; i < cr.link_count && i < MAXLINK; i++) {
      m.link_partner[k][i] = cr.links[i]->cand;
      m.link_set[k][i] = cr.link_sets[i];
    }
  }
}

// SOLVE skips the rebuilds nobody reads and leaves links until they are
// read: afterwards the model is still the one a rebuild of the grid gives,
// after a singles-only solve and after steps, with each finder.
TEST_F(StepSolver, TheModelAfterASolveIsTheGridsRebuiltModel) {
  static ModelState after, rebuilt;
  std::vector<CorpusPuzzle> corpus = load_corpus(12);
  int singles_only = 0, with_steps = 0;
  for (int finder : {0, (int)FINDER_FPERM, (int)FINDER_PSTEP}) {
    g_finder_mode = finder;
    for (const CorpusPuzzle& p : corpus) {
      load(p.givens.c_str());
      solve_driver(1);
      ASSERT_EQ(g_solve_end, SOLVE_END_SOLUTION);
      (g_step_top == 2 ? singles_only : with_steps)++;
      capture_model(after);
      rebuild_model();
      capture_model(rebuilt);
      ASSERT_EQ(std::memcmp(&after, &rebuilt, sizeof after), 0) << p.givens << " finder " << finder;
    }
  }
  EXPECT_GT(singles_only, 0);
  EXPECT_GT(with_steps, 0);
}

// Each saved step shows the live and placed counts of the grid it was found
// on: the grid saved with it, but for the singles that follow a step, saved
// once the step's removals are in the grid. The singles step at the start
// shows the start grid's counts, the solution step the solved grid's.
TEST_F(StepSolver, EveryStepShowsTheCountsOfItsGrid) {
  std::vector<CorpusPuzzle> corpus = load_corpus(12);
  int first_singles = 0, later_singles = 0, found = 0;
  auto counts = [](int slot, int* live, int* placed) {
    *live = *placed = 0;
    for (int k = 0; k < NCANDS; k++) {
      *live += (g_step_grids[slot][k] & GRID_LIVE) != 0;
      *placed += g_step_grids[slot][k] == GRID_PLACED;
    }
  };
  for (int finder : {0, (int)FINDER_FPERM}) {
    g_finder_mode = finder;
    for (const CorpusPuzzle& p : corpus) {
      load(p.givens.c_str());
      // The model left from another grid (the solved one): the counts shown
      // must come from the grids themselves.
      static u8 start[NCANDS];
      std::memcpy(start, g_grid, NCANDS);
      for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(p.solution[i] - '0');
      digits_to_grid();
      rebuild_model();
      std::memcpy(g_grid, start, NCANDS);
      solve_driver(1);
      ASSERT_EQ(g_solve_end, SOLVE_END_SOLUTION);
      ASSERT_LT(g_step_top, (int)UNDO_SLOTS);
      for (int s = 0; s < g_step_top; s++) {
        const StepPanel& sp = g_step_panels[s];
        const bool singles = sp.kind & STEP_KIND_SINGLES;
        const bool after_step = singles && s > 0;
        int live, placed;
        counts(after_step ? s - 1 : s, &live, &placed);
        EXPECT_EQ(sp.live, live) << p.givens << " finder " << finder << " step " << s;
        EXPECT_EQ(sp.placed, placed) << p.givens << " finder " << finder << " step " << s;
        (singles ? (after_step ? later_singles : first_singles) : found)++;
      }
      const StepPanel& last = g_step_panels[g_step_top - 1];
      EXPECT_TRUE(last.kind & STEP_KIND_SOLUTION) << p.givens;
      EXPECT_EQ(last.live, 0) << p.givens;
      EXPECT_EQ(last.placed, NCELLS) << p.givens;
    }
  }
  EXPECT_GT(first_singles, 0);
  EXPECT_GT(later_singles, 0);
  EXPECT_GT(found, later_singles);
}

// A truth mark drawn on the start grid is there again after a SOLVE that
// singles alone finish: the run's rebuilds carry it by each numbering.
TEST_F(StepSolver, AMarkOnTheStartGridOutlivesASolveBySingles) {
  std::vector<CorpusPuzzle> corpus = load_corpus(12);
  int checked = 0;
  for (const CorpusPuzzle& p : corpus) {
    load(p.givens.c_str());
    int cand = 0;
    while (cand < NCANDS && !cand_live(cand)) cand++;
    ASSERT_LT(cand, NCANDS);
    set_truthlink_mark(cand, 1);
    ASSERT_EQ(g_tl_state, 2);
    solve_driver(1);
    ASSERT_EQ(g_solve_end, SOLVE_END_SOLUTION);
    if (g_step_top == 2) {
      checked++;
      ASSERT_LT((int)g_cand_bit[cand], g_bit_count) << p.givens;
      EXPECT_TRUE(cb_test(g_truth_marks, g_cand_bit[cand])) << p.givens;
    }
    clear_truthlink_marks();
  }
  EXPECT_GT(checked, 0);
}

// A Find, then a Solve, as the solver window runs them: the Find's paths and
// its start step leave nothing in the solve's steps.
class FindThenSolve : public StepSolver {
 protected:
  // Singles first, then two pointing steps: its Find lists several paths.
  static constexpr const char* kPuzzle =
      "000000012050400000000000030700600400001000000000080000920000800000510700000003000";
  static bool empty_sets(int step) {
    for (u8 b : g_step_setbits[step])
      if (b) return false;
    return true;
  }
  static bool same_values(int a, int b) {
    for (int k = 0; k < NCANDS; k++)
      if ((g_step_grids[a][k] & 3) != (g_step_grids[b][k] & 3)) return false;
    return true;
  }
  // The Find, with its first path shown as the board shows it: saved into
  // the step it belongs to.
  static void find() {
    solve_driver(0);
    ASSERT_EQ(g_solve_end, SOLVE_END_FOUND);
    ASSERT_GT(g_path_count, 1);
    ASSERT_GT(g_paths[0].base_count, 0);
    g_cur_path = 0;
    step_save(0);
  }
  // The solve's own steps: no step but the last two (the final one, saved
  // twice) on the grid of the step after it; singles and the solution with
  // no sets; each caption of its own kind.
  static void expect_own_steps(int first) {
    ASSERT_EQ(g_solve_end, SOLVE_END_SOLUTION);
    const int last = g_step_top - 1;
    for (int k = first; k <= last; k++) {
      const StepPanel& sp = g_step_panels[k];
      if (k + 1 < last) {
        EXPECT_FALSE(same_values(k, k + 1)) << "step " << k << " " << sp.title;
      }
      if (sp.kind & (STEP_KIND_SINGLES | STEP_KIND_SOLUTION)) {
        EXPECT_TRUE(empty_sets(k)) << "step " << k << " " << sp.title;
      }
      if (sp.kind & STEP_KIND_SINGLES) {
        EXPECT_STREQ(sp.title, "path[1] Singles.... ") << k;
        EXPECT_STREQ(sp.description, "") << k;
      }
      EXPECT_STRNE(sp.title, "path[0] ----. ") << k;
    }
  }
};

TEST_F(FindThenSolve, TheSinglesStepAfterAFindCarriesNoPathOfTheFind) {
  g_finder_mode = 0;
  load(kPuzzle);
  find();
  solve_driver(1);
  expect_own_steps(0);
  EXPECT_TRUE(g_step_panels[0].kind & STEP_KIND_SINGLES);
}

// Picking the list's last line after a Find shows the Find's grid as the
// step after its start; a Solve from there replaces the start, which
// applied nothing.
TEST_F(FindThenSolve, ASolveFromTheLineAfterAFindReplacesTheFindsStart) {
  g_finder_mode = 0;
  load(kPuzzle);
  find();
  ASSERT_EQ(g_step_top, 1);
  step_goto(0);
  g_step_shown += 1;
  solve_driver(1);
  expect_own_steps(0);
  EXPECT_TRUE(g_step_panels[0].kind & STEP_KIND_SINGLES) << g_step_panels[0].title;
  // The display is back at the step the solve began with.
  EXPECT_EQ(g_step_shown, 0);
}

// A step shown after a solve is named by its own caption: the start shows
// its singles, not the "Solution" shown last; a step without a caption
// names nothing.
TEST_F(FindThenSolve, ALoadedStepIsNamedByItsOwnCaption) {
  g_finder_mode = 0;
  load(kPuzzle);
  solve_driver(1);
  ASSERT_EQ(g_solve_end, SOLVE_END_SOLUTION);
  EXPECT_EQ(g_step_shown, 0);
  EXPECT_STREQ(g_logic_name, "Singles...");
  const int last = g_step_top - 1;
  step_goto(last);
  EXPECT_STREQ(g_logic_name, "Solution");
  step_goto(1);
  std::string caption = g_step_panels[1].title;
  EXPECT_EQ("path[" + std::to_string(g_step_panels[1].truths) + "] " + g_logic_name + ". ", caption);
  step_goto(last + 1);
  EXPECT_STREQ(g_logic_name, "");
}

// A Find on a history set back to its start (a restored puzzle) lists its
// own start, not the name and size of the step shown last.
TEST_F(FindThenSolve, AFindAfterASolveListsItsOwnStart) {
  g_finder_mode = 0;
  load(kPuzzle);
  solve_driver(1);
  ASSERT_EQ(g_solve_end, SOLVE_END_SOLUTION);
  step_goto(2);
  ASSERT_STRNE(g_logic_name, "----");
  step_goto(0);
  step_set_top(0);
  solve_driver(0);
  ASSERT_EQ(g_solve_end, SOLVE_END_FOUND);
  EXPECT_STREQ(g_step_panels[0].title, "path[0] ----. ");
  EXPECT_TRUE(empty_sets(0));
}

// A new puzzle's start step: no logic, the counts of its own grid.
TEST_F(FindThenSolve, ANewPuzzlesStartStepHoldsNoStepOfTheOldOne) {
  g_finder_mode = 0;
  load(kPuzzle);
  solve_driver(1);
  step_goto(2);
  ASSERT_NE(g_step_panel.truths, 0);
  int live = 0, placed = 0;
  load(kPuzzle);
  for (int k = 0; k < NCANDS; k++) {
    live += (g_grid[k] & GRID_LIVE) != 0;
    placed += (g_grid[k] & 3) == GRID_PLACED;
  }
  start_step_description();
  EXPECT_STREQ(g_step_panel.title, "path[0] ----. ");
  EXPECT_EQ(g_step_panel.truths, 0);
  EXPECT_EQ(g_step_panel.kind, 0);
  EXPECT_EQ(g_step_panel.live, live);
  EXPECT_EQ(g_step_panel.placed, placed);
  EXPECT_STREQ(g_step_panel.description, "");
}

}  // namespace

namespace {

// A FIND leaves its paths' names and texts in the slots; a path made by hand
// on another puzzle, in slot 0 again, is shown with none of them.
TEST_F(StepSolver, AHandMadePathOnANewPuzzleShowsNoOldStep) {
  load(kPuzzle);
  solve_driver(0);
  ASSERT_EQ(g_solve_end, SOLVE_END_FOUND);
  const std::string old_name = g_path_names[0], old_text = g_path_texts[0];
  ASSERT_FALSE(old_name.empty());
  ASSERT_FALSE(old_text.empty());
  load("100007090030020008009600500005300900010080002600004000300000010040000007007000300");
  reset_paths();
  ASSERT_TRUE(new_path(1));
  EXPECT_EQ(g_path_names[0][0], 0);
  EXPECT_EQ(g_path_texts[0][0], 0);
  EXPECT_EQ(g_path_desc[0][0], 0);
  toggle_set(3, 0);
  add_edit_path(0, 0);
  load_path_display(0);
  EXPECT_EQ(std::string(g_step_panel.title).find(old_name), std::string::npos) << g_step_panel.title;
  EXPECT_EQ(std::string(g_step_panel.text), "");
  EXPECT_EQ(std::string(g_step_panel.description), "");
}

// A new puzzle's store starts with none of the last one's counters: no
// eliminations, assignments, shown permutation or cover group.
TEST_F(StepSolver, ResetPathsZeroesTheShownCounters) {
  load(kPuzzle);
  solve_driver(0);
  g_kill = 7;
  g_assign_count = 3;
  g_shown_perm = 2;
  g_cover_group_cur = 4;
  reset_paths();
  EXPECT_EQ(g_path_count, 0);
  EXPECT_EQ(g_kill, 0);
  EXPECT_EQ(g_assign_count, 0);
  EXPECT_EQ(g_shown_perm, 0);
  EXPECT_EQ(g_cover_group_cur, 0);
}

}  // namespace
