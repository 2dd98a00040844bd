/*
 * Builds a random solved grid by shuffling the three diagonal boxes and filling the other six
 * greedily. Masks in g_gen_masks hold the digits still possible per cell; gen_place updates them
 * and follows forced cells in the same row and column. There is no backtracking: a dead end makes
 * make_random_grid return 0, with g_cell_digits left partly filled, and the caller has to try
 * again.
 */
#include "engine/solver/random_grid.h"

#include <cstdio>
#include <cstring>

#include "engine/core/grid.h"
#include "engine/core/random.h"
#include "engine/solver/backtrack.h"

i32 g_gen_masks[81];
i32 g_gen_placed;

void shuffle_box(int box) {
  if (box < 0 || box > 8) return;
  u8 left[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  int origin = g_box_origins[box];
  for (int a = 9, i = 0; a > 0; a--, i++) {
    int c = (int)rng_below((u32)a);
    g_cell_digits[origin + g_box_offsets[i]] = left[c];
    // The last unused digit fills the gap: drawing index 2 first takes digit 3 and moves 9 there,
    // leaving eight to draw from.
    left[c] = left[a - 1];
  }
}

static bool on_diagonal_box(int row, int col) { return row / 3 == col / 3; }

static void place_if_forced(int row, int col) {
  int cell = row * 9 + col;
  int m = g_gen_masks[cell];
  if (g_cell_digits[cell] || on_diagonal_box(row, col)) return;
  if (g_mask_popcount[m & 0x1ff] == 1) gen_place(row, col, g_mask_lowest[m & 0x1ff]);
}

// Calls itself through place_if_forced; the recursion ends because each placement fills an empty
// cell.
int gen_place(int row, int col, int digit) {
  if (row < 0 || row > 8 || col < 0 || col > 8 || digit < 1 || digit > 9) return 0;
  int cell = row * 9 + col;
  if (g_cell_digits[cell]) {
    std::printf("SUD[%d][%d]=%d --> %d\n", row, col, g_cell_digits[cell], digit);
    return 0;
  }
  g_cell_digits[cell] = (u8)digit;
  g_gen_masks[cell] = 0;
  int keep = ~(1 << (digit - 1));
  int start = g_box_start_of_cell[cell];
  for (int i = 0; i < 9; i++) {
    g_gen_masks[row * 9 + i] &= keep;
    g_gen_masks[i * 9 + col] &= keep;
    g_gen_masks[start + g_box_offsets[i]] &= keep;
  }
  g_gen_placed++;
  for (int c = 0; c < 9; c++)
    if (c != col) place_if_forced(row, c);
  for (int r = 0; r < 9; r++)
    if (r != row) place_if_forced(r, col);
  return 0;
}

int make_random_grid() {
  std::memset(g_cell_digits, 0, sizeof g_cell_digits);
  // Boxes 0, 4 and 8 share no row or column, so their shuffles cannot clash.
  shuffle_box(0);
  shuffle_box(4);
  shuffle_box(8);
  g_gen_placed = 27;

  int row_has[9] = {}, col_has[9] = {}, box_has[9] = {};
  for (int cell = 0; cell < 81; cell++) {
    int d = g_cell_digits[cell];
    if (!d) continue;
    row_has[cell / 9] |= 1 << (d - 1);
    col_has[cell % 9] |= 1 << (d - 1);
    box_has[g_box_of_cell[cell]] |= 1 << (d - 1);
  }
  for (int cell = 0; cell < 81; cell++) {
    g_gen_masks[cell] = g_cell_digits[cell] ? 0
        : 0x1ff & ~(row_has[cell / 9] | col_has[cell % 9] | box_has[g_box_of_cell[cell]]);
  }

  static const int order[6] = {2, 1, 5, 3, 7, 6};
  for (int box : order) {
    int origin = g_box_origins[box];
    for (int step = 0; step < 9; step++) {
      int best = -1, best_count = 10;
      for (int i = 0; i < 9; i++) {
        int cell = origin + g_box_offsets[i];
        if (g_cell_digits[cell]) continue;
        int n = g_mask_popcount[g_gen_masks[cell] & 0x1ff];
        // An empty cell without a possible digit cannot be repaired here.
        if (n == 0) return 0;
        if (n < best_count) {
          best_count = n;
          best = cell;
          if (n == 1) break;
        }
      }
      if (best < 0) break;
      gen_place(best / 9, best % 9, g_mask_lowest[g_gen_masks[best] & 0x1ff]);
    }
  }
  if (g_gen_placed != 81) return 0;
  digits_to_grid();
  return 1;
}
