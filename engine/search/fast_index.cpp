/*
 * Numbers the live candidates of the cell masks 0, 1, 2, ... and builds over those numbers the
 * bitsets the searches run on: the members of each set, each candidate's peers and the sets
 * reachable from it. Compression has to come before build_nodes, and fast_node_list serves the
 * latest build. g_fast_epoch ties these together: compression and remove_candidate raise it, which
 * outdates the cached reach masks and nodes. Placement and singles change masks and digits alone,
 * so the index must be compressed again after them. The rest reports memory use and raises the
 * search memory flags.
 */
#include "engine/search/fast_index.h"

#include <emmintrin.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/bit_count.h"
#include "engine/core/log.h"
#include "engine/core/word_row.h"
#include "engine/host.h"
#include "engine/search/perms.h"

char g_fast_digits[NCELLS];
u16 g_fast_masks[NCELLS];
i32 g_fast_placed;

u8 g_cand_relation[RELATION_SIZE][RELATION_SIZE];
i32 g_cand_sets4[NCANDS][4];
// Filled at load: the model rebuild reads it before any finder runs.
static const bool s_cand_sets_filled = [] {
  // Example: candidate 40 is cell 4, digit index 4, so r = 0, c = 4, d = 4, and its sets are 4
  // (row), 121 (column), 166 (cell) and 256 (box). Dividing a set number by 81 gives its family
  // back.
  for (int x = 0; x < NCANDS; x++) {
    int r = cand_row(x), c = cand_col(x), d = cand_digit(x);
    g_cand_sets4[x][0] = 9 * r + d;
    g_cand_sets4[x][1] = 81 + 9 * c + d;
    g_cand_sets4[x][2] = 162 + 9 * r + c;
    g_cand_sets4[x][3] = 243 + 9 * box_of(r, c) + d;
  }
  return true;
}();
u8 g_pop9[512];
u8 g_low_digit9[512];
i32 g_box_start[NCELLS];
i32 g_box_offsets[9] = {0, 1, 2, 9, 10, 11, 18, 19, 20};
i32 g_box_origins[9] = {0, 3, 6, 27, 30, 33, 54, 57, 60};
u8 g_pop16[65536];
u8 g_low_bit16[65536];
i32 g_fast_tables_ready;

i16 g_fast_index[NCANDS];
i16 g_fast_cand[MAX_FAST_CANDS];
i32 g_fast_sets4[MAX_FAST_CANDS][4];
i32 g_fast_count;
i32 g_fast_words;
u8 g_fast_set_sizes[NHOUSES];
i32 g_fast_set_members[NHOUSES][9];
u32 g_fast_set_bits[NHOUSES][FAST_WORDS];
u8 g_fast_set_word_lo[NHOUSES];
u8 g_fast_set_word_hi[NHOUSES];
// Rows go by the full candidate number, but the bits inside a row go by the compressed one; mixing
// the two reads the wrong candidate.
u32 g_fast_peers[NCANDS][FAST_WORDS];

i16 g_fast_nodes[FAST_NODES_SIZE];
i32 g_fast_node_start[MAX_FAST_CANDS];
i16 g_fast_node_len[MAX_FAST_CANDS];
u64 g_fast_node_mask[MAX_FAST_CANDS][SET_MASK_WORDS];
// Starts at 1 so that the zeros in g_fast_reach_epoch and in a cleared s_nodes_built mean "never
// built".
u32 g_fast_epoch = 1;
i32 g_fast_node_count;
u8 g_box_line_twin[81];

std::atomic<i32> g_search_mem_init{0};
std::atomic<i32> g_search_mem_ready{0};


// Different digits relate only within one cell. Callers and the codes of several pairs together,
// so a line or box bit survives only when every pair shares it.
static u8 relation_code(int x, int y) {
  if (x == y) return REL_SAME;
  int rx = cand_row(x), cx = cand_col(x), dx = cand_digit(x);
  int ry = cand_row(y), cy = cand_col(y), dy = cand_digit(y);
  if (rx == ry && cx == cy) return REL_CELL;
  if (dx != dy) return 0;
  bool same_box = box_of(rx, cx) == box_of(ry, cy);
  if (rx == ry) return same_box ? (u8)(REL_BOX | REL_ROW | REL_ROW_BOX) : (u8)REL_ROW;
  if (cx == cy) return same_box ? (u8)(REL_BOX | REL_COL | REL_COL_BOX) : (u8)REL_COL;
  return same_box ? (u8)REL_BOX : (u8)0;
}

