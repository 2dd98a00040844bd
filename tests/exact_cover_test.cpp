#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/exact_cover_fixture.h"
#include "tests/kept_words.h"
#include "tests/search_words.h"
#include "tests/cand_index.h"

namespace {

using Key = std::array<u64, 5>;
Key key_of(const CandBits& b) { return {b.q[0], b.q[1], b.q[2], b.q[3], b.q[4]}; }

int row_set(int r, int d) { return 9 * r + d; }
int col_set(int c, int d) { return 81 + 9 * c + d; }
int cell_set(int r, int c) { return 162 + 9 * r + c; }

int holds_in(const CandBits& p, int set) {
  int n = 0;
  for (int q = 0; q < 5; q++) n += __builtin_popcountll(p.q[q] & g_set_bits[set].q[q]);
  return n;
}

std::vector<int> sorted_elims() {
  std::vector<int> v(g_elim_list, g_elim_list + g_kill);
  std::sort(v.begin(), v.end());
  return v;
}
std::vector<int> sorted_assigns() {
  std::vector<int> v(g_assign_list + 1, g_assign_list + 1 + g_assign_count);
  std::sort(v.begin(), v.end());
  return v;
}

// A grid whose only candidates are live, and its model.
static void grid_of(const std::vector<int>& live) {
  std::memset(g_grid, 0, sizeof g_grid);
  for (int c : live) g_grid[c] = 2;
  rebuild_model();
}

class ExactCover : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    reset_logic_words();
    g_ref_count = 0;
    cb_zero(g_ref_elims);
    cb_zero(g_ref_assigns);
    headless_reset();
  }
  void TearDown() override {
    g_stop_request = 1;
    g_vset_rank = 0;
    g_logic_opts = 0;
    clear_truthlink_marks();
    g_perm_head = g_perm_tail = g_perm_prev_head = g_perm_wrap = 0;
    std::memset(g_grid, 2, sizeof g_grid);
    std::memset(g_set_role, 0, sizeof g_set_role);
    reset_paths();
  }
  // Path 0 with these truths and covers; every cover allowed as a link.
  static void path_of(const std::vector<int>& truths, const std::vector<int>& covers) {
    PathRecord& p = g_paths[0];
    p.base_list = PATH_LIST_START;
    p.cover_list = PATH_LIST_START;
    p.base_count = (i16)truths.size();
    p.cover_count = (i16)covers.size();
    p.flags = 0;
    for (size_t k = 0; k < truths.size(); k++) g_base_lists[PATH_LIST_START + k] = (i16)truths[k];
    for (size_t k = 0; k < covers.size(); k++) {
      g_cover_lists[PATH_LIST_START + k] = (i16)covers[k];
      g_set_flags[covers[k]] |= SETF_COVER;
    }
  }
  // verify_sets on truths (role 1) and links (role 0x0a), links listed first.
  static i32 verify(const std::vector<int>& truths, const std::vector<int>& links, int flags,
                    const std::vector<int>& skipped = {}) {
    std::memset(g_set_role, 0, sizeof g_set_role);
    std::vector<i16> list;
    for (int l : links) {
      g_set_role[l] = 0x0a;
      list.push_back((i16)l);
    }
    for (int t : truths) {
      g_set_role[t] = 1;
      list.push_back((i16)t);
    }
    for (int s : skipped) g_set_role[s] |= 0x20;
    return verify_sets(0, list.data(), (int)list.size(), flags);
  }
  // The start of each run: path 0 of the logic, the counts a run sets, no
  // reference.
  static void fresh_run(const std::vector<int>& truths, const std::vector<int>& links, i32 max_before) {
    reset_paths();
    path_of(truths, links);
    headless_reset();
    g_dlx_perm_max = max_before;
    g_dlx_last_perms = g_last_perm_count = -5;
    cb_zero(g_ref_elims);
    cb_zero(g_ref_assigns);
  }
};

struct Oracle {
  std::set<Key> perms;
  std::vector<int> elims, assigns;
};

// Every choice of one candidate per truth that fills each truth exactly once
// and each link at most once; eliminations and assignments read off them.
Oracle brute_force(const std::vector<int>& truths, const std::vector<int>& links) {
  Oracle o;
  CandBits tf{}, lf{};
  for (int t : truths)
    for (int q = 0; q < 5; q++) tf.q[q] |= g_set_bits[t].q[q];
  for (int l : links)
    for (int q = 0; q < 5; q++) lf.q[q] |= g_set_bits[l].q[q];
  std::vector<int> pick(truths.size(), 0);
  for (;;) {
    CandBits p{};
    for (size_t t = 0; t < truths.size(); t++) {
      int b = -1;
      for (int k = 0; k <= pick[t]; k++) b = next_bit(&g_set_bits[truths[t]], b + 1);
      cb_set(p, b);
    }
    bool ok = true;
    for (int t : truths) ok = ok && holds_in(p, t) == 1;
    for (int l : links) ok = ok && holds_in(p, l) <= 1;
    if (ok) o.perms.insert(key_of(p));
    size_t t = 0;
    while (t < truths.size() && ++pick[t] == g_set_size[truths[t]]) pick[t++] = 0;
    if (t == truths.size()) break;
  }
  for (int b = 0; b < g_bit_count; b++) {
    int c = g_bit_cand[b];
    bool in_truth = cb_test(tf, b);
    if (in_truth) {
      bool seen = false, always = !o.perms.empty();
      for (const Key& k : o.perms) {
        bool has = (k[b >> 6] >> (b & 63)) & 1;
        seen = seen || has;
        always = always && has;
      }
      if (!seen) o.elims.push_back(c);
      if (always) o.assigns.push_back(c);
    } else if (cb_test(lf, b) && !o.perms.empty()) {
      // c could be true in a perm only when none of its links holds a perm candidate.
      bool possible = false;
      for (const Key& k : o.perms) {
        CandBits p{};
        for (int q = 0; q < 5; q++) p.q[q] = k[q];
        bool free = true;
        for (int l : links)
          if (cb_test(g_set_bits[l], b) && holds_in(p, l) > 0) free = false;
        possible = possible || free;
      }
      if (!possible) o.elims.push_back(c);
    }
  }
  std::sort(o.elims.begin(), o.elims.end());
  std::sort(o.assigns.begin(), o.assigns.end());
  return o;
}

