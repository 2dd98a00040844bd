/*
 * Finds groups of covers that together contain every candidate of g_truth_footprint, by a
 * depth-first search on an explicit stack. GBc takes bases and covers from a path and tries rising
 * sizes; cover_groups_for_fish does so for lists from its caller and stops at one group. A group
 * is a bit set over positions in the cover list, not over set numbers. Marking, filling and
 * applying translate it back through g_pbc_covers, so they depend on the list of the latest GBc
 * call.
 */
#include "engine/search/cover_groups.h"

#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/undo_ring.h"
#include "engine/host.h"
#include "engine/search/perms.h"

i16 g_pbc_covers[PBC_MAX_COVERS];
i32 g_pbc_cover_count;
// The extra entry holds the group of all covers, which GBc can put after the counted ones.
CoverGroup g_cover_groups[PBC_MAX_GROUPS + 1];
// Runs up while sizes are tried; g_cover_group_count takes it over only when GBc completes.
i32 g_groups_stored;
i32 g_cover_group_count;
i32 g_pbc_found;
i32 g_pbc_max_steps = PBC_DEFAULT_MAX_STEPS;
i32 g_pbc_pushes;

namespace {

// A snapshot from before its cover is taken. Popping an entry restores the whole state, so
// backtracking needs no undo.
struct PbcEntry {
  CandBits covered;
  CoverGroup chosen;
  i16 cover;
  i16 depth;
};

// Working state of one search.
CandBits s_pieces[PBC8_MAX_COVERS];
PbcEntry s_stack[PBC_STACK_SIZE];
i16 s_group[PBC8_MAX_COVERS + 1];

bool is_empty(const CandBits& a) {
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    if (a.q[q]) return false;
  return true;
}
bool same_bits(const CandBits& a, const CandBits& b) {
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    if (a.q[q] != b.q[q]) return false;
  return true;
}

struct Coverage {
  CandBits one, two, more;
};

// Coverage classes of the uncovered candidates over the covers not chosen:
// exactly one, exactly two, three or more remaining covers. Returns 1 when
// no uncovered candidate can still be covered.
template <int W>
int count_coverage(int n, const CoverGroup& chosen, const CandBits& covered, Coverage& out) {
  // c1, c2 and c3 collect candidates seen in at least one, two and three covers. The highest is
  // updated first; otherwise a single cover would be counted twice.
  CandBits c1{}, c2{}, c3{};
  for (int i = 0; i < n; i++) {
    if (cover_group_has(chosen, i)) continue;
    const CandBits& p = s_pieces[i];
    for (int q = 0; q < CANDBITS_QWORDS; q++) {
      c3.q[q] |= p.q[q] & c2.q[q];
      c2.q[q] |= p.q[q] & c1.q[q];
      c1.q[q] |= p.q[q];
    }
  }
  bool open = false;
  for (int q = 0; q < CANDBITS_QWORDS; q++) {
    // This also has bits outside the footprint, but the pieces were cut to the footprint, so the
    // classes below stay within it.
    u64 un = ~covered.q[q];
    out.one.q[q] = c1.q[q] & ~c2.q[q] & un;
    out.two.q[q] = c2.q[q] & ~c3.q[q] & un;
    out.more.q[q] = c3.q[q] & un;
    open |= (c1.q[q] & un) != 0;
  }
  return open ? 0 : 1;
}

// Compares with the groups of earlier sizes too, as upto counts from the start of the table. Only
// W words are compared because this width uses no more.
template <int W>
bool group_stored(const CoverGroup& g, int upto) {
  for (int k = 0; k < upto; k++) {
    bool same = true;
    for (int q = 0; q < W && same; q++) same = g_cover_groups[k].w[q] == g.w[q];
    if (same) return true;
  }
  return false;
}

enum { PBC_FAILED = -1 };

// Limit messages of each width.
void report_limit(int width, int pushes) {
  if (width == 1) {
    std::printf("\nPBC2:limit  xpush=%d of %d\n", pushes, (int)g_pbc_max_steps);
    std::fflush(stdout);
    log_text("PBC2: over limit\n", LOG_INFO);
  } else if (width == 2) {
    log_text("PBC4: over limit \n", LOG_NOTICE);
  } else {
    log_text("PBC8:limit\n", LOG_NOTICE);
  }
}

// Searches for groups of at most size covers and appends up to max of them after those already
// stored. Returns the cover count of the smallest new group, PBC_NO_GROUP if there is none, or -1
// when the stack, the push limit or a stop request ends it.
template <int W>
int pbc_search(const i16* covers, int n, int size, int max) {
  g_pbc_found = 0;
  if (n < 0 || n > 64 * W || !covers) return PBC_NO_GROUP;
  for (int i = 0; i < n; i++) {
    int s = covers[i];
    if (s < 0 || s >= NSETS) {
      // An invalid set keeps its position with an empty piece, so bit i of a group still means
      // entry i of the list.
      cb_zero(s_pieces[i]);
      continue;
    }
    for (int q = 0; q < CANDBITS_QWORDS; q++)
      s_pieces[i].q[q] = g_set_bits[s].q[q] & g_truth_footprint.q[q];
  }
  const CandBits& foot = g_truth_footprint;
  int found = 0, best = PBC_NO_GROUP - 1, sp = 0;
  long pushes = 0;
  g_pbc_pushes = 0;
  int base_stored = g_groups_stored;
  CoverGroup chosen{};
  CandBits covered{};
  int depth = 0;
  bool expand = !is_empty(foot) && size > 0;
  for (;;) {
    if (expand) {
      Coverage cov;
      if (!count_coverage<W>(n, chosen, covered, cov)) {
        // Branches on the candidates with the fewest remaining covers: one cover is forced, and
        // two branch less than more.
        CandBits t = !is_empty(cov.one) ? cov.one : !is_empty(cov.two) ? cov.two : cov.more;
        for (int j = 0; j < n; j++) {
          if (cover_group_has(chosen, j) || !cb_any_and(s_pieces[j], t)) continue;
          // Narrowing t after each push leaves only covers that share a candidate. With t = {x, y}
          // and covers holding x, y and x, the first narrows t to {x}, the second is skipped and
          // the third is pushed. A full group must use one of x's covers, so no other branches are
          // needed.
          for (int q = 0; q < CANDBITS_QWORDS; q++) t.q[q] &= s_pieces[j].q[q];
          if (sp >= PBC_STACK_SIZE) {
            log_fmt(LOG_ERROR, "PBC%d: stack full\n", 2 * W);
            g_pbc_found = PBC_FAILED;
            return PBC_FAILED;
          }
          PbcEntry& e = s_stack[sp++];
          e.covered = covered;
          e.chosen = chosen;
          e.cover = (i16)j;
          e.depth = (i16)depth;
          g_pbc_pushes = (i32)++pushes;
          if (pushes >= g_pbc_max_steps) {
            report_limit(W, (int)pushes);
            g_pbc_found = PBC_FAILED;
            return PBC_FAILED;
          }
        }
      }
      expand = false;
    }
    if (sp == 0) break;
    const PbcEntry& e = s_stack[--sp];
    if (g_stop_request) {
      g_pbc_found = PBC_FAILED;
      return PBC_FAILED;
    }
    if (e.depth >= size) continue;
    covered = e.covered;
    chosen = e.chosen;
    int j = e.cover;
    depth = e.depth;
    s_group[depth] = (i16)j;
    // The word is j / 64 and the bit j % 64: position 70 is bit 6 of word 1.
    chosen.w[j >> 6] |= 1ull << (j & 63);
    for (int q = 0; q < CANDBITS_QWORDS; q++) covered.q[q] |= s_pieces[j].q[q];
    if (!same_bits(covered, foot)) {
      // Children at the next position would be dropped: no use pushing them.
      depth++;
      expand = depth < size;
      continue;
    }
    int at = base_stored + found;
    // The same covers can be reached in a different order; such a repeat is neither stored nor
    // counted.
    if (group_stored<W>(chosen, at)) continue;
    g_cover_groups[at] = CoverGroup{};
    for (int q = 0; q < W; q++) g_cover_groups[at].w[q] = chosen.w[q];
    if (depth < best) best = depth;
    found++;
    g_pbc_found = found;
    // Ends with the table's last entry still free for the all-covers group.
    if (at + 1 >= PBC_MAX_GROUPS || found >= max) break;
  }
  g_pbc_found = found;
  // depth counts from 0, so a group completed by its third cover has best 2 and returns 3. With no
  // group, best still holds PBC_NO_GROUP - 1.
  return best + 1;
}

// Longest list a width takes, and its message for a longer one.
struct Variant {
  int width, max_covers;
  const char* too_long;
  int flags;
};
const Variant kVariants[3] = {
    {1, PBC2_MAX_COVERS, "PBC len > 64\n", LOG_ERROR},
    {2, PBC4_MAX_COVERS, "PBC4 > 128\n", LOG_NOTICE},
    {4, PBC8_MAX_COVERS, "PBC8 > 256\n", LOG_NOTICE},
};

const Variant& variant_for(int n) {
  // A list changes width on reaching a limit, not on passing it: one of exactly PBC2_MAX_COVERS
  // covers already runs at width 2.
  if (n > PBC4_MAX_COVERS - 1) return kVariants[2];
  if (n > PBC2_MAX_COVERS - 1) return kVariants[1];
  return kVariants[0];
}

int run_variant(const Variant& v, const i16* covers, int n, int size, int max) {
  if (v.width == 1) return PBC2(covers, n, size, max);
  if (v.width == 2) return PBC4(covers, n, size, max);
  return PBC8(covers, n, size, max);
}

void footprint_of_bases(const PathRecord& p, int bases) {
  cb_zero(g_truth_footprint);
  for (int i = 0; i < bases; i++) {
    // The low nine bits of a list entry are the set number.
    int s = g_base_lists[p.base_list + i] & 0x1ff;
    if (s >= NSETS) continue;
    for (int q = 0; q < CANDBITS_QWORDS; q++) g_truth_footprint.q[q] |= g_set_bits[s].q[q];
  }
}

// Entries from start to the end of a list, 0 for a start outside it; callers cut their counts to
// this before reading.
int list_room(i32 start, int size) { return start < 0 || start >= size ? 0 : size - start; }

}  // namespace

