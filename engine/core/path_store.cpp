#include "engine/core/path_store.h"

#include <cstdio>
#include <cstring>

#include "engine/core/cand_bitset.h"
#include "engine/core/engine_lock.h"
#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/set_names.h"
#include "engine/core/undo_ring.h"
#include "engine/core/ur_records.h"
#include "engine/host.h"

PathRecord g_paths[MAX_PATHa];
i32 g_path_count;
i32 g_cur_path;
u8 g_path_setbits[MAX_PATHa * SETBITS_PAIR];
i32 g_setbits_next;
SetBits g_edit_base_bits;
SetBits g_edit_cover_bits;
SetBits g_saved_base_bits;
SetBits g_saved_cover_bits;
u8* g_base_bits = g_edit_base_bits.bytes;
u8* g_cover_bits = g_edit_cover_bits.bytes;
i16 g_base_lists[BASE_LISTS_SIZE];
i16 g_cover_lists[COVER_LISTS_SIZE];
u16 g_set_flags[NSETS];
u64 g_path_sigs[MAX_PATHa];
u32* g_cur_mask = g_paths[0].cand_mask;
u8 g_link_view_opts;

static bool valid_set(int set) { return set >= 0 && set < NSETS; }
static bool valid_path(int n) { return n >= 0 && n < g_path_count; }

// A record's SetBits offset, or -1 when it does not point inside the store.
static int checked_offset(i32 off) {
  return off >= 0 && off <= (i32)sizeof g_path_setbits - SETBITS_BYTES ? off : -1;
}
static u8* path_base(const PathRecord& p) {
  int off = checked_offset(p.base_bits);
  return off < 0 ? nullptr : g_path_setbits + off;
}
static u8* path_cover(const PathRecord& p) {
  int off = checked_offset(p.cover_bits);
  return off < 0 ? nullptr : g_path_setbits + off;
}

static void give_setbits(int n) {
  g_paths[n].base_bits = n * SETBITS_PAIR;
  g_paths[n].cover_bits = n * SETBITS_PAIR + SETBITS_BYTES;
}

static void point_pair_at_path(int n) {
  g_base_bits = g_path_setbits + g_paths[n].base_bits;
  g_cover_bits = g_path_setbits + g_paths[n].cover_bits;
}

static void point_pair_at_edit_buffer() {
  g_base_bits = g_edit_base_bits.bytes;
  g_cover_bits = g_edit_cover_bits.bytes;
}

// Live members of a set as candidate numbers; returns their count.
static int set_live_cands(int set, int* out) {
  const SetRecord& sr = g_sets[set];
  int n = sr.live_count;
  if (n < 0) n = 0;
  if (n > 9) n = 9;
  for (int k = 0; k < n; k++) {
    if (set < NHOUSES) {
      out[k] = sr.member_cands[k];
    } else {
      out[k] = sr.members[k] ? sr.members[k]->cand : -1;
    }
  }
  return n;
}

// Valid lists of a record in the list stores, with their usable lengths.
static int base_list_len(const PathRecord& p) {
  if (p.base_list < 0 || p.base_list >= BASE_LISTS_SIZE) return 0;
  int n = p.base_count;
  if (n > BASE_LISTS_SIZE - p.base_list) n = BASE_LISTS_SIZE - p.base_list;
  return n < 0 ? 0 : n;
}
static int cover_list_len(const PathRecord& p) {
  if (p.cover_list < 0 || p.cover_list >= COVER_LISTS_SIZE) return 0;
  int n = p.cover_count;
  if (n > COVER_LISTS_SIZE - p.cover_list) n = COVER_LISTS_SIZE - p.cover_list;
  return n < 0 ? 0 : n;
}

static u64 base_signature(const u8* bits) {
  u64 sig = 0;
  u32 prev = 0;
  for (int i = 0; i < 21; i++) {
    u32 w = (u32)bits[2 * i] | (u32)bits[2 * i + 1] << 8;
    if (w) sig |= 1ull << i;
    if ((w & 0xff) || prev > 255) sig |= 1ull << (21 + i);
    if ((w & 0xfff) || prev > 4095) sig |= 1ull << (42 + i);
    prev = w;
  }
  return sig;
}

