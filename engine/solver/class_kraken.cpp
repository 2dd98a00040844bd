// Kraken logic: a chain or fish hanging on one extra truth of three
// candidates, the kraken loop of rank 1 and the kraken end chain of rank 2.
#include "engine/search/perms.h"
#include "engine/solver/class_work.h"

// Matches the pattern in g_cs against kraken shapes; each naming function returns 1 after setting
// a name through class_name and 0 when nothing fits. Two of them depend on
// single_truth_cover_test, which checks how the elimination candidates meet the links and stores
// its answer in g_cs.stc_result behind a bit of g_class_work, so WORK_STC has to be clear before a
// new pattern is classified. class_kraken_set works from neighbour and cover counts instead.
int single_truth_cover_test() {
  ClassStats& s = g_cs;
  if (g_class_work & WORK_STC) return s.stc_result;
  // The bit goes up before the result exists, so each failure below must reach the shared store at
  // the end; an early return would hand the next caller a stale stc_result.
  g_class_work |= WORK_STC;
  int r = 1;
  if (s.truths < 3 || s.rank <= 0 || g_kill > 3) {
    r = 0;
  } else {
    for (int k = 0; k < g_kill && r; k++) {
      int x = g_elim_list[k];
      if (x < 0 || x >= NCANDS) {
        r = 0;
        break;
      }
      int links[4], n = 0, joining = 0;
      for (int j = 0; j < 4; j++) {
        int S = g_cands[x].sets[j];
        if (!(class_set_flags[S] & CSF_LINK)) continue;
        links[n++] = S;
        if (class_set_flags[S] & CSF_JOINS_TRUTHS) joining++;
      }
      // x must lie in exactly two links, with just one of them flagged as joining truths.
      if (n != 2 || joining != 1) {
        r = 0;
        break;
      }
      for (int q = 0; q < CANDBITS_QWORDS; q++)
        if (g_set_bits[links[0]].q[q] & g_set_bits[links[1]].q[q] & s.truth_cands.q[q]) r = 0;
    }
  }
  s.stc_result = (u8)r;
  return r;
}

int class_kraken_set() {
  class_trace("class_kraken_set");
  const ClassStats& s = g_cs;
  const int n = s.truths;
  // Only one truth may branch: with n = 5, four truths have two neighbours and one has three.
  if (!(n == s.neighbour_hist[2] + 1 && s.neighbour_hist[3] == 1)) return 0;
  int kraken = -1;
  for (int i = 0; i < g_class_truth_count && i < n; i++)
    if (g_set_size[g_class_truths[i]] == 3) {
      kraken = g_class_truths[i];
      break;
    }
  if (kraken < 0 || kraken >= NHOUSES) return 0;
  static const char* const WORD[4] = {"Row", "Column", "Cell", "Box"};
  static const int IDS[4] = {169, 170, 172, 171};
  int f = set_family(kraken);
  if (s.rank == 1) {
    if (s.elim_cover_max != 2) return 0;
    get_fins(6);
    if (s.fins_possible && s.fins_found) {
      if (s.digits < 2)
        class_name(195, "%s", "Finned 1-Digit Chain");
      else
        class_name(194, "%s", "Finned Chain");
    } else {
      class_name(IDS[f], "Kraken %s, Loop", WORD[f]);
    }
    return 1;
  }
  if (s.rank == 2 && s.elim_cover_max == 3) {
    class_name(IDS[f], "Kraken %s, 3-Way Overlap", WORD[f]);
    return 1;
  }
  return 0;
}

int class_r1_kraken() {
  class_trace("class_r1_kraken");
  const ClassStats& s = g_cs;
  const u8* nh = s.neighbour_hist;
  if (nh[1] != 0 || s.truths != nh[2] + 1 || nh[3] != 1 || s.link_cover_hist[1] == 0) return 0;
  if (!single_truth_cover_test()) return 0;
  class_name(173, "%s", "Kraken Loop");
  g_class_flags |= CLASS_COMPLEX;
  return 1;
}

int class_r2_kraken() {
  class_trace("class_r2_kraken");
  const ClassStats& s = g_cs;
  if (!single_truth_cover_test()) return 0;
  if (s.elim_cover_max == 3) {
    class_name(196, "%s", "Kraken End Chain, 3-Way Overlap");
    return 1;
  }
  if (s.elim_cover_max == 2 && s.rank >= s.elim_cover_min && s.extra_cover) {
    class_name(173, "%s", "Kraken End Chain, reduced");
    return 1;
  }
  return 0;
}
