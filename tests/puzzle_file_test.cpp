/*
 * The tests check the puzzle file format and the functions that create, index, load, save, insert,
 * delete, find and rename its records. Expected builds a file from fixed offsets, independently of
 * the code under test, so that a whole file can be compared byte for byte. PuzzleFile starts each
 * of its tests with an empty file, which save_three fills through the real save and make_file
 * replaces directly. Tables of cases cover refused loads, multiple deletes and injected write
 * faults. Results are read from the file, the globals and the log together, since a refused call
 * must leave the file as it was.
 */
#include "tests/file_fixture.h"

#include "engine/files/le_bytes.h"

namespace {

// Each string gives the 81 cells in order, with 0 for an open cell. The last one has 9 + 9 = 18
// clues, which the clue count test relies on.
const char* const kDigits[3] = {
    "100000002090400050006000700050903000000070000000850040700000600030009080002000001",
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000",
    "123456789000000000000000000000000000000000000000000000000000000000000000987654321",
};

// The file a test expects, built field by field from the format's offsets.
struct Expected {
  std::vector<u8> bytes;
  // The header is 128 bytes, zero after its three numbers. The count is taken as given and not
  // checked against the records added later, so a test can build a mismatch.
  explicit Expected(int count, int case_index, int version = 1) : bytes(128, 0) {
    put_i32(&bytes[0], count);
    put_i32(&bytes[4], case_index);
    put_i32(&bytes[8], version);
  }
  // Record i as save and insert write it: head, grid, block; no tail.
  void record(int i, i64 id, const char* name, const u8* grid, const u8* block, u32 flags = 1) {
    size_t off = 128 + 2000 * (size_t)i;
    // The buffer grows only to the end of the settings block, so the last record lacks its 110
    // reserved bytes. Adding the next record fills that gap with zeros. The pointer below is taken
    // after the resize, which may move the buffer.
    if (bytes.size() < off + 1890) bytes.resize(off + 1890, 0);
    u8* r = &bytes[off];
    put_i32(r + 0, 99998);
    put_u32(r + 4, flags);
    // This field is the logic version; a load compares it to decide on the fix-up.
    put_i32(r + 8, 63);
    put_i64(r + 16, id);
    // No closing zero is copied; the zeros from the resize end the name. It must stay below 92
    // bytes, as the grid starts at 128 and 36 + 92 reaches it.
    std::memcpy(r + 36, name, std::strlen(name));
    std::memcpy(r + 128, grid, 729);
    // Head, grid and block lie back to back: 128 + 729 = 857 and 857 + 1033 = 1890.
    std::memcpy(r + 857, block, 1033);
  }
};

// Holds the grid and encoded settings of one puzzle as they were just before its save.
struct Saved {
  u8 grid[729];
  u8 block[1033];
};

class PuzzleFile : public FileTest {
 protected:
  // Filled by save_three and read by golden, so save_three has to run first.
  Saved saved[3];

  void SetUp() override {
    FileTest::SetUp();
    ASSERT_EQ(create_puzzle_file(puzzle_dir.c_str(), "test.sud"), 1);
  }

  // Saves the three puzzles by appending, each with its own settings.
  void save_three() {
    for (int i = 0; i < 3; i++) {
      grid_from_digits(kDigits[i]);
      // The settings add up, because this loop does not clear the earlier colours: puzzle C is
      // saved with colours 1, 2 and 3 and a time of 300.
      g_cell_colours[i] = (u8)(i + 1);
      g_chaos_time = (i16)(100 * (i + 1));
      // The snapshot is taken before the save, so the expected bytes do not depend on what
      // save_puzzle does to the globals.
      std::memcpy(saved[i].grid, g_grid, 729);
      encode_puzzle_settings(saved[i].block);
      char name[16];
      snprintf(name, sizeof name, "Puzzle %c", 'A' + i);
      ASSERT_EQ(save_puzzle(-1, name), 1);
    }
  }

  // The ids are a parameter because rewrites can renew them, while names, grids and blocks stay
  // those of save_three.
  Expected golden(int case_index, const i64 ids[3]) {
    Expected e(3, case_index);
    const char* names[3] = {"Puzzle A", "Puzzle B", "Puzzle C"};
    for (int i = 0; i < 3; i++) e.record(i, ids[i], names[i], saved[i].grid, saved[i].block);
    return e;
  }

