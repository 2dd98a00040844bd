#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/search/chaos_search.h"
#include "headless/headless_host.h"
#include "tests/search_words.h"
#include "tests/test_puzzle.h"
#include "tests/kept_words.h"

namespace {

// kSolution with 36 cells blanked: unique, and easy enough that every
// search stays small.
std::string easy_puzzle() {
  std::string p = kSolution;
  for (int i = 0; i < 81; i++)
    if ((i * 7 + i / 9) % 9 < 4) p[i] = '0';
  return p;
}

bool true_in_solution(int cand) { return kSolution[cand / 9] - '1' == cand % 9; }

class ChaosSearch : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    g_chaos_opts = 0;
    g_chaos_mode = CHAOS_MODE_SCAN;
    g_chaos_retrace_nodes = CHAOS_ALL_NODES;
    g_chaos_set_bound = CHAOS_DEFAULT_SET_BOUND;
    reset_search_words();
  }
  void TearDown() override {
    g_stop_request = 1;
    g_chaos_flags = 0;
    g_chaos_opts = 0;
    g_perm_head = g_perm_tail = g_perm_prev_head = g_perm_wrap = 0;
    reset_paths();
  }
  static void load(const std::string& givens) {
    std::memset(g_grid, 0, sizeof g_grid);
    load_givens(givens.c_str());
    std::memset(g_solution, 0, sizeof g_solution);
    for (int i = 0; i < 81; i++) g_solution[i] = (char)(kSolution[i] - '0');
    rebuild_model();
  }
  // The first house set with live candidates from which a set search finds
  // something; -1 when none does.
  static int first_found(int from) {
    for (int s = from; s < NHOUSES; s++) {
      if (!g_set_size[s]) continue;
      if (set_search(s, 0) == CHAOS_FOUND) return s;
    }
    return -1;
  }
};

TEST_F(ChaosSearch, SetSearchCodes) {
  load(easy_puzzle());
  int start = -1;
  for (int s = 0; s < NHOUSES && start < 0; s++)
    if (g_set_size[s] >= 2) start = s;
  ASSERT_GE(start, 0);
  struct Case {
    const char* what;
    u32 flags;
    int set_bound;
    int stop;
    int code;
  } cases[] = {
      {"set limit 0", CHAOS_SET_LIMIT, 288, 0, CHAOS_SET_LIMIT_HIT},
      {"set bound 0", CHAOS_SET_BOUND, 0, 0, CHAOS_SET_BOUND_HIT},
      {"stop request", 0, 288, 1, CHAOS_STOPPED},
  };
  for (const Case& c : cases) {
    g_chaos_flags = c.flags;
    g_chaos_max_sets = 0;
    g_chaos_set_bound = c.set_bound;
    g_stop_request = c.stop;
    EXPECT_EQ(set_search(start, 0), c.code) << c.what;
    EXPECT_EQ(g_chaos_cur_sets[0], start) << c.what;
  }
  g_stop_request = 0;
  g_chaos_flags = 0;
  load(kSolution);
  EXPECT_EQ(g_live_set_count, 0);
  EXPECT_EQ(set_search(0, 0), CHAOS_NOTHING);
}

TEST_F(ChaosSearch, SetSearchResultsAgreeWithTheSolution) {
  load(easy_puzzle());
  int found = 0;
  for (int s = 0; s < NHOUSES && found < 6; s++) {
    if (g_set_size[s] < 2) continue;
    if (set_search(s, 0) != CHAOS_FOUND) continue;
    found++;
    EXPECT_EQ(g_chaos_cur_sets[0], s);
    EXPECT_GE(g_chaos_steps, 0);
    EXPECT_LE(g_chaos_elim_count, CHAOS_MAX_ELIMS);
    for (int b = 0; b < g_bit_count; b++) {
      if (cb_test(g_chaos_elim_mask, b)) {
        EXPECT_FALSE(true_in_solution(g_bit_cand[b])) << s;
      }
      if (g_chaos_assign_count && cb_test(g_chaos_assign_mask, b)) {
        EXPECT_TRUE(true_in_solution(g_bit_cand[b])) << s;
      }
    }
    int target = g_chaos_kind == 0 ? g_chaos_elim_count : g_chaos_assign_count;
    EXPECT_EQ(g_chaos_target, target);
  }
  EXPECT_GT(found, 0);
}

