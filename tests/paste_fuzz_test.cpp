// Random and mutated texts through every paste parser: no crash, no access
// outside a buffer (the sanitizers watch), and a refusal leaves the grid and
// the solution count as they were.
#include <random>

#include "engine/files/clip_export.h"
#include "tests/paste_fixture.h"

namespace {

// The parser is chosen by the round modulo 12, so each one gets about 333 texts.
const int kRounds = 4000;
// The run of dots makes open cells more likely than any single digit. Index with sizeof - 1, which
// keeps the terminating zero out of the texts.
const char kAlphabet[] = "0123456789........rcnbaRCNBA{}()[]=-|+*<>,:; \n\r\tAURaurxw'\\/#!";

class PasteFuzz : public PasteFixture {
 protected:
  // A fixed seed gives the same texts on every run, so a failing round can be repeated by its
  // number.
  std::mt19937 rng{12345};
  // n must be above zero, since it is the divisor; callers check for an empty string before
  // passing its size.
  int below(int n) { return (int)(rng() % (u32)n); }

  std::string mutate(std::string s) {
    int edits = 1 + below(6);
    for (int e = 0; e < edits; e++) {
      int at = s.empty() ? 0 : below((int)s.size());
      switch (below(5)) {
        case 0:
          if (!s.empty()) s[at] = kAlphabet[below(sizeof kAlphabet - 1)];
          break;
        case 1:
          s.insert((size_t)at, 1, kAlphabet[below(sizeof kAlphabet - 1)]);
          break;
        case 2:
          if (!s.empty()) s.erase((size_t)at, (size_t)(1 + below(20)));
          break;
        case 3:
          // Repeats up to 199 characters in front of themselves; substr shortens a piece that
          // would run past the end.
          s.insert((size_t)at, s.substr((size_t)at, (size_t)below(200)));
          break;
        default:
          s[at < (int)s.size() ? at : 0] = (char)(1 + below(255));
      }
    }
    if (s.size() > 2999) s.resize(2999);
    return s;
  }

  std::string random_text() {
    std::string s((size_t)below(400), ' ');
    for (char& c : s) c = kAlphabet[below(sizeof kAlphabet - 1)];
    return s;
  }
};

TEST_F(PasteFuzz, EveryParserSurvivesAndRefusalsChangeNothing) {
  // Must come before the seed list, which copies the clip buffer as it stands at that moment.
  copy_grid_text(3);
  std::vector<std::string> seeds = {
      kPuzzle,
      g_clip_buf,
      "A B C D E F G H I\n",
      "{5R1 16c3} {aur 5r1c2 7r3c4} {1N23 5b9}",
      "5R1{r1c1} 7C2{x} R3C4{N1} N5B9{R1C1}",
      "(5=2)r1c2-(2=8)r1c5 => r1c3<>2",
      "als57 aahs(r1c2) sdc[(5=2)r1c2-(3)r4c5] krakencell r1c1||r1c2 b1a5n3=b2a4n3",
  };
  std::string t;
  for (int i = 0; i < 81; i++) t += (char)('A' + kSolution[i] - '1'), t += ' ';
  seeds.push_back(t);
  for (int round = 0; round < kRounds; round++) {
    // Every fifth text is pure noise. Round 13 mutates seed 13 % 8 = 5 for parser 1, while round
    // 14 sends random text to parser 2.
    std::string text = round % 5 == 4 ? random_text() : mutate(seeds[(size_t)round % seeds.size()]);
    int parser = round % 12;
    SCOPED_TRACE(::testing::Message() << "round " << round << " parser " << parser);
    // An earlier accepted paste may have changed the grid, so each round reloads it and the count
    // before taking the snapshot.
    load_givens(kPuzzle);
    g_solution_count = 1;
    auto before = grid_bytes();
    set_paste_text(text);
    int ok = 0;
    switch (parser) {
      case 0: ok = paste_grid_puzzle(); break;
      case 1: ok = paste_puzzle(1); break;
      case 2: ok = paste_template(1); break;
      case 3: ok = paste_layer(); break;
      case 4: ok = paste_sets(0); break;
      case 5: ok = paste_ribbon(); break;
      case 6: ok = paste_nrctz(); break;
      case 7:
      case 8:
      case 9:
      case 10: ok = paste_chain(parser - 7); break;
      default:
        // The UR parser marks points in this image, so it needs the current grid there first.
        std::memcpy(g_set_paste_image, g_grid, sizeof g_grid);
        ok = parse_ur_points(g_paste_buf);
        break;
    }
    // Only a refusal promises an unchanged grid and count; an accepted text may alter both.
    if (!ok) {
      ASSERT_EQ(grid_bytes(), before) << text;
      ASSERT_EQ(g_solution_count, 1) << text;
    }
    headless_reset();
  }
}

}  // namespace