  // A file of n records written directly: record i has id 5000 + i.
  void make_file(int n) {
    Expected e(n, 0);
    u8 block[1033];
    encode_puzzle_settings(block);
    std::memset(g_grid, 2, sizeof g_grid);
    for (int i = 0; i < n; i++) {
      char name[16];
      snprintf(name, sizeof name, "R%d", i);
      e.record(i, 5000 + i, name, g_grid, block);
    }
    write_bytes(path(), e.bytes);
  }
};

TEST_F(PuzzleFile, NewFileIsABareHeaderAndIndexesEmpty) {
  std::vector<u8> b = read_bytes(path());
  ASSERT_EQ(b.size(), 128u);
  EXPECT_EQ(get_i32(&b[0]), 0);
  EXPECT_EQ(get_i32(&b[4]), 0);
  EXPECT_EQ(get_i32(&b[8]), 1);
  for (int i = 12; i < 128; i++) EXPECT_EQ(b[i], 0) << i;
  // A value other than 0 is planted so that the index read has to reset it.
  case_num = 7;
  EXPECT_EQ(read_puzzle_index(), 0);
  EXPECT_EQ(case_num, 0);
  EXPECT_EQ(create_puzzle_file(puzzle_dir.c_str(), "test.sud"), 0);
  EXPECT_EQ(log(), "Puzzle file exists.\n");
}

TEST_F(PuzzleFile, GoldenThreeRecordFileThroughEveryRewrite) {
  save_three();
  const i64 ids[3] = {1000, 1001, 1002};
  // Each append makes its record the default: the header names the last.
  Expected e = golden(2, ids);
  ASSERT_EQ(read_bytes(path()), e.bytes);
  // Two full records and a last one without its tail: 128 + 4000 + 1890 = 6018.
  EXPECT_EQ(read_bytes(path()).size(), 6018u);
  EXPECT_EQ(g_puzzle_count, 3);
  EXPECT_EQ(g_puzzle_id, 1002);
  EXPECT_STREQ(g_case_name, "Puzzle C");

  headless_reset();
  EXPECT_EQ(read_puzzle_index(), 3);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(case_num, 2);
  EXPECT_STREQ(g_case_names[0], "Puzzle A");
  EXPECT_STREQ(g_case_names[2], "Puzzle C");

  // Insert then delete the same place: the records come back byte for byte,
  // and deleting the default record makes record 0 the default.
  EXPECT_EQ(insert_puzzle(1, "Inserted"), 2);
  EXPECT_EQ(read_puzzle_index(), 4);
  EXPECT_STREQ(g_case_names[1], "Inserted");
  EXPECT_EQ(case_num, 1);
  EXPECT_EQ(delete_puzzle(1), 1);
  EXPECT_EQ(read_bytes(path()), golden(0, ids).bytes);

  // Overwriting record 1 gives it a fresh id and makes it the default.
  grid_from_digits(kDigits[1]);
  std::memcpy(g_grid, saved[1].grid, 729);
  // Puzzle B's settings are put back with its grid, because the save writes the current globals
  // and the comparison covers the whole block.
  decode_puzzle_settings(saved[1].block);
  ASSERT_EQ(save_puzzle(1, "Puzzle B"), 1);
  // The inserted record used up id 1003 before it was deleted, so the overwrite gets 1004.
  const i64 ids2[3] = {1000, 1004, 1002};
  EXPECT_EQ(read_bytes(path()), golden(1, ids2).bytes);

  // Copy all, cut all, paste back: ids kept; the clipboard carries the last
  // record whole, so its 110 reserved bytes now end the file.
  const u16 all[3] = {2, 0, 1};
  // The order of the picks does not matter: the clipboard takes file order, so the paste gives
  // back A, B, C.
  ASSERT_EQ(copy_puzzles(all, 3), 1);
  // The result is -1 because the current record, 0, is among those cut.
  EXPECT_EQ(delete_puzzles(all, 3, 1), -1);
  EXPECT_EQ(read_bytes(path()).size(), 128u);
  EXPECT_EQ(paste_puzzles(0), 3);
  Expected back = golden(0, ids2);
  // Three full records now: 128 + 3 * 2000 = 6128, against 6018 before.
  back.bytes.resize(6128, 0);
  EXPECT_EQ(read_bytes(path()), back.bytes);
}

TEST_F(PuzzleFile, AppendUpToTheLimitThenRefuse) {
  make_file(1999);
  // 1999 equals the count, so this appends and fills the last free place, index 1999.
  ASSERT_EQ(save_puzzle(1999, "Last"), 1);
  EXPECT_EQ(g_puzzle_count, 2000);
  std::vector<u8> full = read_bytes(path());
  EXPECT_EQ(get_i32(&full[0]), 2000);
  headless_reset();
  EXPECT_EQ(save_puzzle(-1, "One more"), 0);
  EXPECT_EQ(insert_puzzle(0, "One more"), 0);
  EXPECT_EQ(log(), "File limit: 2000 puzzles\nFile limit: 2000 puzzles\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_NOTICE);
  EXPECT_EQ(read_bytes(path()), full);
  EXPECT_EQ(read_puzzle_index(), 2000);
  EXPECT_STREQ(g_case_names[1999], "Last");
}

TEST_F(PuzzleFile, CountOverTheLimitIsReadAsDamage) {
  make_file(2);
  std::vector<u8> b = read_bytes(path());
  // The count is one over the limit while the file holds two records. The index read reports the
  // count itself; load and save treat the same file as damaged.
  put_i32(&b[0], 2001);
  write_bytes(path(), b);
  // Never a list of 2000 names the file does not hold.
  EXPECT_EQ(read_puzzle_index(), 0);
  EXPECT_EQ(g_puzzle_count, 0);
  EXPECT_EQ(log(), "Too many puzzles in file\n");
  char name[300];
  headless_reset();
  // Record 0 is whole, but a count out of range refuses the load anyway.
  EXPECT_EQ(load_puzzle(0, name, 1), 0);
  EXPECT_EQ(log(), "Puzzle file damaged or truncated, left unchanged: " + path() + "\n");
  EXPECT_EQ(save_puzzle(-1, "x"), 0);
  EXPECT_EQ(read_bytes(path()), b);
}

TEST_F(PuzzleFile, LoadWritesTheDefaultIndexAndAssignsAMissingId) {
  make_file(3);
  std::vector<u8> b = read_bytes(path());
  // Record 2 starts at 128 + 4000 = 4128 and its flags lie 4 bytes in. Without bit 0 the stored id
  // 5002 does not count, so the load takes a new one.
  put_u32(&b[128 + 2000 * 2 + 4], 0);  // record 2 without a valid id
  write_bytes(path(), b);
  char name[300];
  ASSERT_EQ(load_puzzle(2, name, 1), 1);
  EXPECT_STREQ(name, "R2");
  EXPECT_EQ(g_puzzle_id, 1000);
  EXPECT_EQ(case_num, 2);
  EXPECT_EQ(g_logic_restored, 1);
  std::vector<u8> after = read_bytes(path());
  EXPECT_EQ(get_i32(&after[4]), 2);
  EXPECT_EQ(get_u32(&after[128 + 4000 + 4]), 1u);
  EXPECT_EQ(get_i64(&after[128 + 4000 + 16]), 1000);
  // Only the header's case_num and the head's id and flags changed.
  for (size_t i = 0; i < b.size(); i++) {
    // The two windows are the default index in the header and record 2 from its flags at +4 to the
    // end of its id at +23.
    bool allowed = (i >= 4 && i < 8) || (i >= 4128 + 4 && i < 4128 + 24);
    if (!allowed) {
      ASSERT_EQ(after[i], b[i]) << i;
    }
  }
  ASSERT_EQ(load_puzzle(2, name, 1), 1);
  EXPECT_EQ(g_puzzle_id, 1000);
  // The second load finds a valid id and takes none, so the counter has moved only from 1000 to
  // 1001.
  EXPECT_EQ(g_test_next_id, 1001);
}

// One refused load: the index asked for, the records in the file, the magic number put into record
// 0, and the log and name text expected afterwards.
struct LoadFailure {
  const char* label;
  int index;
  int count;
  i32 magic;
  const char* log;
  const char* name;
};

// ctest lists a case by its label instead of its bytes.
void PrintTo(const LoadFailure& c, std::ostream* os) { *os << c.label; }

class LoadFailures : public PuzzleFile, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(LoadFailures, RefusesWithItsMessageAndKeepsTheGrid) {
  const LoadFailure& c = GetParam();
  make_file(c.count);
  // An empty file ends at byte 128, so there is no record to patch and writing there would run
  // past the buffer.
  if (c.count > 0) {
    std::vector<u8> b = read_bytes(path());
    put_i32(&b[128], c.magic);
    write_bytes(path(), b);
  }
  std::vector<u8> before = read_bytes(path());
  // The filler shows at both ends of the grid whether a refused load has touched it.
  std::memset(g_grid, 0x55, sizeof g_grid);
  char name[300] = "";
  g_loaded_logic_version = 9;
  EXPECT_EQ(load_puzzle(c.index, name, 1), 0);
  EXPECT_EQ(log(), c.log);
  EXPECT_STREQ(name, c.name);
  EXPECT_EQ(g_grid[0], 0x55);
  EXPECT_EQ(g_grid[728], 0x55);
  EXPECT_EQ(read_bytes(path()), before);
  if (c.count == 0) {
    EXPECT_EQ(g_loaded_logic_version, 0);
  }
}

// A negative index is reported through the name buffer and not the log. Index 2 of 2 is the first
// one past the end. An empty file gives neither text; it shows only in the logic version, which
// goes from 9 to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadFailures,
    ::testing::Values(LoadFailure{"NegativeIndex", -1, 2, 99998, "", "test case<0."},
                      LoadFailure{"EmptyFile", 0, 0, 99998, "", ""},
                      LoadFailure{"IndexAtTheCount", 2, 2, 99998, "Too many puzzles\n", ""},
                      LoadFailure{"WrongMagic", 0, 2, 12345, "Invalid file entry\n", ""}),
    [](const ::testing::TestParamInfo<LoadFailure>& i) { return std::string(i.param.label); });

TEST_F(PuzzleFile, InvalidRecordIsListedAsNoPuzzle) {
  make_file(2);
  std::vector<u8> b = read_bytes(path());
  put_i32(&b[128 + 2000], 1);
  // Flags 3 are bit 0, the valid id, and bit 1, which marks a record with a URL.
  put_u32(&b[128 + 4], 3);
  write_bytes(path(), b);
  EXPECT_EQ(read_puzzle_index(), 2);
  EXPECT_STREQ(g_case_names[0], "R0");
  EXPECT_STREQ(g_case_names[1], " <no puzzle> ");
  EXPECT_EQ(g_case_url_flags[0], 1);
  EXPECT_EQ(g_case_url_flags[1], 0);
}

TEST_F(PuzzleFile, MissingFileMessages) {
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "absent.sud");
  char name[300];
  EXPECT_EQ(load_puzzle(0, name, 1), 0);
  EXPECT_EQ(read_puzzle_index(), 0);
  EXPECT_EQ(save_puzzle(-1, "x"), 0);
  EXPECT_EQ(insert_puzzle(0, "x"), 0);
  EXPECT_EQ(delete_puzzle(0), 0);
  const u16 one[1] = {0};
  // -2 means the file could not be used; 0 and above is the current record's new index, and -1
  // says it was deleted.
  EXPECT_EQ(delete_puzzles(one, 1, 0), -2);
  // Each message is followed by the file and the reason.
  const std::string why = puzzle_dir + "/absent.sud: No such file or directory\n";
  EXPECT_EQ(log(), "Can't load puzzle-2\n" + why + "No puzzle file\n" + why +
                       "Can't open outfile-2\n" + why + "Can't open insert file-2\n" + why +
                       "Can't delete puzzle-3\n" + why + "Can't delete puzzle file\n" + why);
  EXPECT_EQ(headless_log()[0].flags, LOG_FILE_ERROR);
  // Verify and find also keep -2 for a file that cannot be read and -1 for a record that does not
  // match.
  EXPECT_EQ(verify_puzzle_index(nullptr, 0), -2);
  EXPECT_EQ(find_puzzle_by_id(nullptr, 1), -2);
  // None of the failed calls may have created the file on the way.
  EXPECT_FALSE(file_exists(puzzle_dir + "/absent.sud"));
}

