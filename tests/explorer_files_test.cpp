// The explorer's disk work: tree listing, labels, names, copy, move and
// delete of entries, and the URL tests.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/child_run.h"

namespace {

// Gives each test its own empty directory and builds entries in it by relative name. The
// explorer's settings and hooks are globals, so they are put back around each test.
class ExplorerDisk : public ::testing::Test {
 protected:
  std::string root;
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char t[] = "/tmp/quelt_pfe_XXXXXX";
    ASSERT_NE(mkdtemp(t), nullptr);
    root = t;
    g_pfe_kind = 0;
    g_pfe_no_confirm = 0;
    g_pfe_ask_erase = nullptr;
  }
  void TearDown() override {
    g_pfe_kind = 0;
    g_pfe_ask_erase = nullptr;
    // The chmod comes first so that rm can enter and empty directories whose mode would forbid it.
    // The semicolon makes rm's status the one that counts.
    std::string cmd = "chmod -R u+rwx '" + root + "' 2>/dev/null; rm -rf '" + root + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
  }
  std::string p(const std::string& rel) const { return root + "/" + rel; }
  // A failed ASSERT returns from this helper only; the calling test goes on. The parent directory
  // must exist already, since mkdir makes one level.
  void dir(const std::string& rel) const { ASSERT_EQ(mkdir(p(rel).c_str(), 0755), 0) << rel; }
  void file(const std::string& rel, const std::string& text = "x") const {
    std::ofstream(p(rel)) << text;
  }
  std::string read(const std::string& rel) const {
    // A missing file reads as an empty string, so tests compare with non-empty text to show that a
    // file exists.
    std::ifstream f(p(rel));
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The names in a directory, sorted.
  std::vector<std::string> names(const std::string& rel) const {
    std::vector<std::string> out;
    // A directory that can't be opened gives an empty list. readdir promises no order, hence the
    // sort below.
    if (DIR* d = opendir(p(rel).c_str())) {
      while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) out.push_back(e->d_name);
      closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> scan() const {
    std::vector<PfeEntry> e;
    EXPECT_TRUE(pfe_scan_tree(root.c_str(), &e));
    std::vector<std::string> out;
    // Writes each entry as its path, a slash for a directory, and the index of its parent in the
    // same list. The root has an empty path and parent -1, so it reads "/@-1".
    for (const PfeEntry& x : e) out.push_back(x.rel + (x.is_dir ? "/" : "") + "@" + std::to_string(x.parent));
    return out;
  }
};

TEST_F(ExplorerDisk, TreeListsDirectoriesFirstThenPuzzleFiles) {
  dir("set2");
  dir("ab");
  dir("ab/a");
  file("hard.sud");
  file("notes.sudoku");
  file("x.sud.bak");
  file("readme.txt");
  file("hard.sud.lock");
  file("ab/a/deep.sud");
  file("set2/one.sud");
  // Directories come before files at each level, each followed at once by its contents, so a
  // parent always precedes its children. "ab/a/deep.sud@2" points at entry 2, "ab/a". A name
  // qualifies with ".sud" inside it and not just at its end, but the ".lock" file is left out.
  const std::vector<std::string> want = {"/@-1",         "ab/@0",        "ab/a/@1",        "ab/a/deep.sud@2",
                                         "set2/@0",      "set2/one.sud@4", "hard.sud@0", "notes.sudoku@0",
                                         "x.sud.bak@0"};
  EXPECT_EQ(scan(), want);
}

TEST_F(ExplorerDisk, TreeStopsAtTwoHundredItems) {
  for (int i = 0; i < 250; i++) file("f" + std::to_string(1000 + i) + ".sud");
  std::vector<PfeEntry> e;
  ASSERT_TRUE(pfe_scan_tree(root.c_str(), &e));
  ASSERT_EQ(e.size(), (size_t)PFE_TREE_MAX);
  // The root counts towards the limit, so 199 files fit: f1000 to f1198.
  EXPECT_EQ(e.back().rel, "f1198.sud");
}

TEST_F(ExplorerDisk, TreeDoesNotEnterDirectoryLinksNorGoDeeperThanEight) {
  dir("a");
  file("a/in.sud");
  // This link leads back to the root. A scan that followed it would find "a" inside itself again
  // and again.
  ASSERT_EQ(symlink(root.c_str(), p("a/loop").c_str()), 0);
  ASSERT_EQ(symlink(p("a/in.sud").c_str(), p("link.sud").c_str()), 0);
  std::string rel = "d";
  dir(rel);
  // Together with the first "d" this makes ten nested directories, more than the scan may list.
  for (int i = 0; i < 9; i++) {
    rel += "/d";
    dir(rel);
    file(rel + "/p.sud");
  }
  std::vector<PfeEntry> e;
  ASSERT_TRUE(pfe_scan_tree(root.c_str(), &e));
  int deepest = 0;
  for (const PfeEntry& x : e) {
    EXPECT_EQ(x.rel.find("loop"), std::string::npos) << x.rel;
    // path_depth counts separators, so a top-level directory has depth 0 and level 1. It stops
    // counting at PFE_DEPTH_MAX, but the added 1 would still show a directory one level too deep.
    if (x.is_dir) deepest = std::max(deepest, path_depth(x.rel.c_str()) + 1);
  }
  EXPECT_EQ(deepest, PFE_DEPTH_MAX);
  bool link_listed = false;
  // Links to directories are left out, but a link to a puzzle file is listed like the file itself.
  for (const PfeEntry& x : e) link_listed |= x.rel == "link.sud";
  EXPECT_TRUE(link_listed);
}

// A socket file at path; false when none could be made.
static bool make_socket(const std::string& path) {
  sockaddr_un a{};
  // sun_path is a fixed array that must also hold the closing zero, so a path of exactly its size
  // is already too long.
  if (path.size() >= sizeof a.sun_path) return false;
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  // bind creates the entry on disk. Closing the descriptor doesn't remove it, so the socket file
  // stays for the scan to meet.
  const bool ok = bind(fd, (sockaddr*)&a, sizeof a) == 0;
  close(fd);
  return ok;
}

TEST_F(ExplorerDisk, TreeListsRegularPuzzleFilesOnly) {
  file("real.sud");
  ASSERT_EQ(mkfifo(p("pipe.sud").c_str(), 0644), 0);
  ASSERT_TRUE(make_socket(p("sock.sud")));
  // The name and the link look right, so this one can be left out only by checking the type of
  // what the link points to.
  ASSERT_EQ(symlink(p("pipe.sud").c_str(), p("to_pipe.sud").c_str()), 0);
  ASSERT_EQ(symlink(p("real.sud").c_str(), p("to_real.sud").c_str()), 0);
  const std::vector<std::string> want = {"/@-1", "real.sud@0", "to_real.sud@0"};
  EXPECT_EQ(scan(), want);
}

// A pipe named as a puzzle file (picked in the file dialog, or put in place
// of a listed file) is refused at once, without waiting for a writer.
TEST_F(ExplorerDisk, PuzzleFileReadsRefuseAPipeWithoutWaiting) {
  ASSERT_EQ(mkfifo(p("pipe.sud").c_str(), 0644), 0);
  const std::string pipe = p("pipe.sud");
  // Opening a pipe for reading normally blocks until some process opens it for writing, and none
  // does here. Each of the three readers reports the refusal in its own way: -1 with errno EINVAL,
  // -2, and an index of 0 cases.
  EXPECT_TRUE(ends_well_in_child([&] {
    u8 buf[256];
    return read_file(pipe.c_str(), buf, sizeof buf) == -1 && errno == EINVAL;
  }));
  EXPECT_TRUE(ends_well_in_child([&] { return verify_puzzle_index(pipe.c_str(), 0) == -2; }));
  EXPECT_TRUE(ends_well_in_child([&] {
    std::snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", root.c_str());
    std::snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "pipe.sud");
    return read_puzzle_index() == 0;
  }));
  // A directory is refused with its own error, so a caller can tell it from a pipe.
  EXPECT_EQ(open_regular(root.c_str(), O_RDONLY), -1);
  EXPECT_EQ(errno, EISDIR);
  file("real.sud", "R");
  const int fd = open_regular(p("real.sud").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // Not waiting on a pipe must not leak into normal use: the descriptor of a regular file comes
  // back in blocking mode.
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  close(fd);
}

TEST_F(ExplorerDisk, MissingRootListsTheRootOnly) {
  std::vector<PfeEntry> e;
  // The scan reports failure but still fills in the root entry, so the list isn't empty even then.
  EXPECT_FALSE(pfe_scan_tree(p("none").c_str(), &e));
  EXPECT_EQ(e.size(), 1u);
}

TEST(ExplorerNames, DisplayNames) {
  // Kind 0 keeps just the last path component, split at either slash. Kind 1 also drops its first
  // four characters and turns underscores into spaces: "007_My_Puzzle.sud" loses "007_", while
  // "0012_Easy_one.sud" loses "0012" and keeps a leading space. The four go whatever they are, so
  // "12345.sud" becomes "5.sud".
  struct Case {
    int kind;
    const char* rel;
    const char* label;
  } cases[] = {
      {0, "set1/hard.sud", "hard.sud"}, {0, "0012_Easy_one.sud", "0012_Easy_one.sud"},
      {1, "lib/0012_Easy_one.sud", " Easy one.sud"}, {1, "007_My_Puzzle.sud", "My Puzzle.sud"},
      {1, "12345.sud", "5.sud"},         {0, "a\\b.sud", "b.sud"},
      {0, "plain", "plain"},
  };
  for (const Case& c : cases) {
    g_pfe_kind = c.kind;
    char buf[100];
    snprintf(buf, sizeof buf, "%s", c.rel);
    EXPECT_STREQ(puzzle_display_name(buf), c.label) << c.rel;
  }
  // This test has no fixture to restore the global, so it does so itself.
  g_pfe_kind = 0;
  EXPECT_EQ(path_depth("a/b\\c"), 2);
  // Ten separators, but the count stops at the maximum.
  EXPECT_EQ(path_depth("1/2/3/4/5/6/7/8/9/10/x"), PFE_DEPTH_MAX);
}

TEST(ExplorerNames, NewFileAndDirectoryNames) {
  char out[300];
  // The answer is cut at its first dot, not its last, before ".sud" is added. A directory name is
  // cut the same way but gets no extension.
  ASSERT_TRUE(pfe_new_file_name("my.name.txt", out, sizeof out));
  EXPECT_STREQ(out, "my.sud");
  ASSERT_TRUE(pfe_new_file_name("newfile", out, sizeof out));
  EXPECT_STREQ(out, "newfile.sud");
  ASSERT_TRUE(pfe_new_dir_name("set.3", out, sizeof out));
  EXPECT_STREQ(out, "set");
  // A named string, because the list below holds just a pointer into it.
  const std::string too_long(300, 'n');
  // ".hidden" fails because nothing is left before its first dot.
  for (const char* bad : {"", ".hidden", "../x", "a/b", "..", too_long.c_str()})
    EXPECT_FALSE(pfe_new_file_name(bad, out, sizeof out)) << bad;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "tab\there"}) EXPECT_FALSE(pfe_name_ok(bad)) << bad;
  EXPECT_TRUE(pfe_name_ok("x.sud"));
  // Only the part after the last slash is replaced; a path without one is replaced whole.
  ASSERT_TRUE(pfe_replace_last("ab/a", "x", out, sizeof out));
  EXPECT_STREQ(out, "ab/x");
  ASSERT_TRUE(pfe_replace_last("a", "x.sud", out, sizeof out));
  EXPECT_STREQ(out, "x.sud");
  // "dir/long-name" needs 13 bytes and a closing zero. It is refused, not cut to fit the 8.
  EXPECT_FALSE(pfe_replace_last("dir/a", "long-name", out, 8));
}