TEST_F(ChaosSearch, CandidateSearchRefutesAFalseCandidateAndScoresIt) {
  EXPECT_EQ(chaos_cand_score(12345, 7), 130);
  EXPECT_EQ(chaos_cand_score(0, 3), 3);
  EXPECT_EQ(chaos_cand_score(99999, 10), CHAOS_SCORE_MAX);

  load(easy_puzzle());
  int bit = -1;
  for (int b = 0; b < g_bit_count && bit < 0; b++)
    if (!true_in_solution(g_bit_cand[b])) bit = b;
  ASSERT_GE(bit, 0);
  int cand = g_bit_cand[bit];
  clear_cand_scores();
  ASSERT_EQ(cand_search(bit, 0, 0), CHAOS_FOUND);
  EXPECT_EQ(g_chaos_target, 1);
  EXPECT_EQ(g_chaos_elim_count, 1);
  EXPECT_EQ(g_chaos_kind, 0);
  EXPECT_TRUE(cb_test(g_chaos_elim_mask, bit));
  EXPECT_EQ(g_cand_scores[cand], chaos_cand_score(g_perm_new_max, g_chaos_steps));
  EXPECT_GT(g_cand_scores[cand], 0);

  // Both "Solve True" and "Solve False": the candidate is assumed false, and a
  // true one is then proved an assignment.
  int true_bit = -1;
  for (int b = 0; b < g_bit_count && true_bit < 0; b++)
    if (true_in_solution(g_bit_cand[b])) true_bit = b;
  ASSERT_GE(true_bit, 0);
  g_chaos_flags = CHAOS_SOLVE_TRUE | CHAOS_SOLVE_FALSE;
  ASSERT_EQ(cand_search(true_bit, 0, 0), CHAOS_FOUND);
  EXPECT_EQ(g_chaos_kind, 2);
  EXPECT_EQ(g_chaos_assign_count, 1);
  EXPECT_TRUE(cb_test(g_chaos_assign_mask, true_bit));

  g_chaos_flags = 0;
  g_stop_request = 1;
  EXPECT_EQ(cand_search(bit, 0, 0), CAND_STOPPED);
}

TEST_F(ChaosSearch, StoreKeepsAtMostOneHundredShortResults) {
  load(easy_puzzle());
  ASSERT_GE(first_found(0), 0);
  EXPECT_EQ(chaos_store_result(CHAOS_MAX_STORED_STEPS, 1), 0);  // 200 sets
  EXPECT_EQ(g_chaos_result_count, 0);
  EXPECT_EQ(chaos_store_result(CHAOS_MAX_STORED_STEPS - 1, 1), 1);
  EXPECT_EQ(g_chaos_results[0].set_count, CHAOS_MAX_STORED_STEPS);
  EXPECT_EQ(g_chaos_results[0].start, 1);
  g_chaos_result_count = MAX_CHAOS_RESULTS;
  EXPECT_EQ(chaos_store_result(3, 1), 0);
  EXPECT_EQ(g_chaos_result_count, MAX_CHAOS_RESULTS);

  // A scan over every set stops storing at the limit.
  g_chaos_result_count = 0;
  g_chaos_mode = CHAOS_MODE_SCAN;
  chaos_search(0, NHOUSES - 1, 1);
  EXPECT_GT(g_chaos_result_count, 0);
  EXPECT_LE(g_chaos_result_count, MAX_CHAOS_RESULTS);
  for (int i = 0; i < g_chaos_result_count; i++) {
    EXPECT_LT(g_chaos_results[i].start, 0);
    EXPECT_LE(g_chaos_results[i].set_count, CHAOS_MAX_STORED_STEPS);
  }
}

TEST_F(ChaosSearch, StartNames) {
  load(easy_puzzle());
  EXPECT_STREQ(chaos_start_name(0), "***");
  EXPECT_STREQ(chaos_start_name(~0), "R11");
  EXPECT_STREQ(chaos_start_name(~170), set_name(170));
  std::string tag = cand_tag(g_bit_cand[0], 0);
  EXPECT_EQ(chaos_start_name(1), tag);
  EXPECT_STREQ(chaos_start_name(g_bit_count + 1), "pxxx");
}

