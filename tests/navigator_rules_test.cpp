// The navigator's rules: numeric fields and their limits, candidate codes,
// set names, the flag word, the command buttons with the stop protocol, and
// the game-result dialog's texts.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/host.h"
#include "engine/search/chaos_settings.h"
#include "gui/navigator/game_texts.h"
#include "gui/navigator/nav_rules.h"

namespace {

// Keeps the chaos settings and request words as a test found them.
struct SavedChaos {
  u32 flags = g_chaos_flags, opts = g_chaos_opts, req = g_request_a;
  i32 mode = g_chaos_mode, perms = g_chaos_max_perms, stop = g_stop_request;
  i16 time = g_chaos_time, sets = g_chaos_max_sets, start = g_chaos_start_set,
      end = g_chaos_end_set, c1 = g_chaos_cand_1, cn = g_chaos_cand_n;
  u16 rtime = g_chaos_retrace_time, rsets = g_chaos_retrace_max_sets;
  u32 rperms = g_chaos_retrace_max_perms;
  ~SavedChaos() {
    g_chaos_flags = flags, g_chaos_opts = opts, g_request_a = req, g_chaos_mode = mode;
    g_chaos_max_perms = perms, g_stop_request = stop, g_chaos_time = time;
    g_chaos_max_sets = sets, g_chaos_start_set = start, g_chaos_end_set = end;
    g_chaos_cand_1 = c1, g_chaos_cand_n = cn, g_chaos_retrace_time = rtime;
    g_chaos_retrace_max_sets = rsets, g_chaos_retrace_max_perms = rperms;
  }
};

std::string shown(int id) {
  char text[24];
  nav_field_text(id, text, sizeof text);
  return text;
}

}  // namespace

TEST(NavigatorFields, TypedValuesAgainstTheirLimits) {
  SavedChaos keep;
  struct Case {
    int id;
    const char* typed;
    i32 limit;        // -1: under the limit
    const char* text; // what the field shows for the stored setting
  } cases[] = {
      {NAV_ID_TIME, "70000", 60000, "60000"},
      {NAV_ID_TIME, "60000", -1, "60000"},
      {NAV_ID_TIME, "-5", -1, "65531"},  // low 16 bits, no clamp
      {NAV_ID_RETRACE_TIME, "  1234xyz", -1, "1234"},
      {NAV_ID_MAX_SETS, "201", 200, "200"},
      {NAV_ID_MAX_SETS, "-1", 200, "200"},  // negative reads as too large
      {NAV_ID_MAX_SETS, "65736", -1, "200"},  // its low 16 bits are 200
      {NAV_ID_RETRACE_MAX_SETS, "abc", -1, "0"},
      {NAV_ID_MAX_PERMS, "-5", 99999, "99999"},
      {NAV_ID_MAX_PERMS, "99999", -1, "99999"},
      {NAV_ID_RETRACE_MAX_PERMS, "100000", 99999, "99999"},
      {NAV_ID_RETRACE_MAX_PERMS, "", -1, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nav_apply_field(c.id, c.typed), c.limit) << c.id << " " << c.typed;
    EXPECT_EQ(shown(c.id), c.text) << c.id << " " << c.typed;
  }
  EXPECT_EQ(g_chaos_time.load(), (i16)65531);
  EXPECT_EQ(g_chaos_retrace_max_perms.load(), 0u);
  EXPECT_EQ(nav_apply_field(NAV_ID_START_SET, "5"), -1);
}

