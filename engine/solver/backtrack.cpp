/*
 * Solves 9x9 digit grids by placing forced digits until none is left and then trying the
 * candidates of one open cell in turn. Text goes through load_bt_puzzle into the global digits and
 * masks, bt_solve checks the givens, search recurses level by level, and finished grids collect in
 * g_bt_solutions. All of this state is global, so one solve runs at a time, and bt_reset must
 * precede each new puzzle because solving adds to the counts. bt_check_file loads its puzzles the
 * same way but takes the verdict from bt_count_only.
 */
#include "engine/solver/backtrack.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/regular_file.h"
#include "engine/core/stopwatch.h"
#include "engine/host.h"
#include "engine/solver/count_kernel.h"

i32 g_box_start_of_cell[81];
i32 g_box_of_cell[81];

// Indexed by a 9-bit candidate mask: for mask 20 (digits 3 and 5) the popcount is 2, the lowest
// digit 3 and the missing count 7.
u8 g_mask_popcount[512];
u8 g_mask_lowest[512];
u8 g_mask_missing[512];
// Bit position of a single-bit mask. It is 0 for mask 1 but also for masks with no bit or several,
// so it tells something only when the mask is known to hold one bit.
u8 g_bit_digit_index[512];

char g_bt_digits[81];
u16 g_bt_masks[81];
char g_bt_solutions[BT_MAXSOLUTIONS][81];
i32 g_bt_solution_count;
u8 g_bt_branching[81];
i32 g_bt_placed_pass;
i32 g_bt_calls;
i32 g_bt_max_level;

enum : int { ALL_DIGITS = 0x1ff, PEERS = 20, HOUSES = 27 };

// The 27 houses (rows, columns, boxes in g_box_offsets order) and the 20
// peers of each cell.
static u8 s_house_cells[HOUSES][9];
static u8 s_peers[81][PEERS];
// Entry 0 is 0, so an empty cell can be ORed into a house's digits without a test.
static const u16 s_digit_bit[10] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256};

// Per-level copies of the search state; index = level.
static u16 s_saved_masks[BT_MAXLEVEL][81];
static char s_saved_digits[BT_MAXLEVEL][81];

void init_bt_tables() {
  for (int m = 0; m < 512; m++) {
    int n = 0, low = 0;
    // Runs from digit 9 down, so the last hit leaves the lowest digit in low; an empty mask leaves
    // 0.
    for (int k = 8; k >= 0; k--) {
      if (m & (1 << k)) {
        n++;
        low = k + 1;
      }
    }
    g_mask_popcount[m] = (u8)n;
    g_mask_lowest[m] = (u8)low;
    g_mask_missing[m] = (u8)(9 - n);
    g_bit_digit_index[m] = (u8)(n == 1 ? low - 1 : 0);
  }
}

void init_box_tables() {
  // Box 5 starts at 1 * 27 + 2 * 3 = 33, row 3 and column 6. The origins, offsets and box numbers
  // are filled first because the house and peer loops below read them.
  for (int b = 0; b < 9; b++) g_box_origins[b] = b / 3 * 27 + b % 3 * 3;
  for (int i = 0; i < 9; i++) g_box_offsets[i] = i / 3 * 9 + i % 3;
  for (int cell = 0; cell < 81; cell++) {
    int r = cell / 9, c = cell % 9;
    g_box_start_of_cell[cell] = r / 3 * 27 + c / 3 * 3;
    g_box_of_cell[cell] = r / 3 * 3 + c / 3;
  }
  for (int i = 0; i < 9; i++) {
    for (int j = 0; j < 9; j++) {
      s_house_cells[i][j] = (u8)(i * 9 + j);
      s_house_cells[9 + i][j] = (u8)(j * 9 + i);
      s_house_cells[18 + i][j] = (u8)(g_box_origins[i] + g_box_offsets[j]);
    }
  }
  for (int cell = 0; cell < 81; cell++) {
    int n = 0;
    for (int other = 0; other < 81; other++) {
      if (other == cell) continue;
      // Row and column give 8 peers each and the box adds 4 that share neither, which makes the 20
      // of PEERS.
      bool peer = other / 9 == cell / 9 || other % 9 == cell % 9 ||
                  g_box_of_cell[other] == g_box_of_cell[cell];
      if (peer) s_peers[cell][n++] = (u8)other;
    }
  }
}

