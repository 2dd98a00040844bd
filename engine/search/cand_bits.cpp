/*
 * Keeps the bitset view of the grid: live candidates are numbered densely in ascending order, and
 * set bitsets, sizes, member lists and peers are expressed in those bit numbers. setup_set_engine
 * runs the steps in a fixed order: save the assumption marks by candidate, renumber, put the marks
 * back, gather V from the grid's marks, count the sets, build the peers. Only 320 candidates fit;
 * beyond that the tables are emptied and the rebuild returns 0. Renumbering moves bits, so a bit
 * index held from before it may name another candidate.
 */
#include "engine/search/cand_bits.h"

#include <cstdio>
#include <cstring>

#include "engine/core/bit_count.h"
#include "engine/core/byte_scan.h"
#include "engine/core/word_row.h"
#include "engine/search/als.h"
#include "engine/search/fast_index.h"
#include "engine/search/perms.h"
#include "engine/search/unique_rects.h"

i32 g_placed_count;
u8 g_set_size[NSETS];
SetBitList g_set_bitlist[NSETS];
u8 g_set_search_flags[NSETS];
CandBits g_peer_bits[NCANDS];
// V's full member count; its record's member slots and its bit list may hold fewer.
i32 g_vset_count;
i32 g_live_set_count;
i32 g_no_cands;
CandBits g_truth_marks;
CandBits g_link_marks;
// Bit 0 is set while there are link marks, bit 1 while there are truth marks, so 3 means both.
i32 g_tl_state;
i32 g_truth_mark_cands[MAX_CANDS];
i32 g_truth_mark_count;
i32 g_link_mark_cands[MAX_CANDS];
i32 g_link_mark_count;
char g_trace_line[TRACE_LINE_SIZE];

// Bits a table may hold: the renumbering counts every live candidate, but only
// the first 320 have a place in a CandBits.
static int usable_bits() { return g_bit_count > MAX_CANDS ? MAX_CANDS : g_bit_count; }

// The numbering, the set bits and sizes; with lists, each house's bit list
// as well (ascending, as build_set_bitlist gives it).
static int number_cands(bool lists) {
  for (i16& b : g_cand_bit) b = NO_BIT;
  std::memset(g_set_size, 0, sizeof g_set_size);
  std::memset(g_set_bits, 0, sizeof g_set_bits);
  if (lists)
    for (int s = 0; s < NHOUSES; s++) g_set_bitlist[s].count = 0;
  g_bit_count = 0;
  g_placed_count = 0;
  int n = 0, placed = 0;
  // Sixteen grid bytes at a time: which are live, which placed.
  for (int base = 0; base < NCANDS; base += 16) {
    u32 live = 0;
    // 729 candidates make 45 full blocks of 16 and a tail of nine, which is read byte by byte so
    // that no load passes the end of the grid.
    if (base + 16 <= NCANDS) {
      live = bytes_with_bits16(g_grid + base, GRID_LIVE);
      placed += bit_count32(bytes_equal16(g_grid + base, GRID_PLACED));
    } else {
      for (int k = 0; base + k < NCANDS; k++) {
        const u8 g = g_grid[base + k];
        live |= (u32)((g & GRID_LIVE) != 0) << k;
        placed += g == GRID_PLACED;
      }
    }
    for (; live; live &= live - 1) {
      const int cand = base + __builtin_ctz(live);
      const int i = n++;
      // Candidates past the 320th are numbered too, so the returned count shows how far the grid
      // is over the limit.
      g_bit_cand[i] = (i16)cand;
      g_cand_bit[cand] = (i16)i;
      if (i >= MAX_CANDS) continue;  // no room: the caller reports it
      const i32* sets = g_cand_sets4[cand];
      for (int k = 0; k < 4; k++) {
        const int s = sets[k];
        cb_set(g_set_bits[s], i);
        g_set_size[s]++;
      }
      if (lists)
        for (int k = 0; k < 4; k++) {
          SetBitList& l = g_set_bitlist[sets[k]];
          // Bit 70 becomes word 2 with mask 1 << 6 = 64. Bits are handed out in ascending order,
          // so the list needs no sorting.
          l.word[l.count] = (u32)(i >> 5);
          l.mask[l.count] = 1u << (i & 31);
          l.count++;
        }
    }
  }
  if (placed) g_placed_count = placed;
  g_bit_count = n;
  return n;
}