static void log_store_full() {
  log_text("MAX_PATHa\n", LOG_ERROR);
  g_stop_request = 1;
}

static void cursor_off() {
  g_cursor_mode = 0;
  update_board_cursor(0);
}

void reset_path_result(int n) {
  if (n < 0 || n >= MAX_PATHa) return;
  PathRecord& p = g_paths[n];
  p.flags &= 0x90000;
  p.elim_count = 0;
  p.assign_count = 0;
  p.mark9_count = 0;
  p.class_code = -1;
  p.perm_count = 0;
}

int new_path(int clear) {
  int n = g_path_count;
  if (n >= MAX_PATHa) return 0;
  g_cur_path = n;
  g_path_count = n + 1;
  reset_path_result(n);
  give_setbits(n);
  g_setbits_next = n * SETBITS_PAIR + SETBITS_PAIR;
  point_pair_at_path(n);
  g_cur_mask = g_paths[n].cand_mask;
  if (clear) {
    g_paths[n].base_count = 0;
    g_paths[n].cover_count = 0;
    std::memset(g_base_bits, 0, SETBITS_BYTES);
    std::memset(g_cover_bits, 0, SETBITS_BYTES);
    // The record may have held another path: an empty path marks no
    // candidate, on the grid (which a step save keeps) or in its mask.
    std::memset(g_paths[n].cand_mask, 0, sizeof g_paths[n].cand_mask);
    for (u8& g : g_grid) g &= (u8)~GRID_PATH;
  }
  for (u16& f : g_set_flags) f &= (u16)~SETF_SELECTED;
  g_request_a = REQA_GRID_EDITED;
  return 1;
}

int add_path(const i16* truths, const i16* covers, int ntruths, int ncovers, u32 flags,
             int list_len) {
  int n = g_path_count;
  if (n >= MAX_PATHa) {
    log_store_full();
    return PATH_STORE_FULL;
  }
  if (ntruths < 0 || !truths) ntruths = 0;
  if (ncovers < 0 || !covers) ncovers = 0;
  PathRecord& p = g_paths[n];
  give_setbits(n);
  point_pair_at_path(n);
  fill_setbits(truths, ntruths, covers, ncovers, 0);
  p.base_count = (i16)ntruths;
  if (flags & PATH_CHAIN) {
    int k = ntruths < 80 ? ntruths : 80;
    for (int i = 0; i < k; i++) p.truth_chain[i] = truths[i];
    p.chain_count = (i16)k;
    p.chain_tail = (i16)(ntruths < list_len ? truths[ntruths] : -1);
  }
  // Every stored path keeps its signature, so a later test finds it too.
  u64 sig = base_signature(g_base_bits);
  g_path_sigs[n] = sig;
  if (flags & PATH_DUP_TEST) {
    const u8* nb = g_base_bits;
    for (int k = n - 1; k >= 0; k--) {
      const PathRecord& q = g_paths[k];
      if (q.base_count > ntruths) continue;
      const u8* qb = path_base(q);
      if (!qb) continue;
      u64 qs = g_path_sigs[k];
      if (q.base_count == ntruths) {
        if (qs == sig && std::memcmp(qb, nb, SETBITS_BYTES) == 0) return PATH_DUPLICATE;
      } else if ((qs & ~sig) == 0) {
        bool inside = true;
        for (int i = 0; i < SETBITS_BYTES && inside; i++) inside = (qb[i] & ~nb[i]) == 0;
        if (inside) return PATH_SUPERSET;
      }
    }
    flags &= ~PATH_DUP_TEST;
  }
  p.class_bits = 0;
  g_setbits_next = p.base_bits + SETBITS_PAIR;
  p.base_list = PATH_LIST_START;
  p.cover_list = PATH_LIST_START;
  p.cover_count = (i16)ncovers;
  p.rank = (i16)(ncovers - ntruths);
  p.flags = flags | PATH_IS_STORED;
  g_path_count = n + 1;
  if (g_path_count > MAX_PATHa - 1) log_store_full();
  return PATH_STORED;
}

