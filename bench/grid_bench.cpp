// Rebuild of the candidate model on an empty grid and on a typical puzzle,
// and with the ALS list a classified step reads and the unique rectangles
// it sets up.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/engine.h"

static const char* kPuzzle =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";

static void load_givens(const char* p) {
  for (int i = 0; i < 81; i++) g_cell_digits[i] = (u8)(p[i] - '0');
  digits_to_grid();
  remove_peers_all();
}

static void BM_RebuildEmpty(benchmark::State& state) {
  std::memset(g_grid, 2, sizeof g_grid);
  long links = 0;
  for (auto _ : state) {
    rebuild_model();
    links += g_cands[0].link_count;
  }
  state.counters["candidates"] = g_grid_cand_count;
  state.counters["links_of_first"] = (double)links / (double)state.iterations();
}
BENCHMARK(BM_RebuildEmpty);

static void BM_RebuildPuzzle(benchmark::State& state) {
  load_givens(kPuzzle);
  for (auto _ : state) rebuild_model();
  state.counters["candidates"] = g_grid_cand_count;
}
BENCHMARK(BM_RebuildPuzzle);

// The first marker pair of the loaded grid that spans a unique rectangle,
// marked in the grid; false when there is none.
static bool mark_first_rectangle() {
  g_solution_count = 1;
  for (int a = 0; a < NCANDS; a++) {
    if (!(g_grid[a] & GRID_LIVE)) continue;
    for (int b = a + 1; b < NCANDS; b++) {
      if (!(g_grid[b] & GRID_LIVE)) continue;
      const int pair[2] = {a, b};
      setup_urs(pair, 2);
      if (g_ur_count) {
        g_grid[a] |= GRID_USER;
        g_grid[b] |= GRID_USER;
        return true;
      }
    }
  }
  return false;
}

// Every edit rebuilds the model with its rectangles; a step that is
// classified also reads the ALS list, which is built then.
static void BM_RebuildPuzzleWithAlsAndUrs(benchmark::State& state) {
  load_givens(kPuzzle);
  rebuild_model();
  if (!mark_first_rectangle()) state.SkipWithError("no rectangle in the puzzle");
  for (auto _ : state) {
    rebuild_model();
    ensure_als();
  }
  state.counters["candidates"] = g_bit_count;
  state.counters["als"] = ensure_als();
  state.counters["urs"] = g_ur_count;
  state.counters["als_table_bytes"] =
      (double)(sizeof g_als_bits + sizeof g_als_member_count + sizeof g_als_member_sets +
               sizeof g_als_union + sizeof g_als_member_mask + sizeof g_als_info +
               sizeof g_als_groups);
  state.counters["ur_table_bytes"] = (double)(sizeof g_ur_records + sizeof g_ur_bits);
  g_solution_count = 0;
}
BENCHMARK(BM_RebuildPuzzleWithAlsAndUrs);

// Eight rows, each a nine-cell cycle of bivalue cells (45 cell ALSs and 45
// digit ALSs each), every column eight copies of one pair (locked, so its
// groups end early): 720 ALSs, below the cap.
static void BM_EnumAlsBivalueHouses(benchmark::State& state) {
  std::memset(g_grid, 0, sizeof g_grid);
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 9; c++) {
      g_grid[81 * r + 9 * c + c] = GRID_LIVE;
      g_grid[81 * r + 9 * c + (c + 1) % 9] = GRID_LIVE;
    }
  rebuild_model();
  long found = 0;
  for (auto _ : state) found += enum_als();
  state.counters["als"] = (double)found / (double)state.iterations();
}
BENCHMARK(BM_EnumAlsBivalueHouses);

static void BM_EnumAlsPuzzle(benchmark::State& state) {
  load_givens(kPuzzle);
  rebuild_model();
  long found = 0;
  for (auto _ : state) found += enum_als();
  state.counters["als"] = (double)found / (double)state.iterations();
}
BENCHMARK(BM_EnumAlsPuzzle);

// What SOLVE rebuilds after each step: the model with deferred links, then
// the solver's index with its node lists.
static void BM_RebuildBetweenSteps(benchmark::State& state) {
  init_fast_tables();
  load_givens(kPuzzle);
  grid_to_solver();
  g_finder_truth_sizes = TRUTH_SIZES_1_TO_5;
  long sum = 0;
  for (auto _ : state) {
    rebuild_model_deferred_links();
    compress_candidates(COMPRESS_NODES);
    sum += g_bit_count + g_fast_node_count + g_peer_bits[g_bit_cand[0]].w[0];
  }
  state.counters["candidates"] = g_bit_count;
  state.counters["nodes"] = g_fast_node_count;
  state.counters["checksum"] = (double)sum / (double)state.iterations();
}
BENCHMARK(BM_RebuildBetweenSteps);
