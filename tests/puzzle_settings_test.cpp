/*
 * Checks the 1033-byte settings block of a puzzle record: engine globals are encoded into it,
 * decoded back, repaired where a value is out of range and adjusted for the file version. The
 * globals are the state all tests share, so a typical test sets them, encodes, resets or damages
 * something, decodes, and then compares globals, a second encoding or the exact log text. The
 * fixture restores start values around each test, and a table sends one damaged field at a time
 * down the same path. The last test covers the givens, which pass between the grid and nine
 * decimal row numbers.
 */
#include <cmath>
#include <fcntl.h>

#include "engine/files/le_bytes.h"
#include "tests/file_fixture.h"

namespace {

// Each test starts with an empty log and start values, which the exact log comparisons and the
// default-block comparison rely on.
class SettingsBlock : public ::testing::Test {
  // As a member it is built before SetUp and destroyed after TearDown, so it encloses both resets.
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    reset_settings_globals();
  }
  void TearDown() override { reset_settings_globals(); }
};

// Gives every stored global a value of its own.
void set_distinct_values() {
  // The order of the initialisers matters: the fifth, 0x55, is expected at block offset 140 and
  // the tenth, 0xAA, at 145.
  g_settings_legacy = {0x11111111, 0x22222222, 0x3333, 0x4444, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA};
  g_view_flags = 0x19;  // board mode, board at the bottom, perspective
  g_link_view_opts = 0x21;
  g_perm_view_opts = 0x22;
  g_truth_sizes = 0x01FE;
  // A row is one number of up to nine decimal digits. Row 1 becomes 100000001 and row 8 becomes
  // 800000008, so no two rows are alike.
  for (int r = 0; r < 9; r++) g_orig_givens[r] = 100000000 * r + r;
  g_vset_rank = 0x1232;
  for (int i = 0; i < SETBITS_BYTES; i++) {
    // The four patterns are shifted by one, so their first bytes are 1, 2, 3 and 4 and two swapped
    // arrays would show.
    g_edit_base_bits.bytes[i] = (u8)(i + 1);
    g_edit_cover_bits.bytes[i] = (u8)(i + 2);
    g_saved_base_bits.bytes[i] = (u8)(i + 3);
    g_saved_cover_bits.bytes[i] = (u8)(i + 4);
  }
  // Sets 326..335 do not exist.
  g_edit_base_bits.bytes[41] = g_edit_cover_bits.bytes[41] = g_saved_base_bits.bytes[41] = g_saved_cover_bits.bytes[41] = 0x3f;
  // Byte 40 holds sets 320 to 327, so 0x3f marks exactly 320 to 325, the last real ones. The same
  // value in byte 41 marks sets from 328 up, which the encoder stores as they are and the decoder
  // clears with a log line.
  g_edit_base_bits.bytes[40] = g_edit_cover_bits.bytes[40] = g_saved_base_bits.bytes[40] = g_saved_cover_bits.bytes[40] = 0x3f;
  g_logic_opacity = 0.25f;
  g_logic_opts = 0x1228B610;
  g_digit_filter = 0x7FC3;
  for (int i = 0; i < 81; i++) g_cell_colours[i] = (u8)(i % 10);
  g_view_angle_x = -1.225f;
  g_view_angle_y = -0.5f;
  g_view_angle_z = 0.125f;
  g_cur_path = 4321;
  g_render_opts = 0x4;
  g_view_opts = 0x00300200;
  snprintf(g_puzzle_url, sizeof g_puzzle_url, "%s", "http://example.org/puzzle");
  g_cursor_x = -321;
  g_cursor_y = 654;
  g_chaos_flags = 0x40000421;
  g_chaos_max_perms = 123456;
  g_chaos_retrace_max_perms = 654321;
  g_chaos_time = 1500;
  g_chaos_retrace_time = 40000;
  g_chaos_max_sets = 30;
  g_chaos_retrace_max_sets = 31;
  // A negative value here and in the cursor shows that 16-bit fields keep their sign.
  g_chaos_cand_1 = -3;
  g_chaos_cand_n = 700;
  g_chaos_start_set = 12;
  g_chaos_end_set = 300;
  g_chaos_range_order = 2;
  g_chaos_opts = 0x20005;  // only the low byte is stored
  g_chaos_retrace_mode = 3;
  g_chaos_retrace_nodes = 0x81;
  g_diag_mode = 2;
  g_saved_row_count = 3;
  g_saved_col_count = 100;
  g_diag_cmp = 3;
  // All 100 entries are filled although only three rows count, because the block stores the whole
  // lists. Rows run from 0 to 297 and columns from 325 down to 226, so each entry names an
  // existing set.
  for (int i = 0; i < 100; i++) {
    g_saved_rows[i] = (i16)(i * 3);
    g_saved_cols[i] = (i16)(325 - i);
  }
}