int add_edit_path(int path, int create) {
  if (create) {
    int n = g_path_count;
    if (n >= MAX_PATHa) {
      log_store_full();
      return 1;
    }
    PathRecord& p = g_paths[n];
    p.flags = PATH_IS_STORED;
    p.base_list = PATH_LIST_START;
    p.cover_list = PATH_LIST_START;
    give_setbits(n);
    g_setbits_next = n * SETBITS_PAIR + SETBITS_PAIR;
    p.class_bits = 0;
    p.base_count = 0;
    p.cover_count = 0;
    g_path_count = n + 1;
    grid_to_path_mask(n);
    if (g_path_count > MAX_PATHa - 1) log_store_full();
    std::memcpy(g_path_setbits + p.base_bits, g_edit_base_bits.bytes, SETBITS_BYTES);
    std::memcpy(g_path_setbits + p.cover_bits, g_edit_cover_bits.bytes, SETBITS_BYTES);
    g_path_sigs[n] = base_signature(g_edit_base_bits.bytes);
    GBg(&p, SETF_COVER);
    path = n;
  }
  if (path >= 0 && path < MAX_PATHa) g_paths[path].rank = RANK_UNRATED;
  return 1;
}

// Lists every set of the record's base SetBits, ascending, as its base list.
static void list_bases_only(PathRecord* record);

static void gbg_vset_step(PathRecord* record) {
  u8* base = path_base(*record);
  if (!base) return;
  bool on = (g_vset_rank & 0xf) && (g_logic_opts & LOGIC_USE_VSET) && g_sets[SET_V1].live_count;
  if (on) {
    setbit_on(base, SET_V1);
  } else {
    setbit_off(base, SET_V1);
  }
}

void GBg(PathRecord* record, u32 flags) {
  gbg_vset_step(record);
  const u8* base = path_base(*record);
  const u8* cover = path_cover(*record);
  if (!base || !cover) return;
  int base_room = BASE_LISTS_SIZE - record->base_list;
  int cover_room = COVER_LISTS_SIZE - record->cover_list;
  if (record->base_list < 0) base_room = 0;
  if (record->cover_list < 0) cover_room = 0;
  if (base_room > MAX_PATH_SETS) base_room = MAX_PATH_SETS;
  if (cover_room > MAX_PATH_SETS) cover_room = MAX_PATH_SETS;
  int nb = 0, nc = 0;
  bool base_cut = false, cover_cut = false;
  bool down = (flags & 0x10000000) != 0;
  for (int k = 0; k < NSETS; k++) {
    int s = down ? NSETS - 1 - k : k;
    if (!(base[s >> 3] | cover[s >> 3])) {
      // Nothing in the rest of this byte, in either direction.
      k += down ? (s & 7) : 7 - (s & 7);
      continue;
    }
    if (setbit_test(base, s)) {
      if (nb < base_room) {
        g_base_lists[record->base_list + nb++] = (i16)s;
      } else {
        base_cut = true;
      }
    } else if (setbit_test(cover, s)) {
      if (nc < cover_room) {
        g_cover_lists[record->cover_list + nc++] = (i16)s;
      } else {
        cover_cut = true;
      }
    }
  }
  if (base_cut) log_text("GBg:sets>max sets\n", LOG_ERROR);
  if (cover_cut) log_text("GBg:lets>max lets\n", LOG_ERROR);
  record->base_count = (i16)nb;
  record->cover_count = (i16)nc;
  for (int i = 0; i < nc; i++) g_set_flags[g_cover_lists[record->cover_list + i]] |= (u16)flags;
}

static void list_bases_only(PathRecord* record) {
  gbg_vset_step(record);
  const u8* base = path_base(*record);
  if (!base) return;
  int room = BASE_LISTS_SIZE - record->base_list;
  if (record->base_list < 0) room = 0;
  if (room > MAX_PATH_SETS) room = MAX_PATH_SETS;
  int nb = 0;
  bool cut = false;
  for (int s = 0; s < NSETS; s++) {
    if (!setbit_test(base, s)) continue;
    if (nb < room) {
      g_base_lists[record->base_list + nb++] = (i16)s;
    } else {
      cut = true;
    }
  }
  if (cut) log_text("GBg:sets>max sets\n", LOG_ERROR);
  record->base_count = (i16)nb;
}

void select_path(PathRecord* record, int list) {
  g_cur_mask = record->cand_mask;
  for (u16& f : g_set_flags) f &= SETF_SELECTED;
  if (!(list & 1)) return;
  if (g_logic_opts & LOGIC_TRUTH_ENTRY) {
    GBg(record, SETF_COVER);
  } else {
    list_bases_only(record);
  }
}

