/*
 * Lays the logic of a path out as a matrix: base sets as rows, cover sets or lone candidates as
 * columns, and in each cell the candidates the two share. diagram_build picks the rows, lets
 * diagram_add_row create and order the columns, turns the use counts into marks and then finds the
 * spans. draw_diagram paints the result and, during a drag, first reapplies the move to the
 * snapshot that diagram_drag took. save_diagram keeps only the order of rows and columns, which
 * diagram_compare can put back on a later build with the same sets. Rows, columns and cells are
 * shared globals, so a move has to carry the cells along and the spans have to be found again
 * after it.
 */
#include "engine/render/logic_diagram.h"

#include <cstdio>
#include <cstring>

#include "engine/core/set_names.h"
#include "engine/host.h"
#include "engine/render/camera.h"
#include "engine/render/geometry.h"
#include "engine/render/palette.h"
#include "engine/render/raster.h"
#include "engine/render/raster3d.h"
#include "engine/render/view_handover.h"
#include "engine/search/perms.h"
#include "engine/solver/classifier.h"

i16 g_diag_rows[DIAG_MAX];
i32 g_diag_row_count;
// A column key is a set number, or DIAG_CAND_COL | candidate for a candidate that no cover set
// holds.
i16 g_diag_cols[DIAG_MAX];
i32 g_diag_col_count;
// A slot holds candidate + 1, so a zero-filled cell is an empty one.
DiagramCell g_diag_cells[DIAG_MAX][DIAG_MAX];
// Indexed by candidate + 1 like the slots. Holds use counts while the rows are added, and marks
// once diagram_marks_from_counts has run.
u8 g_diag_letters[NCANDS + 1];
u8 g_diag_spans[DIAG_MAX][DIAG_MAX];
i32 g_diag_generation;
// A set is placed when its stamp equals g_diag_generation, so raising the generation unplaces all
// sets without clearing this array.
i32 g_diag_set_stamp[NSETS];

i16 g_saved_rows[DIAG_SAVED_MAX];
i16 g_saved_cols[DIAG_SAVED_MAX];
i32 g_saved_row_count;
i32 g_saved_col_count;
i32 g_diag_cmp;
i32 g_diag_just_saved;
i32 g_diag_mode;
i32 g_diag_first_show;
i32 g_interface_level = 3;

i32 g_diag_dragging;
i32 g_diag_drag_row;
i32 g_diag_drag_col;
i32 g_diag_hover_row;
i32 g_diag_hover_col;

// Snapshot taken when a drag starts.
static DiagramCell s_snap_cells[DIAG_MAX][DIAG_MAX];
static i16 s_snap_rows[DIAG_MAX];
static i16 s_snap_cols[DIAG_MAX];

// The base list of the build in progress (for the column scores).
static const i16* s_base;
static int s_base_count;

// Panel coordinates of the diagram's mode marker and cell area.
static const int MARK_X0 = DIAG_PANEL_X - 12, MARK_X1 = DIAG_PANEL_X + 39;
static const int MARK_Y0 = DIAG_PANEL_Y + 1, MARK_Y1 = DIAG_PANEL_Y + 29;
// The offsets 40 and 30 have to match those draw_diagram gives the cells, or the pointer picks the
// wrong cell.
static const int CELLS_X = DIAG_PANEL_X + 40, CELLS_Y = DIAG_PANEL_Y + 30;
// Marks go on past 'z' through the codes that follow it; the byte ends the run.
static const u8 LAST_LETTER = 0xff;
// Codes after '~' whose glyph in the diagram's fonts is blank (DEL, the
// C1 controls, no-break space, soft hyphen): a mark must be seen.
static const u8 FIRST_BLANK = 0x7f, LAST_BLANK = 0xa0, SOFT_HYPHEN = 0xad;

// 'Z' is followed by 'a', and '~' by 0xa1 because the blank codes are jumped. 0xff returns itself,
// so candidates beyond that point share one mark.
static u8 next_mark(u8 m) {
  if (m == 'Z') return 'a';
  if (m >= LAST_LETTER) return m;
  m++;
  if (m >= FIRST_BLANK && m <= LAST_BLANK) m = LAST_BLANK + 1;
  if (m == SOFT_HYPHEN) m++;
  return m;
}

// ALS number of a set in the classified logic (the virtual sets have none).
static int als_of(int set) { return set >= 0 && set < NHOUSES ? g_als_set_number[set] : 0; }

static int cell_w() { return g_diag_mode == 2 ? 16 : 8; }
static int cell_h() { return g_diag_mode == 2 ? 16 : 8; }

// Drops the saved order too, so a diagram that could not be built also loses the arrangement kept
// by save_diagram.
void diagram_clear() {
  g_diag_row_count = 0;
  g_diag_col_count = 0;
  g_saved_row_count = 0;
  g_saved_col_count = 0;
}

static void or_bits(CandBits* a, const CandBits& b) {
  for (int i = 0; i < CANDBITS_QWORDS; i++) a->q[i] |= b.q[i];
}