// One expected value in the block. It is unsigned, so a negative field is listed as its stored
// bits: (u16)-321 is 65215.
struct Field {
  int offset;
  int width;
  u64 value;
};

TEST_F(SettingsBlock, EveryFieldAtItsOffset) {
  set_distinct_values();
  u8 b[1033];
  encode_puzzle_settings(b);
  float fl;
  // For arrays, an early and a late element are listed to pin the stride. Saved rows start at 569
  // with two bytes each, so entry 99 is at 767 and holds 297. Givens rows 0 to 7 run from 44 to
  // 75, but row 8 is stored apart at 120.
  const Field fields[] = {
      {16, 4, 0x11111111}, {20, 4, 0x22222222}, {28, 4, 0x19}, {34, 1, 0x21},
      {36, 1, 0x22}, {38, 2, 0x3333}, {40, 2, 0x4444}, {42, 2, 0x01FE}, {44, 4, 0},
      {48, 4, 100000001}, {72, 4, 700000007}, {76, 2, 0x1232}, {78, 1, 1}, {119, 1, 0x3f},
      {120, 4, 800000008}, {132, 4, 0x1228B610}, {136, 4, 0x7FC3}, {140, 1, 0x55},
      {145, 1, 0xAA}, {159, 1, 0}, {239, 1, 0}, {168, 1, 9}, {252, 4, 4321},
      {256, 4, 0x4}, {260, 4, 0x00300200}, {272, 1, 'h'}, {372, 1, 3}, {414, 1, 4},
      {468, 2, (u16)-321}, {470, 2, 654}, {472, 1, 2}, {514, 4, 0x40000421}, {518, 4, 123456},
      {522, 4, 654321}, {526, 2, 1500}, {528, 2, 40000}, {530, 2, 30}, {532, 2, 31},
      {534, 2, (u16)-3}, {536, 2, 700}, {538, 2, 12}, {540, 2, 300}, {542, 1, 2},
      {543, 1, 5}, {544, 1, 3}, {545, 1, 0x81}, {546, 1, 2}, {557, 4, 3}, {561, 4, 100},
      {565, 4, 3}, {569, 2, 0}, {571, 2, 3}, {767, 2, 297}, {769, 2, 325}, {967, 2, 226},
  };
  for (const Field& x : fields) {
    // Offsets such as 557 are not aligned, so wider values go through the byte helpers and not
    // through a pointer cast.
    u64 got = x.width == 1 ? b[x.offset] : x.width == 2 ? get_u16(b + x.offset) : get_u32(b + x.offset);
    EXPECT_EQ(got, x.value) << "block offset " << x.offset;
  }
  // Exact comparison is right here, since the float's bits are stored and read back without
  // arithmetic.
  fl = get_f32(b + 128);
  EXPECT_EQ(fl, 0.25f);
  fl = get_f32(b + 240);
  EXPECT_EQ(fl, -1.225f);
  fl = get_f32(b + 248);
  EXPECT_EQ(fl, 0.125f);
  EXPECT_EQ(std::string((const char*)b + 272), "http://example.org/puzzle");
}