void build_relation_table() {
  std::memset(g_cand_relation, 0, sizeof g_cand_relation);
  for (int x = 0; x < NCANDS; x++)
    for (int y = 0; y < NCANDS; y++) g_cand_relation[x][y] = relation_code(x, y);
}

// The truth sizes go back to automatic on every call, ahead of the ready test, while the tables
// are built once. Counting, placement, singles and cand_relation read these tables, so a call has
// to come before them.
void init_fast_tables() {
  g_finder_truth_sizes = TRUTH_SIZES_AUTO;
  if (g_fast_tables_ready) return;
  build_relation_table();
  for (int m = 0; m < 512; m++) {
    g_pop9[m] = (u8)__builtin_popcount(m);
    g_low_digit9[m] = m ? (u8)(__builtin_ctz(m) + 1) : 0;
  }
  // First cell of the cell's box: cell 40 gives 27 * 1 + 3 * 1 = 30, and adding g_box_offsets then
  // walks the nine cells.
  for (int cell = 0; cell < NCELLS; cell++) g_box_start[cell] = 27 * (cell / 27) + 3 * (cell % 9 / 3);
  for (int w = 0; w < 65536; w++) {
    g_pop16[w] = (u8)__builtin_popcount(w);
    g_low_bit16[w] = w ? (u8)__builtin_ctz(w) : 99;
  }
  g_fast_tables_ready = 1;
}

// The rows of g_fast_peers the last compression wrote: only they can hold
// bits, so only they are cleared.
static i16 s_peer_rows[MAX_FAST_CANDS];
static int s_peer_row_count;

// Leaves an empty index. The old peer rows must be wiped while s_peer_row_count still holds the
// last compression's count; resetting it first would leave stale bits behind.
static void clear_compressed() {
  g_fast_epoch++;
  for (i16& v : g_fast_index) v = FAST_NONE;
  std::memset(g_fast_set_sizes, 0, sizeof g_fast_set_sizes);
  std::memset(g_fast_set_bits, 0, sizeof g_fast_set_bits);
  for (int i = 0; i < s_peer_row_count; i++) std::memset(g_fast_peers[s_peer_rows[i]], 0, sizeof g_fast_peers[0]);
  s_peer_row_count = 0;
  g_fast_count = 0;
  g_fast_words = 0;
  g_fast_node_count = 0;
}

// Returns the number of candidates, or COMPRESS_TOO_MANY with the index left empty. The live count
// is taken first, because the old index is dropped before the limit is tested and g_fast_placed is
// updated in both cases.
int compress_candidates(int flags) {
  int live = 0, placed = 0;
  for (int cell = 0; cell < NCELLS; cell++) {
    live += bit_count32(g_fast_masks[cell] & 0x1ff);
    if (!(g_fast_masks[cell] & 0x1ff) && g_fast_digits[cell]) placed++;
  }
  clear_compressed();
  g_fast_placed = placed;
  if (live > MAX_FAST_CANDS) {
    // The bitsets hold 320 bits: refuse rather than write past them.
    log_fmt(4099, "compress_candidates: %d live candidates> %d\n", live, (int)MAX_FAST_CANDS);
    return COMPRESS_TOO_MANY;
  }
  int n = 0;
  for (int cell = 0; cell < NCELLS; cell++) {
    u32 mask = g_fast_masks[cell] & 0x1ff;
    while (mask) {
      int d = __builtin_ctz(mask);
      mask &= mask - 1;
      int x = 9 * cell + d;
      // Numbers rise with cell and then digit, so each set receives its members in ascending
      // order; the word ranges below rely on that.
      g_fast_index[x] = (i16)n;
      g_fast_cand[n] = (i16)x;
      for (int k = 0; k < 4; k++) {
        int s = g_cand_sets4[x][k];
        g_fast_sets4[n][k] = s;
        fb_set(g_fast_set_bits[s], n);
        g_fast_set_members[s][g_fast_set_sizes[s]++] = n;
      }
      n++;
    }
  }
  g_fast_count = n;
  g_fast_words = (n + 31) / 32;
  for (int s = 0; s < NHOUSES; s++) {
    int size = g_fast_set_sizes[s];
    // The words that can hold the set's bits, from its first and last member: members 30, 35 and
    // 70 give words 0 to 2. An empty set gets 1 and 0, so a loop from low to high runs no round.
    g_fast_set_word_lo[s] = (u8)(size ? g_fast_set_members[s][0] >> 5 : 1);
    g_fast_set_word_hi[s] = (u8)(size ? g_fast_set_members[s][size - 1] >> 5 : 0);
  }
  static_assert(sizeof g_fast_peers[0] == 40, "a WordRow covers a peer row");
  for (int i = 0; i < n; i++) {
    int x = g_fast_cand[i];
    s_peer_rows[i] = (i16)x;
    u32* p = g_fast_peers[x];
    const i32* sets = g_cand_sets4[x];
    row_or4(p, g_fast_set_bits[sets[0]], g_fast_set_bits[sets[1]], g_fast_set_bits[sets[2]],
            g_fast_set_bits[sets[3]]);
    // The four sets all contain the candidate itself, and a candidate is not its own peer.
    fb_clear(p, i);
  }
  s_peer_row_count = n;
  if (flags & COMPRESS_NODES) build_nodes();
  return n;
}

