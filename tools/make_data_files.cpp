// Makes the files a fresh home starts from: data/queltbak.dfs (the default
// settings record), data/puzzle/__xnew__.su_ (the puzzle-file template with
// a few sample puzzles generated here) and the sample library's puzzle files
// in data/library. All are written through the engine's own encoders, so they
// always match the formats the program reads.
//
//   cmake --build build --target quelt_make_data && build/quelt_make_data data
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/engine.h"

namespace {

const int SAMPLE_COUNT = 4;
const u64 SAMPLE_SEED = 0x5175656C74ull;

int cell_row(int i) { return i / 9; }
int cell_col(int i) { return i % 9; }

// Digits 1..9 still allowed in cell i of grid g, as bits 1..9.
int allowed(const int* g, int i) {
  int used = 0, r = cell_row(i), c = cell_col(i), b = box_of(r, c);
  for (int j = 0; j < 81; j++)
    if (g[j] && (cell_row(j) == r || cell_col(j) == c || box_of(cell_row(j), cell_col(j)) == b))
      used |= 1 << g[j];
  return 0x3fe & ~used;
}

// Counts solutions up to limit; with fill, leaves the first one in g.
int solve(int* g, int limit, bool fill, bool shuffle) {
  int best = -1, best_opts = 0, best_n = 10;
  for (int i = 0; i < 81; i++) {
    if (g[i]) continue;
    int opts = allowed(g, i), n = __builtin_popcount(opts);
    if (n < best_n) {
      best = i;
      best_opts = opts;
      best_n = n;
    }
  }
  if (best < 0) return 1;
  int order[9], k = 0;
  for (int d = 1; d <= 9; d++)
    if (best_opts & (1 << d)) order[k++] = d;
  for (int i = k - 1; shuffle && i > 0; i--) {
    int j = (int)rng_below((u32)i + 1);
    int t = order[i];
    order[i] = order[j];
    order[j] = t;
  }
  int found = 0;
  for (int i = 0; i < k && found < limit; i++) {
    g[best] = order[i];
    found += solve(g, limit - found, fill, shuffle);
    if (fill && found) return found;
  }
  g[best] = 0;
  return found;
}

// A random full grid, then clues removed in random order while the puzzle
// keeps exactly one solution and more than min_clues clues; symmetric removes
// each clue with its partner under a half turn.
void make_puzzle(char* out, int min_clues = 0, bool symmetric = false) {
  int g[81] = {};
  solve(g, 1, true, true);
  int order[81];
  for (int i = 0; i < 81; i++) order[i] = i;
  for (int i = 80; i > 0; i--) {
    int j = (int)rng_below((u32)i + 1);
    int t = order[i];
    order[i] = order[j];
    order[j] = t;
  }
  int clues = 81;
  for (int k = 0; k < 81; k++) {
    int i = order[k], j = symmetric ? 80 - i : i, keep_i = g[i], keep_j = g[j];
    if (!keep_i) continue;
    int removed = i == j ? 1 : 2;
    if (clues - removed < min_clues) continue;
    g[i] = g[j] = 0;
    int copy[81];
    std::memcpy(copy, g, sizeof copy);
    if (solve(copy, 2, false, false) != 1) {
      g[i] = keep_i;
      g[j] = keep_j;
    } else {
      clues -= removed;
    }
  }
  for (int i = 0; i < 81; i++) out[i] = (char)('0' + g[i]);
  out[81] = 0;
}

i64 s_next_id = 1;
i64 fixed_id() { return s_next_id++; }

// One puzzle file of count puzzles named "<label> 1".."<label> count", its
// first case the default.
bool make_puzzle_file(const std::string& dir, const char* file, u64 seed, int count, const char* label,
                      int min_clues, bool symmetric) {
  snprintf(g_puzzle_dir, sizeof g_puzzle_dir, "%s", dir.c_str());
  snprintf(g_puzzle_file, sizeof g_puzzle_file, "%s", file);
  unlink((dir + "/" + file).c_str());
  if (!create_puzzle_file(dir.c_str(), file)) return false;
  seed_random(seed);
  g_io_new_id = fixed_id;
  for (int n = 0; n < count; n++) {
    char digits[82];
    make_puzzle(digits, min_clues, symmetric);
    for (int cell = 0; cell < 81; cell++) {
      u8* p = g_grid + cell * 9;
      int d = digits[cell] - '0';
      std::memset(p, d ? 0 : 2, 9);
      if (d) p[d - 1] = 1;
    }
    encode_givens();
    char name[64];
    snprintf(name, sizeof name, "%s %d", label, n + 1);
    if (!save_puzzle(-1, name)) return false;
    printf("%s %s\n", name, digits);
  }
  g_cur_case = 0;
  if (set_default_case() != 1) return false;
  // Shipped files are read by whoever runs the program.
  chmod((dir + "/" + file).c_str(), 0644);
  return true;
}

bool make_template(const std::string& dir) {
  return make_puzzle_file(dir, "__xnew__.su_", SAMPLE_SEED, SAMPLE_COUNT, "Sample", 0, false);
}

// The sample library: the leading number orders the files and is not shown.
struct LibraryFile {
  const char* name;
  const char* label;
  int count, min_clues;
  bool symmetric;
};
const LibraryFile LIBRARY_FILES[] = {
    {"01_Gentle_starts.sud", "Gentle", 8, 32, false},
    {"02_Symmetric_puzzles.sud", "Symmetric", 8, 0, true},
    {"03_Minimal_puzzles.sud", "Minimal", 8, 0, false},
};

bool make_library(const std::string& dir) {
  u64 seed = SAMPLE_SEED + 1;
  for (const LibraryFile& f : LIBRARY_FILES)
    if (!make_puzzle_file(dir, f.name, seed++, f.count, f.label, f.min_clues, f.symmetric)) {
      fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), f.name);
      return false;
    }
  return true;
}

// The shipped defs record, written straight from its encoder: save_defs
// would also write xlogic.set, which a fresh home does without.
bool make_defs(const std::string& dir) {
  DefsRecord d;
  defs_set_defaults(d);
  u8 bytes[DEFS_SIZE];
  encode_defs(d, bytes);
  std::string path = dir + "/queltbak.dfs";
  return replace_file(path.c_str(), bytes, DEFS_SIZE) == REPLACE_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
    return 2;
  }
  std::string data = argv[1];
  // The floors below answer as in the program (the generator rates through
  // the path record).
  fill_engine_hooks();
  // Nothing may land beside the program or in the working directory.
  snprintf(g_home_dir, sizeof g_home_dir, "%s", data.c_str());
  mkdir((data + "/puzzle").c_str(), 0755);
  bool ok = make_template(data + "/puzzle");
  if (!ok) fprintf(stderr, "cannot write %s/puzzle/__xnew__.su_\n", data.c_str());
  mkdir((data + "/library").c_str(), 0755);
  if (ok && !make_library(data + "/library")) ok = false;
  if (ok && !make_defs(data)) {
    fprintf(stderr, "cannot write %s/queltbak.dfs\n", data.c_str());
    ok = false;
  }
  if (!ok) return 1;
  // Shipped files are read by whoever runs the program.
  chmod((data + "/queltbak.dfs").c_str(), 0644);
  return 0;
}
