#include "engine/search/fast_finders.h"

#include <emmintrin.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "engine/core/bit_count.h"
#include "engine/core/log.h"
#include "engine/core/path_store.h"
#include "engine/core/stopwatch.h"
#include "engine/host.h"
#include "engine/search/exact_cover.h"
#include "engine/search/perms.h"
#include "engine/solver/path_record.h"

i16 g_finder_truths[FINDER_MAX_LEVELS];
i32 g_finder_depth;
i32 g_finder_max_len;
i16 g_finder_link_cand[FINDER_MAX_LEVELS];
i16 g_finder_link_aux[FINDER_MAX_LEVELS];
i16 g_finder_link_aux2[FINDER_MAX_LEVELS];
i32 g_finder_pending[FINDER_MAX_LEVELS];
char g_finder_status[FINDER_STATUS_SIZE];
std::atomic<i32> g_finder_status_count{0};
std::atomic<u32> g_finder_status_seq{0};
u64 g_finder_steps;
i32 g_fperm_max_index;
i32 g_fperm_max_final;
i32 g_fperm_growth;
i32 g_fperm_final_perms;
i32 g_report_elims;
i32 g_report_assigns;
i32 g_report_style;
i32 g_fperm_new_cands;
i32 g_finder_paths_full;
i32 g_set_member_counts[4];

u64 (*g_finder_clock)() = read_tick;

// ---- Bitset helpers over the g_fast_words words in use ---------------------

static inline void fz(FastBits& a) { std::memset(&a, 0, sizeof a); }
static inline void fcopy(FastBits& a, const u32* b) { std::memcpy(a.w, b, sizeof a.w); }
// Whether set s meets b, over the words its members lie in.
static inline bool set_meets(int s, const u32* b) {
  const u32* S = g_fast_set_bits[s];
  for (int w = g_fast_set_word_lo[s]; w <= g_fast_set_word_hi[s]; w++)
    if (S[w] & b[w]) return true;
  return false;
}
static inline bool fempty(const u32* a) {
  for (int w = 0; w < g_fast_words; w++)
    if (a[w]) return false;
  return true;
}
static inline int fcount(const u32* a) {
  int n = 0;
  for (int w = 0; w < g_fast_words; w++) n += bit_count32(a[w]);
  return n;
}
static inline const u32* peers_of(int i) { return g_fast_peers[g_fast_cand[i]]; }

// ---- State of one call -----------------------------------------------------

// Each searching thread has its own call (FPERM sweeps search on workers).
static thread_local int s_size;      // L
static thread_local int s_target;    // compressed index t
static thread_local int s_cand;      // candidate number x
static thread_local int s_budget;
static thread_local bool s_abort;    // the call ends: budget used, stop, full store, caps
static thread_local bool s_exhausted_status;

// Per level: what report_path splits each truth's members by.
static FastBits s_rep_link[FINDER_MAX_LEVELS];
static FastBits s_rep_open[FINDER_MAX_LEVELS];
static thread_local u64 s_in_path[6];

static inline bool set_in_path(int s) { return (s_in_path[s >> 6] >> (s & 63)) & 1; }
static inline void mark_in_path(int s, bool on) {
  if (on) s_in_path[s >> 6] |= 1ull << (s & 63);
  else s_in_path[s >> 6] &= ~(1ull << (s & 63));
}

// Size, family and digit filters of a truth.
static bool truth_allowed(int s) {
  if (s < 0 || s >= NHOUSES) return false;
  int size = g_fast_set_sizes[s];
  if (!size || !((g_finder_truth_sizes >> size) & 1)) return false;
  if ((g_finder_truth_exclude >> (s / 81)) & 1) return false;
  if (g_finder_single_digit && s % 9 != cand_digit(s_cand)) return false;
  return true;
}

static bool wait_for_memory() {
  for (int n = 0; n < FINDER_MEM_WAIT_LOOKS; n++) {
    if (g_search_mem_ready.load()) return true;
    usleep(10);
  }
  log_text("finder: search memory not ready\n", 4099);
  return false;
}

static bool call_valid(int target, int size) {
  if (target < 0 || target >= g_fast_count || size < 1 || size > FINDER_MAX_DEPTH + 1) return false;
  // A removed candidate keeps its index but belongs to no set.
  return fb_test(g_fast_set_bits[g_cand_sets4[g_fast_cand[target]][0]], target);
}

// Common start of a call; false when there is nothing to search.
static bool begin_call(int target, int size, int budget) {
  g_finder_max_len = 0;
  g_finder_paths_full = 0;
  s_abort = false;
  s_exhausted_status = true;
  if (!wait_for_memory()) return false;
  if (!call_valid(target, size)) return false;
  s_target = target;
  s_cand = g_fast_cand[target];
  s_size = size;
  s_budget = budget;
  std::memset(s_in_path, 0, sizeof s_in_path);
  return true;
}

// printf's %d with a field width, left-justified or not; the status line is
// written after every exhausted call, often enough that snprintf showed.
static char* put_int(char* p, int v, int width, bool left) {
  char digits[12];
  int n = 0;
  u32 u = v < 0 ? 0u - (u32)v : (u32)v;
  do {
    digits[n++] = (char)('0' + u % 10);
    u /= 10;
  } while (u);
  if (v < 0) digits[n++] = '-';
  int pad = width > n ? width - n : 0;
  if (!left)
    for (; pad > 0; pad--) *p++ = ' ';
  while (n) *p++ = digits[--n];
  for (; pad > 0; pad--) *p++ = ' ';
  return p;
}

static char* put_text(char* p, const char* t) {
  while (*t) *p++ = *t++;
  return p;
}

// A literal without its terminating zero.
template <size_t N>
static inline char* put_lit(char* p, const char (&t)[N]) {
  std::memcpy(p, t, N - 1);
  return p + N - 1;
}

// "%s  L%-2d step %-2d %s(%3d,%3d) find %-2d elim %-2d asgn %-2d max: Z %-6d
// P %-5d Q %-3d\n": at most 171 bytes with a five-letter label.
static void write_status(const char* label) {
  g_finder_status_seq.fetch_add(1);
  char* p = put_text(g_finder_status, label);
  p = put_int(put_lit(p, "  L"), s_size, 2, true);
  p = put_int(put_lit(p, " step "), g_solve_step, 2, true);
  p = put_text(put_lit(p, " "), cand_elim_text(s_cand));
  p = put_int(put_lit(p, "("), s_target, 3, false);
  p = put_int(put_lit(p, ","), s_cand, 3, false);
  p = put_int(put_lit(p, ") find "), s_budget, 2, true);
  p = put_int(put_lit(p, " elim "), g_kill, 2, true);
  p = put_int(put_lit(p, " asgn "), g_assign_count, 2, true);
  p = put_int(put_lit(p, " max: Z "), g_fperm_max_final, 6, true);
  p = put_int(put_lit(p, " P "), g_fperm_max_index, 5, true);
  p = put_int(put_lit(p, " Q "), g_dlx_perm_max, 3, true);
  *p++ = '\n';
  *p = 0;
  g_finder_status_seq.fetch_add(1);
  g_finder_status_count.fetch_add(1);
}

int finder_status_copy(char* out, int size) {
  if (size < 1) return g_finder_status_count.load();
  // A few tries for a copy that no rewrite overlapped; the last one is kept.
  for (int tries = 0; tries < 8; tries++) {
    const u32 before = g_finder_status_seq.load();
    const int count = g_finder_status_count.load();
    const int n = size < FINDER_STATUS_SIZE ? size : FINDER_STATUS_SIZE;
    std::memcpy(out, g_finder_status, n);
    out[n - 1] = 0;
    if (!(before & 1) && g_finder_status_seq.load() == before) return count;
  }
  return g_finder_status_count.load();
}

// After a path has been handed on: budget, full store and stop end the call.
static void after_report(int taken) {
  if (taken) s_budget--;
  if (g_path_count > FINDER_PATH_LIMIT) {
    g_finder_paths_full = 1;
    s_abort = true;
  }
  if (s_budget <= 0 || g_stop_request.load()) s_abort = true;
}

static void single_elim_result() {
  g_kill = 1;
  g_elim_list[0] = (i16)s_cand;
  g_assign_count = 0;
}

// ---- PSTEP and PRANK -------------------------------------------------------

enum : int { PRANK_MAX_OPEN = 5 };

static bool s_rank_kernel;
static FastBits s_elim[FINDER_MAX_LEVELS + 1];
static FastBits s_front[FINDER_MAX_LEVELS + 1];
static FastBits s_used[FINDER_MAX_LEVELS + 1];
static FastBits s_taken[FINDER_MAX_LEVELS + 1];
// PSTEP pending pair: count, members (compressed) and their joint peers.
static int s_pend[FINDER_MAX_LEVELS + 1];
static int s_pair_a[FINDER_MAX_LEVELS + 1], s_pair_b[FINDER_MAX_LEVELS + 1];
static FastBits s_pend_cands[FINDER_MAX_LEVELS + 1];
// PRANK: a level whose allowance is set works with the two open entries
// the pair of the truth before it left. Only a pair grants an allowance and
// the level after it uses it up, so the entries are always one pair.
static int s_allow[FINDER_MAX_LEVELS + 1];
static int s_entry_cand[FINDER_MAX_LEVELS + 1][2];
i32 g_prank_kinds[PRANK_KINDS];
static u64 s_tried[FINDER_MAX_LEVELS][6];