TEST_F(SettingsBlock, ReservedRunsAreZeroWhateverWasRead) {
  u8 b[1033];
  // With every byte set, a decoder that kept reserved bytes would give itself away in the next
  // encoding.
  std::memset(b, 0xFF, sizeof b);
  put_u32(b + 28, 5);  // a full load
  put_i32(b + 557, 0);
  put_i32(b + 561, 0);
  put_i32(b + 565, 0);
  decode_puzzle_settings(b);
  // Not initialised on purpose of the check below: the encoder itself has to write the zeros.
  u8 out[1033];
  encode_puzzle_settings(out);
  // Pairs of offset and length. The last run, 969 and 64, ends exactly at 1033.
  const int reserved[][2] = {{0, 16}, {24, 4}, {32, 2}, {35, 1}, {37, 1}, {124, 4}, {146, 13},
                             {264, 8}, {456, 12}, {547, 10}, {969, 64}};
  for (const auto& r : reserved)
    for (int i = r[0]; i < r[0] + r[1]; i++) EXPECT_EQ(out[i], 0) << i;
}

// Zeroes only byte 41, since byte 40 holds real sets. Tests that expect a silent decode or an
// exact round trip after set_distinct_values need this call first.
void clear_stray_sets() {
  g_edit_base_bits.bytes[41] = g_edit_cover_bits.bytes[41] = g_saved_base_bits.bytes[41] = g_saved_cover_bits.bytes[41] = 0;
}

TEST_F(SettingsBlock, RoundTripRestoresEveryFieldAndNothingElse) {
  set_distinct_values();
  clear_stray_sets();
  g_chaos_retrace_nodes = 0x81;
  u8 b[1033];
  encode_puzzle_settings(b);
  reset_settings_globals();
  // Only the low byte of this word is in the block, so decoding the stored 5 over 0x300000 must
  // give 0x300005.
  g_chaos_opts = 0x300000;
  // The grid is not part of the block, so this fill must survive the decode.
  std::memset(g_grid, 0x42, sizeof g_grid);
  decode_puzzle_settings(b);
  EXPECT_EQ(headless_log_text(), "");
  EXPECT_EQ(g_chaos_opts, 0x300005u);  // upper bits kept
  EXPECT_EQ(g_grid[100], 0x42);
  EXPECT_EQ(g_cur_path, 4321);
  EXPECT_EQ(g_chaos_cand_1, -3);
  EXPECT_EQ(g_cursor_x, -321);
  EXPECT_EQ(g_view_angle_x, -1.225f);
  EXPECT_EQ(g_orig_givens[8], 800000008);
  EXPECT_STREQ(g_puzzle_url, "http://example.org/puzzle");
  u8 again[1033];
  // The second half decodes the block over globals that already hold the same values. One encoding
  // is taken before and one after, so any field the decode disturbs shows up in the comparison.
  set_distinct_values();
  clear_stray_sets();
  g_chaos_opts = 0x300005;
  u8 want[1033];
  encode_puzzle_settings(want);
  decode_puzzle_settings(b);
  encode_puzzle_settings(again);
  EXPECT_EQ(0, std::memcmp(again, want, sizeof want));
}

TEST_F(SettingsBlock, WriteAndReadAdvanceByTheBlockAndRestore) {
  set_distinct_values();
  char tmpl[] = "/tmp/quelt_block_XXXXXX";
  int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  // Three leading bytes put the block at an uneven position, so both calls must work from the
  // current file offset and end at 1036.
  ASSERT_EQ(write(fd, "abc", 3), 3);
  EXPECT_EQ(write_puzzle_settings(fd), 1);
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 3 + 1033);
  reset_settings_globals();
  lseek(fd, 3, SEEK_SET);
  EXPECT_EQ(read_puzzle_settings(fd), 1);
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 3 + 1033);
  EXPECT_EQ(g_chaos_max_perms, 123456);
  // A block cut short applies nothing.
  reset_settings_globals();
  // From offset 100 only 936 of the 1033 bytes remain, so the read must fail and leave the reset
  // globals alone.
  lseek(fd, 100, SEEK_SET);
  EXPECT_EQ(read_puzzle_settings(fd), 0);
  EXPECT_EQ(g_chaos_max_perms, 0);
  close(fd);
  unlink(tmpl);
}