// Built at load time as well, so no caller meets empty tables.
static const bool s_tables_ready = (init_bt_tables(), init_box_tables(), true);

// Leaves g_bt_digits and g_bt_masks alone; loading the grid is the caller's step.
void bt_reset() {
  (void)s_tables_ready;
  g_bt_solution_count = 0;
  g_bt_max_level = 0;
  g_bt_calls = 0;
  std::memset(g_bt_branching, 0, sizeof g_bt_branching);
}

static inline int place_cell(int cell, u32 bit) {
  int d = g_bit_digit_index[bit] + 1;
  // A clash is refused before anything is written.
  if (g_bt_digits[cell] && g_bt_digits[cell] != d) return BT_FAIL;
  g_bt_digits[cell] = (char)d;
  // Counts only a candidate that was still open. Placing the same digit again finds mask 0 and
  // counts nothing, which lets the loop in propagate end.
  if (g_bt_masks[cell] & bit) g_bt_placed_pass++;
  g_bt_masks[cell] = 0;
  u16 keep = (u16)~bit;
  const u8* p = s_peers[cell];
  for (int i = 0; i < PEERS; i++) g_bt_masks[p[i]] &= keep;
  return 0;
}

int bt_place(int col, int row, u32 bit) {
  if (col < 0 || col > 8 || row < 0 || row > 8) return BT_FAIL;
  if (bit == 0 || bit > ALL_DIGITS || (bit & (bit - 1))) return BT_FAIL;
  return place_cell(row * 9 + col, bit);
}

// Naked and hidden singles until a pass places nothing.
static int propagate() {
  char* digits = g_bt_digits;
  u16* masks = g_bt_masks;
  do {
    g_bt_placed_pass = 0;
    for (int cell = 0; cell < 81; cell++) {
      u32 m = masks[cell];
      // Loaded givens still carry their own bit, so the first pass sends them through here too,
      // and that strikes them from their peers.
      if (m && !(m & (m - 1)) && place_cell(cell, m)) return BT_FAIL;
    }
    for (int h = 0; h < HOUSES; h++) {
      const u8* hc = s_house_cells[h];
      u32 once = 0, twice = 0, placed = 0;
      for (int i = 0; i < 9; i++) {
        u32 m = masks[hc[i]];
        // Must come before once takes in m, or each digit would count as seen twice. Masks 3 and
        // then 2 give once 3 and twice 2, so unique is 1.
        twice |= once & m;
        once |= m;
        placed |= s_digit_bit[(int)digits[hc[i]]];
      }
      // A digit neither placed nor possible in the house: no solution here.
      if ((once | placed) != ALL_DIGITS) return BT_FAIL;
      u32 unique = once & ~twice;
      if (!unique) continue;
      for (int i = 0; i < 9; i++) {
        u32 hit = masks[hc[i]] & unique;
        if (!hit) continue;
        if (hit & (hit - 1)) return BT_FAIL;  // one cell, two digits
        if (place_cell(hc[i], hit)) return BT_FAIL;
      }
    }
  } while (g_bt_placed_pass > 0);
  return 0;
}

static void store_solution() {
  // A full store drops further grids silently, and a repeated grid is dropped below, so the count
  // is of distinct solutions.
  if (g_bt_solution_count >= BT_MAXSOLUTIONS) return;
  for (int i = g_bt_solution_count - 1; i >= 0; i--) {
    if (std::memcmp(g_bt_solutions[i], g_bt_digits, 81) == 0) return;
  }
  std::memcpy(g_bt_solutions[g_bt_solution_count], g_bt_digits, 81);
  g_bt_solution_count++;
}

static int search(int level, int limit, int trace);

