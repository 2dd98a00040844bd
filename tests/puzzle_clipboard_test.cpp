/*
 * The tests drive the puzzle clipboard, the one-puzzle backup and the remembered positions that a
 * reload returns to. A test writes puzzle and clipboard files with known ids and names, calls the
 * function, then reads the bytes back and checks them with the log and the globals. g_cur_case,
 * csel_number and g_puzzle_id are the shared state: they must be set before save_last or
 * backup_puzzle, which record them for a later reload. Ids tie the groups together, because a
 * reload finds a moved record by its id and a paste can renew ids.
 */
#include "tests/file_fixture.h"

namespace {

class PuzzleClipboard : public FileTest {
 protected:
  std::string clip() const { return home + "/__temp__.cbf"; }
  // Two bytes are enough because a file holds at most 2000 puzzles: 2000 is stored as 208 and 7,
  // and 208 + 7 * 256 gives it back.
  int count_of(const std::vector<u8>& f) const { return (int)(f[0] | f[1] << 8); }
  int case_of(const std::vector<u8>& f) const {
    i32 v;
    std::memcpy(&v, &f[4], 4);
    return v;
  }
  // The string ends at the first zero byte, so the stored name must be terminated. Record 1 has
  // its name at 128 + 2000 + 36 = 2164.
  std::string name_of(const std::vector<u8>& f, int i) const {
    return std::string((const char*)&f[128 + 2000 * (size_t)i + 36]);
  }
};

TEST_F(PuzzleClipboard, CopyTakesRecordsInFileOrder) {
  write_puzzle_file(path(), 5, 500, "F");
  // The picks are out of order on purpose: the clipboard must hold record 1 first and record 4
  // second.
  const u16 pick[2] = {4, 1};
  ASSERT_EQ(copy_puzzles(pick, 2), 1);
  std::vector<u8> c = read_bytes(clip());
  ASSERT_EQ(c.size(), 128u + 4000u);
  EXPECT_EQ(count_of(c), 2);
  EXPECT_EQ(case_of(c), 0);
  EXPECT_EQ(name_of(c, 0), "F1");
  EXPECT_EQ(name_of(c, 1), "F4");
  // Record 4 of ids counted from 500 has id 504, so a copy keeps the id instead of taking a fresh
  // one.
  EXPECT_EQ(record_id(c, 1), 504);
  std::vector<u8> f = read_bytes(path());
  // All 2000 bytes are compared, so the reserved tail of the record has to be copied as well.
  EXPECT_EQ(0, std::memcmp(&c[128], &f[128 + 2000], 2000));
  // Five records have the indexes 0 to 4, which makes 5 the first one out of range.
  const u16 beyond[1] = {5};
  EXPECT_EQ(copy_puzzles(beyond, 1), 0);
  EXPECT_EQ(copy_puzzles(pick, 0), 0);
  // The copy of zero records adds no line of its own; it fails silently.
  EXPECT_EQ(log(), "Cut beyond end of file4\n");
  EXPECT_EQ(read_bytes(clip()), c);  // a failed copy keeps the clipboard
}

TEST_F(PuzzleClipboard, PasteThreeAtTwoIntoFive) {
  write_puzzle_file(clip(), 3, 900, "C");
  write_puzzle_file(path(), 5, 100, "F");
  EXPECT_EQ(paste_puzzles(2), 3);
  std::vector<u8> f = read_bytes(path());
  EXPECT_EQ(count_of(f), 8);
  // The first pasted record becomes the file's default, so the header holds the insertion point,
  // and case_num follows it.
  EXPECT_EQ(case_of(f), 2);
  EXPECT_EQ(case_num, 2);
  const char* want[8] = {"F0", "F1", "C0", "C1", "C2", "F2", "F3", "F4"};
  for (int i = 0; i < 8; i++) EXPECT_EQ(name_of(f, i), want[i]) << i;
  // Records before the insertion point get fresh ids; the rest keep theirs.
  EXPECT_EQ(record_id(f, 0), 1000);
  EXPECT_EQ(record_id(f, 1), 1001);
  EXPECT_EQ(record_id(f, 2), 900);
  EXPECT_EQ(record_id(f, 4), 902);
  EXPECT_EQ(record_id(f, 5), 102);
  EXPECT_EQ(record_id(f, 7), 104);
}

TEST_F(PuzzleClipboard, PastePastTheEndAppends) {
  write_puzzle_file(clip(), 2, 900, "C");
  write_puzzle_file(path(), 3, 100, "F");
  // A position past the end is brought down to the count, here 50 to 3, and the first pasted
  // record becomes the default. A negative position is refused instead, as the last check shows.
  EXPECT_EQ(paste_puzzles(50), 2);
  std::vector<u8> f = read_bytes(path());
  EXPECT_EQ(count_of(f), 5);
  EXPECT_EQ(case_of(f), 3);
  EXPECT_EQ(name_of(f, 3), "C0");
  EXPECT_EQ(paste_puzzles(-1), 0);
}

TEST_F(PuzzleClipboard, PastingAnEmptyClipboardChangesNoFile) {
  write_puzzle_file(clip(), 0, 900, "C");
  write_puzzle_file(path(), 3, 100, "F");
  std::vector<u8> before = read_bytes(path());
  std::vector<u8> clip_before = read_bytes(clip());
  // A rewrite would have renewed the ids of the records before the position.
  EXPECT_EQ(paste_puzzles(2), 0);
  EXPECT_EQ(read_bytes(path()), before);
  EXPECT_EQ(read_bytes(clip()), clip_before);
  EXPECT_EQ(log(), "");
}

TEST_F(PuzzleClipboard, PasteOverTheLimitChangesNothing) {
  write_puzzle_file(clip(), 2, 900, "C");
  // 1999 + 2 is one over the limit of 2000. The paste is refused as a whole; it does not fill the
  // one free place.
  write_puzzle_file(path(), 1999, 100, "F");
  std::vector<u8> before = read_bytes(path());
  EXPECT_EQ(paste_puzzles(0), 0);
  EXPECT_EQ(log(), "File limit: 2000 puzzles\n");
  EXPECT_EQ(read_bytes(path()), before);
  EXPECT_TRUE(temp_files_in(puzzle_dir).empty());
  write_puzzle_file(clip(), 1, 900, "C");
  EXPECT_EQ(paste_puzzles(0), 1);  // exactly 2000 is allowed
}

TEST_F(PuzzleClipboard, PasteWithoutAClipboard) {
  write_puzzle_file(path(), 1, 100, "F");
  EXPECT_EQ(paste_puzzles(0), 0);
  EXPECT_EQ(log(), "Can't open copy file5\n" + clip() + ": No such file or directory\n");
  // This clipboard has no bytes at all, not even a header, unlike the one with a zero count above.
  write_bytes(clip(), {});
  headless_reset();
  EXPECT_EQ(paste_puzzles(0), 0);  // empty: nothing, silently
  EXPECT_EQ(log(), "");
  delete_puzzle_clipboard();
  EXPECT_FALSE(file_exists(clip()));
  delete_puzzle_clipboard();  // missing: no message
  EXPECT_EQ(log(), "");
}

TEST_F(PuzzleClipboard, BackupAndRestoreLeaveThePuzzleFilesAlone) {
  write_puzzle_file(path(), 2, 100, "F");
  std::vector<u8> file_before = read_bytes(path());
  // Cell 10 differs from the rest of the grid, so a restore that shifts or fills the bytes is
  // noticed.
  std::memset(g_grid, 2, sizeof g_grid);
  g_grid[10] = 1;
  g_cell_colours[3] = 7;
  g_chaos_time = 321;
  g_cur_case = 1;
  csel_number = 1;
  g_puzzle_id = 101;
  backup_puzzle();
  EXPECT_EQ(g_orig_load.haveorgiload, 1);
  // The backup is the bare grid and the settings block, 729 + 1033 = 1762 bytes, with no header or
  // record head.
  EXPECT_EQ(read_bytes(home + "/puzzle.bak").size(), 1762u);
  // The globals are wiped first, so the values checked below can only come from the backup.
  std::memset(g_grid, 0, sizeof g_grid);
  reset_settings_globals();
  char name[300] = "kept";
  // Mode 3 takes the puzzle from puzzle.bak and leaves the name buffer alone. Once the backup is
  // unlinked the same call fails, although the puzzle file still holds record 0.
  EXPECT_EQ(load_puzzle(0, name, 3), 1);
  EXPECT_STREQ(name, "kept");
  EXPECT_EQ(g_grid[10], 1);
  EXPECT_EQ(g_grid[11], 2);
  EXPECT_EQ(g_cell_colours[3], 7);
  EXPECT_EQ(g_chaos_time, 321);
  EXPECT_EQ(g_logic_restored, 1);
  EXPECT_EQ(read_bytes(path()), file_before);
  unlink((home + "/puzzle.bak").c_str());
  EXPECT_EQ(load_puzzle(0, name, 3), 0);
  EXPECT_EQ(log(), "Can't open restore file\n" + home + "/puzzle.bak: No such file or directory\n");
}

TEST_F(PuzzleClipboard, BackupThatCannotBeWrittenKeepsTheFlagClear) {
  // The backup goes to the home directory, so pointing that at a missing place makes its temporary
  // file fail. The flag must stay 0, or a later reload_original would count on a backup that was
  // not written.
  snprintf(g_home_dir, sizeof g_home_dir, "%s", "/nonexistent/home");
  backup_puzzle();
  EXPECT_EQ(g_orig_load.haveorgiload, 0);
  EXPECT_EQ(log(),
            "Can't create temporary file for /nonexistent/home/puzzle.bak: No such file or "
            "directory\nCan't open backup file\n");
}

TEST_F(PuzzleClipboard, SaveLastRemembersAndRetitles) {
  // With nothing remembered yet, 0 has no entry to update, so the call is refused and the title
  // stays as it was.
  save_last(0);
  EXPECT_EQ(log(), "Save last:can't do that\n");
  EXPECT_EQ(headless_call_count("set_frame_title"), 0);
  g_cur_case = 3;
  csel_number = 4;
  g_puzzle_id = 77;
  save_last(1);
  EXPECT_EQ(g_last_load.havelastload, 1);
  EXPECT_EQ(g_last_load.record_index, 3);
  EXPECT_EQ(g_last_load.list_index, 4);
  EXPECT_EQ(g_last_load.id, 77);
  EXPECT_STREQ(g_last_load.file, "test.sud");
  g_cur_case = 5;
  csel_number = 6;
  g_puzzle_id = 99;
  // With 0 only the two positions are updated. The id stays 77 although g_puzzle_id is now 99.
  save_last(0);
  EXPECT_EQ(g_last_load.record_index, 5);
  EXPECT_EQ(g_last_load.list_index, 6);
  EXPECT_EQ(g_last_load.id, 77);
  std::vector<HostCall> calls = headless_calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].name, "set_frame_title");
  EXPECT_EQ(calls[1].args[0], 5);
  // The host call carries directory and file in one text, parted by a bar.
  EXPECT_EQ(calls[1].text, puzzle_dir + "|test.sud");
  EXPECT_EQ(is_last_file(), 1);
  forget_last();
  EXPECT_EQ(is_last_file(), 0);
}

