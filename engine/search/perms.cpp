/*
 * Enumerates the ways a growing collection of sets can each have exactly one true candidate. A
 * perm is a bitset of true candidates in a shared ring; each extension reads the old generation
 * from g_perm_prev_head to g_perm_head and writes the new one at the tail. Candidates of the
 * footprint that no perm holds become eliminations, those held by all become assignments. A search
 * needs a reset and a seed perm, then one add call per set, then the result functions. All state
 * is global, so only one search can run at a time.
 */
#include "engine/search/perms.h"

#include <cstdio>
#include <cstring>

#include "engine/core/path_store.h"
#include "engine/core/stopwatch.h"
#include "engine/host.h"
#include "engine/search/chaos_settings.h"
#include "engine/search/unique_rects.h"

// Zero-initialised, so an idle program never touches most of its pages.
CandBits g_perm_ring[MAXPERMS];
// The current generation is [head, tail), so equal values mean an empty ring. After the last slot
// the ring continues at g_perm_wrap, not at 0.
u32 g_perm_head;
u32 g_perm_tail;
u32 g_perm_wrap;
u32 g_perm_prev_head;
// Candidates of the sets added so far. One that is in here but not in a perm is false in that
// perm, not undecided.
CandBits g_perm_footprint;
CandBits g_perm_union;
CandBits g_perm_inter;
CandBits g_perm_missed;
// After a finished extension these hold the candidates covered exactly once, at least twice and at
// least three times.
CandBits g_cover_once;
CandBits g_cover_twice;
CandBits g_cover_thrice;
i32 g_perm_new_count;
i32 g_perm_new_max;
i32 g_perm_elim_count;
i32 g_perm_assign_count;
// Bit 1: every perm has a true candidate in the V set. Bit 4: every perm has a false one there.
i32 g_vset_state;
i32 g_vset_min_true;
i32 g_vset_min_false;
CandBits* g_vset_bits = &g_set_bits[SET_V1];
CandBits g_truth_footprint;
CandBits g_link_footprint;
u8 g_set_role[NSETS];
i16 g_elim_list[MAX_ELIM_LIST];
// Entries start at index 1, hence the extra slot.
i16 g_assign_list[MAX_ASSIGN_LIST + 1];
i32 g_npo;
// Eliminations proved through links alone, for candidates outside the truth footprint.
CandBits g_link_elims;


static int usable_bits() { return g_bit_count > MAX_CANDS ? MAX_CANDS : g_bit_count; }

// The bits of qword q that lie below bit n.
static u64 bits_below(int q, int n) {
  // For q = 1 and n = 70 the qword starts at bit 64, so its low six bits, 0x3f, are returned. A
  // full qword is handled apart because shifting by 64 is undefined.
  int low = q * 64;
  if (n <= low) return 0;
  return n >= low + 64 ? ~0ull : (1ull << (n - low)) - 1;
}

static void cb_ones(CandBits& b) {
  for (u64& q : b.q) q = ~0ull;
}
static bool cb_meets(const CandBits& a, const CandBits& b) {
  // Written out for five qwords, as are cb_equal and cb_empty, while the loops use
  // CANDBITS_QWORDS; the two must agree.
  return ((a.q[0] & b.q[0]) | (a.q[1] & b.q[1]) | (a.q[2] & b.q[2]) | (a.q[3] & b.q[3]) |
          (a.q[4] & b.q[4])) != 0;
}
static bool cb_equal(const CandBits& a, const CandBits& b) {
  return ((a.q[0] ^ b.q[0]) | (a.q[1] ^ b.q[1]) | (a.q[2] ^ b.q[2]) | (a.q[3] ^ b.q[3]) |
          (a.q[4] ^ b.q[4])) == 0;
}
static bool cb_inside(const CandBits& a, const CandBits& b) {
  for (int i = 0; i < CANDBITS_QWORDS; i++)
    if (a.q[i] & ~b.q[i]) return false;
  return true;
}
static bool cb_empty(const CandBits& a) {
  return (a.q[0] | a.q[1] | a.q[2] | a.q[3] | a.q[4]) == 0;
}