// The short load reads the edit truths, the cell colours and the edit links
// and nothing else: every other byte of the block written after it is the
// same as before it.
TEST_F(SettingsBlock, ShortLoadReadsOnlyTheEditSetsAndCellColours) {
  u8 full[1033], before[1033], after[1033];
  set_distinct_values();
  clear_stray_sets();
  encode_puzzle_settings(full);
  // Both comparison blocks are encoded from the start values, one before and one after the short
  // load, so a difference between them is the load's own work.
  reset_settings_globals();
  encode_puzzle_settings(before);
  decode_short_settings(full);
  encode_puzzle_settings(after);
  for (int i = 0; i < 1033; i++) {
    // 42 bytes of edit truths, 81 cell colours and 42 bytes of edit links.
    bool short_field = (i >= 78 && i < 120) || (i >= 159 && i < 240) || (i >= 472 && i < 514);
    EXPECT_EQ(after[i], short_field ? full[i] : before[i]) << "block offset " << i;
  }
}

TEST_F(SettingsBlock, LoadModeTwoIsShortWithoutSolvers) {
  u8 b[1033];
  set_distinct_values();
  // The word at offset 28 selects the kind of load: with 2 the edit sets and colours arrive but
  // the shown path stays 0.
  g_view_flags = 2;
  encode_puzzle_settings(b);
  reset_settings_globals();
  // A short load must drop these two bits and set 0x8000, although logic options are not among the
  // fields it reads.
  g_logic_opts = 0x0C000000;
  EXPECT_EQ(load_settings_by_mode(b), 1);
  EXPECT_EQ(g_short_load_mode, 2);
  EXPECT_EQ(g_logic_opts.load(), 0x8000u);
  EXPECT_EQ(g_edit_base_bits.bytes[0], 1);
  EXPECT_EQ(g_cell_colours[9], 9);
  EXPECT_EQ(g_cur_path, 0);
  // The same block with only this word changed to 1 is loaded in full, so the path 4321 now
  // arrives.
  put_u32(b + 28, 1);
  EXPECT_EQ(load_settings_by_mode(b), 0);
  EXPECT_EQ(g_short_load_mode, 0);
  EXPECT_EQ(g_cur_path, 4321);
}

TEST_F(SettingsBlock, StraySetBitsPastTheLastSetAreCleared) {
  set_distinct_values();
  u8 b[1033];
  encode_puzzle_settings(b);
  decode_puzzle_settings(b);
  EXPECT_EQ(g_edit_base_bits.bytes[40], 0x3f);  // sets 320..325 kept
  EXPECT_EQ(g_edit_base_bits.bytes[41], 0);
  EXPECT_EQ(g_saved_cover_bits.bytes[41], 0);
  // The lines come in block order, offsets 78, 372, 414 and 472, which is why the edit links are
  // last.
  EXPECT_EQ(headless_log_text(),
            "Settings: edit truths hold sets past 325, cleared\n"
            "Settings: saved truths hold sets past 325, cleared\n"
            "Settings: saved links hold sets past 325, cleared\n"
            "Settings: edit links hold sets past 325, cleared\n");
}

// One damaged field: where it is, how many bytes of value to write, and the whole log text the
// decoder must produce for it.
struct BadField {
  int offset;
  int width;
  i32 value;
  const char* log;
};

// ctest lists a case by its field instead of its bytes.
void PrintTo(const BadField& c, std::ostream* os) {
  *os << "offset " << c.offset << " value " << c.value;
}

class SettingsRange : public SettingsBlock, public ::testing::WithParamInterface<BadField> {};

