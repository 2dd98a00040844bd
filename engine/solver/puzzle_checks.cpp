#include "engine/solver/puzzle_checks.h"

#include <cstring>

#include "engine/core/command_loop.h"
#include "engine/core/grid.h"
#include "engine/core/random.h"
#include "engine/host.h"
#include "engine/solver/backtrack.h"

i32 g_solution_count;
char g_solution[81];
i32 g_nasa;
i32 g_report_cands;
char g_clue_digits[81];
i32 g_clue_stamp[81];
i32 g_clue_stamp_counter = 7;
u8 g_accept_saved_grid[729];
i16 g_placed_list[81];
i32 g_placed_list_count;
i16 g_live_list[729];
i32 g_live_list_count;

// A grid byte is read by its value bits; the flags above them do not count.
static inline bool is_placed(u8 b) { return (b & 3) == 1; }
static inline bool is_live(u8 b) { return (b & 3) == 2; }

// Candidate at position p of set s (0-323), as the set records order them.
static int set_cand(int s, int p) {
  int x = s % 81 / 9, y = s % 9;
  switch (s / 81) {
    case 0: return 81 * x + 9 * p + y;
    case 1: return 81 * p + 9 * x + y;
    case 2: return 81 * x + 9 * y + p;
    default: return 81 * (x / 3 * 3 + p / 3) + 9 * (x % 3 * 3 + p % 3) + y;
  }
}

// Calls f on the peers of cand: its cell, then its digit in the row, the
// column and the box (cand itself included).
template <class F>
static void for_each_peer(int cand, F f) {
  int r = cand / 81, c = cand / 9 % 9, d = cand % 9;
  int r0 = r / 3 * 3, c0 = c / 3 * 3;
  for (int i = 0; i < 9; i++) f(81 * r + 9 * c + i);
  for (int i = 0; i < 9; i++) f(81 * r + 9 * i + d);
  for (int i = 0; i < 9; i++) f(81 * i + 9 * c + d);
  for (int i = 0; i < 9; i++) f(81 * (r0 + i / 3) + 9 * (c0 + i % 3) + d);
}

int remove_peers_of(int cand) {
  if (cand < 0 || cand >= NCANDS) return 0;
  int removed = 0;
  for_each_peer(cand, [&](int k) {
    if (is_live(g_grid[k])) {
      g_grid[k] = 0;
      removed++;
    }
  });
  return removed;
}

int remove_peers_all() {
  int removed = 0, placed = 0;
  for (int k = 0; k < NCANDS; k++) {
    if (!is_placed(g_grid[k])) continue;
    placed++;
    removed += remove_peers_of(k);
  }
  if (placed == 81) g_check_result = CHECK_SOLVED;
  return removed;
}

int basic_check(u32 families) {
  init_set_cands();
  build_set_records();
  g_check_result = 0;
  g_check_code = 0;
  int code = 0;
  bool any_live = false, any_single = false;
  for (int f = 0; f < 4; f++) {
    for (int s = f * 81; s < f * 81 + 81; s++) {
      int k = 0, l = 0, last = -1;
      for (int p = 0; p < 9; p++) {
        int cand = set_cand(s, p);
        u8 b = g_grid[cand];
        if (is_placed(b)) k++;
        if (is_live(b)) {
          l++;
          last = cand;
        }
      }
      if (l) any_live = true;
      if (k >= 2) {
        code = CODE_TWO_DIGITS;
      } else if (k == 0 && l == 0) {
        code = CODE_EMPTY_SET;
      } else if (l == 1 && k == 0 && (families >> f & 1)) {
        g_grid[last] = (u8)((g_grid[last] & ~3) | GRID_PLACED);
        any_single = true;
      }
    }
  }
  if (code) {
    g_check_code = code;
    g_check_result = CHECK_INVALID;
    return 0;
  }
  if (any_live) {
    g_check_result = 0;
    int removed = remove_peers_all();
    if (g_check_result != CHECK_SOLVED) {
      if (any_single || removed) return 1;
      g_check_result = CHECK_IDLE;
      return 0;
    }
  }
  g_check_result = CHECK_SOLVED;
  g_check_code = CODE_SOLVED;
  return 0;
}

