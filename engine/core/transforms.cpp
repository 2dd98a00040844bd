/*
 * Exchanges rows or columns of the board or transposes it, and moves the data tied to the cells
 * with it. A move swaps grid entries and records in g_set_map where each set goes, then
 * remap_path_sets rewrites the stored paths through that map. The commands move the present grid
 * first and then repeat the move on each saved solver step. During that repeat g_grid_only is set,
 * which holds back the layers that have already moved.
 */
#include "engine/core/transforms.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_store.h"
#include "engine/core/selection.h"
#include "engine/core/undo_ring.h"
#include "engine/core/ur_records.h"
#include "engine/host.h"

u16 g_set_map[SET_MAP_SIZE];
i32 g_grid_only;

static void identity_map() {
  for (int s = 0; s < SET_MAP_SIZE; s++) g_set_map[s] = (u16)s;
}

// Cell layers are indexed column*9 + row, the solution row*9 + column: a
// cell exchange is the same index swap for both orders.
static void swap_cell_layers(int r1, int c1, int r2, int c2) {
  std::swap(g_solution[r1 * 9 + c1], g_solution[r2 * 9 + c2]);
  std::swap(g_cell_colours[c1 * 9 + r1], g_cell_colours[c2 * 9 + r2]);
  std::swap(g_check_marks[c1 * 9 + r1], g_check_marks[c2 * 9 + r2]);
}

void swap_rows(int a, int b) {
  if (a == b) return;
  for (int c = 0; c < 9; c++) {
    for (int d = 0; d < 9; d++) std::swap(g_grid[cand_at(a, c, d)], g_grid[cand_at(b, c, d)]);
    // The solution, colours and check marks exist once, not per step, so a repeat on saved steps
    // must not swap them again.
    if (!g_grid_only) swap_cell_layers(a, c, b, c);
  }
}

void swap_cols(int a, int b) {
  if (a == b) return;
  for (int r = 0; r < 9; r++) {
    for (int d = 0; d < 9; d++) std::swap(g_grid[cand_at(r, a, d)], g_grid[cand_at(r, b, d)]);
    if (!g_grid_only) swap_cell_layers(r, a, r, b);
  }
}

static u8 swapped(u8 v, int a, int b) { return v == a ? (u8)b : v == b ? (u8)a : v; }

void swap_ur_rows(int a, int b) {
  for (int i = 0; i < g_ur_count && i < MAX_URS; i++)
    for (u8& v : g_ur_records[i].rows) v = swapped(v, a, b);
}

void swap_ur_cols(int a, int b) {
  for (int i = 0; i < g_ur_count && i < MAX_URS; i++)
    for (u8& v : g_ur_records[i].cols) v = swapped(v, a, b);
}

// Fills the map for the row, column, cell and box sets only; entries beyond them must already be
// the identity, which transpose_command sees to. Set 10 maps to 91, and cell set 173 to 181. The
// column loop starts at r + 1 because visiting a pair twice would undo its swap.
void transpose_grid() {
  for (int r = 0; r < 9; r++)
    for (int c = r + 1; c < 9; c++) {
      for (int d = 0; d < 9; d++) std::swap(g_grid[cand_at(r, c, d)], g_grid[cand_at(c, r, d)]);
      if (!g_grid_only) swap_cell_layers(r, c, c, r);
    }
  for (int r = 0; r < 9; r++)
    for (int d = 0; d < 9; d++) {
      g_set_map[9 * r + d] = (u16)(81 + 9 * r + d);
      g_set_map[81 + 9 * r + d] = (u16)(9 * r + d);
    }
  for (int r = 0; r < 9; r++)
    for (int c = 0; c < 9; c++) g_set_map[162 + 9 * r + c] = (u16)(162 + 9 * c + r);
  for (int band = 0; band < 3; band++)
    for (int stack = 0; stack < 3; stack++)
      for (int d = 0; d < 9; d++)
        g_set_map[243 + 9 * (band * 3 + stack) + d] = (u16)(243 + 9 * (stack * 3 + band) + d);
  remap_path_sets();
}

static void map_swap(int s, int t) {
  g_set_map[s] = (u16)t;
  g_set_map[t] = (u16)s;
}

// Set map entries of two exchanged rows (lines 0) or columns (lines 1).
static void map_lines(int lines, int a, int b) {
  for (int d = 0; d < 9; d++) map_swap(81 * lines + 9 * a + d, 81 * lines + 9 * b + d);
  for (int k = 0; k < 9; k++) {
    if (lines == 0) map_swap(162 + 9 * a + k, 162 + 9 * b + k);
    else map_swap(162 + 9 * k + a, 162 + 9 * k + b);
  }
}

