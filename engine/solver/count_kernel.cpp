// Counting search for the callers that need only how many solutions a grid
// has: singles from a pending list, hidden singles per house, and pointing and
// claiming between boxes and lines before each branch.
#include "engine/solver/count_kernel.h"

#include <cstring>

#include "engine/core/bit_count.h"
#include "engine/solver/backtrack.h"

namespace {

enum : int { ALL_DIGITS = 0x1ff, PEERS = 20, HOUSES = 27, SEGMENTS = 54 };

struct CountState {
  u16 masks[81];  // 0 for a placed cell
  u8 digits[81];
  u16 placed[HOUSES];  // digits placed in each house
  i32 open;
  // Houses with a cell changed since their last hidden-single look: a house
  // that gave nothing and has not changed gives nothing again.
  u32 dirty;
};

struct CountSearch {
  i32 limit;
  i32 count;
  u8 first[81];
  u8 queue[81 * 9];
  i32 queue_len;
};

// Houses (rows, columns, boxes), each cell's peers and its three houses; the
// box-line segments: the three cells, the rest of the box, the rest of the line.
u8 s_house_cells[HOUSES][9];
u8 s_peers[81][PEERS];
u8 s_seg_cells[SEGMENTS][3];
u8 s_seg_box_rest[SEGMENTS][6];
u8 s_seg_line_rest[SEGMENTS][6];
u8 s_cell_houses[81][3];
u32 s_cell_house_bits[81];

int box_of(int cell) { return cell / 27 * 3 + cell % 9 / 3; }

bool init_count_tables() {
  for (int i = 0; i < 9; i++)
    for (int j = 0; j < 9; j++) {
      s_house_cells[i][j] = (u8)(i * 9 + j);
      s_house_cells[9 + i][j] = (u8)(j * 9 + i);
      s_house_cells[18 + i][j] = (u8)((i / 3 * 3 + j / 3) * 9 + i % 3 * 3 + j % 3);
    }
  for (int cell = 0; cell < 81; cell++) {
    int n = 0;
    for (int other = 0; other < 81; other++) {
      if (other != cell && (other / 9 == cell / 9 || other % 9 == cell % 9 ||
                            box_of(other) == box_of(cell)))
        s_peers[cell][n++] = (u8)other;
    }
  }
  int s = 0;
  for (int b = 0; b < 9; b++) {
    int r0 = b / 3 * 3, c0 = b % 3 * 3;
    for (int kind = 0; kind < 2; kind++) {
      for (int k = 0; k < 3; k++) {
        int nb = 0, nl = 0;
        for (int i = 0; i < 3; i++) {
          int cell = kind == 0 ? (r0 + k) * 9 + c0 + i : (r0 + i) * 9 + c0 + k;
          s_seg_cells[s][i] = (u8)cell;
        }
        for (int i = 0; i < 9; i++) {
          int cell = (r0 + i / 3) * 9 + c0 + i % 3;
          bool in_seg = kind == 0 ? i / 3 == k : i % 3 == k;
          if (!in_seg) s_seg_box_rest[s][nb++] = (u8)cell;
        }
        for (int i = 0; i < 9; i++) {
          int cell = kind == 0 ? (r0 + k) * 9 + i : i * 9 + c0 + k;
          bool in_box = kind == 0 ? i / 3 == c0 / 3 : i / 3 == r0 / 3;
          if (!in_box) s_seg_line_rest[s][nl++] = (u8)cell;
        }
        s++;
      }
    }
  }
  for (int cell = 0; cell < 81; cell++) {
    s_cell_houses[cell][0] = (u8)(cell / 9);
    s_cell_houses[cell][1] = (u8)(9 + cell % 9);
    s_cell_houses[cell][2] = (u8)(18 + box_of(cell));
    s_cell_house_bits[cell] = 1u << (cell / 9) | 1u << (9 + cell % 9) | 1u << (18 + box_of(cell));
  }
  return true;
}

const bool s_count_tables_ready = init_count_tables();

inline u32 digit_bit(int d) { return d ? 1u << (d - 1) : 0; }
inline int bit_digit(u32 bit) { return __builtin_ctz(bit) + 1; }

// Removes bits from a cell; a cell left with one digit joins the list.
inline bool strip(CountState& st, CountSearch& cs, int cell, u32 bits) {
  u32 m = st.masks[cell];
  if (!(m & bits)) return true;
  m &= ~bits;
  st.masks[cell] = (u16)m;
  st.dirty |= s_cell_house_bits[cell];
  if (!m) return false;
  if (!(m & (m - 1))) cs.queue[cs.queue_len++] = (u8)cell;
  return true;
}

inline bool assign(CountState& st, CountSearch& cs, int cell, u32 bit) {
  if (!(st.masks[cell] & bit)) return st.digits[cell] == bit_digit(bit);
  st.digits[cell] = (u8)bit_digit(bit);
  st.masks[cell] = 0;
  st.dirty |= s_cell_house_bits[cell];
  st.open--;
  const u8* h = s_cell_houses[cell];
  st.placed[h[0]] |= (u16)bit;
  st.placed[h[1]] |= (u16)bit;
  st.placed[h[2]] |= (u16)bit;
  const u8* p = s_peers[cell];
  for (int i = 0; i < PEERS; i++)
    if (!strip(st, cs, p[i], bit)) return false;
  return true;
}

inline bool drain(CountState& st, CountSearch& cs) {
  while (cs.queue_len > 0) {
    int cell = cs.queue[--cs.queue_len];
    u32 m = st.masks[cell];
    if (!m) continue;  // placed meanwhile
    if (!assign(st, cs, cell, m)) return false;
  }
  return true;
}

// One pass of hidden singles; placed tells whether anything was placed.
bool hidden_singles(CountState& st, CountSearch& cs, bool* placed) {
  for (int h = 0; h < HOUSES; h++) {
    if (!(st.dirty >> h & 1)) continue;
    st.dirty &= ~(1u << h);
    if (st.placed[h] == ALL_DIGITS) continue;  // every cell placed
    const u8* hc = s_house_cells[h];
    u32 once = 0, twice = 0;
    for (int i = 0; i < 9; i++) {
      u32 m = st.masks[hc[i]];
      twice |= once & m;
      once |= m;
    }
    if ((once | st.placed[h]) != ALL_DIGITS) return false;
    u32 unique = once & ~twice;
    if (!unique) continue;
    for (int i = 0; i < 9; i++) {
      u32 hit = st.masks[hc[i]] & unique;
      if (!hit) continue;
      if (hit & (hit - 1)) return false;
      if (!assign(st, cs, hc[i], hit)) return false;
      *placed = true;
    }
    if (!drain(st, cs)) return false;
  }
  return true;
}

// Pointing and claiming; changed tells whether a candidate went.
bool locked_candidates(CountState& st, CountSearch& cs, bool* changed) {
  for (int s = 0; s < SEGMENTS; s++) {
    const u8* sc = s_seg_cells[s];
    u32 seg = st.masks[sc[0]] | st.masks[sc[1]] | st.masks[sc[2]];
    if (!seg) continue;
    const u8* br = s_seg_box_rest[s];
    const u8* lr = s_seg_line_rest[s];
    u32 box = 0, line = 0;
    for (int i = 0; i < 6; i++) {
      box |= st.masks[br[i]];
      line |= st.masks[lr[i]];
    }
    u32 pointing = seg & ~box & line;
    u32 claiming = seg & ~line & box;
    if (pointing) {
      for (int i = 0; i < 6; i++)
        if (!strip(st, cs, lr[i], pointing)) return false;
      *changed = true;
    }
    if (claiming) {
      for (int i = 0; i < 6; i++)
        if (!strip(st, cs, br[i], claiming)) return false;
      *changed = true;
    }
    if ((pointing | claiming) && !drain(st, cs)) return false;
  }
  return true;
}

bool settle(CountState& st, CountSearch& cs) {
  if (!drain(st, cs)) return false;
  for (;;) {
    bool placed = false;
    if (!hidden_singles(st, cs, &placed)) return false;
    if (placed) continue;
    if (st.open == 0) return true;
    bool changed = false;
    if (!locked_candidates(st, cs, &changed)) return false;
    if (!changed) return true;
  }
}

// Returns true when the limit is reached.
bool count_level(CountState& st, CountSearch& cs) {
  if (!settle(st, cs)) return false;
  if (st.open == 0) {
    if (cs.count == 0) std::memcpy(cs.first, st.digits, 81);
    return ++cs.count >= cs.limit;
  }
  int best = -1, best_count = 10;
  for (int cell = 0; cell < 81; cell++) {
    u32 m = st.masks[cell];
    if (!m) continue;
    int n = bit_count32(m);
    if (n < best_count) {
      best_count = n;
      best = cell;
      if (n == 2) break;
    }
  }
  u32 left = st.masks[best];
  while (left) {
    u32 bit = left & (0u - left);
    left ^= bit;
    CountState next = st;
    cs.queue_len = 0;
    if (assign(next, cs, best, bit) && count_level(next, cs)) return true;
  }
  return false;
}

}  // namespace