// Eliminations of a truth while a pair {a, b} is pending: in either case of
// the pair, a candidate that sees the true pair member or every open member
// the pair member leaves possible is false; it must also see the first open
// member of the truth.
static void pending_link(int a, int b, const FastBits& open, FastBits& link) {
  int first = fast_next_bit(open.w, 0);
  fcopy(link, peers_of(first));
  for (int p : {a, b}) {
    FastBits acc;
    for (int w = 0; w < FAST_WORDS; w++) acc.w[w] = ~0u;
    const u32* pp = peers_of(p);
    for (int o = first; o >= 0; o = fast_next_bit(open.w, o + 1)) {
      if (fb_test(pp, o)) continue;
      const u32* po = peers_of(o);
      for (int w = 0; w < g_fast_words; w++) acc.w[w] &= po[w];
    }
    for (int w = 0; w < g_fast_words; w++) link.w[w] &= pp[w] | acc.w[w];
  }
}

// PRANK: the open members of a truth against the pair {a, b} before it.
// Each member is matched with the entry sharing most of its remaining houses
// (the first on ties), which narrows the entry to the shared houses. Exactly
// one entry is true; a member seen by its entry is false when that entry is.
// - both entries matched: the houses of the entries narrowed to one house
//   hold a true candidate either way, so the rest of them is eliminated;
// - one entry unmatched: were the other true, the truth would be empty, so
//   the unmatched entry is true and its peers are eliminated (an open entry
//   is no contradiction);
// - one member seeing no entry: either it is true or one of the above
//   holds, so only the candidates both eliminate go, and its peers are the
//   next frontier.
// Returns false when the truth is refused.
static bool rank_link(int M, const FastBits& open, const FastBits& used, FastBits& link, FastBits& front,
                      int& kind) {
  const int* entry = s_entry_cand[M];
  u8 mask[2] = {REL_ROW | REL_COL | REL_CELL | REL_BOX, REL_ROW | REL_COL | REL_CELL | REL_BOX};
  bool joined[2] = {};
  int unmatched = -1;
  for (int o = fast_next_bit(open.w, 0); o >= 0; o = fast_next_bit(open.w, o + 1)) {
    int best = -1, best_bits = 0;
    for (int e = 0; e < 2; e++) {
      int shared = g_cand_relation[g_fast_cand[o]][g_fast_cand[entry[e]]] & mask[e] & 0xf0;
      int bits = g_pop9[shared >> 4];
      if (bits > best_bits) {
        best = e;
        best_bits = bits;
      }
    }
    if (best < 0) {
      if (unmatched >= 0) return false;
      unmatched = o;
      continue;
    }
    mask[best] &= g_cand_relation[g_fast_cand[o]][g_fast_cand[entry[best]]] & 0xf0;
    joined[best] = true;
  }
  // Both entries left open exceed the allowance of one.
  if (!joined[0] && !joined[1]) return false;
  fz(link);
  bool closed = joined[0] && joined[1];
  if (closed) {
    for (int e = 0; e < 2; e++) {
      int m = mask[e] >> 4;
      if (g_pop9[m] != 1) continue;
      const u32* house = g_fast_set_bits[g_cand_sets4[g_fast_cand[entry[e]]][__builtin_ctz(m)]];
      for (int w = 0; w < g_fast_words; w++) link.w[w] |= house[w] & ~used.w[w];
    }
  } else {
    const u32* p = peers_of(entry[joined[0] ? 1 : 0]);
    for (int w = 0; w < g_fast_words; w++) link.w[w] = p[w] & ~used.w[w];
  }
  if (unmatched < 0) {
    kind = closed ? PRANK_CLOSED : PRANK_FORCED;
    front = link;
    return true;
  }
  kind = closed ? PRANK_UNMATCHED : PRANK_UNMATCHED_FORCED;
  const u32* pu = peers_of(unmatched);
  for (int w = 0; w < g_fast_words; w++) {
    link.w[w] &= pu[w];
    front.w[w] = pu[w] & ~used.w[w];
  }
  return true;
}

static void report_propagation() {
  g_finder_depth = s_size - 1;
  single_elim_result();
  after_report(report_path(s_cand, 0));
}

static void propagate_level(int M) {
  const FastBits& E = s_elim[M];
  const FastBits& U = s_used[M];
  std::memset(s_tried[M], 0, sizeof s_tried[M]);
  bool last = M == s_size - 1;
  for (int f = fast_next_bit(s_front[M].w, 0); f >= 0; f = fast_next_bit(s_front[M].w, f + 1)) {
    for (int k = 0; k < 4; k++) {
      if (g_stop_request.load(std::memory_order_relaxed)) {
        s_abort = true;
        return;
      }
      int s = g_cand_sets4[g_fast_cand[f]][k];
      if ((s_tried[M][s >> 6] >> (s & 63)) & 1) continue;
      s_tried[M][s >> 6] |= 1ull << (s & 63);
      if (set_in_path(s) || !truth_allowed(s)) continue;
      const u32* S = g_fast_set_bits[s];
      if (fb_test(S, s_target) || set_meets(s, U.w)) continue;
      FastBits open;
      fz(open);
      for (int w = 0; w < g_fast_words; w++) open.w[w] = S[w] & ~E.w[w];
      int n = fcount(open.w);
      if (n == 0) {
        // The truth has no place left: x is false, or this branch is a
        // shorter path than the one asked for.
        g_finder_steps++;
        if (last) {
          g_finder_truths[M] = (i16)s;
          g_finder_link_cand[M] = g_finder_link_aux[M] = g_finder_link_aux2[M] = -1;
          g_finder_pending[M] = 0;
          fz(s_rep_open[M]);
          report_propagation();
        }
        return;
      }
      if (last || n > PRANK_MAX_OPEN) continue;
      int first = fast_next_bit(open.w, 0);
      FastBits link, used;
      fz(link);
      fcopy(used, U.w);
      const u32* adds = g_pstep_overlap_truths ? open.w : S;
      for (int w = 0; w < g_fast_words; w++) used.w[w] |= adds[w];
      bool pair = false;
      int kind = -1;
      FastBits rank_front;
      i16 lc = (i16)first, la = -1, la2 = -1;
      if (s_pend[M]) {
        if (n > 3) continue;
        bool inside = true;
        for (int w = 0; w < g_fast_words; w++) inside &= !(open.w[w] & ~s_pend_cands[M].w[w]);
        if (!inside) continue;
        pending_link(s_pair_a[M], s_pair_b[M], open, link);
      } else if (s_allow[M]) {
        if (!rank_link(M, open, used, link, rank_front, kind)) continue;
      } else if (n == 1) {
        fcopy(link, peers_of(first));
        if (g_pstep_overlap_truths && M > 0) {
          bool retaken = false;
          for (int w = 0; w < g_fast_words; w++) retaken |= (link.w[w] & S[w] & s_taken[M].w[w]) != 0;
          if (retaken) continue;
        }
      } else {
        int house = -1;
        if (n <= 3 && g_pstep_group_links && (s < 162 || s >= 243)) house = cand_relation(s, first, n, open.w);
        if (house >= 0) {
          const u32* h = g_fast_set_bits[house];
          for (int w = 0; w < g_fast_words; w++) link.w[w] = h[w] & ~open.w[w];
          la = -2;
          la2 = (i16)house;
        } else if (n == 2) {
          pair = true;
          la = (i16)fast_next_bit(open.w, first + 1);
        } else {
          continue;
        }
      }
      FastBits& nextE = s_elim[M + 1];
      FastBits& nextF = s_front[M + 1];
      s_pend[M + 1] = 0;
      s_allow[M + 1] = 0;
      if (pair) {
        int a = first, b = la;
        const u32 *pa = peers_of(a), *pb = peers_of(b);
        for (int w = 0; w < FAST_WORDS; w++) link.w[w] = pa[w] | pb[w];
        nextE = E;
        for (int w = 0; w < FAST_WORDS; w++) nextF.w[w] = link.w[w] & ~used.w[w];
        if (s_rank_kernel) {
          s_allow[M + 1] = 1;
          s_entry_cand[M + 1][0] = a;
          s_entry_cand[M + 1][1] = b;
        } else {
          s_pend[M + 1] = 1;
          s_pair_a[M + 1] = a;
          s_pair_b[M + 1] = b;
          s_pend_cands[M + 1] = link;
        }
      } else if (kind == PRANK_UNMATCHED || kind == PRANK_UNMATCHED_FORCED) {
        // Only what holds whether or not the unmatched member is true is
        // eliminated; its peers lead on.
        for (int w = 0; w < FAST_WORDS; w++) {
          nextE.w[w] = E.w[w] | link.w[w];
          nextF.w[w] = rank_front.w[w];
        }
      } else {
        bool fresh = false;
        for (int w = 0; w < FAST_WORDS; w++) {
          u32 nw = link.w[w] & ~E.w[w] & ~used.w[w];
          fresh |= nw != 0;
          nextF.w[w] = g_pstep_internal_loops ? link.w[w] & ~used.w[w] : nw;
          nextE.w[w] = E.w[w] | link.w[w];
        }
        if (!fresh && !g_pstep_internal_loops) continue;
      }
      if (kind >= 0) g_prank_kinds[kind]++;
      s_used[M + 1] = used;
      s_taken[M + 1] = s_taken[M];
      if (n == 1 && !pair)
        for (int w = 0; w < g_fast_words; w++) s_taken[M + 1].w[w] |= link.w[w] & U.w[w];
      g_finder_steps++;
      g_finder_truths[M] = (i16)s;
      g_finder_link_cand[M] = lc;
      g_finder_link_aux[M] = la;
      g_finder_link_aux2[M] = la2;
      g_finder_pending[M] = s_pend[M + 1];
      s_rep_open[M] = open;
      s_rep_link[M + 1] = link;
      mark_in_path(s, true);
      propagate_level(M + 1);
      mark_in_path(s, false);
      if (s_abort) return;
    }
  }
}