u32 perm_count() {
  if (g_perm_tail >= g_perm_head) return g_perm_tail - g_perm_head;
  // The ring has wrapped: slots from head to the end plus those from the wrap index to tail. With
  // MAXPERMS 100, wrap 10, head 95 and tail 13 that is 5 + 3 = 8.
  return (MAXPERMS - g_perm_head) + (g_perm_tail - g_perm_wrap);
}

static u32 perm_advance(u32 i, u32 k) {
  while (k) {
    u32 room = PERM_LAST - i;  // steps before the wrap
    if (k <= room) return i + k;
    // Crossing the wrap costs one step more than room. With PERM_LAST 99 and wrap 10, five steps
    // from 97 leave k = 2 at slot 10 and end at 12.
    k -= room + 1;
    i = g_perm_wrap;
  }
  return i;
}

void reset_perm_search(int keep) {
  // The ring is left empty, and perms_add_set fails on an empty ring, so a perm must be pushed
  // before the first set. keep is the mask of search flags that survive.
  g_perm_head = g_perm_prev_head = g_perm_tail = g_perm_wrap;
  g_perm_new_count = 0;
  g_perm_new_max = 0;
  g_perm_elim_count = 0;
  g_perm_assign_count = 0;
  cb_zero(g_perm_footprint);
  cb_zero(g_cover_once);
  cb_zero(g_cover_twice);
  cb_zero(g_cover_thrice);
  for (int s = 0; s < NSETS; s++)
    g_set_search_flags[s] = (u8)((g_set_search_flags[s] & keep) | (g_set_size[s] == 0 ? 1 : 0));
}

int perm_push_with_cand(int bit, int hold) {
  // One slot always stays free, since a full ring with head equal to tail would look empty.
  if (perm_next(g_perm_tail) == g_perm_head && g_perm_head != g_perm_tail) return 1;
  CandBits& p = g_perm_ring[g_perm_tail];
  cb_zero(p);
  if (bit >= 0 && bit < usable_bits()) {
    // The candidate joins the footprint even when hold is 0, which makes it false in this perm
    // rather than undecided. A bit of -1 pushes a plain empty perm.
    cb_set(g_perm_footprint, bit);
    if (hold) cb_set(p, bit);
  }
  g_perm_tail = perm_next(g_perm_tail);
  return 0;
}

// The V filter: on when V takes part and lies wholly in the footprint.
static bool vset_filter_on() {
  // Filtering has to wait until all of V is in the footprint: before that, a perm without a V
  // candidate could still gain one.
  return (g_vset_rank & 0xf) && g_vset_count && (g_logic_opts & LOGIC_USE_VSET) &&
         cb_inside(*g_vset_bits, g_perm_footprint);
}

// The UR filter: on when the user's rectangles apply and the footprint holds
// more of one than a perm may.
static bool ur_filter_on() {
  return g_ur_count > 0 && (g_logic_opts & LOGIC_USE_URS) && perm_hits_ur(&g_perm_footprint);
}

// Start of one extension: the old generation is [prev head, head).
static void begin_extension(const CandBits& group) {
  g_perm_new_count = 0;
  // The higher count is updated first. The other way round, a candidate covered once would jump to
  // three in a single step.
  for (int i = 0; i < CANDBITS_QWORDS; i++) {
    g_cover_thrice.q[i] |= group.q[i] & g_cover_twice.q[i];
    g_cover_twice.q[i] |= group.q[i] & g_cover_once.q[i];
  }
  cb_zero(g_perm_union);
  cb_zero(g_perm_missed);
  // All ones is the neutral start for the AND in emit_perm.
  cb_ones(g_perm_inter);
  g_perm_prev_head = g_perm_head;
  g_perm_head = g_perm_tail;
}

static void end_extension() {
  // Needs the footprint that already includes the new set, so it runs last.
  for (int i = 0; i < CANDBITS_QWORDS; i++)
    g_cover_once.q[i] = g_perm_footprint.q[i] & ~g_cover_twice.q[i];
}

// Writes a new perm at the tail; false when the ring would reach the
// generation being read.
static inline bool emit_perm(const CandBits& np) {
  u32 next = perm_next(g_perm_tail);
  if (next == g_perm_prev_head) return false;
  g_perm_ring[g_perm_tail] = np;
  g_perm_tail = next;
  for (int i = 0; i < CANDBITS_QWORDS; i++) {
    g_perm_union.q[i] |= np.q[i];
    g_perm_inter.q[i] &= np.q[i];
  }
  g_perm_new_count++;
  return true;
}