std::set<Key> ring_keys() {
  std::set<Key> out;
  for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i)) out.insert(key_of(g_perm_ring[i]));
  return out;
}

// Draws below n from a fixed seed, the same on every run.
struct Lcg {
  u64 state;
  u32 operator()(u32 n) {
    state = state * 6364136223846793005ull + 1;
    return (u32)(state >> 33) % n;
  }
};

// A random grid of about 40% of the candidates and a logic on it: truths of
// one to four candidates drawn near each other, links through their
// candidates. False when the grid has too many or no candidates.
bool random_logic(Lcg& draw, std::vector<int>& truths, std::vector<int>& links) {
  std::vector<int> live;
  for (int c = 0; c < NCANDS; c++)
    if (draw(100) < 40) live.push_back(c);
  grid_of(live);
  if (g_bit_count > MAX_CANDS || g_bit_count == 0) return false;
  std::vector<int> small;
  for (int s = 0; s < NHOUSES; s++)
    if (g_set_size[s] >= 1 && g_set_size[s] <= 4) small.push_back(s);
  // Truths and links drawn near each other, so that they interact.
  int nt = 1 + (int)draw(6), nl = (int)draw(7);
  std::vector<int> foot;
  std::set<int> used;
  truths.clear();
  links.clear();
  auto add_truth = [&](int s) {
    if (g_set_size[s] < 1 || g_set_size[s] > 4 || !used.insert(s).second) return;
    truths.push_back(s);
    for (int k = 0; k < g_sets[s].live_count; k++) foot.push_back(g_sets[s].member_cands[k]);
  };
  add_truth(small[draw((u32)small.size())]);
  for (int tries = 0; (int)truths.size() < nt && tries < 40; tries++) {
    int x = foot[draw((u32)foot.size())];
    int via = g_cand_sets4[x][draw(4)];
    const SetRecord& v = g_sets[via];
    int y = v.member_cands[draw((u32)v.live_count)];
    add_truth(g_cand_sets4[y][draw(4)]);
  }
  for (int tries = 0; (int)links.size() < nl && tries < 40; tries++) {
    int s = g_cand_sets4[foot[draw((u32)foot.size())]][draw(4)];
    if (used.insert(s).second) links.push_back(s);
  }
  return true;
}

TEST_F(ExactCover, RandomLogicsMatchBruteForceOracle) {
  Lcg draw{12345};
  int checked = 0, with_elims = 0, illegal = 0;
  for (int logic = 0; logic < 400; logic++) {
    std::vector<int> truths, links;
    if (!random_logic(draw, truths, links)) continue;
    Oracle o = brute_force(truths, links);
    reset_paths();
    path_of(truths, links);
    headless_reset();
    i32 r = evaluate_path(0, 2);
    if (o.perms.empty()) {
      EXPECT_EQ(r, DLX_FAILED) << logic;
      EXPECT_EQ(headless_log_text(), "Illegal logic\n") << logic;
      EXPECT_TRUE(g_paths[0].flags & PATH_ILLEGAL);
      illegal++;
      continue;
    }
    ASSERT_EQ(r, 0) << logic;
    EXPECT_EQ(ring_keys(), o.perms) << logic;
    EXPECT_EQ(perm_count(), o.perms.size()) << logic;
    EXPECT_EQ(g_paths[0].perm_count, (i32)o.perms.size());
    EXPECT_EQ(sorted_elims(), o.elims) << logic;
    EXPECT_EQ(sorted_assigns(), o.assigns) << logic;
    EXPECT_TRUE(g_paths[0].flags & PATH_EVALUATED);
    // The same logic through verify_sets, links first: the same perms,
    // though links of at most one truth candidate build no row there.
    i32 v = verify(truths, links, 0);
    EXPECT_GE(v, 0) << logic;
    EXPECT_EQ(ring_keys(), o.perms) << logic;
    EXPECT_EQ(d_perms, (i32)o.perms.size()) << logic;
    EXPECT_EQ(sorted_elims(), o.elims) << logic;
    EXPECT_EQ(sorted_assigns(), o.assigns) << logic;
    checked++;
    if (!o.elims.empty()) with_elims++;
  }
  EXPECT_GT(checked, 300);
  EXPECT_GT(with_elims, 60);
  EXPECT_GT(illegal, 0);
}

// What a run leaves for its readers: the ring in order, the counts, the
// results and the reference taken from them.
struct RunState {
  i32 result, perms, path_perms, cans, sets;
  std::vector<Key> ring;
  std::vector<int> elims, assigns;
  Key ref_elims, ref_assigns;
  bool operator==(const RunState&) const = default;
};

RunState run_state(i32 result) {
  RunState st{result, d_perms, g_paths[0].perm_count, d_cans, d_sets, {}, sorted_elims(), sorted_assigns(),
              key_of(g_ref_elims), key_of(g_ref_assigns)};
  for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i)) st.ring.push_back(key_of(g_perm_ring[i]));
  return st;
}

