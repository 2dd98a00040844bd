#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/engine.h"
#include "gui/solver/solver_model.h"
#include "headless/headless_host.h"
#include "tests/engine_start.h"
#include "tests/test_puzzle.h"
#include "tests/wait_for.h"
#include "tests/kept_words.h"

namespace {

struct RequestCase {
  u32 word;
  int code;
  u32 left;  // what stays in the word after the call
};

void PrintTo(const RequestCase& c, std::ostream* os) {
  *os << "word 0x" << std::hex << c.word << " -> " << std::dec << c.code;
}

// Test names: the request word and the code it gives, e.g. "W100020_1009".
std::string request_case_name(const ::testing::TestParamInfo<RequestCase>& info) {
  char name[40];
  std::snprintf(name, sizeof name, "W%X_%d", info.param.word, info.param.code);
  return name;
}

// The translators run on the engine thread, which holds the engine lock
// (some commands sleep with it released): the test thread stands in for it.
template <class Base>
class HoldsEngineLock : public Base {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override { g_engine_lock.lock(); }
  void TearDown() override { g_engine_lock.unlock(); }
};

class TranslateRequestA : public HoldsEngineLock<::testing::TestWithParam<RequestCase>> {};

TEST_P(TranslateRequestA, PriorityAndLeftBits) {
  const RequestCase& c = GetParam();
  g_pick_state = 0;
  g_request_a = c.word;
  EXPECT_EQ(translate_request_a(), c.code);
  EXPECT_EQ(g_request_a.load(), c.left);
  g_request_a = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TranslateRequestA,
    ::testing::Values(RequestCase{0x20 | 0x100000, 1009, 0}, RequestCase{0x20, 1014, 0},
                      RequestCase{0x80 | 0x40, 1013, 0}, RequestCase{0x40 | 0x4000, 1021, 0},
                      RequestCase{0x4000, 1017, 0}, RequestCase{0x8000, 1018, 0},
                      RequestCase{0x10000, 1019, 0}, RequestCase{0x20000 | 1, 1020, 0},
                      RequestCase{1, 1016, 0}, RequestCase{0x100, 101, 0},
                      RequestCase{0x200, 69, 0}, RequestCase{4, 27, 4},
                      RequestCase{0x1000 | 0x10, 27, 0x1010},
                      RequestCase{0x8000000, 27, 0x8000000},
                      RequestCase{0x40000000, 27, 0x40000000},
                      RequestCase{0x2000000, 1008, 0}, RequestCase{0x10, 0, 0},
                      RequestCase{0x40000, 0, 0}),
    request_case_name);

class TranslateRequestB : public HoldsEngineLock<::testing::TestWithParam<RequestCase>> {};

TEST_P(TranslateRequestB, PriorityClearsWordAndAsksRedraw) {
  const RequestCase& c = GetParam();
  g_request_b = c.word;
  g_redraw_request = 0;
  EXPECT_EQ(translate_request_b(), c.code);
  EXPECT_EQ(g_request_b.load(), 0u);
  EXPECT_EQ(g_redraw_request.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TranslateRequestB,
    ::testing::Values(RequestCase{0x40 | 0x100, 1010, 0}, RequestCase{0x40, 0, 0},
                      RequestCase{0x400, 0, 0}, RequestCase{1, 1000, 0},
                      RequestCase{0x20, 1000, 0}, RequestCase{0x200, 1000, 0},
                      RequestCase{0x8000, 1008, 0}, RequestCase{2, 1001, 0},
                      RequestCase{0x800, 1008, 0}, RequestCase{0x2000, 1008, 0},
                      RequestCase{0x1000, 1008, 0}, RequestCase{0x4000, 0, 0},
                      RequestCase{0x80000, 0, 0}, RequestCase{0, 0, 0}),
    request_case_name);

TEST(TranslateRequestB, LeavingEntryModesSelectsTruthEntry) {
  KeptEngineWords kept;
  g_logic_opts = 0x4000000 | 0x8000000 | 1;
  g_request_b = 0x1000;
  EXPECT_EQ(translate_request_b(), 1008);
  EXPECT_EQ(g_logic_opts.load(), 0x8000u | 1);
}

TEST(TranslateRequestA, PickStartRecordsTheRequest) {
  g_request_a = 0x80000 | 0x10;
  EXPECT_EQ(translate_request_a(), 0);
  EXPECT_EQ(g_pick_state, 1);
  EXPECT_EQ(g_pick_request, 0x80010u);
  EXPECT_EQ(g_request_a.load(), 0u);
  reset_pick();
  EXPECT_EQ(g_pick_state, 0);
  EXPECT_EQ(g_pick_request, 0u);
}

TEST(TranslateRequestB, ClearsTheMarkingLayers) {
  KeptEngineWords kept;
  std::memset(g_grid, 2 | 0x40 | 0x0c, sizeof g_grid);
  std::memset(g_cell_colours, 3, sizeof g_cell_colours);
  g_request_b = 0x40;
  EXPECT_EQ(translate_request_b(), 0);
  EXPECT_EQ(g_cell_colours[40], 0);
  g_request_b = 0x400;
  EXPECT_EQ(translate_request_b(), 0);
  EXPECT_EQ(g_grid[100], 2 | 0x0c);
  g_grid_clear_mask = 0x04;
  g_request_b = 0x200000;
  EXPECT_EQ(translate_request_b(), 0);
  EXPECT_EQ(g_grid[100], 2 | 0x08);
  g_grid_clear_mask = 0;
  std::memset(g_grid, 2, sizeof g_grid);
}

TEST(TranslateRequestB, CleansTheEditBuffer) {
  KeptEngineWords kept;
  headless_reset();
  reset_paths();
  const i16 t[] = {1};
  for (int i = 0; i < 3; i++) add_path(t, nullptr, 1, 0, 0);
  g_request_b = 0x80000;
  EXPECT_EQ(translate_request_b(), 0);
  EXPECT_EQ(g_path_count, 1);
  EXPECT_EQ(headless_log_text(), "Cleaup Edit buffer\n");
  reset_paths();
}

TEST(TranslateRequestA, PickStartClearsTheKillMarks) {
  g_kill_marks[17] = 4;
  g_kill = 3;
  g_request_a = 0x80000;
  EXPECT_EQ(translate_request_a(), 0);
  EXPECT_EQ(g_kill_marks[17], 0);
  EXPECT_EQ(g_kill, 0);
  reset_pick();
}

TEST(TranslateRequestA, PickStartWithAssumptionMarksRunsAPass) {
  std::memset(g_grid, 0, sizeof g_grid);
  g_grid[40] = 2;
  rebuild_model();
  pick_mark(0, 4, 4);  // candidate 40: false
  EXPECT_EQ(g_tl_state, 1);
  pick_mark(0, 4, 4);  // true
  EXPECT_EQ(g_tl_state, 2);
  g_request_a = 0x80000;
  g_redraw_request = 0;
  EXPECT_EQ(translate_request_a(), 1008);
  EXPECT_EQ(g_redraw_request.load(), 1);
  EXPECT_EQ(g_pick_state, 1);
  reset_pick();
  EXPECT_EQ(g_tl_state, 0);
  std::memset(g_grid, 2, sizeof g_grid);
}

// True once the engine has gone to sleep n more times: it went round its idle
// poll that often.
bool idle_polls(u32 n) {
  const u32 from = g_engine_sleeps.load();
  return wait_for([&] { return g_engine_sleeps.load() >= from + n; });
}

// Runs fn while the sleeping engine's lock is held; false when it never was.
template <class Fn>
bool with_lock(Fn&& fn) {
  std::optional<EngineTryLock> held;
  bool ok = wait_for([&] {
    held.emplace();
    if (held->owns()) return true;
    held.reset();
    return false;
  });
  if (ok) fn();
  return ok;
}

class EngineLoop : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    g_escape_flags = 0;
    g_key_mailbox = 0;
    ASSERT_TRUE(start_engine_empty());
  }
  void TearDown() override {
    rabcode(2);
    headless_set_call_hook(nullptr);
  }
};