TEST_F(PuzzleFile, OldVersionIsReportedAndUsed) {
  make_file(1);
  std::vector<u8> b = read_bytes(path());
  // Version 2 differs from the 1 that new files get. The load only reports this and goes on.
  put_i32(&b[8], 2);
  write_bytes(path(), b);
  char name[300];
  EXPECT_EQ(load_puzzle(0, name, 1), 1);
  EXPECT_EQ(g_file_version, 2);
  EXPECT_EQ(log(), "Old or wrong file version.");
}

TEST_F(PuzzleFile, OldLogicVersionGetsTheFixUpAndItsVersionLine) {
  make_file(1);
  std::vector<u8> b = read_bytes(path());
  // 0x2d is 45, in binary 101101, with four bits set, hence the 4 in the version line.
  put_i32(&b[128 + 8], 0x2d);  // 62 or less: 4 of the low 9 bits set
  write_bytes(path(), b);
  char name[300];
  // 99 is a marker; the 15 below shows that the fix-up has run.
  g_settings_legacy.f = 99;
  ASSERT_EQ(load_puzzle(0, name, 1), 1);
  EXPECT_EQ(log(), "fix file\nPuzzle Version 4\n");
  EXPECT_EQ(g_settings_legacy.f, 15);
  EXPECT_EQ(g_loaded_logic_version, 0x2d);
  headless_reset();
  g_pfe_kind = 1;  // the explorer loads without the version line
  ASSERT_EQ(load_puzzle(0, name, 1), 1);
  EXPECT_EQ(log(), "fix file\n");
}