int perms_add_set(int s) {
  // A perm holding two of the set's candidates dies, one holding a single candidate passes
  // unchanged, and one holding none is split into a copy per candidate outside the footprint. For
  // {a, b, c} with a in the footprint, a perm with a stays one perm, and a perm without it becomes
  // two, with b and with c. A return of 1 means the extension is incomplete and its results must
  // not be used.
  if (s < 0 || s >= NHOUSES) return 1;
  const CandBits& S = g_set_bits[s];
  begin_extension(S);
  const SetBitList& L = g_set_bitlist[s];
  int n = (int)L.count;
  u32 in_word[BITLIST_MAX], in_mask[BITLIST_MAX], out_word[BITLIST_MAX], out_mask[BITLIST_MAX];
  int nin = 0, nout = 0;
  // The split into inside and outside must be taken before the footprint absorbs the set, or no
  // candidate would count as new.
  for (int k = 0; k < n; k++) {
    if (g_perm_footprint.w[L.word[k]] & L.mask[k]) {
      in_word[nin] = L.word[k];
      in_mask[nin++] = L.mask[k];
    } else {
      out_word[nout] = L.word[k];
      out_mask[nout++] = L.mask[k];
    }
  }
  // Grown before the filters are asked, because both judge the footprint with this set included.
  for (int i = 0; i < CANDBITS_QWORDS; i++) g_perm_footprint.q[i] |= S.q[i];
  bool vfilter = vset_filter_on();
  bool urfilter = ur_filter_on();
  const CandBits& V = *g_vset_bits;
  if (g_perm_prev_head == g_perm_head) return 1;
  for (u32 i = g_perm_prev_head; i != g_perm_head; i = perm_next(i)) {
    const CandBits& p = g_perm_ring[i];
    int held = 0;
    for (int k = 0; k < nin && held < 2; k++) held += (p.w[in_word[k]] & in_mask[k]) != 0;
    if (held >= 2) continue;
    if (held == 1) {
      if (vfilter && !cb_meets(p, V)) continue;
      if (urfilter && perm_breaks_ur(&p)) continue;
      if (!emit_perm(p)) return 1;
    } else {
      for (int k = 0; k < nout; k++) {
        CandBits np = p;
        np.w[out_word[k]] |= out_mask[k];
        if (vfilter && !cb_meets(np, V)) continue;
        if (urfilter && perm_breaks_ur(&np)) continue;
        if (!emit_perm(np)) return 1;
        if ((u32)g_perm_new_count > MAX_NEW_PERMS) return 1;
      }
      continue;
    }
    if ((u32)g_perm_new_count > MAX_NEW_PERMS) return 1;
  }
  end_extension();
  return 0;
}

// The full duplicate test of perms_add_mask finds equal perms through a hash
// of the perms made for the current candidate; a stamp per slot empties the
// table for the next candidate without clearing it.
enum : u32 { DUP_SLOTS = 1u << 17 };
// One candidate makes at most one perm per old perm, so the table never fills
// and a probe always ends at a free slot.
static_assert((u32)FULL_DUP_TEST_PERMS < (u32)DUP_SLOTS, "the duplicate table keeps a free slot");
static u32 s_dup_index[DUP_SLOTS];
// A slot is in use only while its stamp equals the current round; s_dup_index then gives the
// perm's place in the ring.
static u32 s_dup_stamp[DUP_SLOTS];
static u32 s_dup_round;

static u32 perm_hash(const CandBits& p) {
  u64 h = 0x9e3779b97f4a7c15ull;
  for (u64 q : p.q) h = (h ^ q) * 0xff51afd7ed558ccdull;
  // The slot is bits 40 to 56 of the product, into which the lower bits have been mixed. A
  // collision costs one more comparison, since equality is tested on the perms themselves.
  return (u32)(h >> 40) & (DUP_SLOTS - 1);
}

static void dup_table_start() {
  // When the round counter wraps to 0, old stamps could match rounds to come, so they are all
  // cleared; 0 stays reserved for unused slots.
  if (++s_dup_round == 0) {
    std::memset(s_dup_stamp, 0, sizeof s_dup_stamp);
    s_dup_round = 1;
  }
}