void select_path_bits(int n) {
  if (!valid_path(n)) return;
  point_pair_at_path(n);
  clean_busets();
}

void reset_paths() {
  g_path_count = 0;
  g_cur_path = 0;
  g_setbits_next = 0;
  g_shown_perm = 0;
  g_cur_mask = g_paths[0].cand_mask;
  std::memset(g_set_flags, 0, sizeof g_set_flags);
  g_kill = 0;
}

void path_mask_to_grid(int n) {
  if (n < 0 || n >= MAX_PATHa) return;
  u32* mask = g_paths[n].cand_mask;
  for (int k = 0; k < NCANDS; k++) {
    u32 bit = 1u << (k & 31);
    if (!(mask[k >> 5] & bit)) {
      g_grid[k] &= 0x7f;
    } else if (g_grid[k] & GRID_LIVE) {
      g_grid[k] |= GRID_PATH;
    } else {
      mask[k >> 5] &= ~bit;
    }
  }
  if (!(g_logic_opts & LOGIC_USE_URS)) return;
  for (int u = 0; u < g_ur_count && u < MAX_URS; u++) {
    const UrRecord& ur = g_ur_records[u];
    if (ur.kind != UR_KIND_RECT) continue;
    for (int k = 0; k < ur.cand_count && k < UR_CAND_LIST; k++) {
      int c = ur.cand_list[k];
      if (c >= 0 && c < NCANDS) g_grid[c] |= GRID_PATH;
    }
  }
}

void grid_to_path_mask(int n) {
  if (n < 0 || n >= MAX_PATHa) return;
  u32* mask = g_paths[n].cand_mask;
  std::memset(mask, 0, sizeof g_paths[n].cand_mask);
  for (int k = 0; k < NCANDS; k++)
    if (g_grid[k] & GRID_PATH) mask[k >> 5] |= 1u << (k & 31);
}

void path_mask_from_sets(int n) {
  if (n < 0 || n >= MAX_PATHa) return;
  PathRecord& p = g_paths[n];
  std::memset(p.cand_mask, 0, sizeof p.cand_mask);
  int len = base_list_len(p);
  for (int i = 0; i < len; i++) {
    int s = g_base_lists[p.base_list + i] & 0x1ff;
    if (!valid_set(s)) continue;
    int cands[9];
    int m = set_live_cands(s, cands);
    for (int k = 0; k < m; k++)
      if (cands[k] >= 0 && cands[k] < NCANDS) p.cand_mask[cands[k] >> 5] |= 1u << (cands[k] & 31);
  }
}

void refresh_path_marks(u32 mode) {
  cursor_off();
  if (!g_path_count || !valid_path(g_cur_path)) return;
  if (mode & LOGIC_TRUTH_ENTRY) {
    path_mask_from_sets(g_cur_path);
    path_mask_to_grid(g_cur_path);
    undo_push(1, 1);
  } else if (mode & LOGIC_COVER_GROUPS) {
    undo_push(1, 1);
    path_mask_from_sets(g_cur_path);
    path_mask_to_grid(g_cur_path);
  }
}

int toggle_mask_cand(int c) {
  if (c < 0 || c > NCANDS - 1) return 0;
  undo_push(1, 1);
  u32 bit = 1u << (c & 31);
  g_cur_mask[c >> 5] ^= bit;
  if (g_logic_opts & LOGIC_LOG_EDITS) {
    bool put = (g_cur_mask[c >> 5] & bit) != 0;
    log_fmt(put ? LOG_PLAIN : LOG_NOTICE, put ? "Put (%d)r%dc%d\n" : "Cut (%d)r%dc%d\n", c % 9 + 1,
            c / 81 + 1, c / 9 % 9 + 1);
  }
  g_request_a = REQA_GRID_EDITED;
  return 1;
}

