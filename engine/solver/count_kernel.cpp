// Counting search for the callers that need only how many solutions a grid
// has. The grid is held digit by digit: for each digit and band (three rows)
// a 27-bit word of the cells that may still hold it, a placed cell keeping
// only its own digit's bit. Naked singles come from folding the nine digits'
// words (the bands side by side), hidden singles from the rows, boxes and
// columns of one digit's words, all before each branch, and on the first
// board pointing and claiming from each band's and stack's 3x3 pattern of
// box-line segments.
#include "engine/solver/count_kernel.h"

#include <cstring>

#include "engine/core/byte_scan.h"
#include "engine/solver/backtrack.h"

i32 g_bt_count_levels;

namespace {

enum : u32 {
  BAND = 0x7ffffff,  // the 27 cells of a band
  ROW = 0x1ff,       // one row of a band, also a 9-bit digit or column set
  SPREAD = 0x40201,  // times a row's 9 bits: the same columns in all three rows
};
// Guesses of a path whose cell is weighed (see branch_cell).
constexpr int WEIGHED_GUESSES = 2;
// Boards settled with pointing and claiming as well: those with fewer guesses
// than this on their path (the first board alone). Past it they cost more
// than the branches they cut, on grids of one solution as on grids of many.
constexpr int POINTING_GUESSES = 1;
// The first 5-bit field of each box's three (fields 0, 3 and 6).
constexpr u64 BOX_FIELDS = 31ull | 31ull << 15 | 31ull << 30;

// Four lanes of 32 bits: the three bands and a full fourth one that stands
// for nothing (every test passes on it), so that a digit's words fold as one.
typedef u32 Lanes __attribute__((vector_size(16)));

struct Board {
  alignas(16) u32 cells[9][4];  // [digit][band]: bit 9 * row + column
  alignas(16) u32 open[4];      // cells not yet placed; lane 3 empty
  alignas(16) u32 seen[9][4];   // the words as the last hidden-single look found them
};

inline Lanes lanes(const u32* w) {
  Lanes v;
  std::memcpy(&v, w, sizeof v);
  return v;
}

// A board copied sixteen bytes at a time (a string move costs more to start).
inline void copy_board(Board& to, const Board& from) {
  static_assert(sizeof(Board) % 16 == 0, "whole chunks");
  typedef u32 Chunk __attribute__((vector_size(16), may_alias));
  const Chunk* f = reinterpret_cast<const Chunk*>(&from);
  Chunk* t = reinterpret_cast<Chunk*>(&to);
#pragma GCC unroll 19
  for (size_t k = 0; k < sizeof(Board) / sizeof(Chunk); k++) t[k] = f[k];
}

inline bool any_lane(Lanes v) {
  u64 half[2];
  std::memcpy(half, &v, sizeof half);
  return (half[0] | half[1]) != 0;
}

struct CountSearch {
  i32 limit;
  i32 count;
  u32 first[9][4];  // the first solution's words
};

// Within a band, all but each cell's peers in it (row, box, column); a
// column's three cells, and all but a cell's column; and for 9-bit sets: the
// set itself when it holds one bit, each box segment (three bits) kept when
// it holds one bit and filled when it holds any, the segments holding any,
// the pointing and claiming removals of a 3x3 pattern and a band's cells of a
// row-by-box pattern.
u32 s_band_peers_keep[27];
u32 s_column_bits[9];
u32 s_column_keep[27];
u16 s_only_bit[512];
u32 s_box_segments[512];  // segments with one bit, and 16 up: filled segments
u8 s_segments[512];
u16 s_lines_removal[512];
u16 s_stack_removal[512];
u32 s_segments_cells[512];
u64 s_fields[512];  // a 9-bit set with bit c moved to bit 5 * c
u8 s_bits9[512];
u64 s_bytes[256];  // bit j of a byte moved to bit 8 * j

int bit_count9(u32 x) {
  int n = 0;
  for (; x; x &= x - 1) n++;
  return n;
}

// A 3x3 pattern of the box-line segments holding a digit, bit 3 * row +
// column: in a band its rows are the grid's rows and its columns the boxes;
// in a stack its rows are the boxes and its columns the grid's columns. A box
// whose digit lies on one line clears that line in the other boxes
// (pointing); a line whose digit lies in one box clears that box's other
// lines (claiming).
u16 pattern_removal(u32 p, bool lines_are_rows) {
  u32 out = 0;
  for (int box = 0; box < 3; box++) {
    int lines = 0, only = -1;
    for (int line = 0; line < 3; line++) {
      int bit = lines_are_rows ? 3 * line + box : 3 * box + line;
      if (p >> bit & 1) {
        lines++;
        only = line;
      }
    }
    if (lines == 1)
      for (int other = 0; other < 3; other++)
        if (other != box) out |= 1u << (lines_are_rows ? 3 * only + other : 3 * other + only);
  }
  for (int line = 0; line < 3; line++) {
    int boxes = 0, only = -1;
    for (int box = 0; box < 3; box++) {
      int bit = lines_are_rows ? 3 * line + box : 3 * box + line;
      if (p >> bit & 1) {
        boxes++;
        only = box;
      }
    }
    if (boxes == 1)
      for (int other = 0; other < 3; other++)
        if (other != line) out |= 1u << (lines_are_rows ? 3 * other + only : 3 * only + other);
  }
  return (u16)(out & p);
}

bool init_count_tables() {
  for (int c = 0; c < 9; c++) s_column_bits[c] = SPREAD << c;
  for (int i = 0; i < 27; i++) {
    int r = i / 9, c = i % 9;
    u32 box = (7u << (c / 3 * 3)) * SPREAD;
    s_band_peers_keep[i] = ~((ROW << (9 * r)) | box | s_column_bits[c]) | 1u << i;
    s_column_keep[i] = ~s_column_bits[c];
  }
  for (u32 x = 0; x < 512; x++) {
    s_only_bit[x] = (u16)(bit_count9(x) == 1 ? x : 0);
    s_bits9[x] = (u8)bit_count9(x);
    if (x < 256) {
      s_bytes[x] = 0;
      for (int j = 0; j < 8; j++) s_bytes[x] |= (u64)(x >> j & 1) << (8 * j);
    }
    s_fields[x] = 0;
    for (int c = 0; c < 9; c++) s_fields[x] |= (u64)(x >> c & 1) << (5 * c);
    u32 single = 0, fill = 0, present = 0, cells = 0;
    for (int k = 0; k < 3; k++) {
      u32 seg = x & (7u << (3 * k));
      if (bit_count9(seg) == 1) single |= seg;
      if (seg) {
        fill |= 7u << (3 * k);
        present |= 1u << k;
      }
    }
    for (int i = 0; i < 3; i++)
      for (int k = 0; k < 3; k++)
        if (x >> (3 * i + k) & 1) cells |= 7u << (9 * i + 3 * k);
    s_box_segments[x] = single | fill << 16;
    s_segments[x] = (u8)present;
    s_segments_cells[x] = cells;
    s_lines_removal[x] = pattern_removal(x, true);
    s_stack_removal[x] = pattern_removal(x, false);
  }
  return true;
}

const bool s_count_tables_ready = init_count_tables();

// Places digit d on cell i of band b when no other digit is left there: the
// digit leaves the cell's peers.
inline void place_alone(Board& bd, int b, int i, int d) {
  u32 bit = 1u << i;
  u32* w = bd.cells[d];
  u32 col = s_column_keep[i];
  w[0] &= col;
  w[1] &= col;
  w[2] &= col;
  w[b] = (w[b] & s_band_peers_keep[i]) | bit;
  bd.open[b] &= ~bit;
}

// Places digit d on cell i of band b: the cell leaves the other digits' words
// and the digit leaves the cell's peers.
inline void place(Board& bd, int b, int i, int d) {
  u32 bit = 1u << i;
  for (int e = 0; e < 9; e++) bd.cells[e][b] &= ~bit;
  place_alone(bd, b, i, d);
}

// The same for a cell whose digits are the set digits.
inline void place_among(Board& bd, int b, int i, int d, u32 digits) {
  u32 bit = 1u << i;
  for (u32 o = digits & ~(1u << d); o; o &= o - 1) bd.cells[__builtin_ctz(o)][b] &= ~bit;
  place_alone(bd, b, i, d);
}

// Places every open cell left with one digit, until none is left; false when
// a cell has none.
inline bool naked_singles(Board& bd) {
  const Lanes full = {BAND, BAND, BAND, BAND};
  for (;;) {
    Lanes once = lanes(bd.cells[0]), twice = once & 0;
    for (int e = 1; e < 9; e++) {
      Lanes w = lanes(bd.cells[e]);
      twice |= once & w;
      once |= w;
    }
    if (any_lane(once ^ full)) return false;
    Lanes found = once & ~twice & lanes(bd.open);
    if (!any_lane(found)) return true;
    // Bit k of each single's digit, found without a search of the digits.
    Lanes p0 = lanes(bd.cells[1]) | lanes(bd.cells[3]) | lanes(bd.cells[5]) | lanes(bd.cells[7]);
    Lanes p1 = lanes(bd.cells[2]) | lanes(bd.cells[3]) | lanes(bd.cells[6]) | lanes(bd.cells[7]);
    Lanes p2 = lanes(bd.cells[4]) | lanes(bd.cells[5]) | lanes(bd.cells[6]) | lanes(bd.cells[7]);
    Lanes p3 = lanes(bd.cells[8]);
    u32 single[4], plane[4][4];
    std::memcpy(single, &found, sizeof single);
    std::memcpy(plane[0], &p0, sizeof plane[0]);
    std::memcpy(plane[1], &p1, sizeof plane[1]);
    std::memcpy(plane[2], &p2, sizeof plane[2]);
    std::memcpy(plane[3], &p3, sizeof plane[3]);
    for (int b = 0; b < 3; b++) {
      for (u32 s = single[b]; s; s &= s - 1) {
        int i = __builtin_ctz(s);
        int d = (int)((plane[0][b] >> i & 1) | (plane[1][b] >> i & 1) << 1 | (plane[2][b] >> i & 1) << 2 |
                      (plane[3][b] >> i & 1) << 3);
        if (!(bd.cells[d][b] >> i & 1)) return false;  // its digit went to a peer placed just now
        place_alone(bd, b, i, d);
      }
    }
  }
}

// Places every digit that has one cell left in a row, box or column; false
// when a box or column has none (a row without it costs more to see than it
// saves). placed tells whether anything was placed.
inline bool hidden_singles(Board& bd, bool* placed) {
  // The digits whose words changed since their last look, taken in turn
  // without a branch for each digit; one that changes on the way waits for
  // the next pass.
  u32 changed = 0;
  for (int d = 0; d < 9; d++) changed |= (u32)any_lane(lanes(bd.cells[d]) ^ lanes(bd.seen[d])) << d;
  for (; changed; changed &= changed - 1) {
    const int d = __builtin_ctz(changed);
    Lanes now = lanes(bd.cells[d]);
    std::memcpy(bd.seen[d], &now, sizeof now);
    u32 w0 = bd.cells[d][0], w1 = bd.cells[d][1], w2 = bd.cells[d][2];
    u32 forced[3], col_once = 0, col_twice = 0, bad = 0;
    for (int b = 0; b < 3; b++) {
      u32 w = bd.cells[d][b];
      u32 r0 = w & ROW, r1 = w >> 9 & ROW, r2 = w >> 18;
      u32 once = r0 | r1 | r2;
      u32 twice = (r0 & r1) | ((r0 | r1) & r2);
      u32 boxes = s_box_segments[once];
      bad |= (boxes >> 16) ^ ROW;  // a box without it
      u32 box = boxes & ~(s_box_segments[twice] >> 16);
      forced[b] = s_only_bit[r0] | (u32)s_only_bit[r1] << 9 | (u32)s_only_bit[r2] << 18 |
                  (w & (box & ROW) * SPREAD);
      col_twice |= twice | (col_once & once);
      col_once |= once;
    }
    if (bad | (col_once ^ ROW)) return false;
    u32 col = (col_once & ~col_twice) * SPREAD;
    forced[0] = (forced[0] | (w0 & col)) & bd.open[0];
    forced[1] = (forced[1] | (w1 & col)) & bd.open[1];
    forced[2] = (forced[2] | (w2 & col)) & bd.open[2];
    if (!(forced[0] | forced[1] | forced[2])) continue;
    *placed = true;
    for (int b = 0; b < 3; b++)
      for (u32 f = forced[b]; f; f &= f - 1) {
        int i = __builtin_ctz(f);
        if (!(bd.cells[d][b] >> i & 1)) return false;  // a peer took the digit
        place(bd, b, i, d);
      }
  }
  return true;
}

// A digit's words when pointing and claiming last removed nothing from them,
// on any board: the same words give nothing again.
alignas(16) u32 s_locked[9][4];

// Pointing and claiming in every band and stack; true when a candidate went.
inline bool locked_candidates(Board& bd) {
  bool changed = false;
  for (int d = 0; d < 9; d++) {
    Lanes before = lanes(bd.cells[d]);
    if (!any_lane(before ^ lanes(s_locked[d]))) continue;  // nothing to remove in them
    bool removed = false;
    u32 cols[3];
    for (int b = 0; b < 3; b++) {
      u32 w = bd.cells[d][b];
      u32 r0 = w & ROW, r1 = w >> 9 & ROW, r2 = w >> 18;
      // Segment presence, bit 3 * row + box.
      u32 p = s_segments[r0] | (u32)s_segments[r1] << 3 | (u32)s_segments[r2] << 6;
      u32 rem = s_lines_removal[p];
      if (rem) {
        w &= ~s_segments_cells[rem];
        bd.cells[d][b] = w;
        removed = true;
      }
      cols[b] = (w | w >> 9 | w >> 18) & ROW;
    }
    for (int s = 0; s < 3; s++) {
      // Bit 3 * band + column within the stack.
      u32 p = (cols[0] >> (3 * s) & 7) | (cols[1] >> (3 * s) & 7) << 3 | (cols[2] >> (3 * s) & 7) << 6;
      u32 rem = s_stack_removal[p];
      if (!rem) continue;
      for (int b = 0; b < 3; b++) {
        u32 c = rem >> (3 * b) & 7;
        if (c) bd.cells[d][b] &= ~((c << (3 * s)) * SPREAD);
      }
      removed = true;
    }
    if (removed) changed = true;
    else std::memcpy(s_locked[d], &before, sizeof before);
  }
  return changed;
}

// Singles until none is left, and with pointing the pointing and claiming
// too; false when the board dies.
bool settle(Board& bd, bool pointing) {
  for (;;) {
    if (!naked_singles(bd)) return false;
    if (!(bd.open[0] | bd.open[1] | bd.open[2])) return true;
    bool placed = false;
    if (!hidden_singles(bd, &placed)) return false;
    if (placed) continue;
    if (!pointing || !locked_candidates(bd)) return true;
  }
}

// The cell of cells (bits of band b's word) with the most open cells in its
// row, column and box, when that count beats *best: counts the column and
// the box in 5-bit fields, field c of colbox[b] for column c, and the row's in
// rows[3 * b + row]. Ties keep the first.
inline void most_open(u32 cells, int b, const u64* colbox, const u32* rows, u32* best, int* band, int* index) {
  for (int k = 0; k < 3; k++) {
    u32 in_row = cells >> (9 * k) & ROW;
    if (!in_row) continue;
    u32 top = 0;
    int column = 0;
    for (; in_row; in_row &= in_row - 1) {
      int c = __builtin_ctz(in_row);
      u32 score = (u32)(colbox[b] >> (5 * c) & 31);
      if (score > top) {
        top = score;
        column = c;
      }
    }
    top += rows[3 * b + k];
    if (top > *best) {
      *best = top;
      *band = b;
      *index = 9 * k + column;
    }
  }
}

// The open cell to branch on, after depth guesses: of the cells with the
// fewest digits (two, as a rule), the first with the most open cells in its
// row, column and box; a guess there settles the most, and a wrong one dies
// soonest. Past the first guesses of a path that weighing costs more than it
// saves: there the first cell with two digits.
void branch_cell(const Board& bd, int* band, int* index, int depth) {
  Lanes one = lanes(bd.cells[0]), two = one & 0, three = two;
  for (int e = 1; e < 9; e++) {
    Lanes w = lanes(bd.cells[e]);
    three |= two & w;
    two |= one & w;
    one |= w;
  }
  if (depth >= WEIGHED_GUESSES) {
    Lanes pairs = two & ~three & lanes(bd.open);
    u32 pair[4];
    std::memcpy(pair, &pairs, sizeof pair);
    for (int b = 0; b < 3; b++)
      if (pair[b]) {
        *band = b;
        *index = __builtin_ctz(pair[b]);
        return;
      }
  }
  // Open cells a row, and the column's count plus the box's in each field.
  u32 rows[9];
  u64 colbox[3], cols = 0;
  for (int b = 0; b < 3; b++) {
    u32 o = bd.open[b];
    u32 r0 = o & ROW, r1 = o >> 9 & ROW, r2 = o >> 18;
    rows[3 * b] = s_bits9[r0];
    rows[3 * b + 1] = s_bits9[r1];
    rows[3 * b + 2] = s_bits9[r2];
    u64 in_band = s_fields[r0] + s_fields[r1] + s_fields[r2];
    cols += in_band;
    // Field 3 * box: the box's count, then spread over its three columns.
    u64 boxes = (in_band + (in_band >> 5) + (in_band >> 10)) & BOX_FIELDS;
    colbox[b] = boxes | boxes << 5 | boxes << 10;
  }
  for (int b = 0; b < 3; b++) colbox[b] += cols;
  u32 best = 0;
  Lanes pairs = two & ~three & lanes(bd.open);
  if (any_lane(pairs)) {
    u32 pair[4];
    std::memcpy(pair, &pairs, sizeof pair);
    for (int b = 0; b < 3; b++) most_open(pair[b], b, colbox, rows, &best, band, index);
    return;
  }
  // No pair: each open cell's digit count in four bit planes, then the
  // cells of the fewest.
  Lanes c0 = one & 0, c1 = c0, c2 = c0, c3 = c0;
  for (int e = 0; e < 9; e++) {
    Lanes w = lanes(bd.cells[e]);
    Lanes t0 = c0 & w, t1 = c1 & t0, t2 = c2 & t1;
    c0 ^= w;
    c1 ^= t0;
    c2 ^= t1;
    c3 ^= t2;
  }
  u32 few[4] = {};
  for (int n = 3; n <= 9; n++) {
    Lanes m = lanes(bd.open) & (n & 1 ? c0 : ~c0) & (n & 2 ? c1 : ~c1) & (n & 4 ? c2 : ~c2) & (n & 8 ? c3 : ~c3);
    if (any_lane(m)) {
      std::memcpy(few, &m, sizeof few);
      break;
    }
  }
  for (int b = 0; b < 3; b++) most_open(few[b], b, colbox, rows, &best, band, index);
}

// Returns true when the limit is reached.
bool count_level(Board& bd, CountSearch& cs, int depth) {
  g_bt_count_levels++;
  if (!settle(bd, depth < POINTING_GUESSES)) return false;
  if (!(bd.open[0] | bd.open[1] | bd.open[2])) {
    if (cs.count == 0) std::memcpy(cs.first, bd.cells, sizeof cs.first);
    return ++cs.count >= cs.limit;
  }
  int b = 0, i = 0;
  branch_cell(bd, &b, &i, depth);
  // The last digit is tried on this board itself.
  u32 left = 0;
  for (int d = 0; d < 9; d++) left |= (bd.cells[d][b] >> i & 1) << d;
  const u32 digits = left;
  for (; left & (left - 1); left &= left - 1) {
    Board next;
    copy_board(next, bd);
    place_among(next, b, i, __builtin_ctz(left), digits);
    if (count_level(next, cs, depth + 1)) return true;
  }
  if (!left) return false;
  place_among(bd, b, i, __builtin_ctz(left), digits);
  return count_level(bd, cs, depth + 1);
}

// Places the digits of g_bt_digits (house sets in row, col, box); false on a
// digit out of range or two equal digits in a house.
bool place_digits(Board& bd, u32* row, u32* col, u32* box) {
  for (int b = 0; b < 4; b++) {
    bd.open[b] = b < 3 ? (u32)BAND : 0u;
    for (int d = 0; d < 9; d++) {
      bd.cells[d][b] = BAND;
      bd.seen[d][b] = 0;
    }
  }
  // The cells holding a digit, sixteen at a time, as band words.
  const u8* text = (const u8*)g_bt_digits;
  u64 low = (u64)bytes_with_bits16(text, 0xff) | (u64)bytes_with_bits16(text + 16, 0xff) << 16 |
            (u64)bytes_with_bits16(text + 32, 0xff) << 32 | (u64)bytes_with_bits16(text + 48, 0xff) << 48;
  u64 high = (u64)bytes_with_bits16(text + 64, 0xff) | (u64)(text[80] != 0) << 16;
  alignas(16) u32 given[4] = {(u32)low & BAND, (u32)(low >> 27) & BAND, (u32)(low >> 54 | high << 10) & BAND, 0};
  alignas(16) u32 mine[9][4] = {};
  for (int b = 0; b < 3; b++)
    for (u32 g = given[b]; g; g &= g - 1) {
      int i = __builtin_ctz(g), cell = 27 * b + i;
      int d = g_bt_digits[cell];
      if (d < 0 || d > 9) return false;
      u32 bit = 1u << (d - 1);
      int r = cell / 9, c = cell % 9, x = g_box_of_cell[cell];
      if ((row[r] | col[c] | box[x]) & bit) return false;
      row[r] |= bit;
      col[c] |= bit;
      box[x] |= bit;
      mine[d - 1][b] |= 1u << i;
      place_alone(bd, b, i, d - 1);
    }
  // The placed cells leave the other digits' words.
  for (int d = 0; d < 9; d++) {
    Lanes w = lanes(bd.cells[d]) & ~(lanes(given) & ~lanes(mine[d]));
    std::memcpy(bd.cells[d], &w, sizeof w);
  }
  return true;
}

int count_board(Board& bd, int limit) {
  static CountSearch cs;
  cs.count = 0;
  g_bt_count_levels = 0;
  // One solution found stays the stored one only when it is the only one.
  cs.limit = limit < 2 ? 2 : limit;
  count_level(bd, cs, 0);
  if (cs.count == 1) {
    // Every cell placed: each keeps its own digit's bit alone. Bit k of the
    // cells' digits in four planes, then eight cells at a time.
    char out[88];
    for (int b = 0; b < 3; b++) {
      u32 plane[4] = {};
      for (int d = 0; d < 9; d++)
        for (int k = 0; k < 4; k++)
          if ((d + 1) >> k & 1) plane[k] |= cs.first[d][b];
      for (int j = 0; j < 27; j += 8) {
        u64 eight = s_bytes[plane[0] >> j & 255] | s_bytes[plane[1] >> j & 255] << 1 |
                    s_bytes[plane[2] >> j & 255] << 2 | s_bytes[plane[3] >> j & 255] << 3;
        std::memcpy(out + 27 * b + j, &eight, 8);
      }
    }
    std::memcpy(g_bt_solutions[0], out, 81);
    g_bt_solution_count = 1;
  }
  return cs.count;
}

int clamp_limit(int limit) {
  return limit < 1 ? 1 : limit > BT_MAXSOLUTIONS ? BT_MAXSOLUTIONS : limit;
}

// The count of g_bt_digits/g_bt_masks, without bt_solve's listing.
int count_masks(int limit) {
  bt_reset();
  static Board bd;
  u32 row[9] = {}, col[9] = {}, box[9] = {};
  if (!place_digits(bd, row, col, box)) return 0;
  // Candidates struck out beyond the placed digits' peers.
  for (int cell = 0; cell < 81; cell++) {
    if (g_bt_digits[cell]) continue;
    u32 left = ROW & ~(row[cell / 9] | col[cell % 9] | box[g_box_of_cell[cell]]);
    u32 gone = left & ~(u32)g_bt_masks[cell];
    if (!gone) continue;
    u32 keep = ~(1u << (cell % 27));
    for (; gone; gone &= gone - 1) bd.cells[__builtin_ctz(gone)][cell / 27] &= keep;
  }
  return count_board(bd, limit);
}

}  // namespace

