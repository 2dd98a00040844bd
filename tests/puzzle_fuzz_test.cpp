// Mutated copies of valid files through the readers: no crash, no access
// outside a buffer (the sanitizers watch), and a refused file left as it was.
#include <random>

#include "engine/files/le_bytes.h"
#include "tests/file_fixture.h"

namespace {

const int kRounds = 1500;

// One seeded generator supplies every choice, the test's own indexes and modes included, so a
// given seed repeats the same sequence and the round number in a failure finds the same bytes
// again. An extra call to below anywhere shifts everything that follows.
class Mutator {
 public:
  explicit Mutator(u32 seed) : rng_(seed) {}
  // Gives 0 to n - 1. The modulo is unsigned, so the result is not negative, and n must be above
  // zero.
  int below(int n) { return (int)(rng_() % (u32)n); }

  // Works on its own copy, so the caller's valid file stays intact. Up to four edits stack, and a
  // later one sees the size an earlier one left, which may be zero.
  std::vector<u8> mutate(std::vector<u8> b) {
    int edits = 1 + below(4);
    for (int e = 0; e < edits; e++) {
      switch (below(6)) {
        case 0:  // flip bits somewhere
          // The mask is 1 to 255, so the chosen byte really changes.
          if (!b.empty()) b[below((int)b.size())] ^= (u8)(1 + below(255));
          break;
        case 1:  // cut the file
          b.resize(below((int)b.size() + 1));
          break;
        case 2:  // grow it
          // Growth reaches 2999 bytes, more than the 2000 of one record, so the file can seem to
          // hold another one.
          b.resize(b.size() + below(3000), (u8)below(256));
          break;
        case 3:  // an extreme value in a field that counts or indexes
        case 4: {
          // Offsets below 128 lie in the header, and 2128 starts the second record. The settings
          // block begins 857 bytes into a record, so 128 + 857 + 252 is the shown path of record
          // 0.
          static const int fields[] = {0, 4, 8, 128, 132, 136, 144, 2128, 2132,
                                       128 + 857 + 252, 128 + 857 + 557, 128 + 857 + 561,
                                       128 + 857 + 44, 128 + 857 + 538, 128 + 857 + 128};
          // Values sit on both sides of limits such as the 2000 records an index may return. The
          // last is a NaN when read as a float.
          static const u32 values[] = {0, 1, 2, 3, 62, 63, 1999, 2000, 2001, 99998,
                                       0x7fffffff, 0x80000000, 0xffffffff, 0x7fc00000};
          int off = fields[below(sizeof fields / sizeof *fields)];
          // An earlier cut may have left the file too short for this field; the edit is then
          // skipped.
          if ((size_t)off + 4 <= b.size()) put_u32(&b[off], values[below(sizeof values / sizeof *values)]);
          break;
        }
        default:  // a run of garbage
          if (!b.empty()) {
            int at = below((int)b.size()), n = 1 + below(64);
            for (int i = at; i < at + n && i < (int)b.size(); i++) b[i] = (u8)rng_();
          }
      }
    }
    return b;
  }

