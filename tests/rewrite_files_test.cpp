// What a rewrite keeps of the file it replaces and what it refuses: the
// permission bits, a symbolic link, a read-only file, a tail past the image,
// and the file and reason of every failure.
#include <cerrno>
#include <sys/stat.h>

#include "engine/files/le_bytes.h"
#include "tests/file_fixture.h"

namespace {

class RewriteFiles : public FileTest {
 protected:
  mode_t mode_of(const std::string& p) const {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  bool is_symlink(const std::string& p) const {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }
};

TEST_F(RewriteFiles, EveryRewriteKeepsThePermissionBits) {
  write_puzzle_file(path(), 3, 100, "R");
  ASSERT_EQ(chmod(path().c_str(), 0640), 0);
  ASSERT_EQ(save_puzzle(-1, "Saved"), 1);
  EXPECT_EQ(mode_of(path()), 0640u);
  ASSERT_EQ(chmod(path().c_str(), 0604), 0);
  ASSERT_EQ(insert_puzzle(0, "Inserted"), 1);
  EXPECT_EQ(mode_of(path()), 0604u);
  ASSERT_EQ(delete_puzzle(0), 1);
  EXPECT_EQ(mode_of(path()), 0604u);
  // A file the rewrite creates is the user's alone.
  backup_puzzle();
  EXPECT_EQ(mode_of(home + "/puzzle.bak"), 0600u);
  EXPECT_EQ(log(), "Save 0 clues, 729 cand.\n");
}

TEST_F(RewriteFiles, WritesThroughASymbolicLinkToItsTarget) {
  write_puzzle_file(puzzle_dir + "/real.sud", 2, 100, "R");
  ASSERT_EQ(symlink("real.sud", (puzzle_dir + "/link.sud").c_str()), 0);
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "link.sud");
  ASSERT_EQ(save_puzzle(-1, "Through"), 1);
  ASSERT_EQ(insert_puzzle(0, "First"), 1);
  EXPECT_TRUE(is_symlink(puzzle_dir + "/link.sud"));
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "real.sud");
  ASSERT_EQ(read_puzzle_index(), 4);
  EXPECT_STREQ(g_case_names[0], "First");
  EXPECT_STREQ(g_case_names[3], "Through");
  // Both names of the file share the target's lock file.
  EXPECT_TRUE(file_exists(puzzle_dir + "/real.sud.lock"));
  EXPECT_FALSE(file_exists(puzzle_dir + "/link.sud.lock"));
  EXPECT_TRUE(temp_files_in(puzzle_dir).empty());
}

TEST_F(RewriteFiles, SettingsThroughASymbolicLinkKeepTheLink) {
  ASSERT_EQ(mkdir((home + "/shared").c_str(), 0700), 0);
  ASSERT_EQ(symlink((home + "/shared/xlogic.set").c_str(), (home + "/xlogic.set").c_str()), 0);
  save_defs();
  EXPECT_TRUE(is_symlink(home + "/xlogic.set"));
  EXPECT_EQ(read_bytes(home + "/shared/xlogic.set").size(), 2056u);
  EXPECT_EQ(log(), "");
}

TEST_F(RewriteFiles, ReadOnlySettingsFilesAreLeftAlone) {
  std::vector<u8> logic(2056, 7);
  write_bytes(home + "/xlogic.set", logic);
  ASSERT_EQ(chmod((home + "/xlogic.set").c_str(), 0444), 0);
  save_defs();
  EXPECT_EQ(read_bytes(home + "/xlogic.set"), logic);
  EXPECT_EQ(mode_of(home + "/xlogic.set"), 0444u);
  EXPECT_EQ(log(), "File is read-only, left unchanged: " + home +
                       "/xlogic.set\ncan't save settings file\n");
  // A read-only defs file stops the save before the logic settings.
  headless_reset();
  ASSERT_EQ(chmod((home + "/xlogic.set").c_str(), 0644), 0);
  std::vector<u8> defs(808, 3);
  write_bytes(home + "/quelt.dfs", defs);
  ASSERT_EQ(chmod((home + "/quelt.dfs").c_str(), 0400), 0);
  save_defs();
  EXPECT_EQ(read_bytes(home + "/quelt.dfs"), defs);
  EXPECT_EQ(read_bytes(home + "/xlogic.set"), logic);
  EXPECT_EQ(log(), "File is read-only, left unchanged: quelt.dfs\nCan't save defs file\n");
}