static int overlap(const CandBits& a, const CandBits& b) {
  CandBits x;
  for (int i = 0; i < CANDBITS_QWORDS; i++) x.q[i] = a.q[i] & b.q[i];
  return popcount_bits(&x);
}

// Union of the link sets through one candidate: a row overlapping these bits can be reached from
// the candidate over a link. An invalid candidate gives an empty set.
void cover_bits_of_cand(CandBits* out, int cand) {
  cb_zero(*out);
  if (cand < 0 || cand >= NCANDS) return;
  for (int j = 0; j < 4; j++) {
    int s = g_cands[cand].sets[j];
    if (s >= 0 && s < NSETS && (g_set_role[s] & ROLE_LINK)) or_bits(out, g_set_bits[s]);
  }
}

// Live members of a row set; the candidate bitset for the virtual sets.
static int row_members(int set, int* out) {
  int n = 0;
  if (set < 0 || set >= NSETS) return 0;
  // Virtual sets have no fixed list of nine candidates, so their members come from the bitset,
  // capped at the size of the callers' arrays.
  if (set >= SET_V1) {
    for (int b = next_bit(&g_set_bits[set], 0); b >= 0 && n < MAX_CANDS;
         b = next_bit(&g_set_bits[set], b + 1))
      if (g_bit_cand[b] >= 0 && g_bit_cand[b] < NCANDS) out[n++] = g_bit_cand[b];
    return n;
  }
  for (int i = 0; i < 9; i++) {
    int k = g_sets[set].cands[i];
    if (k >= 0 && k < NCANDS && (g_grid[k] & GRID_LIVE)) out[n++] = k;
  }
  return n;
}

static void union_of_row(CandBits* u, int set) {
  cb_zero(*u);
  int m[MAX_CANDS];
  int n = row_members(set, m);
  for (int i = 0; i < n; i++) {
    CandBits c;
    cover_bits_of_cand(&c, m[i]);
    or_bits(u, c);
  }
}

static bool placed(int set) { return set >= 0 && set < NSETS && g_diag_set_stamp[set] == g_diag_generation; }

// Index of the unplaced list set with the largest overlap with u, or -1.
static int best_overlap(const i16* base, int count, const CandBits& u, int position) {
  int best = -1, best_n = 0;
  int prev_als = position > 0 ? als_of(g_diag_rows[position - 1]) : 0;
  for (int i = 0; i < count; i++) {
    int s = base[i];
    if (s < 0 || s >= NSETS || placed(s)) continue;
    int n = overlap(g_set_bits[s], u);
    if (n <= 0) continue;
    // On equal overlap the earlier list entry stays, unless the later one has the ALS number of
    // the row above. With overlaps 3 and 3 and the previous row in ALS 2, a second set that is
    // also in ALS 2 wins, which keeps the rows of an ALS together.
    bool als_tie = n == best_n && position > 0 && prev_als != 0 && als_of(s) == prev_als;
    if (n > best_n || als_tie) {
      best = i;
      best_n = n;
    }
  }
  return best;
}

// Picks the list index of the next row so that linked rows end up close together. Returns -1 when
// no unplaced set overlaps, and diagram_build then falls back to the first unplaced one.
int diagram_next_row(const i16* base, int count, int position) {
  if (!base || count <= 0) return -1;
  CandBits u;
  if (position == 0) {
    // Without eliminations there is nothing to start from, so the list's first set opens the
    // diagram. Otherwise the set best linked to the eliminated candidates does.
    if (g_npo == 0) return 0;
    cb_zero(u);
    int n = g_npo < MAX_ELIM_LIST ? g_npo : MAX_ELIM_LIST;
    for (int i = 0; i < n; i++) {
      CandBits c;
      cover_bits_of_cand(&c, g_elim_list[i]);
      or_bits(&u, c);
    }
    std::printf("vset killoff npo=%d g_kill=%d\n", (int)g_npo, (int)g_kill);
    if (g_npo != g_kill) log_text("vset killoff\n", LOG_NOTICE);
    return best_overlap(base, count, u, 0);
  }
  // Tries the newest row first and goes back to older ones only when it links to no unplaced set,
  // so a branch is followed to its end before another starts.
  for (int back = position - 1; back >= 0; back--) {
    union_of_row(&u, g_diag_rows[back]);
    int i = best_overlap(base, count, u, position);
    if (i >= 0) return i;
  }
  return -1;
}

static int find_col(int key) {
  for (int i = 0; i < g_diag_col_count; i++)
    if (g_diag_cols[i] == key) return i;
  return -1;
}