int bt_count(int limit) {
  limit = clamp_limit(limit);
  (void)s_count_tables_ready;
  int n = count_masks(limit);
  if (n <= 1) return n;
  // Several solutions: bt_solve lists them in its own order.
  bt_solve(1, limit, 0);
  return n < limit ? n : limit;
}

int bt_count_only(int limit) {
  limit = clamp_limit(limit);
  (void)s_count_tables_ready;
  int n = count_masks(limit);
  return n < limit ? n : limit;
}

// The kernel's count of g_bt_digits (it counts to 2 even at limit 1), with the
// row, column and box words of the placed digits; 0 when they clash.
static int count_placed_digits(int limit, u32 row[9], u32 col[9], u32 box[9]) {
  (void)s_count_tables_ready;
  bt_reset();
  static Board bd;
  if (!place_digits(bd, row, col, box)) return 0;
  return count_board(bd, limit);
}

int bt_count_digits(int limit) {
  limit = clamp_limit(limit);
  u32 row[9] = {}, col[9] = {}, box[9] = {};
  const int n = count_placed_digits(limit, row, col, box);
  if (n <= 1) return n;
  for (int cell = 0; cell < 81; cell++)
    g_bt_masks[cell] =
        g_bt_digits[cell] ? 0 : (u16)(ROW & ~(row[cell / 9] | col[cell % 9] | box[g_box_of_cell[cell]]));
  bt_solve(1, limit, 0);
  return n < limit ? n : limit;
}

int bt_count_digits_only(int limit) {
  limit = clamp_limit(limit);
  u32 row[9] = {}, col[9] = {}, box[9] = {};
  const int n = count_placed_digits(limit, row, col, box);
  return n < limit ? n : limit;
}