TEST_F(PuzzleFile, ModeZeroTakesNoSettingsAndShortLoadTakesEditSets) {
  // These are set before make_file so that they are encoded into the record, then cleared by the
  // reset so that only a load can bring them back.
  g_edit_base_bits.bytes[0] = 0x11;
  g_edit_cover_bits.bytes[1] = 0x22;
  g_cell_colours[5] = 3;
  g_chaos_time = 77;
  g_view_flags = 0;  // stored load-mode 0: short load
  make_file(1);
  reset_settings_globals();
  // The two high bits must be gone after the short load, while bit 0 stays.
  g_logic_opts = 0x04000000 | 0x08000000 | 1;
  char name[300];
  ASSERT_EQ(load_puzzle(0, name, 0), 1);
  EXPECT_EQ(g_edit_base_bits.bytes[0], 0);
  EXPECT_EQ(g_cell_colours[5], 0);
  ASSERT_EQ(load_puzzle(0, name, 1), 1);
  EXPECT_EQ(g_edit_base_bits.bytes[0], 0x11);
  EXPECT_EQ(g_edit_cover_bits.bytes[1], 0x22);
  EXPECT_EQ(g_cell_colours[5], 3);
  EXPECT_EQ(g_chaos_time, 0);  // not taken by a short load
  EXPECT_EQ(g_view_flags, 5u);
  EXPECT_EQ(g_short_load_mode, 1);
  // Short load: truth-entry mode; the fix-up of version 63 adds 0x1000.
  EXPECT_EQ(g_logic_opts.load(), 0x8000u | 0x1000u | 1u);
}

TEST_F(PuzzleFile, InsertAtTheCountAppends) {
  make_file(2);
  // Position 9 is brought down to the count, 2, and the result is that index plus one.
  EXPECT_EQ(insert_puzzle(9, "End"), 3);
  EXPECT_EQ(read_puzzle_index(), 3);
  EXPECT_STREQ(g_case_names[2], "End");
  EXPECT_EQ(case_num, 2);
  EXPECT_EQ(g_puzzle_id, 1000);
  EXPECT_STREQ(g_case_name, "End");
  // The old last record had no tail, so it must be filled up to 2000 bytes before the new one is
  // added: 128 + 4000 + 1890.
  EXPECT_EQ(read_bytes(path()).size(), 128u + 4000u + 1890u);
  EXPECT_EQ(insert_puzzle(-1, "Never"), 0);
  EXPECT_EQ(read_puzzle_index(), 3);
}