// Leaves the bit lists and g_bit_words alone; both must be brought in line with the new numbering
// before the lists are used.
int build_cand_bits() { return number_cands(false); }

// Scans only the words g_bit_words says are in use, so that must already fit the current
// numbering.
void build_set_bitlist(int set) {
  SetBitList& l = g_set_bitlist[set];
  l.count = 0;
  int words = g_bit_words > CANDBITS_WORDS ? CANDBITS_WORDS : g_bit_words;
  for (int w = 0; w < words; w++) {
    u32 v = g_set_bits[set].w[w];
    while (v) {
      // Isolates the lowest set bit: for v = 12 low is 4, and v &= v - 1 then leaves 8.
      u32 low = v & (0u - v);
      if (l.count < BITLIST_MAX) {
        l.word[l.count] = (u32)w;
        l.mask[l.count] = low;
        l.count++;
      }
      v &= v - 1;
    }
  }
}

// A set's size, its empty flag and the live count.
static void note_set_size(int s, int size) {
  g_set_size[s] = (u8)size;
  if (size == 0) {
    // Plain assignment: an empty set loses its other search flags, while a set with members keeps
    // them and drops only SETS_EMPTY.
    g_set_search_flags[s] = SETS_EMPTY;
    g_set_bitlist[s].count = 0;
  } else {
    g_set_search_flags[s] &= (u8)~SETS_EMPTY;
    g_live_set_count++;
  }
}

// Derives sizes, flags and lists from g_set_bits alone. note_set_size has already zeroed the lists
// of empty sets, so only the others are rebuilt.
void count_set_sizes() {
  g_no_cands = 0;
  g_live_set_count = 0;
  for (int s = 0; s < NSETS; s++) note_set_size(s, popcount_bits(&g_set_bits[s]));
  // Only houses count towards the total, so g_no_cands does not depend on V or V2.
  int total = 0;
  for (int s = 0; s < NHOUSES; s++) {
    if (!g_set_size[s]) continue;
    build_set_bitlist(s);
    total += g_set_size[s];
  }
  if (g_set_size[SET_V1]) build_set_bitlist(SET_V1);
  if (g_set_size[SET_V2]) build_set_bitlist(SET_V2);
  if (total == 0) g_no_cands = 1;
}

// count_set_sizes after number_cands(true): the houses' sizes and lists are
// known, V and V2 are counted.
static void finish_set_sizes() {
  g_no_cands = 0;
  g_live_set_count = 0;
  int total = 0;
  for (int s = 0; s < NSETS; s++) {
    const int size = s < NHOUSES ? g_set_size[s] : popcount_bits(&g_set_bits[s]);
    note_set_size(s, size);
    if (s < NHOUSES) total += size;
  }
  if (g_set_size[SET_V1]) build_set_bitlist(SET_V1);
  if (g_set_size[SET_V2]) build_set_bitlist(SET_V2);
  if (total == 0) g_no_cands = 1;
}

// The entries of g_peer_bits the last build wrote: only they can hold bits.
static i16 s_peer_cands[MAX_CANDS];
static int s_peer_count;

void build_peer_bits() {
  // Must run before the list of written entries is refilled; it saves clearing all 729 rows.
  for (int i = 0; i < s_peer_count; i++) cb_zero(g_peer_bits[s_peer_cands[i]]);
  s_peer_count = 0;
  // Numbered candidates are live; only the first 320 have bits.
  int n = usable_bits();
  static_assert(sizeof(CandBits) == 40, "a WordRow covers a CandBits");
  for (int bit = 0; bit < n; bit++) {
    int cand = g_bit_cand[bit];
    CandBits& p = g_peer_bits[cand];
    const i32* sets = g_cand_sets4[cand];
    row_or4(p.w, g_set_bits[sets[0]].w, g_set_bits[sets[1]].w, g_set_bits[sets[2]].w, g_set_bits[sets[3]].w);
    // The candidate is a member of all four sets, so the OR contains it, yet it is no peer of
    // itself.
    cb_clear(p, bit);
    s_peer_cands[s_peer_count++] = (i16)cand;
  }
}

