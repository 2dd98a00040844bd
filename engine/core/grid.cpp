#include "engine/core/grid.h"

#include <cstring>

#include "engine/core/bit_count.h"
#include "engine/core/byte_scan.h"
#include "engine/host.h"

u8 g_grid[NCANDS];
u8 g_cell_digits[NCELLS];
SetRecord g_sets[NSETS];
CandidateRecord g_cands[NCANDS];
u16 g_set_live_mask[NSETS];
i32 g_grid_cand_count;
i32 g_shown_perm;
i32 g_cover_group_cur;
char g_solution[NCELLS];
i32 g_solution_count;

// Deferred links: the grid's live bits at the rebuild, and the rebuild each
// candidate's list was last built for.
static bool s_links_deferred;
static u32 s_links_epoch;
static u32 s_links_built[NCANDS];
static u8 s_links_live[NCANDS];

void init_set_cands() {
  for (int x = 0; x < 9; x++) {
    for (int y = 0; y < 9; y++) {
      for (int p = 0; p < 9; p++) {
        // R: row x, digit y, position = column.
        g_sets[9 * x + y].cands[p] = (i16)cand_at(x, p, y);
        // C: column x, digit y, position = row.
        g_sets[81 + 9 * x + y].cands[p] = (i16)cand_at(p, x, y);
        // N: row x, column y, position = digit.
        g_sets[162 + 9 * x + y].cands[p] = (i16)cand_at(x, y, p);
        // B: box x, digit y, position row-major inside the box.
        int r = x / 3 * 3 + p / 3, c = x % 3 * 3 + p % 3;
        g_sets[243 + 9 * x + y].cands[p] = (i16)cand_at(r, c, y);
      }
    }
  }
}

void init_cand_records() {
  s_links_deferred = false;
  for (int k = 0; k < NCANDS; k++) {
    CandidateRecord& cr = g_cands[k];
    int r = cand_row(k), c = cand_col(k), d = cand_digit(k);
    int b = box_of(r, c);
    cr.grid_byte = &g_grid[k];
    cr.sets[0] = (i16)(9 * r + d);
    cr.sets[1] = (i16)(81 + 9 * c + d);
    cr.sets[2] = (i16)(162 + 9 * r + c);
    cr.sets[3] = (i16)(243 + 9 * b + d);
    cr.cand = (i16)k;
    cr.row = (u8)r;
    cr.col = (u8)c;
    cr.digit = (u8)d;
    cr.box = (u8)b;
    cr.box_pos = (u8)box_pos_of(r, c);
    cr.link_count = 0;
  }
  init_set_cands();
}

// The row, column, digit and box a set names (255 where it names none).
static void set_fixed_fields(SetRecord& sr, int s) {
  int family = s / 81, x = s % 81 / 9, y = s % 9;
  sr.row = sr.col = sr.digit = sr.box = 255;
  switch (family) {
    case 0: sr.row = (u8)x; sr.digit = (u8)y; break;
    case 1: sr.col = (u8)x; sr.digit = (u8)y; break;
    case 2: sr.row = (u8)x; sr.col = (u8)y; sr.box = (u8)box_of(x, y); break;
    case 3: sr.box = (u8)x; sr.digit = (u8)y; break;
  }
}

static void fill_house(int s) {
  SetRecord& sr = g_sets[s];
  int n = 0;
  u16 mask = 0;
  for (int p = 0; p < 9; p++) {
    int k = sr.cands[p];
    if (g_grid[k] & 2) {
      sr.members[n] = &g_cands[k];
      sr.member_cands[n] = (i16)k;
      n++;
      mask |= (u16)(1 << p);
    }
  }
  sr.live_count = (i16)n;
  g_set_live_mask[s] = mask;
  set_fixed_fields(sr, s);
}

int build_set_records() {
  static const int order[4] = {162, 0, 81, 243};  // cells, rows, columns, boxes
  for (int f : order) {
    for (int i = 0; i < 81; i++) fill_house(f + i);
  }
  int count = 0;
  for (int k = 0; k < NCANDS; k++) count += (g_grid[k] == 2);
  g_grid_cand_count = count;
  return 0;
}

void makelink(int a, int b, int x, int y, int family) {
  s_links_deferred = false;
  CandidateRecord& ra = g_cands[a];
  CandidateRecord& rb = g_cands[b];
  i16 set = (i16)(family * 81 + x * 9 + y);
  // Store first, check after: the spare 37th slot keeps the one store inside.
  ra.links[ra.link_count] = &rb;
  ra.link_sets[ra.link_count] = set;
  ra.link_count++;
  rb.links[rb.link_count] = &ra;
  rb.link_sets[rb.link_count] = set;
  rb.link_count++;
  if (ra.link_count > MAXLINK || rb.link_count > MAXLINK) {
    log_text("makelink:links> MAXLINK\n", LOG_ERROR);
    if (ra.link_count > MAXLINK) ra.link_count = MAXLINK;
    if (rb.link_count > MAXLINK) rb.link_count = MAXLINK;
  }
}

// Every candidate's links on an empty grid, in the order the pairwise scan
// (a ascending, b ascending, families R, C, N, B) gives them: partners
// ascending, each partner's shared families in order. A candidate's list on
// any grid is this list with the dead partners left out, so each record is
// filled on its own, front to back.
enum : int { EMPTY_GRID_LINKS = 32 };

struct LinkTable {
  i16 partner[NCANDS][EMPTY_GRID_LINKS];
  i16 set[NCANDS][EMPTY_GRID_LINKS];
};

static LinkTable s_link_table;