// The block starts as an encoding of the start values, so one field alone is wrong and a second
// log line would fail the test.
TEST_P(SettingsRange, OutOfRangeTakesItsDefault) {
  const BadField& c = GetParam();
  u8 b[1033];
  encode_puzzle_settings(b);
  if (c.width == 1) b[c.offset] = (u8)c.value;
  if (c.width == 2) put_i16(b + c.offset, (i16)c.value);
  if (c.width == 4) put_i32(b + c.offset, c.value);
  decode_puzzle_settings(b);
  EXPECT_EQ(headless_log_text(), c.log);
  u8 out[1033];
  encode_puzzle_settings(out);
  // The repaired value is the start value, so the block is the default one.
  reset_settings_globals();
  u8 def[1033];
  encode_puzzle_settings(def);
  // Both of these fields are repaired to 1, as their log lines say, so the result is not held
  // against the default block.
  if (c.offset == 128 || c.offset == 76) return;
  EXPECT_EQ(0, std::memcmp(out, def, sizeof def)) << c.offset;
}

// Kept as bits so that the table can write it through the integer helper.
const u32 kNaN = 0x7fc00000;

// Many rows sit just past a limit: 101 rows where 100 fit, or set 326 after the last one, 325.
// View flags 0xD fail because 0x4 and 0x8 are both set, though each is accepted without the other.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsRange,
    ::testing::Values(
        BadField{44, 4, -5, "Settings: givens row -5 out of range, set to 0\n"},
        BadField{120, 4, 1000000000, "Settings: givens row 1000000000 out of range, set to 0\n"},
        BadField{252, 4, 4999, "Settings: shown path 4999 out of range, set to 0\n"},
        BadField{252, 4, -1, "Settings: shown path -1 out of range, set to 0\n"},
        BadField{557, 4, 101, "Settings: saved diagram rows 101 out of range, set to 0\n"},
        BadField{561, 4, -2, "Settings: saved diagram columns -2 out of range, set to 0\n"},
        BadField{565, 4, 2, "Settings: diagram comparison 2 out of range, set to 0\n"},
        BadField{546, 1, 3, "Settings: diagram size mode 3 out of range, set to 0\n"},
        BadField{538, 2, 326, "Settings: chaos start set 326 out of range, set to 0\n"},
        BadField{540, 2, -1, "Settings: chaos end set -1 out of range, set to 0\n"},
        BadField{534, 2, -10, "Settings: chaos focus candidate -10 out of range, set to 0\n"},
        BadField{536, 2, 729, "Settings: chaos focus candidates 729 out of range, set to 0\n"},
        BadField{544, 1, 4, "Settings: retrace mode 4 out of range, set to 0\n"},
        BadField{468, 2, 1000, "Settings: cursor x 1000 out of range, set to 0\n"},
        BadField{470, 2, -1000, "Settings: cursor y -1000 out of range, set to 0\n"},
        BadField{76, 2, 0x15, "Settings: virtual-set count 5 out of range, set to 1\n"},
        BadField{128, 4, (i32)kNaN, "Settings: logic opacity not a number, set to 1\n"},
        BadField{240, 4, (i32)kNaN, "Settings: first camera angle not a number, set to 0\n"},
        // Option words with a bit that means nothing take their start value.
        BadField{28, 4, 0x20, "Settings: view flags 0x20 out of range, set to 0x5\n"},
        BadField{28, 4, 0xD, "Settings: view flags 0xd out of range, set to 0x5\n"},
        BadField{28, 4, -1, "Settings: view flags 0xffffffff out of range, set to 0x5\n"},
        BadField{132, 4, 0x40008000,
                 "Settings: logic options 0x40008000 has unknown bits, set to 0x8000\n"},
        BadField{136, 4, 0x8004, "Settings: digit filter 0x8004 has unknown bits, set to 0x4\n"},
        BadField{136, 4, 0x38, "Settings: digit filter 0x38 has unknown bits, set to 0x4\n"},
        BadField{256, 4, 0x8, "Settings: render options 0x8 has unknown bits, set to 0x0\n"},
        BadField{260, 4, 0x1, "Settings: view options 0x1 has unknown bits, set to 0x0\n"},
        BadField{260, 4, (i32)0x80000200,
                 "Settings: view options 0x80000200 has unknown bits, set to 0x0\n"}),
    [](const ::testing::TestParamInfo<BadField>& i) {
      // Test names cannot hold a minus sign, so offset 252 with -1 becomes At252_Minus1. The value
      // is widened before it is negated because the lowest i32 has no positive counterpart.
      const BadField& f = i.param;
      return "At" + std::to_string(f.offset) + "_" +
             (f.value < 0 ? "Minus" + std::to_string(-(i64)f.value) : std::to_string(f.value));
    });

