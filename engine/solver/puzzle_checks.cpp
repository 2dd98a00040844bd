/*
 * Each candidate is one byte at index cell * 9 + digit, and its low two bits tell whether it is
 * placed, live or gone. Singles, peer removal and clue removal edit the shared g_grid in place,
 * while a count first copies g_grid, or the digits in g_clue_digits, into the backtracking
 * solver's arrays. accept_grid joins both sides: it saves the grid, rebuilds the candidates,
 * counts, reports and puts the saved bytes back. A count's solution has to be read before the next
 * count, because they share the solver's arrays.
 */
#include "engine/solver/puzzle_checks.h"

#include <cstdio>
#include <cstring>

#include "engine/core/grid.h"
#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/path_store.h"
#include "engine/core/random.h"
#include "engine/core/undo_ring.h"
#include "engine/host.h"
#include "engine/search/perms.h"
#include "engine/solver/backtrack.h"
#include "engine/solver/count_kernel.h"
#include "engine/solver/generator.h"
#include "engine/solver/orig_givens.h"

u32 g_check_result;
i32 g_check_code;
// Number of placed digits: report_puzzle counts it afresh and make_minimal lowers it by one for
// each clue it drops.
i32 g_nasa;
i32 g_report_cands;
char g_clue_digits[81];
i32 g_clue_stamp[81];
// Starts above the zeroed stamps, so no clue looks stamped before the first test.
i32 g_clue_stamp_counter = 7;
u8 g_accept_saved_grid[729];
i16 g_placed_list[81];
i32 g_placed_list_count;
i16 g_live_list[729];
i32 g_live_list_count;
std::atomic<i32> g_saved_solutions{0};
i32 g_logic_restored;

// Calls f on the peers of cand: its cell, then its digit in the row, the
// column and the box (cand itself included).
template <class F>
static void for_each_peer(int cand, F f) {
  // Row, column and digit count from 0: candidate 400 gives r = 4, c = 8, d = 4, and its box
  // starts at row 3, column 6. The four loops make 36 calls but reach only 29 different
  // candidates, so f must bear being called again for the same one.
  int r = cand / 81, c = cand / 9 % 9, d = cand % 9;
  int r0 = r / 3 * 3, c0 = c / 3 * 3;
  for (int i = 0; i < 9; i++) f(cand_at(r, c, i));
  for (int i = 0; i < 9; i++) f(cand_at(r, i, d));
  for (int i = 0; i < 9; i++) f(cand_at(i, c, d));
  for (int i = 0; i < 9; i++) f(81 * (r0 + i / 3) + 9 * (c0 + i % 3) + d);
}

int remove_peers_of(int cand) {
  if (cand < 0 || cand >= NCANDS) return 0;
  int removed = 0;
  for_each_peer(cand, [&](int k) {
    // Zeroing the byte at the first visit keeps a repeated peer from being counted twice. The
    // placed candidate is not live, so it survives its own sweep.
    if (grid_byte_live(g_grid[k])) {
      g_grid[k] = 0;
      removed++;
    }
  });
  return removed;
}

int remove_peers_all() {
  int removed = 0, placed = 0;
  for (int k = 0; k < NCANDS; k++) {
    if (!grid_byte_placed(g_grid[k])) continue;
    placed++;
    removed += remove_peers_of(k);
  }
  // This looks at the number of placed bytes and not at clashes, which is why basic_check scans
  // the sets before it relies on the result.
  if (placed == 81) g_check_result = CHECK_SOLVED;
  return removed;
}

