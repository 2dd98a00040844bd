// FPERM's final evaluation of a complete path: its truths enumerated again
// without the target, and the result reported or handed over.
#include <cstring>

#include "engine/search/fperm_work.h"
#include "engine/search/perms.h"

// The ring of the final evaluation. Zeroed storage: pages are only made
// resident as perms are written.
static FastBits s_ring_cands[FPERM_TABLE_SIZE];
static FastBits s_ring_kills[FPERM_TABLE_SIZE];

void fperm_attach_ring(FpermWork& W) {
  W.ring_cands = s_ring_cands;
  W.ring_kills = s_ring_kills;
}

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

// The truth list enumerated again without assuming x: the perms' common
// kills are the eliminations, their common candidates the assignments.
void fperm_final(FpermWork& W) {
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