// The name field runs from 36 to the grid at 128, which is 92 bytes: 91 characters and the closing
// zero.
TEST_F(PuzzleFile, NamesAreCutTo91Characters) {
  std::string longname(120, 'n');
  ASSERT_EQ(save_puzzle(-1, longname.c_str()), 1);
  EXPECT_EQ(std::strlen(g_case_name), 91u);
  EXPECT_EQ(read_puzzle_index(), 1);
  EXPECT_EQ(std::strlen(g_case_names[0]), 91u);
}

TEST_F(PuzzleFile, SaveLogsCluesAndCandidatesAndSetsTheUrlFlag) {
  grid_from_digits(kDigits[2]);  // 18 clues
  g_grid[729 - 1] = 0;           // a removed candidate counts as nothing
  snprintf(g_puzzle_url, sizeof g_puzzle_url, "%s", "http://example.org/p");
  ASSERT_EQ(save_puzzle(-1, "U"), 1);
  // 81 cells less 18 clues leave 63 open cells, with nine candidates each: 567.
  EXPECT_EQ(log(), "Save 18 clues, 567 cand.\n");
  EXPECT_EQ(g_cur_case_has_url, 1);
  EXPECT_EQ(read_puzzle_index(), 1);
  EXPECT_EQ(g_case_url_flags[0], 1);
}

// The header's default is always a record of the file (or 0 for an empty
// one), so that the next start opens the puzzle the user had last.
TEST_F(PuzzleFile, TheDefaultIndexAlwaysNamesARecord) {
  make_file(3);
  char name[300];
  ASSERT_EQ(load_puzzle(1, name, 1), 1);
  // The file is read anew on each call. The pointer into the temporary vector stays valid until
  // get_i32 has returned, because the vector lives to the end of the full expression.
  auto header_case = [this] { return get_i32(&read_bytes(path())[4]); };
  EXPECT_EQ(header_case(), 1);
  ASSERT_EQ(save_puzzle(-1, "Appended"), 1);
  EXPECT_EQ(header_case(), 3);
  EXPECT_EQ(case_num, 3);
  // There are four records by now, so index 9 becomes an append at 4.
  ASSERT_EQ(save_puzzle(9, "Past the end"), 1);
  EXPECT_EQ(header_case(), 4);
  EXPECT_EQ(read_puzzle_index(), 5);
  EXPECT_EQ(case_num, 4);
  EXPECT_STREQ(g_case_names[4], "Past the end");
  // Deleting the default makes the first record the default.
  ASSERT_EQ(delete_puzzle(4), 1);
  EXPECT_EQ(header_case(), 0);
  EXPECT_EQ(log().find("fix case_num"), std::string::npos);
}

TEST_F(PuzzleFile, DeleteOneRecord) {
  make_file(3);
  std::vector<u8> b = read_bytes(path());
  // make_file sets the default to 0; it is moved to 2 so that the deletes below happen in front of
  // it.
  put_i32(&b[4], 2);
  write_bytes(path(), b);
  std::vector<u8> before = read_bytes(path());
  // Both calls are out of range and fail without a message or a write.
  EXPECT_EQ(delete_puzzle(3), 0);
  EXPECT_EQ(delete_puzzle(-1), 0);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(read_bytes(path()), before);
  case_num = 2;
  EXPECT_EQ(delete_puzzle(0), 1);
  std::vector<u8> after = read_bytes(path());
  EXPECT_EQ(get_i32(&after[0]), 2);
  EXPECT_EQ(get_i32(&after[4]), 1);  // the default follows its record
  EXPECT_EQ(case_num, 1);
  EXPECT_EQ(delete_puzzle(0), 1);  // again one before it: R2 is record 0 and the default
  EXPECT_EQ(get_i32(&read_bytes(path())[4]), 0);
  EXPECT_EQ(read_puzzle_index(), 1);
  EXPECT_STREQ(g_case_names[0], "R2");
}

// One multiple delete from a file of five: the indexes to cut, the current record, and the result,
// default index and count expected afterwards.
struct MultiDelete {
  const char* label;
  std::vector<u16> cut;
  int current;
  int result;
  int new_case;
  int new_count;
};

void PrintTo(const MultiDelete& c, std::ostream* os) { *os << c.label; }

class DeleteSeveral : public PuzzleFile, public ::testing::WithParamInterface<MultiDelete> {};

TEST_P(DeleteSeveral, ResultAndDefaultIndex) {
  const MultiDelete& c = GetParam();
  make_file(5);
  EXPECT_EQ(delete_puzzles(c.cut.data(), (int)c.cut.size(), c.current), c.result);
  EXPECT_EQ(case_num, c.new_case);
  std::vector<u8> b = read_bytes(path());
  EXPECT_EQ(get_i32(&b[0]), c.new_count);
  EXPECT_EQ(get_i32(&b[4]), c.new_case);
  EXPECT_EQ(log(), "");
}

