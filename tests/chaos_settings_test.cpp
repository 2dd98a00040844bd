// The chaos settings a fresh start shows: the values the program starts
// with, and the same values in every case of the shipped puzzle-file
// template that a fresh home's default puzzle file is made from.
#include "tests/file_fixture.h"

namespace {

struct ChaosWords {
  u32 flags, opts;
  i32 max_perms;
  u32 retrace_max_perms;
  i16 time;
  u16 retrace_time;
  i16 max_sets;
  u16 retrace_max_sets;
  i16 cand_1, cand_n, start_set, end_set;
  u8 range_order, retrace_mode, retrace_nodes;
};

ChaosWords chaos_words() {
  return {g_chaos_flags, g_chaos_opts, g_chaos_max_perms, g_chaos_retrace_max_perms, g_chaos_time,
          g_chaos_retrace_time, g_chaos_max_sets, g_chaos_retrace_max_sets, g_chaos_cand_1, g_chaos_cand_n,
          g_chaos_start_set, g_chaos_end_set, g_chaos_range_order, g_chaos_retrace_mode, g_chaos_retrace_nodes};
}

// Taken before any test runs: the words are constant-initialised.
const ChaosWords s_at_start = chaos_words();

void expect_start_values(const ChaosWords& w, const std::string& where) {
  SCOPED_TRACE(where);
  expect_fields({{"flags", w.flags, 0x7F},
                 {"opts", w.opts & 0xff, 0},
                 {"range order", w.range_order, 1},
                 {"retrace mode", w.retrace_mode, 2},
                 {"retrace nodes", w.retrace_nodes, 255},
                 {"start set", w.start_set, 162},
                 {"end set", w.end_set, 242},
                 {"cand 1", w.cand_1, 626},
                 {"cand n", w.cand_n, 414},
                 {"time", w.time, 999},
                 {"max sets", w.max_sets, 100},
                 {"max perms", w.max_perms, 9999},
                 {"retrace time", w.retrace_time, 777},
                 {"retrace max sets", w.retrace_max_sets, 77},
                 {"retrace max perms", w.retrace_max_perms, 3500000}});
}

TEST(ChaosStartValues, TheProgramStartsWithThem) { expect_start_values(s_at_start, "at start"); }

class ChaosTemplate : public FileTest {};

// A fresh home's duzudi.rir is a copy of the template: each of its cases
// loads the start values, whatever the words held before.
TEST_F(ChaosTemplate, EveryShippedCaseCarriesTheStartValues) {
  std::vector<u8> shipped = read_bytes(std::string(QUELT_SOURCE_DIR) + "/data/puzzle/__xnew__.su_");
  ASSERT_GT(shipped.size(), 128u);
  write_bytes(path(), shipped);
  ASSERT_GT(read_puzzle_index(), 0);
  for (int i = 0; i < g_puzzle_count; i++) {
    reset_settings_globals();
    g_chaos_flags = 0;
    g_chaos_time = 1;
    g_chaos_start_set = 0;
    char name[300] = "";
    ASSERT_EQ(load_puzzle(i, name, 1), 1) << i;
    expect_start_values(chaos_words(), "case " + std::to_string(i));
  }
}

}  // namespace