TEST_F(EngineLoop, StartsAndReportsToTheHost) {
  EXPECT_EQ(g_engine_ready.load(), 1);
  EXPECT_GE(headless_call_count("relayout_frame"), 1);
  EXPECT_GE(headless_call_count("enable_top_menus"), 1);
  EXPECT_GE(g_ticks_per_ms, 200000u);
  EXPECT_EQ(g_stop_request.load(), 1);  // idle
  EXPECT_EQ(g_grid_cand_count, 729);    // the pass rebuilt the model
}

TEST_F(EngineLoop, APassLeavesOneEmptyPathAndStoresEdits) {
  EXPECT_EQ(g_path_count, 1);
  u32 passes = g_pass_count;
  g_request_a = 0x1000;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  EXPECT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  EXPECT_EQ(g_path_count, 1);
  EXPECT_EQ(g_paths[0].rank, RANK_UNRATED);
}

// A truth made by hand on the path already shown: the pass after the edit
// shows the path afresh, evaluated once, with its row in the logic diagram.
TEST_F(EngineLoop, AnEditedPathIsEvaluatedAgainWithItsDiagram) {
  int evals = 0, rows = -1;
  ASSERT_TRUE(with_lock([&] {
    evals = g_show_path_evals;
    diagram_clear();
    // The solution with its first two rows open: digit 1 of row 2 is
    // left in r2c5 and r2c8.
    std::string open_rows(kSolution);
    open_rows.replace(0, 18, 18, '0');
    load_givens(open_rows.c_str());
    toggle_set_cmd(9, 0);  // R2 digit 1, a truth of the edit path
  }));
  u32 passes = g_pass_count;
  g_request_a = 0x1000;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  int now = 0, row_set = -1;
  ASSERT_TRUE(wait_for([&] {
    with_lock([&] {
      now = g_show_path_evals;
      rows = g_diag_row_count;
      row_set = g_diag_rows[0];
    });
    return now > evals;
  }));
  EXPECT_EQ(now, evals + 1);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(row_set, 9);
  // Nothing edited since: the next paint draws it without evaluating.
  g_redraw_request = 1;
  ASSERT_TRUE(wait_for([] { return g_redraw_request.load() == 0; }));
  ASSERT_TRUE(with_lock([&] { now = g_show_path_evals; }));
  EXPECT_EQ(now, evals + 1);
  ASSERT_TRUE(with_lock([] { toggle_set_cmd(9, 0); }));
}

