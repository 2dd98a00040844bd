// A loaded puzzle, an empty path store and a clean log for the paste tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/files/paste.h"
#include "engine/files/set_paste.h"
#include "headless/headless_host.h"
#include "tests/test_puzzle.h"
#include "tests/kept_words.h"

inline void set_paste_text(const std::string& text) {
  std::snprintf(g_paste_buf, PASTE_BUF_SIZE, "%s", text.c_str());
}

inline std::vector<u8> grid_bytes() { return std::vector<u8>(g_grid, g_grid + NCANDS); }

// The placed digits as an 81-character line, '0' for an open cell.
inline std::string placed_line() {
  std::string s(81, '0');
  for (int cell = 0; cell < 81; cell++)
    for (int k = 0; k < 9; k++)
      if ((g_grid[cell * 9 + k] & 3) == GRID_PLACED) s[cell] = (char)('1' + k);
  return s;
}

class PasteFixture : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  void SetUp() override {
    headless_reset();
    reset_paths();
    new_path(1);
    g_solution_count = 0;
    std::memset(g_orig_givens, 0, sizeof g_orig_givens);
    std::memset(g_logic_marks, 0, sizeof g_logic_marks);
    g_digit_filter = 4;
    g_layer_paste = 0;
    load_givens(kPuzzle);
    headless_reset();
  }
  bool logged(const std::string& line) {
    return headless_log_text().find(line) != std::string::npos;
  }
};
