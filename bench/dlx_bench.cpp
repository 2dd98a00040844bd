// Exact-cover matrix: enumeration speed, resumption after each solution, and
// the cost of building and freeing a matrix of client size.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "tests/dlx_matrices.h"

// Seven rows of nine private columns each: 9^7 = 4,782,969 solutions.
static void BM_DisjointRowsAllSolutions(benchmark::State& state) {
  DlxMatrix* m = disjoint_rows(7, 9);
  if (!m) {
    state.SkipWithError("dlx_new failed");
    return;
  }
  i64 total = 0, last = 0, check = 0;
  for (auto _ : state) {
    i32 len = 0;
    last = 0;
    for (const i32* s; (s = dlx_next_solution(m, &len));) {
      check += s[len - 1];
      last++;
    }
    total += last;
  }
  benchmark::DoNotOptimize(check);
  state.counters["checksum"] = (double)(check / (i64)state.iterations());
  state.counters["solutions"] = (double)last;
  state.counters["solutions_per_s"] = benchmark::Counter((double)total, benchmark::Counter::kIsRate);
  dlx_free(m);
}
BENCHMARK(BM_DisjointRowsAllSolutions)->Unit(benchmark::kMillisecond);

// The first solutions of the empty 9x9 Sudoku.
static void BM_EmptySudokuFirstSolutions(benchmark::State& state) {
  DlxMatrix* m = empty_sudoku();
  if (!m) {
    state.SkipWithError("dlx_new failed");
    return;
  }
  const i64 want = state.range(0);
  i64 found = 0, check = 0;
  for (auto _ : state) {
    i32 len = 0;
    found = 0;
    while (found < want) {
      const i32* s = dlx_next_solution(m, &len);
      if (!s) break;
      check += s[80];
      found++;
    }
    dlx_abort(m);
  }
  benchmark::DoNotOptimize(check);
  state.counters["checksum"] = (double)(check / (i64)state.iterations());
  state.counters["solutions"] = (double)found;
  state.counters["solutions_per_s"] =
      benchmark::Counter((double)found * (double)state.iterations(), benchmark::Counter::kIsRate);
  dlx_free(m);
}
BENCHMARK(BM_EmptySudokuFirstSolutions)->Arg(100000)->Unit(benchmark::kMillisecond);

// A matrix of the size the clients build for a large path: 330 rows, 700
// columns, each column in three rows.
static void BM_BuildAndFree330x700(benchmark::State& state) {
  i64 entries = 0;
  for (auto _ : state) {
    DlxMatrix* m = dlx_new(330, 700);
    if (!m) {
      state.SkipWithError("dlx_new failed");
      return;
    }
    for (i32 r = 0; r < 330; r++) dlx_decl_row(m, r, 1);
    entries = 0;
    for (i32 c = 0; c < 700; c++) {
      dlx_decl_col(m, c, 1);
      const i32 rows[3] = {c % 330, (c * 7 + 1) % 330, (c * 13 + 5) % 330};
      for (i32 r : rows)
        if (dlx_add_entry(m, r, c) == 0) entries++;
    }
    benchmark::DoNotOptimize(m->nodes_used);
    dlx_free(m);
  }
  state.counters["entries"] = (double)entries;
}
BENCHMARK(BM_BuildAndFree330x700)->Unit(benchmark::kMicrosecond);

// Every solution of m in each iteration, m freed at the end.
static void run_all_solutions(benchmark::State& state, DlxMatrix* m) {
  if (!m) {
    state.SkipWithError("dlx_new failed");
    return;
  }
  i64 last = 0, check = 0;
  for (auto _ : state) {
    i32 len = 0;
    last = 0;
    for (const i32* s; (s = dlx_next_solution(m, &len));) {
      check += s[len - 1] + len;
      last++;
    }
  }
  state.counters["checksum"] = (double)(check / (i64)state.iterations());
  state.counters["solutions"] = (double)last;
  dlx_free(m);
}

// The matrix path evaluation builds for an 800,000-perm logic: nine cell
// truths of 4 or 5 candidates, nine links of one candidate and a slack column
// each (18 rows, 50 columns).
static void BM_EvaluationMatrixAllSolutions(benchmark::State& state) {
  run_all_solutions(state, evaluation_matrix({4, 4, 4, 4, 5, 5, 5, 5, 5}));
}
BENCHMARK(BM_EvaluationMatrixAllSolutions)->Unit(benchmark::kMillisecond);

// Twelve queens (14,200 solutions).
static void BM_Queens12AllSolutions(benchmark::State& state) { run_all_solutions(state, queens(12)); }
BENCHMARK(BM_Queens12AllSolutions)->Unit(benchmark::kMillisecond);