int toggle_set_cands(int set, int pair_only) {
  if (!valid_set(set)) return 0;
  int cands[9];
  int n = set_live_cands(set, cands);
  int take[9];
  int nt = 0, in_mask = 0;
  for (int k = 0; k < n; k++) {
    int c = cands[k];
    if (c < 0 || c >= NCANDS) continue;
    if (pair_only && c != g_pick_cand && c != g_hit_cand) continue;
    take[nt++] = c;
    if (g_cur_mask[c >> 5] & (1u << (c & 31))) in_mask++;
  }
  bool cut = in_mask > n / 2;
  for (int k = 0; k < nt; k++) {
    u32 bit = 1u << (take[k] & 31);
    if (cut) {
      g_cur_mask[take[k] >> 5] &= ~bit;
    } else {
      g_cur_mask[take[k] >> 5] |= bit;
    }
  }
  if (g_logic_opts & LOGIC_LOG_EDITS) {
    if (cut) {
      log_fmt(LOG_NOTICE, "Cut %d Can. from %s\n", n, truth_name(set));
    } else {
      log_fmt(LOG_PLAIN, "Put %d Can. in %s\n", n, truth_name(set));
    }
  }
  return cut ? 1 : 0;
}

u32 entry_mode() { return g_logic_opts & (LOGIC_TRUTH_ENTRY | LOGIC_CAND_ENTRY); }

void clear_set_bits(int which) {
  if (which & 1) std::memset(g_base_bits, 0, SETBITS_BYTES);
  if (which & 2) std::memset(g_cover_bits, 0, SETBITS_BYTES);
}

int toggle_set(int set, int cover) {
  if (!valid_set(set)) return 0;
  if (g_logic_opts & LOGIC_CAND_ENTRY) {
    toggle_set_cands(set, cover);
    return 0;
  }
  u8* own = cover ? g_cover_bits : g_base_bits;
  u8* other = cover ? g_base_bits : g_cover_bits;
  setbit_off(other, set);
  own[set >> 3] ^= (u8)(1 << (set & 7));
  g_set_flags[set] &= SETF_SELECTED;
  return setbit_test(own, set) ? 1 : 0;
}

// A hand edit of the current path's truths: its kept chain (a solver step's
// order of truths, which the board and the status follow) no longer says
// what the truths are.
static void drop_edited_chain() {
  if (!valid_path(g_cur_path)) return;
  PathRecord& p = g_paths[g_cur_path];
  if (g_base_bits == g_path_setbits + p.base_bits) p.flags &= ~(u32)PATH_CHAIN;
}

void toggle_set_cmd(int set, int cover) {
  if (!valid_set(set)) return;
  undo_push(1, 1);
  if (!(g_logic_opts & LOGIC_CAND_ENTRY)) drop_edited_chain();
  toggle_set(set, cover);
  clean_busets();
}

static int family_set_of(int c, int family) {
  int r = c / 81, col = c / 9 % 9, d = c % 9;
  switch (family) {
    case 0: return 9 * r + d;
    case 1: return 81 + 9 * col + d;
    case 2: return 162 + 9 * r + col;
    default: return 243 + 9 * box_of(r, col) + d;
  }
}

void toggle_family_of_selected(int family, int cover) {
  if (family < 0 || family > 3) return;
  undo_push(1, 1);
  if (!(g_logic_opts & LOGIC_CAND_ENTRY)) drop_edited_chain();
  for (int c = 0; c < NCANDS; c++)
    if (g_cand_sel[c]) toggle_set(family_set_of(c, family), cover);
  clean_busets();
}

void drop_cand_sets(int c) {
  if (c < 0 || c >= NCANDS) return;
  for (int f = 0; f < 4; f++) {
    int s = family_set_of(c, f);
    setbit_off(g_base_bits, s);
    setbit_off(g_cover_bits, s);
  }
}

int fill_setbits(const i16* truths, int n, const i16* covers, int m, u32 mask) {
  clear_set_bits(3);
  int set_covers = 0;
  for (int i = 0; covers && i < m; i++) {
    int s = covers[i] & 0x1ff;
    if (!valid_set(s)) continue;
    if (mask && !(g_set_flags[s] & mask)) continue;
    setbit_on(g_cover_bits, s);
    set_covers++;
  }
  for (int i = 0; truths && i < n; i++) {
    int s = truths[i] & 0x1ff;
    if (!valid_set(s)) continue;
    setbit_on(g_base_bits, s);
    setbit_off(g_cover_bits, s);
  }
  return set_covers;
}