// Twin marks of the box-digit sets whose 2 or 3 candidates fill a line's set.
static void mark_box_line_twins() {
  for (int b = 0; b < 81; b++) {
    int s = 243 + b;
    int size = g_fast_set_sizes[s];
    g_box_line_twin[b] = 0;
    if (size != 2 && size != 3) continue;
    const i32* m = g_fast_set_members[s];
    int x0 = g_fast_cand[m[0]], x1 = g_fast_cand[m[1]];
    int code = g_cand_relation[x0][x1];
    // With three members the second pair must lie on the same line too; a corner of three cells
    // loses both line bits here.
    if (size == 3) code &= g_cand_relation[x1][g_fast_cand[m[2]]];
    if (code & REL_ROW) {
      // The box set lies wholly on this line, so equal sizes mean that the line's set has exactly
      // the same candidates.
      g_box_line_twin[b] = g_fast_set_sizes[g_cand_sets4[x0][0]] == size;
    } else if (code & REL_COL) {
      g_box_line_twin[b] = g_fast_set_sizes[g_cand_sets4[x0][1]] == size;
    }
  }
}

u64 g_fast_reach[NHOUSES][SET_MASK_WORDS];
// A row of g_fast_reach counts only while its entry here equals g_fast_epoch.
u32 g_fast_reach_epoch[NHOUSES];

// Each candidate's four sets as a mask of 324 sets, filled once.
static u64 s_cand_set_mask[NCANDS][SET_MASK_WORDS];
// Needs g_cand_sets4 filled. Both run at load in order of definition within this file, so this has
// to stay below that initializer.
static const bool s_cand_set_mask_filled = [] {
  for (int x = 0; x < NCANDS; x++)
    for (int k = 0; k < 4; k++) {
      const int t = g_cand_sets4[x][k];
      s_cand_set_mask[x][t >> 6] |= 1ull << (t & 63);
    }
  return true;
}();

// Gathers every set that shares a candidate with s, s itself included unless it is empty. The
// result holds for the current epoch.
void make_set_reach(int s) {
  g_fast_reach_epoch[s] = g_fast_epoch;
  // Three pairs of words in registers: the members' masks are or-ed whole.
  __m128i r0 = _mm_setzero_si128(), r1 = r0, r2 = r0;
  const int size = g_fast_set_sizes[s];
  const i32* members = g_fast_set_members[s];
  for (int k = 0; k < size; k++) {
    const __m128i* m = (const __m128i*)s_cand_set_mask[g_fast_cand[members[k]]];
    r0 = _mm_or_si128(r0, _mm_loadu_si128(m));
    r1 = _mm_or_si128(r1, _mm_loadu_si128(m + 1));
    r2 = _mm_or_si128(r2, _mm_loadu_si128(m + 2));
  }
  __m128i* r = (__m128i*)g_fast_reach[s];
  _mm_storeu_si128(r, r0);
  _mm_storeu_si128(r + 1, r1);
  _mm_storeu_si128(r + 2, r2);
}