static int search_propagation(int target, int size, int budget, bool rank, const char* label) {
  if (!begin_call(target, size, budget)) return 0;
  s_rank_kernel = rank;
  g_report_style = 1;
  const u32* px = g_fast_peers[s_cand];
  fcopy(s_elim[0], px);
  fcopy(s_front[0], px);
  fcopy(s_rep_link[0], px);
  fz(s_used[0]);
  fz(s_taken[0]);
  s_pend[0] = s_allow[0] = 0;
  propagate_level(0);
  if (!s_abort) write_status(label);
  return g_finder_max_len;
}

int search_pstep(int target, int size, int budget) {
  return search_propagation(target, size, budget, false, "PSTEP");
}

int search_prank(int target, int size, int budget) {
  return search_propagation(target, size, budget, true, "PRANK");
}

// ---- FPERM -----------------------------------------------------------------

// The kills of the search levels' perms (their candidates are not kept: the
// final evaluation enumerates them again) and the ring of the final
// evaluation. Zeroed storage: pages are only made resident as perms are
// written.
static FastBits s_level_kills[FPERM_TABLE_SIZE];
static FastBits s_ring_cands[FPERM_TABLE_SIZE];
static FastBits s_ring_kills[FPERM_TABLE_SIZE];

enum : int { FPERM_SET_BYTES = 336 };
struct SetMasks {
  u64 meets[6];
  u64 small[6];
};

// Levels a path that a sweep worker hands over may have.
enum : int { SWEEP_MAX_LEVELS = 52 };

// A path's levels as report_path reads them: truths, links and how each
// truth's members are split.
template <int LEVELS>
struct FpermLevels {
  i16 truths[LEVELS];
  i32 pending[LEVELS];
  i16 link_cand[LEVELS], link_aux[LEVELS], link_aux2[LEVELS];
  FastBits rep_open[LEVELS], rep_link[LEVELS];
};

// The result of a path's final evaluation, and what the search counted
// since the last report.
struct FpermOutcome {
  i32 kill, assigns;
  i16 elims[MAX_ELIM_LIST];
  i16 assign_list[MAX_ASSIGN_LIST + 1];
  i32 report_elims, report_assigns, final_perms;
  u64 steps;
  i32 max_index, max_final, growth;
  bool rover;
};

// What one reported path carries to report_path.
struct FpermPath : FpermLevels<SWEEP_MAX_LEVELS>, FpermOutcome {
  u32 flags;
  i32 levels;
};

// The search's own state in an FPERM call.
struct FpermSearch {
  FastBits* kills;
  FastBits* ring_cands;
  FastBits* ring_kills;
  i16 list[FINDER_MAX_LEVELS][FPERM_LIST_SIZE];
  int list_len[FINDER_MAX_LEVELS];
  // Where each level's list lies: its own row, or a list it took over.
  const i16* list_at[FINDER_MAX_LEVELS];
  int budget[FINDER_MAX_LEVELS + 1];
  FastBits used[FINDER_MAX_LEVELS + 1];
  // Per level: what every perm of the level kills. A member outside it is
  // open in at least one perm.
  FastBits common[FINDER_MAX_LEVELS + 1];
  // Per level and member, on levels of many perms: how many of the level's
  // perms leave the member open, valid where the stamp is the level's.
  i16 open_perms[FINDER_MAX_LEVELS + 1][MAX_FAST_CANDS];
  u32 open_stamp[FINDER_MAX_LEVELS + 1][MAX_FAST_CANDS];
  u32 open_level_stamp[FINDER_MAX_LEVELS + 1];
  u32 open_stamp_last;
  // Truth filters of the call: the sets allowed, and what they were made
  // from.
  u64 allowed[6];
  u32 allowed_epoch;
  int allowed_sizes, allowed_exclude, allowed_digit;
  // The target's sets.
  u64 target_sets[6];
  // Per level: the new candidates of its truth.
  int newc[FINDER_MAX_LEVELS][9];
  int nnew[FINDER_MAX_LEVELS];
  // Per level: how many members of each set lie outside what every perm
  // kills; as set masks, the sets that meet the used candidates and those
  // with at most new_cands members outside the common kills.
  alignas(16) u8 outside[FINDER_MAX_LEVELS + 1][FPERM_SET_BYTES];
  SetMasks masks[FINDER_MAX_LEVELS + 1];
  int ext[FPERM_LIST_SIZE];
  u64 start_tick;
  u32 clock_count;
  bool max_perms;
  int new_cands;
};

// The working state of FPERM calls, one per searching thread. What a call
// finds (the path being built, the last final evaluation, the statistics and
// the truths placed since the last report) is kept here too and handed to the
// engine's words only by the thread that reports it.
struct FpermWork : FpermSearch, FpermLevels<FINDER_MAX_LEVELS>, FpermOutcome {};

static FpermWork s_engine_work;
static thread_local FpermWork* t_fw = &s_engine_work;

struct SweepTarget;
// A sweep worker's target: where its paths go. The stop a search polls: the
// engine's, or on a worker its target's own, which the engine thread sets.
static thread_local SweepTarget* t_target;
static thread_local const std::atomic<i32>* t_stop = &g_stop_request;

static std::atomic<bool> s_sweep_open{false};

static inline bool fperm_stop() { return t_stop->load(std::memory_order_relaxed) != 0; }

template <class T>
static void copy_levels(T& to, const FpermWork& from, int levels) {
  for (int M = 0; M < levels; M++) {
    to.truths[M] = from.truths[M];
    to.pending[M] = from.pending[M];
    to.link_cand[M] = from.link_cand[M];
    to.link_aux[M] = from.link_aux[M];
    to.link_aux2[M] = from.link_aux2[M];
    to.rep_open[M] = from.rep_open[M];
    to.rep_link[M] = from.rep_link[M];
  }
}

// The engine's words from a path a search reported (its levels, result and
// counts), as the search itself would have written them.
template <class T>
static void publish_path(const T& P, int levels) {
  if (P.rover)
    std::printf("\n#### ROVER ####> FELIM(%d) id_targ=%d kill=%d live=%d ret=%04x\n", g_solve_step, s_cand,
                g_kill, g_assign_count, 8192);
  for (int M = 0; M < levels; M++) {
    g_finder_truths[M] = P.truths[M];
    g_finder_pending[M] = P.pending[M];
    g_finder_link_cand[M] = P.link_cand[M];
    g_finder_link_aux[M] = P.link_aux[M];
    g_finder_link_aux2[M] = P.link_aux2[M];
    s_rep_open[M] = P.rep_open[M];
    s_rep_link[M] = P.rep_link[M];
  }
  g_kill = P.kill;
  std::memcpy(g_elim_list, P.elims, sizeof(i16) * (size_t)P.kill);
  g_assign_count = P.assigns;
  std::memcpy(g_assign_list + 1, P.assign_list + 1, sizeof(i16) * (size_t)P.assigns);
  g_report_elims = P.report_elims;
  g_report_assigns = P.report_assigns;
  g_fperm_final_perms = P.final_perms;
  g_finder_depth = levels - 1;
}

// What a call counted, added to the engine's counts.
static void publish_counts(u64 steps, i32 max_index, i32 max_final, i32 growth) {
  g_finder_steps += steps;
  if (max_index > g_fperm_max_index) g_fperm_max_index = max_index;
  if (max_final > g_fperm_max_final) g_fperm_max_final = max_final;
  if (growth > g_fperm_growth) g_fperm_growth = growth;
}