TEST_F(ChaosSearch, TMarksRules) {
  load(easy_puzzle());
  int cand = g_bit_cand[0];
  auto mark = [&] {
    g_grid[cand] |= GRID_TEMP;
    cb_zero(g_chaos_marked);
    cb_set(g_chaos_marked, 0);
  };
  // A range, or all sets: nothing changes.
  g_chaos_opts = CHAOS_OPT_USE_MARKS;
  mark();
  improve_by_cands(3, 4);
  EXPECT_TRUE(g_grid[cand] & GRID_TEMP);
  EXPECT_TRUE(cb_test(g_chaos_marked, 0));
  g_chaos_flags = CHAOS_ALL_SETS;
  improve_by_cands(3, 3);
  EXPECT_TRUE(g_grid[cand] & GRID_TEMP);
  EXPECT_TRUE(cb_test(g_chaos_marked, 0));
  // Without "Use Marks" the pass clears every mark.
  g_chaos_flags = 0;
  g_chaos_opts = 0;
  improve_by_cands(3, 3);
  EXPECT_FALSE(g_grid[cand] & GRID_TEMP);
  EXPECT_EQ(popcount_bits(&g_chaos_marked), 0);

  // With it, a kept mark shortens the search from the start set.
  int start = first_found(0);
  ASSERT_GE(start, 0);
  int plain = g_chaos_steps;
  g_chaos_opts = CHAOS_OPT_USE_MARKS;
  g_chaos_mode = CHAOS_MODE_TMARKS;
  improve_by_cands(start, start);
  EXPECT_EQ(g_chaos_mode.load(), CHAOS_MODE_SCAN);
  int marks = 0;
  for (int b = 0; b < g_bit_count; b++) {
    bool temp = (g_grid[g_bit_cand[b]] & GRID_TEMP) != 0;
    EXPECT_EQ(temp, cb_test(g_chaos_marked, b)) << b;
    marks += temp;
  }
  if (marks) {
    ASSERT_EQ(set_search(start, CHAOS_OPT_USE_MARKS | CHAOS_OPT_KEEP_MARKED), CHAOS_FOUND);
    EXPECT_LT(g_chaos_steps, plain);
  }
}

u32 px(int x, int y) {
  const u8* p = g_frame_rgb + ((long)y * FRAME_WIDTH + x) * 3;
  return p[0] | p[1] << 8 | p[2] << 16;
}

TEST_F(ChaosSearch, GraphOfTwoSteps) {
  load(easy_puzzle());
  chaos_lists_clear();
  g_chaos_step_count = 2;
  g_chaos_step_perms[0] = 10;
  g_chaos_step_perms[1] = 5;
  g_chaos_step_elims[0] = 1;
  g_chaos_step_elims[1] = 2;
  g_chaos_step_assigns[0] = 0;
  g_chaos_step_assigns[1] = 1;
  g_chaos_sols = 3;
  const u32 bg = 0x123456;
  draw_chaos_graph(5, bg);
  // Bars: step 0 full height at x 263-265, step 1 half height at x 267-269.
  EXPECT_EQ(px(263, 181), 0x999999u);
  EXPECT_EQ(px(265, 300), 0x999999u);
  EXPECT_EQ(px(268, 300), bg);
  EXPECT_EQ(px(268, 308), 0x999999u);
  EXPECT_EQ(px(268, 307), bg);
  EXPECT_EQ(px(272, 300), bg);
  EXPECT_EQ(px(273, 300), bg);
  EXPECT_NE(px(274, 300), bg);
  // Polylines from x 266: eliminations y = 431 - 2n, assignments y = 434 - 4n.
  EXPECT_EQ(px(266, 429), 128u);
  EXPECT_EQ(px(270, 427), 128u);
  EXPECT_EQ(px(266, 434), 0x990000u);
  EXPECT_EQ(px(270, 430), 0x990000u);
  // Outside the graph the frame is the board colour.
  EXPECT_EQ(px(100, 100), (u32)g_board_colour);
}

