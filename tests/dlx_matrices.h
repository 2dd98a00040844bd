// Exact-cover matrices of known shape shared by the matrix tests and
// benchmarks. Each returns null when the matrix cannot be made.
#pragma once
#include <vector>

#include "engine/engine.h"

// Cells of widths[i] digits as truth rows, each row's first digit with a
// candidate outside as a link row with its slack column: the matrix path
// evaluation builds for such a logic.
inline DlxMatrix* evaluation_matrix(const std::vector<int>& widths) {
  int n = (int)widths.size(), sum = 0;
  for (int w : widths) sum += w;
  DlxMatrix* m = dlx_new(2 * n + 2, sum + n + 2);
  if (!m) return nullptr;
  int col = 0;
  std::vector<int> first(n);
  for (int i = 0; i < n; i++) {
    dlx_decl_row(m, i + 1, 1);
    for (int d = 0; d < widths[i]; d++) {
      dlx_decl_col(m, ++col, 1);
      if (d == 0) first[i] = col;
      dlx_add_entry(m, i + 1, col);
    }
  }
  for (int i = 0; i < n; i++) {
    dlx_decl_row(m, n + i + 1, 1);
    dlx_add_entry(m, n + i + 1, first[i]);
  }
  for (int i = 0; i < n; i++) {
    dlx_decl_col(m, ++col, 1);
    dlx_add_entry(m, n + i + 1, col);
  }
  return m;
}

// Rows of width private columns each: width^rows solutions.
inline DlxMatrix* disjoint_rows(int rows, int width) {
  DlxMatrix* m = dlx_new(rows, rows * width);
  if (!m) return nullptr;
  for (i32 c = 0; c < rows * width; c++) dlx_decl_col(m, c, 1);
  for (i32 r = 0; r < rows; r++) {
    dlx_decl_row(m, r, 1);
    for (i32 k = 0; k < width; k++) dlx_add_entry(m, r, r * width + k);
  }
  return m;
}

// The empty 9x9 Sudoku: 324 constraint rows, 729 candidate columns.
inline DlxMatrix* empty_sudoku() {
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

// n queens: ranks and files exactly once, each diagonal at most once through
// a slack column of its own.
inline DlxMatrix* queens(int n) {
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