static void empty_vset() {
  SetRecord& v = g_sets[SET_V1];
  v.live_count = 0;
  g_vset_state = 0;
  g_vset_min_true = 0;
  g_vset_min_false = 0;
  g_vset_count = 0;
  cb_zero(g_set_bits[SET_V1]);
  g_set_size[SET_V1] = 0;
  g_set_search_flags[SET_V1] = SETS_EMPTY;
  g_set_bitlist[SET_V1].count = 0;
}

void build_vset_from_marks() {
  // V is emptied first because the scan below only adds bits.
  empty_vset();
  g_vset_bits = &g_set_bits[SET_V1];
  SetRecord& v = g_sets[SET_V1];
  int count = 0, markers = 0;
  int marker_list[MAX_UR_MARKERS];
  auto note = [&](int cand) {
    u8 g = g_grid[cand];
    if (g & GRID_TRUE) {
      // The record has nine member slots; the bitset holds every member.
      if (count < 9) v.members[count] = &g_cands[cand];
      count++;
      int bit = g_cand_bit[cand];
      if (bit < MAX_CANDS) cb_set(g_set_bits[SET_V1], bit);
    }
    if ((g & GRID_USER) && markers < MAX_UR_MARKERS) marker_list[markers++] = cand;
  };
  // Few candidates are marked: sixteen unmarked ones are passed over at a time.
  int cand = 0;
  for (; cand + 16 <= NCANDS; cand += 16)
    for (u32 m = bytes_with_bits16(g_grid + cand, GRID_TRUE | GRID_USER); m; m &= m - 1)
      note(cand + __builtin_ctz(m));
  // note tests the flags itself, so the last nine candidates can be passed unfiltered.
  for (; cand < NCANDS; cand++) note(cand);
  setup_urs(marker_list, markers);
  g_set_size[SET_V1] = (u8)(count > 255 ? 255 : count);
  // Counts all marked members, so it can exceed the nine member slots; a reader must bound its
  // index.
  v.live_count = (i16)count;
  g_vset_count = count;
  if (count) g_set_search_flags[SET_V1] &= (u8)~SETS_EMPTY;
  build_set_bitlist(SET_V1);
}

// Every table the painters read, emptied while the grid has too many candidates.
static void empty_tables() {
  std::memset(g_set_bits, 0, sizeof g_set_bits);
  std::memset(g_set_size, 0, sizeof g_set_size);
  std::memset(g_peer_bits, 0, sizeof g_peer_bits);
  // The memset wiped every peer row, so the next build_peer_bits has nothing to clear.
  s_peer_count = 0;
  for (SetBitList& l : g_set_bitlist) l.count = 0;
  for (u8& f : g_set_search_flags) f = SETS_EMPTY;
  g_live_set_count = 0;
}

void rebuild_model() {
  rebuild_records(false);
  setup_set_engine();
  invalidate_als();
  g_shown_perm = 0;
}

void rebuild_model_deferred_links() {
  rebuild_records(true);
  setup_set_engine();
  invalidate_als();
  g_shown_perm = 0;
}

int setup_set_engine() {
  static u8 scratch[NCANDS];
  // Marks are stored by bit, and renumbering moves bits: a mark at bit 50 belongs at bit 48 once
  // two lower candidates are gone. Meanwhile scratch holds them by candidate number.
  bool carry = g_tl_state != 0;
  if (carry) {
    std::memset(scratch, 0, sizeof scratch);
    // Needs the old g_bit_cand and g_bit_count, so this loop must run before number_cands.
    int old = usable_bits();
    for (int i = 0; i < old; i++) {
      int cand = g_bit_cand[i];
      if (cand < 0 || cand >= NCANDS) continue;
      if (cb_test(g_link_marks, i)) scratch[cand] = 2;
      // Written second, so a truth mark wins over a link mark on the same candidate.
      if (cb_test(g_truth_marks, i)) scratch[cand] = 4;
    }
  }
  int n = number_cands(true);
  if (carry) {
    cb_zero(g_truth_marks);
    cb_zero(g_link_marks);
    for (int cand = 0; cand < NCANDS; cand++) {
      int bit = g_cand_bit[cand];
      if (!scratch[cand] || bit >= MAX_CANDS) continue;
      cb_set(scratch[cand] == 4 ? g_truth_marks : g_link_marks, bit);
    }
  }
  // g_bit_count stays at n, above 320, on this path, which is why loops over the numbering go
  // through usable_bits.
  if (n > MAX_CANDS) {
    int len = std::snprintf(g_trace_line, sizeof g_trace_line, "Edit only for %d cand.\n", n);
    std::snprintf(g_trace_line + len, sizeof g_trace_line - (size_t)len, "Max candidates is %d\n",
                  MAX_CANDS);
    g_bit_words = CANDBITS_WORDS;
    clear_urs();
    empty_tables();
    empty_vset();
    return 0;
  }
  // Rounds up: 70 candidates need (70 + 31) / 32 = 3 words. Set before V is built, because
  // build_set_bitlist loops over it.
  g_bit_words = (n + 31) / 32;
  build_vset_from_marks();
  // Comes after V is filled, since it counts V's bits.
  finish_set_sizes();
  build_peer_bits();
  return n;
}