// True when an equal perm was made for this candidate; counts each comparison.
static bool dup_table_find(const CandBits& np, u32 slot, long* compares, u32* free_slot) {
  // Linear probing. Nothing is removed within a round, so the first slot with an old stamp proves
  // the perm is new and is where the caller stores it.
  for (;;) {
    if (s_dup_stamp[slot] != s_dup_round) {
      *free_slot = slot;
      return false;
    }
    ++*compares;
    if (cb_equal(np, g_perm_ring[s_dup_index[slot]])) return true;
    slot = (slot + 1) & (DUP_SLOTS - 1);
  }
}

// Polls the stop request and the retrace time limit.
static int poll_limits(bool timed, u64 limit_ticks) {
  if (g_stop_request) return PERMS_STOPPED;
  if (timed && tick_elapsed() > limit_ticks) return PERMS_TIME_LIMIT;
  return 0;
}

int perms_add_mask(const CandBits* add, const CandBits* keep) {
  // Extends the perms by a group of candidates of which exactly one is true, then drops the
  // candidates outside keep. Perms that differed only in dropped candidates become equal, which is
  // why duplicates are looked for here and not in perms_add_set. Returns 0, 1 for a full ring, or
  // the code from poll_limits.
  CandBits group;
  for (int i = 0; i < CANDBITS_QWORDS; i++) group.q[i] = add->q[i] & ~g_chaos_excluded.q[i];
  // Has to be read before begin_extension, which moves head to tail and so makes the count 0.
  u32 old_count = perm_count();
  begin_extension(group);
  static u32 words[MAX_CANDS], masks[MAX_CANDS];
  static bool inside[MAX_CANDS];
  CandBits inside_bits;
  cb_zero(inside_bits);
  int count = 0;
  int nbits = usable_bits();
  for (int b = next_bit(&group, 0); b >= 0 && b < nbits; b = next_bit(&group, b + 1)) {
    words[count] = (u32)b >> 5;
    masks[count] = 1u << (b & 31);
    inside[count] = (g_perm_footprint.w[b >> 5] & masks[count]) != 0;
    if (inside[count]) inside_bits.w[b >> 5] |= masks[count];
    count++;
  }
  for (int i = 0; i < CANDBITS_QWORDS; i++) g_perm_footprint.q[i] |= group.q[i];
  bool vfilter = vset_filter_on();
  bool urfilter = ur_filter_on();
  const CandBits& V = *g_vset_bits;
  bool full_dup = old_count <= FULL_DUP_TEST_PERMS && (g_chaos_flags & CHAOS_FULL_DUP_TEST);
  bool timed = (g_chaos_flags & CHAOS_RETRACE_TIME_LIMIT) != 0;
  u64 limit_ticks = (u64)g_chaos_retrace_time.load() * g_ticks_per_ms;
  CandBits last;
  bool have_last = false;
  long kept = 0, compares = 0;
  for (int t = 0; t < count; t++) {
    if (full_dup) dup_table_start();
    for (u32 i = g_perm_prev_head; i != g_perm_head; i = perm_next(i)) {
      const CandBits& p = g_perm_ring[i];
      CandBits held;
      for (int q = 0; q < CANDBITS_QWORDS; q++) held.q[q] = p.q[q] & inside_bits.q[q];
      if (inside[t]) {
        // Exactly this candidate among those already in the footprint.
        held.w[words[t]] ^= masks[t];
        // Flipping the candidate's bit leaves held empty only if it was the sole group candidate
        // there: with a and b inside, a perm holding a passes for a, and one holding both leaves b
        // and is skipped.
        if (!(p.w[words[t]] & masks[t]) || !cb_empty(held)) continue;
      } else if (!cb_empty(held)) {
        continue;
      }
      CandBits np;
      for (int q = 0; q < CANDBITS_QWORDS; q++) np.q[q] = p.q[q] & keep->q[q];
      // A choice outside keep still yields a perm, only without its candidate.
      if (keep->w[words[t]] & masks[t]) np.w[words[t]] |= masks[t];
      // This cheap test catches equal neighbours even when the full test is off. Duplicates that
      // remain take up room but do not change the union or the intersection.
      if (have_last && cb_equal(np, last)) continue;
      u32 free_slot = 0;
      if (full_dup) {
        long before = compares;
        bool dup = dup_table_find(np, perm_hash(np), &compares, &free_slot);
        // Polls when the count crosses a multiple of 100: going from 95 to 103 does, from 103 to
        // 108 does not.
        if (compares / 100 != before / 100) {
          int r = poll_limits(timed, limit_ticks);
          if (r) return r;
        }
        if (dup) continue;
      }
      if (vfilter && !cb_meets(np, V)) continue;
      if (urfilter && perm_breaks_ur(&np)) continue;
      // Noted before emit_perm moves the tail, as the table needs the slot the perm is written to.
      u32 at = g_perm_tail;
      if (!emit_perm(np)) return 1;
      if (full_dup) {
        s_dup_index[free_slot] = at;
        s_dup_stamp[free_slot] = s_dup_round;
      }
      last = np;
      have_last = true;
      if (++kept % 32 == 0) {
        int r = poll_limits(timed, limit_ticks);
        if (r) return r;
      }
    }
  }
  // Dropped candidates must leave the footprint too, or they would look like candidates no perm
  // holds and be counted as eliminations.
  for (int q = 0; q < CANDBITS_QWORDS; q++) g_perm_footprint.q[q] &= keep->q[q];
  end_extension();
  return 0;
}