// A found path reported on the engine thread, with what was counted before it.
template <class T>
static void report_found(const T& P, int levels, u32 flags) {
  publish_path(P, levels);
  publish_counts(P.steps, P.max_index, P.max_final, P.growth);
  after_report(report_path(s_cand, flags));
}

static void sweep_hand_over(FpermWork& W, u32 flags);

// A path of s_size levels is complete: the engine thread reports it, a
// sweep worker hands it over.
static void fperm_report(FpermWork& W, u32 flags) {
  if (t_target) {
    sweep_hand_over(W, flags);
    return;
  }
  report_found(W, s_size, flags);
  W.steps = 0;
}

// The clock is read at the first set and then every this many.
enum : u32 { FPERM_CLOCK_EVERY = 16 };

static inline bool mask_test(const u64* m, int s) { return (m[s >> 6] >> (s & 63)) & 1; }

// Levels of more perms than this keep their open counts.
enum : int { FPERM_COUNTS_KEPT = 4 };

// A new level of perms in [start, end) at M.
static void new_level_counts(FpermWork& W, int M, int start, int end) {
  if (end - start <= FPERM_COUNTS_KEPT) return;
  if (++W.open_stamp_last == 0) {
    std::memset(W.open_stamp, 0, sizeof W.open_stamp);
    W.open_stamp_last = 1;
  }
  W.open_level_stamp[M] = W.open_stamp_last;
}

// The perms in [start, end) of level M that leave member m open.
[[gnu::always_inline]] static inline int open_perms(FpermWork& W, int M, int m, int start, int end) {
  const bool kept = end - start > FPERM_COUNTS_KEPT;
  if (kept && W.open_stamp[M][m] == W.open_level_stamp[M]) return W.open_perms[M][m];
  const int w = m >> 5;
  const u32 bit = 1u << (m & 31);
  int c = 0;
  for (int p = start; p < end; p++) c += !(W.kills[p].w[w] & bit);
  if (kept) {
    W.open_perms[M][m] = (i16)c;
    W.open_stamp[M][m] = W.open_level_stamp[M];
  }
  return c;
}

static inline bool fperm_truth_allowed(FpermWork& W, int s) { return mask_test(W.allowed, s); }

// The truths allowed change only with the filters, the target's digit where
// it counts and the sets' members.
static void find_allowed_truths(FpermWork& W) {
  const int d = g_finder_single_digit ? cand_digit(s_cand) : -1;
  if (W.allowed_epoch == g_fast_epoch && W.allowed_sizes == g_finder_truth_sizes &&
      W.allowed_exclude == g_finder_truth_exclude && W.allowed_digit == d)
    return;
  W.allowed_epoch = g_fast_epoch;
  W.allowed_sizes = g_finder_truth_sizes;
  W.allowed_exclude = g_finder_truth_exclude;
  W.allowed_digit = d;
  std::memset(W.allowed, 0, sizeof W.allowed);
  for (int k = 0; k < NHOUSES; k++)
    if (truth_allowed(k)) W.allowed[k >> 6] |= 1ull << (k & 63);
}

static void fperm_final(FpermWork& W);

// The sets with at most most members outside the common kills.
static void small_sets(const u8* outside, int most, u64* small) {
  const __m128i lim = _mm_set1_epi8((char)(u8)(most > 255 ? 255 : most));
  u64 bits[FPERM_SET_BYTES / 16];
  for (int i = 0; i < FPERM_SET_BYTES / 16; i++) {
    const __m128i o = _mm_load_si128((const __m128i*)outside + i);
    bits[i] = (u32)_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(o, lim), o));
  }
  for (int q = 0; q < 6; q++) {
    small[q] = 0;
    for (int k = 0; k < 4 && 4 * q + k < FPERM_SET_BYTES / 16; k++) small[q] |= bits[4 * q + k] << (16 * k);
  }
}

// The candidates in bits join what every perm kills: their sets' outside
// counts drop by one each, and a set whose count falls to
// W.new_cands becomes small.
[[gnu::always_inline]] static inline void outside_less(FpermWork& W, u8* __restrict outside, u64* __restrict small_mask,
                                                     const u32* __restrict bits) {
  const int small = W.new_cands;
  const int words = g_fast_words;
  for (int w = 0; w < words; w++)
    for (u32 b = bits[w]; b; b &= b - 1) {
      const i32* sets = g_cand_sets4[g_fast_cand[32 * w + __builtin_ctz(b)]];
      const int s0 = sets[0], s1 = sets[1], s2 = sets[2], s3 = sets[3];
      const int n0 = --outside[s0], n1 = --outside[s1], n2 = --outside[s2], n3 = --outside[s3];
      if (n0 == small) small_mask[s0 >> 6] |= 1ull << (s0 & 63);
      if (n1 == small) small_mask[s1 >> 6] |= 1ull << (s1 & 63);
      if (n2 == small) small_mask[s2 >> 6] |= 1ull << (s2 & 63);
      if (n3 == small) small_mask[s3 >> 6] |= 1ull << (s3 & 63);
    }
}

// Whether a set of level M with outside members open in some perm needs at
// most limit pairs. Each member is open in one perm at least and in every
// perm at most: the exact sum only where those bounds straddle the limit.
[[gnu::always_inline]] static inline bool pairs_within(FpermWork& W, int M, int s, int start, int end, int outside,
                                                    const FastBits& common, int limit) {
  if (outside > limit) return false;
  if (outside * (end - start) <= limit) return true;
  const u32* S = g_fast_set_bits[s];
  int npairs = 0;
  for (int w = g_fast_set_word_lo[s]; w <= g_fast_set_word_hi[s]; w++)
    for (u32 b = S[w] & ~common.w[w]; b; b &= b - 1) npairs += open_perms(W, M, 32 * w + __builtin_ctz(b), start, end);
  return npairs <= limit;
}

// A set of the last level M, listed with outside of its members open in
// some perm: counted unless it needs more pairs than the budget, and the
// end of a path when it has no open member. False when the call ends.
[[gnu::always_inline]] static inline bool last_level_set(FpermWork& W, int M, int s, int start, int end, int outside,
                                                      const FastBits& common) {
  if (fperm_stop()) {
    s_abort = true;
    return false;
  }
  if (mask_test(s_in_path, s) || mask_test(W.target_sets, s)) return true;
  if (!fperm_truth_allowed(W, s)) return true;
  if (outside > W.new_cands) return true;
  if (outside) {
    const int limit = W.budget[M] < FPERM_PAIRS ? W.budget[M] : FPERM_PAIRS;
    if (pairs_within(W, M, s, start, end, outside, common, limit)) W.steps++;
    return true;
  }
  W.steps++;
  // No way to fill the truths while x is true.
  W.truths[M] = (i16)s;
  W.pending[M] = 0;
  fperm_final(W);
  return !s_abort;
}

// Sets of the next level: the node lists of the new candidates, disjoint
// from the truths, meeting what every perm kills but no truth holds. common
// holds what every perm of the next level kills. With walk set the next
// level is the last and each set is tried as it is listed.
[[gnu::always_inline]] static inline void next_level_list(FpermWork& W, int M, const int* newc, int nnew, int start,
                                                        int end, const FastBits& common, bool walk) {
  const FastBits& used = W.used[M + 1];
  // Sets must meet the uncovered kills, those of every perm outside the
  // truths, when there are any.
  bool test_uncovered = false;
  if (!g_finder_internal_loops)
    for (int w = 0; w < g_fast_words && !test_uncovered; w++) test_uncovered = (common.w[w] & ~used.w[w]) != 0;
  int nlink = g_finder_new_cands_link ? g_finder_new_cands_link : 1;
  if (nlink > nnew) nlink = nnew;
  // Only several node lists can repeat a set; each list runs in set order.
  // A set missing the used candidates meets the uncovered ones where it
  // meets the common kills.
  const u8* outside_of = W.outside[M + 1];
  const SetMasks& masks = W.masks[M + 1];
  u64 seen[6] = {}, take[6];
  for (int q = 0; q < 6; q++) take[q] = masks.small[q] & ~masks.meets[q];
  int len = 0;
  i16* list = W.list[M + 1];
  if (walk) {
    if (fperm_stop()) {
      s_abort = true;
      return;
    }
    // Sets refused as truths are left out.
    for (int q = 0; q < 6; q++) take[q] &= W.allowed[q] & ~(s_in_path[q] | W.target_sets[q]);
    const int limit = W.budget[M + 1] < FPERM_PAIRS ? W.budget[M + 1] : FPERM_PAIRS;
    for (int c = 0; c < nlink; c++) {
      const u64* nodes = g_fast_node_mask[newc[c]];
      for (int q = 0; q < 6; q++) {
        u64 bits = nodes[q] & ~seen[q] & take[q];
        seen[q] |= nodes[q];
        for (; bits; bits &= bits - 1) {
          const int s = 64 * q + __builtin_ctzll(bits);
          const int outside = outside_of[s];
          if (test_uncovered && outside == g_fast_set_sizes[s]) continue;
          if (!outside) {
            if (!last_level_set(W, M + 1, s, start, end, 0, common)) return;
          } else if (pairs_within(W, M + 1, s, start, end, outside, common, limit)) {
            W.steps++;
          }
        }
      }
    }
    return;
  }
  for (int c = 0; c < nlink; c++) {
    const u64* nodes = g_fast_node_mask[newc[c]];
    for (int q = 0; q < 6; q++) {
      u64 bits = nodes[q] & ~seen[q] & take[q];
      seen[q] |= nodes[q];
      for (; bits; bits &= bits - 1) {
        const int s = 64 * q + __builtin_ctzll(bits);
        if (!test_uncovered || outside_of[s] != g_fast_set_sizes[s]) list[len++] = (i16)s;
      }
    }
  }
  if (g_finder_no_complex_links && len > 4) {
    long total = 0;
    for (int i = 0; i < len; i++) {
      int s = list[i], e = 0;
      const u32* S = g_fast_set_bits[s];
      for (int w = g_fast_set_word_lo[s]; w <= g_fast_set_word_hi[s]; w++)
        for (u32 b = S[w] & ~common.w[w]; b; b &= b - 1)
          e += open_perms(W, M + 1, 32 * w + __builtin_ctz(b), start, end);
      W.ext[i] = e;
      total += e;
    }
    int kept = 0;
    for (int i = 0; i < len; i++)
      if ((long)W.ext[i] * len <= total) list[kept++] = list[i];
    len = kept;
  }
  W.list_len[M + 1] = len;
  W.list_at[M + 1] = list;
}