int append_cand_tags(char* dst, int dst_size, int ch, int count, const CandBits* bits) {
  // strnlen stops at dst_size, so a text without a zero gives len = dst_size and nothing is
  // appended.
  int len = (int)strnlen(dst, (size_t)dst_size);
  int bit = -1;
  for (int k = 0; k < count; k++) {
    bit = next_bit(bits, bit + 1);
    if (bit < 0 || bit >= g_bit_count) break;
    // For candidate 200 the digits are 200 / 81 + 1 = 3, 200 / 9 % 9 + 1 = 5 and 200 % 9 + 1 = 3,
    // so its tag ends in 353.
    int cand = g_bit_cand[bit];
    if (len + 6 > dst_size) break;  // "%c%d%d%d " and the zero
    len += std::snprintf(dst + len, (size_t)(dst_size - len), "%c%d%d%d ", ch, cand / 81 + 1,
                         cand / 9 % 9 + 1, cand % 9 + 1);
  }
  return len;
}

static void rebuild_mark_lists() {
  // A candidate is never marked both ways: the true mark wins.
  for (int w = 0; w < CANDBITS_WORDS; w++) g_link_marks.w[w] &= ~g_truth_marks.w[w];
  g_truth_mark_count = 0;
  g_link_mark_count = 0;
  int n = usable_bits();
  for (int i = 0; i < n; i++) {
    if (cb_test(g_truth_marks, i)) g_truth_mark_cands[g_truth_mark_count++] = g_bit_cand[i];
    if (cb_test(g_link_marks, i)) g_link_mark_cands[g_link_mark_count++] = g_bit_cand[i];
  }
  g_tl_state = (g_link_mark_count ? 1 : 0) | (g_truth_mark_count ? 2 : 0);
}

void set_truthlink_mark(int cand, int a) {
  if (cand < 0 || cand >= NCANDS) return;
  int bit = g_cand_bit[cand];
  if (bit >= MAX_CANDS || bit >= g_bit_count || !(g_grid[cand] & GRID_LIVE)) return;
  bool is_true = cb_test(g_truth_marks, bit), is_false = cb_test(g_link_marks, bit);
  int want;  // 0 none, 1 false, 2 true
  if (a == 8) {
    want = is_true ? 0 : is_false ? 2 : 1;
  } else if (a == 0) {
    want = 0;
  } else {
    want = a < 0 ? 1 : 2;
  }
  // Both marks are cleared first, so the one set next stands alone and want = 0 leaves the
  // candidate unmarked.
  cb_clear(g_truth_marks, bit);
  cb_clear(g_link_marks, bit);
  if (want == 1) cb_set(g_link_marks, bit);
  if (want == 2) cb_set(g_truth_marks, bit);
  // The mark lists and g_tl_state are derived from the two bitsets, so a change to a mark must be
  // followed by this.
  rebuild_mark_lists();
}

void clear_truthlink_marks() {
  cb_zero(g_truth_marks);
  cb_zero(g_link_marks);
  g_truth_mark_count = 0;
  g_link_mark_count = 0;
  g_tl_state = 0;
}

int selected_cands_bits(CandBits* out) {
  cb_zero(*out);
  return g_perm_head == g_perm_tail ? 5 : 0;
}