void reset_edit_buffer() {
  point_pair_at_edit_buffer();
  clear_set_bits(3);
  std::memset(g_logic_marks, 0, sizeof g_logic_marks);
  for (u8& g : g_grid) g &= (u8)~GRID_PATH;
  for (u16& f : g_set_flags) f &= (u16)~SETF_SELECTED;
}

void clear_all_logic(int request) {
  undo_push(1, 1);
  reset_edit_buffer();
  // The counts of the cleared logic go with it.
  g_kill = 0;
  g_assign_count = 0;
  if (!g_path_count || !valid_path(g_cur_path)) return;
  if (request) g_request_a = REQA_GRID_EDITED;
  PathRecord& p = g_paths[g_cur_path];
  if (!path_base(p) || !path_cover(p)) return;
  point_pair_at_path(g_cur_path);
  clear_set_bits(3);
  std::memset(p.cand_mask, 0, sizeof p.cand_mask);
}

void clean_edit_buffer() {
  if (g_path_count <= 1) return;
  int cur = valid_path(g_cur_path) ? g_cur_path : 0;
  const PathRecord& src = g_paths[cur];
  SetBits base{}, cover{};
  if (const u8* b = path_base(src)) std::memcpy(base.bytes, b, SETBITS_BYTES);
  if (const u8* c = path_cover(src)) std::memcpy(cover.bytes, c, SETBITS_BYTES);
  if (cur != 0) {
    g_paths[0] = src;
    g_path_sigs[0] = g_path_sigs[cur];
  }
  give_setbits(0);
  std::memcpy(g_path_setbits, base.bytes, SETBITS_BYTES);
  std::memcpy(g_path_setbits + SETBITS_BYTES, cover.bytes, SETBITS_BYTES);
  g_path_count = 1;
  g_cur_path = 0;
  g_setbits_next = SETBITS_PAIR;
  point_pair_at_path(0);
  g_redraw_request = 1;
  log_text("Cleaup Edit buffer\n", LOG_PLAIN);
}

void swap_path_base() {
  log_text("Swap path/base\n", LOG_INFO);
  if (g_path_count == 0) {
    g_path_count = 1;
    // Path 0 gets its own pair, so its base and cover never share bytes.
    give_setbits(0);
  }
  u8 tmp[SETBITS_BYTES];
  std::memcpy(tmp, g_base_bits, SETBITS_BYTES);
  std::memcpy(g_base_bits, g_saved_base_bits.bytes, SETBITS_BYTES);
  std::memcpy(g_saved_base_bits.bytes, tmp, SETBITS_BYTES);
  std::memcpy(tmp, g_cover_bits, SETBITS_BYTES);
  std::memcpy(g_cover_bits, g_saved_cover_bits.bytes, SETBITS_BYTES);
  std::memcpy(g_saved_cover_bits.bytes, tmp, SETBITS_BYTES);
}

void path_lists_to_edit_buffer(int n) {
  if (!g_path_count || !valid_path(g_cur_path) || !valid_path(n)) return;
  const PathRecord& p = g_paths[n];
  point_pair_at_edit_buffer();
  clear_set_bits(3);
  int nb = base_list_len(p), nc = cover_list_len(p);
  for (int i = 0; i < nb; i++) {
    int s = g_base_lists[p.base_list + i] & 0x1ff;
    if (valid_set(s)) g_base_bits[s >> 3] ^= (u8)(1 << (s & 7));
  }
  for (int i = 0; i < nc; i++) {
    int s = g_cover_lists[p.cover_list + i] & 0x1ff;
    if (valid_set(s) && (g_set_flags[s] & SETF_COVER)) g_cover_bits[s >> 3] ^= (u8)(1 << (s & 7));
  }
  point_pair_at_path(n);
}