// Swaps keys and cells together. last_row limits the work: while building, the rows below the
// current one are still empty, but moves in a finished diagram must pass DIAG_MAX - 1.
static void swap_diag_cols(int a, int b, int last_row) {
  if (a == b) return;
  i16 t = g_diag_cols[a];
  g_diag_cols[a] = g_diag_cols[b];
  g_diag_cols[b] = t;
  for (int r = 0; r <= last_row; r++) {
    DiagramCell c = g_diag_cells[r][a];
    g_diag_cells[r][a] = g_diag_cells[r][b];
    g_diag_cells[r][b] = c;
  }
}

static bool shares_elims(int key) {
  if (key & DIAG_CAND_COL) return false;
  return key >= 0 && key < NSETS && overlap(g_set_bits[key], g_set_bits[SET_V2]) > 0;
}

// Unplaced row sets that hold a peer of candidate k.
static int peer_score(int k) {
  // NO_BIT marks a candidate without a bit index, which has no entry in g_peer_bits.
  if (k < 0 || k >= NCANDS || g_cand_bit[k] == NO_BIT) return 0;
  int n = 0;
  for (int i = 0; i < s_base_count; i++) {
    int s = s_base[i];
    if (s < 0 || s >= NSETS || placed(s)) continue;
    n += overlap(g_set_bits[s], g_peer_bits[g_cand_bit[k]]) > 0;
  }
  return n;
}

// Enters each member of the set under every cover set it lies in, adding columns as needed, then
// orders the new columns. Returns -1 when row or columns run out, with the row half entered, so
// diagram_build then clears the whole diagram.
int diagram_add_row(int set, int row, int total_rows) {
  if (row < 0 || row >= DIAG_MAX) return -1;
  int first_new = g_diag_col_count;
  int m[MAX_CANDS];
  int n = row_members(set, m);
  for (int i = 0; i < n; i++) {
    int k = m[i];
    int keys[4], nk = 0;
    for (int j = 0; j < 4; j++) {
      int s = g_cands[k].sets[j];
      // The row's own set is left out: it may be flagged as a cover too, and would otherwise
      // become a column of itself.
      if (s >= 0 && s < NSETS && s != set && (g_set_flags[s] & SETF_COVER)) keys[nk++] = s;
    }
    // A candidate in no other cover set still needs a place, so it gets a column of its own.
    if (nk == 0) keys[nk++] = DIAG_CAND_COL | k;
    for (int j = 0; j < nk; j++) {
      int col = find_col(keys[j]);
      if (col < 0) {
        if (g_diag_col_count >= DIAG_MAX_COLS) return -1;
        col = g_diag_col_count++;
        g_diag_cols[col] = (i16)keys[j];
        // Clears every row, since diagram_build empties only the rows it expects to use and those
        // below may hold cells of an earlier diagram.
        for (int r = 0; r < DIAG_MAX; r++) g_diag_cells[r][col] = DiagramCell{};
      }
      DiagramCell& c = g_diag_cells[row][col];
      for (int s = 0; s < DIAG_SLOTS; s++)
        if (c.slot[s] == 0) {
          c.slot[s] = (i16)(k + 1);
          break;
        }
      // Every use counts, even past the cell's three slots.
      if (g_diag_letters[k + 1] < 255) g_diag_letters[k + 1]++;
    }
  }
  int added = g_diag_col_count - first_new;
  // One new column needs no ordering, and after the last row no later row is left to be placed
  // close to.
  if (added < 2 || row >= total_rows - 1) return 0;
  if (row == 0) {
    // Brings columns that hold eliminated candidates to the left, among the first nine. With N for
    // none and E for eliminations, N N E E becomes E N N E at i = 0 and E E N N at i = 1.
    int lim = g_diag_col_count < 9 ? g_diag_col_count : 9;
    for (int i = 0; i < lim; i++) {
      if (shares_elims(g_diag_cols[i])) continue;
      for (int j = i + 1; j < lim; j++)
        if (shares_elims(g_diag_cols[j])) {
          swap_diag_cols(i, j, row);
          break;
        }
    }
    return 0;
  }
  // Only the last nine new columns are sorted, the size of score: with 12 added, the first three
  // stay where they are.
  int from = g_diag_col_count - (added < 9 ? added : 9);
  int score[9], cnt = g_diag_col_count - from;
  for (int i = 0; i < cnt; i++) {
    // The first slot of a new column is filled, as the candidate that created the column went
    // there.
    int k = g_diag_cells[row][from + i].slot[0] - 1;
    // High scores end up on the right, next to the columns that the following rows will add,
    // because those candidates have peers in the most unplaced sets.
    score[i] = peer_score(k);
  }
  // Stable insertion sort of the new columns by ascending score.
  for (int i = 1; i < cnt; i++)
    for (int j = i; j > 0 && score[j - 1] > score[j]; j--) {
      int t = score[j];
      score[j] = score[j - 1];
      score[j - 1] = t;
      swap_diag_cols(from + j, from + j - 1, row);
    }
  return 0;
}