// The result follows the current record: cutting 3 and 1 moves record 4 to 2. The default becomes
// the lowest index cut, here 1, but not past the last record left: cutting 4 and 3 gives 2, not 3.
// An empty list changes neither.
INSTANTIATE_TEST_SUITE_P(
    Table, DeleteSeveral,
    ::testing::Values(MultiDelete{"TwoOutOfOrder", {3, 1}, 4, 2, 1, 3},
                      MultiDelete{"TheCurrentOne", {1}, 1, -1, 1, 4},
                      MultiDelete{"TheLastTwo", {4, 3}, 0, 0, 2, 3},
                      MultiDelete{"All", {0, 1, 2, 3, 4}, 2, -1, 0, 0},
                      MultiDelete{"None", {}, 3, 3, 0, 5}),
    [](const ::testing::TestParamInfo<MultiDelete>& i) { return std::string(i.param.label); });

TEST_F(PuzzleFile, DeleteSeveralBeyondTheEndChangesNothing) {
  make_file(3);
  std::vector<u8> before = read_bytes(path());
  // Index 0 is valid and 3 is not. One bad index refuses the whole request, so record 0 stays too.
  const u16 cut[2] = {0, 3};
  EXPECT_EQ(delete_puzzles(cut, 2, 0), -2);
  EXPECT_EQ(log(), "Cut beyond end of file\n");
  EXPECT_EQ(read_bytes(path()), before);
}

TEST_F(PuzzleFile, FindAndVerifyById) {
  make_file(4);
  g_puzzle_id = 5002;
  // Verify checks the record at the index against g_puzzle_id, so only 2 matches 5002. Index 4 is
  // past the end and gives -1 like a wrong id. A null path means the current file.
  EXPECT_EQ(verify_puzzle_index(nullptr, 2), 2);
  EXPECT_EQ(verify_puzzle_index(nullptr, 1), -1);
  EXPECT_EQ(verify_puzzle_index(nullptr, 4), -1);
  EXPECT_EQ(verify_puzzle_index(path().c_str(), 2), 2);
  EXPECT_EQ(find_puzzle_by_id(nullptr, 5003), 3);
  EXPECT_EQ(find_puzzle_by_id(path().c_str(), 4999), -1);
  // Without the id-valid flag the record does not verify, but is still found.
  std::vector<u8> b = read_bytes(path());
  put_u32(&b[128 + 4000 + 4], 0);
  write_bytes(path(), b);
  EXPECT_EQ(verify_puzzle_index(nullptr, 2), -1);
  EXPECT_EQ(find_puzzle_by_id(nullptr, 5002), 2);
}

TEST_F(PuzzleFile, DamagedFileIsRefusedAndLeftUnchanged) {
  make_file(3);
  std::vector<u8> b = read_bytes(path());
  // Record 1 starts at 2128 and needs 1890 bytes, but only 1000 are left. Record 0 is still whole.
  b.resize(128 + 2000 + 1000);  // record 1 cut short
  write_bytes(path(), b);
  const std::string damaged =
      "Puzzle file damaged or truncated, left unchanged: " + path() + "\n";
  // A count left over from an earlier read must not outlive the refusal.
  g_puzzle_count = 3;
  EXPECT_EQ(read_puzzle_index(), 0);
  EXPECT_EQ(g_puzzle_count, 0);
  EXPECT_EQ(log(), damaged);
  headless_reset();
  EXPECT_EQ(save_puzzle(-1, "x"), 0);
  EXPECT_EQ(insert_puzzle(0, "x"), 0);
  EXPECT_EQ(delete_puzzle(0), 0);
  EXPECT_EQ(paste_puzzles(0), 0);  // no clipboard: refused before the file
  // Save, insert and delete each report the damage once; the paste stops at the missing clipboard.
  EXPECT_EQ(log(), damaged + damaged + damaged + "Can't open copy file5\n" + home +
                       "/__temp__.cbf: No such file or directory\n");
  char name[300];
  headless_reset();
  EXPECT_EQ(load_puzzle(1, name, 1), 0);
  EXPECT_EQ(log(), damaged);
  EXPECT_EQ(load_puzzle(0, name, 1), 1);  // an intact record still loads
  b[4] = 0;  // what that load wrote back
  std::vector<u8> after = read_bytes(path());
  EXPECT_EQ(after, b);
  EXPECT_TRUE(temp_files_in(puzzle_dir).empty());
}

// The file from SetUp is only a header, so nothing but the count is wrong here.
TEST_F(PuzzleFile, NegativeCountIsDamage) {
  std::vector<u8> b = read_bytes(path());
  put_i32(&b[0], -3);
  write_bytes(path(), b);
  EXPECT_EQ(read_puzzle_index(), 0);
  EXPECT_EQ(save_puzzle(-1, "x"), 0);
  EXPECT_EQ(read_bytes(path()), b);
}

// Fault injection: a failed rename or a short write leaves the file as it was.
static int failing_rename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}
// The first write, at offset 0, stores at most 100 bytes and reports a short count, so the caller
// must go on from there. The next one stores its bytes too but reports a full disk, which leaves a
// partly written temporary file to clean up.
static ssize_t short_pwrite(int fd, const void* b, size_t n, off_t off) {
  if (n > 100) n = 100;
  ssize_t r = ::pwrite(fd, b, n, off);
  if (off > 0) {
    errno = ENOSPC;
    return -1;
  }
  return r;
}

struct Fault {
  bool rename;
  const char* why;
};

void PrintTo(const Fault& c, std::ostream* os) { *os << (c.rename ? "rename" : "write"); }