void edit_current_path(u32 mode) {
  cursor_off();
  if (!g_path_count || !valid_path(g_cur_path)) return;
  PathRecord& p = g_paths[g_cur_path];
  if (mode & LOGIC_TRUTH_ENTRY) {
    undo_push(1, 1);
    u8* cover = path_cover(p);
    if ((mode & LOGIC_AUTO) && cover) {
      int nc = cover_list_len(p);
      for (int i = 0; i < nc; i++) {
        int s = g_cover_lists[p.cover_list + i] & 0x1ff;
        if (!valid_set(s)) continue;
        if (g_set_flags[s] & SETF_COVER) {
          setbit_on(cover, s);
        } else {
          setbit_off(cover, s);
        }
      }
    }
  } else if (mode & LOGIC_CAND_ENTRY) {
    undo_push(1, 1);
    clear_set_bits(3);
    int nb = base_list_len(p);
    for (int i = 0; i < nb; i++) {
      int s = g_base_lists[p.base_list + i] & 0x1ff;
      if (valid_set(s)) setbit_on(g_base_bits, s);
    }
    int nc = cover_list_len(p), kept = 0;
    bool all = (g_link_view_opts & LINKV_ALL_COVERS) != 0;
    for (int i = 0; i < nc; i++) {
      i16 entry = g_cover_lists[p.cover_list + i];
      int s = entry & 0x1ff;
      if (!valid_set(s)) continue;
      if (!all && !(g_set_flags[s] & SETF_COVER)) continue;
      setbit_on(g_cover_bits, s);
      g_cover_lists[p.cover_list + kept++] = entry;
    }
    p.cover_count = (i16)kept;
  }
}

// The plane commands: a whole RC, RCB, RN or CN plane through the picked candidate.
static void plane_command(int code) {
  undo_push(1, 1);
  drop_edited_chain();
  int r = g_pick_row, c = g_pick_col, d = g_pick_digit;
  int ref_r = 9 * r + d, ref_c = 81 + 9 * c + d, ref_n = 162 + 9 * r + c;
  int sets[27];
  int n = 0;
  bool off = false;
  const char* text = "";
  int number = 0;
  switch (code) {
    case 20:
    case 21:
      for (int x = 0; x < 9; x++) {
        sets[n++] = 9 * x + d;
        sets[n++] = 81 + 9 * x + d;
        if (code == 21) sets[n++] = 243 + 9 * x + d;
      }
      off = setbit_test(g_base_bits, ref_r) && setbit_test(g_base_bits, ref_c);
      text = code == 20 ? "Set RC plane %d " : "Set RCB plane %d ";
      number = d + 1;
      break;
    case 22:
      for (int x = 0; x < 9; x++) {
        sets[n++] = 9 * r + x;
        sets[n++] = 162 + 9 * r + x;
      }
      off = setbit_test(g_base_bits, ref_r) && setbit_test(g_base_bits, ref_n);
      text = "Set RN plane %d ";
      number = r + 1;
      break;
    default:
      for (int x = 0; x < 9; x++) {
        sets[n++] = 81 + 9 * c + x;
        sets[n++] = 162 + 9 * x + c;
      }
      off = setbit_test(g_base_bits, ref_c) && setbit_test(g_base_bits, ref_n);
      text = "Set CN plane %d ";
      number = c + 1;
      break;
  }
  for (int i = 0; i < n; i++) {
    int s = sets[i];
    if (g_sets[s].live_count <= 0) continue;
    setbit_off(g_cover_bits, s);
    if (off) {
      setbit_off(g_base_bits, s);
    } else {
      setbit_on(g_base_bits, s);
    }
  }
  char line[64];
  int len = std::snprintf(line, sizeof line, text, number);
  std::snprintf(line + len, sizeof line - (size_t)len, "%s", off ? "off\n" : "on\n");
  log_text(line, off ? 0x1004 : 0x1000);
}