// Marks from the use counts: ' ', '*', then letters in candidate order:
// 'A'-'Z', 'a'-'z', then the codes after 'z' that have a glyph (the
// diagram's bitmap fonts hold 256).
void diagram_marks_from_counts() {
  // Counts are replaced by marks in the same array, so this must run once per build: a second run
  // would take ' ' for a count of 32 and hand out a letter.
  u8 next = 'A';
  g_diag_letters[0] = ' ';
  for (int i = 1; i <= NCANDS; i++) {
    int n = g_diag_letters[i];
    if (n == 0) {
      g_diag_letters[i] = ' ';
    } else if (n == 1) {
      // A candidate used once needs no letter to be found again elsewhere. One lying in two cover
      // sets counts 2 in a single row and does get one.
      g_diag_letters[i] = '*';
    } else {
      g_diag_letters[i] = next;
      next = next_mark(next);
    }
  }
}

static int mark_of(int slot) { return slot > 0 && slot <= NCANDS ? g_diag_letters[slot] : ' '; }

// Builds the diagram of one path. Interface level 0 or a null path leaves the previous diagram
// standing, while too many rows or columns clear it.
void diagram_build(PathRecord* path) {
  if (g_interface_level == 0 || !path) return;
  g_diag_generation++;
  bool chain = (path->flags & PATH_CHAIN) && path->chain_count > 0;
  const i16* list;
  int count;
  if (chain) {
    list = path->truth_chain;
    // A long chain is cut to its first rows, whereas a base list that is too long is refused
    // below.
    count = path->chain_count > (int)DIAG_CHAIN_ROWS ? (int)DIAG_CHAIN_ROWS : path->chain_count;
  } else {
    if (path->base_count > DIAG_MAX_ROWS) {
      diagram_clear();
      return;
    }
    // A list reaching outside g_base_lists counts as empty, which can still leave the elimination
    // row.
    bool ok = path->base_list >= 0 && path->base_count >= 0 &&
              path->base_list + path->base_count <= BASE_LISTS_SIZE;
    list = ok ? g_base_lists + path->base_list : nullptr;
    count = ok ? path->base_count : 0;
  }
  s_base = list;
  s_base_count = count;
  // Runs to count inclusive: the extra row is the one for the eliminations.
  for (int r = 0; r <= count && r < DIAG_MAX; r++)
    for (int c = 0; c < DIAG_MAX; c++) g_diag_cells[r][c] = DiagramCell{};
  std::memset(g_diag_letters, 0, sizeof g_diag_letters);
  g_diag_col_count = 0;
  g_diag_row_count = 0;
  bool elim_row = !(g_view_opts & VIEW_HIDE_DIAG_ELIMS) && g_npo != 0;
  int total = count + (elim_row ? 1 : 0);
  for (int i = 0; i < count; i++) {
    int set;
    if (chain) {
      set = list[i];
    } else {
      int at = diagram_next_row(list, count, i);
      // No unplaced set is linked to the rows so far, so a separate part of the logic starts with
      // the first one left.
      if (at < 0)
        for (int j = 0; j < count && at < 0; j++)
          if (!placed(list[j])) at = j;
      // Reached when the list names a set twice: all its sets are placed before i gets to count.
      if (at < 0) break;
      set = list[at];
    }
    if (set < 0 || set >= NSETS) continue;
    // Stamped before the row is added, so that peer_score does not count this set among the
    // unplaced ones.
    g_diag_set_stamp[set] = g_diag_generation;
    g_diag_rows[g_diag_row_count] = (i16)set;
    if (diagram_add_row(set, g_diag_row_count, total) < 0) {
      diagram_clear();
      return;
    }
    g_diag_row_count++;
  }
  if (elim_row && g_diag_row_count < DIAG_MAX) {
    g_diag_rows[g_diag_row_count] = SET_V2;
    for (int c = 0; c < DIAG_MAX; c++) g_diag_cells[g_diag_row_count][c] = DiagramCell{};
    if (diagram_add_row(SET_V2, g_diag_row_count, total) < 0) {
      diagram_clear();
      return;
    }
    g_diag_row_count++;
  }
  diagram_marks_from_counts();
  // Moves the first lettered candidate of each cell to slot 0, the only slot the letter counts
  // read. Marks '*', 'B', 'C' become 'B', '*', 'C'. It needs the finished marks, so it cannot run
  // earlier.
  for (int r = 0; r < g_diag_row_count; r++)
    for (int c = 0; c < g_diag_col_count; c++) {
      i16* s = g_diag_cells[r][c].slot;
      if (diag_is_letter(mark_of(s[0]))) continue;
      int j = diag_is_letter(mark_of(s[1])) ? 1 : diag_is_letter(mark_of(s[2])) ? 2 : 0;
      if (j) {
        i16 t = s[0];
        s[0] = s[j];
        s[j] = t;
      }
    }
  diagram_spans();
  g_diag_first_show = 1;
}

static bool used(const DiagramCell& c) { return c.slot[0] || c.slot[1] || c.slot[2]; }