int bt_count(int limit) {
  if (limit < 1) limit = 1;
  if (limit > BT_MAXSOLUTIONS) limit = BT_MAXSOLUTIONS;
  (void)s_count_tables_ready;
  bt_reset();
  static CountState st;
  static CountSearch cs;
  u32 row[9] = {}, col[9] = {}, box[9] = {};
  for (int cell = 0; cell < 81; cell++) {
    int d = g_bt_digits[cell];
    if (d < 0 || d > 9) return 0;
    if (!d) continue;
    u32 bit = digit_bit(d);
    int r = cell / 9, c = cell % 9, b = box_of(cell);
    if ((row[r] | col[c] | box[b]) & bit) return 0;
    row[r] |= bit;
    col[c] |= bit;
    box[b] |= bit;
  }
  st.open = 0;
  st.dirty = (1u << HOUSES) - 1;
  for (int i = 0; i < 9; i++) {
    st.placed[i] = (u16)row[i];
    st.placed[9 + i] = (u16)col[i];
    st.placed[18 + i] = (u16)box[i];
  }
  cs.queue_len = 0;
  cs.count = 0;
  cs.limit = limit;
  bool dead = false;
  for (int cell = 0; cell < 81; cell++) {
    int d = g_bt_digits[cell];
    st.digits[cell] = (u8)d;
    if (d) {
      st.masks[cell] = 0;
      continue;
    }
    const u8* h = s_cell_houses[cell];
    u32 m = g_bt_masks[cell] & ALL_DIGITS & ~(u32)(st.placed[h[0]] | st.placed[h[1]] | st.placed[h[2]]);
    st.masks[cell] = (u16)m;
    st.open++;
    if (!m) dead = true;
    else if (!(m & (m - 1))) cs.queue[cs.queue_len++] = (u8)cell;
  }
  if (dead) return 0;
  count_level(st, cs);
  if (cs.count == 1) {
    std::memcpy(g_bt_solutions[0], cs.first, 81);
    g_bt_solution_count = 1;
  } else if (cs.count > 1) {
    // Several solutions: bt_solve lists them in its own order.
    bt_solve(1, limit, 0);
  }
  return cs.count;
}
