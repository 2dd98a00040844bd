// A fresh home directory per test for the file tests: the process works in
// it, the puzzle directory lies inside it, ids come from a counter, and the
// write and rename calls are the real ones unless a test replaces them.
#pragma once
#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/kept_words.h"

inline i64 g_test_next_id = 1000;
inline i64 test_counter_id() { return g_test_next_id++; }

// A named value and the one wanted: a table of them checks a block of
// fields, each failure naming its field.
struct FieldValue {
  const char* name;
  long long got, want;
};
inline void expect_fields(std::initializer_list<FieldValue> fields) {
  for (const FieldValue& f : fields) EXPECT_EQ(f.got, f.want) << f.name;
}

inline std::vector<u8> read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}

inline void write_bytes(const std::string& path, const std::vector<u8>& b) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write((const char*)b.data(), (std::streamsize)b.size());
}

inline bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Names of the rewrites' temporary files left in dir (none after any rewrite,
// failed or not).
inline std::vector<std::string> temp_files_in(const std::string& dir) {
  std::vector<std::string> left;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strncmp(e->d_name, "___temp", 7) == 0) left.push_back(e->d_name);
    closedir(d);
  }
  return left;
}

// Puts every global the settings block stores back to one known value: the
// view words to their start values, the chaos words to zero (their start
// values are the chaos settings tests' own).
inline void reset_settings_globals() {
  g_view_flags = 5;
  g_link_view_opts = g_perm_view_opts = 0;
  g_truth_sizes = 0;
  std::memset(g_orig_givens, 0, sizeof g_orig_givens);
  g_vset_rank = 0;
  std::memset(g_edit_base_bits.bytes, 0, SETBITS_BYTES);
  std::memset(g_edit_cover_bits.bytes, 0, SETBITS_BYTES);
  std::memset(g_saved_base_bits.bytes, 0, SETBITS_BYTES);
  std::memset(g_saved_cover_bits.bytes, 0, SETBITS_BYTES);
  g_logic_opacity = 0.9f;
  g_logic_opts = 0x8000;
  g_digit_filter = 4;
  g_settings_legacy = {0, 1, 0, 323, 1, 15, 1, 0, 10, 1};
  std::memset(g_cell_colours, 0, sizeof g_cell_colours);
  g_view_angle_x = g_view_angle_y = g_view_angle_z = 0;
  g_cur_path = 0;
  g_render_opts = 0;
  g_view_opts = 0;
  std::memset(g_puzzle_url, 0, sizeof g_puzzle_url);
  g_cursor_x = g_cursor_y = 0;
  g_chaos_flags = 0;
  g_chaos_max_perms = 0;
  g_chaos_retrace_max_perms = 0;
  g_chaos_time = 0;
  g_chaos_retrace_time = 0;
  g_chaos_max_sets = 0;
  g_chaos_retrace_max_sets = 0;
  g_chaos_cand_1 = g_chaos_cand_n = 0;
  g_chaos_start_set = g_chaos_end_set = 0;
  g_chaos_range_order = 0;
  g_chaos_opts = 0;
  g_chaos_retrace_mode = 0;
  g_chaos_retrace_nodes = 255;
  g_diag_mode = 0;
  g_saved_row_count = g_saved_col_count = 0;
  g_diag_cmp = 0;
  std::memset(g_saved_rows, 0, sizeof g_saved_rows);
  std::memset(g_saved_cols, 0, sizeof g_saved_cols);
  g_diag_just_saved = 0;
  g_short_load_mode = 0;
}

// Grid of one puzzle: the digit string's clues placed, every other cell live.
inline void grid_from_digits(const char* digits) {
  for (int cell = 0; cell < 81; cell++) {
    u8* p = g_grid + cell * 9;
    int d = digits[cell] - '0';
    if (d >= 1 && d <= 9) {
      std::memset(p, 0, 9);
      p[d - 1] = 1;
    } else {
      std::memset(p, 2, 9);
    }
  }
}

class FileTest : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  std::string home, puzzle_dir, old_cwd;

  void SetUp() override {
    char buf[PATH_MAX];
    old_cwd = getcwd(buf, sizeof buf) ? buf : ".";
    char tmpl[] = "/tmp/quelt_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    home = tmpl;
    puzzle_dir = home + "/puzzle";
    ASSERT_EQ(mkdir(puzzle_dir.c_str(), 0700), 0);
    // The engine loads its fonts from the home: share the build's.
    std::string fonts = old_cwd + "/gfonts";
    if (access(fonts.c_str(), F_OK) == 0) {
      ASSERT_EQ(symlink(fonts.c_str(), (home + "/gfonts").c_str()), 0);
    }
    ASSERT_EQ(chdir(home.c_str()), 0);
    snprintf(g_home_dir, sizeof g_home_dir, "%s", home.c_str());
    snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", puzzle_dir.c_str());
    snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", "test.sud");
    headless_reset();
    g_io_pwrite = [](int fd, const void* b, size_t n, off_t off) { return ::pwrite(fd, b, n, off); };
    g_io_rename = [](const char* a, const char* b) { return ::rename(a, b); };
    g_io_mkstemp = [](char* t) { return ::mkostemp(t, O_CLOEXEC); };
    g_io_new_id = test_counter_id;
    g_test_next_id = 1000;
    g_puzzle_count = 0;
    case_num = 0;
    g_puzzle_id = 0;
    g_cur_case = 0;
    csel_number = 0;
    g_pfe_kind = 0;
    g_logic_restored = 0;
    g_last_load = {};
    g_orig_load = {};
    reset_settings_globals();
    std::memset(g_grid, 2, sizeof g_grid);
  }

  void TearDown() override {
    g_io_new_id = tick_record_id;
    // A load marks the grid as restored; later tests start from a fresh grid.
    g_logic_restored = 0;
    if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "chdir back";
    std::string cmd = "rm -rf '" + home + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cleanup";
  }

  std::string path() const { return puzzle_dir + "/test.sud"; }
  std::string log() const { return headless_log_text(); }
};

// A puzzle file of n records written directly: record i is named "<prefix><i>",
// has id id_base + i, every candidate live, and the current settings block.
inline void write_puzzle_file(const std::string& path, int n, i64 id_base, const char* prefix) {
  std::vector<u8> f(128 + 2000 * (size_t)n, 0);
  auto put32 = [&](size_t off, u32 x) {
    for (int i = 0; i < 4; i++) f[off + i] = (u8)(x >> (8 * i));
  };
  put32(0, (u32)n);
  put32(8, 1);
  u8 block[1033];
  encode_puzzle_settings(block);
  for (int i = 0; i < n; i++) {
    size_t r = 128 + 2000 * (size_t)i;
    put32(r, 99998);
    put32(r + 4, 1);
    put32(r + 8, 63);
    u64 id = (u64)(id_base + i);
    put32(r + 16, (u32)id);
    put32(r + 20, (u32)(id >> 32));
    snprintf((char*)&f[r + 36], 92, "%s%d", prefix, i);
    std::memset(&f[r + 128], 2, 729);
    std::memcpy(&f[r + 857], block, 1033);
  }
  write_bytes(path, f);
}

inline i64 record_id(const std::vector<u8>& f, int i) {
  i64 v;
  std::memcpy(&v, &f[128 + 2000 * (size_t)i + 16], 8);
  return v;
}