int PBC2(const i16* covers, int n, int size, int max) { return pbc_search<1>(covers, n, size, max); }
int PBC4(const i16* covers, int n, int size, int max) { return pbc_search<2>(covers, n, size, max); }
int PBC8(const i16* covers, int n, int size, int max) { return pbc_search<4>(covers, n, size, max); }

int GBc(int path, int flags, int r_from, int r_to) {
  g_cover_group_count = 0;
  g_groups_stored = 0;
  g_pbc_cover_count = 0;
  if (path < 0 || path >= MAX_PATHa) return 0;
  const PathRecord& p = g_paths[path];
  int bases = p.base_count, covers = p.cover_count;
  if (bases > list_room(p.base_list, BASE_LISTS_SIZE)) bases = list_room(p.base_list, BASE_LISTS_SIZE);
  if (covers > list_room(p.cover_list, COVER_LISTS_SIZE))
    covers = list_room(p.cover_list, COVER_LISTS_SIZE);
  if (bases < 0) bases = 0;
  if (covers < 0) covers = 0;
  if (bases > PBC_MAX_COVERS) {
    log_text("GBc:sets>max sets\n", LOG_ERROR);
    bases = PBC_MAX_COVERS;
  }
  if (covers > PBC_MAX_COVERS) {
    log_text("GBc:lets>max lets\n", LOG_ERROR);
    covers = PBC_MAX_COVERS;
  }
  footprint_of_bases(p, bases);
  int n = 0;
  for (int i = 0; i < covers; i++) {
    int s = g_cover_lists[p.cover_list + i] & 0x1ff;
    if (s >= NSETS) continue;
    if ((flags & GBC_FLAGGED_ONLY) && !(g_set_flags[s] & SETF_COVER)) continue;
    g_pbc_covers[n++] = (i16)s;
  }
  g_pbc_cover_count = n;
  if ((flags & GBC_FLAGGED_ONLY) && n == 0) return 0;
  const Variant& v = variant_for(n);
  // A negative r_to means try up to r = 2 and stop at the first size that gives a group; otherwise
  // the whole range is searched.
  int end = r_to < 0 ? 2 : r_to;
  for (int r = r_from; r <= end; r++) {
    if (n > v.max_covers) {
      log_text(v.too_long, v.flags);
      continue;
    }
    // With 4 bases and r = 1 a group may have up to 5 covers. Smaller groups turn up again at this
    // size, and group_stored refuses them.
    int res = run_variant(v, g_pbc_covers, n, bases + r, 1000);
    // On failure g_cover_group_count stays 0, so later steps see no groups although some may be
    // stored.
    if (res == -1) return g_groups_stored;
    g_groups_stored += g_pbc_found;
    if (g_groups_stored >= PBC_MAX_GROUPS) break;
    if (r_to < 0 && g_pbc_found > 0) break;
  }
  g_cover_group_count = g_groups_stored;
  if (flags & GBC_ALL_COVERS_GROUP) {
    // Stored at the index just after the counted groups, without raising the count; this is why
    // later checks accept g equal to g_cover_group_count.
    CoverGroup& all = g_cover_groups[g_groups_stored];
    all = CoverGroup{};
    for (int i = 0; i < n; i++) all.w[i >> 6] |= 1ull << (i & 63);
  }
  return g_groups_stored;
}

