#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/solver/class_work.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"
#include "tests/search_words.h"
#include "tests/cand_index.h"

namespace {

// A cell with its candidates, 1-based: {row, column, digits...}.
struct Cell {
  int r, c;
  std::vector<int> digits;
};

class Classifier : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    g_layout_opts = 0;
    g_solver_busy = 0;
    g_rank0_only = 0;
    g_class_trace = 0;
    reset_logic_words();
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
      for (int d : c.digits) g_grid[cand(c.r - 1, c.c - 1, d - 1)] = 2;
    rebuild_model();
    // The ALS list as a classification reads it; tests plant entries in it.
    ensure_als();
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
    {"single in its row and box",
     {{1, 1, {1, 2}}, {5, 1, {1, 2}}, {1, 5, {2, 3}}},
     {"R11"},
     {"N11"},
     "Single, Two House",
     6,
     0x2040,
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
    {"two string kite",
     {{1, 2, {1, 4}}, {1, 6, {1, 4}}, {3, 1, {1, 4}}, {7, 1, {1, 4}}, {7, 6, {1, 4}}},
     {"R11", "C11"},
     {"B11", "C61", "R71"},
     "Two String Kite",
     26,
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

const Fixture& fixture(const std::string& what) {
  for (const Fixture& f : FIXTURES)
    if (what == f.what) return f;
  return FIXTURES[0];
}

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

// Cell truths of one house with as many digits (rank 0): a naked subset.
// Links past its own house add their eliminations and ", Locked"; the house
// word is the truths' row before their column and box.
TEST_F(Classifier, NakedSubsetNamesFollowTheirLinks) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;
    std::vector<std::string> truths, links;
    const char* name;
    int id;
    std::vector<int> elims;
  } cases[] = {
      {"naked triple of a row",
       {{1, 1, {1, 2}}, {1, 2, {2, 3}}, {1, 5, {1, 3}}, {1, 7, {1, 4}}, {1, 8, {3, 5}}, {2, 2, {2, 6}}},
       {"N11", "N12", "N15"},
       {"R11", "R12", "R13"},
       "Naked Triple , Row",
       102,
       {cand(0, 6, 0), cand(0, 7, 2)}},
      // Digit 1 of the triple lies in box 1 alone: its box link removes it
      // from r2c2 too (three truths, four links; an ALS-XZ with two links).
      {"naked triple of a row with a box link",
       {{1, 1, {1, 2}}, {1, 2, {1, 3}}, {1, 7, {2, 3}}, {1, 5, {2, 4}}, {1, 4, {1, 6}}, {2, 2, {1, 5}}},
       {"N11", "N12", "N17"},
       {"R11", "R12", "R13", "B11"},
       "Naked Triple , Row, Locked",
       102,
       {cand(0, 3, 0), cand(0, 4, 1), cand(1, 1, 0)}},
      {"naked quad of a box with a row link",
       {{1, 1, {1, 2}}, {1, 2, {1, 3}}, {2, 1, {3, 4}}, {2, 2, {2, 4}}, {1, 5, {1, 6}}, {3, 3, {2, 7}}, {3, 1, {4, 5}}},
       {"N11", "N12", "N21", "N22"},
       {"B11", "B12", "B13", "B14", "R11"},
       "Naked Quad , Box, Locked",
       104,
       {cand(0, 4, 0), cand(2, 0, 3), cand(2, 2, 1)}},
      {"naked triple of a row and a box by its box links",
       {{1, 1, {1, 2}}, {1, 2, {2, 3}}, {1, 3, {1, 3}}, {1, 7, {1, 4}}, {2, 2, {3, 5}}, {3, 3, {2, 6}}},
       {"N11", "N12", "N13"},
       {"B11", "B12", "B13"},
       "Naked Triple , Row",
       102,
       {cand(1, 1, 2), cand(2, 2, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(g_set_flags, 0, sizeof g_set_flags);
    grid_of(c.cells);
    EXPECT_EQ(classify(c.truths, c.links), 1);
    EXPECT_STREQ(g_logic_name, c.name);
    EXPECT_EQ(g_method_id, c.id);
    EXPECT_EQ(g_paths[0].rank, 0);
    std::vector<int> elims(g_elim_list, g_elim_list + g_kill);
    std::sort(elims.begin(), elims.end());
    EXPECT_EQ(elims, c.elims);
  }
}

// The box-row M-ring D of digits 1 and 2 in box 1 with the cell r2c5.
const std::vector<Cell> RING_CELLS = {{1, 1, {1, 2, 3}}, {2, 2, {1, 4}}, {2, 3, {2, 4}},
                                      {2, 5, {1, 2}},    {2, 7, {1, 5}}, {2, 8, {2, 5}}};

void set_state(int id, int state) {
  for (int i = 0; i < SELECTOR_SLOTS; i++) {
    int slot = g_selector_active[i].load();
    int index = slot >> SLOT_STATE_BITS;
    if (index < METHOD_COUNT && g_method_table[index].id == (u32)id)
      g_selector_active[i] = (u16)((slot & ~SLOT_STATE_MASK) | state);
  }
  build_method_order();
}

TEST_F(Classifier, RingOrAlcNameFollowsTheSelectorStates) {
  struct Order {
    int alc_state, ring_state;
    const char* name;
    int id;
  };
  const Order orders[] = {{2, 1, "ALC2 Box-Row (M-Ring D)", 16},
                          {1, 2, "M-Ring D (ALC2 Box-Row)", 54},
                          {1, 1, "ALC2 Box-Row (M-Ring D)", 16}};
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    set_state(16, o.alc_state);
    set_state(54, o.ring_state);
    ASSERT_EQ(method_state(16), o.alc_state);
    grid_of(RING_CELLS);
    EXPECT_EQ(classify({"B11", "B12", "N25"}, {"N11", "R21", "R22"}), 1);
    EXPECT_STREQ(g_logic_name, o.name);
    EXPECT_EQ(g_method_id, o.id);
    EXPECT_EQ(g_paths[0].class_bits, CLASS_M_RING | CLASS_STATS_DONE);
    EXPECT_EQ(g_paths[0].rank, 0);
  }
}

// A name keeps one catalogue entry whichever branch reaches it: the last
// digit is the catalogue's "Last Digit" (4) from the overlap test as from the
// single's, and an X-cycle over truths of several families is "X-Cycles"
// (35) as over truths of one.
TEST_F(Classifier, OneNameOneCatalogueEntry) {
  auto catalogue_name = [](u32 id) -> std::string {
    for (int i = 0; i < METHOD_COUNT; i++)
      if (g_method_table[i].id == id && g_method_table[i].level == 7) return g_method_table[i].name;
    return "";
  };
  // Digit 7 placed in eight boxes; r5c5 its last place.
  std::vector<Cell> last = {{5, 5, {7}}};
  grid_of(last);
  const int placed[8][2] = {{1, 1}, {2, 4}, {3, 7}, {4, 2}, {6, 8}, {7, 3}, {8, 6}, {9, 9}};
  for (const auto& rc : placed) g_grid[cand(rc[0] - 1, rc[1] - 1, 6)] = 1;
  rebuild_model();
  ensure_als();
  EXPECT_EQ(classify({"R57", "C57", "N55", "B57"}, {}), 1);
  EXPECT_STREQ(g_logic_name, "Single, Last Digit");
  EXPECT_EQ(g_method_id, 4);
  std::memset(g_set_flags, 0, sizeof g_set_flags);
  EXPECT_EQ(classify({"N55"}, {"R57"}), 1);
  EXPECT_STREQ(g_logic_name, "Single, Last Digit");
  EXPECT_EQ(g_method_id, 4);
  EXPECT_EQ(catalogue_name(4), "Last Digit");

  // Digit 1: r1c1-r1c5 (row) = r1c5-r4c5 (column link) - r4c5-r6c6 (box) =
  // r6c6-r6c2 (row link) - r6c2-r2c2 (column) = r2c2-r1c1 (box link); the
  // column link removes r9c5.
  std::memset(g_set_flags, 0, sizeof g_set_flags);
  grid_of({{1, 1, {1, 4}}, {1, 5, {1, 4}}, {4, 5, {1, 4}}, {6, 6, {1, 4}}, {6, 2, {1, 4}}, {2, 2, {1, 4}},
           {9, 5, {1, 4}}});
  EXPECT_EQ(classify({"R11", "B51", "C21"}, {"C51", "R61", "B11"}), 1);
  EXPECT_STREQ(g_logic_name, "X-Cycle (loop)");
  EXPECT_EQ(g_method_id, 35);
  EXPECT_EQ(catalogue_name(35), "X-Cycles");
}

TEST_F(Classifier, EarlyNamesAndUnnamedReturns) {
  grid_of(fixture("claiming").cells);
  // A path without eliminations: "----" and no classification.
  EXPECT_EQ(classify({"R11"}, {"R11"}), 0);
  EXPECT_STREQ(g_logic_name, "----");
  // No path keeps the last path's name when the defer limit leaves it unnamed.
  std::strcpy(g_logic_name, "X-Wing");
  g_shs_defer_limit = 0;
  EXPECT_EQ(classify({"R11"}, {"B11"}), 0);
  EXPECT_STREQ(g_logic_name, "Complex Logic");
  EXPECT_EQ(g_method_id, COMPLEX_LOGIC_ID);
  g_shs_defer_limit = 24;
  // Above max_rank: unnamed as well.
  grid_of(fixture("skyscraper").cells);
  std::strcpy(g_logic_name, "X-Wing");
  classify({"R11", "R51"}, {"C21", "B21", "C61"});
  EXPECT_STREQ(g_logic_name, "Skyscraper, Rows");
  EXPECT_EQ(classify_path(0, 0, 2), 0);
  EXPECT_STREQ(g_logic_name, "Complex Logic");
  // A solved grid names every path "Solution" with id 0 and flags 0.
  g_placed_count = 81;
  EXPECT_EQ(classify_path(0, 99, 2), 1);
  EXPECT_STREQ(g_logic_name, "Solution");
  EXPECT_EQ(g_method_id, 0);
  EXPECT_EQ(g_paths[0].class_bits, 0u);
  EXPECT_EQ(g_paths[0].class_code, -1);
  rebuild_model();
}

// A finned x-wing (fin r1c8 in box 3) given with a spare link, column 9,
// that holds no truth candidate: no exact cover of the truths exists, so the
// rank comes from the smallest cover-set group, columns 2 and 7 with box 3.
TEST_F(Classifier, FishRankComesFromTheSmallestCoverGroup) {
  grid_of({{1, 2, {1, 4}}, {1, 7, {1, 4}}, {1, 8, {1, 4}}, {5, 2, {1, 4}}, {5, 7, {1, 4}},
           {3, 7, {1, 4}}, {9, 9, {1, 4}}});
  EXPECT_EQ(classify({"R11", "R51"}, {"C21", "C71", "B31", "C91"}), 1);
  EXPECT_EQ(g_paths[0].rank, 1);
  EXPECT_STREQ(g_logic_name, "X-Wing, Finned, Rows");
  EXPECT_EQ(g_method_id, 135);
  EXPECT_EQ(g_groups_stored, 1);
  // A stop request pending before the group search leaves the rank to the
  // links. The evaluation honours the stop too, so the request comes after it.
  g_stop_request = 1;
  EXPECT_EQ(classify_path(0, 99, 2), 1);
  EXPECT_EQ(g_paths[0].rank, 2);
}

TEST_F(Classifier, TraceLogsRecognisersAndStatistics) {
  g_layout_opts = LAYOUT_CLASS_TRACE;
  const Fixture& f = fixture("xy-wing");
  grid_of(f.cells);
  EXPECT_EQ(classify(f.truths, f.links, 1), 1);
  EXPECT_STREQ(g_logic_name, "XY-Wing");
  // Three truths: the class value is lowered by the bivalue cell truths.
  EXPECT_EQ(g_paths[0].class_value, -3);
  std::string all = headless_log_text();
  EXPECT_NE(all.find("class_rank1\n"), std::string::npos);
  EXPECT_NE(all.find("L=[0,0,3,0,0,0,0,0,0]\n"), std::string::npos);
  EXPECT_NE(all.find("MV(0,0,0,0,0,1,2,2,0)\n"), std::string::npos);
  g_layout_opts = 0;
  g_class_trace = 0;
}

TEST_F(Classifier, SetTextIsCutToItsBuffer) {
  // Seven truths and many links of one digit: the suffix stays within 63
  // characters and ends with one blank.
  std::vector<Cell> cells;
  for (int r = 1; r <= 9; r++)
    for (int c = 1; c <= 9; c++) cells.push_back({r, c, {1, 2}});
  grid_of(cells);
  g_class_truth_count = 7;
  g_class_link_count = 0;
  for (int k = 0; k < 7; k++) g_class_truths[k] = (i16)(9 * k);
  for (int k = 0; k < 9 * 9; k++) g_class_links[g_class_link_count++] = (i16)(162 + k);
  logic_sets_text();
  size_t len = std::strlen(class_suffix);
  EXPECT_LE(len, 63u);
  EXPECT_EQ(class_suffix[len - 1], ' ');
  EXPECT_EQ(std::string(class_suffix).find(' '), len - 1);
  EXPECT_EQ(std::string(class_suffix, 0, 9), "r1234567/");
}

// Rank-1 steps named from the statistics alone: the vector signatures and the
// last resort.
class ClassStatsNames : public Classifier {
 protected:
  void SetUp() override {
    Classifier::SetUp();
    grid_of({{1, 1, {1, 2}}});
    std::memset(&g_cs, 0, sizeof g_cs);
    std::memset(class_set_flags, 0, sizeof class_set_flags);
    g_class_truth_count = 0;
    g_class_link_count = 0;
    g_class_work = 0;
    g_class_flags = 0;
    g_cover_sol_count = 0;
    g_kill = 0;
    g_cs.rank = 1;
    g_cs.elim_cover_min = 1;
  }
};

TEST_F(ClassStatsNames, SignaturesOfRankOne) {
  struct Case {
    u32 sig;
    int truths, links;
    const char* name;
    int id;
  };
  const Case cases[] = {
      {0x488120, 4, 5, "Branched Loop", 199},
      {0x488298, 4, 5, "Branched Loop", 199},
      {0x488048, 4, 5, "Kraken Loop", 173},
      {0x488009, 4, 5, "Kraken Loop", 173},
      // Dual End: rank + truths + 2 links, several eliminations, none filled.
      {0x488120, 4, 7, "Branched Loop, Dual End", 199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    g_cs.truths = c.truths;
    g_cs.links = c.links;
    g_cs.fam_truths[FAM_ROW] = (u8)c.truths;
    g_cs.class_signature = c.sig;
    g_cs.neighbour_hist[1] = 1;
    if (c.links == 7) {
      g_kill = 2;
      g_elim_list[0] = g_elim_list[1] = (i16)cand(0, 0, 0);
      g_cs.elim_cover_min = 1;
    }
    EXPECT_EQ(class_rank1(), 1);
    EXPECT_STREQ(g_logic_name, c.name);
    EXPECT_EQ(g_method_id, c.id);
  }
}

TEST_F(ClassStatsNames, LastResortAndRankGuard) {
  g_cs.truths = 3;
  g_cs.links = 4;
  g_cs.fam_truths[FAM_ROW] = 3;
  g_cs.neighbour_hist[1] = 1;
  EXPECT_EQ(class_rank1(), 1);
  EXPECT_STREQ(g_logic_name, "Rank 1 Logic,");
  EXPECT_EQ(g_method_id, 251);
  g_cs.extra_cover = 1;
  g_class_work = 0;
  EXPECT_EQ(class_rank1(), 1);
  EXPECT_STREQ(g_logic_name, "Rank 1 Logic, reduced");
  EXPECT_EQ(g_method_id, 248);
  g_cs.rank = 2;
  EXPECT_EQ(class_rank1(), 0);
}

TEST_F(ClassStatsNames, RankNNames) {
  struct Case {
    int rank, ecmin, ecmax, extra;
    const char* name;
    int id;
  };
  const Case cases[] = {{3, 2, 4, 0, "Chain, 4-Way Overlap", 197},
                        {5, 2, 2, 0, "Rank 5 Logic", 251},
                        {5, 2, 2, 1, "Rank 5 Logic, reduced", 248},
                        {3, 3, 3, 1, "Chain, 3-Way Overlap", 196}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_cs.rank = c.rank;
    g_cs.elim_cover_min = c.ecmin;
    g_cs.elim_cover_max = c.ecmax;
    g_cs.extra_cover = c.extra;
    class_rankn();
    EXPECT_STREQ(g_logic_name, c.name);
    EXPECT_EQ(g_method_id, c.id);
  }
}

// Both forms of the two peer tests agree on random grids and paths, with the
// solver busy (fast tables) and idle (bitset model).
TEST_F(Classifier, PeerTestFormsAgree) {
  init_fast_tables();
  u64 seed = 12345;
  auto draw = [&](int n) {
    seed = seed * 6364136223846793005ull + 1;
    return (int)((seed >> 33) % (u64)n);
  };
  for (int round = 0; round < 200; round++) {
    std::memset(g_grid, 0, sizeof g_grid);
    for (int c = 0; c < NCANDS; c++)
      if (draw(100) < 35) g_grid[c] = 2;
    rebuild_model();
    if (g_bit_count > MAX_CANDS || g_bit_count < 10) continue;
    for (int cell = 0; cell < NCELLS; cell++) {
      g_fast_digits[cell] = 0;
      u16 m = 0;
      for (int d = 0; d < 9; d++)
        if (g_grid[9 * cell + d] & GRID_LIVE) m = (u16)(m | (1 << d));
      g_fast_masks[cell] = m;
    }
    ASSERT_EQ(compress_candidates(0), g_bit_count);
    std::memset(&g_cs, 0, sizeof g_cs);
    for (int b = 0; b < g_bit_count; b++)
      if (draw(3) == 0) cb_set(g_cs.truth_cands, b);
    g_kill = 1;
    g_elim_list[0] = g_bit_cand[draw(g_bit_count)];
    i16 sets[8];
    for (int k = 0; k < 8; k++) sets[k] = (i16)draw(NHOUSES);
    int n = 1 + draw(8);
    g_solver_busy = 0;
    int oe = overlap_excess(), ft = first_free_set_type(sets, n);
    EXPECT_EQ(oe, overlap_excess_bitset());
    EXPECT_EQ(ft, first_free_set_type_bitset(sets, n));
    g_solver_busy = 1;
    EXPECT_EQ(overlap_excess(), oe) << round;
    EXPECT_EQ(first_free_set_type(sets, n), ft) << round;
    EXPECT_EQ(overlap_excess_fast(), overlap_excess_bitset());
    g_solver_busy = 0;
  }
}

// ALS covers written as dlx_als_covers leaves them: solution k is items[k].
void set_covers(const std::vector<std::vector<int>>& sols) {
  static i16 items[64];
  int used = 0;
  g_cover_sol_count = 0;
  for (const auto& sol : sols) {
    g_als_sol_start[g_cover_sol_count] = &items[used];
    g_als_sol_len[g_cover_sol_count] = (u8)sol.size();
    for (int item : sol) items[used++] = (i16)item;
    g_cover_sol_count++;
  }
}

void set_als(int a, int kind, int members, int cands, std::vector<int> bits_of) {
  cb_zero(g_als_bits[a]);
  for (int c : bits_of) cb_set(g_als_bits[a], g_cand_bit[c]);
  g_als_info[a] = AlsInfo{(u8)kind, 0, (u8)members, (u8)cands};
}

TEST_F(ClassStatsNames, BestCoverIsTheFirstOfTheLowestScore) {
  grid_of({{1, 1, {1, 2, 3}}, {1, 5, {1, 9}}, {5, 1, {2, 9}}, {2, 2, {3, 9}}});
  set_als(0, ALS_ROW_CELLS, 2, 4, {cand(0, 4, 0)});  // all bivalue: does not qualify alone
  set_als(1, ALS_BOX_DIGITS, 2, 3, {cand(4, 0, 1)});
  set_als(2, ALS_COL_CELLS, 2, 3, {cand(1, 1, 2)});
  const int F = ALS_ITEM_FLAG;
  set_covers({{162, F | 0},
              {162, 163, 164, F | 0},
              {162, F | 1, F | 2},
              {163, F | 2, F | 1},
              {162, 163, F | 1}});
  EXPECT_EQ(best_als_cover(), 2);
  EXPECT_EQ(best_form, 13);
  EXPECT_EQ(best_als_count, 2);
  EXPECT_EQ(best_kinds, (1 << ALS_BOX_DIGITS) | (1 << ALS_COL_CELLS));
  // Once per classification.
  set_covers({});
  EXPECT_EQ(best_als_cover(), 2);
}

TEST_F(ClassStatsNames, DeathBlossomNeedsEveryPetalAndNoStemDigit) {
  grid_of({{1, 1, {1, 2, 3}}, {1, 5, {1, 9}}, {5, 1, {2, 9}}, {2, 2, {3, 9}}, {9, 9, {9}}});
  set_als(0, ALS_ROW_CELLS, 2, 3, {cand(0, 4, 0)});
  set_als(1, ALS_COL_CELLS, 2, 3, {cand(4, 0, 1)});
  set_als(2, ALS_BOX_CELLS, 2, 3, {cand(1, 1, 2)});
  const int F = ALS_ITEM_FLAG;
  // The stem r1c1 with one petal per candidate through R11, C12 and B13.
  set_covers({{162, F | 0, F | 1}, {162, F | 0, F | 1, F | 2}});
  class_set_flags[0] = CSF_LINK;
  class_set_flags[82] = CSF_LINK;
  class_set_flags[245] = CSF_LINK;
  g_cs.elim_digits = 1 << 8;
  EXPECT_EQ(death_blossom(), 1);
  EXPECT_EQ(best_cover, 1);
  g_cs.truths = 7;
  g_kill = 2;
  best_form = 13;
  EXPECT_EQ(class_rank1_als_nn_pro(), 1);
  EXPECT_STREQ(g_logic_name, "Death Blossom, Red.");
  EXPECT_EQ(g_method_id, 223);
  // A petal without its link, or an eliminated stem digit: no blossom.
  class_set_flags[245] = 0;
  EXPECT_EQ(death_blossom(), 0);
  class_set_flags[245] = CSF_LINK;
  g_cs.elim_digits = 1 << 1;
  EXPECT_EQ(death_blossom(), 0);
  g_class_work = 0;
  best_form = 13;
  best_als_count = 3;
  class_rank1_als_nn_pro();
  EXPECT_STREQ(g_logic_name, "ALS-XY + Cell");
  rebuild_model();
}

TEST_F(ClassStatsNames, AlsCellNumbering) {
  grid_of({{1, 1, {1, 2}}, {1, 2, {1, 3}}, {2, 1, {2, 3}}, {2, 2, {1, 2, 3}}});
  ASSERT_GT(g_als_count, 0);
  // An ALS of cells and one of digits sharing a cell.
  int a_cells = -1, a_digits = -1;
  for (int a = 0; a < g_als_count; a++) {
    if (g_als_info[a].kind == ALS_ROW_CELLS && a_cells < 0) a_cells = a;
    if (g_als_info[a].kind >= ALS_ROW_DIGITS && a_digits < 0) a_digits = a;
  }
  ASSERT_GE(a_cells, 0);
  ASSERT_GE(a_digits, 0);
  set_covers({{ALS_ITEM_FLAG | a_cells, ALS_ITEM_FLAG | a_digits}});
  clear_class_work();
  set_covers({{ALS_ITEM_FLAG | a_cells, ALS_ITEM_FLAG | a_digits}});
  number_step_cells(0);
  int ones = 0, nines = 0;
  for (int i = 0; i < NCELLS; i++) {
    ones += g_als_cell_number[i] == 1;
    nines += g_als_cell_number[i] == 9;
  }
  EXPECT_GT(ones + nines, 0);
  EXPECT_EQ(g_als_set_number[g_als_member_sets[a_cells][0]], 1);
  EXPECT_EQ(g_als_set_number[g_als_member_sets[a_digits][0]], 2);
  clear_class_work();
  for (int i = 0; i < NCELLS; i++) EXPECT_EQ(g_als_cell_number[i], 0);
}

}  // namespace