static void map_boxes(int lines, int f, int g) {
  for (int k = 0; k < 3; k++) {
    int bf = lines == 0 ? f * 3 + k : k * 3 + f;
    int bg = lines == 0 ? g * 3 + k : k * 3 + g;
    for (int d = 0; d < 9; d++) map_swap(243 + 9 * bf + d, 243 + 9 * bg + d);
  }
}

// Exchanges two rows (lines 0) or columns (1), or their whole bands or
// stacks when they lie in different ones.
static void exchange_lines(int lines, int a, int b) {
  // map_swap overwrites entries and does not combine moves, so each exchange starts from a fresh
  // map and ends by applying it.
  identity_map();
  int f = a / 3, g = b / 3;
  auto one = [lines](int x, int y) {
    if (lines == 0) {
      swap_rows(x, y);
      if (!g_grid_only) swap_ur_rows(x, y);
    } else {
      swap_cols(x, y);
      if (!g_grid_only) swap_ur_cols(x, y);
    }
    map_lines(lines, x, y);
  };
  if (f == g) {
    one(a, b);
  } else {
    // Moving one line into another band or stack would break up the boxes, so all three lines move
    // in order. Rows 1 and 5, counted from 0, exchange rows 0, 1, 2 with 3, 4, 5, and row 1 lands
    // on 4.
    for (int k = 0; k < 3; k++) one(3 * f + k, 3 * g + k);
    map_boxes(lines, f, g);
  }
  remap_path_sets();
}

// Needs both picks on the board and returns 0 when one is missing or both are the same cell. Row
// and column exchanges run one after the other, each with its own map and remap.
int morph(int log) {
  const int r1 = g_morph_pick_row, c1 = g_morph_pick_col;
  const int r2 = g_pick_row, c2 = g_pick_col;
  if (r1 < 0 || r1 > 8 || c1 < 0 || c1 > 8 || r2 < 0 || r2 > 8 || c2 < 0 || c2 > 8) return 0;
  char text[64];
  int n = std::snprintf(text, sizeof text, "Morph ");
  if (r1 != r2) n += std::snprintf(text + n, sizeof text - n, "(r%d,r%d) ", r2 + 1, r1 + 1);
  if (c1 != c2) n += std::snprintf(text + n, sizeof text - n, "(c%d,c%d) ", c2 + 1, c1 + 1);
  if (r1 == r2 && c1 == c2) return 0;
  if (r1 != r2) exchange_lines(0, r2, r1);
  if (c1 != c2) exchange_lines(1, c2, c1);
  if (log && (g_logic_opts & LOGIC_LOG_EDITS)) log_fmt(LOG_INFO, "%s\n", text);
  return 1;
}

// Each path's mask comes from its own remapped base sets.
static void mask_from_bits(PathRecord& p, const u8* base) {
  // Reads the grid as well as the sets, so the grid must have been moved and the base bits
  // remapped before this runs.
  std::memset(p.cand_mask, 0, sizeof p.cand_mask);
  for (int s = 0; s < NHOUSES; s++) {
    if (!setbit_test(base, s)) continue;
    for (int k = 0; k < 9; k++) {
      int c = g_sets[s].cands[k];
      if (c >= 0 && c < NCANDS && (g_grid[c] & 3) == GRID_LIVE) p.cand_mask[c >> 5] |= 1u << (c & 31);
    }
  }
}

// Builds the result aside, because the map exchanges sets and an in-place pass could move a bit
// twice.
static void remap_bits(u8* bits) {
  u8 out[SETBITS_BYTES] = {};
  for (int s = 0; s < NHOUSES; s++)
    if (setbit_test(bits, s)) setbit_on(out, g_set_map[s]);
  std::memcpy(bits, out, SETBITS_BYTES);
}

// Only the low nine bits are the set number, and the bits above them are carried over. Numbers
// from NHOUSES up stay as they are, and a range that does not fit the list is skipped whole.
static void remap_list(i16* list, int start, int count, int size) {
  if (start < 0 || count <= 0 || start + count > size) return;
  for (int i = start; i < start + count; i++) {
    int s = list[i] & 0x1ff;
    if (s < NHOUSES) list[i] = (i16)((list[i] & ~0x1ff) | g_set_map[s]);
  }
}