// A reduction's reference run takes the perms of its first run again when
// its rows are the same, and enumerates them when a link of two or more
// truth candidates was dropped or another run came between.
TEST_F(ExactCover, AReferenceRunOverTheFirstRunsRowsLeavesWhatItsOwnRunWould) {
  Lcg draw{4242};
  int repeated = 0, changed = 0;
  for (int logic = 0; logic < 300; logic++) {
    std::vector<int> truths, links;
    if (!random_logic(draw, truths, links)) continue;
    // Links of at most one truth candidate leave no row, so dropping one
    // keeps the rows; the first of more than one changes them.
    CandBits tf{};
    for (int t : truths)
      for (int q = 0; q < 5; q++) tf.q[q] |= g_set_bits[t].q[q];
    std::vector<int> fewer = links;
    bool rows_differ = false;
    for (size_t k = 0; k < fewer.size(); k++) {
      const int in = holds_in(tf, fewer[k]);
      if (in <= 1 || k + 1 == fewer.size()) {
        rows_differ = in > 1;
        fewer.erase(fewer.begin() + (long)k);
        break;
      }
    }
    reset_paths();
    path_of(truths, links);
    if (verify(truths, links, 0) < 0) continue;
    const RunState fresh = run_state(verify(truths, fewer, VERIFY_RECORD_REF));
    if (verify(truths, links, 0) < 0) continue;
    const RunState taken = run_state(verify(truths, fewer, VERIFY_RECORD_REF | VERIFY_REPEAT));
    EXPECT_EQ(taken, fresh) << logic;
    // Another run in between: its perms are in the ring now.
    verify(truths, links, 0);
    evaluate_path(0, 2);
    EXPECT_EQ(run_state(verify(truths, fewer, VERIFY_RECORD_REF | VERIFY_REPEAT)), fresh) << logic;
    (rows_differ ? changed : repeated)++;
  }
  EXPECT_GT(repeated, 50);
  EXPECT_GT(changed, 10);
}

// Runs each random logic through the matrix and without it (run(truths,
// links, largest perm count before, flag) gives what it left) and has same()
// compare them; some perms must come in another order, some logics be illegal.
template <class Run, class Same>
void small_against_matrix(u64 seed, Run run, Same same) {
  Lcg draw{seed};
  int compared = 0, reordered = 0, illegal = 0;
  for (int logic = 0; logic < 400; logic++) {
    std::vector<int> truths, links;
    if (!random_logic(draw, truths, links)) continue;
    const i32 max_before = (i32)draw(3) * 4;
    const auto matrix = run(truths, links, max_before, 0);
    const auto small = run(truths, links, max_before, VERIFY_SMALL_RUN);
    SCOPED_TRACE(testing::Message() << "logic " << logic);
    same(small, matrix);
    compared++;
    reordered += small.ring != matrix.ring;
    illegal += matrix.result == DLX_FAILED;
  }
  EXPECT_GT(compared, 300);
  EXPECT_GT(reordered, 20);
  EXPECT_GT(illegal, 0);
}

std::vector<Key> ring_in_order() {
  std::vector<Key> ring;
  for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i)) ring.push_back(key_of(g_perm_ring[i]));
  return ring;
}

// A run of few rows without a matrix leaves what the matrix run leaves, its
// perms in another order; a repeat of it takes them again.
TEST_F(ExactCover, ASmallRunLeavesWhatTheMatrixRunWould) {
  struct End {
    i32 result;
    RunState run;
    std::vector<Key> ring;
    i32 perm_max, last_perms, last_count;
    u32 path_flags;
    std::vector<u8> marks;
    RunState repeat;
  };
  auto run = [](const std::vector<int>& truths, const std::vector<int>& links, i32 max_before, int small) {
    fresh_run(truths, links, max_before);
    End e;
    e.run = run_state(verify(truths, links, DLX_RUN_AK_CAP | small));
    e.result = e.run.result;
    e.ring = e.run.ring;
    std::sort(e.run.ring.begin(), e.run.ring.end());
    e.perm_max = g_dlx_perm_max;
    e.last_perms = g_dlx_last_perms;
    e.last_count = g_last_perm_count;
    e.path_flags = g_paths[0].flags;
    e.marks.assign(g_logic_marks, g_logic_marks + NCANDS);
    e.repeat = run_state(verify(truths, links, VERIFY_RECORD_REF | VERIFY_REPEAT));
    std::sort(e.repeat.ring.begin(), e.repeat.ring.end());
    return e;
  };
  small_against_matrix(777, run, [](const End& small, const End& matrix) {
    EXPECT_EQ(small.run, matrix.run);
    EXPECT_EQ(small.perm_max, matrix.perm_max);
    EXPECT_EQ(small.last_perms, matrix.last_perms);
    EXPECT_EQ(small.last_count, matrix.last_count);
    EXPECT_EQ(small.path_flags, matrix.path_flags);
    EXPECT_EQ(small.marks, matrix.marks);
    EXPECT_EQ(small.repeat, matrix.repeat);
  });
}

// So does an evaluation of a path, and a run after it takes nothing again.
TEST_F(ExactCover, ASmallEvaluationLeavesWhatTheMatrixEvaluationWould) {
  struct End {
    i32 result;
    PathRecord path;
    std::vector<Key> ring, sorted_ring;
    std::vector<int> elims, assigns;
    std::vector<u8> marks, roles;
    std::vector<u16> set_flags;
    i32 perm_max, last_perms, last_count, cans, sets;
    RunState after;
  };
  auto run = [](const std::vector<int>& truths, const std::vector<int>& links, i32 max_before, int small) {
    fresh_run(truths, links, max_before);
    // A kept run of other rows first: the evaluation must end it.
    verify(truths, {}, 0);
    End e;
    e.result = evaluate_path(0, 9 | small);
    e.path = g_paths[0];
    e.ring = ring_in_order();
    e.sorted_ring = e.ring;
    std::sort(e.sorted_ring.begin(), e.sorted_ring.end());
    e.elims = sorted_elims();
    e.assigns = sorted_assigns();
    e.marks.assign(g_logic_marks, g_logic_marks + NCANDS);
    e.roles.assign(g_set_role, g_set_role + NSETS);
    e.set_flags.assign(g_set_flags, g_set_flags + NSETS);
    e.perm_max = g_dlx_perm_max;
    e.last_perms = g_dlx_last_perms;
    e.last_count = g_last_perm_count;
    e.cans = d_cans;
    e.sets = d_sets;
    e.after = run_state(verify(truths, {}, VERIFY_RECORD_REF | VERIFY_REPEAT));
    return e;
  };
  small_against_matrix(9001, run, [](const End& small, const End& matrix) {
    EXPECT_EQ(small.result, matrix.result);
    EXPECT_EQ(std::memcmp(&small.path, &matrix.path, sizeof small.path), 0);
    EXPECT_EQ(small.sorted_ring, matrix.sorted_ring);
    EXPECT_EQ(small.elims, matrix.elims);
    EXPECT_EQ(small.assigns, matrix.assigns);
    EXPECT_EQ(small.marks, matrix.marks);
    EXPECT_EQ(small.roles, matrix.roles);
    EXPECT_EQ(small.set_flags, matrix.set_flags);
    EXPECT_EQ(small.perm_max, matrix.perm_max);
    EXPECT_EQ(small.last_perms, matrix.last_perms);
    EXPECT_EQ(small.last_count, matrix.last_count);
    EXPECT_EQ(small.cans, matrix.cans);
    EXPECT_EQ(small.sets, matrix.sets);
    EXPECT_EQ(small.after, matrix.after);
  });
}