TEST_F(PuzzleClipboard, ReloadLastFindsAMovedRecord) {
  write_puzzle_file(path(), 4, 100, "F");
  g_cur_case = 3;
  g_puzzle_id = 103;
  save_last(1);
  EXPECT_EQ(reload_last(), 14);  // still in place
  EXPECT_EQ(g_cur_case, 3);
  EXPECT_EQ(delete_puzzle(0), 1);  // record 3 moves to 2
  // Another file is made current, so the reload has to bring back the remembered file name as well
  // as the index.
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "other.sud");
  g_cur_case = 0;
  headless_reset();
  // Index 3 no longer holds id 103, so the record is searched by id and found at 2. The result is
  // 14 as for an unmoved record; only the log line tells the two apart.
  EXPECT_EQ(reload_last(), 14);
  EXPECT_EQ(log(), "Puzzle number reassigned\n");
  EXPECT_STREQ(g_puzzle_file, "test.sud");
  EXPECT_EQ(g_cur_case, 2);
  EXPECT_EQ(csel_number, 2);
  EXPECT_EQ(g_last_load.havelastload, 1);
}

TEST_F(PuzzleClipboard, RecordGivenAFreshIdByAPasteIsLost) {
  write_puzzle_file(path(), 3, 100, "F");
  write_puzzle_file(clip(), 1, 900, "C");
  g_cur_case = 0;
  g_puzzle_id = 100;
  save_last(1);
  // A paste at 2 renews the ids of records 0 and 1, so id 100 is no longer in the file although
  // the record has not moved.
  EXPECT_EQ(paste_puzzles(2), 1);  // record 0 lies before the insertion point
  EXPECT_EQ(reload_last(), 13);
  EXPECT_EQ(g_cur_case, -1);
  EXPECT_EQ(csel_number, 0);
  EXPECT_EQ(g_last_load.havelastload, 0);
  headless_reset();
  // The failed reload cleared havelastload, so a second try stops at the flag with result 0 and
  // does not search again.
  EXPECT_EQ(reload_last(), 0);
  EXPECT_EQ(log(), "havelastload(0)\n");
}