// Marks the stretch between the first and last used cell of each row and column, where draw_cell
// puts connecting lines. A row used in columns 1 and 4 gets SPAN_ROW on 1 to 4; a single used cell
// is both first and last.
void diagram_spans() {
  std::memset(g_diag_spans, 0, sizeof g_diag_spans);
  int rows = g_diag_row_count, cols = g_diag_col_count;
  for (int r = 0; r < rows; r++) {
    int a = -1, b = -1;
    for (int c = 0; c < cols; c++)
      if (used(g_diag_cells[r][c])) {
        if (a < 0) a = c;
        b = c;
      }
    if (a < 0) continue;
    for (int c = a; c <= b; c++) g_diag_spans[r][c] |= SPAN_ROW;
    g_diag_spans[r][a] |= SPAN_ROW_FIRST;
    g_diag_spans[r][b] |= SPAN_ROW_LAST;
  }
  for (int c = 0; c < cols; c++) {
    int a = -1, b = -1;
    for (int r = 0; r < rows; r++)
      if (used(g_diag_cells[r][c])) {
        if (a < 0) a = r;
        b = r;
      }
    if (a < 0) continue;
    for (int r = a; r <= b; r++) g_diag_spans[r][c] |= SPAN_COL;
    g_diag_spans[a][c] |= SPAN_COL_FIRST;
    g_diag_spans[b][c] |= SPAN_COL_LAST;
  }
}

// Returns 0 and keeps the earlier save when the diagram exceeds the saved arrays.
int save_diagram() {
  if (g_diag_row_count > DIAG_SAVED_MAX || g_diag_col_count > DIAG_SAVED_MAX) {
    log_text("Save diagram too big\n", LOG_ERROR);
    return 0;
  }
  std::memcpy(g_saved_rows, g_diag_rows, sizeof(i16) * g_diag_row_count);
  std::memcpy(g_saved_cols, g_diag_cols, sizeof(i16) * g_diag_col_count);
  g_saved_row_count = g_diag_row_count;
  g_saved_col_count = g_diag_col_count;
  g_diag_cmp = DIAG_SAME;
  g_diag_just_saved = 1;
  return 1;
}

static bool saved_counts_valid() {
  return g_saved_row_count >= 0 && g_saved_row_count <= DIAG_SAVED_MAX && g_saved_col_count >= 0 &&
         g_saved_col_count <= DIAG_SAVED_MAX;
}

static int index_of(const i16* a, int n, int v) {
  for (int i = 0; i < n; i++)
    if (a[i] == v) return i;
  return -1;
}

// Tells an equal order, the same sets in another order, and different sets apart, without moving
// anything.
void diagram_compare_state() {
  if (g_diag_row_count != g_saved_row_count || g_diag_col_count != g_saved_col_count ||
      !saved_counts_valid()) {
    g_diag_cmp = DIAG_DIFFERENT;
    return;
  }
  if (g_diag_row_count > DIAG_SAVED_MAX || g_diag_col_count > DIAG_SAVED_MAX) {
    log_text("Cmp diagram too big\n", LOG_ERROR);
    g_diag_cmp = DIAG_DIFFERENT;
    return;
  }
  int nr = g_diag_row_count, nc = g_diag_col_count;
  if (!std::memcmp(g_saved_rows, g_diag_rows, sizeof(i16) * nr) &&
      !std::memcmp(g_saved_cols, g_diag_cols, sizeof(i16) * nc)) {
    g_diag_cmp = DIAG_SAME;
    return;
  }
  // The counts are equal here, so with no key repeated, finding each saved key proves that both
  // hold the same sets.
  for (int i = 0; i < nr; i++)
    if (index_of(g_diag_rows, nr, g_saved_rows[i]) < 0) {
      g_diag_cmp = DIAG_DIFFERENT;
      return;
    }
  for (int i = 0; i < nc; i++)
    if (index_of(g_diag_cols, nc, g_saved_cols[i]) < 0) {
      g_diag_cmp = DIAG_DIFFERENT;
      return;
    }
  g_diag_cmp = DIAG_SAME_SETS;
}

static void swap_diag_rows(int a, int b) {
  if (a == b) return;
  i16 t = g_diag_rows[a];
  g_diag_rows[a] = g_diag_rows[b];
  g_diag_rows[b] = t;
  for (int c = 0; c < DIAG_MAX; c++) {
    DiagramCell x = g_diag_cells[a][c];
    g_diag_cells[a][c] = g_diag_cells[b][c];
    g_diag_cells[b][c] = x;
  }
}