struct KnownCase {
  const char* name;
  std::vector<int> live;
  std::vector<int> truths, links;
  u32 perms;
  std::vector<int> elims, assigns;
};

TEST_F(ExactCover, KnownLogicGivesItsEliminations) {
  const int d = 4;
  const KnownCase cases[] = {
      {"naked pair",
       {0, 1, 9, 10, 36, 55},
       {162, 163},
       {0, 1},
       2,
       {36, 55},
       {}},
      // Rows 1 and 5 hold digit 5 only in columns 1 and 5; row 3 loses it there.
      {"x-wing",
       {cand(0, 0, d), cand(0, 4, d), cand(4, 0, d), cand(4, 4, d), cand(2, 0, d), cand(2, 4, d),
        cand(6, 4, d), cand(2, 7, d)},
       {row_set(0, d), row_set(4, d)},
       {col_set(0, d), col_set(4, d)},
       2,
       {cand(2, 0, d), cand(2, 4, d), cand(6, 4, d)},
       {}},
      // Pivot {1,2} with pincers {1,3} and {2,3}: the cell seeing both pincers loses 3.
      {"xy-wing",
       {cand(0, 0, 0), cand(0, 0, 1), cand(0, 3, 0), cand(0, 3, 2), cand(3, 0, 1), cand(3, 0, 2),
        cand(3, 3, 2), cand(3, 3, 5)},
       {cell_set(0, 0), cell_set(0, 3), cell_set(3, 0)},
       {row_set(0, 0), col_set(0, 1), row_set(3, 2), col_set(3, 2)},
       4,
       {cand(3, 3, 2)},
       {}},
      // A cell whose only other digit is taken by the row: forced.
      {"forced single",
       {cand(0, 0, 0), cand(0, 0, 1), cand(0, 1, 1), cand(0, 2, 1)},
       {cell_set(0, 0), cell_set(0, 1)},
       {row_set(0, 1)},
       1,
       {cand(0, 0, 1), cand(0, 2, 1)},
       {cand(0, 0, 0), cand(0, 1, 1)}},
  };
  for (const KnownCase& k : cases) {
    SCOPED_TRACE(k.name);
    grid_of(k.live);
    reset_paths();
    path_of(k.truths, k.links);
    ASSERT_EQ(evaluate_path(0, 0), 0);
    EXPECT_EQ(perm_count(), k.perms);
    EXPECT_EQ(d_perms, (i32)k.perms);
    EXPECT_EQ(g_last_perm_count, (i32)k.perms);
    EXPECT_EQ(g_dlx_last_perms, (i32)k.perms);
    EXPECT_EQ(sorted_elims(), k.elims);
    EXPECT_EQ(sorted_assigns(), k.assigns);
    Oracle o = brute_force(k.truths, k.links);
    EXPECT_EQ(o.elims, k.elims);
    EXPECT_EQ(o.perms.size(), k.perms);
  }
}

TEST_F(ExactCover, EvaluationFillsThePathRecord) {
  grid_of({0, 1, 9, 10, 36, 55});
  path_of({162, 163}, {0, 1});
  ASSERT_EQ(evaluate_path(0, 2), 0);
  const PathRecord& p = g_paths[0];
  EXPECT_EQ(p.perm_count, 2);
  EXPECT_EQ(p.elim_count, 2);
  EXPECT_EQ(p.eval_values[0], 2);  // both covers filled by every perm
  EXPECT_EQ(p.eval_values[1], 2);
  EXPECT_EQ(p.eval_values[2], 4);
  EXPECT_EQ(p.flags, PATH_EVALUATED | PATH_ELIMINATES);
  EXPECT_EQ(g_set_role[162], 1);
  EXPECT_EQ(g_set_role[0], 0x0a);
}

TEST_F(ExactCover, ReevaluationStartsFromAClearRecord) {
  grid_of({0, 1, 9, 10, 36, 55});
  path_of({162, 163}, {0, 1});
  // Results of an earlier evaluation that this logic no longer gives.
  PathRecord& p = g_paths[0];
  p.flags = PATH_ILLEGAL | 0x10000;
  p.elim_count = 77;
  p.class_code = 12;
  g_set_flags[300] = SETF_ALWAYS_FILLED | SETF_SELECTED;
  g_stop_request = 1;
  ASSERT_EQ(reevaluate_path(0, 2), 0);
  EXPECT_EQ(g_stop_request.load(), 0);
  EXPECT_EQ(p.flags, PATH_EVALUATED | PATH_ELIMINATES | 0x10000);
  EXPECT_EQ(p.elim_count, 2);
  EXPECT_EQ(p.class_code, -1);
  EXPECT_EQ(g_set_flags[300], SETF_SELECTED);
}