// Union of the bitsets of a candidate's sets that are links, without itself.
static CandBits link_partners(int cand) {
  CandBits p;
  cb_zero(p);
  // A candidate number is 81 * row + 9 * column + digit. Candidate 100 is row 1, column 2, digit
  // 1, which gives row set 10, column set 100 and cell set 173.
  int r = cand / 81, c = cand / 9 % 9, d = cand % 9;
  const int sets[4] = {9 * r + d, 81 + 9 * c + d, 162 + 9 * r + c, 243 + 9 * box_of(r, c) + d};
  for (int s : sets)
    if (g_set_role[s] & ROLE_LINK)
      for (int q = 0; q < CANDBITS_QWORDS; q++) p.q[q] |= g_set_bits[s].q[q];
  int bit = g_cand_bit[cand];
  // Without the candidate's own bit removed, a perm holding it would count as filling its link.
  if (bit < MAX_CANDS) cb_clear(p, bit);
  return p;
}

static bool every_perm_meets(const CandBits& p) {
  // An empty bitset is never met. With an empty ring and a non-empty bitset the answer is true, as
  // no perm speaks against it.
  if (cb_empty(p)) return false;
  for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i))
    if (!cb_meets(g_perm_ring[i], p)) return false;
  return true;
}

u32 perms_result(int path, int mode) {
  // First come candidates that lie only in links: such a one falls when each perm puts another
  // candidate into one of its links. Then the truth candidates are judged by the union and
  // intersection of the perms. The lists, marks and SET_V2 are rebuilt on each call.
  g_assign_count = 0;
  g_kill = 0;
  cb_zero(g_link_elims);
  cb_zero(g_set_bits[SET_V2]);
  // The upper four bits are input for the second look further down and must survive.
  for (u8& m : g_logic_marks) m &= 0xf0;
  int n = usable_bits();
  for (int q = 0; q < CANDBITS_QWORDS; q++) {
    u64 w = g_link_footprint.q[q] & ~g_truth_footprint.q[q] & bits_below(q, n);
    for (; w; w &= w - 1) {
      int b = q * 64 + __builtin_ctzll(w);
      int cand = g_bit_cand[b];
      if (!every_perm_meets(link_partners(cand))) continue;
      g_logic_marks[cand] |= 1;
      cb_set(g_link_elims, b);
      cb_set(g_set_bits[SET_V2], b);
      // Only the list is capped; the marks and the bitsets still receive each elimination.
      if (g_kill < MAX_ELIM_LIST) g_elim_list[g_kill++] = (i16)cand;
    }
  }
  cb_zero(g_perm_union);
  cb_zero(g_perm_inter);
  // With an empty ring the intersection stays zero, so nothing is assigned.
  if (g_perm_head != g_perm_tail) cb_ones(g_perm_inter);
  for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i)) {
    const CandBits& p = g_perm_ring[i];
    for (int q = 0; q < CANDBITS_QWORDS; q++) {
      g_perm_union.q[q] |= p.q[q];
      g_perm_inter.q[q] &= p.q[q];
    }
  }
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    g_perm_missed.q[q] = g_truth_footprint.q[q] & ~g_perm_union.q[q];
  for (int q = 0; q < CANDBITS_QWORDS; q++) {
    u64 w = (g_perm_missed.q[q] | g_perm_inter.q[q]) & bits_below(q, n);
    for (; w; w &= w - 1) {
      int b = q * 64 + __builtin_ctzll(w);
      int cand = g_bit_cand[b];
      if (cb_test(g_perm_missed, b)) {
        // Bit 2 tells a truth candidate missing from the perms from a link elimination, which gets
        // bit 1 only.
        g_logic_marks[cand] |= 3;
        cb_set(g_set_bits[SET_V2], b);
        if (g_kill < MAX_ELIM_LIST) g_elim_list[g_kill++] = (i16)cand;
      }
      if (cb_test(g_perm_inter, b)) {
        g_logic_marks[cand] |= 4;
        if (g_assign_count < MAX_ASSIGN_LIST) g_assign_list[++g_assign_count] = (i16)cand;
      }
    }
  }
  // Leaves before the path record is written, so counting does not change the path.
  if (mode == PERMS_COUNT_ONLY) return 0;
  int again = 0;
  if (mode != 0) {
    for (int cand = 0; cand < NCANDS; cand++) {
      // This pass looks at candidates no longer live in the grid, to find those the same logic
      // would remove again.
      if (g_grid[cand] & GRID_LIVE) continue;
      u8 m = g_logic_marks[cand];
      if (!(m & 0x10) || (m & 0x20)) continue;
      if (!every_perm_meets(link_partners(cand))) continue;
      g_logic_marks[cand] |= 9;
      again++;
    }
  }
  u32 flags = 0;
  if (g_kill) flags |= PATH_ELIMINATES;
  if (again) flags |= PATH_REELIMINATES;
  g_npo = g_kill;
  if (path >= 0 && path < MAX_PATHa) {
    PathRecord& p = g_paths[path];
    p.elim_count = (i16)g_kill;
    p.assign_count = (i16)g_assign_count;
    p.mark9_count = (i16)again;
    p.flags |= flags;
  }
  return flags;
}