TEST_F(EngineLoop, PasteRequestRunsAPass) {
  u32 passes = g_pass_count;
  g_request_a = 0x20 | 0x100000;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  EXPECT_EQ(g_last_command.load(), 1009);
  EXPECT_TRUE(wait_for([] { return g_request_a.load() == 0; }));
}

// The last title the engine asked for: its case index, or -2 when none.
long last_title_case() {
  long c = -2;
  for (const HostCall& call : headless_calls())
    if (call.name == "set_frame_title") c = call.args[0];
  return c;
}

// A pasted puzzle is no record of the file: a resave must not write it over
// the loaded one. A refused paste leaves the loaded puzzle current.
TEST_F(EngineLoop, APastedPuzzleLeavesTheLoadedRecord) {
  struct Case {
    const char* text;
    int cur_after;
    long title;
  };
  const Case cases[] = {
      {"000000010400000000020000000000050604008000300001090000300400200050100000000807000", -1,
       -1},
      {"no puzzle here at all", 2, -2},
  };
  for (const Case& c : cases) {
    headless_reset();
    g_cur_case = 2;
    std::snprintf(g_paste_buf, PASTE_BUF_SIZE, "%s", c.text);
    u32 passes = g_pass_count;
    g_request_a = 0x20 | 0x100000;
    ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
    ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
    EXPECT_EQ(g_cur_case.load(), c.cur_after) << c.text;
    EXPECT_EQ(last_title_case(), c.title) << c.text;
  }
  g_cur_case = 0;
}

TEST_F(EngineLoop, SolveBitSurvivesToThePassThenIsCleared) {
  u32 passes = g_pass_count;
  g_request_a = 4;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  EXPECT_EQ(g_last_command.load(), 27);
  EXPECT_TRUE(wait_for([] { return g_request_a.load() == 0; }));
}

// The solver window's Find pressed while the engine runs a pass of its own
// (here the one of an edit): stored as the window stores it, at the end of
// that pass. The pass has taken its word by then, so the press is armed.
std::atomic<bool> s_find_armed{false};
void press_find_mid_pass(const HostCall& c) {
  if (c.name != "gui_callback" || c.args.empty() || c.args[0] != 104) return;
  if (s_find_armed.exchange(false)) g_request_a = REQA_FIND;
}