TEST_F(ExactCover, PathWithoutTruthsIsOnlyMarkedEvaluated) {
  grid_of({0, 1});
  path_of({}, {0});
  g_paths[0].flags = PATH_KEEP;
  EXPECT_EQ(evaluate_path(0, 9), (i32)(PATH_KEEP | PATH_EVALUATED));
  EXPECT_EQ(verify_sets(0, nullptr, 0, 0), VERIFY_EMPTY);
}

TEST_F(ExactCover, MarkModeMarksTruthAndLinkCandidates) {
  grid_of({0, 1, 9, 10, 36, 55});
  path_of({162, 163}, {0, 1});
  g_view_opts = VIEW_MARK_LOGIC;
  ASSERT_EQ(evaluate_path(0, 1), 0);
  EXPECT_EQ(g_logic_marks[0] & 0x30, 0x30);    // truth and link
  EXPECT_EQ(g_logic_marks[5] & 0x30, 0x20);    // r1c1 digit 6: truth only
  EXPECT_EQ(g_logic_marks[36] & 0x31, 0x11);   // link, eliminated
  EXPECT_EQ(g_logic_marks[cand(0, 8, 1)], 0x19);  // removed, eliminated again
}

TEST_F(ExactCover, IllegalLogicMessages) {
  // The only candidate of a truth is assumed false.
  grid_of({0, 1, 9});
  set_truthlink_mark(9, -1);
  path_of({163}, {});
  g_paths[0].flags = 0;
  EXPECT_EQ(evaluate_path(0, 9), DLX_FAILED);
  EXPECT_EQ(headless_log_text(), "Illegal logic\n");
  EXPECT_EQ(headless_log()[0].flags, 4100);
  EXPECT_EQ(g_paths[0].flags, PATH_ILLEGAL);
  EXPECT_STREQ(g_path_names[0], "Illegal Logic");
  EXPECT_STREQ(g_logic_name, "Illegal Logic");
  EXPECT_EQ(g_dlx_false_hits, 1);
  EXPECT_EQ(g_logic_marks[9] & 3, 3);
  headless_reset();
  EXPECT_EQ(verify({163}, {}, 0), DLX_FAILED);
  EXPECT_EQ(headless_log_text(), "Illegal Logic\n");
  EXPECT_EQ(g_dlx_last_perms, 0);
}

TEST_F(ExactCover, BadAssumptionMessages) {
  // Two candidates of one cell both assumed true.
  grid_of({0, 1, 9, 10});
  set_truthlink_mark(0, 1);
  set_truthlink_mark(1, 1);
  path_of({162, 163}, {0});
  EXPECT_EQ(evaluate_path(0, 9), DLX_FAILED);
  EXPECT_EQ(headless_log_text(), "Bad Assumption\n");
  EXPECT_EQ(g_paths[0].flags, PATH_BAD_ASSUMPTION);
  headless_reset();
  EXPECT_EQ(verify({162, 163}, {0}, 0), DLX_FAILED);
  EXPECT_EQ(headless_log_text(), "Bad assumption\n");
}

TEST_F(ExactCover, TrueAssumptionIsForced) {
  grid_of({0, 1, 9, 10});
  set_truthlink_mark(1, 1);
  path_of({162, 163}, {0, 1});
  ASSERT_EQ(evaluate_path(0, 0), 0);
  EXPECT_EQ(perm_count(), 1u);
  EXPECT_EQ(sorted_assigns(), (std::vector<int>{1, 9}));
}

TEST_F(ExactCover, SlackColumnsAndStrongLinks) {
  // Link row 1 digit 1 holds only r1c1's candidate, which lies in the truth.
  grid_of({0, 1, cand(5, 5, 3)});
  path_of({162}, {row_set(0, 0), row_set(5, 3)});
  ASSERT_EQ(evaluate_path(0, 0), 0);
  EXPECT_EQ(perm_count(), 2u);  // the link may stay empty
  g_logic_opts = LOGIC_STRONG_LINKS;
  ASSERT_EQ(evaluate_path(0, 0), 0);
  EXPECT_EQ(perm_count(), 1u);  // now it must be filled
  EXPECT_EQ(sorted_assigns(), (std::vector<int>{0}));
  EXPECT_EQ(sorted_elims(), (std::vector<int>{1}));
}

TEST_F(ExactCover, VirtualSetDropsPermsWithTooFewOfItsCandidates) {
  grid_of({0, 1, 9, 10});
  g_grid[0] |= GRID_TRUE;
  g_grid[9] |= GRID_TRUE;
  rebuild_model();
  ASSERT_EQ(g_vset_count, 2);
  path_of({162, 163}, {});
  g_logic_opts = LOGIC_USE_VSET;
  const struct {
    u32 rank;
    u32 perms;
  } rows[] = {{0, 4}, {1, 3}, {2, 1}};
  for (const auto& row : rows) {
    g_vset_rank = row.rank;
    ASSERT_EQ(evaluate_path(0, 0), 0) << row.rank;
    EXPECT_EQ(perm_count(), row.perms) << row.rank;
    EXPECT_EQ(d_perms, (i32)row.perms) << row.rank;
  }
  // As a truth of rank 2 the virtual set must hold two true candidates.
  g_vset_rank = 2;
  path_of({162, 163, SET_V1}, {});
  ASSERT_EQ(evaluate_path(0, 0), 0);
  EXPECT_EQ(perm_count(), 1u);
  EXPECT_EQ(sorted_assigns(), (std::vector<int>{0, 9}));
}