int count_perm_results(int match) {
  // Relies on the union and intersection gathered by the last extension.
  for (int q = 0; q < CANDBITS_QWORDS; q++)
    g_perm_missed.q[q] = g_perm_footprint.q[q] & ~g_perm_union.q[q];
  g_perm_elim_count = popcount_bits(&g_perm_missed);
  g_perm_assign_count = popcount_bits(&g_perm_inter);
  int result = g_chaos_kind ? g_perm_assign_count : g_perm_elim_count;
  // With match set, only the exact target counts: for a target of 3, a result of 3 is returned and
  // 4 gives 0.
  if (match && result != g_chaos_target) return 0;
  return result;
}

void perms_summary() {
  // An empty ring decides nothing: its intersection would place every candidate.
  if (g_perm_head == g_perm_tail) return;
  CandBits u, in;
  cb_zero(u);
  cb_ones(in);
  for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i)) {
    for (int q = 0; q < CANDBITS_QWORDS; q++) {
      u.q[q] |= g_perm_ring[i].q[q];
      in.q[q] &= g_perm_ring[i].q[q];
    }
  }
  int n = usable_bits();
  for (int b = 0; b < n; b++) {
    int cand = g_bit_cand[b];
    if (!(g_grid[cand] & GRID_LIVE)) continue;
    // 1 means true in every perm, 2 in some, 0 in none. The intersection is asked first, since its
    // candidates are in the union as well.
    g_grid[cand] = cb_test(in, b) ? 1 : cb_test(u, b) ? 2 : 0;
  }
}

i16 perm_set_hits(const i16* sets, int count) {
  int links = 0;
  for (int k = 0; k < count; k++) {
    int s = sets[k] & 0x1ff;
    if (s >= NSETS) continue;
    CandBits overlap;
    for (int q = 0; q < CANDBITS_QWORDS; q++)
      overlap.q[q] = g_set_bits[s].q[q] & g_truth_footprint.q[q];
    int hits = popcount_bits(&overlap);
    u16& f = g_set_flags[s];
    // Old verdicts go first, so a repeated call cannot leave a stale flag. The return value counts
    // the cover sets that every perm fills.
    f &= (u16)~(SETF_ONE_HIT | SETF_INSIDE | SETF_ALWAYS_FILLED);
    if (hits == 1) f |= SETF_ONE_HIT;
    if (hits == g_set_size[s]) f |= SETF_INSIDE;
    if ((f & SETF_COVER) && every_perm_meets(g_set_bits[s])) {
      f |= SETF_ALWAYS_FILLED;
      links++;
    }
  }
  return (i16)links;
}