TEST_F(RewriteFiles, ReadOnlyPuzzleFileLoadsButIsNeverWritten) {
  write_puzzle_file(path(), 2, 100, "R");
  std::vector<u8> b = read_bytes(path());
  put_u32(&b[128 + 4], 0);  // record 0 without an id: a load would write one
  write_bytes(path(), b);
  ASSERT_EQ(chmod(path().c_str(), 0444), 0);
  char name[300];
  ASSERT_EQ(load_puzzle(0, name, 1), 1);
  EXPECT_EQ(g_puzzle_id, 1000);
  EXPECT_EQ(save_puzzle(-1, "x"), 0);
  EXPECT_EQ(paste_puzzles(0), 0);
  EXPECT_EQ(read_bytes(path()), b);
  EXPECT_EQ(log(), "File is read-only, left unchanged: " + path() + "\nCan't open copy file5\n" +
                       home + "/__temp__.cbf: No such file or directory\n");
}

TEST_F(RewriteFiles, FileLargerThanTheImageIsRefused) {
  write_puzzle_file(path(), 3, 100, "R");
  std::vector<u8> b = read_bytes(path());
  b.resize(PUZZLE_IMAGE_SIZE + 10, 0x5A);  // bytes no rewrite could carry along
  write_bytes(path(), b);
  write_puzzle_file(home + "/__temp__.cbf", 1, 900, "C");
  const std::string refused = "Puzzle file too large (over 4000128 bytes), left unchanged: " +
                              path() + "\n";
  const u16 one[1] = {1};
  EXPECT_EQ(save_puzzle(-1, "x"), 0);
  EXPECT_EQ(save_puzzle(0, "x"), 0);
  EXPECT_EQ(insert_puzzle(0, "x"), 0);
  EXPECT_EQ(delete_puzzle(0), 0);
  EXPECT_EQ(delete_puzzles(one, 1, 0), -2);
  EXPECT_EQ(paste_puzzles(0), 0);
  EXPECT_EQ(log(), refused + refused + refused + refused + refused + refused);
  EXPECT_EQ(read_bytes(path()), b);
  // Reading it needs nothing past the records.
  EXPECT_EQ(read_puzzle_index(), 3);
  char name[300];
  EXPECT_EQ(load_puzzle(2, name, 1), 1);
  EXPECT_STREQ(name, "R2");
}

int failing_mkstemp(char*) {
  errno = ENOSPC;
  return -1;
}

TEST_F(RewriteFiles, FailedTemporaryNamesTheFileAndTheReason) {
  write_puzzle_file(path(), 2, 100, "R");
  std::vector<u8> before = read_bytes(path());
  g_io_mkstemp = failing_mkstemp;
  EXPECT_EQ(save_puzzle(-1, "x"), 0);
  EXPECT_EQ(insert_puzzle(0, "x"), 0);
  EXPECT_EQ(delete_puzzle(0), 0);
  backup_puzzle();
  const std::string why = "Can't create temporary file for " + path() +
                          ": No space left on device\n";
  EXPECT_EQ(log(), why + "Can't open outfile-2\n" + why + "Can't open temp file-4\n" + why +
                       "Can't open temp file-3\nCan't create temporary file for " + home +
                       "/puzzle.bak: No space left on device\nCan't open backup file\n");
  EXPECT_EQ(read_bytes(path()), before);
  EXPECT_EQ(g_orig_load.haveorgiload, 0);
}

TEST_F(RewriteFiles, TheLockFileSitsBesideTheTargetAndStays) {
  write_puzzle_file(path(), 1, 100, "R");
  ASSERT_EQ(save_puzzle(-1, "x"), 1);
  EXPECT_TRUE(file_exists(path() + ".lock"));
  EXPECT_EQ(read_bytes(path() + ".lock").size(), 0u);
  save_defs();
  EXPECT_TRUE(file_exists(home + "/quelt.dfs.lock"));
  EXPECT_TRUE(file_exists(home + "/xlogic.set.lock"));
  EXPECT_TRUE(temp_files_in(home).empty());
  EXPECT_TRUE(temp_files_in(puzzle_dir).empty());
}

}  // namespace