TEST_F(ExactCover, VerifyAgainstTheReference) {
  grid_of({0, 1, 9, 10, 36, 55});
  ASSERT_EQ(verify({162, 163}, {0, 1}, VERIFY_RECORD_REF), (i32)PATH_ELIMINATES);
  EXPECT_EQ(g_ref_count, 2);
  EXPECT_TRUE(cb_test(g_ref_elims, g_cand_bit[36]));
  EXPECT_TRUE(cb_test(g_ref_elims, g_cand_bit[55]));
  // Without the second truth, 55 can be true: the reference does not hold.
  EXPECT_EQ(verify({162, 163}, {0, 1}, VERIFY_CHECK_REF, {163}), DLX_RESULT_CONFLICT);
  // The full logic still proves it.
  EXPECT_EQ(verify({162, 163}, {0, 1}, VERIFY_CHECK_REF), (i32)PATH_ELIMINATES);
  // Truths outside the links.
  EXPECT_EQ(verify({162, 163}, {0}, VERIFY_REQUIRE_COVER | VERIFY_CHECK_REF), VERIFY_NOT_COVERED);
}

TEST_F(ExactCover, StoppedEvaluationIsReportedAsStopped) {
  grid_of({0, 1, 9, 10, 36, 55});
  path_of({162, 163}, {0, 1});
  g_stop_request = 1;
  EXPECT_EQ(evaluate_path(0, 9), 1);
  EXPECT_EQ(g_paths[0].flags & PATH_EVALUATED, 0u);
  EXPECT_EQ(verify({162, 163}, {0, 1}, 0), 1);
  EXPECT_EQ(headless_log_text(), "");
}

// Seven empty cells: 9^7 perms, so the capped run stops at 800,000.
TEST_F(ExactCover, AkMaxFillStopsTheCappedRun) {
  std::vector<int> live, truths;
  for (int c = 0; c < 7; c++) {
    truths.push_back(cell_set(c, c));
    for (int d = 0; d < 9; d++) live.push_back(cand(c, c, d));
  }
  grid_of(live);
  testing::internal::CaptureStdout();
  EXPECT_EQ(verify(truths, {}, DLX_RUN_AK_CAP), DLX_RESULT_LIMIT);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "DLX_run: AK_MAXFILL over! perms=800000\nERROR 5!");
  EXPECT_EQ(headless_log_text(), "AK_MAXFILL!\n");
  EXPECT_EQ(headless_log()[0].flags, 4099);
  EXPECT_EQ(d_perms, AK_MAXFILL);
  EXPECT_EQ(perm_count(), (u32)AK_MAXFILL);
  EXPECT_EQ(g_paths[0].flags, PATH_DLX_LIMIT);
  EXPECT_GE(g_dlx_perm_max, AK_MAXFILL);

  headless_reset();
  path_of(truths, {});
  testing::internal::CaptureStdout();
  EXPECT_EQ(evaluate_path(0, DLX_RUN_AK_CAP), DLX_FAILED);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "DLX_run: AK_MAXFILL over! perms=800000\n");
  EXPECT_EQ(headless_log_text(), "AK_MAXFILL!\nDLX A limit\n");
  EXPECT_EQ(g_paths[0].flags, PATH_DLX_LIMIT | PATH_EVALUATED);
}

// Eight isolated cells in a path: left out, so the evaluation ends as a limit.
TEST_F(ExactCover, IsolatedTruthsOfALargePathAreLeftOut) {
  std::vector<int> live, truths;
  for (int c = 0; c < 8; c++) {
    truths.push_back(cell_set(c, c));
    for (int d = 0; d < 9; d++) live.push_back(cand(c, c, d));
  }
  grid_of(live);
  path_of(truths, {});
  EXPECT_EQ(evaluate_path(0, 0), DLX_FAILED);
  EXPECT_EQ(headless_log_text(), "");
  EXPECT_EQ(g_paths[0].flags, PATH_DLX_LIMIT | PATH_EVALUATED);
  EXPECT_EQ(d_sets, 0);
}

// Of eight two-digit cells only the two joined by a cover stay in the matrix.
TEST_F(ExactCover, IsolatedTruthsDoNotMultiplyThePerms) {
  std::vector<int> live = {cand(0, 0, 0), cand(0, 0, 1), cand(0, 1, 0), cand(0, 1, 1)};
  std::vector<int> truths = {cell_set(0, 0), cell_set(0, 1)};
  for (int i = 2; i < 8; i++) {
    live.push_back(cand(i, i, 0));
    live.push_back(cand(i, i, 1));
    truths.push_back(cell_set(i, i));
  }
  grid_of(live);
  path_of(truths, {row_set(0, 0)});
  ASSERT_EQ(evaluate_path(0, 0), 0);
  EXPECT_EQ(perm_count(), 3u);
  EXPECT_EQ(d_sets, 3);
  EXPECT_EQ(g_paths[0].eval_values[2], 4);
  // With seven truths every cell takes part.
  truths.pop_back();
  live.resize(live.size() - 2);
  grid_of(live);
  path_of(truths, {row_set(0, 0)});
  ASSERT_EQ(evaluate_path(0, 0), 0);
  EXPECT_EQ(perm_count(), 3u * 32u);
}

// Eight empty cells: 9^8 perms pass the ring's limit (slow: 8.4 million perms).
TEST_F(ExactCover, SlowMaxPermsStopsTheRun) {
  std::vector<int> live, truths;
  for (int c = 0; c < 8; c++) {
    truths.push_back(cell_set(c, c));
    for (int d = 0; d < 9; d++) live.push_back(cand(c, c, d));
  }
  grid_of(live);
  testing::internal::CaptureStdout();
  EXPECT_EQ(verify(truths, {}, 0), DLX_FAILED);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "d_perms=8388607 MAXPERMS=8388608  count=8388607\n");
  EXPECT_EQ(headless_log_text(), "PERM limit!\n");
  EXPECT_EQ(g_paths[0].flags, PATH_DLX_LIMIT);
  EXPECT_EQ(perm_count(), 8388607u);
}