static int search_level(int level, int limit, int trace) {
  // The level indexes the saved copies, so it has to stay below BT_MAXLEVEL.
  if (level > BT_MAXLEVEL - 1) {
    log_text("BT_MAXLEVEL\n", LOG_ERROR);
    return BT_FAIL;
  }
  g_bt_calls++;
  if (level > g_bt_max_level) g_bt_max_level = level;
  if (propagate()) return BT_FAIL;

  // Picks the open cell with the fewest candidates, the lowest cell number on a tie; 10 is above
  // any possible count.
  int best = -1, best_count = 10;
  bool open = false;
  for (int cell = 0; cell < 81; cell++) {
    if (g_bt_digits[cell]) continue;
    u32 m = g_bt_masks[cell];
    if (!m) return BT_FAIL;
    open = true;
    if (g_bt_branching[cell]) continue;
    int n = g_mask_popcount[m];
    if (n < best_count) {
      best_count = n;
      best = cell;
    }
  }
  if (!open) {
    store_solution();
    return BT_SOLVED;
  }
  if (best < 0) return BT_FAIL;

  g_bt_branching[best] = 1;
  // Saved after propagate, so each candidate starts from the grid with the forced digits already
  // in.
  std::memcpy(s_saved_masks[level], g_bt_masks, sizeof g_bt_masks);
  std::memcpy(s_saved_digits[level], g_bt_digits, sizeof g_bt_digits);
  u32 left = g_bt_masks[best];
  while (left) {
    // Isolates the lowest set bit, so digits are tried in rising order.
    u32 bit = left & (0u - left);
    left ^= bit;
    int r = place_cell(best, bit) ? BT_FAIL : search(level + 1, limit, trace);
    std::memcpy(g_bt_masks, s_saved_masks[level], sizeof g_bt_masks);
    std::memcpy(g_bt_digits, s_saved_digits[level], sizeof g_bt_digits);
    // Reaching the limit passes BT_SOLVED up through all levels. A branch that runs out of
    // candidates returns BT_FAIL even if it stored solutions on the way.
    if ((r == BT_SOLVED && g_bt_solution_count >= limit) ||
        g_bt_solution_count >= BT_MAXSOLUTIONS) {
      g_bt_branching[best] = 0;
      return BT_SOLVED;
    }
  }
  g_bt_branching[best] = 0;
  return BT_FAIL;
}

static int search(int level, int limit, int trace) {
  if (!trace) return search_level(level, limit, 0);
  log_fmt(0x1002, "[%d]bt--> %d\n", level, 0);
  int r = search_level(level, limit, trace);
  // The shift leaves 1 for BT_SOLVED and 2 for BT_FAIL.
  log_fmt(0x1000, "[%d]bt<-- %d\n", level, r >> 28);
  return r;
}

// Before the first level: digits out of range or two equal digits in a
// house refuse the grid; an empty cell loses the digits its peers hold.
static int check_givens() {
  u32 row[9] = {}, col[9] = {}, box[9] = {};
  for (int cell = 0; cell < 81; cell++) {
    int d = g_bt_digits[cell];
    if (d < 0 || d > 9) return BT_FAIL;
    g_bt_masks[cell] &= ALL_DIGITS;
    if (!d) continue;
    u32 bit = s_digit_bit[d];
    int r = cell / 9, c = cell % 9, b = g_box_of_cell[cell];
    if ((row[r] | col[c] | box[b]) & bit) return BT_FAIL;
    row[r] |= bit;
    col[c] |= bit;
    box[b] |= bit;
  }
  // Needs a second pass, as the house digits are complete only after the first.
  for (int cell = 0; cell < 81; cell++) {
    if (g_bt_digits[cell]) continue;
    g_bt_masks[cell] &= (u16)~(row[cell / 9] | col[cell % 9] | box[g_box_of_cell[cell]]);
  }
  return 0;
}

int bt_solve(int level, int limit, int trace) {
  // Deeper start levels skip the check and take the grid as it stands.
  if (level <= 1 && check_givens()) {
    if (trace) {
      log_fmt(0x1002, "[%d]bt--> %d\n", level, 0);
      log_fmt(0x1000, "[%d]bt<-- %d\n", level, BT_FAIL >> 28);
    }
    return BT_FAIL;
  }
  return search(level, limit, trace);
}