// The truth list enumerated again without assuming x: the perms' common
// kills are the eliminations, their common candidates the assignments.
static void fperm_final(FpermWork& W) {
  int L = s_size;
  // What report_path splits the truths' members by: each level's new
  // candidates and their peers.
  for (int M = 0; M + 1 < L; M++) {
    fz(W.rep_open[M]);
    fz(W.rep_link[M + 1]);
    for (int c = 0; c < W.nnew[M]; c++) {
      fb_set(W.rep_open[M].w, W.newc[M][c]);
      const u32* pc = peers_of(W.newc[M][c]);
      for (int w = 0; w < FAST_WORDS; w++) W.rep_link[M + 1].w[w] |= pc[w];
    }
  }
  fz(W.rep_open[L - 1]);
  u64 head = 0, tail = 1, count = 1;
  fz(W.ring_cands[0]);
  fz(W.ring_kills[0]);
  bool overflow = false;
  for (int i = 0; i < L && !overflow; i++) {
    int s = W.truths[i];
    u64 made = 0;
    for (u64 p = head; p < tail && !overflow; p++) {
      const FastBits& pc = W.ring_cands[p % FPERM_TABLE_SIZE];
      const FastBits& pk = W.ring_kills[p % FPERM_TABLE_SIZE];
      for (int k = 0; k < g_fast_set_sizes[s]; k++) {
        int m = g_fast_set_members[s][k];
        if (fb_test(pk.w, m)) continue;
        if (made >= FPERM_FINAL_MAX || (tail - head) + made >= FPERM_TABLE_SIZE) {
          overflow = true;
          break;
        }
        u64 q = (tail + made) % FPERM_TABLE_SIZE;
        FastBits& nc = W.ring_cands[q];
        FastBits& nk = W.ring_kills[q];
        const u32* pm = peers_of(m);
        for (int w = 0; w < FAST_WORDS; w++) {
          nc.w[w] = pc.w[w];
          nk.w[w] = pk.w[w] | pm[w];
        }
        fb_set(nc.w, m);
        made++;
      }
    }
    head = tail;
    tail += made;
    count = made;
  }
  u32 flags;
  if (overflow || count == 0) {
    W.kill = 1;
    W.elims[0] = (i16)s_cand;
    W.assigns = 0;
    W.report_elims = 1;
    W.report_assigns = 0;
    flags = overflow ? REPORT_OVERFLOW : REPORT_OWN_RESULT;
  } else {
    FastBits elim, asgn;
    fcopy(elim, W.ring_kills[head % FPERM_TABLE_SIZE].w);
    fcopy(asgn, W.ring_cands[head % FPERM_TABLE_SIZE].w);
    for (u64 p = head + 1; p < tail; p++)
      for (int w = 0; w < g_fast_words; w++) {
        elim.w[w] &= W.ring_kills[p % FPERM_TABLE_SIZE].w[w];
        asgn.w[w] &= W.ring_cands[p % FPERM_TABLE_SIZE].w[w];
      }
    W.kill = 0;
    for (int i = fast_next_bit(elim.w, 0); i >= 0 && W.kill < MAX_ELIM_LIST; i = fast_next_bit(elim.w, i + 1))
      W.elims[W.kill++] = g_fast_cand[i];
    W.assigns = 0;
    for (int i = fast_next_bit(asgn.w, 0); i >= 0 && W.assigns < MAX_ASSIGN_LIST;
         i = fast_next_bit(asgn.w, i + 1))
      W.assign_list[++W.assigns] = g_fast_cand[i];
    W.report_elims = W.kill;
    W.report_assigns = W.assigns;
    bool small = count < FPERM_SMALL_FINAL || (count < FPERM_MEDIUM_FINAL && W.kill > 1);
    flags = small ? REPORT_OWN_RESULT : REPORT_OWN_RESULT | REPORT_LARGE;
  }
  W.final_perms = (i32)count;
  if ((i32)count > W.max_final) W.max_final = (i32)count;
  W.rover = overflow;
  fperm_report(W, flags);
}

// Level M's list becomes level M - 1's; returns its length.
static int take_over_list(FpermWork& W, int M) {
  const i16* from = M == 1 ? g_fast_nodes + g_fast_node_start[s_target] : W.list_at[M - 1];
  int n = M == 1 ? g_fast_node_len[s_target] : W.list_len[M - 1];
  if (n > FPERM_LIST_SIZE) n = FPERM_LIST_SIZE;
  if (n < 0) n = 0;
  W.list_at[M] = from;
  W.list_len[M] = n;
  return n;
}

// Level M: the perms of levels below lie in [start, end); the level
// below is self.
[[gnu::always_inline]] static inline void fperm_level(FpermWork& W, int M, int start, int end,
                                                    void (*self)(FpermWork&, int, int, int)) {
  const i16* list;
  int len;
  if (M == 0) {
    list = g_fast_nodes + g_fast_node_start[s_target];
    len = g_fast_node_len[s_target];
  } else {
    list = W.list_at[M];
    len = W.list_len[M];
  }
  bool last = M == s_size - 1;
  const FastBits& used = W.used[M];
  const FastBits& common = W.common[M];
  const bool disjoint = !g_fperm_fish_stage;
  const u8* outside_of = W.outside[M];
  const SetMasks& masks = W.masks[M];
  // The ALS stage: a level whose own list runs out takes over the previous
  // level's list, once per entry to the level.
  bool taken_over = false;
  for (int i = 0;; i++) {
    if (i >= len) {
      if (!g_fperm_als_stage || M == 0 || taken_over) break;
      taken_over = true;
      len = take_over_list(W, M);
      list = W.list_at[M];
      i = -1;
      continue;
    }
    if (fperm_stop()) {
      s_abort = true;
      return;
    }
    int s = list[i];
    if (mask_test(s_in_path, s) || mask_test(W.target_sets, s)) continue;
    // Each member open in some perm is a new candidate; each pair of such a
    // perm and member a perm of the next level. Refused: too many new
    // candidates, or more pairs than the budget.
    if (mask_test(masks.meets, s) || !mask_test(masks.small, s)) continue;
    const u32* S = g_fast_set_bits[s];
    const int lo = g_fast_set_word_lo[s], hi = g_fast_set_word_hi[s];
    const int nnew = outside_of[s];
    if (!fperm_truth_allowed(W, s)) continue;
    if (last) {
      if (!last_level_set(W, M, s, start, end, nnew, common)) return;
      continue;
    }
    const int limit = W.budget[M] < FPERM_PAIRS ? W.budget[M] : FPERM_PAIRS;
    int npairs = 0;
    int* newc = W.newc[M];
    const bool one_perm = end - start == 1;
    for (int w = lo, c = 0; w <= hi; w++)
      for (u32 b = S[w] & ~common.w[w]; b; b &= b - 1) {
        newc[c] = 32 * w + __builtin_ctz(b);
        npairs += one_perm ? 1 : open_perms(W, M, newc[c], start, end);
        c++;
      }
    if (npairs > limit) continue;
    W.steps++;
    if (npairs == 0) continue;
    if (npairs > W.growth) W.growth = npairs;
    if (M > 0) {
      int floor = g_finder_perm_min;
      bool adapt = g_finder_mode.load() != 0 || g_finder_no_complex_search;
      if (g_finder_mode.load() != 0 && !g_finder_no_complex_search) floor = floor * 2 > 20 ? 20 : floor * 2;
      if (adapt && npairs < W.budget[M] && npairs >= floor) W.budget[M] = npairs;
    }
    if (W.clock_count++ % FPERM_CLOCK_EVERY == 0 && g_finder_clock() - W.start_tick > FPERM_TIME_CAP) {
      s_abort = true;
      return;
    }
    if (end + npairs > FPERM_TABLE_SIZE) {
      W.max_perms = true;
      s_abort = true;
      return;
    }
    // Only the words in use are written; the common kills start full.
    const int words = g_fast_words;
    FastBits& ncommon = W.common[M + 1];
    for (int w = 0; w < FAST_WORDS; w++) ncommon.w[w] = ~0u;
    int q = end;
    for (int c = 0; c < nnew; c++) {
      const int m = newc[c];
      const int mw = m >> 5;
      const u32 mbit = 1u << (m & 31);
      const u32* pm = peers_of(m);
      for (int p = start; p < end; p++) {
        const FastBits& ok = W.kills[p];
        if (ok.w[mw] & mbit) continue;
        FastBits& nk = W.kills[q];
        for (int w = 0; w < words; w++) {
          nk.w[w] = ok.w[w] | pm[w];
          ncommon.w[w] &= nk.w[w];
        }
        q++;
      }
    }
    if (end + npairs - 1 > W.max_index) W.max_index = end + npairs - 1;
    FastBits& nu = W.used[M + 1];
    nu = used;
    SetMasks& nmasks = W.masks[M + 1];
    for (int q = 0; q < 6; q++) {
      nmasks.meets[q] = masks.meets[q];
      nmasks.small[q] = masks.small[q];
    }
    if (disjoint) {
      for (int w = 0; w < g_fast_words; w++) nu.w[w] |= S[w];
      const u64* reach = fast_set_reach(s);
      for (int q = 0; q < 6; q++) nmasks.meets[q] |= reach[q];
    }
    // The next level's common kills hold this level's.
    u8* noutside = W.outside[M + 1];
#pragma GCC unroll 21
    for (int k = 0; k < FPERM_SET_BYTES / 16; k++)
      _mm_store_si128((__m128i*)noutside + k, _mm_load_si128((const __m128i*)outside_of + k));
    FastBits added;
    for (int w = 0; w < g_fast_words; w++) added.w[w] = ncommon.w[w] & ~common.w[w];
    outside_less(W, noutside, nmasks.small, added.w);
    W.truths[M] = (i16)s;
    W.pending[M] = nnew;
    W.link_cand[M] = (i16)newc[0];
    W.link_aux[M] = nnew > 1 ? (i16)newc[1] : -1;
    W.link_aux2[M] = -1;
    W.nnew[M] = nnew;
    new_level_counts(W, M + 1, end, end + npairs);
    // The last level is tried while its list is made, unless the list is
    // trimmed or taken over.
    bool walk = M + 1 == s_size - 1 && !g_finder_no_complex_links && !g_fperm_als_stage;
    mark_in_path(s, true);
    next_level_list(W, M, newc, nnew, end, end + npairs, ncommon, walk);
    if (!walk && !s_abort) self(W, M + 1, end, end + npairs);
    mark_in_path(s, false);
    if (s_abort) return;
  }
}