// A rename keeps the answer's first 200 characters, whole ones, and then
// adds ".sud" for a file: a long name never loses its extension nor ends in
// half a character. Where 200 characters pass the file systems' 255 bytes,
// fewer whole characters are kept.
TEST(ExplorerNames, RenameCutsTheStemThenAddsTheExtension) {
  std::string e_acute;  // "é": two bytes
  for (int i = 0; i < 150; i++) e_acute += "\xc3\xa9";
  // The euro sign is the 200th character, so it stays whole and "zz" goes. The stem is then 202
  // bytes long.
  std::string mixed = std::string(199, 'a') + "\xe2\x82\xac" + "zz";  // "€": three bytes
  struct Case {
    std::string answer;
    bool file;
    std::string want;  // empty: refused
  };
  // The two-byte rows show the byte limit. For a file, 125 characters make 250 bytes, and 254 with
  // ".sud"; one more would make 256. A directory has no extension to make room for, so it keeps
  // 127 characters, or 254 bytes.
  const Case cases[] = {
      {"plain", true, "plain.sud"},
      {"plain", false, "plain"},
      {std::string(250, 'n'), true, std::string(200, 'n') + ".sud"},
      {std::string(250, 'n'), false, std::string(200, 'n')},
      {mixed, true, std::string(199, 'a') + "\xe2\x82\xac.sud"},
      {e_acute, true, e_acute.substr(0, 250) + ".sud"},
      {e_acute, false, e_acute.substr(0, 254)},
      {"", true, ""},
      {"../up", true, ""},
      {"..", false, ""},
      {"a/b", false, ""},
  };
  for (const Case& c : cases) {
    char out[PFE_ENTRY_NAME_MAX + 1];
    const bool ok = pfe_rename_name(c.answer.c_str(), c.file, out, sizeof out);
    // An empty want stands for a refusal, so the output is compared only when a name was made.
    EXPECT_EQ(ok, !c.want.empty()) << c.answer;
    if (ok) {
      EXPECT_EQ(std::string(out), c.want) << c.answer;
    }
  }
}