// What the node lists were last built from; the stages of one size and the
// sizes of one step mostly build the same lists again.
struct NodesBuilt {
  u32 epoch;
  int sizes, exclude;
  bool loops;
};
static NodesBuilt s_nodes_built;
// The build whose lists were written out, per candidate.
static u32 s_lists_round = 1;
static u32 s_list_written[MAX_FAST_CANDS];

// Writes a list out at its first request after a build and returns the stored one later. The start
// offsets are running totals of the lengths, so each list has its own stretch of g_fast_nodes. The
// pointer's contents hold until a later build.
const i16* fast_node_list(int j) {
  i16* list = g_fast_nodes + g_fast_node_start[j];
  if (s_list_written[j] != s_lists_round) {
    write_node_list(j, list);
    s_list_written[j] = s_lists_round;
  }
  return list;
}

// Each candidate's node list as a mask: the sets its four sets reach,
// less its own and those not allowed; the lists' total, and full when they
// reached FAST_NODES_MAX.
[[gnu::always_inline]] static inline int node_masks(const u64* allowed, bool& full, int (*count64)(u64)) {
  const __m128i a0 = _mm_loadu_si128((const __m128i*)allowed), a1 = _mm_loadu_si128((const __m128i*)allowed + 1),
                a2 = _mm_loadu_si128((const __m128i*)allowed + 2);
  int count = 0;
  for (int j = 0; j < g_fast_count; j++) {
    g_fast_node_start[j] = count;
    g_fast_node_len[j] = 0;
    u64* mask = g_fast_node_mask[j];
    // Once the limit is hit, the remaining candidates get an empty mask and length 0 rather than
    // leftovers of an earlier build.
    if (full) {
      for (int q = 0; q < SET_MASK_WORDS; q++) mask[q] = 0;
      continue;
    }
    const int x = g_fast_cand[j];
    const i32* own = g_cand_sets4[x];
    const __m128i *r0 = (const __m128i*)g_fast_reach[own[0]], *r1 = (const __m128i*)g_fast_reach[own[1]],
                  *r2 = (const __m128i*)g_fast_reach[own[2]], *r3 = (const __m128i*)g_fast_reach[own[3]];
    const __m128i* mine = (const __m128i*)s_cand_set_mask[x];
    __m128i t[3];
    const __m128i a[3] = {a0, a1, a2};
    for (int h = 0; h < 3; h++) {
      const __m128i reach = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(r0 + h), _mm_loadu_si128(r1 + h)),
                                         _mm_or_si128(_mm_loadu_si128(r2 + h), _mm_loadu_si128(r3 + h)));
      // The candidate's own sets must go: every one of them is in the reach, since the candidate
      // is a member of each.
      t[h] = _mm_and_si128(_mm_andnot_si128(_mm_loadu_si128(mine + h), reach), a[h]);
    }
    u64 bits[SET_MASK_WORDS];
    std::memcpy(bits, t, sizeof bits);
    int n = 0;
    for (int q = 0; q < SET_MASK_WORDS; q++) n += count64(bits[q]);
    if (count + n <= FAST_NODES_MAX) {
      std::memcpy(mask, bits, sizeof bits);
      count += n;
      g_fast_node_len[j] = (i16)n;
      continue;
    }
    // The list fills: the sets that fit are kept, word by word.
    for (int q = 0; q < SET_MASK_WORDS; q++) mask[q] = 0;
    for (int q = 0; q < SET_MASK_WORDS && !full; q++) {
      u64 cut = bits[q];
      int k = count64(cut);
      if (count + k > FAST_NODES_MAX) {
        // Drops the lowest bits that still fit from cut, which leaves the surplus. With bits 10110
        // and room for 2, cut ends as 10000 and the mask keeps 00110.
        for (int keep = FAST_NODES_MAX - count; keep > 0; keep--) cut &= cut - 1;
        mask[q] = bits[q] & ~cut;
        k = FAST_NODES_MAX - count;
        log_text("Limit nodes\n", 4100);
        full = true;
      } else {
        mask[q] = cut;
      }
      count += k;
      g_fast_node_len[j] = (i16)(g_fast_node_len[j] + k);
    }
  }
  return count;
}