void apply_set_command(int code) {
  if (code < 0) return;
  int f = code % 5, op = code / 5;
  if (f == 4) {
    if (op == 2) {
      for (u16& fl : g_set_flags) fl &= (u16)~SETF_SELECTED;
    } else if (op == 0 && entry_mode()) {
      undo_push(1, 1);
      drop_edited_chain();
      clear_set_bits(3);
    } else if (op == 1 && entry_mode()) {
      undo_push(1, 1);
      clear_set_bits(2);
    }
    g_request_a = REQA_GRID_EDITED;
    return;
  }
  // Without a picked candidate there is no set to act on.
  if (g_pick_row < 0 || g_pick_row > 8 || g_pick_col < 0 || g_pick_col > 8 || g_pick_digit < 0 ||
      g_pick_digit > 8)
    return;
  int r = g_pick_row, c = g_pick_col, d = g_pick_digit;
  int s = 0;
  switch (f) {
    case 0: s = 9 * r + d; break;
    case 1: s = 81 + 9 * c + d; break;
    case 2: s = 162 + 9 * r + c; break;
    default: s = 243 + 9 * box_of(r, c) + d; break;
  }
  if (!g_path_count && (code < 10 || op == 5)) {
    clear_set_bits(3);
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    add_edit_path(0, 1);
  }
  int selected = 0;
  for (int k = 0; k < NCANDS; k++) selected += g_cand_sel[k] != 0;
  if (selected > 1) {
    if (op != 0 && op != 1) return;
    if (entry_mode()) toggle_family_of_selected(f, op);
  } else if (selected == 1) {
    if (op == 2) {
      g_set_flags[s] ^= SETF_SELECTED;
    } else if (code >= 20 && code <= 23) {
      if (entry_mode()) plane_command(code);
    } else if (code > 14) {
      return;
    } else if ((op == 0 || op == 1) && entry_mode()) {
      toggle_set_cmd(s, op);
    }
  }
  g_request_a = REQA_GRID_EDITED;
}

void request_paths_redraw() {
  cursor_off();
  if (g_path_count) g_request_a = REQA_COVER_GROUPS;
}

void clean_busets() {
  u8 marked[NCANDS] = {};
  for (int s = 0; s < NSETS; s++) {
    if (!setbit_test(g_base_bits, s)) continue;
    int cands[9];
    int m = set_live_cands(s, cands);
    for (int k = 0; k < m; k++)
      if (cands[k] >= 0 && cands[k] < NCANDS) marked[cands[k]] = 1;
  }
  int vcount = g_sets[SET_V1].live_count;
  if (vcount > 0) {
    int bit = -1;
    for (int k = 0; k < vcount; k++) {
      bit = next_bit(&g_set_bits[SET_V1], bit + 1);
      if (bit < 0 || bit >= g_bit_count) {
        log_text("clean_busets: cbit\n", LOG_ERROR);
        break;
      }
      int cand = g_bit_cand[bit];
      if (cand >= 0 && cand < NCANDS) marked[cand] = 1;
    }
  }
  for (int s = 0; s < NSETS; s++) {
    bool in_base = setbit_test(g_base_bits, s), in_cover = setbit_test(g_cover_bits, s);
    if (!in_base && !in_cover) continue;
    int cands[9];
    int m = set_live_cands(s, cands);
    if (m == 0) {
      setbit_off(g_base_bits, s);
      setbit_off(g_cover_bits, s);
    } else if (in_base) {
      setbit_off(g_cover_bits, s);
    } else {
      bool hit = false;
      for (int k = 0; k < m && !hit; k++) hit = cands[k] >= 0 && cands[k] < NCANDS && marked[cands[k]];
      if (!hit) setbit_off(g_cover_bits, s);
    }
  }
}

// GUI-thread entry points.
#define GUI_ENTRY                  \
  EngineTryLock engine_lock_try;   \
  if (!engine_lock_try.owns()) return ENGINE_BUSY

int gui_new_path(int clear) {
  GUI_ENTRY;
  return new_path(clear);
}
int gui_swap_path_base() {
  GUI_ENTRY;
  swap_path_base();
  return 0;
}
int gui_apply_set_command(int code) {
  GUI_ENTRY;
  apply_set_command(code);
  return 0;
}
int gui_clear_all_logic(int request) {
  GUI_ENTRY;
  clear_all_logic(request);
  return 0;
}
int gui_edit_current_path(u32 mode) {
  GUI_ENTRY;
  edit_current_path(mode);
  return 0;
}
int gui_refresh_path_marks(u32 mode) {
  GUI_ENTRY;
  refresh_path_marks(mode);
  return 0;
}
int gui_request_paths_redraw() {
  GUI_ENTRY;
  request_paths_redraw();
  return 0;
}
int gui_reset_path_result(int n) {
  GUI_ENTRY;
  reset_path_result(n);
  return 0;
}
int gui_toggle_mask_cand(int c) {
  GUI_ENTRY;
  return toggle_mask_cand(c);
}
int gui_toggle_set_cmd(int set, int cover) {
  GUI_ENTRY;
  toggle_set_cmd(set, cover);
  return 0;
}