TEST_F(EngineLoop, ASearchAskedForDuringAPassRunsInTheNext) {
  std::snprintf(g_paste_buf, PASTE_BUF_SIZE, "%s",
                "000000010400000000020000000000050604008000300001090000300400200050100000000807000");
  u32 passes = g_pass_count;
  g_request_a = REQA_PASTE_GRID | 0x20;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  ASSERT_TRUE(with_lock([] { g_solve_kind = 0; }));
  s_find_armed = true;
  headless_set_call_hook(press_find_mid_pass);
  passes = g_pass_count;
  g_request_a = REQA_GRID_EDITED;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() >= passes + 2; }));
  headless_set_call_hook(nullptr);
  int kind = -1;
  ASSERT_TRUE(with_lock([&] { kind = g_solve_kind; }));
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(wait_for([] { return g_request_a.load() == 0; }));
}

TEST_F(EngineLoop, EscapeSetsFlagWithoutLeavingTheLoop) {
  u32 passes = g_pass_count;
  int last = g_last_command;
  {
    std::lock_guard<std::mutex> g(g_input_lock);
    g_key_mailbox = 27;
  }
  ASSERT_TRUE(wait_for([] { return (g_escape_flags.load() & 1) != 0; }));
  EXPECT_EQ(g_key_mailbox.load(), 0);
  ASSERT_TRUE(idle_polls(3));
  EXPECT_EQ(g_pass_count.load(), passes);
  EXPECT_EQ(g_last_command.load(), last);
}

// The solver window's end-of-search word: the idle loop shows path 0 once
// and clears the word; nothing else changes the shown path (the engine's,
// read and written under its lock).
TEST_F(EngineLoop, ShowFirstPathMakesPathZeroCurrent) {
  ASSERT_TRUE(with_lock([] { g_cur_path = 3; }));
  ASSERT_TRUE(idle_polls(3));
  int cur = -1;
  ASSERT_TRUE(with_lock([&] { cur = g_cur_path; }));
  EXPECT_EQ(cur, 3);
  u32 passes = g_pass_count;
  g_show_first_path = 1;
  ASSERT_TRUE(wait_for([] { return g_show_first_path.load() == 0; }));
  EXPECT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  ASSERT_TRUE(with_lock([&] { cur = g_cur_path; }));
  EXPECT_EQ(cur, 0);
  EXPECT_EQ(g_pass_count.load(), passes);
}

