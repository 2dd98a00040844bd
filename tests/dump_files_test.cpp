/*
 * Tests the two text dumps, xdump.txt and solver.txt, by writing through the dump calls and then
 * checking return values, file bytes and the log. Both dumps keep their state in global
 * descriptors that outlive a call: 0 means the next write creates the file, a positive value is
 * appended to, and -1 on the xdump side records a failed creation. The fixture therefore zeroes
 * both around each test.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "engine/core/dump_files.h"
#include "tests/file_fixture.h"

namespace {

class DumpFiles : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    g_dump_fd = 0;
    g_solver_dump_fd = 0;
  }
  void TearDown() override {
    // Neither 0 nor -1 is an open descriptor of ours, so only positive values are closed.
    if (g_dump_fd > 0) close(g_dump_fd);
    if (g_solver_dump_fd > 0) close(g_solver_dump_fd);
    g_dump_fd = g_solver_dump_fd = 0;
    FileTest::TearDown();
  }
};

TEST_F(DumpFiles, FirstWriteOfARunStartsAfreshThenAppends) {
  // Fifty stale bytes tell the outcomes apart: a fresh start leaves 4 ("abc" and a newline),
  // appending would leave 54.
  write_bytes(home + "/xdump.txt", std::vector<u8>(50, 'o'));
  EXPECT_EQ(dump_text("abc", 1), 1);
  EXPECT_EQ(read_bytes(home + "/xdump.txt").size(), 4u);
  EXPECT_EQ(dump_text("def", 0), 3);
  std::vector<u8> b = read_bytes(home + "/xdump.txt");
  EXPECT_EQ(std::string(b.begin(), b.end()), "abc\ndef");
}

TEST_F(DumpFiles, CreationFailureIsLoggedOnceAndLaterWritesDoNothing) {
  ASSERT_EQ(mkdir((home + "/xdump.txt").c_str(), 0700), 0);  // cannot be replaced
  EXPECT_EQ(dump_text("abc", 1), -1);
  EXPECT_EQ(g_dump_fd, -1);
  // The -1 left by the first call stops a second attempt, so the log below holds one message.
  EXPECT_EQ(dump_text("abc", 1), -1);
  EXPECT_EQ(log(), "Can't open dumpfile\nxdump.txt: Is a directory\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_ERROR);
}

// A name that holds a link or a pipe is left as it is and refused, as the
// other writes refuse theirs: nothing is written through the link, and the
// pipe is not waited on.
TEST_F(DumpFiles, LinkOrPipeInPlaceOfADumpFileIsRefusedAndLeftAlone) {
  const std::string victim = home + "/victim";
  struct Case {
    const char* name;
    bool pipe;
  };
  const Case cases[] = {{"xdump.txt", false}, {"xdump.txt", true}, {"solver.txt", false}, {"solver.txt", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.pipe ? " pipe" : " link"));
    const std::string at = home + "/" + c.name;
    // The previous case's link would make mkfifo fail; unlink removes the link itself, not the
    // victim.
    unlink(at.c_str());
    write_bytes(victim, {'v'});
    if (c.pipe) ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
    else ASSERT_EQ(symlink(victim.c_str(), at.c_str()), 0);
    // A leftover -1 would refuse the next case without logging its reason.
    g_dump_fd = g_solver_dump_fd = 0;
    headless_reset();
    const bool xdump = std::strcmp(c.name, "xdump.txt") == 0;
    EXPECT_EQ(xdump ? dump_text("abc", 1) : dump_solver_text("abc"), -1);
    EXPECT_EQ(log(), std::string(xdump ? "Can't open dumpfile\n" : "Can't open solver file\n") + c.name +
                         ": not a regular file\n");
    struct stat st;
    // lstat looks at the link itself, where stat would report the victim.
    ASSERT_EQ(lstat(at.c_str(), &st), 0);
    EXPECT_TRUE(c.pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
    EXPECT_EQ(read_bytes(victim), std::vector<u8>{'v'});
    g_dump_fd = g_solver_dump_fd = 0;
  }
}

TEST_F(DumpFiles, FailedAppendIsLogged) {
  // This device opens normally but fails writes with ENOSPC, and a positive descriptor skips
  // creation.
  g_dump_fd = open("/dev/full", O_WRONLY);
  ASSERT_GT(g_dump_fd, 0);
  EXPECT_EQ(dump_text("abc", 1), -1);
  EXPECT_EQ(log(), "Can't write dumpfile\nxdump.txt: No space left on device\n");
  EXPECT_EQ(headless_log()[0].flags, LOG_ERROR);
  g_solver_dump_fd = open("/dev/full", O_WRONLY);
  ASSERT_GT(g_solver_dump_fd, 0);
  EXPECT_EQ(dump_solver_text("abc"), -1);
  EXPECT_NE(log().find("Can't write solver file\nsolver.txt: No space left on device\n"),
            std::string::npos);
}

TEST_F(DumpFiles, SolverFileRestartsAfterClose) {
  EXPECT_EQ(dump_solver_text("one"), 1);
  EXPECT_EQ(dump_solver_text("two"), 1);
  std::vector<u8> b = read_bytes(home + "/solver.txt");
  EXPECT_EQ(std::string(b.begin(), b.end()), "one\ntwo\n");
  // Null closes the file and returns the descriptor to 0, so "three" replaces the earlier lines.
  dump_solver_text(nullptr);
  EXPECT_EQ(g_solver_dump_fd, 0);
  EXPECT_EQ(dump_solver_text("three"), 1);
  b = read_bytes(home + "/solver.txt");
  EXPECT_EQ(std::string(b.begin(), b.end()), "three\n");
  EXPECT_FALSE(file_exists(home + "/xdump.txt"));
}

}  // namespace