// 81 puzzle characters into g_bt_digits; false for anything else.
static bool load_text(const char* text) {
  if (!text) return false;
  for (int i = 0; i < 81; i++) {
    char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      g_bt_digits[i] = (char)(ch - '0');
    } else if (ch == '.') {
      g_bt_digits[i] = 0;
    } else {
      return false;
    }
  }
  return true;
}

// Loads the text and the masks its digits leave; false (with the log line of
// caller) for anything but a puzzle.
static bool load_bt_puzzle(const char* text, const char* caller) {
  // A refused text may already have overwritten some of the digits, so both arrays are cleared.
  if (!load_text(text)) {
    std::memset(g_bt_digits, 0, sizeof g_bt_digits);
    std::memset(g_bt_masks, 0, sizeof g_bt_masks);
    log_fmt(LOG_ERROR, "%s: not a puzzle of 81 digits\n", caller);
    return false;
  }
  u32 row[9] = {}, col[9] = {}, box[9] = {};
  for (int cell = 0; cell < 81; cell++) {
    u32 bit = s_digit_bit[(int)g_bt_digits[cell]];
    row[cell / 9] |= bit;
    col[cell % 9] |= bit;
    box[g_box_of_cell[cell]] |= bit;
  }
  for (int cell = 0; cell < 81; cell++) {
    int d = g_bt_digits[cell];
    // A given keeps its own bit as its mask; propagate then places it like a naked single.
    g_bt_masks[cell] = d ? s_digit_bit[d]
                         : (u16)(ALL_DIGITS & ~(row[cell / 9] | col[cell % 9] |
                                                box[g_box_of_cell[cell]]));
  }
  return true;
}

int bt_solve_string(const char* text) {
  bt_reset();
  if (!load_bt_puzzle(text, "bt_solve_string")) return 0;
  // The result is ignored because a unique puzzle that needed a branch ends in BT_FAIL with one
  // solution stored. A limit of 2 is enough to tell one solution from several.
  bt_solve(1, 2, 0);
  return g_bt_solution_count;
}

enum : int { BT_LINE_BUF = 128, BT_REPORT_EVERY = 10000 };

int bt_check_file(const char* path) {
  g_stop_request = 0;
  const int fd = path ? open_regular(path, O_RDONLY) : -1;
  // Kept at once, before fdopen can change errno.
  const int err = errno;
  FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (!f) {
    // Here fdopen failed and the descriptor is still ours; after success fclose closes it.
    if (fd >= 0) close(fd);
    log_text("Can't open puzzle\n", LOG_NOTICE);
    if (path && fd < 0 && err != ENOENT) log_file_reason(path, err);
    return -1;
  }
  char line[BT_LINE_BUF];
  int puzzles = 0, unique = 0, line_no = 0;
  while (!g_stop_request && std::fgets(line, sizeof line, f)) {
    line_no++;
    size_t len = std::strlen(line);
    bool whole = len > 0 && line[len - 1] == '\n';
    // A last line without a newline has set end-of-file and counts as whole.
    if (!whole && !std::feof(f)) {
      // Over-long line: skip the rest of it.
      int ch;
      while ((ch = std::fgetc(f)) != EOF && ch != '\n') {
      }
      // Any length but 81 gets the line refused below.
      len = BT_LINE_BUF;
    } else {
      if (whole) len--;
      if (len > 0 && line[len - 1] == '\r') len--;
      if (len == 0) continue;
    }
    line[len < BT_LINE_BUF ? len : BT_LINE_BUF - 1] = 0;
    // The length is tested as well because load_text looks at the first 81 characters only.
    if (len != 81 || !load_text(line)) {
      log_fmt(LOG_ERROR, "bt_check_file: line %d is not a puzzle\n", line_no);
      continue;
    }
    if (puzzles % BT_REPORT_EVERY == 0) log_fmt(LOG_INFO, "puzzle %d+\n", puzzles);
    puzzles++;
    bt_reset();
    load_bt_puzzle(line, "bt_check_file");
    if (bt_count_only(2) != 1) {
      log_text("ret!=1\n", LOG_ERROR);
    } else {
      unique++;
    }
  }
  std::fclose(f);
  return unique;
}

void record_time(long ticks) { g_tick_start = (u64)ticks; }