// With reorder 0 only tests whether the saved sets are the current ones; otherwise also restores
// their saved order. A mismatch found while reordering returns 0 with the earlier swaps already
// made.
int diagram_compare(int reorder) {
  if (!saved_counts_valid() || g_diag_row_count != g_saved_row_count ||
      g_diag_col_count != g_saved_col_count) {
    if (reorder) log_text("Diagram out of date.\n", LOG_ERROR);
    return 0;
  }
  int nr = g_diag_row_count, nc = g_diag_col_count;
  for (int i = 0; i < nr; i++) {
    int at = index_of(g_diag_rows, nr, g_saved_rows[i]);
    if (at < 0) {
      if (reorder) log_text("Base sets are different.\n", LOG_ERROR);
      return 0;
    }
    // Positions before i are final. Saved A B C against current C A B: i = 0 swaps to A C B, i = 1
    // to A B C.
    if (reorder) swap_diag_rows(i, at);
  }
  for (int i = 0; i < nc; i++) {
    int at = index_of(g_diag_cols, nc, g_saved_cols[i]);
    if (at < 0) {
      if (reorder) log_text("Cover sets are different.\n", LOG_ERROR);
      return 0;
    }
    if (reorder) swap_diag_cols(i, at, DIAG_MAX - 1);
  }
  if (reorder) {
    diagram_spans();
    g_diag_just_saved = 0;
    g_redraw_request = 1;
  }
  return 1;
}

void recompare_diagram() {
  // The test run comes first, so a diagram of other sets is neither partly reordered nor reported
  // as an error.
  if (g_diag_cmp != 0 && diagram_compare(0)) diagram_compare(1);
}

// Looks at slot 0 only, where diagram_build put a lettered candidate if the cell has one; further
// letters in the same cell are not counted.
int diagram_row_letter_count(int mark, int row) {
  if (row < 0 || row >= g_diag_row_count) return 0;
  int n = 0;
  for (int c = 0; c < g_diag_col_count; c++) n += mark_of(g_diag_cells[row][c].slot[0]) == mark;
  return n;
}

int diagram_col_letter_count(int mark, int col) {
  if (col < 0 || col >= g_diag_col_count) return 0;
  int n = 0;
  for (int r = 0; r < g_diag_row_count; r++) n += mark_of(g_diag_cells[r][col].slot[0]) == mark;
  return n;
}

void draw_diagram_frame(int cols, int rows, int x, int y) {
  int right = x + cols * cell_w() + 54, bottom = y + rows * cell_h() + 44;
  if (cell_w() > 8) {
    fill_rect(x - 4, y - 4, right, bottom, 0xE0DDD4);
    if (g_view_opts & VIEW_ALS_HIGHLIGHT)
      for (int r = 0; r < rows && r < g_diag_row_count; r++) {
        int n = als_of(g_diag_rows[r]);
        // ALS numbers start at 1, with 0 for none; the colours repeat after NDIGIT_COLOURS.
        u32 c = n ? g_digit_soft[(n - 1) % NDIGIT_COLOURS].load() : 0xE0DDD4;
        int top = y + 32 + r * cell_h();
        fill_rect(x + 39, top, right - 14, top + cell_h() - 2, c);
      }
  } else {
    for (int yy = y - 4; yy < bottom; yy++) depth_span_blend(x - 4, yy, 0, right, yy, 0, 0.8f, 0xAAAAAA);
  }
  auto bevel = [](int x0, int y0, int x1, int y1, u32 lt, u32 rb) {
    draw_depth_line(x0, y0, 0, x1, y0, 0, lt);
    draw_depth_line(x0, y0, 0, x0, y1, 0, lt);
    draw_depth_line(x0, y1, 0, x1, y1, 0, rb);
    draw_depth_line(x1, y0, 0, x1, y1, 0, rb);
  };
  bevel(x - 5, y - 5, right + 1, bottom + 1, 0xEEEEEE, 0x808080);
  bevel(x - 6, y - 6, right + 2, bottom + 2, 0xFEFEFE, 0xC0C0C0);
}

// Moves entry `from` of the arrays to `to`, the ones between shifting by one.
static void move_col(int from, int to) {
  // Neighbour swaps keep the order of the others: moving A to the end of A B C gives B C A, where
  // one direct swap would give C B A.
  while (from < to) {
    swap_diag_cols(from, from + 1, DIAG_MAX - 1);
    from++;
  }
  while (from > to) {
    swap_diag_cols(from, from - 1, DIAG_MAX - 1);
    from--;
  }
}

static void move_row(int from, int to) {
  while (from < to) {
    swap_diag_rows(from, from + 1);
    from++;
  }
  while (from > to) {
    swap_diag_rows(from, from - 1);
    from--;
  }
}

// The spans are not part of the snapshot, so they have to be found again before drawing.
static void restore_snapshot() {
  std::memcpy(g_diag_cells, s_snap_cells, sizeof g_diag_cells);
  std::memcpy(g_diag_rows, s_snap_rows, sizeof g_diag_rows);
  std::memcpy(g_diag_cols, s_snap_cols, sizeof g_diag_cols);
}

