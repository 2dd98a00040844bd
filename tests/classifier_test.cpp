#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/solver/class_work.h"
#include "headless/headless_host.h"

namespace {

int cand(int r, int c, int d) { return 81 * (r - 1) + 9 * (c - 1) + (d - 1); }

// A cell with its candidates, 1-based: {row, column, digits...}.
struct Cell {
  int r, c;
  std::vector<int> digits;
};

class Classifier : public ::testing::Test {
 protected:
  void SetUp() override {
    g_stop_request = 0;
    g_vset_rank = 0;
    g_logic_opts = 0;
    g_view_opts = 0;
    g_layout_opts = 0;
    g_ur_count = 0;
    g_solver_busy = 0;
    g_rank0_only = 0;
    g_class_trace = 0;
    clear_truthlink_marks();
    reset_paths();
    std::memset(&g_paths[0], 0, sizeof g_paths[0]);
    std::memset(g_set_role, 0, sizeof g_set_role);
    std::memset(g_set_flags, 0, sizeof g_set_flags);
    fill_default_selectors();
    apply_logic_selector(2);
    headless_reset();
  }
  void TearDown() override {
    g_stop_request = 1;
    g_solver_busy = 0;
    g_perm_head = g_perm_tail = g_perm_prev_head = g_perm_wrap = 0;
    std::memset(g_grid, 2, sizeof g_grid);
    std::memset(g_set_role, 0, sizeof g_set_role);
    std::memset(g_set_flags, 0, sizeof g_set_flags);
    fill_default_selectors();
    apply_logic_selector(2);
    reset_paths();
  }
  static void grid_of(const std::vector<Cell>& cells) {
    std::memset(g_grid, 0, sizeof g_grid);
    for (const Cell& c : cells)
      for (int d : c.digits) g_grid[cand(c.r, c.c, d)] = 2;
    rebuild_model();
  }
  static std::vector<int> sets_of(const std::vector<std::string>& names) {
    std::vector<int> v;
    for (const std::string& n : names) {
      int s = parse_set_name(n.c_str(), nullptr, '1');
      EXPECT_LT(s, NSETS) << n;
      v.push_back(s);
    }
    return v;
  }
  // Path 0 from set names, evaluated as path recording does, then classified.
  static int classify(const std::vector<std::string>& truths,
                      const std::vector<std::string>& links, int mode = 2) {
    std::vector<int> t = sets_of(truths), l = sets_of(links);
    PathRecord& p = g_paths[0];
    std::memset(&p, 0, sizeof p);
    p.base_list = PATH_LIST_START;
    p.cover_list = PATH_LIST_START;
    p.base_count = (i16)t.size();
    p.cover_count = (i16)l.size();
    for (size_t k = 0; k < t.size(); k++) g_base_lists[PATH_LIST_START + k] = (i16)t[k];
    for (size_t k = 0; k < l.size(); k++) {
      g_cover_lists[PATH_LIST_START + k] = (i16)l[k];
      g_set_flags[l[k]] |= SETF_COVER;
    }
    g_path_count = 1;
    EXPECT_EQ(evaluate_path(0, 9), 0);
    return classify_path(0, 99, mode);
  }
};

struct Fixture {
  const char* what;
  std::vector<Cell> cells;
  std::vector<std::string> truths, links;
  const char* name;
  int id;
  u32 class_bits;  // checked when non-zero
  int rank;
};

// One fixture per recogniser family.
const Fixture FIXTURES[] = {
    {"claiming",
     {{1, 1, {1, 5}}, {1, 2, {1, 5}}, {2, 1, {1, 5}}, {3, 3, {1, 5}}},
     {"R11"},
     {"B11"},
     "Locked candidates, claiming",
     9,
     0x2040,
     0},
    {"pointing",
     {{1, 1, {1, 5}}, {1, 2, {1, 5}}, {1, 5, {1, 5}}},
     {"B11"},
     {"R11"},
     "Locked candidates, pointing",
     8,
     0x2040,
     0},
    {"naked pair with its box",
     {{1, 1, {1, 2}}, {1, 2, {1, 2}}, {1, 5, {1, 3}}, {2, 3, {2, 4}}},
     {"N11", "N12"},
     {"R11", "R12", "B11", "B12"},
     "Naked Pair, Locked",
     100,
     0x40,
     0},
    {"hidden triple",
     {{1, 1, {1, 3, 4}}, {1, 2, {1, 2, 4}}, {1, 3, {2, 3}}, {1, 5, {4, 5}}},
     {"R11", "R12", "R13"},
     {"N11", "N12", "N13"},
     "Hidden Triple, Row",
     103,
     0x40,
     0},
    {"cannibal",
     {{1, 1, {1, 2}}, {1, 2, {1, 2}}, {2, 1, {1, 2}}},
     {"N11", "N12", "N21"},
     {"R11", "C11", "B12"},
     "Cannibalized Logic",
     249,
     0,
     0},
    {"uncovered",
     {{1, 1, {1, 2}}, {1, 2, {1, 2}}, {1, 5, {1, 2}}, {5, 5, {7}}},
     {"N11", "N12", "N55"},
     {"R11", "R12"},
     "Uncovered Candidates",
     250,
     0x40040,
     0},
    {"x-wing",
     {{1, 2, {1, 4}}, {1, 7, {1, 4}}, {5, 2, {1, 4}}, {5, 7, {1, 4}}, {3, 2, {1, 4}},
      {8, 7, {1, 4}}},
     {"R11", "R51"},
     {"C21", "C71"},
     "X-Wing, Rows r15/c27 ",
     110,
     0x2840,
     0},
    {"skyscraper",
     {{1, 2, {1, 4}}, {1, 5, {1, 4}}, {5, 2, {1, 4}}, {5, 6, {1, 4}}, {2, 6, {1, 4}}},
     {"R11", "R51"},
     {"C21", "B21", "C61"},
     "Skyscraper, Rows",
     34,
     0x2840,
     1},
    {"xy-wing",
     {{1, 1, {1, 2}}, {1, 5, {1, 3}}, {5, 1, {2, 3}}, {5, 5, {3, 4}}},
     {"N11", "N15", "N51"},
     {"R11", "C12", "R53", "C53"},
     "XY-Wing",
     41,
     0x400040,
     1},
    {"discontinuous nice loop",
     {{1, 1, {1, 2}}, {1, 5, {1, 4}}, {2, 5, {1, 3}}, {2, 1, {2, 3}}},
     {"N11", "C51", "R23"},
     {"R11", "N25", "C12", "N21"},
     "D.N.Loop, L3",
     191,
     0x10000040,
     1},
};

TEST_F(Classifier, FixturesNameTheirFamily) {
  for (const Fixture& f : FIXTURES) {
    SCOPED_TRACE(f.what);
    grid_of(f.cells);
    EXPECT_EQ(classify(f.truths, f.links), 1);
    EXPECT_STREQ(g_logic_name, f.name);
    EXPECT_EQ(g_method_id, f.id);
    const PathRecord& p = g_paths[0];
    EXPECT_EQ(p.method, f.id);
    if (f.class_bits) {
      EXPECT_EQ(p.class_bits, f.class_bits);
    }
    EXPECT_EQ(p.class_code, -1);
    EXPECT_TRUE(p.flags & PATH_CLASSIFIED);
    if (f.class_bits & CLASS_STATS_DONE) {
      EXPECT_EQ(p.rank, f.rank);
    }
  }
}

}  // namespace
