/*
 * Drives load_defs and save_defs through real files and checks the 808-byte record they exchange
 * with the program's globals. A test typically takes the encoded defaults, changes a few bytes at
 * fixed offsets, writes them to quelt.dfs in the fixture's home directory, loads, and then
 * compares globals, log text or the bytes of a later save. Because loading and saving work on
 * process-wide state, the fixture copies that state before each test and puts it back afterwards.
 * Offsets are written as plain numbers, so the tests pin the file layout independently of the
 * encoder.
 */
#include "engine/files/le_bytes.h"
#include "tests/file_fixture.h"

namespace {

class DefsFile : public FileTest {
 protected:
  // The words a defs load or save changes, as the test found them.
  DefsRecord defs_;
  char image_dir_[IMAGE_DIR_SIZE];
  u32 image_colour_, gen_opts_, layout_opts_;
  i32 highlight_intensity_;
  // active_ holds plain values because g_selector_active is read element by element through
  // load(), unlike the three arrays that memcpy copies.
  u16 user1_[SELECTOR_SLOTS], user2_[SELECTOR_SLOTS], default_[SELECTOR_SLOTS], active_[SELECTOR_SLOTS];

  // The globals are copied before FileTest::SetUp runs and before the test values go in, so
  // TearDown can put back exactly what was there.
  void SetUp() override {
    defs_ = g_defs;
    std::memcpy(image_dir_, g_image_dir, sizeof image_dir_);
    image_colour_ = g_image_colour;
    gen_opts_ = g_gen_opts;
    layout_opts_ = g_layout_opts;
    highlight_intensity_ = g_highlight_intensity;
    std::memcpy(user1_, g_selector_user1, sizeof user1_);
    std::memcpy(user2_, g_selector_user2, sizeof user2_);
    std::memcpy(default_, g_selector_default, sizeof default_);
    for (int i = 0; i < SELECTOR_SLOTS; i++) active_[i] = g_selector_active[i].load();
    FileTest::SetUp();
    // From here on the test has a known start: the default record, an empty image directory and
    // option words of zero. A test that expects another value must get it from a file or set it
    // itself.
    defs_set_defaults(g_defs);
    g_image_dir[0] = 0;
    g_image_colour = 0xCCCCC8;
    g_highlight_intensity = 205;
    g_gen_opts = 0;
    g_layout_opts = 0;
  }
  void TearDown() override {
    FileTest::TearDown();
    g_defs = defs_;
    std::memcpy(g_image_dir, image_dir_, sizeof image_dir_);
    g_image_colour = image_colour_;
    g_gen_opts = gen_opts_;
    g_layout_opts = layout_opts_;
    g_highlight_intensity = highlight_intensity_;
    std::memcpy(g_selector_user1, user1_, sizeof user1_);
    std::memcpy(g_selector_user2, user2_, sizeof user2_);
    std::memcpy(g_selector_default, default_, sizeof default_);
    for (int i = 0; i < SELECTOR_SLOTS; i++) g_selector_active[i] = active_[i];
    // Comes last, after the selector arrays have their former contents again.
    build_method_order();
  }
  std::string defs() const { return home + "/quelt.dfs"; }
  // Encodes a fresh default record, independent of g_defs. Tests change single bytes of the
  // result, so whatever differs after a load comes from those bytes.
  std::vector<u8> default_bytes() const {
    DefsRecord d;
    defs_set_defaults(d);
    std::vector<u8> b(808);
    encode_defs(d, b.data());
    return b;
  }
};

// Every byte of the record's fields goes into the record and comes back at
// the same offset; a field read at another offset than it is written, or
// one left out in one direction, changes a byte.
TEST_F(DefsFile, EveryFieldComesBackAtItsOffset) {
  // Each seed starts a different byte pattern. The multiplication wraps in 32 bits: seed 1 gives x
  // = 0x41C67EA6, and bits 16 to 23 make the first byte 0xC6.
  for (u32 seed : {1u, 0x9E3779B9u, 0xFFFFFFFFu}) {
    std::vector<u8> in(808, 0);
    u32 x = seed;
    for (int i = 0; i < 768; i++) {
      x = x * 1103515245u + 12345u;
      in[i] = (u8)(x >> 16);
    }
    DefsRecord d;
    std::memset(&d, 0, sizeof d);
    decode_defs(d, in.data());
    // Filled with 0xEE so that a byte encode_defs leaves unwritten shows up. This matters most for
    // the last 40 bytes, which are zero in the input and must be written as zero.
    std::vector<u8> out(808, 0xEE);
    encode_defs(d, out.data());
    EXPECT_EQ(out, in) << seed;
    // The round trip alone would also pass if decoding and encoding shared the same wrong offset.
    // These four fields are therefore compared with bytes read directly from the input.
    EXPECT_EQ(d.shs_perm_max, get_i16(&in[736])) << seed;
    EXPECT_EQ(d.shs_mode_options[3], get_u16(&in[746])) << seed;
    EXPECT_EQ(d.tag, get_u32(&in[208])) << seed;
    EXPECT_EQ(d.shs_frame_y, get_i16(&in[762])) << seed;
  }
}

TEST_F(DefsFile, SaveWritesTheRecordWithTagAndZeroTail) {
  std::vector<u8> in = default_bytes();
  // Bytes 212 to 711 get a pattern that must survive load and save unchanged; byte 212 is 2756 cut
  // to 8 bits, 196. The tail gets 0xEE and the tag 0, both of which the save has to replace.
  for (int i = 212; i < 712; i++) in[i] = (u8)(i * 13);
  for (int i = 768; i < 808; i++) in[i] = 0xEE;
  put_u32(&in[208], 0);
  write_bytes(defs(), in);
  ASSERT_EQ(load_defs(), 1);
  // The globals change after the load, so the values found in the saved file can only have come
  // from them and not from the bytes read earlier.
  snprintf(g_image_dir, sizeof g_image_dir, "%s", "/home/me/pictures");
  g_image_colour = 0x123456;
  g_gen_opts = 0xABCD;
  g_highlight_intensity = 150;
  g_layout_opts = 0x1234;
  save_defs();
  std::vector<u8> out = read_bytes(defs());
  ASSERT_EQ(out.size(), 808u);
  EXPECT_EQ(get_u32(&out[208]), 0xC43A53E6u);
  for (int i = 768; i < 808; i++) EXPECT_EQ(out[i], 0) << i;
  for (int i = 212; i < 712; i++) ASSERT_EQ(out[i], (u8)(i * 13)) << i;
  EXPECT_EQ(std::string((const char*)&out[8]), "/home/me/pictures");
  EXPECT_EQ(get_i32(&out[4]), 0x123456);
  EXPECT_EQ(get_u32(&out[712]), 0xABCDu);
  EXPECT_EQ(get_i32(&out[716]), 150);
  EXPECT_EQ(get_u16(&out[2]), 0x1234);
  EXPECT_EQ(log(), "");
  EXPECT_TRUE(temp_files_in(home).empty());
}

// Load changes three stored words: 0x0100 at 724 gains bit 0, 0x00F2 at 726 keeps only its low
// part 0x0002, and layout options 0x0043 lose 0x40 and 0x02, leaving 0x0001. The adjusted layout
// word must reach both g_defs and the separate global.
TEST_F(DefsFile, LoadAdjustsOptionsAndCopiesTheGlobals) {
  std::vector<u8> in = default_bytes();
  put_u16(&in[724], 0x0100);
  put_u16(&in[726], 0x00F2);
  put_u16(&in[2], 0x0043);
  put_i32(&in[4], 0x445566);
  put_u32(&in[712], 7);
  put_i32(&in[716], 222);
  std::memcpy(&in[8], "/img", 5);
  write_bytes(defs(), in);
  ASSERT_EQ(load_defs(), 1);
  EXPECT_EQ(g_defs.shs_options, 0x0101);
  EXPECT_EQ(g_defs.shs_truth_select, 0x0002);
  EXPECT_EQ(g_defs.g_layout_opts, 0x0001);
  EXPECT_EQ(g_layout_opts.load(), 0x0001u);
  EXPECT_EQ(g_image_colour, 0x445566);
  EXPECT_EQ(g_gen_opts.load(), 7u);
  EXPECT_EQ(g_highlight_intensity, 222);
  EXPECT_STREQ(g_image_dir, "/img");
}

TEST_F(DefsFile, FallsBackToTheShippedCopyThenFails) {
  std::vector<u8> in = default_bytes();
  // 33 differs from the default of 12, so finding it in g_defs proves that the backup file was
  // read. With neither file present, load_defs returns 0.
  in[728] = 33;
  write_bytes(home + "/queltbak.dfs", in);
  ASSERT_EQ(load_defs(), 1);
  EXPECT_EQ(g_defs.shs_max_truths, 33);
  unlink((home + "/queltbak.dfs").c_str());
  EXPECT_EQ(load_defs(), 0);
}

TEST_F(DefsFile, ImageDirectoryWithoutANulIsNotTaken) {
  std::vector<u8> in = default_bytes();
  // 200 bytes from offset 8 fill the field right up to the tag at 208, leaving no terminator
  // inside it. Load then keeps the directory already in the global, and the next save writes that
  // one.
  std::memset(&in[8], 'x', 200);
  write_bytes(defs(), in);
  snprintf(g_image_dir, sizeof g_image_dir, "%s", "keep");
  ASSERT_EQ(load_defs(), 1);
  EXPECT_STREQ(g_image_dir, "keep");
  save_defs();
  std::vector<u8> out = read_bytes(defs());
  EXPECT_EQ(std::string((const char*)&out[8]), "keep");
}

// shs_perm_max lies at offset 736, past the 100 bytes in the file, so it keeps the 777 it had in
// memory instead of falling back to the default 2000. A short file still counts as loaded.
TEST_F(DefsFile, ShortFileKeepsTheRestOfTheRecord) {
  g_defs.shs_perm_max = 777;
  std::vector<u8> in = default_bytes();
  in.resize(100);
  write_bytes(defs(), in);
  ASSERT_EQ(load_defs(), 1);
  EXPECT_EQ(g_defs.shs_perm_max, 777);
  EXPECT_EQ(log(), "Defs file short: 100 of 808 bytes\n");
}

// One bad field: where it lies, how many bytes it takes (1, 2 or 4), the value to store, and the
// complete log text that loading it must give.
struct BadDefs {
  int offset;
  int width;
  int value;
  const char* log;
};

// ctest lists a case by its field instead of its bytes.
void PrintTo(const BadDefs& c, std::ostream* os) {
  *os << "offset " << c.offset << " value " << c.value;
}

class DefsRange : public DefsFile, public ::testing::WithParamInterface<BadDefs> {};

// Comparing the whole log shows that only the one field was reported. Encoding g_defs again and
// comparing all 808 bytes shows that it went back to its default and no neighbour changed. For
// layout options 0x1010, dropping the unknown bit leaves 0x10, which is also the default.
TEST_P(DefsRange, OutOfRangeTakesTheDefault) {
  const BadDefs& c = GetParam();
  std::vector<u8> in = default_bytes();
  if (c.width == 1) in[c.offset] = (u8)c.value;
  if (c.width == 2) put_i16(&in[c.offset], (i16)c.value);
  if (c.width == 4) put_i32(&in[c.offset], c.value);
  write_bytes(defs(), in);
  ASSERT_EQ(load_defs(), 1);
  EXPECT_EQ(log(), c.log);
  u8 out[808];
  encode_defs(g_defs, out);
  EXPECT_EQ(0, std::memcmp(out, default_bytes().data(), 808)) << c.offset;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DefsRange,
    ::testing::Values(BadDefs{0, 2, 10000, "Defs: image index 10000 out of range, set to 0\n"},
                      BadDefs{716, 4, 129, "Defs: highlight intensity 129 out of range, set to 205\n"},
                      BadDefs{728, 1, 41, "Defs: shs_max_truths 41 out of range, set to 12\n"},
                      BadDefs{729, 1, 0, "Defs: shs_path_limit 0 out of range, set to 1\n"},
                      BadDefs{730, 1, 40, "Defs: shs_min_truths 40 out of range, set to 0\n"},
                      BadDefs{731, 1, 0, "Defs: shs_defer_size 0 out of range, set to 24\n"},
                      BadDefs{732, 1, 4, "Defs: image_background 4 out of range, set to 0\n"},
                      BadDefs{734, 1, 6, "Defs: shs_new_cands_step 6 out of range, set to 1\n"},
                      BadDefs{735, 1, 0, "Defs: shs_new_cands_link 0 out of range, set to 1\n"},
                      BadDefs{736, 2, 2001, "Defs: shs_perm_max 2001 out of range, set to 2000\n"},
                      BadDefs{738, 2, -1, "Defs: shs_perm_min -1 out of range, set to 3\n"},
                      BadDefs{726, 2, 4, "Defs: truth type 4 out of range, set to 0\n"},
                      BadDefs{2, 2, 0x1010, "Defs: layout options 0x1010 has unknown bits, set to 0x10\n"}),
    [](const ::testing::TestParamInfo<BadDefs>& i) {
      // A test name may hold only letters, digits and underscores, so a minus sign is spelled out:
      // value -1 at offset 738 becomes At738_Minus1.
      const BadDefs& d = i.param;
      return "At" + std::to_string(d.offset) + "_" +
             (d.value < 0 ? "Minus" + std::to_string(-d.value) : std::to_string(d.value));
    });

// Takes the place of the rename call through g_io_rename. Setting errno to EACCES is what puts
// "Permission denied" into the expected log.
static int failing_rename(const char*, const char*) {
  errno = EACCES;
  return -1;
}

// Byte 300 in the file and shs_max_truths in memory both differ from the defaults, so the old file
// and the record being saved cannot be equal. After the failed rename the old bytes must remain
// and the temporary file must be gone.
TEST_F(DefsFile, FailedSaveKeepsTheOldFile) {
  std::vector<u8> in = default_bytes();
  in[300] = 9;
  write_bytes(defs(), in);
  g_defs.shs_max_truths = 5;
  g_io_rename = failing_rename;
  save_defs();
  EXPECT_EQ(read_bytes(defs()), in);
  EXPECT_EQ(log(), "Rename failed, quelt.dfs unchanged: Permission denied\nCan't save defs file\n");
  EXPECT_TRUE(temp_files_in(home).empty());
  // The logic settings are not written after a failed defs save.
  EXPECT_FALSE(file_exists(home + "/xlogic.set"));
}

TEST_F(DefsFile, EveryKnownLayoutBitIsKept) {
  std::vector<u8> in = default_bytes();
  put_u16(&in[2], 0xEFBD);  // all but 0x1000 and the two that load clears
  write_bytes(defs(), in);
  ASSERT_EQ(load_defs(), 1);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(g_layout_opts.load(), 0xEFBDu);
}

// The unknown layout bit is dropped alone: the user's other choices stay.
TEST_F(DefsFile, UnknownLayoutBitIsClearedAndTheOthersKept) {
  struct Case {
    u16 stored, loaded;
    const char* log;
  } cases[] = {
      {0x1184, 0x0184, "Defs: layout options 0x1184 has unknown bits, set to 0x184\n"},
      // Load drops 0x40 and 0x02 on its own, after the check.
      {0xffff, 0xefbd, "Defs: layout options 0xffff has unknown bits, set to 0xefff\n"},
      {0x1000, 0x0000, "Defs: layout options 0x1000 has unknown bits, set to 0x0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // log() is compared as a whole, so each case has to start without the messages of the one
    // before.
    headless_reset();
    std::vector<u8> in = default_bytes();
    put_u16(&in[2], c.stored);
    write_bytes(defs(), in);
    ASSERT_EQ(load_defs(), 1);
    EXPECT_EQ(log(), c.log);
    EXPECT_EQ(g_layout_opts.load(), (u32)c.loaded);
  }
}

// The shipped file must equal the encoded defaults byte for byte, so a changed default needs a new
// file too. It is then loaded through the backup name, as this test writes no quelt.dfs.
TEST_F(DefsFile, ShippedDefaultsLoadCleanly) {
  std::vector<u8> shipped = read_bytes(std::string(QUELT_SOURCE_DIR) + "/data/queltbak.dfs");
  ASSERT_EQ(shipped.size(), 808u);
  std::vector<u8> want = default_bytes();
  EXPECT_EQ(shipped, want);
  write_bytes(home + "/queltbak.dfs", shipped);
  ASSERT_EQ(load_defs(), 1);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(g_highlight_intensity, 205);
  EXPECT_EQ(g_image_colour, 0xCCCCC8);
}

}  // namespace

namespace {

class DefsWithLogicSettings : public DefsFile {};

// The changed selector is slot 3 of the second block of 512 words after the first 8 bytes, at byte
// 8 + 1024 + 6 = 1038. Its value, 5 << 6 | 2, is 322.
TEST_F(DefsWithLogicSettings, SaveWritesBothFilesAndLoadReadsTheSelectors) {
  save_defs();
  EXPECT_EQ(read_bytes(defs()).size(), 808u);
  std::vector<u8> logic = read_bytes(home + "/xlogic.set");
  ASSERT_EQ(logic.size(), 2056u);
  // A changed User 1 selector comes back through load_defs.
  put_u16(&logic[8 + 2 * 512 + 2 * 3], (u16)(5 << 6 | 2));
  write_bytes(home + "/xlogic.set", logic);
  // Cleared first, so the value checked below must have come from the file.
  g_selector_user1[3] = 0;
  ASSERT_EQ(load_defs(), 1);
  EXPECT_EQ(g_selector_user1[3], (u16)(5 << 6 | 2));
}

}  // namespace