// The solver window's path counter follows the board: a path shown that the
// window was not told of (an arrow, a key, the end of a search) refreshes it
// once; a paint of the same path does not.
TEST_F(EngineLoop, ShownPathChangeRefreshesTheSolverWindow) {
  ASSERT_TRUE(with_lock([] {
    g_solver_open = 1;
    g_path_count = 3;
    g_cur_path = 1;
    headless_reset();
    g_redraw_request = 1;
  }));
  auto refreshes = [] {
    int n = 0;
    for (const HostCall& c : headless_calls())
      if (c.name == "shs_notify" && c.args == std::vector<long>{'i', 2, 0}) n++;
    return n;
  };
  EXPECT_TRUE(wait_for([&] { return refreshes() == 1; }));
  ASSERT_TRUE(with_lock([] { g_redraw_request = 1; }));
  EXPECT_TRUE(wait_for([] { return g_engine_idle.load() == 1 && g_redraw_request.load() == 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(refreshes(), 1);
  ASSERT_TRUE(with_lock([] { next_path(0); }));
  EXPECT_TRUE(wait_for([&] { return refreshes() == 2; }));
  ASSERT_TRUE(with_lock([] { g_solver_open = 0; }));
}

// A picked step with no path to show (the solved grid) still ends the pick:
// the solver window's Up and Down keys work again.
TEST_F(EngineLoop, PickOfAStepWithoutPathsEnds) {
  ASSERT_TRUE(with_lock([] {
    g_path_count = 0;
    g_cur_path = 0;
    g_list_pick_pending = 1;
    g_redraw_request = 1;
  }));
  EXPECT_TRUE(wait_for([] {
    bool done = false;
    with_lock([&] { done = g_list_pick_pending == 0; });
    return done;
  }));
  ASSERT_TRUE(with_lock([] { new_path(1); }));
}

// The solver window sets the pick word and the list mark on the GUI thread
// and reads them in its key handler, while the engine clears them as it
// shows a path or resets the display: words both threads write are atomics.
TEST_F(EngineLoop, ListPickWordIsSharedWithTheWindow) {
  static_assert(std::is_same_v<decltype(g_list_pick_pending), std::atomic<i32>>);
  static_assert(std::is_same_v<decltype(g_shs_list_mark), std::atomic<i32>>);
  for (int i = 0; i < 20; i++) {
    g_list_pick_pending = 1;  // as the window's key handler sees it, unlocked
    g_redraw_request = 1;
    ASSERT_TRUE(wait_for([] { return g_list_pick_pending.load() == 0; }));
  }
}

// The solver window's copies of the engine's state, made on the engine
// thread at each step-list notice as the desktop's notice makes them.
void copy_at_notice(const HostCall& c) {
  if (c.name != "shs_notify" || c.args.empty() || c.args[0] != 'i') return;
  auto s = std::make_shared<SolverSnapshot>();
  take_solver_snapshot(*s);
  publish_solver_snapshot(s);
}

// A SOLVE writes its step records while this thread, as the window does,
// builds step lists of the copies handed over: whole lists of one moment
// each, the last one of the solve's end, and nothing read of the engine's
// (ThreadSanitizer sees every access of both threads here).
TEST_F(EngineLoop, SolverWindowListsCopiesWhileASolveRuns) {
  std::snprintf(g_paste_buf, PASTE_BUF_SIZE, "%s", kPuzzle);
  u32 passes = g_pass_count;
  g_request_a = REQA_PASTE_GRID | 0x20;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  ASSERT_TRUE(with_lock([] { g_solver_open = 1; }));
  publish_solver_snapshot(nullptr);
  headless_set_call_hook(copy_at_notice);
  g_request_a = REQA_SOLVE;
  int lists = 0;
  std::shared_ptr<const SolverSnapshot> seen;
  auto build_latest = [&] {
    auto s = latest_solver_snapshot();
    if (!s || s == seen) return;
    seen = s;
    StepDocument doc;
    build_step_document(*s, 3, 0, false, doc);
    lists++;
    const int last = std::min(s->step_total, (int)s->steps.size() - 1);
    EXPECT_EQ(doc.step_line_last, std::min(last, LIST_PICK_LINES - 1));
    char counter[32];
    std::snprintf(counter, sizeof counter, "%d of %d", s->step_shown + 1, last + 1);
    EXPECT_STREQ(doc.step_counter, counter);
  };
  const int ends = headless_call_count("solver_window_notify");
  ASSERT_TRUE(wait_for([&] {
    build_latest();
    return headless_call_count("solver_window_notify") > ends;
  }));
  headless_set_call_hook(nullptr);
  build_latest();
  int total = -1;
  ASSERT_TRUE(with_lock([&] {
    total = g_step_total;
    g_solver_open = 0;
  }));
  EXPECT_GE(lists, 1);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->step_total, total);
  publish_solver_snapshot(nullptr);
}

// Logic drawn by hand on the shown path: a row truth whose candidates all
// lie in one box and that box as a link. The edit is evaluated when it is
// shown: the link is drawn and named in the status bar, and the box loses
// its other candidates of the digit.
TEST_F(EngineLoop, HandDrawnLinksAreShownAndEvaluated) {
  std::optional<EngineTryLock> hold;
  ASSERT_TRUE(wait_for([&] {
    hold.emplace();
    if (hold->owns()) return true;
    hold.reset();
    return false;
  }));
  std::memset(g_grid, 0, sizeof g_grid);
  load_givens(kPuzzle);
  rebuild_model();
  int truth = -1, link = -1;
  for (int s = 0; s < 81 && truth < 0; s++) {
    const SetRecord& r = g_sets[s];
    if (r.live_count < 2 || r.live_count > 3) continue;
    const int box = box_of(s / 9, r.member_cands[0] / 9 % 9);
    bool one_box = true;
    for (int i = 1; i < r.live_count; i++) one_box &= box_of(s / 9, r.member_cands[i] / 9 % 9) == box;
    if (!one_box || g_sets[243 + 9 * box + s % 9].live_count <= r.live_count) continue;
    truth = s;
    link = 243 + 9 * box + s % 9;
  }
  ASSERT_GE(truth, 0);
  u32 passes = g_pass_count;
  toggle_set_cmd(truth, 0);
  toggle_set_cmd(link, 1);
  g_request_a = REQA_GRID_EDITED;
  hold.reset();
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes && g_engine_idle.load() == 1; }));
  char expected[32];
  std::snprintf(expected, sizeof expected, "L1 = {%db%d}", link % 9 + 1, (link - 243) / 9 + 1);
  std::string bar;
  EXPECT_TRUE(wait_for([&] {
    EngineTryLock lock;
    if (!lock.owns()) return false;
    bar = g_status_bar_texts[2];
    return bar.find(expected) != std::string::npos;
  })) << bar << " lacks " << expected;
  ASSERT_TRUE(wait_for([&] {
    hold.emplace();
    if (hold->owns()) return true;
    hold.reset();
    return false;
  }));
  EXPECT_EQ(g_shown_link_count, 1);
  EXPECT_GE(g_kill, 1);
  std::memset(g_grid, 2, sizeof g_grid);
}