class FaultInjection : public PuzzleFile, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultInjection, EveryRewriteLeavesTheFileUnchanged) {
  make_file(3);
  const u16 two[2] = {0, 1};
  // The clipboard is filled before the fault is set, because copying writes a file itself and
  // would fail as well.
  ASSERT_EQ(copy_puzzles(two, 2), 1);
  std::vector<u8> before = read_bytes(path());
  std::vector<u8> clip = read_bytes(home + "/__temp__.cbf");
  if (GetParam().rename)
    g_io_rename = failing_rename;
  else
    g_io_pwrite = short_pwrite;
  headless_reset();
  // Seven calls follow, one for each way of rewriting a file, and each may log a single line.
  EXPECT_EQ(save_puzzle(0, "x"), 0);
  EXPECT_EQ(save_puzzle(-1, "x"), 0);
  EXPECT_EQ(insert_puzzle(1, "x"), 0);
  EXPECT_EQ(delete_puzzle(1), 0);
  EXPECT_EQ(delete_puzzles(two, 2, 0), -2);
  EXPECT_EQ(paste_puzzles(1), 0);
  EXPECT_EQ(copy_puzzles(two, 1), 0);
  EXPECT_EQ(read_bytes(path()), before);
  EXPECT_EQ(read_bytes(home + "/__temp__.cbf"), clip);
  EXPECT_TRUE(temp_files_in(puzzle_dir).empty());
  EXPECT_TRUE(temp_files_in(home).empty());
  std::string first = headless_log()[0].text;
  std::string want = std::string(GetParam().rename ? "Rename failed, " : "Write failed, ") +
                     path() + " unchanged: " + GetParam().why + "\n";
  EXPECT_EQ(first, want);
  EXPECT_EQ(headless_log().size(), 7u);
  EXPECT_EQ(g_puzzle_id, 0);  // nothing of a failed save is taken
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultInjection,
    ::testing::Values(Fault{true, "Invalid cross-device link"},
                      Fault{false, "No space left on device"}),
    [](const ::testing::TestParamInfo<Fault>& i) {
      return std::string(i.param.rename ? "FailedRename" : "ShortWrite");
    });

TEST_F(PuzzleFile, TemplateCopiesUpTo9500Bytes) {
  std::vector<u8> t(9500);
  // The bytes change from one place to the next, so a shifted or repeated block in the copy would
  // not compare equal.
  for (size_t i = 0; i < t.size(); i++) t[i] = (u8)(i * 7);
  write_bytes(puzzle_dir + "/__xnew__.su_", t);
  EXPECT_EQ(create_default_puzzle_file(puzzle_dir.c_str()), 1);
  EXPECT_EQ(read_bytes(puzzle_dir + "/duzudi.rir"), t);
  unlink((puzzle_dir + "/duzudi.rir").c_str());
  // One byte over the limit, 9501 in all. The template is then refused whole, not cut to fit.
  t.push_back(1);
  write_bytes(puzzle_dir + "/__xnew__.su_", t);
  EXPECT_EQ(create_default_puzzle_file(puzzle_dir.c_str()), 0);
  EXPECT_FALSE(file_exists(puzzle_dir + "/duzudi.rir"));
  unlink((puzzle_dir + "/__xnew__.su_").c_str());
  EXPECT_EQ(create_default_puzzle_file(puzzle_dir.c_str()), 0);
}

TEST_F(PuzzleFile, OverlongPathIsRefusedWithTheOpenMessage) {
  // 480 characters of directory and 40 of file name, with the slash between them, make 521.
  std::string dir(480, 'd');
  snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", dir.c_str());
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", std::string(40, 'f').c_str());
  EXPECT_EQ(read_puzzle_index(), 0);
  EXPECT_EQ(save_puzzle(-1, "x"), 0);
  std::vector<LogLine> lines = headless_log();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "No puzzle file\n");
  EXPECT_EQ(lines[2].text, "Can't open outfile-2\n");
  // The reason keeps the end of the path and its own line end.
  for (int i : {1, 3}) {
    EXPECT_EQ(lines[i].text.substr(0, 3), "...");
    EXPECT_TRUE(lines[i].text.ends_with("fffff: File name too long\n")) << lines[i].text;
  }
  EXPECT_EQ(create_puzzle_file(dir.c_str(), std::string(40, 'f').c_str()), 0);
}