TEST_F(ChaosSearch, RetracedKeptListStillYieldsItsTarget) {
  load(easy_puzzle());
  g_chaos_flags = CHAOS_TMARKS | CHAOS_MULTI_PICK;
  g_chaos_mode = CHAOS_MODE_SCAN;
  // "Use 1st Node": each retrace proves the first target candidate.
  g_chaos_retrace_mode = 1;
  chaos_search(0, 80, 1);
  ASSERT_GT(g_chaos_result_count, 0);
  chaos_results_pick();
  ASSERT_GT(g_chaos_pick_count, 0);
  int retraced = 0;
  for (int i = 0; i < g_chaos_pick_count && retraced < 3; i++) {
    ChaosResult* r = chaos_result_load(i);
    ASSERT_NE(r, nullptr);
    if (trace_set_list(r->set_count) != 0) continue;
    ASSERT_EQ(backtrack_min_sets(r->set_count, 0), RETRACE_DONE);
    retraced++;
    EXPECT_GT(g_chaos_kept_count, 0);
    EXPECT_LE(g_chaos_kept_count, r->set_count);
    ASSERT_EQ(perms_from_set_list(g_chaos_kept, g_chaos_kept_count), 0);
    EXPECT_TRUE(chaos_yields_target(0));
    for (int b = 0; b < g_bit_count; b++) {
      if (cb_test(g_perm_missed, b)) {
        EXPECT_FALSE(true_in_solution(g_bit_cand[b]));
      }
    }
  }
  EXPECT_GT(retraced, 0);
}

// Every set the walk back keeps is needed (without it the rest no longer
// proves the target), and the sets it drops were not: the kept list is
// minimal, and shorter than the replayed one where the replay took a detour.
TEST_F(ChaosSearch, RetraceKeepsOnlyNeededSets) {
  load(easy_puzzle());
  g_chaos_flags = CHAOS_TMARKS | CHAOS_MULTI_PICK;
  g_chaos_mode = CHAOS_MODE_SCAN;
  g_chaos_retrace_mode = 1;
  chaos_search(0, 323, 1);
  chaos_results_pick();
  ASSERT_GT(g_chaos_pick_count, 0);
  int retraced = 0, shortened = 0;
  for (int i = 0; i < g_chaos_pick_count; i++) {
    ChaosResult* r = chaos_result_load(i);
    ASSERT_NE(r, nullptr);
    if (trace_set_list(r->set_count) != 0) continue;
    const int replayed = g_chaos_set_count;
    if (backtrack_min_sets(r->set_count, 0) != RETRACE_DONE) continue;
    retraced++;
    std::vector<i16> kept(g_chaos_kept, g_chaos_kept + g_chaos_kept_count);
    ASSERT_LE((int)kept.size(), replayed);
    if ((int)kept.size() < replayed) shortened++;
    ASSERT_EQ(perms_from_set_list(kept.data(), (int)kept.size()), 0);
    EXPECT_TRUE(chaos_yields_target(0)) << "result " << i;
    for (size_t k = 0; k < kept.size() && kept.size() > 1; k++) {
      if (kept[k] >= NHOUSES) continue;
      std::vector<i16> rest = kept;
      rest.erase(rest.begin() + (long)k);
      bool still = perms_from_set_list(rest.data(), (int)rest.size()) == 0 && chaos_yields_target(0);
      EXPECT_FALSE(still) << "result " << i << ": set " << kept[k] << " is not needed";
    }
  }
  EXPECT_GT(retraced, 10);
  EXPECT_GT(shortened, 0);
}

TEST_F(ChaosSearch, SummaryIsSkippedForAnEmptyRing) {
  load(easy_puzzle());
  std::string before((const char*)g_grid, NCANDS);
  g_perm_head = g_perm_tail = 0;
  g_chaos_mode = CHAOS_MODE_SUMMARY;
  chaos_run();
  EXPECT_EQ(std::string((const char*)g_grid, NCANDS), before);
  EXPECT_EQ(g_chaos_mode.load(), CHAOS_MODE_SCAN);
}

