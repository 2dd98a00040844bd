// Exact results of SOLVE and of the rating on a fixed slice of the 17-clue
// corpus: every saved step (grid, truths, text) and the truths the finders
// placed on the way. The corpus tests check soundness; these totals catch a
// tuning of the kernels that changes which logic is found, or in what order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "tests/solver_defaults.h"
#include "headless/headless_host.h"
#include "tests/fast_fixture.h"
#include "tests/test_data.h"
#include "tests/test_puzzle.h"
#include "tests/kept_words.h"

namespace {

struct Fnv {
  u64 h = 1469598103934665603ull;
  void add(const void* p, size_t n) {
    const u8* b = (const u8*)p;
    for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
  }
  void add_int(long v) { add(&v, sizeof v); }
};

class SolverFingerprint : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    solver_defaults();
    g_shs_active_options = 0;
    g_shs_skip_unchecked = 0;
    g_truth_sizes = TRUTH_SIZES_AUTO;
    g_solver_open = 1;
    step_set_top(0);
    g_stop_request = 0;
    // The first Singles step shows path 0's counts as an earlier run left
    // them: start from a clean record, as a fresh program does.
    std::memset(&g_paths[0], 0, sizeof g_paths[0]);
  }
  void TearDown() override {
    g_finder_workers = 0;
    g_solver_open = 0;
    g_finder_mode = 0;
    g_stop_request = 1;
    reset_paths();
  }

 public:
  static void load(const CorpusPuzzle& p) {
    std::memset(g_grid, 0, sizeof g_grid);
    load_givens(p.givens.c_str());
    g_solution_count = count_solutions(2);
    ASSERT_EQ(g_solution_count, 1);
    std::memcpy(g_solution, g_bt_solutions[0], sizeof g_solution);
    rebuild_model();
    step_set_top(0);
  }
};

struct Expected {
  const char* name;
  int finder;
  long steps;
  long truths;
  u64 hash;
  // The same steps without their texts: titles, truth chains, results.
  u64 logic_hash;
};

const Expected kRuns[] = {
    {"PSTEP", FINDER_PSTEP, 109, 19512, 0x69c6185394f870a5ull, 0xad7b10690bc0e783ull},
    {"FPERM", FINDER_FPERM, 109, 48826, 0x641ccf03ab33b7d0ull, 0xfa5fa3100eed4d1aull},
    {"Staged", 0, 116, 22402, 0x2e5d6f01c28a0acdull, 0xbee6842ff97e38deull},
};

constexpr size_t kMinimalPuzzles = 12;
constexpr long kMinimalSteps = 187;
constexpr u64 kMinimalLogic = 0xae31c2c00ef929f3ull;

// The saved steps of the last solve without their texts: grids, truths,
// covers, kind, title, description, chain and flags.
void add_step_logic(Fnv& logic) {
  for (int s = 0; s < g_step_top; s++) {
    const StepPanel& sp = g_step_panels[s];
    logic.add(g_step_grids[s], NCANDS);
    logic.add_int(sp.truths);
    logic.add_int(sp.covers);
    logic.add_int(sp.kind);
    logic.add(sp.title, strnlen(sp.title, sizeof sp.title));
    logic.add(sp.description, strnlen(sp.description, sizeof sp.description));
    // A singles or solution step has no chain of its own: what it saved is
    // what path 0 held before, which another puzzle may have left.
    int chain = std::clamp((int)g_step_chain_counts[s], 0, (int)UNDO_CHAIN_MAX);
    if (sp.kind & (STEP_KIND_SINGLES | STEP_KIND_SOLUTION)) chain = 0;
    logic.add(g_step_chains[s], sizeof(i16) * (size_t)chain);
    logic.add_int(g_step_flags[s]);
  }
}

void solve_runs(const char* label) {
  std::vector<CorpusPuzzle> corpus = load_corpus(24);
  ASSERT_EQ(corpus.size(), 24u);
  for (const Expected& run : kRuns) {
    g_finder_mode = run.finder;
    long steps = 0, truths = 0;
    Fnv f, logic;
    for (const CorpusPuzzle& p : corpus) {
      SolverFingerprint::load(p);
      headless_reset();
      solve_driver(1);
      f.add_int(g_solve_end);
      f.add_int(g_step_top);
      steps += g_step_top;
      truths += g_finder_steps;
      for (int s = 0; s < g_step_top; s++) {
        const StepPanel& sp = g_step_panels[s];
        f.add(g_step_grids[s], NCANDS);
        f.add_int(sp.truths);
        f.add_int(sp.covers);
        f.add(sp.text, strnlen(sp.text, sizeof sp.text));
        f.add(sp.title, strnlen(sp.title, sizeof sp.title));
      }
      add_step_logic(logic);
    }
    std::printf("%s%s: steps %ld truths %ld hash 0x%llx logic 0x%llx\n", run.name, label, steps, truths,
                (unsigned long long)f.h, (unsigned long long)logic.h);
    EXPECT_EQ(steps, run.steps) << run.name << label;
    EXPECT_EQ(truths, run.truths) << run.name << label;
    EXPECT_EQ(f.h, run.hash) << run.name << label;
    EXPECT_EQ(logic.h, run.logic_hash) << run.name << label;
  }
}

TEST_F(SolverFingerprint, SolveSavesTheSameStepsAsBefore) { solve_runs(""); }

// FPERM's sweeps searched ahead on worker threads report what the calls one
// after another find, in the same order, and count the same truths.
TEST_F(SolverFingerprint, SweepWorkersSaveTheSameSteps) {
  g_finder_workers = 3;
  solve_runs(" (3 workers)");
}

// Minimal puzzles thinned from random grids: their last levels close at sets
// that lose two members at once to the new common kills, which the 17-clue
// slice never needs.
TEST_F(SolverFingerprint, MinimalPuzzlesSolveAsBefore) {
  init_bt_tables();
  g_rng_state = 0x50175eedull;
  std::vector<CorpusPuzzle> list;
  while (list.size() < kMinimalPuzzles) {
    CorpusPuzzle p;
    if (thinned_random_grid(0, &p)) list.push_back(p);
  }
  g_finder_mode = 0;
  long steps = 0;
  Fnv logic;
  for (const CorpusPuzzle& p : list) {
    load(p);
    headless_reset();
    solve_driver(1);
    logic.add_int(g_solve_end);
    steps += g_step_top;
    add_step_logic(logic);
  }
  std::printf("minimal: steps %ld logic 0x%llx\n", steps, (unsigned long long)logic.h);
  EXPECT_EQ(steps, kMinimalSteps);
  EXPECT_EQ(logic.h, kMinimalLogic);
}

TEST_F(SolverFingerprint, RatingsAndTheirSearchesAreAsBefore) {
  std::vector<CorpusPuzzle> corpus = load_corpus(24);
  g_finder_mode = FINDER_PSTEP;
  long truths = 0;
  Fnv f;
  for (const CorpusPuzzle& p : corpus) {
    load(p);
    double r = rate_puzzle(p.solution.c_str());
    f.add(&r, sizeof r);
    truths += g_finder_steps;
  }
  std::printf("rating: truths %ld hash 0x%llx\n", truths, (unsigned long long)f.h);
  EXPECT_EQ(truths, 75235);
  EXPECT_EQ(f.h, 0x2fffac6d02b45ab2ull);
}

}  // namespace