// Bits 1 to 8 are the valid sizes. One bad bit makes the whole word fall back to 0xe, sizes 1 to
// 3, instead of just being masked out.
TEST_F(SettingsBlock, TruthSizesBeyondEightTakeTheirStartValue) {
  u8 b[1033];
  encode_puzzle_settings(b);
  put_u16(b + 42, 0x0201);  // sizes 0 and 9 do not exist
  decode_puzzle_settings(b);
  EXPECT_EQ(headless_log_text(), "Settings: truth sizes 0x201 has unknown bits, set to 0xe\n");
  EXPECT_EQ(g_truth_sizes.load(), 0x000Eu);
}

// Every bit that means something survives a load, so that nothing a user set
// is lost to the check.
TEST_F(SettingsBlock, EveryKnownOptionBitIsKept) {
  struct Word {
    int offset;
    u32 value;
  };
  // View flags appear twice because 0x4 and 0x8 exclude each other: the two words are 0x17 and
  // 0x1B.
  const Word words[] = {{28, 0x1F & ~0x8u}, {28, 0x1F & ~0x4u}, {42, 0x1FE},
                        {132, 0x3F6BBF10}, {136, 0x7FC7}, {256, 0x4}, {260, 0x4BFEAFFE}};
  for (const Word& w : words) {
    // Without a reset on each pass, the log and values of one word would carry over to the next.
    headless_reset();
    reset_settings_globals();
    u8 b[1033];
    encode_puzzle_settings(b);
    // This field is two bytes wide; a four-byte write would run into the first givens row at
    // offset 44.
    if (w.offset == 42)
      put_u16(b + w.offset, (u16)w.value);
    else
      put_u32(b + w.offset, w.value);
    decode_puzzle_settings(b);
    EXPECT_EQ(headless_log_text(), "") << w.offset;
    u8 out[1033];
    encode_puzzle_settings(out);
    u32 got = w.offset == 42 ? get_u16(out + w.offset) : get_u32(out + w.offset);
    EXPECT_EQ(got, w.value) << w.offset;
  }
}

// 999 lies outside the normal range, where 729 is already refused, yet it must load unchanged and
// without a log line.
TEST_F(SettingsBlock, FocusCandidateNoneIsLegal) {
  g_chaos_cand_1 = 999;
  g_chaos_cand_n = 999;
  u8 b[1033];
  encode_puzzle_settings(b);
  // Other values are set before decoding, so the 999 checked below must have come from the block.
  g_chaos_cand_1 = g_chaos_cand_n = 5;
  decode_puzzle_settings(b);
  EXPECT_EQ(headless_log_text(), "");
  EXPECT_EQ(g_chaos_cand_1, 999);
  EXPECT_EQ(g_chaos_cand_n, 999);
  // Next to it, 998 and 1000 are still damage.
  put_i16(b + 534, 998);
  put_i16(b + 536, 1000);
  decode_puzzle_settings(b);
  EXPECT_EQ(headless_log_text(),
            "Settings: chaos focus candidate 998 out of range, set to 0\n"
            "Settings: chaos focus candidates 1000 out of range, set to 0\n");
}