TEST_F(ExactCover, CoverCounts) {
  const int d = 4;
  grid_of({cand(0, 0, d), cand(0, 4, d), cand(4, 0, d), cand(4, 4, d), cand(2, 0, d),
           cand(2, 4, d), cand(0, 7, d), cand(7, 7, d)});
  const i16 truths[] = {(i16)row_set(0, d), (i16)row_set(4, d)};
  const i16 covers[] = {(i16)col_set(0, d), (i16)col_set(4, d), (i16)col_set(7, d),
                        (i16)(box_of(0, 0) * 9 + 243 + d)};
  for (i16 c : covers) g_set_flags[c] |= SETF_COVER;
  // Row 1 holds a third candidate in column 8, so three covers are needed.
  EXPECT_EQ(count_set_covers(truths, 2, covers, 4, 1), 3);
  EXPECT_EQ(g_cover_sol_count, 1);  // b1 would cover r1c1 twice
  EXPECT_EQ(g_dlx_depth_limit, 0);
  EXPECT_EQ(count_set_covers(truths, 2, covers, 4, 0), 0);  // depth 2 is too short
  EXPECT_EQ(g_cover_sol_count, 0);
  // A cover that is not allowed as a link takes no part.
  g_set_flags[covers[2]] &= (u16)~SETF_COVER;
  EXPECT_EQ(count_set_covers(truths, 2, covers, 4, 4), 0);
  EXPECT_EQ(g_cover_sol_count, 0);
  std::memset(g_set_flags, 0, sizeof g_set_flags);
  EXPECT_EQ(count_set_covers(truths, 2, covers, 4, 4), 0);
  EXPECT_EQ(g_cover_sol_count, 0);
  EXPECT_EQ(g_cover_min_len, 999);
  // Through a path: the x-wing alone.
  grid_of({cand(0, 0, d), cand(0, 4, d), cand(4, 0, d), cand(4, 4, d), cand(2, 0, d)});
  path_of({row_set(0, d), row_set(4, d)}, {col_set(0, d), col_set(4, d)});
  EXPECT_EQ(count_path_covers(0, 0), 2);
  EXPECT_EQ(g_cover_sol_count, 1);
  EXPECT_EQ(g_set_role[col_set(0, d)], ROLE_LINK_ROW | ROLE_COLUMN);
}

TEST_F(ExactCover, AlsCoverSolutionsKeepOnlyThoseWithAnAls) {
  // Mask: r1c1 {1,2} and r1c2 {1,2}.
  grid_of({0, 1, 9, 10, 36});
  CandBits mask{};
  for (int c : {0, 1, 9, 10}) cb_set(mask, g_cand_bit[c]);
  // ALS 700 is the two cells; ALS 5 is r1c1 alone.
  cb_zero(g_als_bits[700]);
  for (int c : {0, 1, 9, 10}) cb_set(g_als_bits[700], g_cand_bit[c]);
  cb_zero(g_als_bits[5]);
  for (int c : {0, 1}) cb_set(g_als_bits[5], g_cand_bit[c]);
  const i16 sets[] = {162, 163, 0};  // set 0 reaches outside the mask (r1c5)
  const i16 als[] = {700, 5};
  EXPECT_EQ(dlx_als_covers(&mask, sets, 3, als, 2), 2);
  EXPECT_EQ(g_cover_sol_count, 2);
  EXPECT_EQ(g_cover_min_len, 1);
  std::set<std::vector<int>> got;
  for (int k = 0; k < 2; k++) {
    std::vector<int> items(g_als_sol_start[k], g_als_sol_start[k] + g_als_sol_len[k]);
    std::sort(items.begin(), items.end());
    got.insert(items);
  }
  EXPECT_EQ(got, (std::set<std::vector<int>>{{700 | ALS_ITEM_FLAG}, {163, 5 | ALS_ITEM_FLAG}}));
  EXPECT_EQ((700 | ALS_ITEM_FLAG) & ~ALS_ITEM_FLAG, 700);
  // Sets alone are never kept.
  EXPECT_EQ(dlx_als_covers(&mask, sets, 2, als, 0), 0);
  EXPECT_EQ(g_cover_min_len, 2);
}

TEST_F(ExactCover, SlackColumnsNeverIndexTheCandidateMaps) {
  // A link with nothing inside the truths: only its slack column.
  grid_of({0, 1, cand(5, 5, 3), cand(5, 6, 3)});
  path_of({162}, {row_set(5, 3)});
  ASSERT_EQ(evaluate_path(0, 0), 0);
  EXPECT_EQ(perm_count(), 2u);
  EXPECT_EQ(d_cans, 3);
  EXPECT_EQ(g_dlx_col_cand[2], -1);
  EXPECT_EQ(g_kill, 0);
  EXPECT_EQ(g_assign_count, 0);
}