void remap_path_sets() {
  for (int n = 0; n < g_path_count && n < MAX_PATHa; n++) {
    PathRecord& p = g_paths[n];
    u8* base = setbits_at(p.base_bits);
    u8* cover = setbits_at(p.cover_bits);
    if (base) remap_bits(base);
    if (cover) remap_bits(cover);
    remap_list(g_base_lists, p.base_list, p.base_count, BASE_LISTS_SIZE);
    remap_list(g_cover_lists, p.cover_list, p.cover_count, COVER_LISTS_SIZE);
    if (base) mask_from_bits(p, base);
    p.flags &= ~PATH_CHAIN;
  }
  // The edit pair is no stored path's: it moves as well.
  if (g_base_bits == g_edit_base_bits.bytes) {
    remap_bits(g_edit_base_bits.bytes);
    remap_bits(g_edit_cover_bits.bytes);
  }
  // Comes after the loop, which has just rebuilt this path's mask from its base sets.
  if (g_cur_path >= 0 && g_cur_path < MAX_PATHa) grid_to_path_mask(g_cur_path);
}

// Uses path 0 as the work slot for each step, so its record and both set arrays are saved here and
// put back at the end. The morph variant reads the pick globals again for each step, so they must
// still hold the picks of the first move.
void transform_steps(int transpose) {
  if (!g_solver_open || g_step_total <= 0) return;
  static PathRecord saved_path;
  u8 saved_bits[SETBITS_PAIR] = {};
  saved_path = g_paths[0];
  u8* b0 = setbits_at(g_paths[0].base_bits);
  u8* c0 = setbits_at(g_paths[0].cover_bits);
  if (b0) std::memcpy(saved_bits, b0, SETBITS_BYTES);
  if (c0) std::memcpy(saved_bits + SETBITS_BYTES, c0, SETBITS_BYTES);
  const i32 count = g_path_count, cur = g_cur_path;
  const i32 step_cur = g_step_cur, shown = g_step_shown, top = g_step_top, total = g_step_total;
  g_grid_only = 1;
  // Limits the loop of remap_path_sets to path 0. The other stored paths have already moved and
  // must not move again.
  g_path_count = 1;
  // Only the saved steps: a goto past them would empty the top step.
  for (int i = 0; i < total; i++) {
    step_goto(i);
    if (transpose) transpose_grid();
    else morph(0);
    g_paths[0].flags &= ~PATH_CHAIN;
    step_save_if_enabled(0);
    // Both counters are put back after each save, so the steps still to come keep their place.
    g_step_top = top;
    g_step_total = total;
  }
  g_paths[0] = saved_path;
  // b0 and c0 were taken before the loop, so the bits return to the places the restored record
  // names.
  if (b0) std::memcpy(b0, saved_bits, SETBITS_BYTES);
  if (c0) std::memcpy(c0, saved_bits + SETBITS_BYTES, SETBITS_BYTES);
  g_path_count = count;
  g_cur_path = cur;
  g_step_top = top;
  g_step_total = total;
  g_grid_only = 0;
  // The top step is the present grid, which has moved already.
  if (shown < total) step_goto(shown);
  // Set again because step_goto may have moved them.
  g_step_cur = step_cur;
  g_step_shown = shown;
  if (g_cur_path >= 0 && g_cur_path < MAX_PATHa) grid_to_path_mask(g_cur_path);
}

void transpose_command() {
  const bool solver = g_solver_open;
  if (!solver) undo_push(1, 1);
  // Needed first, since transpose_grid does not reset the map itself.
  identity_map();
  transpose_grid();
  if (solver && g_step_total > 0) transform_steps(1);
  if (g_logic_opts & LOGIC_LOG_EDITS) log_text("Tranpose grid\n", LOG_INFO);
  // The undo step pushed above therefore survives only with the solver closed and no more than one
  // path.
  if (g_path_count > 1 || solver) undo_clear(1);
  g_request_a = REQA_GRID_EDITED | REQA_SKIP_CHECK;
}

// Returns 0 when nothing moved, and then leaves the saved steps and the undo ring alone.
// g_grid_only is cleared first so that the present grid moves with its layers.
int morph_command() {
  g_grid_only = 0;
  if (!morph(1)) return 0;
  if (g_solver_open && g_step_total > 0) transform_steps(0);
  if (g_path_count > 1 || g_solver_open) undo_clear(1);
  return 1;
}