// A search shows its own labels while it runs (the navigator's scan, FIND);
// once the pass ends the panel shows the board's labels with the board's
// values again.
TEST_F(EngineLoop, SearchLabelsGiveWayToTheBoardsWhenThePassEnds) {
  const u32 requests[] = {REQA_FIND, REQA_CHAOS};
  const i16 saved_time = g_chaos_time;
  for (u32 request : requests) {
    std::optional<EngineTryLock> hold;
    auto take_lock = [&] {
      return wait_for([&] {
        hold.emplace();
        if (hold->owns()) return true;
        hold.reset();
        return false;
      });
    };
    ASSERT_TRUE(take_lock());
    std::memset(g_grid, 0, sizeof g_grid);
    load_givens(kPuzzle);
    rebuild_model();
    g_chaos_mode = 0;
    g_chaos_time = 50;
    u32 passes = g_pass_count;
    g_request_a = request;
    hold.reset();
    ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes && g_engine_idle.load() == 1; }));
    ASSERT_TRUE(take_lock());
    EXPECT_EQ(g_status_mode, 0) << std::hex << request;
    EXPECT_STREQ(g_status_labels[2], "Solutions") << std::hex << request;
    EXPECT_STREQ(g_status_labels[9], "Virtual Cand.") << std::hex << request;
  }
  g_chaos_time = saved_time;
  std::memset(g_grid, 2, sizeof g_grid);
}

TEST_F(EngineLoop, RestartReloadsThePuzzleLoop) {
  int menus = headless_call_count("enable_top_menus");
  g_restart = 1;
  ASSERT_TRUE(wait_for([&] { return headless_call_count("enable_top_menus") > menus; }));
  EXPECT_TRUE(wait_for([] { return g_restart.load() == 0; }));
}

