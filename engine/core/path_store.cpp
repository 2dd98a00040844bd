/*
 * Keeps found and edited logic as numbered records whose truths and links are bitsets in one
 * shared byte store. A path enters through new_path, add_path or add_edit_path, which take slot
 * g_path_count; GBg turns its bitsets into set lists, and the mask functions move its candidates
 * between record and grid. add_path and add_edit_path give their paths the same list position, so
 * the lists describe the path listed last and must be rebuilt before another path's are read.
 */
#include "engine/core/path_store.h"

#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/marks.h"
#include "engine/core/path_names.h"
#include "engine/core/path_store_access.h"
#include "engine/core/ur_records.h"
#include "engine/host.h"

PathRecord g_paths[MAX_PATHa];
i32 g_path_count;
i32 g_cur_path;
// Path n's pair starts at byte n * 84: path 2 has its base at 168 and its cover at 210.
u8 g_path_setbits[MAX_PATHa * SETBITS_PAIR];
i32 g_setbits_next;
SetBits g_edit_base_bits;
SetBits g_edit_cover_bits;
SetBits g_saved_base_bits;
SetBits g_saved_cover_bits;
// The pair starts on the edit buffer and moves into g_path_setbits when a path is created or
// selected; writes through it then change that stored path in place.
u8* g_base_bits = g_edit_base_bits.bytes;
u8* g_cover_bits = g_edit_cover_bits.bytes;
i16 g_base_lists[BASE_LISTS_SIZE];
i16 g_cover_lists[COVER_LISTS_SIZE];
u16 g_set_flags[NSETS];
u64 g_path_sigs[MAX_PATHa];
u32* g_cur_mask = g_paths[0].cand_mask;
u8 g_link_view_opts;

// Condenses the bits into 63 flags, each telling whether a 16-bit window holds a set; the windows
// are laid three times, moved back by 0, 8 and 4 bits. More sets can only turn flags on, so a base
// inside another has no flag the other lacks. Set 12 alone gives word 0 = 0x1000 and flags 0, 22
// and 43.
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

void reset_path_result(int n) {
  if (n < 0 || n >= MAX_PATHa) return;
  PathRecord& p = g_paths[n];
  // 0x90000 is PATH_CHAIN | PATH_KEEP: a kept chain survives a result reset, and forget_path_logic
  // drops it.
  p.flags &= 0x90000;
  p.elim_count = 0;
  p.assign_count = 0;
  p.mark9_count = 0;
  p.class_code = -1;
  p.perm_count = 0;
}

void forget_path_logic(int n) {
  if (n < 0 || n >= MAX_PATHa) return;
  PathRecord& p = g_paths[n];
  // The painter and the status bar read a kept chain before the lists.
  p.chain_count = 0;
  p.flags &= ~(u32)(PATH_CHAIN | PATH_KEEP);
  g_path_names[n][0] = 0;
  if (n >= LISTED_PATHS) return;
  g_path_texts[n][0] = 0;
  g_path_desc[n][0] = 0;
}

// Takes the next slot as current path, pair and mask; returns 0 with nothing changed when the
// store is full. Without clear, the slot's old bits, mask, chain and name remain.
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
    forget_path_logic(n);
  }
  for (u16& f : g_set_flags) f &= (u16)~SETF_SELECTED;
  g_request_a.fetch_or(REQA_GRID_EDITED);
  return 1;
}

// Builds the path in slot g_path_count and tests it there. The count rises only at the end, so a
// rejected path leaves the slot free for the next one, though the current pair stays on it.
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
    // A chain longer than 80 is cut to fit truth_chain, while base_count keeps the full number.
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
      // A base with more sets cannot lie inside the new one; with as many it can only be equal.
      // For a new {3, 7, 20}, a stored {3, 7} gives PATH_SUPERSET, while {3, 7, 21} has the same
      // signature and is told apart only by memcmp.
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
  // The path just stored took the last slot: the stop is raised now, yet the call still reports
  // PATH_STORED.
  if (g_path_count > MAX_PATHa - 1) log_store_full();
  return PATH_STORED;
}

// With create, copies the edit buffer and the grid's path marks into a new slot; without it, only
// marks the given path as unrated. Returns 1 even when the store is full.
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
    // GBg reads the record's own bits, so both copies must come before it.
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

// Makes the SET_V1 base bit follow the present settings at each listing, whatever was stored.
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

// Rebuilds a record's lists and takes its counts from what was written. A set in both bitsets is
// listed as base only. Flag 0x10000000 lists from the highest set down; the low 16 bits of flags
// are or-ed into g_set_flags for the listed covers.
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
    // Going up from s = 8 with byte 1 empty, k gains 7 and the loop's own step lands on 16; going
    // down from s = 15, the same 7 lead to set 7.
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
  // After a cut the bits stay complete, so the count is lower than the number of sets in them.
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
  // GBg only adds flags, so those of the path shown before must go first; the user-independent
  // SETF_SELECTED bit stays.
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

// Drops the paths by count alone: records and bits stay in their slots until reused, which is why
// new_path can wipe them.
void reset_paths() {
  g_path_count = 0;
  g_cur_path = 0;
  g_setbits_next = 0;
  g_shown_perm = 0;
  g_cover_group_cur = 0;
  g_cur_mask = g_paths[0].cand_mask;
  std::memset(g_set_flags, 0, sizeof g_set_flags);
  // The panel's counts of the logic shown belong to the paths just dropped.
  g_kill = 0;
  g_assign_count = 0;
}

// Works both ways: live candidates of the mask get GRID_PATH, and those no longer live leave the
// mask. Candidate 40 is bit 8 of word 1.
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
  // Rectangle candidates are marked on the grid only, and after the mask pass, which would clear
  // them again.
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

// Reads g_base_lists, so the path must be the one listed last.
void path_mask_from_sets(int n) {
  if (n < 0 || n >= MAX_PATHa) return;
  PathRecord& p = g_paths[n];
  std::memset(p.cand_mask, 0, sizeof p.cand_mask);
  int len = base_list_len(p);
  for (int i = 0; i < len; i++) {
    int s = g_base_lists[p.base_list + i] & 0x1ff;
    if (!valid_set(s)) continue;
    int cands[9];
    // A missing member comes back as -1, hence the range check before the mask is written.
    int m = set_live_cands(s, cands);
    for (int k = 0; k < m; k++)
      if (cands[k] >= 0 && cands[k] < NCANDS) p.cand_mask[cands[k] >> 5] |= 1u << (cands[k] & 31);
  }
}