void place_digit(int cand, int mode) {
  if (cand < 0 || cand >= NCANDS || (mode != 1 && mode != 2)) return;
  u8 value = mode == 1 ? 0 : GRID_LIVE;
  for_each_peer(cand, [&](int k) { g_grid[k] = value; });
  if (mode == 1) g_grid[cand] = GRID_PLACED;
}

int grid_to_backtrack(const u8* grid) {
  std::memset(g_bt_digits, 0, sizeof g_bt_digits);
  std::memset(g_bt_masks, 0, sizeof g_bt_masks);
  for (int cell = 0; cell < 81; cell++) {
    int digit = 0;
    u16 mask = 0;
    for (int d = 0; d < 9; d++) {
      u8 b = grid[cell * 9 + d] & 3;
      if (b == 3) {
        log_text("Solve:bad data\n", LOG_NOTICE);
      } else if (b == 1) {
        if (digit) {
          // Two digits in one cell: no solution, like any clash.
          std::memset(g_bt_digits, 0, sizeof g_bt_digits);
          std::memset(g_bt_masks, 0, sizeof g_bt_masks);
          return BT_FAIL;
        }
        digit = d + 1;
      } else if (b == 2) {
        mask |= (u16)(1 << d);
      }
    }
    g_bt_digits[cell] = (char)digit;
    g_bt_masks[cell] = digit ? 0 : mask;
  }
  return 0;
}

int count_solutions(int limit) {
  bt_reset();
  if (grid_to_backtrack(g_grid)) return 0;
  bt_solve(1, limit, 0);
  return g_bt_solution_count;
}

int count_solutions_clues() {
  bt_reset();
  u32 row[9] = {}, col[9] = {}, box[9] = {};
  for (int cell = 0; cell < 81; cell++) {
    int d = g_clue_digits[cell];
    if (d < 0 || d > 9) return 0;
    g_bt_digits[cell] = (char)d;
    if (!d) continue;
    u32 bit = 1u << (d - 1);
    row[cell / 9] |= bit;
    col[cell % 9] |= bit;
    box[g_box_of_cell[cell]] |= bit;
  }
  for (int cell = 0; cell < 81; cell++) {
    if (g_bt_digits[cell]) {
      g_bt_masks[cell] = 0;
      continue;
    }
    u16 m = (u16)(0x1ff & ~(row[cell / 9] | col[cell % 9] | box[g_box_of_cell[cell]]));
    if (!m) return 0;
    g_bt_masks[cell] = m;
  }
  bt_solve(1, 2, 0);
  return g_bt_solution_count;
}

int list_clues(int min) {
  std::memset(g_clue_digits, 0, sizeof g_clue_digits);
  g_placed_list_count = 0;
  g_live_list_count = 0;
  for (int k = 0; k < NCANDS; k++) {
    u8 b = g_grid[k];
    if (is_placed(b)) {
      // At most one placed digit per cell is listed: the list holds 81.
      if (g_clue_digits[k / 9] || g_placed_list_count >= 81) continue;
      g_clue_digits[k / 9] = (char)(k % 9 + 1);
      g_placed_list[g_placed_list_count++] = (i16)k;
    } else if (is_live(b)) {
      g_live_list[g_live_list_count++] = (i16)k;
    }
  }
  return (g_live_list_count < min || g_placed_list_count < min) ? 1 : 0;
}

int make_minimal() {
  i16 clues[81];
  int j = 0;
  for (int k = 0; k < NCANDS && j < 81; k++) {
    if (is_placed(g_grid[k])) clues[j++] = (i16)k;
  }
  if (j != g_nasa) log_text("nones!=g_nasa\n", LOG_ERROR);
  int removed = 0;
  while (j > 0) {
    int r = (int)rng_below((u32)j);
    int clue = clues[r];
    clues[r] = clues[j - 1];
    j--;
    place_digit(clue, 2);
    remove_peers_all();
    if (count_solutions(2) == 1) {
      g_nasa--;
      removed++;
    } else {
      place_digit(clue, 1);
    }
  }
  return removed;
}