static bool fill_link_table() {
  for (int a = 0; a < NCANDS; a++) {
    int ra = cand_row(a), ca = cand_col(a), da = cand_digit(a), ba = box_of(ra, ca);
    const int sets[4] = {9 * ra + da, 81 + 9 * ca + da, 162 + 9 * ra + ca, 243 + 9 * ba + da};
    int n = 0;
    for (int b = 0; b < NCANDS; b++) {
      if (b == a) continue;
      int rb = cand_row(b), cb = cand_col(b), db = cand_digit(b), bb = box_of(rb, cb);
      const bool shared[4] = {ra == rb && da == db, ca == cb && da == db, ra == rb && ca == cb,
                              ba == bb && da == db};
      for (int f = 0; f < 4; f++) {
        if (!shared[f]) continue;
        s_link_table.partner[a][n] = (i16)b;
        s_link_table.set[a][n] = (i16)sets[f];
        n++;
      }
    }
  }
  return true;
}

void build_links() {
  static const bool filled = fill_link_table();
  (void)filled;
  s_links_deferred = false;
  for (int a = 0; a < NCANDS; a++) {
    if (!(g_grid[a] & 2)) continue;
    CandidateRecord& ra = g_cands[a];
    const i16* partner = s_link_table.partner[a];
    const i16* set = s_link_table.set[a];
    int n = 0;
    for (int i = 0; i < EMPTY_GRID_LINKS; i++) {
      int b = partner[i];
      if (!(g_grid[b] & 2)) continue;
      ra.links[n] = &g_cands[b];
      ra.link_sets[n] = set[i];
      n++;
    }
    ra.link_count = (u16)n;
  }
}

// The fixed fields of the set records (filled again by every fill_house).
static void fixed_set_fields() {
  for (int s = 0; s < NHOUSES; s++) set_fixed_fields(g_sets[s], s);
}

static void fill_links(CandidateRecord& ra, int a, const u8* live) {
  const i16* partner = s_link_table.partner[a];
  const i16* set = s_link_table.set[a];
  // Each partner is written; only a live one is kept (the list has room for
  // one more than the 32 partners).
  int n = 0;
  for (int i = 0; i < EMPTY_GRID_LINKS; i++) {
    int b = partner[i];
    ra.links[n] = &g_cands[b];
    ra.link_sets[n] = set[i];
    n += (live[b] >> 1) & 1;
  }
  ra.link_count = (u16)n;
}

// A candidate's links over the grid bytes live; none when it is not live.
static void links_of(int a, const u8* live) {
  CandidateRecord& ra = g_cands[a];
  if (live[a] & 2)
    fill_links(ra, a, live);
  else
    ra.link_count = 0;
}

void ensure_links_slow(int cand) {
  s_links_built[cand] = s_links_epoch;
  links_of(cand, s_links_live);
}

bool links_deferred(int cand) { return s_links_deferred && s_links_built[cand] != s_links_epoch; }

void rebuild_records(bool defer_links) {
  static const bool fixed = (init_cand_records(), fixed_set_fields(), true);
  (void)fixed;
  static const bool filled = fill_link_table();
  (void)filled;
  int count = 0;
  // Each set's live positions from one walk over the cells: the cell's
  // digits, each live one a column, row and box position of its digit sets.
  u16 masks[NHOUSES] = {};
  for (int cell = 0; cell < NCELLS; cell++) {
    int r = cell / 9, c = cell % 9, b = box_of(r, c), bp = box_pos_of(r, c);
    const u8* g = &g_grid[9 * cell];
    u32 m = 0;
    for (int d = 0; d < 9; d++) m |= (u32)((g[d] >> 1) & 1) << d;
    masks[162 + cell] = (u16)m;
    for (; m; m &= m - 1) {
      int d = __builtin_ctz(m);
      masks[9 * r + d] |= (u16)(1 << c);
      masks[81 + 9 * c + d] |= (u16)(1 << r);
      masks[243 + 9 * b + d] |= (u16)(1 << bp);
    }
  }
  for (int s = 0; s < NHOUSES; s++) {
    SetRecord& sr = g_sets[s];
    int n = 0;
    for (u32 m = masks[s]; m; m &= m - 1) {
      int k = sr.cands[__builtin_ctz(m)];
      sr.members[n] = &g_cands[k];
      sr.member_cands[n] = (i16)k;
      n++;
    }
    sr.live_count = (i16)n;
    g_set_live_mask[s] = masks[s];
  }
  s_links_deferred = defer_links;
  if (defer_links) {
    s_links_epoch++;
    std::memcpy(s_links_live, g_grid, NCANDS);
    int a = 0;
    for (; a + 16 <= NCANDS; a += 16) count += bit_count32(bytes_equal16(g_grid + a, 2));
    for (; a < NCANDS; a++) count += g_grid[a] == 2;
  } else {
    for (int a = 0; a < NCANDS; a++) {
      count += g_grid[a] == 2;
      links_of(a, g_grid);
    }
  }
  g_grid_cand_count = count;
}

void digits_to_grid() {
  for (int cell = 0; cell < NCELLS; cell++) {
    int v = g_cell_digits[cell];
    u8* b = &g_grid[cell * 9];
    for (int d = 0; d < 9; d++) {
      if (v >= 1 && v <= 9) {
        b[d] = (d == v - 1) ? 1 : 0;
      } else {
        b[d] = 2;
      }
    }
  }
}

void refresh_cell_digits() {
  for (int cell = 0; cell < NCELLS; cell++) {
    int v = 0;
    for (int d = 0; d < 9; d++) {
      if (g_grid[cell * 9 + d] == 1) {
        v = d + 1;
        break;
      }
    }
    g_cell_digits[cell] = (u8)v;
  }
}