// Starts from the snapshot on each draw, so moves do not add up and the drag row and column remain
// valid indices however far the pointer has wandered.
static void apply_drag() {
  int mx = g_mouse_x - CELLS_X, my = g_mouse_y - CELLS_Y;
  // Division truncates toward zero, so -3 / 8 would pick column 0; negative offsets are therefore
  // turned into -1 first.
  int col = mx >= 0 ? mx / cell_w() : -1, row = my >= 0 ? my / cell_h() : -1;
  bool in_cols = col >= 0 && col < g_diag_col_count;
  bool in_rows = row >= 0 && row < g_diag_row_count;
  // Over a column but outside the rows, the order of the last draw stays and no row is
  // highlighted.
  if (in_cols && !in_rows) {
    g_diag_hover_row = -1;
    return;
  }
  if (in_cols && in_rows) {
    g_diag_hover_col = col;
    g_diag_hover_row = row;
  }
  if (g_diag_hover_col < 0 || g_diag_hover_row < 0) return;
  restore_snapshot();
  move_col(g_diag_drag_col, g_diag_hover_col);
  move_row(g_diag_drag_row, g_diag_hover_row);
}

static void draw_cell_box(int l, int t, u32 fill) {
  if (g_diag_mode == 1) {
    fill_rect(l + 1, t + 2, l + 3, t + 4, fill);
    draw_rect(l, t + 1, l + 4, t + 5, 3);
  } else {
    fill_rect(l + 2, t + 5, l + 8, t + 12, fill);
    draw_rect(l + 1, t + 5, l + 9, t + 13, 3);
  }
}

static void draw_cell(int r, int c, int l, int t) {
  const DiagramCell& cell = g_diag_cells[r][c];
  int filled = (cell.slot[0] != 0) + (cell.slot[1] != 0) + (cell.slot[2] != 0);
  u8 spans = g_diag_spans[r][c];
  int font = g_diag_mode == 1 ? 0 : 3;
  int gx = g_diag_mode == 1 ? l : l + 1, gy = g_diag_mode == 1 ? t : t + 2;
  // An empty cell within a span shows the line through it, horizontal, vertical or both crossing.
  if (filled == 0) {
    if (spans & SPAN_ROW) {
      if (g_diag_mode == 1)
        draw_line(g_draw_buf, l - 1, t + 3, l + 6, t + 3, g_draw_width, 0x404040);
      else
        draw_line(g_draw_buf, l - 4, t + 9, l + 15, t + 9, g_draw_width, 0x404040);
    }
    if (spans & SPAN_COL) {
      if (g_diag_mode == 1)
        draw_line(g_draw_buf, l + 2, t - 2, l + 2, t + 5, g_draw_width, 0x404040);
      else
        draw_line(g_draw_buf, l + 5, t + 1, l + 5, t + 16, g_draw_width, 0x404040);
    }
    if (g_diag_mode == 1) set_pixel(l + 2, t + 3, 0x000000);
    return;
  }
  if (filled == 1) {
    int mark = mark_of(cell.slot[0] ? cell.slot[0] : cell.slot[1] ? cell.slot[1] : cell.slot[2]);
    if (mark == '*')
      draw_cell_box(l, t, g_diag_dragging ? 0xCCCC00 : 0x00FF66);
    else
      draw_glyph(mark, gx, gy, 3, COLOUR_TRANSPARENT, font);
    return;
  }
  // Only one mark fits, so the first letter is drawn and its colour tells the number of
  // candidates: 0xFF0000 for two, 0xFF00FF for three. Without a letter the box below does the same
  // by its fill.
  for (int s = 0; s < DIAG_SLOTS; s++) {
    int mark = mark_of(cell.slot[s]);
    if (cell.slot[s] && diag_is_letter(mark)) {
      draw_glyph(mark, gx, gy, filled == 2 ? 0xFF0000 : 0xFF00FF, COLOUR_TRANSPARENT, font);
      return;
    }
  }
  draw_cell_box(l, t, g_diag_dragging ? 0xCCCC00 : (filled == 2 ? 0xEEEE00 : 0xEE6600));
}

static void draw_marker(int x, int y) {
  if (g_diag_row_count <= 0 && g_diag_col_count <= 0) return;
  // Compared anew on each draw, so the marker's colour follows drags and rebuilds. The brackets
  // stay from a save until the saved order is restored.
  diagram_compare_state();
  u32 c = g_diag_cmp == DIAG_SAME ? 0xCC4444 : g_diag_cmp == DIAG_SAME_SETS ? 0x333333 : 0x909090;
  draw_glyph('*', x + 10, y + 2, c, COLOUR_TRANSPARENT, 4);
  if (g_diag_just_saved) {
    draw_glyph('[', x, y + 4, 3, COLOUR_TRANSPARENT, 3);
    draw_glyph(']', x + 20, y + 4, 3, COLOUR_TRANSPARENT, 3);
  }
}

