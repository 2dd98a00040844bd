#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "engine/core/settings_ranges.h"
#include "engine/engine.h"
#include "gui/solver/solver_model.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"
#include "tests/solver_defaults.h"
#include "tests/test_puzzle.h"

namespace {

template <auto M>
long get_field(const DefsRecord& d) {
  return (long)(d.*M);
}
template <auto M>
void put_field(DefsRecord& d, long v) {
  d.*M = (std::remove_reference_t<decltype(d.*M)>)v;
}

struct Ranged {
  const SettingRange& range;
  int window_field;  // 0: no field in the solver window
  long (*get)(const DefsRecord&);
  void (*put)(DefsRecord&, long);
};

template <auto M>
constexpr Ranged ranged(const SettingRange& r, int field) {
  return {r, field, get_field<M>, put_field<M>};
}

const Ranged RANGED[] = {
    ranged<&DefsRecord::g_image_index>(RANGE_IMAGE_INDEX, 0),
    ranged<&DefsRecord::highlight_intensity>(RANGE_HIGHLIGHT, 0),
    ranged<&DefsRecord::image_background>(RANGE_IMAGE_BACKGROUND, 0),
    ranged<&DefsRecord::shs_min_truths>(RANGE_MIN_TRUTHS, FIELD_MIN_TRUTHS),
    ranged<&DefsRecord::shs_max_truths>(RANGE_MAX_TRUTHS, FIELD_MAX_TRUTHS),
    ranged<&DefsRecord::shs_perm_min>(RANGE_PERM_MIN, FIELD_PERM_MIN),
    ranged<&DefsRecord::shs_perm_max>(RANGE_PERM_MAX, FIELD_PERM_MAX),
    ranged<&DefsRecord::shs_new_cands_step>(RANGE_NEW_CANDS_STEP, FIELD_STEP_CANDS),
    ranged<&DefsRecord::shs_new_cands_link>(RANGE_NEW_CANDS_LINK, FIELD_LINK_CANDS),
    ranged<&DefsRecord::shs_defer_size>(RANGE_DEFER, FIELD_DEFER),
    ranged<&DefsRecord::shs_path_limit>(RANGE_PATH_LIMIT, FIELD_PATH_LIMIT),
};

// The defaults, the defs check on load and the solver window's fields keep
// the same range: its ends pass everywhere, one step past an end is reset by
// the check to the default and pulled back to the end by the field.
TEST(SettingRanges, TheDefsCheckAndTheFieldsKeepOneRange) {
  headless_reset();
  for (const Ranged& s : RANGED) {
    const SettingRange& r = s.range;
    SCOPED_TRACE(r.name);
    DefsRecord d;
    defs_set_defaults(d);
    EXPECT_EQ(s.get(d), r.def);
    for (long v : {(long)r.lo, (long)r.hi, (long)r.def}) {
      s.put(d, v);
      check_defs(d);
      EXPECT_EQ(s.get(d), v);
    }
    for (long v : {(long)r.lo - 1, (long)r.hi + 1}) {
      defs_set_defaults(d);
      s.put(d, v);
      check_defs(d);
      EXPECT_EQ(s.get(d), r.def) << v;
    }
    if (s.window_field == 0) continue;
    EXPECT_EQ(clamp_field(s.window_field, r.lo - 1), r.lo);
    EXPECT_EQ(clamp_field(s.window_field, r.hi + 1), r.hi);
    EXPECT_EQ(clamp_field(s.window_field, r.def), r.def);
  }
  // Every row of the table is checked here.
  EXPECT_EQ(std::size(RANGED), std::size(SETTING_RANGES));
}

class SolverRanges : public ::testing::Test {
  KeptEngineWords kept_words_;
  KeptWord<std::atomic<u32>> kept_sizes_{g_truth_sizes};
  DefsRecord defs_;

 protected:
  void SetUp() override {
    solver_defaults();
    defs_ = g_defs;
    g_finder_mode = 0;
    g_stop_request = 0;
    step_set_top(0);
  }
  void TearDown() override {
    g_defs = defs_;
    g_stop_request = 1;
    reset_paths();
  }
};

// A manual run takes each setting within the range the window and the defs
// check keep, and at least one truth: no stored value, however it got
// there, sends a sweep past them.
TEST_F(SolverRanges, AManualRunTakesTheSettingsWithinTheirRanges) {
  const struct {
    int max_truths, min_truths, perm_min, perm_max;
    int stage_max, stage_min, finder_perm_min, finder_perm_max;
  } cases[] = {
      {9, 2, 40, 900, 9, 2, 40, 900},
      {0, 0, 0, 0, 1, 1, 1, 1},
      {200, 100, 300, 2500, RANGE_MAX_TRUTHS.hi, RANGE_MIN_TRUTHS.hi, RANGE_PERM_MIN.hi, RANGE_PERM_MAX.hi},
      {255, 255, -7, -7, RANGE_MAX_TRUTHS.hi, RANGE_MIN_TRUTHS.hi, RANGE_PERM_MIN.lo, RANGE_PERM_MAX.lo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max_truths);
    g_defs.shs_options &= (u16)~SHS_AUTO;
    g_defs.shs_max_truths = (u8)c.max_truths;
    g_defs.shs_min_truths = (u8)c.min_truths;
    g_defs.shs_perm_min = (i16)c.perm_min;
    g_defs.shs_perm_max = (i16)c.perm_max;
    // No truth size ticked: the run takes its settings and ends at once.
    g_truth_sizes = 0;
    std::memset(g_grid, 0, sizeof g_grid);
    load_givens("100007090030020008009600500005300900010080002600004000300000010040000007007000300");
    rebuild_model();
    solve_driver(0);
    EXPECT_EQ(g_solve_end, SOLVE_END_FOUND);
    EXPECT_EQ(g_stage_max_truths, c.stage_max);
    EXPECT_EQ(g_stage_min_truths, c.stage_min);
    EXPECT_EQ(g_finder_perm_min, c.finder_perm_min);
    EXPECT_EQ(g_finder_perm_max, c.finder_perm_max);
    reset_paths();
  }
}

}  // namespace