// The search compiled four times: the set counts take one instruction where
// the processor has it, and the engine thread's search addresses its own
// working state directly.
static void fperm_level_plain(FpermWork& W, int M, int start, int end) {
  fperm_level(W, M, start, end, fperm_level_plain);
}
__attribute__((target("popcnt"))) static void fperm_level_popcnt(FpermWork& W, int M, int start, int end) {
  fperm_level(W, M, start, end, fperm_level_popcnt);
}
static void fperm_level_engine_plain(FpermWork&, int M, int start, int end) {
  fperm_level(s_engine_work, M, start, end, fperm_level_engine_plain);
}
__attribute__((target("popcnt"))) static void fperm_level_engine_popcnt(FpermWork&, int M, int start, int end) {
  fperm_level(s_engine_work, M, start, end, fperm_level_engine_popcnt);
}

// Each level's perm budget, and the working cap on a truth's new candidates.
static int fperm_cap() {
  return g_finder_perm_max < 1 ? 1 : (g_finder_perm_max > FPERM_BUDGET_MAX ? FPERM_BUDGET_MAX : g_finder_perm_max);
}
static int fperm_new_cands() {
  const int cap = fperm_cap();
  const int step = g_finder_new_cands_step ? g_finder_new_cands_step : 2;
  return cap < step ? cap : step;
}

// The search of one call after its checks; false after "max perms!".
static bool fperm_search(FpermWork& W, int size) {
  if (!W.kills) {
    W.kills = s_level_kills;
    W.ring_cands = s_ring_cands;
    W.ring_kills = s_ring_kills;
  }
  W.max_perms = false;
  W.steps = 0;
  W.max_index = W.max_final = W.growth = 0;
  const int cap = fperm_cap();
  for (int M = 0; M <= size; M++) W.budget[M] = cap;
  W.new_cands = fperm_new_cands();
  W.start_tick = g_finder_clock();
  W.clock_count = 0;
  std::memset(W.target_sets, 0, sizeof W.target_sets);
  for (int k = 0; k < 4; k++) {
    int s = g_cand_sets4[s_cand][k];
    W.target_sets[s >> 6] |= 1ull << (s & 63);
  }
  // The root perm: nothing placed, the target's peers killed.
  fcopy(W.kills[0], g_fast_peers[s_cand]);
  fcopy(W.rep_link[0], g_fast_peers[s_cand]);
  fz(W.used[0]);
  W.common[0] = W.kills[0];
  std::memcpy(W.outside[0], g_fast_set_sizes, NHOUSES);
  std::memset(&W.masks[0], 0, sizeof W.masks[0]);
  outside_less(W, W.outside[0], W.masks[0].small, W.common[0].w);
  small_sets(W.outside[0], W.new_cands, W.masks[0].small);
  find_allowed_truths(W);
  static const bool popcnt = __builtin_cpu_supports("popcnt");
  const bool engine = &W == &s_engine_work;
  if (popcnt)
    (engine ? fperm_level_engine_popcnt : fperm_level_popcnt)(W, 0, 0, 1);
  else
    (engine ? fperm_level_engine_plain : fperm_level_plain)(W, 0, 0, 1);
  return !W.max_perms;
}


int search_fperm(int target, int size, int budget) {
  if (!begin_call(target, size, budget)) return 0;
  g_report_style = 2;
  g_fperm_new_cands = fperm_new_cands();
  FpermWork& W = *t_fw;
  bool ended = fperm_search(W, size);
  publish_counts(W.steps, W.max_index, W.max_final, W.growth);
  if (!ended) {
    log_text("max perms!\n", 4099);
    return 0;
  }
  write_status("FPERM");
  return g_finder_max_len;
}

// ---- Sweeps on worker threads ------------------------------------------------

// A sweep runs FPERM for a list of targets in order. Workers search the
// targets ahead of the engine thread, each into its own working state, and
// hand over the paths they find; the engine thread reports them in target
// order, as the calls one after another would have, and searches a target
// itself where no worker took it. Workers only read the candidate index,
// which holds still while the sweep runs.

std::atomic<i32> g_finder_workers{0};

enum : int {
  SWEEP_MAX_WORKERS = 16,
  // Path rings of a worker, and paths a ring holds unreported.
  SWEEP_RINGS = 8,
  SWEEP_RING = 16,
  // How far ahead of the engine thread the workers may search.
  SWEEP_AHEAD = 64,
  // Pauses a worker spins for the next sweep before it sleeps.
  SWEEP_IDLE_SPINS = 200000,
  // Targets whose records the engine thread fetches ahead.
  SWEEP_PREFETCH = 2,
  // Pauses a wait spins before it yields.
  SWEEP_WAIT_SPINS = 512,
};

enum : i32 { END_NONE, END_DONE, END_MAX_PERMS };
enum : i32 { OWNER_NONE = -1, OWNER_ENGINE = -2 };

// A target of the sweep: who searches it (OWNER_NONE, OWNER_ENGINE or the
// worker's number) and, on a worker, its own stop, the paths handed over and
// read, the ring they lie in, and its end with what was counted after the
// last path. Written by the worker, read by the engine thread.
struct alignas(64) SweepTarget {
  std::atomic<i32> owner;
  std::atomic<i32> end;
  std::atomic<i32> cancel;
  std::atomic<i32> published;
  std::atomic<i32> consumed;
  i32 worker, ring;
  u64 steps;
  i32 max_index, max_final, growth;
};

struct SweepRing {
  std::atomic<i32> in_use{0};
  FpermPath paths[SWEEP_RING];
};

struct SweepWorker {
  std::thread thread;
  FpermWork* work = nullptr;
  SweepRing rings[SWEEP_RINGS];
};

struct Sweep {
  std::mutex mutex;
  std::condition_variable wake;
  int sleepers = 0;
  bool quit = false;
  std::atomic<u32> seq{0};
  std::atomic<i32> busy{0};
  alignas(64) std::atomic<i32> next{0};
  alignas(64) std::atomic<i32> at{0};
  std::atomic<i32> active{0};
  int count = 0;
  int size = 0;
  int targets[NCANDS];
  SweepTarget rec[NCANDS];
  int nworkers = 0;
  SweepWorker* workers[SWEEP_MAX_WORKERS] = {};
  ~Sweep();
};