// Returns 1 when the pass changed the grid without finishing it, so another pass may find more. A
// return of 0 comes with the outcome in g_check_result. With families 0 no digit is placed and
// only peers are removed.
int basic_check(u32 families) {
  init_set_cands();
  build_set_records();
  g_check_result = 0;
  g_check_code = 0;
  int code = 0;
  bool any_live = false, any_single = false;
  // A single placed in one family is seen by the families scanned after it. If two rows each place
  // the same digit in one column, the column scan finds two placed digits and sets
  // CODE_TWO_DIGITS.
  for (int f = 0; f < 4; f++) {
    for (int s = f * 81; s < f * 81 + 81; s++) {
      int k = 0, l = 0, last = -1;
      for (int p = 0; p < 9; p++) {
        int cand = house_cand(s, p);
        u8 b = g_grid[cand];
        if (grid_byte_placed(b)) k++;
        if (grid_byte_live(b)) {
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
        // Only the two state bits change; the other flags of the byte stay.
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
  // With no live candidate and no error code, every set holds exactly one placed digit, so the
  // grid is solved. any_live is noted before a single is placed, so a pass that places the last
  // digit still comes through here and is recognised by the count of 81.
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
  // cand is one of its own peers, so mode 1 has to write the placed byte after this sweep. Mode 2
  // also revives candidates that other clues rule out; the caller must run remove_peers_all before
  // it counts.
  for_each_peer(cand, [&](int k) { g_grid[k] = value; });
  if (mode == 1) g_grid[cand] = GRID_PLACED;
}

// Digits go over as 1 to 9 and candidates as a bit mask: live digits at d = 0 and d = 3 give mask
// 9. A filled cell gets mask 0, and a byte with both state bits set is logged and adds nothing.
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
  // A clash inside a cell counts as no solution, so callers need no separate error case.
  if (grid_to_backtrack(g_grid)) return 0;
  return bt_count(limit);
}

int count_solutions_only(int limit) {
  bt_reset();
  if (grid_to_backtrack(g_grid)) return 0;
  return bt_count_only(limit);
}

int count_solutions_clues() {
  for (int cell = 0; cell < 81; cell++) g_bt_digits[cell] = g_clue_digits[cell];
  // A limit of 2 is enough to tell none, one and several apart.
  return bt_count_digits(2);
}

int count_clues_only() {
  for (int cell = 0; cell < 81; cell++) g_bt_digits[cell] = g_clue_digits[cell];
  return bt_count_digits_only(2);
}

int list_clues(int min) {
  std::memset(g_clue_digits, 0, sizeof g_clue_digits);
  g_placed_list_count = 0;
  g_live_list_count = 0;
  for (int k = 0; k < NCANDS; k++) {
    u8 b = g_grid[k];
    if (grid_byte_placed(b)) {
      // At most one placed digit per cell is listed: the list holds 81.
      if (g_clue_digits[k / 9] || g_placed_list_count >= 81) continue;
      // Candidate 40, for example, is digit 5 in cell 4.
      g_clue_digits[k / 9] = (char)(k % 9 + 1);
      g_placed_list[g_placed_list_count++] = (i16)k;
    } else if (grid_byte_live(b)) {
      g_live_list[g_live_list_count++] = (i16)k;
    }
  }
  return (g_live_list_count < min || g_placed_list_count < min) ? 1 : 0;
}

// One try per clue is enough: dropping clues can only add solutions, so a clue that was needed
// once stays needed. g_nasa must hold the number of placed digits on entry, since it is only
// counted down here; a mismatch is logged but does not stop the work.
int make_minimal() {
  i16 clues[81];
  int j = 0;
  for (int k = 0; k < NCANDS && j < 81; k++) {
    if (grid_byte_placed(g_grid[k])) clues[j++] = (i16)k;
  }
  if (j != g_nasa) log_text("nones!=g_nasa\n", LOG_ERROR);
  int removed = 0;
  while (j > 0) {
    int r = (int)rng_below((u32)j);
    int clue = clues[r];
    // The last untested clue fills the gap, so each clue is drawn exactly once.
    clues[r] = clues[j - 1];
    j--;
    place_digit(clue, 2);
    remove_peers_all();
    if (count_solutions_only(2) == 1) {
      g_nasa--;
      removed++;
    } else {
      // Placing the clue again also clears the peers that the failed trial had revived.
      place_digit(clue, 1);
    }
  }
  return removed;
}

enum : int { MIN_ACCEPT_CLUES = 15, REPORT_LINE = 96 };

// Fills g_clue_digits from the placed digits of g_grid; returns the clues.
static int clues_from_grid() {
  std::memset(g_clue_digits, 0, sizeof g_clue_digits);
  int n = 0;
  for (int k = 0; k < NCANDS; k++) {
    if (grid_byte_placed(g_grid[k]) && !g_clue_digits[k / 9]) {
      g_clue_digits[k / 9] = (char)(k % 9 + 1);
      n++;
    }
  }
  return n;
}

// Clues whose removal keeps the puzzle unique; the clues found removable by
// the last test are tried first and the removable ones are stamped anew.
static int removable_clues() {
  int order[81], n = 0;
  for (int pass = 0; pass < 2; pass++) {
    for (int cell = 0; cell < 81; cell++) {
      if (!g_clue_digits[cell]) continue;
      bool stamped = g_clue_stamp[cell] == g_clue_stamp_counter;
      // Pass 0 takes the stamped clues and pass 1 the rest, so each clue enters the order once.
      if (stamped == (pass == 0)) order[n++] = cell;
    }
  }
  // Moving the counter on makes all older stamps stale without clearing the array.
  g_clue_stamp_counter++;
  int removable = 0;
  for (int i = 0; i < n; i++) {
    int cell = order[i];
    char keep = g_clue_digits[cell];
    // Each clue is tested alone with the others in place, so the result is not the number of clues
    // that could go together. Zero means the puzzle is minimal.
    g_clue_digits[cell] = 0;
    int count = count_clues_only();
    g_clue_digits[cell] = keep;
    if (count == 1) {
      removable++;
      g_clue_stamp[cell] = g_clue_stamp_counter;
    }
  }
  return removable;
}

// Must follow the count that produced solutions, because a unique solution is taken from
// g_bt_solutions[0]. That copy comes before the minimality test, which runs counts of its own.
void report_puzzle(const char* what, int solutions, int limit) {
  if (!what) what = "";
  g_nasa = 0;
  g_report_cands = 0;
  for (int k = 0; k < NCANDS; k++) {
    g_nasa += grid_byte_placed(g_grid[k]);
    g_report_cands += grid_byte_live(g_grid[k]);
  }
  char line[REPORT_LINE];
  int removable;
  if (solutions == 1) {
    std::memcpy(g_solution, g_bt_solutions[0], sizeof g_solution);
    clues_from_grid();
    removable = removable_clues();
    std::snprintf(line, sizeof line, removable ? "%s\n" : "%s, minimal\n", what);
  } else {
    // A plus sign means the count stopped at its limit: with limit 3, three solutions print as
    // "3+" and two print without the sign.
    std::snprintf(line, sizeof line, "Puzzle %d%c Solutions\n", solutions,
                  solutions < limit ? ' ' : '+');
    std::memset(g_solution, 0, sizeof g_solution);
    removable = -1;
  }
  if (std::strcmp(what, "New") == 0) {
    std::snprintf(line, sizeof line, removable ? "New puzzle %4.2f\n" : "New puzzle %4.2f, minimal\n",
                  g_last_rating);
  } else if (g_pfe_kind) {
    return;
  }
  log_text(line, LOG_REPORT);
}

static const char* kind_text(int kind) {
  switch (kind) {
    case 1: return "New";
    case 2: return "Paste Grid";
    case 3: return "Paste Puzzle";
    case 9: return "Edit Grid";
    default: return "Eval";
  }
}

int accept_grid(int kind) {
  g_solution_count = 0;
  std::memset(g_step_panels, 0, sizeof g_step_panels);
  int placed = 0;
  for (int k = 0; k < NCANDS; k++) placed += grid_byte_placed(g_grid[k]);
  // Too few digits leave the grid, g_check_result and g_stop_request untouched.
  if (placed < MIN_ACCEPT_CLUES) return 0;

  init_cand_records();
  for (int s = 0; s < NHOUSES; s++) {
    int k = 0;
    for (int p = 0; p < 9; p++) k += grid_byte_placed(g_grid[house_cand(s, p)]);
    if (k >= 2) {
      log_text("Invalid grid\n", LOG_ERROR);
      g_check_result = 0;
      g_stop_request = 1;
      return 0;
    }
  }

  // A grid loaded from a puzzle file keeps its candidates, like a pasted grid.
  bool loaded = g_logic_restored != 0;
  std::memcpy(g_accept_saved_grid, g_grid, sizeof g_grid);
  bool as_given_unique = false;
  // This first count respects candidates already removed from the grid. basic_check edits the
  // bytes, so the saved copy is put back before the second count.
  if (kind == 2 || loaded) {
    basic_check(0);
    as_given_unique = count_solutions(3) == 1;
    std::memcpy(g_grid, g_accept_saved_grid, sizeof g_grid);
  }
  // Count on all candidates of the empty cells; placed bytes keep their flags.
  for (u8& b : g_grid) {
    // A placed byte marked live as well would have both state bits set, which grid_to_backtrack
    // refuses as bad data.
    if (!grid_byte_placed(b)) b |= GRID_LIVE;
  }
  basic_check(0);
  int limit = kind == 9 ? 99 : 3;
  g_solution_count = count_solutions(limit);
  report_puzzle(loaded ? "Load Grid" : kind_text(kind), g_solution_count, limit);
  // The digits alone allow several solutions, but the removed candidates leave just one.
  if (g_solution_count > 1 && as_given_unique) log_text("(grid has 1 solution!)\n", LOG_PLAIN);

  std::memcpy(g_grid, g_accept_saved_grid, sizeof g_grid);
  g_check_result = 0;
  g_stop_request = 1;
  return 0;
}

void backtrack_solutions(int limit, int save) {
  g_stop_request = 0;
  g_path_count = 1;
  g_solution_count = count_solutions(limit);
  if (save) {
    int n = g_bt_solution_count;
    for (int i = 0; i < n; i++) {
      // The add_path call carries neither sets nor digits, so each solution is loaded into
      // g_bt_digits first.
      std::memcpy(g_bt_digits, g_bt_solutions[i], sizeof g_bt_digits);
      if (add_path(nullptr, nullptr, 0, 0, PATH_EVALUATED) == PATH_STORE_FULL) break;
    }
    log_fmt(LOG_INFO, "Backtrack, Save %d", g_solution_count);
    g_saved_solutions = g_solution_count;
  }
  // The count keeps only path 0 beside the solutions; the shown path must
  // still be one of them.
  if (g_cur_path < 0 || g_cur_path >= g_path_count) g_cur_path = 0;
  g_stop_request = 1;
}

int load_original_puzzle() {
  int cur = g_undo_cur;
  // The state is saved before the givens are decoded, so that a failed load can be taken back.
  undo_push(1, 1);
  // A push is skipped when the state equals the newest saved one.
  bool pushed = g_undo_cur != cur;
  decode_givens();
  g_solution_count = 1;
  basic_check(0);
  if (count_solutions(3) == 1) {
    log_text("Original Puzzle Loaded\n", LOG_NOTICE);
    g_solution_count = 1;
    return 1;
  }
  log_text("No valid stored puzzle\n", LOG_NOTICE);
  undo_restore(1, 1);
  // Leave the ring as it was: no redo into a slot this call never wrote.
  if (pushed) {
    undo_reload();
  } else {
    undo_push(1, 1);
  }
  return 0;
}

void grid_from_path_sets(int mode) {
  if (mode != 'P' && mode != 'O') return;
  static u8 image[NCANDS];
  // The marked candidates are collected before grid_to_path_mask runs; the members of the path's
  // sets are added after it.
  std::memset(image, 0, sizeof image);
  for (int k = 0; k < NCANDS; k++) {
    u8 b = g_grid[k];
    if ((b & GRID_PATH) || (mode == 'O' && grid_byte_live(b) && (g_logic_marks[k] & 3))) image[k] = b;
  }
  if (g_cur_path < 0 || g_cur_path >= g_path_count) {
    std::memcpy(g_grid, image, sizeof image);
    return;
  }
  grid_to_path_mask(g_cur_path);
  i32 off = g_paths[g_cur_path].base_bits;
  // The whole bit set must fit inside g_path_setbits; otherwise the sets are left out and the
  // image keeps only the marked candidates.
  if (off >= 0 && off <= (i32)sizeof g_path_setbits - SETBITS_BYTES) {
    const u8* base = g_path_setbits + off;
    for (int s = 0; s < NSETS; s++) {
      if (!setbit_test(base, s)) continue;
      if (s < NHOUSES) {
        for (int p = 0; p < 9; p++) {
          int c = house_cand(s, p);
          if (grid_byte_live(g_grid[c])) image[c] = g_grid[c];
        }
        continue;
      }
      // The virtual sets list their live members in the set records.
      const SetRecord& sr = g_sets[s];
      int n = sr.live_count < 0 ? 0 : sr.live_count > 9 ? 9 : sr.live_count;
      for (int i = 0; i < n; i++) {
        const CandidateRecord* m = sr.members[i];
        if (m && m->cand >= 0 && m->cand < NCANDS && grid_byte_live(g_grid[m->cand]))
          image[m->cand] = g_grid[m->cand];
      }
    }
  }
  std::memcpy(g_grid, image, sizeof image);
}

// The mask also wraps negative values: ring(-1) is the last slot.
static int ring(int i) { return i & (UNDO_SLOTS - 1); }

void undo_push_light() {
  int c = ring(g_undo_cur);
  std::memcpy(g_undo_grids[c], g_grid, NCANDS);
  std::memcpy(g_undo_solutions[c], g_solution, NCELLS);
  g_undo_cur = ring(c + 1);
  // When the write position catches up with the oldest state, that state is given up, so the ring
  // holds at most UNDO_SLOTS - 1 states.
  if (g_undo_cur == ring(g_undo_first)) g_undo_first = ring(g_undo_first + 1);
  g_undo_last = g_undo_cur;
  g_undo_depth = ring(g_undo_cur - g_undo_first);
  g_undo_span = g_undo_depth.load();
}

void undo_pop_light() {
  // An empty ring holds no trial state to go back to.
  if (ring(g_undo_cur) == ring(g_undo_first)) return;
  // g_undo_cur does not move, so repeated calls bring back the same saved state until another
  // push.
  int s = ring(g_undo_cur - 1);
  std::memcpy(g_grid, g_undo_grids[s], NCANDS);
  std::memcpy(g_solution, g_undo_solutions[s], NCELLS);
}

void refresh_display() {
  // Placed digits stay visible whatever view option bit 23 says.
  u32 saved = g_view_opts.fetch_and(~(u32)VIEW_HIDE_ASSIGNED);
  hook_select_draw_target(1);
  hook_repaint_board();
  // The bit returns only if it was set before, and fetch_or leaves other option bits changed
  // during the repaint alone.
  if (saved & VIEW_HIDE_ASSIGNED) g_view_opts.fetch_or(VIEW_HIDE_ASSIGNED);
}