void perm_vset_test(int set) {
  g_vset_state = 0;
  g_vset_min_true = 0;
  g_vset_min_false = 0;
  if (set < 0 || set >= NSETS) return;
  const CandBits& v = g_set_bits[set];
  int size = popcount_bits(&v);
  if (!(g_vset_rank & 0xf) || !(g_logic_opts & LOGIC_USE_VSET) || !size) return;
  if (g_perm_head == g_perm_tail || !cb_inside(v, g_truth_footprint)) return;
  // Starts with both claims standing and lets perms refute them. For a V of 3, perms with 1 and 2
  // true keep state 5 and minima 1 and 1; perms with 0 and 2 true leave state 4.
  int state = 5, min_true = size, min_false = size;
  for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i)) {
    CandBits held;
    for (int q = 0; q < CANDBITS_QWORDS; q++) held.q[q] = g_perm_ring[i].q[q] & v.q[q];
    int k = popcount_bits(&held);
    if (k == 0) state &= ~1;
    if (k == size) state &= ~4;
    if (k < min_true) min_true = k;
    if (size - k < min_false) min_false = size - k;
  }
  g_vset_state = state;
  if (state & 1) g_vset_min_true = min_true;
  if (state & 4) g_vset_min_false = min_false;
}

int perms_from_set_list(const i16* sets, int count) {
  if (count < 0 || count > MAX_SET_LIST) return -2;
  g_perm_head = g_perm_prev_head = g_perm_wrap;
  // The search starts from one empty perm, because an empty ring could not be extended.
  cb_zero(g_perm_ring[g_perm_head]);
  g_perm_tail = perm_next(g_perm_head);
  cb_zero(g_perm_footprint);
  cb_zero(g_cover_once);
  cb_zero(g_cover_twice);
  cb_zero(g_cover_thrice);
  bool taken[MAX_SET_LIST] = {};
  for (int it = 0; it < count; it++) {
    int pick = -1;
    // Numbers that are not houses are picked first and skipped below, which keeps them from being
    // used as an index in the cost loop.
    for (int k = 0; k < count && pick < 0; k++)
      if (!taken[k] && (sets[k] < 0 || sets[k] > NHOUSES - 1)) pick = k;
    if (pick < 0) {
      int best = 0;
      for (int k = 0; k < count; k++) {
        if (taken[k]) continue;
        const CandBits& b = g_set_bits[sets[k]];
        CandBits in;
        for (int q = 0; q < CANDBITS_QWORDS; q++) in.q[q] = b.q[q] & g_perm_footprint.q[q];
        // Small sets that overlap the footprint go first, since they split the perms least. A set
        // of 4 with 2 candidates inside costs 0, a set of 3 with none costs 30. The footprint
        // grows with each set, so costs are worked out anew every round.
        int cost = 10 * g_set_size[sets[k]] - 20 * popcount_bits(&in);
        if (pick < 0 || cost < best) {
          pick = k;
          best = cost;
        }
      }
    }
    if (pick < 0) return -2;
    taken[pick] = true;
    int s = sets[pick];
    if (s < 0 || s > NHOUSES - 1) continue;
    // -1 reports an extension that could not be finished, -2 one that left no perm; recheck_sets
    // treats them differently.
    if (perms_add_set(s)) return -1;
    if (g_perm_head == g_perm_tail) return -2;
  }
  return 0;
}

static void trace_append(const char* text) {
  // If the buffer holds no terminator, len equals its size and snprintf writes nothing.
  size_t len = strnlen(g_trace_line, sizeof g_trace_line);
  std::snprintf(g_trace_line + len, sizeof g_trace_line - len, "%s", text);
}

// Rebuilds the ring from the kept sets and the test sets not left out.
static int rebuild_for_recheck(const i16* test, int ntest, int skip) {
  i16 list[2 * NSETS];
  int n = 0;
  for (int k = 0; k < g_chaos_kept_count; k++) list[n++] = g_chaos_kept[k];
  for (int k = 0; k < ntest; k++) {
    int s = test[k];
    if (k == skip || (s >= 0 && s < NSETS && (g_set_search_flags[s] & SETS_NOT_NEEDED))) continue;
    list[n++] = (i16)s;
  }
  return perms_from_set_list(list, n);
}