// Converts the panel's place in the view to frame pixels. With no pan and a 432-pixel board the
// view's corner is 685 - 432 = 253 and 535 - 432 = 103, before clamping keeps the view inside the
// frame.
void diagram_frame_origin(int* x, int* y) {
  // The view image shows the frame from this corner, at panel (view x, view y + 4).
  auto clamp = [](int v, int hi) { return v < 1 ? 1 : (v > hi ? hi : v); };
  int x0 = clamp(685 + g_pan_x - g_board_px, FRAME_WIDTH - VIEW_WIDTH - 1);
  int y0 = clamp(535 + g_pan_y - g_board_px, FRAME_HEIGHT - VIEW_HEIGHT - 1);
  *x = x0 + DIAG_PANEL_X - g_view_x;
  *y = y0 + DIAG_PANEL_Y - g_view_y - 4;
}

void draw_diagram(int x, int y) {
  if (g_interface_level == 0) return;
  if (g_diag_dragging) apply_drag();
  // Both modes fill about the same area: 83 x 8 = 664 or 42 x 16 = 672 pixels wide, and 70 x 8 =
  // 35 x 16 = 560 high.
  int max_cols = g_diag_mode == 2 ? 42 : 83, max_rows = g_diag_mode == 2 ? 35 : 70;
  int cols = g_diag_col_count < max_cols ? g_diag_col_count : max_cols;
  int rows = g_diag_row_count < max_rows ? g_diag_row_count : max_rows;
  // Needed on each draw, because a drag has just moved cells without their spans.
  diagram_spans();
  int row_off = g_diag_mode == 2 ? 5 : 0, col_off = g_diag_mode == 2 ? 3 : 0;
  if (g_diag_mode == 0) {
    // The negative counts shrink the frame to the marker: -3 * 8 + 54 = 30 wide and -2 * 8 + 44 =
    // 28 high.
    draw_diagram_frame(-3, -2, x, y);
    draw_marker(x, y);
    return;
  }
  draw_diagram_frame(cols, rows, x, y);
  int label_w = 0;
  char text[32];
  for (int r = 0; r < rows; r++) {
    int top = y + 30 + r * cell_h();
    // A row starting at 930 ends at 946 at most, still inside the 950-pixel frame.
    if (top > 930) break;
    int set = g_diag_rows[r];
    std::snprintf(text, sizeof text, "%s %2d", set_name_dh(set), DIAG_ROW_LABEL_NUMBER);
    u32 bg = (g_diag_dragging && r == g_diag_hover_row) ? 0xF08080u : (u32)COLOUR_TRANSPARENT;
    int w = draw_text(x, top + row_off, text, 0x000000, bg, 0);
    // Column names wait for the first row, since they start after the measured width of its label.
    if (r == 0) {
      label_w = w;
      for (int c = 0; c < cols; c++) {
        int key = g_diag_cols[c];
        bool cand = key & DIAG_CAND_COL;
        const char* name = cand ? cand_name_checked(key & 0xFFF, 4) : link_name_dh(key);
        u32 cbg = (g_diag_dragging && c == g_diag_hover_col) ? 0x80F080u : (u32)COLOUR_TRANSPARENT;
        draw_text_vertical(x + label_w + 4 + c * cell_w() + col_off, y + col_off, name,
                           cand ? 0x770000 : 0x000000, cbg, 0);
      }
    }
    for (int c = 0; c < cols; c++) draw_cell(r, c, x + 40 + c * cell_w(), top);
  }
  draw_marker(x, y);
}

// Handles a press or release in the panel and tells the caller what was hit. A release just ends
// the drag, so the order last applied stays.
int diagram_drag(int release) {
  if (g_layout_opts & LAYOUT_LARGE) return DIAG_PRESS_NONE;
  if (release) {
    g_diag_dragging = 0;
    return DIAG_PRESS_NONE;
  }
  if (g_mouse_rotate) return DIAG_PRESS_NONE;
  int mx = g_mouse_x, my = g_mouse_y;
  // Tested before the mode, so the marker also answers while the cells are hidden.
  if (mx >= MARK_X0 && mx <= MARK_X1 && my >= MARK_Y0 && my <= MARK_Y1) return DIAG_PRESS_MARKER;
  if (g_diag_mode != 1 && g_diag_mode != 2) return DIAG_PRESS_NONE;
  if (mx < CELLS_X || my < CELLS_Y) return DIAG_PRESS_NONE;
  int col = (mx - CELLS_X) / cell_w(), row = (my - CELLS_Y) / cell_h();
  if (col >= g_diag_col_count || row >= g_diag_row_count) return DIAG_PRESS_NONE;
  g_diag_drag_row = g_diag_hover_row = row;
  g_diag_drag_col = g_diag_hover_col = col;
  // The snapshot has to be complete before g_diag_dragging is set, as the next draw restores from
  // it. Hover equals drag at first, so a press without movement changes nothing.
  std::memcpy(s_snap_cells, g_diag_cells, sizeof s_snap_cells);
  std::memcpy(s_snap_rows, g_diag_rows, sizeof s_snap_rows);
  std::memcpy(s_snap_cols, g_diag_cols, sizeof s_snap_cols);
  g_diag_dragging = 1;
  return DIAG_PRESS_DRAG;
}