static int count64_plain(u64 x) { return bit_count64(x); }
__attribute__((target("popcnt"))) static int count64_popcnt(u64 x) { return __builtin_popcountll(x); }
// Compiled twice: one instruction a count where the processor has it.
static int node_masks_plain(const u64* allowed, bool& full) { return node_masks(allowed, full, count64_plain); }
__attribute__((target("popcnt"))) static int node_masks_popcnt(const u64* allowed, bool& full) {
  return node_masks(allowed, full, count64_popcnt);
}

// Does nothing when epoch, sizes, excluded families and loop mode all match the last complete
// build.
void build_nodes() {
  // Twins are dropped only when no family is excluded; otherwise the line set standing in for a
  // box set could be missing as well.
  bool loops = g_finder_loop_mode && !g_finder_truth_exclude;
  int sizes = g_finder_truth_sizes;
  if (g_finder_skip_singles) sizes &= TRUTH_SIZES_NO_SINGLES;
  const NodesBuilt now = {g_fast_epoch, sizes, (int)g_finder_truth_exclude, loops};
  if (now.epoch == s_nodes_built.epoch && now.sizes == s_nodes_built.sizes && now.exclude == s_nodes_built.exclude &&
      now.loops == s_nodes_built.loops)
    return;
  // Forgets the old build before the masks are touched, so a list cut at the limit leaves no
  // record that a later call could match.
  s_nodes_built = {};
  if (loops) mark_box_line_twins();
  else std::memset(g_box_line_twin, 0, sizeof g_box_line_twin);
  // The sets a node may be, as a 324-bit mask; each candidate then only
  // walks the sets its peers lie in.
  u64 allowed[SET_MASK_WORDS] = {};
  for (int k = 0; k < NHOUSES; k++) {
    int size = g_fast_set_sizes[k];
    // Bit n of sizes admits sets of n members, and bit f of g_finder_truth_exclude bars family f:
    // 0 rows, 1 columns, 2 cells, 3 boxes.
    if (!size || !((sizes >> size) & 1)) continue;
    if ((g_finder_truth_exclude >> (k / 81)) & 1) continue;
    if (loops && k >= 243 && g_box_line_twin[k - 243]) continue;
    allowed[k >> 6] |= 1ull << (k & 63);
  }
  // A candidate's peers are the other members of its four sets.
  for (int s = 0; s < NHOUSES; s++)
    if (g_fast_reach_epoch[s] != g_fast_epoch) make_set_reach(s);
  // The lists are counted here and written out on demand: the searches
  // walk the masks.
  s_lists_round++;
  // The popcnt variant may run only where the processor has the instruction, so the choice is made
  // at run time, once.
  static const bool popcnt = __builtin_cpu_supports("popcnt");
  bool full = false;
  const int count = (popcnt ? node_masks_popcnt : node_masks_plain)(allowed, full);
  g_fast_node_count = count;
  // A list cut at the limit is built (and logged) again.
  if (!full) s_nodes_built = now;
}

// Counts in 16-bit pieces and masks the last one to the numbers in use: with 50 candidates, three
// full pieces and the low 2 bits of the fourth.
int fast_bits_count(const u16* bits) {
  int full = g_fast_count >> 4, rest = g_fast_count & 15, n = 0;
  for (int i = 0; i < full; i++) n += g_pop16[bits[i]];
  if (rest) n += g_pop16[bits[full] & ((1u << rest) - 1)];
  return n;
}