TEST_F(ExactCover, RowAddFailuresLogTheirLine) {
  grid_of({0, 1, 2, 9, 10});
  struct Case {
    const char* name;
    int rows, cols, set, kind;
    bool predeclare_row;
    const char* log;
  } cases[] = {
      {"rows full", 1, 8, 162, DLX_KIND_TRUTH, false, ""},
      {"columns reach the capacity", 4, 3, 162, DLX_KIND_TRUTH, false, "Bdlxadd\n"},
      {"row refused", 4, 8, 162, DLX_KIND_TRUTH, true, "DLX:decl row\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless_reset();
    dlx_begin(1);
    g_dlx_stamp++;
    d_rows = c.rows;
    d_cols = c.cols;
    DlxMatrix* m = dlx_new(d_rows, d_cols);
    ASSERT_NE(m, nullptr);
    if (c.predeclare_row) {
      ASSERT_EQ(dlx_decl_row(m, 1, 1), 0);
    }
    EXPECT_EQ(dlx_add_set(m, c.set, c.kind), 1);
    EXPECT_EQ(headless_log_text(), c.log);
    EXPECT_EQ(d_sets, 0);
    dlx_free(m);
  }
  // The virtual set as a link is only noted.
  g_grid[0] |= GRID_TRUE;
  rebuild_model();
  headless_reset();
  dlx_begin(1);
  g_dlx_stamp++;
  d_rows = 4;
  d_cols = 8;
  DlxMatrix* m = dlx_new(d_rows, d_cols);
  cb_set(g_truth_footprint, g_cand_bit[0]);
  EXPECT_EQ(dlx_add_set(m, SET_V1, DLX_KIND_LINK), 0);
  EXPECT_EQ(headless_log_text(), "DLX with VSET link\n");
  EXPECT_EQ(headless_log()[0].flags, 4099);
  EXPECT_EQ(d_sets, 1);
  EXPECT_EQ(d_cans, 1);
  dlx_free(m);
}

// n one-candidate cells, each coverable by its cell set or by an ALS of the
// same cell: 2^n solutions, all but one with an ALS.
static void single_cells(int n, CandBits* mask, std::vector<i16>* sets, std::vector<i16>* als) {
  std::vector<int> live;
  for (int i = 0; i < n; i++) live.push_back(cand(i / 9, i % 9, 0));
  std::memset(g_grid, 0, sizeof g_grid);
  for (int c : live) g_grid[c] = 2;
  rebuild_model();
  cb_zero(*mask);
  for (int i = 0; i < n; i++) {
    int b = g_cand_bit[live[i]];
    cb_set(*mask, b);
    cb_zero(g_als_bits[i]);
    cb_set(g_als_bits[i], b);
    sets->push_back((i16)cell_set(i / 9, i % 9));
    als->push_back((i16)i);
  }
}

TEST_F(ExactCover, AlsCoverStorageLimits) {
  CandBits mask;
  std::vector<i16> sets, als;
  single_cells(12, &mask, &sets, &als);
  EXPECT_EQ(dlx_als_covers(&mask, sets.data(), 12, als.data(), 12), MAX_ALS_SOLS);
  EXPECT_EQ(headless_log_text(), "limiting dlx\n");
  EXPECT_EQ(headless_log()[0].flags, 4096);
  EXPECT_EQ(g_als_sol_start[MAX_ALS_SOLS - 1], g_als_sol_items + 12 * (MAX_ALS_SOLS - 1));
  headless_reset();
  sets.clear();
  als.clear();
  single_cells(17, &mask, &sets, &als);
  // 2,941 solutions of 17 items fill the store exactly.
  EXPECT_EQ(dlx_als_covers(&mask, sets.data(), 17, als.data(), 17), 2941);
  EXPECT_EQ(headless_log_text(), "MAX_ASOLLEN\n");
  EXPECT_EQ(headless_log()[0].flags, 4099);
  EXPECT_EQ(g_cover_min_len, 17);
}

}  // namespace

namespace {

// The ring in order, the eliminations and assignments in list order, all
// folded into one hash.
u64 ring_hash(u64 h) {
  auto mix = [&h](u64 v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (u32 i = g_perm_head; i != g_perm_tail; i = perm_next(i))
    for (int q = 0; q < CANDBITS_QWORDS; q++) mix(g_perm_ring[i].q[q]);
  mix((u64)d_perms);
  mix((u64)g_kill);
  for (int k = 0; k < g_kill; k++) mix((u64)g_elim_list[k]);
  mix((u64)g_assign_count);
  for (int k = 1; k <= g_assign_count; k++) mix((u64)g_assign_list[k]);
  return h;
}


}  // namespace

TEST_F(ExactCover, RingKeepsItsOrderOnFixedLogics) {
  struct Case {
    const char* name;
    std::vector<int> widths;
    u64 hash;
  };
  const Case diagonals[] = {
      {"1,024", {4, 4, 4, 4, 4}, 0xf4eb76521ebfae81ull},
      {"102,400", {4, 4, 4, 4, 4, 4, 5, 5}, 0xf7828d996cda7c01ull},
  };
  for (const Case& c : diagonals) {
    diagonal_logic(c.widths);
    ASSERT_EQ(evaluate_path(0, 9), 0) << c.name;
    EXPECT_EQ(ring_hash(1469598103934665603ull), c.hash) << c.name;
  }
  // Random logics near each other, the ring of each folded in turn.
  Lcg draw{2027};
  u64 h = 1469598103934665603ull;
  int evaluated = 0;
  for (int logic = 0; logic < 300; logic++) {
    std::vector<int> live;
    for (int c = 0; c < NCANDS; c++)
      if (draw(100) < 45) live.push_back(c);
    grid_of(live);
    if (g_bit_count > MAX_CANDS || g_bit_count == 0) continue;
    std::vector<int> truths, covers;
    int nt = 2 + (int)draw(7), nc = (int)draw(9);
    int r0 = (int)draw(9), d0 = (int)draw(9);
    for (int k = 0; k < nt; k++)
      truths.push_back(k % 2 ? col_set((r0 + k) % 9, d0) : row_set((r0 + k) % 9, d0));
    for (int k = 0; k < nc; k++) covers.push_back(243 + 9 * (int)draw(9) + d0);
    std::sort(covers.begin(), covers.end());
    covers.erase(std::unique(covers.begin(), covers.end()), covers.end());
    std::vector<int> kept;
    for (int s : covers)
      if (std::find(truths.begin(), truths.end(), s) == truths.end()) kept.push_back(s);
    reset_paths();
    path_of(truths, kept);
    std::memset(g_set_role, 0, sizeof g_set_role);
    i32 r = evaluate_path(0, 2);
    h ^= (u64)(u32)r;
    h *= 1099511628211ull;
    if (r == 0) {
      h = ring_hash(h);
      evaluated++;
    }
  }
  EXPECT_EQ(h, 0x11aa901083659c29ull);
  EXPECT_GT(evaluated, 50);
}