TEST(NavigatorFields, CandidateCodesAndTheirTexts) {
  SavedChaos keep;
  struct Case {
    const char* typed;
    i16 code;
    i32 limit;
  } cases[] = {
      {"5", -5, -1},    {"1", -1, -1},   {"0", 0, -1},     {"", 0, -1},
      {"10", 999, -1},  {"50", 999, -1}, {"110", 999, -1}, {"111", 0, -1},
      {"123", 11, -1},  {"999", 728, -1}, {"1500", 728, 999},
      {"205", 76, -1},  // a 0 digit is taken as it stands
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nav_apply_field(NAV_ID_CAND_N, c.typed), c.limit) << c.typed;
    EXPECT_EQ(g_chaos_cand_n.load(), c.code) << c.typed;
  }
  // Shown forms: a digit, row-column-digit, nothing for "no candidate".
  struct Shown {
    i16 code;
    const char* text;
  } texts[] = {{-5, "5"}, {0, "111"}, {11, "123"}, {728, "999"}, {999, ""}};
  for (const Shown& s : texts) {
    g_chaos_cand_1 = s.code;
    EXPECT_EQ(shown(NAV_ID_CAND_1), s.text) << s.code;
  }
  // Every code of a candidate survives its text.
  for (int k = 0; k <= 728; k++) ASSERT_EQ(nav_cand_code(nav_cand_shown((i16)k)), k);
  for (int d = 1; d <= 9; d++) ASSERT_EQ(nav_cand_code(nav_cand_shown((i16)-d)), -d);
}