// Every scan ends with a line in the log saying what it found, also when it
// found nothing.
TEST_F(ChaosSearch, AScanLogsWhatItFound) {
  // A perm limit of 0 stops every search at its first set.
  const u32 none = CHAOS_PERM_LIMIT;
  const u32 false_cands = CHAOS_CAND_SEARCH | CHAOS_SOLVE_FALSE;
  struct Case {
    const char* what;
    int mode;
    u32 flags;
    const char* prefix;
    bool found;
  } cases[] = {
      {"set scan", CHAOS_MODE_SCAN, CHAOS_ALL_SETS, "Scan: ", true},
      {"set scan finding nothing", CHAOS_MODE_SCAN, CHAOS_ALL_SETS | none, "Scan: ", false},
      {"graph scan", CHAOS_MODE_GRAPH, false_cands, "Solve: ", true},
      {"graph scan finding nothing", CHAOS_MODE_GRAPH, false_cands | none, "Solve: ", false},
  };
  const i32 saved_perms = g_chaos_max_perms;
  g_chaos_max_perms = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(easy_puzzle());
    headless_reset();
    g_chaos_mode = c.mode;
    g_chaos_flags = c.flags;
    chaos_run();
    const std::string log = headless_log_text();
    const size_t at = log.find(c.prefix);
    ASSERT_NE(at, std::string::npos) << log;
    const int n = std::atoi(log.c_str() + at + std::strlen(c.prefix));
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_EQ(line, std::string(c.prefix) + std::to_string(n) + (c.mode == CHAOS_MODE_GRAPH ? " graphs" : " paths"));
    if (c.found) {
      EXPECT_GT(n, 0);
    } else {
      EXPECT_EQ(n, 0);
    }
    if (c.mode == CHAOS_MODE_SCAN) {
      EXPECT_EQ(n, g_chaos_result_count);
    }
  }
  g_chaos_max_perms = saved_perms;
}

// A fake clock that moves FAKE_MS_PER_READ at every read and notes when the
// status panel's values have been refreshed since the last read.
const u64 FAKE_TICKS_PER_MS = 1000;
const u64 FAKE_MS_PER_READ = 10;
u64 s_fake_ticks;
std::vector<u64> s_refresh_ms;

u64 fake_tick() {
  s_fake_ticks += FAKE_MS_PER_READ * FAKE_TICKS_PER_MS;
  if (g_status_dirty.fetch_and(~STATUS_VALUES) & STATUS_VALUES)
    s_refresh_ms.push_back(s_fake_ticks / FAKE_TICKS_PER_MS);
  return s_fake_ticks;
}

// While a run goes on the navigator's status is refreshed on time: no
// stretch of the clock longer than CHAOS_STATUS_MS (and the few reads of one
// step) goes without a refresh, and there is no refresh at every step.
TEST_F(ChaosSearch, RunRefreshesTheStatusOnTime) {
  struct Case {
    const char* name;
    int mode;
    u32 flags;
  } cases[] = {
      {"set scan", CHAOS_MODE_SCAN, CHAOS_ALL_SETS},
      {"scan and retrace", CHAOS_MODE_TRACE_RETRACE, CHAOS_ALL_SETS | CHAOS_TMARKS | CHAOS_MULTI_PICK},
      {"graph scan", CHAOS_MODE_GRAPH, CHAOS_ALL_SETS},
      {"candidate scan", CHAOS_MODE_SCAN, CHAOS_CAND_SEARCH | CHAOS_SOLVE_TRUE | CHAOS_SOLVE_FALSE},
  };
  const u64 saved_rate = g_ticks_per_ms;
  for (const Case& c : cases) {
    load(easy_puzzle());
    g_chaos_mode = c.mode;
    g_chaos_flags = c.flags;
    g_chaos_retrace_mode = 1;
    g_ticks_per_ms = FAKE_TICKS_PER_MS;
    s_fake_ticks = 0;
    s_refresh_ms.clear();
    g_status_dirty.fetch_and(~STATUS_VALUES);
    int before = headless_call_count("gui_callback");
    g_tick_source = fake_tick;
    chaos_run();
    const u64 end_ms = fake_tick() / FAKE_TICKS_PER_MS;
    g_tick_source = nullptr;
    g_ticks_per_ms = saved_rate;
    // Long enough on the fake clock to need several refreshes.
    ASSERT_GT(end_ms, 4u * CHAOS_STATUS_MS) << c.name;
    u64 last = 0, longest = 0;
    for (u64 t : s_refresh_ms) {
      longest = std::max(longest, t - last);
      last = t;
    }
    longest = std::max(longest, end_ms - last);
    EXPECT_LE(longest, (u64)CHAOS_STATUS_MS + 10 * FAKE_MS_PER_READ) << c.name;
    EXPECT_LE(s_refresh_ms.size(), end_ms / CHAOS_STATUS_MS + 1) << c.name;
    // Each refresh is posted to the GUI.
    EXPECT_GE(headless_call_count("gui_callback") - before, (int)s_refresh_ms.size()) << c.name;
  }
}

}  // namespace