// The cursor is repaired as a pair: for (1000, 5) the valid 5 is given up as well, and both parts
// become 0.
TEST_F(SettingsBlock, CursorWithOnePartOutOfRangeLoadsAtTheOrigin) {
  const i16 cases[][2] = {{1000, 5}, {5, -1000}, {-1000, 1000}};
  for (const auto& c : cases) {
    g_cursor_x = c[0];
    g_cursor_y = c[1];
    u8 b[1033];
    encode_puzzle_settings(b);
    // Neither part is 0 beforehand, so the zeros below are the decoder's work.
    g_cursor_x = g_cursor_y = 7;
    decode_puzzle_settings(b);
    EXPECT_EQ(g_cursor_x, 0) << c[0] << "," << c[1];
    EXPECT_EQ(g_cursor_y, 0) << c[0] << "," << c[1];
  }
}

TEST_F(SettingsBlock, SavedDiagramWithAnUnknownSetIsCleared) {
  g_saved_row_count = 2;
  g_saved_col_count = 1;
  g_diag_cmp = 3;
  // Entry 1 is within the row count of 2, so the unknown set is one the diagram uses. Both counts
  // and the comparison mode must then go together.
  g_saved_rows[1] = 326;
  u8 b[1033];
  encode_puzzle_settings(b);
  decode_puzzle_settings(b);
  EXPECT_EQ(headless_log_text(), "Settings: saved diagram names an unknown set, cleared\n");
  EXPECT_EQ(g_saved_row_count, 0);
  EXPECT_EQ(g_saved_col_count, 0);
  EXPECT_EQ(g_diag_cmp, 0);
}

TEST_F(SettingsBlock, UnterminatedUrlIsCut) {
  u8 b[1033];
  encode_puzzle_settings(b);
  // Fills the whole 100-byte field and leaves no terminator. The decoder gives up the last
  // character for one, which leaves 99.
  std::memset(b + 272, 'u', 100);
  decode_puzzle_settings(b);
  EXPECT_EQ(headless_log_text(), "Settings: URL not terminated, cut\n");
  EXPECT_EQ(std::strlen(g_puzzle_url), 99u);
}

struct FixCase {
  float opacity;
  float opacity_after;
};

