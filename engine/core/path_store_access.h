// Bounds-checked access to the path store's records, SetBits and lists,
// shared by the files of the path store (path_store.cpp, set_edit.cpp).
#pragma once

#include "engine/core/grid.h"
#include "engine/core/path_store.h"

static inline bool valid_path(int n) { return n >= 0 && n < g_path_count; }

static inline u8* path_base(const PathRecord& p) { return setbits_at(p.base_bits); }
static inline u8* path_cover(const PathRecord& p) { return setbits_at(p.cover_bits); }

static inline void give_setbits(int n) {
  g_paths[n].base_bits = n * SETBITS_PAIR;
  g_paths[n].cover_bits = n * SETBITS_PAIR + SETBITS_BYTES;
}

static inline void point_pair_at_path(int n) {
  g_base_bits = g_path_setbits + g_paths[n].base_bits;
  g_cover_bits = g_path_setbits + g_paths[n].cover_bits;
}

static inline void point_pair_at_edit_buffer() {
  g_base_bits = g_edit_base_bits.bytes;
  g_cover_bits = g_edit_cover_bits.bytes;
}

// Live members of a set as candidate numbers; returns their count.
static inline int set_live_cands(int set, int* out) {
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
static inline int base_list_len(const PathRecord& p) {
  if (p.base_list < 0 || p.base_list >= BASE_LISTS_SIZE) return 0;
  int n = p.base_count;
  if (n > BASE_LISTS_SIZE - p.base_list) n = BASE_LISTS_SIZE - p.base_list;
  return n < 0 ? 0 : n;
}
static inline int cover_list_len(const PathRecord& p) {
  if (p.cover_list < 0 || p.cover_list >= COVER_LISTS_SIZE) return 0;
  int n = p.cover_count;
  if (n > COVER_LISTS_SIZE - p.cover_list) n = COVER_LISTS_SIZE - p.cover_list;
  return n < 0 ? 0 : n;
}