int cover_groups_for_fish(const CandBits* truths, const i16* covers, int n, int r_from, int r_to,
                          int bases) {
  g_groups_stored = 0;
  if (!truths || !covers || n <= 0) return 0;
  if (bases < 0) bases = g_cur_path >= 0 && g_cur_path < MAX_PATHa ? g_paths[g_cur_path].base_count : 0;
  g_truth_footprint = *truths;
  const Variant& v = variant_for(n);
  for (int r = r_from; r <= r_to; r++) {
    if (n > v.max_covers) {
      log_text(v.too_long, v.flags);
      continue;
    }
    // One group is enough to show that the size works. The first r that gives one ends the loop,
    // and bases + r is returned; 0 means none and -1 a failed search.
    int res = run_variant(v, covers, n, bases + r, 1);
    if (res == -1) {
      std::printf("\n ===> ERROR COVER EASY OUT  ret=%d!!!!!!!!!\n", -1);
      std::fflush(stdout);
      return -1;
    }
    g_groups_stored += g_pbc_found;
    if (g_pbc_found > 0) return bases + r;
  }
  return 0;
}

void mark_cover_group(int g) {
  if (g < 0 || g > g_cover_group_count) return;
  const CoverGroup& grp = g_cover_groups[g];
  for (int i = 0; i < g_pbc_cover_count; i++) {
    int s = g_pbc_covers[i];
    if (cover_group_has(grp, i))
      g_set_flags[s] |= SETF_COVER;
    else
      g_set_flags[s] &= (u16)~SETF_COVER;
  }
}