TEST_F(SettingsBlock, FixUpBoundsOpacity) {
  // Opacity is kept above 0 and up to 1 inclusive. Everything else becomes 1, so 0 and -0.1 end up
  // the same as 1.5.
  const FixCase cases[] = {{0.0f, 1.0f}, {1.5f, 1.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {-0.1f, 1.0f}};
  for (const FixCase& c : cases) {
    g_logic_opacity = c.opacity;
    fix_loaded_settings(63);
    EXPECT_EQ(g_logic_opacity, c.opacity_after) << c.opacity;
  }
}

TEST_F(SettingsBlock, FixUpOfVersion62AndAlwaysBits) {
  g_cursor_x = 1000;
  g_cursor_y = 5;
  g_settings_legacy = {0, 1, 0, 323, 0, 0, 0, 9, 0, 0};
  // Of these bits only 0x80000 survives version 62, while 0x8000 and 0x1000 are added.
  g_logic_opts = 0x80000 | 0x10000000 | 0x00200000 | 0x400 | 0x100 | 0x0C000000;
  // The low digit is a count that must be at least 1, so 0x120 becomes 0x121 and the upper digits
  // stay.
  g_vset_rank = 0x120;
  g_view_opts = 0x01000000 | 0x00200000 | 0x00080000 | 0x00040000 | 1;
  fix_loaded_settings(62);
  EXPECT_EQ(headless_log_text(), "Allow Strong Links=On\nfix file\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_NOTICE);
  EXPECT_EQ(headless_log()[1].flags, LOG_DETAIL);
  // The x of 1000 is out of range, so the valid y of 5 is reset with it, just as in decoding.
  EXPECT_EQ(g_cursor_x, 0);
  EXPECT_EQ(g_cursor_y, 0);
  const SettingsLegacy& L = g_settings_legacy;
  expect_fields({{"e", L.e, 1}, {"f", L.f, 15}, {"g", L.g, 1}, {"h", L.h, 0}, {"i", L.i, 10}, {"j", L.j, 1}});
  EXPECT_EQ(g_logic_opts.load(), 0x80000u | 0x8000u | 0x1000u);
  EXPECT_EQ(g_vset_rank.load(), 0x121u);
  EXPECT_EQ(g_view_opts.load(), 0x02000000u | 0x00100000u | 0x200u | 1u);
}

// Version 63 shows which repairs do not depend on the version: 0x1000 is still added, but the
// 0x0C000000 bits that version 62 loses are kept, and a count of 4 stands.
TEST_F(SettingsBlock, Version63HasNoFileFix) {
  g_settings_legacy.f = 3;
  g_logic_opts = 0x0C000000;
  g_vset_rank = 4;
  fix_loaded_settings(63);
  EXPECT_EQ(headless_log_text(), "");
  EXPECT_EQ(g_settings_legacy.f, 3);
  EXPECT_EQ(g_logic_opts.load(), 0x0C001000u);
  EXPECT_EQ(g_vset_rank.load(), 4u);
  fix_settings_for_version(0);  // nothing for no version
  EXPECT_EQ(g_logic_opts.load(), 0x0C001000u);
}

TEST_F(SettingsBlock, ResetSavedSets) {
  set_distinct_values();
  // Clears the saved sets and the saved diagram but must leave the edit sets alone, so the first
  // edit byte is still 1 at the end.
  reset_saved_sets();
  EXPECT_EQ(g_saved_base_bits.bytes[0], 0);
  EXPECT_EQ(g_saved_cover_bits.bytes[5], 0);
  EXPECT_EQ(g_diag_mode, 0);
  EXPECT_EQ(g_saved_row_count, 0);
  EXPECT_EQ(g_diag_cmp, 0);
  EXPECT_EQ(g_logic_opts.load(), (0x1228B610u & ~0x2C000000u) | 0x8000u);
  EXPECT_EQ(g_edit_base_bits.bytes[0], 1);
}

TEST_F(SettingsBlock, GivensEncodeDecodeCompare) {
  // The grid has nine bytes per cell, at cell * 9 + digit. A given has 1 at its digit and 0 at the
  // other eight; an open cell holds 2 throughout.
  std::memset(g_grid, 2, sizeof g_grid);
  std::memset(g_grid, 0, 9);
  g_grid[0] = 1;  // r0c0 = 1
  std::memset(g_grid + 8 * 9, 0, 9);
  g_grid[8 * 9 + 8] = 1;  // r0c8 = 9
  g_grid[80 * 9 + 4] = 3;  // not exactly 1: no given
  encode_givens();
  // Column c counts as 10 to the power c, so the 1 in column 0 is the units digit and the 9 in
  // column 8 adds 900000000.
  EXPECT_EQ(g_orig_givens[0], 900000001);
  for (int r = 1; r < 9; r++) EXPECT_EQ(g_orig_givens[r], 0);
  // Cleared to 0 so that the 2s expected in open cells must be written by decode_givens.
  std::memset(g_grid, 0, sizeof g_grid);
  decode_givens();
  for (int c = 0; c < 9; c++)
    for (int d = 0; d < 9; d++) {
      u8 want = c == 0 ? (d == 0) : c == 8 ? (d == 8) : 2;
      ASSERT_EQ(g_grid[c * 9 + d], want) << c << " " << d;
    }
  EXPECT_EQ(g_grid[729 - 1], 2);
  char out[82];
  EXPECT_EQ(compare_givens(out), 0);
  // The text runs from column 0 to 8, the reverse of the decimal number, and open cells are
  // written as 0.
  EXPECT_EQ(std::string(out, 9), "100000009");
  EXPECT_EQ(std::string(out + 9), std::string(72, '0'));
  // The stored givens still name this 9, so the comparison must now report a difference.
  g_grid[8 * 9 + 8] = 2;  // the 9 is no longer placed
  EXPECT_EQ(compare_givens(out), 1);
}

}  // namespace
