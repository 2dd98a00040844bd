// What a rewrite keeps of the file it replaces and what it refuses: the
// permission bits, a symbolic link, a read-only file, a tail past the image,
// and the file and reason of every failure.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <sys/file.h>
#include <sys/time.h>
#include <thread>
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
  // The lock is the target's own: no lock file beside either name.
  EXPECT_FALSE(file_exists(puzzle_dir + "/real.sud.lock"));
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

// The names in dir that end in ".lock".
std::vector<std::string> lock_files_in(const std::string& dir) {
  std::vector<std::string> found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".lock") == 0) found.push_back(n);
    }
    closedir(d);
  }
  return found;
}

TEST_F(RewriteFiles, NoOperationLeavesAFileBesideTheOnesItWrites) {
  write_puzzle_file(path(), 3, 100, "R");
  char name[300];
  ASSERT_EQ(load_puzzle(1, name, 1), 1);
  ASSERT_EQ(save_puzzle(-1, "x"), 1);
  ASSERT_EQ(insert_puzzle(0, "y"), 1);
  ASSERT_EQ(delete_puzzle(0), 1);
  const u16 one[1] = {0};
  ASSERT_EQ(copy_puzzles(one, 1), 1);
  ASSERT_EQ(paste_puzzles(1), 1);
  ASSERT_EQ(delete_puzzles(one, 1, 1), 0);
  rename_puzzle("z", nullptr, 0);
  char url[100] = "http://example.org/u";
  access_puzzle_url(url, nullptr, 0, 1);
  g_cur_case = 1;
  ASSERT_EQ(set_default_case(), 1);
  backup_puzzle();
  save_defs();
  EXPECT_EQ(lock_files_in(puzzle_dir), std::vector<std::string>{});
  EXPECT_EQ(lock_files_in(home), std::vector<std::string>{});
  EXPECT_TRUE(temp_files_in(home).empty());
  EXPECT_TRUE(temp_files_in(puzzle_dir).empty());
}

// A folder that ships a dangling "<file>.lock" link, or anything else of that
// name: no operation makes or opens anything through it, nor needs it.
TEST_F(RewriteFiles, ANameLikeALockFileIsNeverUsed) {
  const std::string aim = home + "/made-through-link";
  for (bool link : {true, false}) {
    write_puzzle_file(path(), 2, 100, "R");
    const std::string lock = path() + ".lock";
    if (link)
      ASSERT_EQ(symlink(aim.c_str(), lock.c_str()), 0);
    else
      ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);
    headless_reset();
    char name[300];
    ASSERT_EQ(load_puzzle(0, name, 1), 1);
    ASSERT_EQ(save_puzzle(-1, "x"), 1);
    g_cur_case = 0;
    ASSERT_EQ(set_default_case(), 1);
    EXPECT_FALSE(file_exists(aim));
    EXPECT_EQ(log(), "Save 0 clues, 729 cand.\n") << (link ? "link" : "directory");
    if (link) {
      ASSERT_EQ(unlink(lock.c_str()), 0);
    }
  }
}

// The lock is the file's own: another open of it, or of a link to it, cannot
// take it while it is held; after a rewrite the new file is the one locked.
TEST_F(RewriteFiles, TheLockIsHeldOnTheFileItself) {
  write_puzzle_file(path(), 1, 100, "R");
  ASSERT_EQ(symlink("test.sud", (puzzle_dir + "/link.sud").c_str()), 0);
  auto lockable = [this] {
    int fd = open(path().c_str(), O_RDONLY);
    bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
  };
  {
    TargetLock held((puzzle_dir + "/link.sud").c_str());
    ASSERT_TRUE(held.ok());
    EXPECT_FALSE(lockable());
  }
  EXPECT_TRUE(lockable());
  std::optional<TargetLock> first;
  first.emplace(path().c_str());
  // A waiter on the old file wakes after the rewrite and locks the new one.
  std::atomic<int> second_held{0};
  std::thread waiter([&] {
    TargetLock second(path().c_str());
    second_held = second.ok() && !lockable() ? 1 : 2;
  });
  std::vector<u8> b = read_bytes(path());
  ASSERT_EQ(replace_file_locked(path().c_str(), b.data(), (long)b.size()), REPLACE_OK);
  first.reset();
  waiter.join();
  EXPECT_EQ(second_held.load(), 1);
  EXPECT_EQ(log(), "");
}