int fill_cover_sets(int path, int g) {
  if (path < 0 || path >= MAX_PATHa) return 0;
  PathRecord& p = g_paths[path];
  clear_set_bits(2);
  int room = list_room(p.cover_list, COVER_LISTS_SIZE);
  int nc = p.cover_count < room ? p.cover_count : room;
  if (nc < 0) nc = 0;
  bool group = g_cover_group_count > 0 && g >= 0 && g <= g_cover_group_count;
  int k = 0;
  // Without groups the path keeps the covers flagged SETF_COVER. The list is packed in place: k
  // never passes i, so no entry is overwritten before it is read.
  if (!group) {
    log_text("Using fill sets\n", LOG_NOTICE);
    for (int i = 0; i < nc; i++) {
      int s = g_cover_lists[p.cover_list + i] & 0x1ff;
      if (s >= NSETS || !(g_set_flags[s] & SETF_COVER)) continue;
      setbit_on(g_cover_bits, s);
      g_cover_lists[p.cover_list + k++] = (i16)s;
    }
  } else {
    const CoverGroup& grp = g_cover_groups[g];
    for (int i = 0; i < g_pbc_cover_count && k < room; i++) {
      int s = g_pbc_covers[i];
      if (cover_group_has(grp, i)) {
        g_set_flags[s] |= SETF_COVER;
        setbit_on(g_cover_bits, s);
        g_cover_lists[p.cover_list + k++] = (i16)s;
      } else {
        g_set_flags[s] &= (u16)~SETF_COVER;
      }
    }
  }
  p.cover_count = (i16)k;
  return 1;
}

void apply_cover_groups(int path, int g, u32 request) {
  if (g < 0 || g > g_cover_group_count) return;
  bool groups = g_cover_group_count > 0;
  // A single edit, or a request for all groups when there are none, rewrites this path's covers
  // after an undo point. With groups, each one becomes a new path and the given path is only read.
  if ((request & REQB_EDIT_GROUP) || ((request & REQB_EDIT_ALL_GROUPS) && !groups)) {
    undo_push(1, 1);
    fill_cover_sets(path, g);
  } else if ((request & REQB_EDIT_ALL_GROUPS) && path >= 0 && path < MAX_PATHa) {
    // The base list is the source of every new path: copy it first.
    static i16 bases[PBC_MAX_COVERS];
    static i16 covers[PBC_MAX_COVERS];
    const PathRecord& p = g_paths[path];
    int nb = p.base_count;
    int room = list_room(p.base_list, BASE_LISTS_SIZE);
    if (nb > room) nb = room;
    if (nb > PBC_MAX_COVERS) nb = PBC_MAX_COVERS;
    if (nb < 0) nb = 0;
    for (int i = 0; i < nb; i++) bases[i] = g_base_lists[p.base_list + i];
    // The all-covers group sits after the counted ones.
    for (int k = 0; k <= g_cover_group_count; k++) {
      int nc = 0;
      for (int i = 0; i < g_pbc_cover_count; i++)
        if (cover_group_has(g_cover_groups[k], i)) covers[nc++] = g_pbc_covers[i];
      // When no further path can be made, the remaining groups are dropped and the paths made so
      // far stay.
      if (!new_path(1)) break;
      fill_setbits(bases, nb, covers, nc, 0);
      PathRecord& q = g_paths[g_cur_path];
      q.base_list = PATH_LIST_START;
      q.cover_list = PATH_LIST_START;
      q.base_count = (i16)nb;
      q.cover_count = (i16)nc;
    }
  }
  g_logic_opts.fetch_and(~(u32)(LOGIC_COVER_GROUPS | LOGIC_CAND_ENTRY));
  g_logic_opts.fetch_or(LOGIC_TRUTH_ENTRY);
  update_board_cursor(0);
}