TEST_F(EngineLoop, GuiTryLockSucceedsOnlyWhileEngineSleeps) {
  // While the GUI holds the lock the sleeping engine cannot wake to work.
  {
    std::optional<EngineTryLock> held;
    ASSERT_TRUE(wait_for([&] {
      held.emplace();
      if (held->owns()) return true;
      held.reset();
      return false;
    }));
    EXPECT_EQ(g_engine_idle.load(), 1);
    u32 passes = g_pass_count;
    g_request_a = 0x1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // three idle polls
    EXPECT_EQ(g_pass_count.load(), passes);
    EXPECT_EQ(g_request_a.load(), 0x1000u);
  }
  ASSERT_TRUE(wait_for([] { return g_request_a.load() == 0; }));

  // From the moment the engine leaves its idle loop until it sleeps again a
  // try-lock fails, and whenever one succeeds the engine is asleep. The
  // engine's host calls are slowed so that a pass outlasts the test thread's
  // wait for the CPU, even on one core.
  static std::thread::id tester;
  tester = std::this_thread::get_id();
  headless_set_call_hook([](const HostCall&) {
    if (std::this_thread::get_id() != tester) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  int refused = 0;
  for (int round = 0; round < 20 && refused == 0; round++) {
    ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
    u32 passes = g_pass_count;
    g_request_a = 0x1000;
    auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (g_engine_idle.load() == 1 && g_pass_count.load() == passes &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
    EngineTryLock lock;
    if (lock.owns()) {
      EXPECT_EQ(g_engine_idle.load(), 1) << "round " << round;
    } else {
      refused++;
    }
  }
  EXPECT_GT(refused, 0);
}

TEST_F(EngineLoop, UndoPushAndUndoRequestsWalkTheRing) {
  EXPECT_EQ(g_undo_depth, 0);  // a new puzzle starts with an empty ring
  g_request_b = 0x100;
  ASSERT_TRUE(wait_for([] { return g_undo_depth == 1; }));
  EXPECT_EQ(g_last_command.load(), 1010);
  g_request_b = 0x20;
  ASSERT_TRUE(wait_for([] { return g_undo_depth == 0; }));
  EXPECT_EQ(g_last_command.load(), 1000);
  g_request_b = 0x200;
  EXPECT_TRUE(wait_for([] { return g_undo_depth == 1; }));
}

// A store of the GUI thread made while the engine paints: it stands in for a
// toolbar button's redraw request or a pointer move between the paint's reads
// and its end.
struct MidPaintStore {
  const char* what;
  void (*store)();
};

std::atomic<void (*)()> s_mid_paint{nullptr};
std::atomic<int> s_blits{0};
std::atomic<int> s_blit_of_store{-1};

// Host hook: counts the view blits and runs an armed store inside one.
void on_view_blit(const HostCall& c) {
  if (c.name != "gui_callback" || c.args.empty() || c.args[0] != 101) return;
  const int n = ++s_blits;
  if (auto store = s_mid_paint.exchange(nullptr)) {
    store();
    s_blit_of_store = n;
  }
}

TEST_F(EngineLoop, WhatTheGuiStoresDuringAPaintGetsAPaintOfItsOwn) {
  const MidPaintStore cases[] = {
      {"redraw request", [] { g_redraw_request = 3; }},
      {"pointer move", [] { g_mouse_x = g_mouse_x + 7; }},
  };
  headless_set_call_hook(on_view_blit);
  for (const MidPaintStore& c : cases) {
    SCOPED_TRACE(c.what);
    s_blit_of_store = -1;
    s_mid_paint = c.store;
    g_redraw_request = 1;
    ASSERT_TRUE(wait_for([] { return s_blit_of_store.load() >= 0; }));
    EXPECT_TRUE(wait_for([] { return s_blits.load() > s_blit_of_store.load(); }));
  }
  headless_set_call_hook(nullptr);
}

// Mouse steps for the rotation test: each view blit records the engine's
// sleep count and, while steps are left, moves the pointer once more.
constexpr int ROTATION_STEPS = 40;
std::atomic<int> s_steps_left{0};
std::atomic<int> s_step_blits{0};
std::atomic<u32> s_sleeps_at[ROTATION_STEPS];

void on_rotation_blit(const HostCall& c) {
  if (c.name != "gui_callback" || c.args.empty() || c.args[0] != 101) return;
  if (s_steps_left.load() <= 0) return;
  const int k = s_step_blits++;
  if (k < ROTATION_STEPS) s_sleeps_at[k] = g_engine_sleeps.load();
  if (--s_steps_left > 0) g_mouse_x = g_mouse_x + 3;
}

// Sleeps between each pair of the next ROTATION_STEPS frames of a pointer
// that moves once a frame.
std::vector<u32> sleeps_between_frames() {
  s_step_blits = 0;
  s_steps_left = ROTATION_STEPS;
  g_redraw_request = 1;
  engine_wake();
  EXPECT_TRUE(wait_for([] { return s_step_blits.load() >= ROTATION_STEPS; }));
  std::vector<u32> gaps;
  for (int k = 1; k < s_step_blits.load() && k < ROTATION_STEPS; k++)
    gaps.push_back(s_sleeps_at[k] - s_sleeps_at[k - 1]);
  return gaps;
}

TEST_F(EngineLoop, MouseRotationPaintsFrameAfterFrameAndSleepsWhenItEnds) {
  headless_set_call_hook(on_rotation_blit);
  g_mouse_rotate = 1;
  std::vector<u32> rotating = sleeps_between_frames();
  ASSERT_EQ(rotating.size(), (size_t)ROTATION_STEPS - 1);
  for (size_t k = 0; k < rotating.size(); k++) EXPECT_EQ(rotating[k], 0u) << "frame " << k + 1;
  // A still pointer lets the rotating view sleep.
  u32 still = g_engine_sleeps;
  EXPECT_TRUE(wait_for([&] { return g_engine_sleeps.load() > still + 2; }));

  g_mouse_rotate = 0;
  std::vector<u32> released = sleeps_between_frames();
  ASSERT_EQ(released.size(), (size_t)ROTATION_STEPS - 1);
  for (size_t k = 0; k < released.size(); k++) EXPECT_GE(released[k], 1u) << "frame " << k + 1;
  headless_set_call_hook(nullptr);
}

}  // namespace

// A count of the solutions asked for while a Find works: the pass that ran
// the Find leaves it for the next poll, which counts.
void ask_for_a_count_mid_find(const HostCall& c) {
  if (c.name == "solver_window_notify") g_request_a.fetch_or(REQA_BACKTRACK_SAVE);
}

TEST_F(EngineLoop, ARequestPostedWhileAPassWorksIsKept) {
  std::snprintf(g_paste_buf, PASTE_BUF_SIZE, "%s",
                "000000010400000000020000000000050604008000300001090000300400200050100000000807000");
  u32 passes = g_pass_count;
  g_request_a = REQA_PASTE_GRID;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  headless_set_call_hook(ask_for_a_count_mid_find);
  passes = g_pass_count;
  g_request_a = REQA_FIND;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  headless_set_call_hook(nullptr);
  EXPECT_TRUE(wait_for([] { return headless_log_text().find("Backtrack, Save ") != std::string::npos; }))
      << headless_log_text();
  EXPECT_TRUE(wait_for([] { return g_request_a.load() == 0; }));
}

void stop_the_maker_at_once() { g_stop_request = 1; }

// The maker stopped before it kept a puzzle: the loaded puzzle stays the
// current record, with its title and grid.
TEST_F(EngineLoop, AMakerRunStoppedBeforeAPuzzleKeepsTheLoadedRecord) {
  std::snprintf(g_paste_buf, PASTE_BUF_SIZE, "%s", kPuzzle);
  u32 passes = g_pass_count;
  g_request_a = REQA_PASTE_GRID;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  std::string before;
  ASSERT_TRUE(with_lock([&] {
    g_cur_case = 2;
    before.assign((const char*)g_grid, NCANDS);
  }));
  headless_reset();
  g_gen_iteration_hook = stop_the_maker_at_once;
  passes = g_pass_count;
  g_request_b = REQB_GENERATE;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  g_gen_iteration_hook = nullptr;
  std::string after;
  ASSERT_TRUE(with_lock([&] { after.assign((const char*)g_grid, NCANDS); }));
  EXPECT_EQ(g_cur_case.load(), 2);
  EXPECT_EQ(last_title_case(), -2);
  for (int k = 0; k < NCANDS; k++) ASSERT_EQ(after[k] & 3, before[k] & 3) << k;
  EXPECT_NE(headless_log_text().find("Puzzle maker stopped: no puzzle made\n"), std::string::npos);
  g_cur_case = 0;
}

// Find pressed again while a Find works: the pass served the first press,
// the second runs once in the next pass, neither lost nor run twice.
std::atomic<int> s_presses_left{0};
void press_find_again_mid_find(const HostCall& c) {
  if (c.name == "solver_window_notify" && s_presses_left.fetch_sub(1) > 0) g_request_a.fetch_or(REQA_FIND);
}

TEST_F(EngineLoop, AFindPressedDuringAFindRunsOnceMore) {
  std::snprintf(g_paste_buf, PASTE_BUF_SIZE, "%s", kPuzzle);
  u32 passes = g_pass_count;
  g_request_a = REQA_PASTE_GRID;
  ASSERT_TRUE(wait_for([&] { return g_pass_count.load() > passes; }));
  ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1; }));
  headless_reset();
  s_presses_left = 1;
  headless_set_call_hook(press_find_again_mid_find);
  g_request_a = REQA_FIND;
  ASSERT_TRUE(wait_for([] { return headless_call_count("solver_window_notify") >= 1; }));
  ASSERT_TRUE(wait_for([] { return g_engine_idle.load() == 1 && g_request_a.load() == 0; }));
  ASSERT_TRUE(idle_polls(3));
  headless_set_call_hook(nullptr);
  EXPECT_EQ(headless_call_count("solver_window_notify"), 2);
}