TEST_F(PuzzleClipboard, ReloadOriginalFallsBackToTheDefaultFile) {
  write_puzzle_file(path(), 2, 100, "F");
  g_cur_case = 1;
  g_puzzle_id = 101;
  backup_puzzle();
  // With the file gone the reload cannot look for the record. It switches directory and file to
  // the default and returns 13 with no current record.
  unlink(path().c_str());
  EXPECT_EQ(reload_original(), 13);
  EXPECT_EQ(log(), "Puzzle file is duzudi.rir\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_INFO);
  EXPECT_STREQ(g_puzzle_file, "duzudi.rir");
  EXPECT_EQ(std::string(g_puzzle_dir), home + "/puzzle");
  EXPECT_EQ(g_cur_case, -1);
  // The flag is cleared by failure here and by success in the next test, so each backup serves one
  // reload.
  EXPECT_EQ(g_orig_load.haveorgiload, 0);
  headless_reset();
  EXPECT_EQ(reload_original(), 0);
  EXPECT_EQ(log(), "haveorgiload(0)\n");
  g_cur_case = 0;
  save_last(1);
  headless_reset();
  EXPECT_EQ(reload_last(), 13);
  EXPECT_EQ(log(), "Puzzle file set to duzudi.rir\n");
}

TEST_F(PuzzleClipboard, ReloadOriginalKeepsAValidRecord) {
  write_puzzle_file(path(), 2, 100, "F");
  g_cur_case = 1;
  csel_number = 1;
  g_puzzle_id = 101;
  backup_puzzle();
  g_cur_case = 0;
  csel_number = 0;
  EXPECT_EQ(reload_original(), 14);
  EXPECT_EQ(g_cur_case, 1);
  EXPECT_EQ(csel_number, 1);
  EXPECT_EQ(g_orig_load.haveorgiload, 0);
}

// After the explorer's session the buffer's own name comes back with its
// place, not the name of the case last loaded there.
TEST_F(PuzzleClipboard, ReloadsPutTheRememberedPuzzlesNameBack) {
  write_puzzle_file(path(), 2, 100, "F");
  for (int original : {0, 1}) {
    SCOPED_TRACE(original ? "reload_original" : "reload_last");
    g_cur_case = 1;
    csel_number = 1;
    g_puzzle_id = 101;
    snprintf(g_case_name, sizeof g_case_name, "%s", "F1");
    if (original) backup_puzzle();
    else save_last(1);
    // This stands for a case loaded in the meantime; its name must not survive the reload.
    snprintf(g_case_name, sizeof g_case_name, "%s", "Minimal 6");
    g_cur_case = 0;
    EXPECT_EQ(original ? reload_original() : reload_last(), 14);
    EXPECT_STREQ(g_case_name, "F1");
    EXPECT_EQ(g_cur_case, 1);
  }
}

// A puzzle that is no record is named for where it came from, numbered in
// each kind, never after the record it replaced.
TEST_F(PuzzleClipboard, APuzzleThatLeftItsRecordGetsANameOfItsOwn) {
  struct Case {
    BufferPuzzle kind;
    const char* word;
  } cases[] = {{BUFFER_PASTED, "Pasted"}, {BUFFER_GENERATED, "Generated"}, {BUFFER_ENTERED, "Entered"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    g_cur_case = 3;
    snprintf(g_case_name, sizeof g_case_name, "%s", "Sample 4");
    leave_puzzle_record(c.kind);
    EXPECT_EQ(g_cur_case, -1);
    // The first number is read, not assumed to be 1, because the count may already have moved on;
    // the second call must give one more.
    int first = 0;
    char word[20] = "";
    // The width 19 leaves room for the closing zero in word[20].
    ASSERT_EQ(std::sscanf(g_case_name, "%19s %d", word, &first), 2) << g_case_name;
    EXPECT_STREQ(word, c.word);
    EXPECT_GE(first, 1);
    leave_puzzle_record(c.kind);
    EXPECT_EQ(std::string(g_case_name), std::string(c.word) + " " + std::to_string(first + 1));
  }
}

}  // namespace