static Sweep s_sweep;
static thread_local SweepWorker* t_worker;

// A wait's pause: spins for a few microseconds, then now and then gives the
// processor away, so that a machine with fewer free processors than threads
// goes on. A yield is a system call: short waits only spin.
struct SweepWait {
  u32 spins = 0;
  void pause() {
    if (++spins > SWEEP_WAIT_SPINS && spins % 64 == 0)
      sched_yield();
    else
      _mm_pause();
  }
};

static void sweep_hand_over(FpermWork& W, u32 flags) {
  SweepTarget& T = *t_target;
  SweepWorker& me = *t_worker;
  // The first path takes a free ring of the worker's.
  for (SweepWait wait; T.ring < 0;) {
    for (int r = 0; r < SWEEP_RINGS && T.ring < 0; r++)
      if (!me.rings[r].in_use.load(std::memory_order_acquire)) {
        me.rings[r].in_use.store(1, std::memory_order_relaxed);
        T.ring = r;
      }
    if (T.ring >= 0) break;
    if (fperm_stop()) {
      s_abort = true;
      return;
    }
    wait.pause();
  }
  const int i = T.published.load(std::memory_order_relaxed);
  for (SweepWait wait; i - T.consumed.load(std::memory_order_acquire) >= SWEEP_RING;) {
    if (fperm_stop()) {
      s_abort = true;
      return;
    }
    wait.pause();
  }
  FpermPath& P = me.rings[T.ring].paths[i % SWEEP_RING];
  copy_levels(P, W, s_size);
  static_cast<FpermOutcome&>(P) = W;
  P.flags = flags;
  P.levels = s_size;
  W.steps = 0;
  T.published.store(i + 1, std::memory_order_release);
  if (fperm_stop()) s_abort = true;
}

// A worker's call for target k of the sweep.
static void sweep_search(SweepWorker& me, int k) {
  FpermWork& W = *me.work;
  SweepTarget& T = s_sweep.rec[k];
  t_target = &T;
  t_worker = &me;
  t_stop = &T.cancel;
  s_abort = false;
  bool ended = true;
  W.steps = 0;
  W.max_index = W.max_final = W.growth = 0;
  if (call_valid(s_sweep.targets[k], s_sweep.size)) {
    s_target = s_sweep.targets[k];
    s_cand = g_fast_cand[s_target];
    s_size = s_sweep.size;
    s_budget = 0;
    std::memset(s_in_path, 0, sizeof s_in_path);
    ended = fperm_search(W, s_size);
  }
  T.steps = W.steps;
  T.max_index = W.max_index;
  T.max_final = W.max_final;
  T.growth = W.growth;
  T.end.store(ended ? END_DONE : END_MAX_PERMS, std::memory_order_release);
  t_target = nullptr;
  t_worker = nullptr;
  t_stop = &g_stop_request;
}

// Takes the next target unless it lies too far ahead of the engine thread.
static bool sweep_take(SweepWorker& me, int index) {
  int k = s_sweep.next.load(std::memory_order_relaxed);
  if (k >= s_sweep.count || k > s_sweep.at.load(std::memory_order_relaxed) + SWEEP_AHEAD) return false;
  if (!s_sweep.next.compare_exchange_weak(k, k + 1, std::memory_order_relaxed)) return true;
  // Only this worker holds k now, unless the engine thread takes it first.
  SweepTarget& T = s_sweep.rec[k];
  T.cancel.store(0);
  T.published.store(0, std::memory_order_relaxed);
  T.consumed.store(0, std::memory_order_relaxed);
  T.end.store(END_NONE, std::memory_order_relaxed);
  T.worker = index;
  T.ring = -1;
  i32 nobody = OWNER_NONE;
  if (!T.owner.compare_exchange_strong(nobody, index, std::memory_order_acq_rel)) return true;
  // A sweep that ended meanwhile may have set the stops before this one was
  // cleared: the search then ends at once.
  if (!s_sweep_open.load()) T.cancel.store(1);
  sweep_search(me, k);
  return true;
}

static void sweep_worker_main(int index) {
  SweepWorker& me = *s_sweep.workers[index];
  pthread_setname_np(pthread_self(), "quelt-sweep");
  // The engine thread may be bound to one processor: the workers may run on
  // any the program may use.
  cpu_set_t set;
  if (sched_getaffinity(getpid(), sizeof set, &set) == 0)
    (void)pthread_setaffinity_np(pthread_self(), sizeof set, &set);
  t_fw = me.work;
  u32 seen = 0;
  for (;;) {
    SweepWait wait;
    for (int spins = 0; s_sweep.seq.load(std::memory_order_acquire) == seen;) {
      if (++spins < SWEEP_IDLE_SPINS) {
        wait.pause();
        continue;
      }
      std::unique_lock<std::mutex> lock(s_sweep.mutex);
      s_sweep.sleepers++;
      s_sweep.wake.wait(lock, [&] { return s_sweep.quit || s_sweep.seq.load() != seen; });
      s_sweep.sleepers--;
      spins = 0;
    }
    {
      std::lock_guard<std::mutex> lock(s_sweep.mutex);
      if (s_sweep.quit) return;
    }
    seen = s_sweep.seq.load(std::memory_order_acquire);
    s_sweep.busy.fetch_add(1);
    if (s_sweep_open.load() && index < s_sweep.active.load(std::memory_order_relaxed))
      for (SweepWait idle; s_sweep_open.load(std::memory_order_acquire);)
        if (!sweep_take(me, index)) idle.pause();
    s_sweep.busy.fetch_sub(1);
  }
}

// At exit the workers leave a sweep the engine thread never ended as well.
Sweep::~Sweep() {
  s_sweep_open.store(false);
  for (SweepTarget& T : rec) T.cancel.store(1);
  {
    std::lock_guard<std::mutex> lock(mutex);
    quit = true;
    seq.fetch_add(1);
  }
  wake.notify_all();
  for (int i = 0; i < nworkers; i++) {
    if (workers[i]->thread.joinable()) workers[i]->thread.join();
  }
}