 private:
  std::mt19937 rng_;
};

// What a successful load of record k may write back: the header's default
// index, and the record's flags and id when it had none.
bool only_load_changes(const std::vector<u8>& before, const std::vector<u8>& after, int k) {
  if (before.size() != after.size()) return false;
  // For k = 1 this is 2128. For k = -1 it wraps round, which is harmless because each use below
  // first asks for k >= 0.
  size_t head = 128 + 2000 * (size_t)k;
  for (size_t i = 0; i < before.size(); i++) {
    if (before[i] == after[i]) continue;
    bool ok = (i >= 4 && i < 8) || (k >= 0 && i >= head + 4 && i < head + 8) ||
              (k >= 0 && i >= head + 16 && i < head + 24);
    if (!ok) return false;
  }
  return true;
}

class Fuzz : public FileTest {};

TEST_F(Fuzz, PuzzleReadersSurviveMutatedFiles) {
  g_saved_row_count = 2;
  g_saved_rows[1] = 300;
  g_chaos_start_set = 5;
  g_orig_givens[0] = 123456789;
  snprintf(g_puzzle_url, sizeof g_puzzle_url, "%s", "http://example.org/a");
  write_puzzle_file(path(), 3, 700, "Z");
  const std::vector<u8> base = read_bytes(path());
  Mutator m(20261215);
  int loaded = 0, refused = 0;
  for (int round = 0; round < kRounds; round++) {
    std::vector<u8> bad = m.mutate(base);
    write_bytes(path(), bad);
    headless_reset();
    int n = read_puzzle_index();
    ASSERT_GE(n, 0);
    ASSERT_LE(n, 2000);
    for (int i = 0; i < n && i < 3; i++) ASSERT_NE(g_case_names[i], nullptr);
    ASSERT_EQ(read_bytes(path()), bad) << "indexing wrote, round " << round;
    // k runs from -1 to 3, so indexes on both sides of the three written records are tried.
    int k = m.below(5) - 1;
    int mode = m.below(3);
    // The fill is a marker: a refused load must leave it in the first and last of the grid's 729
    // bytes.
    std::memset(g_grid, 0x5A, sizeof g_grid);
    char name[300] = "";
    std::vector<u8> before = read_bytes(path());
    int r = load_puzzle(k, name, mode);
    std::vector<u8> after = read_bytes(path());
    if (r) {
      loaded++;
      ASSERT_TRUE(only_load_changes(before, after, k)) << "round " << round;
      ASSERT_LE(std::strlen(name), 91u);
      ASSERT_TRUE(memchr(g_puzzle_url, 0, sizeof g_puzzle_url));
      ASSERT_GE(g_cur_path, 0);
      ASSERT_LE(g_saved_row_count, 100);
      ASSERT_GE(g_chaos_start_set, 0);
      ASSERT_LT(g_chaos_start_set, 326);
      // Option words hold only bits that mean something.
      ASSERT_EQ(g_view_flags & ~0x1Fu, 0u) << "round " << round;
      // These masks match the words in EveryKnownOptionBitIsKept, so a new option bit has to be
      // added in both places.
      ASSERT_EQ(g_view_opts & ~0x4BFEAFFEu, 0u) << "round " << round;
      ASSERT_EQ(g_logic_opts & ~0x3F6BBF10u, 0u) << "round " << round;
      ASSERT_EQ(g_digit_filter & ~0x7FC7u, 0u) << "round " << round;
      ASSERT_EQ(g_render_opts & ~0x4u, 0u) << "round " << round;
      ASSERT_EQ(g_truth_sizes & ~0x1FEu, 0u) << "round " << round;
      // Room for 81 cells and a terminator. The results are not compared; the calls only have to
      // run on whatever the load accepted.
      char givens[82];
      compare_givens(givens);
      decode_givens();
    } else {
      refused++;
      ASSERT_EQ(after, before) << "refused load wrote, round " << round;
      ASSERT_EQ(g_grid[0], 0x5A);
      ASSERT_EQ(g_grid[728], 0x5A);
    }
    // Ids 700 to 702 were written and 703 was not, so lookups that hit and lookups that miss both
    // occur.
    g_puzzle_id = 700 + m.below(4);
    int v = verify_puzzle_index(nullptr, m.below(4));
    ASSERT_GE(v, -1);
    int f = find_puzzle_by_id(nullptr, g_puzzle_id);
    ASSERT_GE(f, -1);
    ASSERT_EQ(read_bytes(path()), after);
  }
  // The mutations must reach both outcomes to mean anything.
  EXPECT_GT(loaded, kRounds / 10);
  EXPECT_GT(refused, kRounds / 10);
}

TEST_F(Fuzz, RewritesRefuseDamagedFilesUnchanged) {
  write_puzzle_file(path(), 3, 700, "Z");
  write_puzzle_file(home + "/__temp__.cbf", 2, 900, "C");
  const std::vector<u8> base = read_bytes(path());
  Mutator m(77);
  for (int round = 0; round < 300; round++) {
    std::vector<u8> bad = m.mutate(base);
    write_bytes(path(), bad);
    // The index ranges differ by operation: saving also tries -1, while inserting and pasting go
    // up to 3, one past the last written record.
    int op = m.below(4);
    int ok = op == 0   ? save_puzzle(m.below(4) - 1, "n")
             : op == 1 ? insert_puzzle(m.below(4), "n")
             : op == 2 ? delete_puzzle(m.below(3))
                       : paste_puzzles(m.below(4));
    std::vector<u8> after = read_bytes(path());
    if (!ok) {
      ASSERT_EQ(after, bad) << "round " << round << " op " << op;
    }
    // Whatever was written must index cleanly.
    if (ok) {
      // The log is emptied first, so a "damaged" line can only come from indexing the file just
      // written.
      headless_reset();
      read_puzzle_index();
      ASSERT_EQ(headless_log_text().find("damaged"), std::string::npos) << "round " << round;
    }
  }
}

TEST_F(Fuzz, DefsAndBackupReadersSurviveMutatedFiles) {
  DefsRecord d;
  defs_set_defaults(d);
  std::vector<u8> defs(808);
  encode_defs(d, defs.data());
  // 729 grid bytes followed by the 1033-byte settings block.
  std::vector<u8> backup(1762, 2);
  encode_puzzle_settings(&backup[729]);
  Mutator m(4242);
  for (int round = 0; round < 500; round++) {
    std::vector<u8> bad = m.mutate(defs);
    write_bytes(home + "/quelt.dfs", bad);
    // Unlike a puzzle load, this one must report success even for a damaged or empty file, and
    // leave usable limits behind.
    ASSERT_EQ(load_defs(), 1);
    ASSERT_EQ(read_bytes(home + "/quelt.dfs"), bad);
    ASSERT_TRUE(memchr(g_image_dir, 0, sizeof g_image_dir));
    ASSERT_GE(g_defs.shs_path_limit, 1);
    ASSERT_LE(g_defs.shs_perm_max, 2000);

    std::vector<u8> bak = m.mutate(backup);
    write_bytes(home + "/puzzle.bak", bak);
    std::memset(g_grid, 0x5A, sizeof g_grid);
    char name[300];
    if (!load_puzzle(0, name, 3)) {
      ASSERT_EQ(g_grid[0], 0x5A);
    }
    // Holds for an accepted backup too, whereas a load from the puzzle file may write a few bytes
    // back.
    ASSERT_EQ(read_bytes(home + "/puzzle.bak"), bak);
  }
}

}  // namespace