// Finds the other set that holds the same candidates where a box and a line cross: the box set for
// a line set, the row or column set for a box set, or -1. It takes i and the next one or, with
// count 3, two open bits, so i should be the lowest open member.
int cand_relation(int set, int i, int count, const u32* open_bits) {
  int j = fast_next_bit(open_bits, i + 1);
  if (j < 0) return -1;
  int x = g_fast_cand[i];
  int code = g_cand_relation[x][g_fast_cand[j]];
  if (count == 3) {
    int k = fast_next_bit(open_bits, j + 1);
    if (k < 0) return -1;
    code &= g_cand_relation[x][g_fast_cand[k]];
  }
  int line = code & REL_LINE_MASK;
  if (line != REL_ROW_BOX && line != REL_COL_BOX) return -1;
  if (set < 243) return g_cand_sets4[x][3];
  return line == REL_ROW_BOX ? g_cand_sets4[x][0] : g_cand_sets4[x][1];
}

// Returns the family, 0 to 3, of the first listed set without a peer of the first elimination, or
// -1 if there is none. The peers leave out the candidate itself, so a set holding it alone counts
// as disjoint.
int first_disjoint_set_type(const i16* sets, int count) {
  int x = g_elim_list[0];
  if (x < 0 || x >= NCANDS) return -1;
  const u32* peers = g_fast_peers[x];
  for (int n = 0; n < count; n++) {
    int s = sets[n];
    if (s < 0 || s >= NHOUSES) continue;
    bool meets = false;
    for (int w = 0; w < g_fast_words; w++) meets |= (g_fast_set_bits[s][w] & peers[w]) != 0;
    if (!meets) return s / 81;
  }
  return -1;
}

// The mask should hold one digit: the lowest is written to the cell, but every digit in the mask
// is cleared from the row, column and box. The column comes first in the arguments.
int fast_place(int col, int row, int mask) {
  int cell = 9 * row + col;
  u16 clear = (u16) ~(mask & 0x1ff);
  g_fast_masks[cell] = 0;
  g_fast_digits[cell] = (char)g_low_digit9[mask & 0x1ff];
  for (int k = 0; k < 9; k++) {
    g_fast_masks[9 * row + k] &= clear;
    g_fast_masks[9 * k + col] &= clear;
    g_fast_masks[g_box_start[cell] + g_box_offsets[k]] &= clear;
  }
  g_fast_placed++;
  return 0;
}

void remove_candidate(int cand) {
  if (cand < 0 || cand >= NCANDS) return;
  int a = g_fast_index[cand];
  // The index entry outlives a removal, so the set bit tells whether the candidate is still there.
  // A repeated call skips the index work and does not shorten the sets twice.
  if (a >= 0 && a < g_fast_count && fb_test(g_fast_set_bits[g_cand_sets4[cand][0]], a)) {
    g_fast_epoch++;
    for (int k = 0; k < 4; k++) {
      int s = g_cand_sets4[cand][k];
      fb_clear(g_fast_set_bits[s], a);
      i32* m = g_fast_set_members[s];
      int size = g_fast_set_sizes[s];
      for (int p = 0; p < size; p++) {
        if (m[p] != a) continue;
        // Closes the gap by shifting, which keeps the members ascending: 4, 9, 12 without 9
        // becomes 4, 12.
        for (int q = p; q + 1 < size; q++) m[q] = m[q + 1];
        g_fast_set_sizes[s] = (u8)--size;
        break;
      }
      // A set down to one member is a new single, flagged for whoever looks at g_singles_pending.
      if (size == 1) g_singles_pending = 1;
    }
    const u32* peers = g_fast_peers[cand];
    // Being peers is mutual, so the candidate's own row names exactly the rows that may hold its
    // bit.
    for (int w = 0; w < g_fast_words; w++) {
      u32 bits = peers[w];
      while (bits) {
        int y = g_fast_cand[32 * w + __builtin_ctz(bits)];
        bits &= bits - 1;
        fb_clear(g_fast_peers[y], a);
      }
    }
  }
  // The cell mask below loses the digit even for a candidate outside the index; the grid is left
  // alone while a rating is recorded.
  if (!(g_record_mode & RECORD_RATING)) g_grid[cand] = 0;
  g_fast_masks[cand / 9] &= (u16) ~(1u << (cand % 9));
}