// What a rename and a new file take of an answer: valid UTF-8 only, never a
// blank name, never "." or ".." before the extension, one ".sud" however the
// answer ends, and 200 characters (not bytes) before the ".sud".
TEST(ExplorerNames, AnswersThatAreNoNamesAndTheExtension) {
  std::string e_acute99;  // 99 two-byte characters
  for (int i = 0; i < 99; i++) e_acute99 += "\xc3\xa9";
  struct Case {
    const char* label;
    std::string answer;
    bool file;
    std::string rename;    // empty: refused
    std::string new_file;  // empty: refused
  };
  // "ab\xc3" ends in a lead byte without its second byte, and "\xc0\xaf" is an overlong form of
  // the slash, which UTF-8 forbids. The 99 two-byte characters take 198 bytes, well within both
  // limits.
  const Case cases[] = {
      {"invalid byte", "ab\xff", true, "", ""},
      {"cut sequence", "ab\xc3", true, "", ""},
      {"overlong form", "\xc0\xaf", false, "", ""},
      {"blank", "   ", true, "", ""},
      {"blank directory", "  ", false, "", ""},
      {"dot", ".", true, "", ""},
      {"dot dot", "..", true, "", ""},
      {"own extension", "x.sud", true, "x.sud", "x.sud"},
      {"directory keeps its dots", "x.sud", false, "x.sud", "x.sud"},
      {"two-byte characters", e_acute99, true, e_acute99 + ".sud", e_acute99 + ".sud"},
      {"spaces inside", " a b ", true, " a b .sud", " a b .sud"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    char out[PFE_ENTRY_NAME_MAX + 1];
    // Both calls write to the same buffer, so the renamed text has to be compared before the next
    // call overwrites it.
    const bool renamed = pfe_rename_name(c.answer.c_str(), c.file, out, sizeof out);
    EXPECT_EQ(renamed, !c.rename.empty());
    if (renamed) {
      EXPECT_EQ(std::string(out), c.rename);
    }
    // This call has no file flag: it adds the extension even in the rows marked as directories.
    const bool made = pfe_new_file_name(c.answer.c_str(), out, sizeof out);
    EXPECT_EQ(made, !c.new_file.empty());
    if (made) {
      EXPECT_EQ(std::string(out), c.new_file);
    }
  }
  // New File counts characters: 200 pass, 201 do not.
  std::string e_acute200, e_acute201;
  for (int i = 0; i < 200; i++) e_acute200 += "\xc3\xa9";
  e_acute201 = e_acute200 + "\xc3\xa9";
  char out[PFE_ENTRY_NAME_MAX + 1];
  // A rename would shorten such an answer to fit, whereas a new file refuses it.
  EXPECT_FALSE(pfe_new_file_name(e_acute200.c_str(), out, sizeof out));  // 404 bytes: past the file systems'
  EXPECT_TRUE(pfe_new_file_name(std::string(200, 'n').c_str(), out, sizeof out));
  EXPECT_FALSE(pfe_new_file_name(std::string(201, 'n').c_str(), out, sizeof out));
  EXPECT_FALSE(pfe_new_file_name(e_acute201.c_str(), out, sizeof out));
  // The limit of 200 is for the stem: with its extension this name has 204 characters and still
  // passes.
  EXPECT_TRUE(pfe_name_ok((std::string(200, 'n') + ".sud").c_str()));
  EXPECT_FALSE(pfe_name_ok("\xff.sud"));
}

TEST_F(ExplorerDisk, CopyOfADirectoryKeepsItsFilesAndLinksAsLinks) {
  dir("src");
  dir("src/sub");
  file("src/a.sud", "AAA");
  file("src/sub/b.sud", "BB");
  // A mode that a newly created file would not normally get, so finding it on the copy shows that
  // it was carried over.
  chmod(p("src/a.sud").c_str(), 0640);
  file("outside.sud", "keep");
  ASSERT_EQ(symlink(p("outside.sud").c_str(), p("src/ln.sud").c_str()), 0);
  ASSERT_EQ(sud_copy_dir(p("src").c_str(), p("dst").c_str(), SUD_COPY, SUD_IS_DIR), SUD_DONE);
  EXPECT_EQ(read("dst/a.sud"), "AAA");
  EXPECT_EQ(read("dst/sub/b.sud"), "BB");
  struct stat st;
  ASSERT_EQ(stat(p("dst/a.sud").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // lstat looks at the link itself; stat would follow it and report a regular file.
  ASSERT_EQ(lstat(p("dst/ln.sud").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // A directory without its flag, and any existing target, are refused.
  EXPECT_EQ(sud_copy_dir(p("src").c_str(), p("dst2").c_str(), SUD_COPY, 0), SUD_FAILED);
  file("taken.sud", "old");
  EXPECT_EQ(sud_copy_dir(p("src/a.sud").c_str(), p("taken.sud").c_str(), SUD_COPY, 0), SUD_FAILED);
  // A plain rename would silently replace an existing target, so the move has to check for one
  // first. The two reads below show that neither file was touched.
  EXPECT_EQ(sud_copy_dir(p("src/a.sud").c_str(), p("taken.sud").c_str(), SUD_MOVE, 0), SUD_FAILED);
  EXPECT_EQ(read("taken.sud"), "old");
  EXPECT_EQ(read("src/a.sud"), "AAA");
}

TEST_F(ExplorerDisk, DeletingADirectoryRemovesALinkButNotItsTarget) {
  dir("gone");
  dir("gone/inner");
  dir("keep");
  file("keep/target.sud", "T");
  file("gone/inner/x.sud");
  // The link leads out of the deleted tree. A walk that entered it would remove keep/target.sud as
  // well.
  ASSERT_EQ(symlink(p("keep").c_str(), p("gone/dirlink").c_str()), 0);
  ASSERT_EQ(symlink(p("keep/target.sud").c_str(), p("gone/inner/filelink.sud").c_str()), 0);
  ASSERT_EQ(sud_copy_dir(p("gone").c_str(), nullptr, SUD_DELETE, SUD_IS_DIR | SUD_FORCED), SUD_DONE);
  EXPECT_FALSE(pfe_exists(p("gone").c_str()));
  EXPECT_EQ(read("keep/target.sud"), "T");
}

TEST_F(ExplorerDisk, DeleteAsksUnlessForcedOrUnconfirmed) {
  dir("d");
  file("d/a.sud");
  // Static, so that the lambda can use it without a capture. It is set to zero separately because
  // a static is initialised just once, even if the test is repeated.
  static int asked;
  asked = 0;
  // Counts the question and answers 0, which means no.
  g_pfe_ask_erase = [] { return ++asked, 0; };
  EXPECT_EQ(sud_copy_dir(p("d").c_str(), nullptr, SUD_DELETE, SUD_IS_DIR), SUD_CANCELLED);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(pfe_exists(p("d/a.sud").c_str()));
  // A directory needs its flag.
  g_pfe_no_confirm = 1;
  // Turning the question off doesn't lift the need for the directory flag.
  EXPECT_EQ(sud_copy_dir(p("d").c_str(), nullptr, SUD_DELETE, 0), SUD_FAILED);
  EXPECT_EQ(sud_copy_dir(p("d").c_str(), nullptr, SUD_DELETE, SUD_IS_DIR), SUD_DONE);
  // Still 1: the delete above went through without asking.
  EXPECT_EQ(asked, 1);
  g_pfe_no_confirm = 0;
  // The directory is already gone by now. A forced delete of a missing entry counts as done, while
  // the unforced one below still asks first and is cancelled.
  EXPECT_EQ(sud_copy_dir(p("d").c_str(), nullptr, SUD_DELETE, SUD_FORCED), SUD_DONE);
  EXPECT_EQ(sud_copy_dir(p("d").c_str(), nullptr, SUD_DELETE, 0), SUD_CANCELLED);
  // 3 is no known operation, so it fails.
  EXPECT_EQ(sud_copy_dir(p("d").c_str(), nullptr, 3, 0), SUD_FAILED);
}

// The window's progress gets every entry of a copy and of a delete, counted
// as the walk counts them, links not followed.
TEST_F(ExplorerDisk, CopyAndDeleteReportEachEntryToTheProgressHook) {
  dir("big");
  dir("big/sub");
  for (int i = 0; i < 30; i++) file("big/f" + std::to_string(i) + ".txt");
  for (int i = 0; i < 5; i++) file("big/sub/g" + std::to_string(i) + ".sud");
  dir("elsewhere");
  for (int i = 0; i < 7; i++) file("elsewhere/e" + std::to_string(i));
  ASSERT_EQ(symlink(p("elsewhere").c_str(), p("big/ln").c_str()), 0);
  // The directory itself, its subdirectory, 30 files, 5 files below and the link, 38 in all. The
  // seven files behind the link don't count.
  const int entries = 1 + 1 + 30 + 5 + 1;
  EXPECT_EQ(pfe_count_entries(p("big").c_str(), 1000), entries);
  // The second argument caps the count, so a large tree need not be walked to its end.
  EXPECT_EQ(pfe_count_entries(p("big").c_str(), 10), 10);
  EXPECT_EQ(pfe_count_entries(p("missing").c_str(), 1000), 0);
  static std::vector<int> seen;
  seen.clear();
  g_pfe_walk_progress = [](int done) { seen.push_back(done); };
  ASSERT_EQ(sud_copy_dir(p("big").c_str(), p("copy").c_str(), SUD_COPY, SUD_IS_DIR), SUD_DONE);
  // Asserted, because front and back may not be called on an empty vector.
  ASSERT_EQ((int)seen.size(), entries);
  EXPECT_EQ(seen.front(), 1);
  EXPECT_EQ(seen.back(), entries);
  seen.clear();
  ASSERT_EQ(sud_copy_dir(p("copy").c_str(), nullptr, SUD_DELETE, SUD_IS_DIR | SUD_FORCED), SUD_DONE);
  // The fixture doesn't reset this hook, so it has to be cleared here or later tests would go on
  // calling it.
  g_pfe_walk_progress = nullptr;
  EXPECT_EQ((int)seen.size(), entries);
  EXPECT_FALSE(pfe_exists(p("copy").c_str()));
  // The directory and its seven files are still there: deleting the copy removed the link and not
  // what it points to.
  EXPECT_EQ(pfe_count_entries(p("elsewhere").c_str(), 1000), 8);
}

// A copy that fails half way (here a tree deeper than the walk goes) leaves
// nothing in the target directory, so the same paste can be tried again.
TEST_F(ExplorerDisk, FailedCopyLeavesNoPartialTree) {
  dir("src");
  file("src/a.sud", "A");
  std::string rel = "src/deep";
  dir(rel);
  // Goes past the walk's limit, so that the copy fails after it has begun.
  for (int i = 0; i < PFE_WALK_DEPTH_MAX + 4; i++) {
    rel += "/d";
    dir(rel);
  }
  dir("dst");
  EXPECT_EQ(sud_copy_dir(p("src").c_str(), p("dst/src").c_str(), SUD_COPY, SUD_IS_DIR), SUD_FAILED);
  EXPECT_EQ(names("dst"), std::vector<std::string>{});
  // With the deep part gone the same copy must work. An existing target is refused, so a leftover
  // "dst/src" would make it fail.
  ASSERT_EQ(std::system(("rm -rf '" + p("src/deep") + "'").c_str()), 0);
  ASSERT_EQ(sud_copy_dir(p("src").c_str(), p("dst/src").c_str(), SUD_COPY, SUD_IS_DIR), SUD_DONE);
  EXPECT_EQ(read("dst/src/a.sud"), "A");
  ASSERT_EQ(sud_copy_dir(p("src/a.sud").c_str(), p("dst/b.sud").c_str(), SUD_COPY, 0), SUD_DONE);
  EXPECT_EQ(names("dst"), (std::vector<std::string>{"b.sud", "src"}));
}

// A copy killed half way leaves its temporary beside the target; the next
// listing of that folder shows it nowhere and removes it, at once (its writer
// is gone: nobody holds it). A copy still at work (its temporary locked) is
// not listed either but kept, and so is a user's entry of a like name.
TEST_F(ExplorerDisk, CopyKilledHalfWayIsNeitherListedNorKept) {
  dir("set");
  for (int i = 0; i < 6; i++) file("set/p" + std::to_string(i) + ".sud");
  dir("two");
  file("two/a.sud");
  file("two/b.sud");
  dir("dest");
  struct Kill {
    const char* source;
    int at;  // the entry at which the copy is killed, its directory the first
  };
  // "set" has 7 entries with its directory and is stopped at the 4th; "two" has 3 and is stopped
  // at the 2nd. Both copies are thus cut off part way.
  for (Kill k : {Kill{"set", 4}, Kill{"two", 2}}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      static int s_at;
      s_at = k.at;
      g_pfe_walk_progress = [](int done) {
        // _exit ends the child on the spot, without destructors or cleanup, much as a kill would.
        // Status 9 tells this end from a copy that ran to completion.
        if (done == s_at) _exit(9);
      };
      sud_copy_dir(p(k.source).c_str(), p(std::string("dest/") + k.source).c_str(), SUD_COPY, SUD_IS_DIR);
      // Without this the child would return into the test runner and carry on with the tests as a
      // second process.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << k.source;
  }
  // Read with names and not scan, because a scan would already remove what is to be counted here.
  const std::vector<std::string> left = names("dest");
  ASSERT_EQ(left.size(), 2u);
  for (const std::string& n : left) EXPECT_EQ(n.rfind("___copy.", 0), 0u) << n;
  dir("dest/___copy.1.5");
  file("dest/___copy.1.5/busy.sud");
  const int held = open(p("dest/___copy.1.5").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  // The lock belongs to this open descriptor, so it must stay open until the scan is over. It
  // plays the part of a copy still at work.
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  // Shares the prefix but has no numbers after it, so it counts as the user's own and is listed.
  dir("dest/___copy.mine");
  file("dest/___copy.mine/own.sud");
  std::vector<std::string> want = {"/@-1", "dest/@0", "dest/___copy.mine/@1", "dest/___copy.mine/own.sud@2",
                                    "set/@0"};
  // Parent 4 is "set" and its files take 5 to 10, which puts "two" at 11. The locked directory
  // takes up no index.
  for (int i = 0; i < 6; i++) want.push_back("set/p" + std::to_string(i) + ".sud@4");
  want.insert(want.end(), {"two/@0", "two/a.sud@11", "two/b.sud@11"});
  EXPECT_EQ(scan(), want);
  close(held);
  // The scan removed both abandoned temporaries and left the locked one and the user's directory
  // alone.
  EXPECT_EQ(names("dest"), (std::vector<std::string>{"___copy.1.5", "___copy.mine"}));
  // The same copies now succeed beside what was left.
  EXPECT_EQ(sud_copy_dir(p("set").c_str(), p("dest/set").c_str(), SUD_COPY, SUD_IS_DIR), SUD_DONE);
  EXPECT_EQ(sud_copy_dir(p("two").c_str(), p("dest/two").c_str(), SUD_COPY, SUD_IS_DIR), SUD_DONE);
  EXPECT_EQ(names("dest/set").size(), 6u);
  EXPECT_EQ(names("dest/two"), (std::vector<std::string>{"a.sud", "b.sud"}));
}

TEST_F(ExplorerDisk, MoveRenamesAWholeDirectory) {
  dir("a");
  file("a/x.sud", "X");
  dir("b");
  // The target is the full new path "b/a", not the directory to move into.
  ASSERT_EQ(sud_copy_dir(p("a").c_str(), p("b/a").c_str(), SUD_MOVE, SUD_IS_DIR), SUD_DONE);
  EXPECT_EQ(read("b/a/x.sud"), "X");
  EXPECT_FALSE(pfe_exists(p("a").c_str()));
}

TEST_F(ExplorerDisk, ClipboardCleanupTouchesOnlyItsOwnEntries) {
  dir("_temp");
  dir("_temp/copied");
  file("_temp/copied/c.sud");
  file("precious.sud", "P");
  EXPECT_FALSE(pfe_remove_clip_entry(p("_temp").c_str(), p("precious.sud").c_str()));
  // The path starts with the clipboard directory but leads out of it through "..", so comparing
  // the beginnings isn't enough.
  EXPECT_FALSE(pfe_remove_clip_entry(p("_temp").c_str(), p("_temp/../precious.sud").c_str()));
  // The clipboard directory is not an entry of itself; accepting it would remove everything in it.
  EXPECT_FALSE(pfe_remove_clip_entry(p("_temp").c_str(), p("_temp").c_str()));
  EXPECT_EQ(read("precious.sud"), "P");
  EXPECT_TRUE(pfe_remove_clip_entry(p("_temp").c_str(), p("_temp/copied").c_str()));
  EXPECT_FALSE(pfe_exists(p("_temp/copied").c_str()));
  EXPECT_TRUE(pfe_is_dir(p("_temp").c_str()));
  // A directory that is already there counts as made, but a plain file in its place is a failure.
  EXPECT_TRUE(pfe_make_clip_dir(p("_temp").c_str()));
  file("plain");
  EXPECT_FALSE(pfe_make_clip_dir(p("plain").c_str()));
}

// The one URL test: it sets a record's URL flag and gates both "Goto URL"s.
TEST(ExplorerUrls, WebAddressesOnly) {
  // The scheme must stand at the very start and in lower case, and the rest needs a dot. Spaces
  // and control characters, including 0x7f, rule a text out wherever they stand.
  struct Case {
    const char* text;
    bool web;
  } cases[] = {
      {"http://example.org/p", true},
      {"https://example.org/p", true},
      {"http://example.org/p?1", true},
      {"https://example.org", true},
      {"see http://a.b", false},
      {"-http://a.b", false},
      {"xhttps://a.b", false},
      {"HTTP://A.B", false},
      {"http", false},
      {"http://", false},
      {"https://", false},
      {"http://nodot", false},
      {"htp://a.b", false},
      {"http://a.b/x y", false},
      {"http://a.b/\x01", false},
      {"http://a.b\ny", false},
      {"http://a.b/\x7f", false},
      {"file:///etc/passwd.x", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_http_url(c.text), c.web) << c.text;
  // A null pointer is simply no address, so callers need not check for it first.
  EXPECT_FALSE(is_http_url(nullptr));
}

}  // namespace