int recheck_sets() {
  // Tries each set not yet kept by rebuilding the ring without it. If the result holds, the set is
  // marked not needed and stays out of later rebuilds; otherwise it is needed. The order therefore
  // matters: of two interchangeable sets the first tested is dropped and the second kept.
  if (g_chaos_set_count < 0 || g_chaos_set_count > NSETS || g_chaos_kept_count < 0 ||
      g_chaos_kept_count > NSETS)
    return RECHECK_FAILED;
  for (int k = 0; k < g_chaos_set_count; k++) {
    int s = g_chaos_sets[k];
    if (s >= 0 && s < NSETS) g_set_search_flags[s] &= (u8)~(SETS_NEEDED | SETS_NOT_NEEDED);
  }
  // Follows the clearing loop because a kept set may also be in g_chaos_sets.
  for (int k = 0; k < g_chaos_kept_count; k++) {
    int s = g_chaos_kept[k];
    if (s >= 0 && s < NSETS) g_set_search_flags[s] |= SETS_NEEDED;
  }
  std::snprintf(g_trace_line, sizeof g_trace_line, "RCHK %d sets ", g_chaos_kept_count);
  int mode = g_chaos_retrace_mode;
  if (g_chaos_set_count == 0 && mode != 0) {
    trace_append(" OK\n");
    return 0;
  }
  i16 test[NSETS];
  int ntest = 0;
  for (int k = 0; k < g_chaos_set_count; k++) {
    int s = g_chaos_sets[k];
    bool kept = false;
    for (int j = 0; j < g_chaos_kept_count && !kept; j++) kept = g_chaos_kept[j] == s;
    if (!kept) test[ntest++] = (i16)s;
  }
  if (mode == 0) {
    // Mode 0 first builds the ring with all sets, to fix the target that each shortened list must
    // reach exactly. Other modes accept any nonzero result.
    if (rebuild_for_recheck(test, ntest, -1)) {
      trace_append(" FAIL\n");
      return RECHECK_FAILED;
    }
    g_chaos_target = count_perm_results(0);
    char part[40];
    std::snprintf(part, sizeof part, "for %d elim. ", g_chaos_target);
    trace_append(part);
  }
  for (int k = 0; k < ntest; k++) {
    if (g_stop_request) {
      trace_append(" FAIL\n");
      return RECHECK_STOPPED;
    }
    int r = rebuild_for_recheck(test, ntest, k);
    int s = test[k];
    if (r == -1) {
      trace_append(" FAIL\n");
      return RECHECK_FAILED;
    }
    // An emptied ring (-2) still counts: its footprint is then all eliminated.
    bool still = (mode == 0 ? count_perm_results(1) : count_perm_results(0)) != 0;
    if (s >= 0 && s < NSETS) g_set_search_flags[s] |= still ? SETS_NOT_NEEDED : SETS_NEEDED;
  }
  // Kept sets are added only after the tests: rebuild_for_recheck joins both lists, so an earlier
  // addition would enter a set twice.
  for (int k = 0; k < ntest; k++) {
    int s = test[k];
    if (s >= 0 && s < NSETS && (g_set_search_flags[s] & SETS_NOT_NEEDED)) continue;
    if (g_chaos_kept_count < NSETS) g_chaos_kept[g_chaos_kept_count++] = (i16)s;
  }
  trace_append(" OK\n");
  return 0;
}

int perm_cand_in_set(int offset, int set) {
  if (offset < 0 || (u32)offset >= perm_count() || set < 0 || set >= NSETS) return -1;
  const CandBits& p = g_perm_ring[perm_advance(g_perm_head, (u32)offset)];
  // The result is a position within the set, not a candidate number: if the set has bits 4, 9 and
  // 17 and the perm holds 9, it is 1.
  int pos = 0;
  for (int b = next_bit(&g_set_bits[set], 0); b >= 0; b = next_bit(&g_set_bits[set], b + 1)) {
    if (cb_test(p, b)) return pos;
    pos++;
  }
  return -1;
}