// Cells of house h (0-8 rows, 9-17 columns, 18-26 boxes).
struct HouseCells {
  u8 cell[27][9];
  HouseCells() {
    for (int h = 0; h < 27; h++)
      for (int k = 0; k < 9; k++) {
        // Example: house 22 is the middle box, starting at row 3, column 3; its k = 5 is row 4,
        // column 5, cell 41.
        int r = h < 9 ? h : h < 18 ? k : (h - 18) / 3 * 3 + k / 3;
        int c = h < 9 ? k : h < 18 ? h - 9 : (h - 18) % 3 * 3 + k % 3;
        cell[h][k] = (u8)(9 * r + c);
      }
  }
};
static const HouseCells s_house_cells;

static int house_cell(int h, int k) { return s_house_cells.cell[h][k]; }

// An empty cell without candidates, or a digit with no place in a house.
static bool singles_contradiction() {
  for (int cell = 0; cell < NCELLS; cell++)
    if (!g_fast_digits[cell] && !(g_fast_masks[cell] & 0x1ff)) return true;
  for (int h = 0; h < 27; h++) {
    u32 seen = 0;
    for (int k = 0; k < 9; k++) {
      int cell = house_cell(h, k);
      seen |= g_fast_masks[cell];
      // A placed digit counts as having its place, since fast_place has removed it from the
      // house's masks.
      if (g_fast_digits[cell]) seen |= 1u << (g_fast_digits[cell] - 1);
    }
    if ((seen & 0x1ff) != 0x1ff) return true;
  }
  return false;
}

static bool place_single(int cell, int mask) {
  if (g_fast_digits[cell]) return false;
  fast_place(cell % 9, cell / 9, mask);
  return true;
}

// Places naked and hidden singles until a pass adds none, then returns the placed count. A stop
// request gives SINGLES_FAILED just as a contradiction does, so the two look alike to the caller.
// Each repeat follows at least one placement, which bounds the loop.
int fast_singles() {
  int before;
  do {
    before = g_fast_placed;
    if (g_stop_request.load() || singles_contradiction()) return SINGLES_FAILED;
    for (int cell = 0; cell < NCELLS; cell++) {
      // Masks are read afresh, so placements made earlier in this pass already count. If two cells
      // of a house have the same sole digit, the second is emptied and the next check fails.
      int m = g_fast_masks[cell] & 0x1ff;
      if (m && g_pop9[m] == 1 && !place_single(cell, m)) return SINGLES_FAILED;
    }
    for (int h = 0; h < 27; h++) {
      u32 once = 0, twice = 0;
      for (int k = 0; k < 9; k++) {
        u32 m = g_fast_masks[house_cell(h, k)];
        twice |= once & m;
        once |= m;
      }
      // Digits seen in exactly one cell: masks 011 and 110 give once 111 and twice 010, leaving
      // 101.
      u32 single = once & ~twice & 0x1ff;
      if (!single) continue;
      for (int k = 0; k < 9; k++) {
        int cell = house_cell(h, k);
        u32 hit = g_fast_masks[cell] & single;
        if (!hit) continue;
        // If one cell is the sole place for two digits, the lower is placed and the other loses
        // its place, which the check of the next pass reports.
        if (!place_single(cell, 1u << (g_low_digit9[hit] - 1))) return SINGLES_FAILED;
        single &= ~hit;
      }
    }
  } while (g_fast_placed != before);
  if (singles_contradiction()) return SINGLES_FAILED;
  return g_fast_placed;
}

// Returns the size in kB, or 0 when the file cannot be opened or has no such line.
unsigned long vmsize_from_status(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  char line[256];
  unsigned long kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "VmSize:", 7) == 0) {
      std::sscanf(line, "VmSize: %lu kB", &kb);
      break;
    }
  }
  std::fclose(f);
  return kb;
}

void print_mem_usage() {
  // The factor turns kB into about GB: 2500000 kB prints as 2.50.
  log_fmt(4098, "Mem%.2f\n", (double)vmsize_from_status("/proc/self/status") * 1e-6);
}

void init_search_memory() {
  if (g_search_mem_init.load()) return;
  g_search_mem_init = 1;
  std::printf("\nfrate_memory %d bytes\n", (int)FRATE_MEMORY_BYTES);
  std::fflush(stdout);
  print_mem_usage();
  // Raised last, after the report is out, since the kernels wait on this flag and not on
  // g_search_mem_init.
  g_search_mem_ready = 1;
}
