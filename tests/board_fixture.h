// The board image of a fixed puzzle at cell unit 12, for the painter tests.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "headless/headless_host.h"
#include "tests/test_puzzle.h"
#include "tests/kept_words.h"

// The words the board painter reads that other tests leave changed.
inline void reset_painter_words() {
  g_board_colour = 0xECEAD8;
  g_layout_opts = 0;
  g_view_opts = 0;
  g_logic_opts = 0x8000;
  g_digit_filter = 4;
  g_key_mods = 0;
  g_pfe_kind = 0;
  g_spread_layout = 0;
}

class BoardFixture : public ::testing::Test {
  KeptEngineWords kept_words_;

 protected:
  int n = 0;
  void SetUp() override {
    headless_reset();
    g_cell_unit = 12;
    layout_for_cell_unit();
    reset_painter_words();
    g_spinning = 0;
    init_view();
    n = g_board_image_size;
    load_givens(kPuzzle);
    // User colours narrow the inner fill the filter tests look at.
    std::memset(g_cell_colours, 0, sizeof g_cell_colours);
    // No marking colours: a shown path of an earlier test leaves its own.
    clear_cand_colours();
  }
  // The board image's pixel as 0xRRGGBB.
  u32 at(int x, int y) const {
    const u8* p = g_board_rgb + ((long)y * n + x) * 3;
    return p[0] | p[1] << 8 | p[2] << 16;
  }
};