TEST_F(RewriteFiles, ReadOnlyFileRefusesEveryInPlaceEdit) {
  write_puzzle_file(path(), 2, 100, "R");
  std::vector<u8> b = read_bytes(path());
  std::memcpy(&b[128 + 1129], "http://example.org/r", 21);
  write_bytes(path(), b);
  ASSERT_EQ(chmod(path().c_str(), 0444), 0);
  rename_puzzle("renamed", nullptr, 0);
  char url[100] = "http://example.org/new";
  access_puzzle_url(url, nullptr, 1, 1);
  g_cur_case = 1;
  EXPECT_EQ(set_default_case(), 0);
  EXPECT_EQ(read_bytes(path()), b);
  const std::string refused = "File is read-only, left unchanged: " + path() + "\n";
  EXPECT_EQ(log(), refused + refused + refused);
  // Reading the URL needs no write.
  headless_reset();
  char back[100] = {};
  access_puzzle_url(back, nullptr, 0, 0);
  EXPECT_STREQ(back, "http://example.org/r");
  EXPECT_EQ(log(), "");
}

class StaleFiles : public RewriteFiles {
 protected:
  void make(const std::string& name, const std::vector<u8>& bytes, bool old) {
    const std::string p = puzzle_dir + "/" + name;
    write_bytes(p, bytes);
    if (old) {
      struct timeval t[2] = {{time(nullptr) - 2 * STALE_LOCK_SECONDS, 0},
                             {time(nullptr) - 2 * STALE_LOCK_SECONDS, 0}};
      ASSERT_EQ(utimes(p.c_str(), t), 0);
    }
  }
};

// The first rewrite in a folder removes what killed writers left there, at
// once however young, and nothing of a living writer or of the user's.
TEST_F(StaleFiles, TheFirstRewriteRemovesOnlyAbandonedTemporaries) {
  write_puzzle_file(path(), 1, 100, "R");
  const std::vector<u8> some(4000, 7);
  make("___temp.Ab12Cd", some, true);   // killed writer
  make("___temp.Zz9yX0", {}, true);     // killed before its first write
  make("___temp.New001", some, false);  // a writer killed a moment ago
  make("___temp.Held01", some, true);   // a slow writer that holds its lock
  make("___temp.toolong", some, true);  // not a temporary's name
  make("x___temp.Ab12Cd", some, true);
  make("old.sud.lock", {}, true);       // a lock file of an earlier version
  make("duzudi.rir.lock", {}, true);
  make("full.sud.lock", some, true);    // not empty: not a lock file
  make("other.lock", {}, true);         // not beside a file of ours
  ASSERT_EQ(symlink("nowhere", (puzzle_dir + "/___temp.Lnk001").c_str()), 0);
  make("___copy.41.0", some, false);    // a file copy killed half way
  ASSERT_EQ(mkdir((puzzle_dir + "/___copy.41.1").c_str(), 0700), 0);  // a directory copy
  make("___copy.41.1/in.sud", some, false);
  ASSERT_EQ(mkdir((puzzle_dir + "/___copy.41.2").c_str(), 0700), 0);  // a copy at work
  ASSERT_EQ(mkdir((puzzle_dir + "/___copy.x1.2").c_str(), 0700), 0);  // not a copy's name
  int held = open((puzzle_dir + "/___temp.Held01").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  int held_copy = open((puzzle_dir + "/___copy.41.2").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(held_copy, LOCK_EX), 0);
  ASSERT_EQ(save_puzzle(-1, "x"), 1);
  close(held);
  close(held_copy);
  std::vector<std::string> left;
  if (DIR* d = opendir(puzzle_dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') left.push_back(e->d_name);
    closedir(d);
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"___copy.41.2", "___copy.x1.2", "___temp.Held01",
                                            "___temp.Lnk001", "___temp.toolong", "full.sud.lock",
                                            "other.lock", "test.sud", "x___temp.Ab12Cd"}));
  EXPECT_EQ(log(), "Save 0 clues, 729 cand.\n");
}
}  // namespace