static FastBits* map_table() {
  void* p = mmap(nullptr, sizeof(FastBits) * FPERM_TABLE_SIZE, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : (FastBits*)p;
}

static void free_work(FpermWork* work) {
  if (!work) return;
  for (FastBits* t : {work->kills, work->ring_cands, work->ring_kills})
    if (t) munmap(t, sizeof(FastBits) * FPERM_TABLE_SIZE);
  std::free(work);
}

// Workers are made when a sweep first wants them; false when none could be.
static bool sweep_workers(int want) {
  if (want > SWEEP_MAX_WORKERS) want = SWEEP_MAX_WORKERS;
  while (s_sweep.nworkers < want) {
    auto* w = new (std::nothrow) SweepWorker;
    FpermWork* work = w ? (FpermWork*)std::calloc(1, sizeof(FpermWork)) : nullptr;
    if (work) {
      work->kills = map_table();
      work->ring_cands = map_table();
      work->ring_kills = map_table();
    }
    if (!work || !work->kills || !work->ring_cands || !work->ring_kills) {
      log_text("finder: no memory for a sweep worker\n", 4099);
      free_work(work);
      delete w;
      break;
    }
    w->work = work;
    const int index = s_sweep.nworkers;
    s_sweep.workers[index] = w;
    try {
      w->thread = std::thread(sweep_worker_main, index);
    } catch (...) {
      log_text("finder: no sweep worker thread\n", 4099);
      s_sweep.workers[index] = nullptr;
      free_work(work);
      delete w;
      break;
    }
    s_sweep.nworkers++;
  }
  return s_sweep.nworkers > 0;
}

int finder_workers_default() {
  cpu_set_t set;
  int cpus = sched_getaffinity(getpid(), sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  int n = cpus - 1;
  return n < 0 ? 0 : n > SWEEP_MAX_WORKERS ? SWEEP_MAX_WORKERS : n;
}

bool fperm_sweep_begin(const int* cands, int count, int size) {
  const int want = g_finder_workers.load();
  if (want <= 0 || count < 2 || size < 2 || size > SWEEP_MAX_LEVELS - 2 || count > NCANDS) return false;
  // Searches that a test times or hooks stay on the engine thread.
  if (g_finder_clock != read_tick || g_tick_source || !g_search_mem_ready.load()) return false;
  if (!sweep_workers(want)) return false;
  // The sets' reach is made on first use: all of it now, while one thread runs.
  for (int s = 0; s < NHOUSES; s++) fast_set_reach(s);
  for (int k = 0; k < count; k++) {
    s_sweep.targets[k] = g_fast_index[cands[k]];
    s_sweep.rec[k].owner.store(OWNER_NONE, std::memory_order_relaxed);
  }
  s_sweep.count = count;
  s_sweep.size = size;
  s_sweep.next.store(0, std::memory_order_relaxed);
  s_sweep.at.store(0, std::memory_order_relaxed);
  s_sweep.active.store(want < s_sweep.nworkers ? want : s_sweep.nworkers, std::memory_order_relaxed);
  s_sweep_open.store(true);
  bool sleeping;
  {
    std::lock_guard<std::mutex> lock(s_sweep.mutex);
    s_sweep.seq.fetch_add(1);
    sleeping = s_sweep.sleepers > 0;
  }
  if (sleeping) s_sweep.wake.notify_all();
  return true;
}

void fperm_sweep_end() {
  s_sweep_open.store(false);
  // Only the targets ahead of the engine thread may still be searched.
  int taken = s_sweep.next.load();
  if (taken > s_sweep.count) taken = s_sweep.count;
  for (int k = s_sweep.at.load(std::memory_order_relaxed); k < taken; k++) s_sweep.rec[k].cancel.store(1);
  for (SweepWait wait; s_sweep.busy.load() != 0;) wait.pause();
  for (int i = 0; i < s_sweep.nworkers; i++)
    for (SweepRing& ring : s_sweep.workers[i]->rings) ring.in_use.store(0, std::memory_order_relaxed);
}

// The call for target k that a worker searched: its paths reported in order
// until the call would have ended, then its end.
// Waits for the worker to leave target T, then frees its ring.
static i32 sweep_release(SweepTarget& T) {
  i32 end;
  for (SweepWait wait; (end = T.end.load(std::memory_order_acquire)) == END_NONE;) {
    T.consumed.store(T.published.load(std::memory_order_acquire), std::memory_order_release);
    wait.pause();
  }
  if (T.ring >= 0) s_sweep.workers[T.worker]->rings[T.ring].in_use.store(0, std::memory_order_release);
  return end;
}

static int sweep_replay(SweepTarget& T, int target, int size, int budget) {
  if (!begin_call(target, size, budget)) {
    T.cancel.store(1, std::memory_order_relaxed);
    sweep_release(T);
    return 0;
  }
  g_report_style = 2;
  g_fperm_new_cands = fperm_new_cands();
  int consumed = 0;
  i32 end;
  for (SweepWait wait;;) {
    end = T.end.load(std::memory_order_acquire);
    const int published = T.published.load(std::memory_order_acquire);
    if (consumed < published) {
      const FpermPath& P = s_sweep.workers[T.worker]->rings[T.ring].paths[consumed % SWEEP_RING];
      report_found(P, P.levels, P.flags);
      T.consumed.store(++consumed, std::memory_order_release);
      if (s_abort) break;
      continue;
    }
    if (end != END_NONE) break;
    // A stop for the engine ends the worker's search as it would this call.
    if (g_stop_request.load(std::memory_order_relaxed)) T.cancel.store(1, std::memory_order_relaxed);
    wait.pause();
  }
  if (s_abort) {
    // The call ended at that path: what the worker found after it is not
    // this call's.
    T.cancel.store(1, std::memory_order_relaxed);
    sweep_release(T);
    end = END_DONE;
  } else {
    publish_counts(T.steps, T.max_index, T.max_final, T.growth);
    sweep_release(T);
  }
  if (end == END_MAX_PERMS) {
    log_text("max perms!\n", 4099);
    return 0;
  }
  write_status("FPERM");
  return g_finder_max_len;
}

int fperm_sweep_call(int k, int budget) {
  s_sweep.at.store(k, std::memory_order_relaxed);
  for (int d = 1; d <= SWEEP_PREFETCH && k + d < s_sweep.count; d++) __builtin_prefetch(&s_sweep.rec[k + d]);
  SweepTarget& T = s_sweep.rec[k];
  // A worker's claim is final: only an unclaimed target needs the exchange.
  i32 owner = T.owner.load(std::memory_order_acquire);
  if (owner == OWNER_NONE && T.owner.compare_exchange_strong(owner, OWNER_ENGINE, std::memory_order_acq_rel))
    return search_fperm(s_sweep.targets[k], s_sweep.size, budget);
  return sweep_replay(T, s_sweep.targets[k], s_sweep.size, budget);
}

// ---- Reporting -------------------------------------------------------------

const char* cand_elim_text(int cand) {
  static char text[16];
  if (cand >= 0 && cand < NCANDS) {
    // "r%dc%d <> %d": every number is one digit.
    std::memcpy(text, "r0c0 <> 0", 10);
    text[1] = (char)('1' + cand_row(cand));
    text[3] = (char)('1' + cand_col(cand));
    text[8] = (char)('1' + cand_digit(cand));
  }
  return text;
}

int format_set_members(char* out, int family, int slot, const u32* bits) {
  int n = 0, len = 0;
  if (family >= 0 && family < 4) {
    out[len++] = "crna"[family];
    for (int i = fast_next_bit(bits, 0); i >= 0; i = fast_next_bit(bits, i + 1)) {
      int x = g_fast_cand[i], r = cand_row(x), c = cand_col(x);
      int v = family == 0 ? c : family == 1 ? r : family == 2 ? cand_digit(x) : box_pos_of(r, c);
      out[len++] = (char)('1' + v);
      n++;
    }
  }
  if (!n) {
    len = 0;
    out[len++] = '-';
  }
  out[len] = 0;
  if (slot >= 0 && slot < 4) g_set_member_counts[slot] = n;
  return len;
}

// " 5r1{" and its kin: the truth's house in digit-first notation.
static int truth_header(char* out, int s) {
  if (s < 81) return std::sprintf(out, " %dr%d{", s % 9 + 1, s / 9 + 1);
  if (s < 162) return std::sprintf(out, " %dc%d{", (s - 81) % 9 + 1, (s - 81) / 9 + 1);
  if (s < 243) return std::sprintf(out, " r%dc%d{", (s - 162) / 9 + 1, (s - 162) % 9 + 1);
  return std::sprintf(out, " %db%d{", (s - 243) % 9 + 1, (s - 243) / 9 + 1);
}

static const char* closing_mark(int level, int depth) {
  if (level == depth) return "}";
  int pend = g_finder_pending[level];
  if (g_report_style == 2 && pend > 2) return "} ::";
  switch (pend) {
    case 1: return "} :";
    case 2: return "} ::";
    case 3: return "} :::";
    default: return "} -";
  }
}

static void write_step_text(int target) {
  int len = std::snprintf(g_step_text, sizeof g_step_text, "%s = ", cand_elim_text(target));
  for (int M = 0; M <= g_finder_depth; M++) {
    int s = g_finder_truths[M];
    if (s < 0 || s >= NHOUSES) continue;
    const u32* S = g_fast_set_bits[s];
    FastBits g1, g2, g3;
    bool last = M == g_finder_depth;
    for (int w = 0; w < FAST_WORDS; w++) {
      g3.w[w] = last ? 0 : S[w] & s_rep_open[M].w[w];
      g1.w[w] = S[w] & s_rep_link[M].w[w] & ~g3.w[w];
      g2.w[w] = S[w] & ~g1.w[w] & ~g3.w[w];
    }
    char piece[96];
    int n = truth_header(piece, s);
    int family = s / 81;
    n += format_set_members(piece + n, family, 0, g1.w);
    piece[n++] = ',';
    n += format_set_members(piece + n, family, 1, g2.w);
    piece[n++] = ',';
    n += format_set_members(piece + n, family, 2, g3.w);
    n += std::sprintf(piece + n, "%s", closing_mark(M, g_finder_depth));
    if (len + n > STEP_TEXT_MAX) break;
    std::memcpy(g_step_text + len, piece, (size_t)n + 1);
    len += n;
  }
}

int report_path(int target, u32 flags) {
  if (g_finder_depth + 1 > g_finder_max_len) g_finder_max_len = g_finder_depth + 1;
  if (g_record_mode & RECORD_RATING) return 1;
  if (g_finder_depth > FINDER_MAX_DEPTH) {
    std::printf("!!!!!!!! nQ>=MAXQ (%d)  fixxed\n", g_finder_depth + 1);
    g_finder_depth = FINDER_MAX_DEPTH;
  }
  g_finder_truths[g_finder_depth + 1] = (i16)target;
  if (!(flags & REPORT_OWN_RESULT)) {
    g_report_elims = 1;
    g_report_assigns = 0;
    g_kill = 1;
    g_assign_count = 0;
    g_elim_list[0] = (i16)target;
    flags |= REPORT_OWN_RESULT;
  }
  if (g_finder_mode.load() > 3) log_text("methodflag>3)\n", 4099);
  write_step_text(target);
  if (g_stop_request.load()) return 1;
  if (!record_path(target, flags, g_fperm_final_perms, g_report_elims, g_report_assigns, g_fperm_growth)) return 0;
  if (g_stop_request.load() && g_path_count > 0) {
    // Stopped while recording: the half-taken path goes again.
    g_path_count--;
    g_cur_path--;
    return 1;
  }
  if (g_record_mode & RECORD_SET_STEP) g_solve_step = g_cur_path;
  return 1;
}
