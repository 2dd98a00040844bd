// Exact-cover matrix: enumeration speed, resumption after each solution, and
// the cost of building and freeing a matrix of client size.
#include <benchmark/benchmark.h>

#include "engine/engine.h"

// Seven rows of nine private columns each: 9^7 = 4,782,969 solutions.
static DlxMatrix* disjoint_rows() {
  DlxMatrix* m = dlx_new(7, 63);
  if (!m) return nullptr;
  for (i32 c = 0; c < 63; c++) dlx_decl_col(m, c, 1);
  for (i32 r = 0; r < 7; r++) {
    dlx_decl_row(m, r, 1);
    for (i32 k = 0; k < 9; k++) dlx_add_entry(m, r, r * 9 + k);
  }
  return m;
}

static void BM_DisjointRowsAllSolutions(benchmark::State& state) {
  DlxMatrix* m = disjoint_rows();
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

// The empty 9x9 Sudoku: 324 constraint rows, 729 candidate columns.
static DlxMatrix* empty_sudoku() {
  DlxMatrix* m = dlx_new(324, 729);
  if (!m) return nullptr;
  for (i32 k = 0; k < 324; k++) dlx_decl_row(m, k, 1);
  for (i32 k = 0; k < 729; k++) dlx_decl_col(m, k, 1);
  for (i32 r = 0; r < 9; r++)
    for (i32 c = 0; c < 9; c++)
      for (i32 d = 0; d < 9; d++) {
        i32 k = r * 81 + c * 9 + d;
        dlx_add_entry(m, r * 9 + c, k);
        dlx_add_entry(m, 81 + r * 9 + d, k);
        dlx_add_entry(m, 162 + c * 9 + d, k);
        dlx_add_entry(m, 243 + (r / 3 * 3 + c / 3) * 9 + d, k);
      }
  return m;
}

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

// The matrix path evaluation builds for an 800,000-perm logic: nine cell
// truths of 4 or 5 candidates, nine links of one candidate and a slack column
// each (18 rows, 50 columns).
static DlxMatrix* evaluation_matrix() {
  const int widths[9] = {4, 4, 4, 4, 5, 5, 5, 5, 5};
  DlxMatrix* m = dlx_new(20, 52);
  if (!m) return nullptr;
  int col = 0, first[9];
  for (int i = 0; i < 9; i++) {
    dlx_decl_row(m, i + 1, 1);
    for (int d = 0; d < widths[i]; d++) {
      dlx_decl_col(m, ++col, 1);
      if (d == 0) first[i] = col;
      dlx_add_entry(m, i + 1, col);
    }
  }
  for (int i = 0; i < 9; i++) {
    dlx_decl_row(m, 10 + i, 1);
    dlx_add_entry(m, 10 + i, first[i]);
  }
  for (int i = 0; i < 9; i++) {
    dlx_decl_col(m, ++col, 1);
    dlx_add_entry(m, 10 + i, col);
  }
  return m;
}

static void BM_EvaluationMatrixAllSolutions(benchmark::State& state) {
  DlxMatrix* m = evaluation_matrix();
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
BENCHMARK(BM_EvaluationMatrixAllSolutions)->Unit(benchmark::kMillisecond);

// Twelve queens: ranks and files exactly once, each diagonal at most once
// through a slack column of its own (14,200 solutions).
static DlxMatrix* queens(int n) {
  int diags = 2 * n - 1;
  int rows = 2 * n + 2 * diags, cols = n * n + 2 * diags;
  DlxMatrix* m = dlx_new(rows, cols);
  if (!m) return nullptr;
  for (i32 r = 0; r < rows; r++) dlx_decl_row(m, r, 1);
  for (i32 c = 0; c < cols; c++) dlx_decl_col(m, c, 1);
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++) {
      int k = r * n + c;
      dlx_add_entry(m, r, k);
      dlx_add_entry(m, n + c, k);
      dlx_add_entry(m, 2 * n + r + c, k);
      dlx_add_entry(m, 2 * n + diags + r - c + n - 1, k);
    }
  for (int d = 0; d < 2 * diags; d++) dlx_add_entry(m, 2 * n + d, n * n + d);
  return m;
}

static void BM_Queens12AllSolutions(benchmark::State& state) {
  DlxMatrix* m = queens(12);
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
BENCHMARK(BM_Queens12AllSolutions)->Unit(benchmark::kMillisecond);
