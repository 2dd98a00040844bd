#include "engine/search/als.h"

#include <cstring>

#include "engine/core/bit_count.h"
#include "engine/core/grid.h"
#include "engine/core/log.h"
#include "engine/host.h"

i32 g_als_count;
CandBits g_als_bits[MAX_ALS];
u8 g_als_member_count[MAX_ALS + 1];
i16 g_als_member_sets[MAX_ALS][9];
u16 g_als_union[MAX_ALS];
u16 g_als_member_mask[MAX_ALS];
AlsInfo g_als_info[MAX_ALS];
AlsGroup g_als_groups[ALS_GROUPS];

// The houses' live positions the search reads: the set records' own, or
// while an out-of-date list is built, those of the rebuild it belongs to (a
// later set-record refresh on a changed grid must not reach the list).
static const u16* s_live_masks = g_set_live_mask;
static u16 s_rebuild_masks[NSETS];
static bool s_als_stale;

static bool same_bits(const CandBits& a, const CandBits& b) {
  return ((a.q[0] ^ b.q[0]) | (a.q[1] ^ b.q[1]) | (a.q[2] ^ b.q[2]) | (a.q[3] ^ b.q[3]) |
          (a.q[4] ^ b.q[4])) == 0;
}

static bool already_listed(const CandBits& bits) {
  for (int a = 0; a < g_als_count; a++)
    if (same_bits(g_als_bits[a], bits)) return true;
  return false;
}

static int als_group_index(int kind, int group) { return kind * 9 + group; }

// Members in each subset of a house's nine positions.
static u8 s_subset_size[1 << 9];
static const bool s_subset_sizes_ready = [] {
  for (int j = 0; j < (1 << 9); j++) s_subset_size[j] = (u8)bit_count32((u32)j);
  return true;
}();

int enum_als_group(int group, const i16* sets, const u8* positions, int n, int kind) {
  if (group < 0 || group > 8 || kind < 0 || kind > ALS_BOX_DIGITS || n < 0 || n > 9) return 0;
  (void)s_subset_sizes_ready;
  AlsGroup& rec = g_als_groups[als_group_index(kind, group)];
  rec.first = (i16)g_als_count;
  rec.count = 0;
  u16 locked[ALS_MAX_LOCKED];
  int locked_count = 0;
  const int subsets = 1 << n;
  // Span of every subset, from the subset without its lowest member; the
  // restarts after a locked set read it again instead of recomputing.
  u16 span[1 << 9];
  span[0] = 0;
  for (int j = 1; j < subsets; j++)
    span[j] = (u16)(span[j & (j - 1)] | s_live_masks[sets[__builtin_ctz((unsigned)j)]]);
  for (int j = 1; j < subsets; j++) {
    // The size test first: it is the cheaper of the two filters.
    int m = s_subset_size[j];
    if (m < ALS_MIN_MEMBERS || m > ALS_MAX_MEMBERS) continue;
    bool skip = false;
    for (int k = 0; k < locked_count && !skip; k++) skip = (j & locked[k]) == locked[k];
    if (skip) continue;
    unsigned u = span[j];
    int v = bit_count32(u);
    if (v == m) {
      // A locked set: every ALS that contains it is void, so the group's
      // list is rebuilt without them.
      g_als_count = rec.first;
      rec.count = 0;
      if (locked_count == ALS_MAX_LOCKED) return 0;
      locked[locked_count++] = (u16)j;
      j = 0;
      continue;
    }
    if (v != m + 1) continue;
    CandBits bits;
    cb_zero(bits);
    int cands = 0;
    u16 member_mask = 0;
    for (int k = 0; k < n; k++) {
      if (!(j & (1 << k))) continue;
      const CandBits& s = g_set_bits[sets[k]];
      for (int q = 0; q < CANDBITS_QWORDS; q++) bits.q[q] |= s.q[q];
      cands += g_set_size[sets[k]];
      member_mask = (u16)(member_mask | (1u << positions[k]));
    }
    // Two or three cells of a box in one row or column were listed there.
    if (kind == ALS_BOX_CELLS && m <= 3 && already_listed(bits)) continue;
    int a = g_als_count;
    g_als_bits[a] = bits;
    g_als_union[a] = (u16)u;
    g_als_member_mask[a] = member_mask;
    int stored = 0;
    for (int k = 0; k < n; k++)
      if (j & (1 << k)) g_als_member_sets[a][stored++] = sets[k];
    for (int k = stored; k < 9; k++) g_als_member_sets[a][k] = 0;
    g_als_member_count[a] = (u8)m;
    g_als_info[a] = AlsInfo{(u8)kind, (u8)group, (u8)m, (u8)cands};
    rec.count++;
    g_als_count++;
    if (g_als_count >= MAX_ALS) return 1;
  }
  return 0;
}

// The house's members (sets with 2 to 7 live candidates) in position order.
static int gather_members(int kind, int group, i16* sets, u8* positions) {
  int n = 0;
  for (int p = 0; p < 9; p++) {
    int s;
    switch (kind) {
      case ALS_ROW_CELLS: s = 162 + 9 * group + p; break;
      case ALS_COL_CELLS: s = 162 + 9 * p + group; break;
      case ALS_BOX_CELLS: s = 162 + 9 * (group / 3 * 3 + p / 3) + group % 3 * 3 + p % 3; break;
      case ALS_ROW_DIGITS: s = 9 * group + p; break;
      case ALS_COL_DIGITS: s = 81 + 9 * group + p; break;
      default: s = 243 + 9 * group + p; break;
    }
    int live = g_set_size[s];
    if (live < ALS_MIN_LIVE || live > ALS_MAX_LIVE) continue;
    sets[n] = (i16)s;
    positions[n] = (u8)p;
    n++;
  }
  return n;
}

int enum_als() {
  s_als_stale = false;
  g_als_count = 0;
  std::memset(g_als_member_count, 0, sizeof g_als_member_count);
  std::memset(g_als_groups, 0, sizeof g_als_groups);
  bool full = false;
  for (int kind = ALS_ROW_CELLS; kind <= ALS_BOX_DIGITS && !full; kind++) {
    for (int group = 0; group < 9 && !full; group++) {
      i16 sets[9];
      u8 positions[9];
      int n = gather_members(kind, group, sets, positions);
      full = enum_als_group(group, sets, positions, n, kind) != 0;
    }
  }
  if (full) log_fmt(LOG_INFO, "limit %d als found\n", g_als_count);
  return g_als_count;
}

void invalidate_als() {
  std::memcpy(s_rebuild_masks, g_set_live_mask, sizeof s_rebuild_masks);
  s_als_stale = true;
}

int ensure_als() {
  if (!s_als_stale) return g_als_count;
  s_live_masks = s_rebuild_masks;
  enum_als();
  s_live_masks = g_set_live_mask;
  return g_als_count;
}
