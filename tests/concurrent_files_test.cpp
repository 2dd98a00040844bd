// Several processes rewriting the same files at once, as two copies of the
// program sharing a home do: no record is lost or doubled, and a reader never
// sees a file that is not whole.
#include <algorithm>
#include <sys/wait.h>

#include "engine/files/le_bytes.h"
#include "tests/file_fixture.h"

namespace {

const int kWriters = 4;
const int kRecordsEach = 40;

// Runs body(k) for k = 0..n-1, each in a child process; the child's result
// is its exit status.
std::vector<pid_t> spawn(int n, int (*body)(int, const std::string&), const std::string& arg) {
  std::vector<pid_t> pids;
  for (int k = 0; k < n; k++) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(body(k, arg));
    pids.push_back(pid);
  }
  return pids;
}

int exit_status(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Writer k: saves and inserts its own records; ids never clash between writers.
int puzzle_writer(int k, const std::string&) {
  g_test_next_id = 1000000 * (k + 1);
  for (int i = 0; i < kRecordsEach; i++) {
    char name[32];
    snprintf(name, sizeof name, "W%d-%d", k, i);
    int r = i % 2 ? insert_puzzle(i % 5, name) : save_puzzle(-1, name);
    if (r <= 0) {
      fprintf(stderr, "writer %d: %s failed\n", k, name);
      return 1;
    }
  }
  return 0;
}

bool file_whole(const std::vector<u8>& f, int* count_out) {
  if (f.size() < 128) return false;
  int count = get_i32(&f[0]);
  if (count < 0 || count > 2000) return false;
  if (count > 0 && f.size() < 128 + 2000 * (size_t)(count - 1) + 1890) return false;
  for (int i = 0; i < count; i++)
    if (get_i32(&f[128 + 2000 * (size_t)i]) != 99998) return false;
  *count_out = count;
  return true;
}

// Reader: until the stop file appears, every read of the puzzle file shows a
// whole file whose record count never goes back.
int puzzle_reader(int, const std::string& path) {
  int last = 0, reads = 0;
  std::string stop = path + ".stop";
  while (!file_exists(stop) || reads == 0) {
    std::vector<u8> f = read_bytes(path);
    int count = 0;
    if (!file_whole(f, &count)) {
      fprintf(stderr, "reader: partial file of %zu bytes\n", f.size());
      return 1;
    }
    if (count < last) {
      fprintf(stderr, "reader: count went back from %d to %d\n", last, count);
      return 1;
    }
    last = count;
    reads++;
  }
  return 0;
}

class ConcurrentFiles : public FileTest {};

TEST_F(ConcurrentFiles, FourWritersLoseNoRecordAndReadersSeeWholeFiles) {
  ASSERT_EQ(create_puzzle_file(puzzle_dir.c_str(), "test.sud"), 1);
  std::vector<pid_t> readers = spawn(1, puzzle_reader, path());
  std::vector<pid_t> writers = spawn(kWriters, puzzle_writer, "");
  for (pid_t pid : writers) EXPECT_EQ(exit_status(pid), 0);
  write_bytes(path() + ".stop", {});
  for (pid_t pid : readers) EXPECT_EQ(exit_status(pid), 0);

  ASSERT_EQ(read_puzzle_index(), kWriters * kRecordsEach);
  std::vector<int> seen(kWriters * kRecordsEach, 0);
  std::vector<u8> f = read_bytes(path());
  std::vector<i64> ids;
  for (int i = 0; i < g_puzzle_count; i++) {
    int k = -1, n = -1;
    ASSERT_EQ(sscanf(g_case_names[i], "W%d-%d", &k, &n), 2) << g_case_names[i];
    ASSERT_TRUE(k >= 0 && k < kWriters && n >= 0 && n < kRecordsEach) << g_case_names[i];
    seen[k * kRecordsEach + n]++;
    ids.push_back(record_id(f, i));
  }
  for (int j = 0; j < kWriters * kRecordsEach; j++)
    EXPECT_EQ(seen[j], 1) << "W" << j / kRecordsEach << "-" << j % kRecordsEach;
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_TRUE(temp_files_in(puzzle_dir).empty());
}

const int kCopies = 2;
const int kSettingsSaves = 200;

// Copy k of the program saving its settings at exit, again and again: each
// save is one consistent picture of that copy's state.
int settings_writer(int k, const std::string&) {
  for (int i = 0; i < kSettingsSaves; i++) {
    snprintf(g_image_dir, sizeof g_image_dir, "copy-%d-%d", k, i);
    g_gen_opts = (u32)(1000 * k + i);
    u16 slot = (u16)(((10 * k + i) % 250) << 6 | 1);
    for (int s = 0; s < SELECTOR_SLOTS; s++) {
      g_selector_default[s] = g_selector_user1[s] = g_selector_user2[s] = slot;
      g_selector_active[s] = slot;
    }
    g_logic_count = 1000 * k + i;
    headless_reset();
    save_defs();
    if (!headless_log().empty()) {
      fprintf(stderr, "copy %d: %s", k, headless_log_text().c_str());
      return 1;
    }
  }
  return 0;
}

// The defs record names its copy and save in two fields, the logic settings
// in every slot: a mixed or short file shows at once.
int settings_reader(int, const std::string& home) {
  std::string stop = home + "/settings.stop";
  while (!file_exists(stop)) {
    std::vector<u8> d = read_bytes(home + "/quelt.dfs");
    if (!d.empty()) {
      int k = -1, i = -1;
      if (d.size() != 808 || sscanf((const char*)&d[8], "copy-%d-%d", &k, &i) != 2 ||
          get_u32(&d[712]) != (u32)(1000 * k + i)) {
        fprintf(stderr, "reader: mixed defs file of %zu bytes\n", d.size());
        return 1;
      }
    }
    std::vector<u8> l = read_bytes(home + "/xlogic.set");
    if (!l.empty()) {
      bool same = l.size() == 2056;
      for (size_t off = 10; same && off < 2056; off += 2) same = get_u16(&l[off]) == get_u16(&l[8]);
      if (!same) {
        fprintf(stderr, "reader: mixed logic settings of %zu bytes\n", l.size());
        return 1;
      }
    }
  }
  return 0;
}

TEST_F(ConcurrentFiles, TwoCopiesSharingAHomeSaveWholeSettings) {
  defs_set_defaults(g_defs);
  std::vector<pid_t> readers = spawn(1, settings_reader, home);
  std::vector<pid_t> copies = spawn(kCopies, settings_writer, "");
  for (pid_t pid : copies) EXPECT_EQ(exit_status(pid), 0);
  write_bytes(home + "/settings.stop", {});
  for (pid_t pid : readers) EXPECT_EQ(exit_status(pid), 0);
  EXPECT_EQ(read_bytes(home + "/quelt.dfs").size(), 808u);
  EXPECT_EQ(read_bytes(home + "/xlogic.set").size(), 2056u);
  EXPECT_TRUE(temp_files_in(home).empty());
  fill_default_selectors();
  g_logic_count = 0;
  g_image_dir[0] = 0;
  g_gen_opts = 0;
}

}  // namespace