TEST_F(PuzzleFile, RenameUrlAndDefaultCase) {
  make_file(2);
  rename_puzzle("New name", nullptr, 1);
  EXPECT_EQ(read_puzzle_index(), 2);
  EXPECT_STREQ(g_case_names[1], "New name");
  char url[100] = "http://example.org/x";
  // The last argument 1 writes the URL into the record; 0 reads it back into the buffer.
  access_puzzle_url(url, nullptr, 0, 1);
  char back[100] = "";
  access_puzzle_url(back, path().c_str(), 0, 0);
  EXPECT_STREQ(back, "http://example.org/x");
  EXPECT_EQ(read_puzzle_index(), 2);
  EXPECT_EQ(g_case_url_flags[0], 1);
  std::vector<u8> b = read_bytes(path());
  // Byte 1129 of the record is 272 bytes into the settings block, so this edit reaches beyond the
  // record head.
  EXPECT_EQ(std::string((const char*)&b[128 + 1129]), "http://example.org/x");
  headless_reset();
  rename_puzzle("x", nullptr, -1);
  rename_puzzle("x", nullptr, 2);
  rename_puzzle("x", "/nonexistent/file", 0);
  // The first two refusals are about the index and stand alone; only the failed open adds the path
  // and the reason.
  EXPECT_EQ(log(),
            "Bad index entry\nBeyond end of pfile\nCan't open puzzle file\n"
            "/nonexistent/file: No such file or directory\n");
  g_cur_case = 1;
  EXPECT_EQ(set_default_case(), 1);
  EXPECT_EQ(case_num, 1);
  EXPECT_EQ(get_i32(&read_bytes(path())[4]), 1);
  // A puzzle of no record leaves the default index alone.
  g_cur_case = -1;
  EXPECT_EQ(set_default_case(), 1);
  EXPECT_EQ(case_num, 1);
  EXPECT_EQ(get_i32(&read_bytes(path())[4]), 1);
}

// The head edits write into a file only when the index would read it whole:
// a file cut short, or whose count is out of range, is left as it was.
TEST_F(PuzzleFile, HeadEditsRefuseADamagedFile) {
  struct Case {
    const char* label;
    // A value above the 4018 bytes that make_file writes pads the file instead: 4128 completes
    // record 1, so in the last two cases only the count is wrong.
    long keep;  // bytes kept of a two-record file
    int count;  // header count written over it
  };
  const Case cases[] = {
      {"first record cut", 663, 2},
      {"second record cut", 128 + 2000 + 1000, 2},
      {"count past the limit", 128 + 2 * 2000, 2001},
      {"negative count", 128 + 2 * 2000, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    make_file(2);
    std::vector<u8> b = read_bytes(path());
    b.resize((size_t)c.keep);
    put_i32(&b[0], c.count);
    write_bytes(path(), b);
    const std::string damaged = "Puzzle file damaged or truncated, left unchanged: " + path() + "\n";
    headless_reset();
    char url[100] = "http://example.org/x";
    access_puzzle_url(url, nullptr, 0, 1);
    // Record 0 is whole in three of the cases. A load would take it when only a later record is
    // cut, but an edit is refused.
    rename_puzzle("New name", path().c_str(), 0);
    EXPECT_EQ(log(), damaged + damaged);
    EXPECT_EQ(read_bytes(path()), b);
  }
}

TEST_F(PuzzleFile, ReportFileLimitLine) {
  report_file_limit();
  ASSERT_EQ(headless_log().size(), 1u);
  EXPECT_EQ(headless_log()[0].text, "File limit: 2000 puzzles\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_NOTICE);
}

}  // namespace

namespace {

TEST_F(FileTest, ShippedTemplateStartsAFreshHome) {
  std::vector<u8> t = read_bytes(std::string(QUELT_SOURCE_DIR) + "/data/puzzle/__xnew__.su_");
  ASSERT_GE(t.size(), 128u);
  // 9500 is the most that a template copy accepts. It leaves room for four records; a fifth would
  // need 128 + 8000 + 1890 = 10018 bytes.
  ASSERT_LE(t.size(), 9500u);
  write_bytes(puzzle_dir + "/__xnew__.su_", t);
  ASSERT_EQ(create_default_puzzle_file(puzzle_dir.c_str()), 1);
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "duzudi.rir");
  ASSERT_EQ(read_puzzle_index(), 4);
  EXPECT_EQ(case_num, 0);
  EXPECT_STREQ(g_case_names[0], "Sample 1");
  EXPECT_STREQ(g_case_names[3], "Sample 4");
  for (int i = 0; i < 4; i++) {
    char name[300];
    ASSERT_EQ(load_puzzle(i, name, 1), 1);
    int clues = 0;
    for (int c = 0; c < 729; c++) clues += g_grid[c] == 1;
    // A Sudoku with a single solution needs at least 17 clues, so a sample with fewer could not be
    // a proper puzzle.
    EXPECT_GE(clues, 17);
    // 81 cells and the closing zero.
    char givens[82];
    EXPECT_EQ(compare_givens(givens), 0);
  }
  EXPECT_EQ(log(), "");
}

}  // namespace

namespace {

TEST_F(FileTest, ReadOnlyPuzzleFileIsNotReplaced) {
  // The permission bits decide, even for root.
  write_puzzle_file(path(), 2, 100, "R");
  // Replacing a file by a rename needs write permission on the directory only, so the mode of the
  // file itself has to be checked before a rewrite.
  ASSERT_EQ(chmod(path().c_str(), 0400), 0);
  std::vector<u8> before = read_bytes(path());
  EXPECT_EQ(save_puzzle(-1, "x"), 0);
  EXPECT_EQ(delete_puzzle(0), 0);
  EXPECT_EQ(read_bytes(path()), before);
  // 35 is the length of the fixed text up to the path, including the last space.
  EXPECT_EQ(log().substr(0, 35), "File is read-only, left unchanged: ");
  char name[300];
  // A load normally stores its index in the header as the default; a read-only file must not turn
  // that into a failed load.
  EXPECT_EQ(load_puzzle(1, name, 1), 1);  // loading still works
  chmod(path().c_str(), 0600);
}

}  // namespace