TEST(NavigatorFields, OnlyFinishedValuesApplyWhileTyping) {
  struct Case {
    int id;
    const char* text;
    bool complete;
  } cases[] = {
      {NAV_ID_CAND_N, "1", true},     {NAV_ID_CAND_N, "12", false},
      {NAV_ID_CAND_N, "123", true},   {NAV_ID_CAND_N, "103", false},
      {NAV_ID_CAND_N, "0", false},    {NAV_ID_CAND_N, "1500", true},
      {NAV_ID_CAND_1, "", false},     {NAV_ID_CAND_1, "-", false},
      {NAV_ID_TIME, "7", true},       {NAV_ID_TIME, "70000", true},
      {NAV_ID_TIME, "-5", false},     {NAV_ID_TIME, "", false},
      {NAV_ID_MAX_PERMS, "12a", false}, {NAV_ID_MAX_PERMS, "99999999999", true},
      {NAV_ID_START_SET, "12", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nav_field_complete(c.id, c.text), c.complete) << c.id << " '" << c.text << "'";
}

TEST(NavigatorFields, LoadedValuesShowAsTheyAre) {
  SavedChaos keep;
  g_chaos_retrace_max_perms = 3500000;
  g_chaos_max_perms = 9999;
  g_chaos_max_sets = 100;
  g_chaos_retrace_time = 777;
  EXPECT_EQ(shown(NAV_ID_RETRACE_MAX_PERMS), "3500000");
  EXPECT_EQ(shown(NAV_ID_MAX_PERMS), "9999");
  EXPECT_EQ(shown(NAV_ID_MAX_SETS), "100");
  EXPECT_EQ(shown(NAV_ID_RETRACE_TIME), "777");
  EXPECT_EQ(g_chaos_retrace_max_perms.load(), 3500000u);
}

// A field takes no more characters than its longest text, yet never fewer:
// whatever a setting holds, loaded or typed, shows whole in its field (the
// toolkit cuts a text past the field's length).
TEST(NavigatorFields, LengthHoldsTheLongestShownText) {
  SavedChaos keep;
  g_chaos_time = (i16)-1;
  g_chaos_max_sets = (i16)-1;
  g_chaos_max_perms = INT32_MIN;
  g_chaos_retrace_time = 0xFFFF;
  g_chaos_retrace_max_sets = 0xFFFF;
  g_chaos_retrace_max_perms = 0xFFFFFFFFu;
  g_chaos_cand_1 = 728;
  g_chaos_cand_n = 728;
  const int fields[] = {NAV_ID_TIME,          NAV_ID_MAX_SETS,         NAV_ID_MAX_PERMS,
                        NAV_ID_RETRACE_TIME,  NAV_ID_RETRACE_MAX_SETS, NAV_ID_RETRACE_MAX_PERMS,
                        NAV_ID_CAND_1,        NAV_ID_CAND_N};
  // The longest texts shown, and the lengths (a candidate field takes one
  // digit past its limit, so that a value over it is typed and clamped).
  const int longest[] = {5, 5, 11, 5, 5, 10, 3, 3};
  const int want[] = {5, 5, 11, 5, 5, 10, 4, 4};
  for (size_t i = 0; i < std::size(fields); i++) {
    SCOPED_TRACE(fields[i]);
    EXPECT_EQ(nav_field_max_length(fields[i]), want[i]);
    EXPECT_EQ((int)shown(fields[i]).size(), longest[i]);
  }
  // A set name: the characters its reader looks at.
  EXPECT_EQ(nav_field_max_length(NAV_ID_START_SET), 20);
  EXPECT_EQ(nav_field_max_length(NAV_ID_END_SET), 20);
  EXPECT_EQ(nav_field_max_length(NAV_ID_SOLVE), 0);
}

TEST(NavigatorSetNames, AcceptedNamesAndRefusals) {
  SavedChaos keep;
  g_chaos_start_set = 162;
  g_chaos_end_set = 242;
  EXPECT_EQ(nav_apply_set_name(NAV_ID_START_SET, "c23"), 92);
  EXPECT_EQ(g_chaos_start_set.load(), 92);
  EXPECT_EQ(nav_apply_set_name(NAV_ID_END_SET, "v12"), 325);
  EXPECT_EQ(g_chaos_end_set.load(), 325);
  // V21 is past the last set, R1 is no name: both leave the setting.
  EXPECT_EQ(nav_apply_set_name(NAV_ID_END_SET, "V21"), 325);
  EXPECT_EQ(nav_apply_set_name(NAV_ID_START_SET, "R1"), 92);
  EXPECT_EQ(nav_apply_set_name(NAV_ID_START_SET, ""), 92);
  EXPECT_EQ(g_chaos_start_set.load(), 92);
  EXPECT_EQ(nav_apply_set_name(NAV_ID_CAND_1, "R11"), -1);
  EXPECT_EQ(g_chaos_start_set.load(), 92);
}

TEST(NavigatorFlags, BoxesMakeTheWordAndNothingElse) {
  bool boxes[NAV_FLAG_BOXES] = {}, radios[NAV_RADIO_BUTTONS] = {};
  EXPECT_EQ(nav_flags_from_boxes(boxes, radios), 0u);
  for (bool& b : boxes) b = true;
  // Box 12 is "Use Marks": never a flag bit; 21-27 and 31 are never set.
  EXPECT_EQ(nav_flags_from_boxes(boxes, radios), 0x1FFFFFu & ~0x1000u);
  radios[1] = true;
  EXPECT_EQ(nav_flags_from_boxes(boxes, radios), (0x1FFFFFu & ~0x1000u) | CHAOS_BEST_PERMS);
  bool one[NAV_FLAG_BOXES] = {}, none[NAV_RADIO_BUTTONS] = {};
  one[17] = true;
  EXPECT_EQ(nav_flags_from_boxes(one, none), (u32)CHAOS_ALL_SETS);
  one[17] = false, one[20] = true;
  EXPECT_EQ(nav_flags_from_boxes(one, none), (u32)CHAOS_MATRIX);
  bool last[NAV_RADIO_BUTTONS] = {false, false, true};
  EXPECT_EQ(nav_flags_from_boxes(one, last), CHAOS_MATRIX | CHAOS_BEST_AVERAGE);
}

TEST(NavigatorFlags, DamagedRetraceModeIsClamped) {
  EXPECT_EQ(nav_retrace_choice(0), 0);
  EXPECT_EQ(nav_retrace_choice(3), 3);
  EXPECT_EQ(nav_retrace_choice(4), 3);
  EXPECT_EQ(nav_retrace_choice(200), 0);  // a negative byte
}

TEST(NavigatorCommands, IdlePressStartsRunningPressStops) {
  SavedChaos keep;
  struct Case {
    int id;
    i32 mode;
  } cases[] = {{NAV_ID_SCAN, 1}, {NAV_ID_RETRACE, 2}, {NAV_ID_TRACE_RETRACE, 3}, {NAV_ID_TMARKS, 5}};
  for (const Case& c : cases) {
    g_stop_request = 1;
    g_chaos_mode = 0;
    g_request_a = 0;
    EXPECT_EQ(nav_run_command(c.id), NAV_FACE_SOLVE);
    EXPECT_EQ(g_chaos_mode.load(), c.mode);
    EXPECT_EQ(g_request_a.load(), (u32)REQA_CHAOS);
    // Pressed again while the search runs: only the stop word changes.
    g_stop_request = 0;
    g_request_a = 0;
    EXPECT_EQ(nav_run_command(c.id), NAV_FACE_SOLVE);
    EXPECT_EQ(g_stop_request.load(), 1);
    EXPECT_EQ(g_chaos_mode.load(), c.mode);
    EXPECT_EQ(g_request_a.load(), 0u);
  }
  g_request_a = 0;
  EXPECT_EQ(nav_run_command(NAV_ID_EXIT), NAV_FACE_SOLVE);
  EXPECT_EQ(g_request_a.load(), 0u);
}

TEST(NavigatorCommands, SolveAndSaveFaces) {
  SavedChaos keep;
  // Idle: a "Solve" run starts and the button says "Save".
  g_stop_request = 1;
  g_chaos_mode = 1;
  g_request_a = 0;
  EXPECT_EQ(nav_run_command(NAV_ID_SOLVE), NAV_FACE_SAVE);
  EXPECT_EQ(g_chaos_mode.load(), CHAOS_MODE_GRAPH);
  EXPECT_EQ(g_request_a.load(), (u32)REQA_CHAOS);
  // Running: stop only.
  g_stop_request = 0;
  g_request_a = 0;
  EXPECT_EQ(nav_run_command(NAV_ID_SOLVE), NAV_FACE_SOLVE);
  EXPECT_EQ(g_stop_request.load(), 1);
  EXPECT_EQ(g_request_a.load(), 0u);
  // The run has ended waiting for a save: 8 turns into 9, no request.
  g_chaos_mode = CHAOS_MODE_GRAPH_DONE;
  EXPECT_EQ(nav_run_command(NAV_ID_SOLVE), NAV_FACE_SOLVE);
  EXPECT_EQ(g_chaos_mode.load(), CHAOS_MODE_SUMMARY);
  EXPECT_EQ(g_request_a.load(), 0u);
}

TEST(GameDialogTexts, RowsByMode) {
  struct Case {
    int mode;
    const char* title;
    const char* message;
    const char* a1;
    const char* a2;
    const char* a3;
  } cases[] = {
      {1, "QUELT Game .... ", "You have won the game! .. ", "New Game", "Replay Game", "Do Nothing"},
      {2, "QUELT Game .... ", "The game has failed .. ", "New Game", "Replay Game", "Undo Move"},
      {3, "Monte Carlo", "End Monte Carlo  .. ", "Return", "Solve Again", "Save Solution"},
      {4, "", "Return to Edit Buffer .. ", "Return Logic", "Return Only", "Don't Return"},
      {0, "", "The end of time .. ", "No where", "No way", "No Time"},
      {5, "", "The end of time .. ", "No where", "No way", "No Time"},
      {-1, "", "The end of time .. ", "No where", "No way", "No Time"},
  };
  for (const Case& c : cases) {
    const GameDialogTexts& t = game_dialog_texts(c.mode);
    EXPECT_STREQ(t.title, c.title) << c.mode;
    EXPECT_STREQ(t.message, c.message) << c.mode;
    EXPECT_STREQ(t.answers[0], c.a1) << c.mode;
    EXPECT_STREQ(t.answers[1], c.a2) << c.mode;
    EXPECT_STREQ(t.answers[2], c.a3) << c.mode;
  }
  EXPECT_FALSE(game_dialog_first_enabled(1, 0));
  EXPECT_TRUE(game_dialog_first_enabled(1, 1));
  EXPECT_TRUE(game_dialog_first_enabled(2, 0));
}
