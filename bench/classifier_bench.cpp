// Step classification over the paths of the 17-clue corpus: locked
// candidates, X-wings and naked pairs found by a plain scan of each puzzle's
// candidates and evaluated as path recording does; the time of classify_path
// alone per path, and the ALS cover search apart.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/solver/class_work.h"

namespace {

// One step to classify: the index of its puzzle in Corpus::puzzles and its sets by number. Sets
// are numbered 9 * row + digit from 0, 81 + 9 * column + digit, 162 + 9 * row + column for cells,
// and 243 + 9 * box + digit, with digits counted from 0.
struct BenchPath {
  int puzzle;
  std::vector<i16> truths, links;
};

std::vector<std::string> corpus(int count) {
  std::vector<std::string> out;
  std::ifstream p(std::string(QUELT_TEST_DATA) + "/puzzles-17clue.txt");
  std::string a;
  // Only the first 81 characters are kept, which drops a carriage return or trailing text; shorter
  // lines are skipped.
  while ((int)out.size() < count && std::getline(p, a))
    if (a.size() >= 81) out.push_back(a.substr(0, 81));
  return out;
}

// The candidates left by the givens; false when the model does not fit.
bool load_grid(const std::string& givens) {
  for (int i = 0; i < 81; i++)
    g_cell_digits[i] = (u8)(givens[i] >= '1' && givens[i] <= '9' ? givens[i] - '0' : 0);
  digits_to_grid();
  for (int i = 0; i < 81; i++) {
    int v = g_cell_digits[i];
    if (!v) continue;
    int r = i / 9, c = i % 9;
    for (int j = 0; j < 81; j++) {
      int rj = j / 9, cj = j % 9;
      // A given removes its digit from every other cell of its row, column and box. Candidates are
      // numbered 9 * cell + digit - 1, so a given 5 clears entry 94 for cell 10.
      if (j != i && (rj == r || cj == c || (rj / 3 == r / 3 && cj / 3 == c / 3)))
        g_grid[9 * j + v - 1] = 0;
    }
  }
  rebuild_model();
  return g_bit_count > 0 && g_bit_count <= MAX_CANDS;
}

// Reads the sets and masks of the model, so load_grid must have succeeded for this same puzzle
// just before. Appends to out without clearing it.
void scan_paths(int puzzle, std::vector<BenchPath>& out) {
  for (int b = 0; b < 9; b++)
    for (int d = 0; d < 9; d++) {
      int s = 243 + 9 * b + d;
      const SetRecord& r = g_sets[s];
      if (r.live_count < 2) continue;
      // A box's digit confined to one row or column becomes a path with the box set as truth and
      // the line as link. With box 4, digit index 2 and all candidates in row 3, the truth is 281
      // and the link 29. Two different cells cannot share both row and column, so at most one of
      // the two paths is added.
      bool row = true, col = true;
      for (int m = 1; m < r.live_count; m++) {
        row &= cand_row(r.member_cands[m]) == cand_row(r.member_cands[0]);
        col &= cand_col(r.member_cands[m]) == cand_col(r.member_cands[0]);
      }
      int x = r.member_cands[0];
      if (row) out.push_back({puzzle, {(i16)s}, {(i16)(9 * cand_row(x) + d)}});
      if (col) out.push_back({puzzle, {(i16)s}, {(i16)(81 + 9 * cand_col(x) + d)}});
    }
  for (int s = 0; s < 81; s++) {
    const SetRecord& r = g_sets[s];
    if (r.live_count < 2) continue;
    int box = g_cands[r.member_cands[0]].box;
    bool one = true;
    for (int m = 1; m < r.live_count; m++) one &= g_cands[r.member_cands[m]].box == box;
    // The converse case: a row's digit lying in a single box, with the row set as truth and the
    // box set as link. Columns are not scanned for this.
    if (one) out.push_back({puzzle, {(i16)s}, {(i16)(243 + 9 * box + s % 9)}});
  }
  for (int d = 0; d < 9; d++)
    for (int r1 = 0; r1 < 9; r1++)
      for (int r2 = r1 + 1; r2 < 9; r2++) {
        u16 m1 = g_set_live_mask[9 * r1 + d], m2 = g_set_live_mask[9 * r2 + d];
        // Equal masks with two bits mean that the digit has the same two columns in both rows. For
        // digit index 0 and mask 18, bits 1 and 4 give the column links 90 and 117.
        if (m1 != m2 || __builtin_popcount(m1) != 2) continue;
        std::vector<i16> links;
        for (int c = 0; c < 9; c++)
          if (m1 & (1 << c)) links.push_back((i16)(81 + 9 * c + d));
        out.push_back({puzzle, {(i16)(9 * r1 + d), (i16)(9 * r2 + d)}, links});
      }
  for (int r = 0; r < 9; r++)
    for (int c1 = 0; c1 < 9; c1++)
      for (int c2 = c1 + 1; c2 < 9; c2++) {
        u16 m1 = g_set_live_mask[162 + 9 * r + c1], m2 = g_set_live_mask[162 + 9 * r + c2];
        // Here the mask bits are digits: two cells of a row with the same two candidates, linked
        // by the row sets of those digits. Pairs in columns or boxes are not collected.
        if (m1 != m2 || __builtin_popcount(m1) != 2) continue;
        std::vector<i16> links;
        for (int d = 0; d < 9; d++)
          if (m1 & (1 << d)) links.push_back((i16)(9 * r + d));
        out.push_back(
            {puzzle, {(i16)(162 + 9 * r + c1), (i16)(162 + 9 * r + c2)}, links});
      }
}

// Installs the path as number 0 and as the sole path. The set flags are cleared first, or cover
// marks of the previous path would remain.
void set_path(const BenchPath& bp) {
  PathRecord& p = g_paths[0];
  std::memset(&p, 0, sizeof p);
  p.base_list = PATH_LIST_START;
  p.cover_list = PATH_LIST_START;
  p.base_count = (i16)bp.truths.size();
  p.cover_count = (i16)bp.links.size();
  std::memset(g_set_flags, 0, sizeof g_set_flags);
  for (size_t k = 0; k < bp.truths.size(); k++) g_base_lists[PATH_LIST_START + k] = bp.truths[k];
  for (size_t k = 0; k < bp.links.size(); k++) {
    g_cover_lists[PATH_LIST_START + k] = bp.links[k];
    g_set_flags[bp.links[k]] |= SETF_COVER;
  }
  g_path_count = 1;
}

struct Corpus {
  std::vector<std::string> puzzles;
  std::vector<BenchPath> paths;
};

const Corpus& bench_corpus() {
  static Corpus c;
  if (c.puzzles.empty()) {
    c.puzzles = corpus(100);
    // A puzzle that does not load adds no paths but keeps its index, so BenchPath::puzzle stays
    // valid. Afterwards the globals hold the last puzzle tried, so users of the corpus must load
    // again.
    for (int i = 0; i < (int)c.puzzles.size(); i++)
      if (load_grid(c.puzzles[i])) scan_paths(i, c.paths);
  }
  return c;
}

using Clock = std::chrono::steady_clock;

void BM_ClassifyCorpusPaths(benchmark::State& state) {
  const Corpus& c = bench_corpus();
  g_stop_request = 0;
  g_logic_opts = 0;
  g_view_opts = 0;
  long classified = 0, named = 0;
  double eval_s = 0, total = 0;
  for (auto _ : state) {
    double secs = 0;
    int loaded = -1;
    for (const BenchPath& bp : c.paths) {
      // Paths of one puzzle lie next to each other, so each grid is loaded once per pass, outside
      // the timed spans.
      if (bp.puzzle != loaded) {
        load_grid(c.puzzles[bp.puzzle]);
        loaded = bp.puzzle;
      }
      set_path(bp);
      auto e0 = Clock::now();
      // A path that evaluates to nonzero is left out of both time sums and of the classified
      // count.
      if (evaluate_path(0, 9) != 0) continue;
      auto t0 = Clock::now();
      int r = classify_path(0, 99, 2);
      auto t1 = Clock::now();
      eval_s += std::chrono::duration<double>(t0 - e0).count();
      secs += std::chrono::duration<double>(t1 - t0).count();
      classified += r;
      named += g_method_id != 0;
    }
    total += secs;
    // The library chooses its iteration count from this manual time, so a pass that measured
    // nothing reports a tiny value instead of zero.
    state.SetIterationTime(secs > 0 ? secs : 1e-9);
  }
  // The counts grow over all iterations, so they are divided down to one pass.
  double per = (double)classified / (double)state.iterations();
  state.counters["paths"] = (double)c.paths.size();
  state.counters["classified"] = per;
  state.counters["with_id"] = (double)named / (double)state.iterations();
  state.counters["eval_us_per_path"] = eval_s * 1e6 / (double)classified;
  state.counters["us_per_path"] = total * 1e6 / (double)classified;
  g_stop_request = 1;
}
BENCHMARK(BM_ClassifyCorpusPaths)->UseManualTime()->Unit(benchmark::kMicrosecond);

// find_als_covers and best_als_cover with the open cells of each box as
// the cell truths, as the classifier hands them over.
void BM_AlsCoverSearch(benchmark::State& state) {
  const Corpus& c = bench_corpus();
  long searches = 0, solutions = 0;
  double total = 0;
  for (auto _ : state) {
    double secs = 0;
    for (const std::string& puzzle : c.puzzles) {
      if (!load_grid(puzzle)) continue;
      for (int b = 0; b < 9; b++) {
        // The cover search works on shared globals; they are cleared for each box so that no
        // truths or flags carry over from the box before.
        std::memset(&g_cs, 0, sizeof g_cs);
        std::memset(class_set_flags, 0, sizeof class_set_flags);
        g_class_truth_count = 0;
        for (int p = 0; p < 9; p++) {
          // Cell p of box b as a set number: b = 5, p = 7 is row 5, column 7, hence 162 + 45 + 7 =
          // 214.
          int s = 162 + 9 * (b / 3 * 3 + p / 3) + b % 3 * 3 + p % 3;
          // Cells with two to four candidates become truths. A box without such cells is still
          // timed and counted as a search.
          if (g_set_size[s] < 2 || g_set_size[s] > 4) continue;
          g_class_truths[g_class_truth_count++] = (i16)s;
          class_set_flags[s] = CSF_TRUTH;
          // The truths' candidates are gathered into one union for the search.
          for (int q = 0; q < CANDBITS_QWORDS; q++) g_cs.truth_cands.q[q] |= g_set_bits[s].q[q];
        }
        g_cs.truths = g_class_truth_count;
        g_class_work = 0;
        auto t0 = Clock::now();
        find_als_covers(7);
        best_als_cover();
        auto t1 = Clock::now();
        secs += std::chrono::duration<double>(t1 - t0).count();
        searches++;
        solutions += g_cover_sol_count;
      }
    }
    total += secs;
    state.SetIterationTime(secs > 0 ? secs : 1e-9);
  }
  state.counters["searches"] = (double)searches / (double)state.iterations();
  state.counters["solutions"] = (double)solutions / (double)state.iterations();
  state.counters["us_per_search"] = total * 1e6 / (double)(searches ? searches : 1);
}
BENCHMARK(BM_AlsCoverSearch)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
