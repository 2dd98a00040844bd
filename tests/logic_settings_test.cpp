/*
 * Saves and loads the four selector tables through real files in a temporary directory. A test
 * fills the tables, saves them or writes the bytes by hand, then loads the file and compares
 * tables, return value and log text. The load results expected here are 1 for a whole file, 0 for
 * a missing one and -1 for one that is refused, cut short or holds slots out of range. The save
 * tests make one step fail and check that what stood at the target survives. The tables are engine
 * globals, so the fixture zeroes them before a test and puts the defaults back after it.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"
#include "tests/child_run.h"

namespace {

// A file that cannot be opened reads as empty, the same as an empty file. Comparing with
// old_content() still catches a lost file, because that content is 2056 bytes long.
std::vector<u8> read_file(const std::string& path) {
  std::vector<u8> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back((u8)c);
  std::fclose(f);
  return bytes;
}

// The ASSERT macros need a void function, and a failure returns from this helper only: the calling
// test is marked failed but runs on.
void write_file(const std::string& path, const std::vector<u8>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
}

u16 le16(const std::vector<u8>& b, size_t off) { return (u16)(b[off] | b[off + 1] << 8); }
i32 le32(const std::vector<u8>& b, size_t off) {
  // The top byte is widened to u32 first, since a value of 0x80 or more shifted left by 24 does
  // not fit an int.
  return (i32)(b[off] | b[off + 1] << 8 | b[off + 2] << 16 | (u32)b[off + 3] << 24);
}
void put16(std::vector<u8>& b, size_t off, u16 v) {
  b[off] = (u8)v;
  b[off + 1] = (u8)(v >> 8);
}

// Offsets of the four tables: default, active, User 1, User 2.
const size_t kTable[4] = {8, 520, 1032, 1544};

class LogicSettings : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  std::string dir, path;
  void SetUp() override {
    headless_reset();
    // mkdtemp writes the chosen name over the six X characters, so the template has to be a
    // writable array.
    char tmpl[] = "/tmp/quelt_logic_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = dir + "/xlogic.set";
    // With zeroed tables a test can tell the slots a load filled from those it left alone.
    clear_selectors();
    g_logic_count = 0;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir + "'";
    (void)std::system(cmd.c_str());
    fill_default_selectors();
    g_logic_count = 0;
  }
  static void clear_selectors() {
    for (int i = 0; i < SELECTOR_SLOTS; i++) {
      g_selector_default[i] = g_selector_user1[i] = g_selector_user2[i] = 0;
      g_selector_active[i] = 0;
    }
  }
  // Four distinct, valid tables.
  static void distinct_selectors() {
    for (int i = 0; i < SELECTOR_SLOTS; i++) {
      // A slot is the catalogue index shifted left by 6 with the state in the low six bits. Slot 3
      // gets 193 (index 3, state 1), 16130 (252, 2), 1344 (21, 0) and 6601 (103, 9) in the four
      // tables. Multiplying by the odd 7 modulo 256 repeats no index, so User 1 names each index
      // once, like the others.
      g_selector_default[i] = (u16)(i << 6 | 1);
      g_selector_active[i] = (u16)((255 - i) << 6 | 2);
      g_selector_user1[i] = (u16)(((i * 7) & 255) << 6 | (i % 3));
      g_selector_user2[i] = (u16)(((i + 100) & 255) << 6 | (i % 4 == 3 ? 9 : 0));
    }
  }
  // Temporary files of the rewrite left in the directory.
  int temp_files() const {
    int n = 0;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) n += std::strncmp(e->d_name, "___temp", 7) == 0;
      closedir(d);
    }
    return n;
  }
  // The numbering follows kTable and is also the one in the "table 1" and "table 3" log messages.
  static u16 table(int t, int i) {
    switch (t) {
      case 0: return g_selector_default[i];
      case 1: return g_selector_active[i];
      case 2: return g_selector_user1[i];
      default: return g_selector_user2[i];
    }
  }
};

TEST_F(LogicSettings, MissingFileGivesDefaultSelectors) {
  EXPECT_EQ(load_logic_settings(path.c_str()), 0);
  for (int t = 0; t < 4; t++) {
    // A default slot i holds index i with state 1, so slot 1 is 1 << 6 | 1 = 65 and slot 255 is
    // 16320 + 1.
    EXPECT_EQ(table(t, 0), 1);
    EXPECT_EQ(table(t, 1), 65);
    EXPECT_EQ(table(t, 255), 16321);
    for (int i = 0; i < SELECTOR_SLOTS; i++) ASSERT_EQ(table(t, i), 1 + 64 * i) << t << " " << i;
  }
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(LogicSettings, SaveWritesTheLayoutAndLoadRestoresTheTables) {
  distinct_selectors();
  g_logic_count = 251;
  ASSERT_EQ(save_logic_settings(path.c_str()), 1);
  std::vector<u8> bytes = read_file(path);
  // Two 4-byte ints and four tables of 256 two-byte slots: 8 + 4 * 512.
  ASSERT_EQ(bytes.size(), 2056u);
  EXPECT_EQ(le32(bytes, 0), 251);
  EXPECT_EQ(le32(bytes, 4), 0);
  for (int t = 0; t < 4; t++)
    for (int i = 0; i < SELECTOR_SLOTS; i++)
      ASSERT_EQ(le16(bytes, kTable[t] + 2 * i), table(t, i)) << t << " " << i;
  EXPECT_EQ(bytes[520], 0xc2);  // active slot 0: 255 << 6 | 2 = 0x3fc2, low byte first
  EXPECT_EQ(bytes[521], 0x3f);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(temp_files(), 0);

  // The values are copied before the tables are cleared, so a match after the load can only come
  // from the file.
  std::vector<u16> saved[4];
  for (int t = 0; t < 4; t++)
    for (int i = 0; i < SELECTOR_SLOTS; i++) saved[t].push_back(table(t, i));
  clear_selectors();
  // 7 differs from the 251 in the file, so a load that took the count back would show.
  g_logic_count = 7;
  EXPECT_EQ(load_logic_settings(path.c_str()), 1);
  for (int t = 0; t < 4; t++)
    for (int i = 0; i < SELECTOR_SLOTS; i++) ASSERT_EQ(table(t, i), saved[t][i]) << t << " " << i;
  EXPECT_EQ(g_logic_count, 7);  // the leading ints are not read back
  EXPECT_EQ(headless_log_text(), "");
}

TEST_F(LogicSettings, LeadingIntsAreIgnoredOnLoad) {
  std::vector<u8> bytes(2056, 0);
  for (int i = 0; i < 4; i++) bytes[i] = 0xff;
  bytes[4] = 0x55;
  // Slot 3 is the only one set in each table. The zero slots around it mean index 0 with state 0,
  // which is valid, so the load still returns 1.
  for (int t = 0; t < 4; t++) put16(bytes, kTable[t] + 2 * 3, (u16)(40 << 6 | 2));
  write_file(path, bytes);
  EXPECT_EQ(load_logic_settings(path.c_str()), 1);
  for (int t = 0; t < 4; t++) EXPECT_EQ(table(t, 3), 40 << 6 | 2);
}

TEST_F(LogicSettings, SlotsOutOfRangeAreSkippedAndLogged) {
  distinct_selectors();
  ASSERT_EQ(save_logic_settings(path.c_str()), 1);
  std::vector<u8> bytes = read_file(path);
  // The ten bits above the state can name an index up to 1023, while the tables end at 255; 0x4000
  // >> 6 is the first value past them.
  put16(bytes, kTable[1] + 2 * 10, 0x4000);            // index 256
  put16(bytes, kTable[1] + 2 * 11, 0xffff);            // index 1023, state 63
  put16(bytes, kTable[3] + 2 * 200, (u16)(12 << 6 | 5));  // no such state
  put16(bytes, kTable[2] + 2 * 5, (u16)(252 << 6 | 1));   // terminator index: kept
  write_file(path, bytes);

  for (int i = 0; i < SELECTOR_SLOTS; i++) {
    // The fill values differ from what the file holds in the slots checked below, so a skipped
    // slot and a loaded one cannot be confused.
    g_selector_active[i] = 0x1234 & 0x3fff;
    g_selector_user2[i] = 0x0101;
  }
  // The result is -1 although the good slots were taken: a bad slot costs only itself, as its
  // neighbours 12 and 201 show.
  EXPECT_EQ(load_logic_settings(path.c_str()), -1);
  EXPECT_EQ(g_selector_active[10], 0x1234 & 0x3fff);  // skipped: kept
  EXPECT_EQ(g_selector_active[11], 0x1234 & 0x3fff);
  EXPECT_EQ(g_selector_active[12], (255 - 12) << 6 | 2);
  EXPECT_EQ(g_selector_user2[200], 0x0101);
  EXPECT_EQ(g_selector_user2[201], ((201 + 100) & 255) << 6 | 0);
  EXPECT_EQ(g_selector_user1[5], 252 << 6 | 1);
  EXPECT_EQ(headless_log_text(),
            "xlogic.set: table 1: 2 slots out of range skipped (first at 10)\n"
            "xlogic.set: table 3: 1 slots out of range skipped (first at 200)\n");
  for (const LogLine& l : headless_log()) EXPECT_EQ(l.flags, 4101);

  // The skipped slots never reach outside the catalogue.
  build_method_order();
  // Active slots 10 and 11 still hold 0x1234, which is index 72 with state 52, when the order is
  // built.
  for (int m = 0; m < METHOD_IDS; m++) {
    ASSERT_GE(g_method_slot[m], 0);
    ASSERT_LT(g_method_slot[m], SELECTOR_SLOTS);
  }
}

TEST_F(LogicSettings, TruncatedFileTakesWhatArrivedAndSaysSo) {
  distinct_selectors();
  ASSERT_EQ(save_logic_settings(path.c_str()), 1);
  std::vector<u8> bytes = read_file(path);
  // Ends inside User 1 slot 10, halfway through its two bytes.
  bytes.resize(kTable[2] + 2 * 10 + 1);
  write_file(path, bytes);
  std::vector<u16> want_default, want_active, want_user1;
  for (int i = 0; i < SELECTOR_SLOTS; i++) {
    want_default.push_back(g_selector_default[i]);
    want_active.push_back(g_selector_active[i]);
    want_user1.push_back(g_selector_user1[i]);
  }
  clear_selectors();
  EXPECT_EQ(load_logic_settings(path.c_str()), -1);
  for (int i = 0; i < SELECTOR_SLOTS; i++) {
    ASSERT_EQ(g_selector_default[i], want_default[i]) << i;
    ASSERT_EQ(g_selector_active[i], want_active[i]) << i;
    ASSERT_EQ(g_selector_user1[i], i < 10 ? want_user1[i] : 0) << i;
    ASSERT_EQ(g_selector_user2[i], 0) << i;
  }
  EXPECT_EQ(headless_log_text(), "xlogic.set: short file, 1053 of 2056 bytes\n");
}

TEST_F(LogicSettings, EmptyFileChangesNothing) {
  write_file(path, {});
  // The tables are filled after the file is written, so a load that cleared or defaulted them
  // would be noticed.
  distinct_selectors();
  u16 a = g_selector_user1[9];
  EXPECT_EQ(load_logic_settings(path.c_str()), -1);
  EXPECT_EQ(g_selector_user1[9], a);
  EXPECT_EQ(g_selector_active[0], 255 << 6 | 2);
  EXPECT_EQ(headless_log_text(), "xlogic.set: short file, 0 of 2056 bytes\n");
}

// Old content that a failed save must leave byte for byte.
std::vector<u8> old_content() {
  std::vector<u8> bytes(2056);
  // The step of 31 is odd, so the byte pattern repeats only after 256 bytes. The length equals
  // that of a real settings file, which leaves the content alone to tell old from new.
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = (u8)(i * 31 + 7);
  return bytes;
}

TEST_F(LogicSettings, FailedOpenOfTheTemporaryKeepsTheOldFile) {
  write_file(path, old_content());
  // The temporary cannot be created.
  g_io_mkstemp = [](char*) {
    errno = EMFILE;
    return -1;
  };
  distinct_selectors();
  int ok = save_logic_settings(path.c_str());
  // The hook is a global. It goes back before the checks, or later saves in this process would
  // fail as well.
  g_io_mkstemp = [](char* t) { return ::mkostemp(t, O_CLOEXEC); };
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(read_file(path), old_content());
  std::vector<LogLine> log = headless_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, "Can't create temporary file for " + path + ": Too many open files\n");
  EXPECT_EQ(log[1].text, "can't save settings file\n");
  EXPECT_EQ(log[1].flags, 4100);
}

TEST_F(LogicSettings, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
  write_file(path, old_content());
  distinct_selectors();
  // A file size limit below 2056 bytes makes the write itself fail.
  struct rlimit was;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  struct rlimit low = was;
  // Only the soft limit is lowered, so the process may raise it again without privileges.
  low.rlim_cur = 1000;
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with EFBIG, the "File too large" in the log.
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
  int ok = save_logic_settings(path.c_str());
  // The limit covers every file this process writes, so it is lifted before anything else is done.
  setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(read_file(path), old_content());
  EXPECT_EQ(temp_files(), 0);
  EXPECT_EQ(headless_log_text(),
            "Write failed, " + path + " unchanged: File too large\ncan't save settings file\n");
}

TEST_F(LogicSettings, FailedRenameKeepsTheTarget) {
  // The target is a non-empty directory: the rename cannot replace it.
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  write_file(path + "/keep", {1, 2, 3});
  distinct_selectors();
  EXPECT_EQ(save_logic_settings(path.c_str()), 0);
  EXPECT_EQ(read_file(path + "/keep"), (std::vector<u8>{1, 2, 3}));
  EXPECT_EQ(temp_files(), 0);
  // The message names the kind of the target and not a rename error.
  EXPECT_EQ(headless_log_text(),
            "Not a regular file, left unchanged: " + path + "\ncan't save settings file\n");
}

TEST_F(LogicSettings, MissingDirectoryFailsCleanly) {
  std::string nowhere = dir + "/no/such/xlogic.set";
  EXPECT_EQ(save_logic_settings(nowhere.c_str()), 0);
  EXPECT_EQ(headless_log_text(), "Can't create temporary file for " + nowhere +
                                     ": No such file or directory\ncan't save settings file\n");
}


// A pipe named xlogic.set, read at start-up before any window shows, is
// refused at once with its message; the default selectors are used.
TEST_F(LogicSettings, PipeInPlaceOfTheFileIsRefusedWithoutWaiting) {
  // A plain open of a pipe for reading waits until a writer appears, and none ever does here. The
  // load therefore runs in a child.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_TRUE(ends_well_in_child([&] {
    // The result is -1 as for a short file, but here the defaults are filled in: slot 1 was zero
    // after SetUp and must now be 65.
    return load_logic_settings(path.c_str()) == -1 && table(0, 1) == 65 &&
           headless_log_text() == "xlogic.set: can't read (not a regular file), default logic used\n";
  }));
}

}  // namespace
