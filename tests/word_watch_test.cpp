// After every test the engine words that tests most often change must be as
// they were before it: a test that leaves one changed fails and names it, so
// no later test depends on the order of the run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/kept_words.h"

namespace {

struct Word {
  const char* name;
  const void* at;
  size_t size;
};
#define WORD(w) Word{#w, (const void*)&(w), sizeof(w)}

const Word kWords[] = {
#define QUELT_WATCH_WORD(w) WORD(w),
    QUELT_KEPT_WORDS(QUELT_WATCH_WORD)
#undef QUELT_WATCH_WORD
};

std::vector<std::string> watched_words() {
  std::vector<std::string> v;
  for (const Word& w : kWords) v.emplace_back((const char*)w.at, w.size);
  return v;
}

// The names of the words that differ from before, each after a space.
std::string changed_words(const std::vector<std::string>& before) {
  std::string names;
  std::vector<std::string> now = watched_words();
  for (size_t i = 0; i < now.size() && i < before.size(); i++)
    if (now[i] != before[i]) names += std::string(" ") + kWords[i].name;
  return names;
}

class WordWatchListener : public ::testing::EmptyTestEventListener {
  std::vector<std::string> before_;
  void OnTestStart(const ::testing::TestInfo&) override { before_ = watched_words(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::string changed = changed_words(before_);
    if (!changed.empty()) ADD_FAILURE() << "The test left engine words changed:" << changed;
  }
};

// Appended once the flags are read, after the result printer, so that its
// failures show in the printer's lines of the test.
class WordWatchInstall : public ::testing::Environment {
  void SetUp() override {
    static bool done = false;
    if (done) return;
    done = true;
    ::testing::UnitTest::GetInstance()->listeners().Append(new WordWatchListener);
  }
};

const bool installed = (::testing::AddGlobalTestEnvironment(new WordWatchInstall), true);

TEST(WordWatch, NamesTheChangedWordsOnly) {
  std::vector<std::string> before = watched_words();
  EXPECT_EQ(changed_words(before), "");
  i32 x = g_legend_x;
  u32 opts = g_layout_opts;
  g_legend_x = x + 1;
  g_layout_opts = opts ^ 0x100;
  EXPECT_EQ(changed_words(before), " g_layout_opts g_legend_x");
  g_legend_x = x;
  g_layout_opts = opts;
  EXPECT_EQ(changed_words(before), "");
}

TEST(WordWatch, SaverPutsBackWordsOfEveryKind) {
  std::vector<std::string> before = watched_words();
  {
    KeptEngineWords kept;
    g_layout_opts = g_layout_opts ^ 0x100;  // an atomic word
    g_base_bits = g_base_bits + 1;          // a pointer
    g_paste_buf[7] = (char)(g_paste_buf[7] ^ 0x55);
    g_edit_cover_bits.bytes[3] ^= 0x10;     // a record
    EXPECT_EQ(changed_words(before), " g_base_bits g_paste_buf g_layout_opts g_edit_cover_bits");
  }
  EXPECT_EQ(changed_words(before), "");
}

// Words tests change and once left changed, each watched on its own.
TEST(WordWatch, WatchesTheBoardOptionSolutionAndUndoWords) {
  const struct {
    const char* name;
    void (*flip)();
  } cases[] = {
      {"g_cell_colours", [] { g_cell_colours[3] ^= 7; }},
      {"g_view_opts", [] { g_view_opts ^= VIEW_CHECK; }},
      {"g_logic_opts", [] { g_logic_opts ^= LOGIC_CAND_ENTRY; }},
      {"g_solution", [] { g_solution[80] ^= 1; }},
      {"g_solution_count", [] { g_solution_count = g_solution_count + 1; }},
      {"g_undo_first", [] { g_undo_first = g_undo_first + 1; }},
      {"g_undo_cur", [] { g_undo_cur = g_undo_cur + 1; }},
      {"g_undo_last", [] { g_undo_last = g_undo_last + 1; }},
      {"g_undo_before", [] { g_undo_before[2] = g_undo_before[2] + 1; }},
      {"g_undo_depth", [] { g_undo_depth = g_undo_depth + 1; }},
      {"g_undo_span", [] { g_undo_span = g_undo_span + 1; }},
      {"g_undo_depth_saved", [] { g_undo_depth_saved = g_undo_depth_saved + 1; }},
  };
  for (const auto& c : cases) {
    std::vector<std::string> before = watched_words();
    {
      KeptEngineWords kept;
      c.flip();
      EXPECT_EQ(changed_words(before), std::string(" ") + c.name);
    }
    EXPECT_EQ(changed_words(before), "") << c.name;
  }
}

}  // namespace
